#include "desktop/home.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace desktop {

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') return home;
  // A session without HOME still has an account with a home folder.
  const passwd* account = ::getpwuid(::getuid());
  return account && account->pw_dir ? account->pw_dir : std::string();
}

}  // namespace desktop

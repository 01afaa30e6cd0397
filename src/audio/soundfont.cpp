#include "audio/soundfont.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace audio {
namespace {

std::vector<std::string> split(const std::string& listed) {
  std::vector<std::string> paths;
  std::size_t at = 0;
  while (at <= listed.size()) {
    const std::size_t end = std::min(listed.find_first_of(":;", at), listed.size());
    if (end > at) paths.push_back(listed.substr(at, end - at));
    at = end + 1;
  }
  return paths;
}

// What is wrong with the file as a soundfont, or "" when it will do. Looked
// at before it is opened, so that a FIFO is never waited on.
std::string fault(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return "is missing";
    return std::string("cannot be read: ") + std::strerror(errno);
  }
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::string("cannot be read: ") + std::strerror(errno);
  char head[12] = {};
  const ssize_t got = ::read(fd, head, sizeof head);
  const int readError = errno;
  ::close(fd);
  if (got < 0) return std::string("cannot be read: ") + std::strerror(readError);
  const bool riff = got == sizeof head && std::memcmp(head, "RIFF", 4) == 0;
  if (!riff || (std::memcmp(head + 8, "sfbk", 4) != 0 && std::memcmp(head + 8, "DLS ", 4) != 0))
    return "is not a SoundFont 2 file";
  return {};
}

}  // namespace

SoundFonts findSoundFonts(const char* listed) {
  std::vector<std::string> paths = listed ? split(listed) : std::vector<std::string>{};
  const bool ours = paths.empty();
  if (ours) paths.push_back(kSoundFont);

  SoundFonts found;
  std::string faults;
  for (const std::string& path : paths) {
    const std::string what = fault(path);
    if (what.empty()) {
      found.usable.push_back(path);
      continue;
    }
    if (!faults.empty()) faults += "; ";
    faults += "the soundfont " + path + (ours ? "" : std::string(" (from ") + kSoundFontVariable + ")") + " " + what;
  }
  if (found.usable.empty()) {
    found.problem = faults;
    if (ours)
      found.problem += std::string(" (install timgm6mb-soundfont, or name a General MIDI soundfont in ") +
                       kSoundFontVariable + ")";
  }
  return found;
}

std::string joinSoundFonts(const std::vector<std::string>& paths) {
  std::string joined;
  for (const std::string& path : paths) joined += (joined.empty() ? "" : ";") + path;
  return joined;
}

}  // namespace audio

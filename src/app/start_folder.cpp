#include "app/start_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>

namespace app {

namespace {

// Qt's options whose value is a file or folder.
constexpr const char* kQtPathOptions[] = {"stylesheet", "qwindowicon", "platformpluginpath"};
// Variables that name one file each.
constexpr const char* kPathVariables[] = {"SDL_GAMECONTROLLERCONFIG_FILE", "NUPORO_EVENTS", "NUPORO_TICK_TRACE"};
// Variables that name a list of files.
constexpr const char* kListVariables[] = {"SDL_SOUNDFONTS"};

// The current folder as the kernel names it, or nothing with errno set.
std::optional<std::string> currentFolder() {
  char* name = ::getcwd(nullptr, 0);  // as long as it takes
  if (!name) return std::nullopt;
  std::string folder = name;
  std::free(name);
  return folder;
}

bool relative(const std::string& path) { return !path.empty() && path[0] != '/'; }

// Qt reads argv itself when QApplication starts; the anchored values take
// the place of the given ones there, and live as long as the process.
void anchorQtOptions(const std::string& folder, int argc, char** argv) {
  static std::deque<std::string> kept;
  const auto put = [](char*& arg, std::string value) {
    kept.push_back(std::move(value));
    arg = kept.back().data();
  };
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-') continue;
    const char* name = arg + (arg[1] == '-' ? 2 : 1);  // Qt takes -name and --name alike
    for (const char* option : kQtPathOptions) {
      const std::size_t n = std::strlen(option);
      if (std::strncmp(name, option, n) != 0) continue;
      if (name[n] == '=') {
        const std::string given(name + n + 1);
        if (relative(given)) put(argv[i], std::string(arg, name + n + 1) + fromFolder(folder, given));
      } else if (name[n] == '\0' && i + 1 < argc) {
        ++i;
        if (relative(argv[i])) put(argv[i], fromFolder(folder, argv[i]));
      }
      break;
    }
  }
}

void anchorVariables(const std::string& folder) {
  for (const char* variable : kPathVariables)
    if (const char* value = std::getenv(variable); value && relative(value))
      ::setenv(variable, fromFolder(folder, value).c_str(), 1);
  for (const char* variable : kListVariables)
    if (const char* value = std::getenv(variable)) ::setenv(variable, listFromFolder(folder, value).c_str(), 1);
}

}  // namespace

std::string fromFolder(const std::string& folder, const std::string& path) {
  if (!relative(path)) return path;
  return folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + path;
}

std::string listFromFolder(const std::string& folder, const std::string& list) {
  std::string out;
  std::size_t from = 0;
  while (true) {
    const std::size_t to = list.find_first_of(":;", from);
    out += fromFolder(folder, list.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) return out;
    out += list[to];
    from = to + 1;
  }
}

std::string anchorUserPaths(CommandLine& options, int argc, char** argv) {
  const std::optional<std::string> folder = currentFolder();
  if (!folder) {
    const std::string why = std::strerror(errno);
    for (const std::string* path : {&options.record, &options.replay})
      if (relative(*path)) return *path + ": a relative name needs the current folder, which cannot be named: " + why;
    return {};
  }
  options.record = fromFolder(*folder, options.record);
  options.replay = fromFolder(*folder, options.replay);
  anchorQtOptions(*folder, argc, argv);
  anchorVariables(*folder);
  return {};
}

}  // namespace app

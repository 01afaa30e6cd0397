#include "app/startup.h"

#include <langinfo.h>

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStyle>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>

#include "desktop/display.h"
#include "look/colours.h"

namespace app {

namespace start {

bool hasQtOption(int argc, char** argv, const char* name) {
  const std::size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-') continue;
    arg += arg[1] == '-' ? 2 : 1;  // Qt takes -name and --name alike
    if (std::strncmp(arg, name, n) == 0 && (arg[n] == '\0' || arg[n] == '=')) return true;
  }
  return false;
}

std::optional<std::string> qtOptionValue(int argc, char** argv, const char* name) {
  const std::size_t n = std::strlen(name);
  std::optional<std::string> value;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-') continue;
    arg += arg[1] == '-' ? 2 : 1;
    if (std::strncmp(arg, name, n) != 0) continue;
    if (arg[n] == '=') value = std::string(arg + n + 1);
    else if (arg[n] == '\0' && i + 1 < argc) value = std::string(argv[++i]);
  }
  return value;
}

std::vector<std::string> installedAmong(const std::string& asked, const std::vector<std::string>& installed) {
  const auto lower = [](std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::vector<std::string> found;
  std::size_t from = 0;
  while (from <= asked.size()) {
    std::size_t to = asked.find(';', from);
    if (to == std::string::npos) to = asked.size();
    const std::string entry = asked.substr(from, to - from);
    const std::string name = lower(entry.substr(0, entry.find(':')));
    for (const std::string& have : installed)
      if (lower(have) == name) {
        found.push_back(name);
        break;
      }
    from = to + 1;
  }
  return found;
}

std::string missingPlatformReason(const std::string& asked, const std::vector<std::string>& installed) {
  if (installed.empty() || !installedAmong(asked, installed).empty()) return {};
  std::string list;
  for (const std::string& have : installed) list += (list.empty() ? "" : ", ") + have;
  return "nuporo: the Qt platform \"" + asked + "\" is not installed; these are: " + list;
}

std::string unusablePlatformReason(const std::string& asked, const std::vector<std::string>& installed,
                                   const std::function<std::string(const std::string&)>& cannotStart) {
  if (installed.empty()) return {};
  if (std::string missing = missingPlatformReason(asked, installed); !missing.empty()) return missing;
  // Qt goes down the list to the first platform that starts.
  std::string problems;
  for (const std::string& name : installedAmong(asked, installed)) {
    const std::string problem = cannotStart(name);
    if (problem.empty()) return {};
    if (problems.find(problem) == std::string::npos) problems += (problems.empty() ? "" : "; ") + problem;
  }
  return "nuporo: " + problems;
}

std::string cannotStart(const std::string& platform) {
  if (platform == "xcb") {
    if (desktop::displayOpens()) return {};
    const char* display = std::getenv("DISPLAY");
    return std::string("cannot open the display DISPLAY=") + (display ? display : "");
  }
  if (platform.rfind("wayland", 0) == 0) return desktop::waylandDisplayProblem();
  return {};  // offscreen, vnc and the like need nothing outside
}

std::vector<std::string> installedPlatforms() {
  QStringList folders;
  const QString extra = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
  if (!extra.isEmpty()) folders += extra.split(QLatin1Char(':'), Qt::SkipEmptyParts);
  const QStringList pluginFolders = qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts) +
                                    QStringList{QLibraryInfo::path(QLibraryInfo::PluginsPath)};
  for (const QString& folder : pluginFolders) folders += folder + QStringLiteral("/platforms");
  std::set<std::string> names;
  for (const QString& folder : folders) {
    const QDir dir(folder);
    for (const QString& file : dir.entryList({QStringLiteral("*.so")}, QDir::Files)) {
      const QJsonObject meta =
          QPluginLoader(dir.filePath(file)).metaData().value(QStringLiteral("MetaData")).toObject();
      for (const QJsonValue& key : meta.value(QStringLiteral("Keys")).toArray())
        names.insert(key.toString().toStdString());
    }
  }
  return {names.begin(), names.end()};
}

std::string noDisplayReason(const char* display, const char* waylandDisplay, bool userPlatform) {
  const auto empty = [](const char* s) { return !s || !*s; };
  if (userPlatform || !empty(display) || !empty(waylandDisplay)) return {};
  return "nuporo: needs a graphical display, but neither DISPLAY nor WAYLAND_DISPLAY is set";
}

}  // namespace start

namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

std::string prefixed(const std::string& problem) { return problem.empty() ? problem : "nuporo: " + problem; }

bool codesetIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
}

// Qt reads the locale from the environment when it starts, and Xlib turns
// window captions into WM_NAME in that locale's encoding: in a locale that is
// not UTF-8 (LANG unset, LANG=C) the Japanese captions would reach other
// clients as garbage. So the character type becomes UTF-8 through the
// environment, leaving every other part of the locale as it was.
void useUtf8Encoding() {
  std::setlocale(LC_ALL, "");
  if (codesetIsUtf8()) return;
  const char* utf8 = nullptr;
  for (const char* candidate : {"C.UTF-8", "C.utf8"})
    if (std::setlocale(LC_CTYPE, candidate)) {
      utf8 = candidate;
      break;
    }
  if (!utf8) return;  // no UTF-8 locale at all: nothing better to be had
  if (const char* all = std::getenv("LC_ALL"); all && *all) {
    // LC_ALL outranks LC_CTYPE; LANG, the lowest rank, carries it on for the
    // other categories (LC_ALL had overridden any LC_* variable anyway).
    const std::string value = all;
    for (const char* category :
         {"LC_ALL", "LC_ADDRESS", "LC_COLLATE", "LC_IDENTIFICATION", "LC_MEASUREMENT", "LC_MESSAGES", "LC_MONETARY",
          "LC_NAME", "LC_NUMERIC", "LC_PAPER", "LC_TELEPHONE", "LC_TIME"})
      unsetenv(category);
    setenv("LANG", value.c_str(), 1);
  }
  setenv("LC_CTYPE", utf8, 1);
}

}  // namespace

std::optional<StartChoices> prepareStart(int argc, char** argv) {
  useUtf8Encoding();

  // -platform outranks QT_QPA_PLATFORM, as in Qt.
  std::optional<std::string> platform = start::qtOptionValue(argc, argv, "platform");
  if (!platform && isSet("QT_QPA_PLATFORM")) platform = std::getenv("QT_QPA_PLATFORM");
  const bool userPlatform = platform.has_value();
  std::string reason = start::noDisplayReason(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), userPlatform);
  // X11 (XWayland on a Wayland desktop) when there is a DISPLAY: the windows'
  // taskbar state and their positions on the screen need it.
  const bool onX11 = !userPlatform && isSet("DISPLAY");
  // Qt aborts on a platform it cannot load or start; say why instead. With
  // neither a platform of the user's nor a DISPLAY, WAYLAND_DISPLAY is set,
  // and Qt goes for Wayland.
  if (reason.empty())
    reason = onX11 ? prefixed(start::cannotStart("xcb"))
                   : start::unusablePlatformReason(platform.value_or("wayland"), start::installedPlatforms(),
                                                   start::cannotStart);
  if (!reason.empty()) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    return std::nullopt;
  }
  if (onX11) setenv("QT_QPA_PLATFORM", "xcb", 1);

  StartChoices choices;
  choices.userStyle = isSet("QT_STYLE_OVERRIDE") || start::hasQtOption(argc, argv, "style");
  return choices;
}

void applyDefaultStyle(const StartChoices& choices) {
  if (choices.userStyle) return;
  // Flat faces with 3-D bevels, sunken text boxes and classic menus, in the
  // classic system colours.
  if (QApplication::setStyle(QStringLiteral("Windows"))) QApplication::setPalette(ui::classicPalette());
}

}  // namespace app

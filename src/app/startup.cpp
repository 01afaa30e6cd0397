#include "app/startup.h"

#include <QApplication>
#include <QStyle>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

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
    for (const char* category : {"LC_ALL", "LC_ADDRESS", "LC_COLLATE", "LC_IDENTIFICATION", "LC_MEASUREMENT",
                                 "LC_MESSAGES", "LC_MONETARY", "LC_NAME", "LC_NUMERIC", "LC_PAPER",
                                 "LC_TELEPHONE", "LC_TIME"})
      unsetenv(category);
    setenv("LANG", value.c_str(), 1);
  }
  setenv("LC_CTYPE", utf8, 1);
}

}  // namespace

std::optional<StartChoices> prepareStart(int argc, char** argv) {
  useUtf8Encoding();

  const bool userPlatform = isSet("QT_QPA_PLATFORM") || start::hasQtOption(argc, argv, "platform");
  const std::string reason = start::noDisplayReason(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), userPlatform);
  if (!reason.empty()) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    return std::nullopt;
  }
  if (!userPlatform && isSet("DISPLAY")) {
    // X11 (XWayland on a Wayland desktop): the windows' taskbar state and
    // their positions on the screen need it.
    // A DISPLAY that names no reachable server makes Qt abort; say so plainly.
    if (!desktop::displayOpens()) {
      std::fprintf(stderr, "nuporo: cannot open the display DISPLAY=%s\n", std::getenv("DISPLAY"));
      return std::nullopt;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }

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

// What the program settles before and just after Qt starts: a display to run
// on (X11 when there is one, which the taskbar state and the window
// positions rely on), UTF-8 as the text encoding whatever the locale says,
// and the classic widget style. Whatever the user chose (QT_QPA_PLATFORM,
// -platform, QT_STYLE_OVERRIDE, -style) wins.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct StartChoices {
  bool userStyle = false;  // -style or QT_STYLE_OVERRIDE given
};

// Call before the QApplication exists, with main()'s arguments. Returns
// nothing after printing one line to stderr when there is no display to
// run on, no such Qt platform as the user asked for, or no display or
// compositor for it to start on; main() then exits with status 1.
std::optional<StartChoices> prepareStart(int argc, char** argv);

// Call once the QApplication exists: Qt's built-in "Windows" style for every
// window, unless the user chose a style.
void applyDefaultStyle(const StartChoices& choices);

// The pieces of prepareStart, for the tests.
namespace start {
// Whether the arguments name Qt's option (e.g. "platform" for -platform X,
// --platform X, -platform=X).
bool hasQtOption(int argc, char** argv, const char* name);
// The value given to Qt's option (-platform X, --platform X, -platform=X),
// or nothing; the last one given counts, as for Qt.
std::optional<std::string> qtOptionValue(int argc, char** argv, const char* name);
// The line to print when none of the Qt platforms asked for ("wayland;xcb",
// each perhaps with ":options") is among those installed, or empty. Nothing
// is said when no platform could be found at all: Qt then speaks for itself.
std::string missingPlatformReason(const std::string& asked, const std::vector<std::string>& installed);
// The platforms asked for that are installed, in the order asked, in lower
// case.
std::vector<std::string> installedAmong(const std::string& asked, const std::vector<std::string>& installed);
// The line to print when Qt would find no platform it can start among those
// asked for: none is installed (missingPlatformReason), or each installed
// one gives a reason in `cannotStart` (the reasons, one line). Empty when
// one would start, or when no platform is installed at all.
std::string unusablePlatformReason(const std::string& asked, const std::vector<std::string>& installed,
                                   const std::function<std::string(const std::string&)>& cannotStart);
// Why the named platform (in lower case) cannot start here, or empty: xcb
// needs the X display that DISPLAY names, wayland and its kinds a Wayland
// compositor; the others need nothing outside the program.
std::string cannotStart(const std::string& platform);
// The names of the Qt platforms installed (their plugins' keys).
std::vector<std::string> installedPlatforms();
// The line to print when nothing can be shown, or empty when a display is
// there: DISPLAY and WAYLAND_DISPLAY as the environment has them, and
// whether the user chose a Qt platform.
std::string noDisplayReason(const char* display, const char* waylandDisplay, bool userPlatform);
}  // namespace start

}  // namespace app

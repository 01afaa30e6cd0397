// The settings file, settings.ini in $XDG_CONFIG_HOME/nuporo/ (or
// ~/.config/nuporo/): an INI file of our own small format, read at the start
// and written whole, atomically, when the player confirms the settings
// window. A damaged or unknown entry costs only itself: it is named in one
// line and its default used. No Qt.
#pragma once

#include <string>
#include <vector>

#include "settings/settings.h"

namespace settings {

// The file's path from the two variables (either may be null); "" when
// neither gives a folder (no absolute XDG_CONFIG_HOME, no HOME).
std::string settingsPath(const char* xdgConfigHome, const char* home);
// The same from the environment.
std::string settingsPath();

struct Loaded {
  Settings settings;
  // One line each, "nuporo: FILE: ...", for what was not used.
  std::vector<std::string> problems;
};

// The settings in `text`, read from `path` (for the messages).
Loaded parse(const std::string& text, const std::string& path);
// The file's text for `s`.
std::string format(const Settings& s);

// Reads the file; a missing file gives the defaults and no problem, one
// that cannot be read the defaults and one problem.
Loaded load(const std::string& path);

// Writes the file beside itself and renames it into place, making its
// folder when missing; "" or one line saying why not, with the file as it
// was.
std::string save(const std::string& path, const Settings& s);

}  // namespace settings

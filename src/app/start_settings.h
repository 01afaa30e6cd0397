// The settings a run starts with: the file's, with what the command line
// gives over them for this run only (never written back).
#pragma once

#include <string>

#include "app/command_line.h"
#include "settings/settings.h"

namespace app {

struct StartSettings {
  std::string path;           // the settings file
  settings::Settings stored;  // as the file has them, the defaults where it has none
  double scale = 1.0;         // for this run
  bool fullScreen = false;    // for this run: --fullscreen, or the file's
};

// Reads the file, saying each of its problems in one line on stderr.
StartSettings readStartSettings(const CommandLine& options);

}  // namespace app

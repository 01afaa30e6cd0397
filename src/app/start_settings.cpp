/*
 * Merges the settings file with the command line for one run; `stored` keeps what was loaded,
 * untouched by the overrides.
 */
#include "app/start_settings.h"

#include <cstdio>

#include "settings/file.h"

namespace app {

StartSettings readStartSettings(const CommandLine& options) {
  StartSettings start;
  start.path = settings::settingsPath();
  settings::Loaded loaded = settings::load(start.path);
  for (const std::string& line : loaded.problems) std::fprintf(stderr, "%s\n", line.c_str());
  start.stored = loaded.settings;
  start.scale = options.scaleGiven ? options.scale : start.stored.scale;
  // The command line can only turn full screen on.
  start.fullScreen = options.fullScreen || start.stored.fullScreen;
  return start;
}

}  // namespace app

// The folder the program was started in, and the paths the user gives made
// absolute against it. Once running, the program makes its data folder
// current (the music opens its files by bare name), so every path given on
// the command line or in the environment is anchored first, while it still
// means what the user meant. The bytes stay as given: a file's name need not
// be UTF-8.
#pragma once

#include <string>

#include "app/command_line.h"

namespace app {

// `path` as seen from `folder`: an empty or absolute path as it is, a
// relative one after the folder and a slash. Nothing else is changed
// ("../x" stays, for the kernel to follow as it would have).
std::string fromFolder(const std::string& folder, const std::string& path);
// Paths separated by ':' or ';' (SDL_SOUNDFONTS), each one anchored, the
// separators kept.
std::string listFromFolder(const std::string& folder, const std::string& list);

// Call first in main(): anchors --record and --replay in `options`, the
// values of Qt's options that name files (-stylesheet, -qwindowicon,
// -platformpluginpath) in argv, and the environment's paths
// (SDL_SOUNDFONTS, SDL_GAMECONTROLLERCONFIG_FILE, NUPORO_EVENTS,
// NUPORO_TICK_TRACE). Returns the line to print (status 2) when --record or
// --replay is relative and the current folder has no name (it was removed);
// other relative paths are then left as they are.
std::string anchorUserPaths(CommandLine& options, int argc, char** argv);

}  // namespace app

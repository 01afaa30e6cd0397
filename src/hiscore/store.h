// Reading and writing nup.dat: the file work behind the game's two calls,
// handing back what went wrong instead of acting on it. What the player is
// told, and ending the program, belong to ui/hiscore_file.
#pragma once

#include <cstdint>
#include <string>

#include "hiscore/record.h"

namespace hiscore {

enum class HiscoreError {
  none,
  missing,     // no file at the path
  unreadable,  // present but cannot be opened or read
  empty,
  overflow,
  unwritable,  // cannot be created, written or put in place
};

struct HiscoreResult {
  HiscoreError error = HiscoreError::none;
  std::int16_t value = 0;  // what was read, when error is none
  std::string path;
  std::string detail;  // the system's own words, where it gave any

  bool ok() const { return error == HiscoreError::none; }
};

// The message shown for a failed result: names the file and the reason.
std::string hiscoreErrorMessage(const HiscoreResult& result);

HiscoreResult readHiscoreFile(const std::string& path);
// Writes to a temporary file beside the target and renames it over the
// target, so the old record stays whole whenever the write fails.
HiscoreResult writeHiscoreFile(const std::string& path, std::int16_t score);

}  // namespace hiscore

// The high-score file nup.dat: one signed 16-bit decimal number and CR LF.
//
// Three layers: parseHiscore reads the number out of the file's bytes (no Qt,
// so the fuzzer can build it alone); readHiscoreFile / writeHiscoreFile do the
// file work and hand back what went wrong; HISCORE_READ / HISCORE_WRITE are
// what the game calls, and on any failure they show an error box naming the
// file and the reason and end the program with a non-zero status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

enum class HiscoreStatus {
  ok,        // the value is the number (0 when the first item is not a number)
  empty,     // nothing but blanks and line ends before the end of the file
  overflow,  // the first item is a number outside -32768 to 32767
};

struct HiscoreParse {
  HiscoreStatus status = HiscoreStatus::empty;
  std::int16_t value = 0;
  std::string item;  // the first item as found, for error messages

  bool operator==(const HiscoreParse&) const = default;
};

// Blanks and line ends before the first item are skipped; the item ends at a
// blank, comma, line end or the end of the data. A leading sign and the digits
// after it make the number; an item that starts any other way gives 0.
HiscoreParse parseHiscore(std::string_view fileBytes);

// The bytes of one record as the game stores it: the digits and CR LF.
std::string hiscoreRecord(std::int16_t value);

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

// Read and write for the game: on failure they report and end the program.
std::int16_t HISCORE_READ(const std::string& path);
void HISCORE_WRITE(const std::string& path, std::int16_t score);

}  // namespace ui

// The record of the high-score file nup.dat: one signed 16-bit decimal number
// followed by CR LF. Reading the number out of a file's bytes and making the
// bytes of a record; plain C++, so the fuzzer builds it on its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hiscore {

// The file's name, beside the program.
inline constexpr const char* kFileName = "nup.dat";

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
// after it make the number; an item that starts any other way gives 0. Data
// behind a UTF-16 byte-order mark (little- or big-endian) is read as the
// same text.
HiscoreParse parseHiscore(std::string_view fileBytes);

// The bytes of one record as the game stores it: the digits and CR LF.
std::string hiscoreRecord(std::int16_t value);

}  // namespace hiscore

#include "hiscore/record.h"

#include <string>
#include <string_view>


namespace hiscore {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool endsItem(char c) { return isBlank(c) || isLineEnd(c) || c == ','; }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

HiscoreParse parseHiscore(std::string_view bytes) {
  // A file saved by a text editor may start with a byte-order mark; it is not
  // part of the number.
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());

  std::size_t start = 0;
  while (start < bytes.size() && (isBlank(bytes[start]) || isLineEnd(bytes[start]))) ++start;
  if (start == bytes.size()) return {HiscoreStatus::empty, 0, {}};

  std::size_t end = start;
  while (end < bytes.size() && !endsItem(bytes[end])) ++end;
  const std::string_view item = bytes.substr(start, end - start);

  std::size_t i = 0;
  bool negative = false;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) {
    negative = item[i] == '-';
    ++i;
  }
  if (i == item.size() || !isDigit(item[i])) return {HiscoreStatus::ok, 0, std::string(item)};

  // Stop counting once past the 16-bit range; any longer run of digits is
  // just as much an overflow.
  constexpr long kBeyond = 32769;
  long magnitude = 0;
  for (; i < item.size() && isDigit(item[i]); ++i) {
    magnitude = magnitude * 10 + (item[i] - '0');
    if (magnitude > kBeyond) magnitude = kBeyond;
  }
  const long value = negative ? -magnitude : magnitude;
  if (value < -32768 || value > 32767) return {HiscoreStatus::overflow, 0, std::string(item)};
  return {HiscoreStatus::ok, static_cast<std::int16_t>(value), std::string(item)};
}

std::string hiscoreRecord(std::int16_t value) { return std::to_string(value) + "\r\n"; }

}  // namespace hiscore

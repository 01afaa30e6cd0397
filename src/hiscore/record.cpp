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
constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A text editor's "Unicode" is UTF-16 behind its byte-order mark. The number
// and what ends it are ASCII; anything else only needs to stay readable in a
// message, so a surrogate (half of a character) becomes U+FFFD, and an odd
// last byte is dropped.
std::string fromUtf16(std::string_view bytes, bool bigEndian) {
  std::string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto high = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
    const auto low = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
    const char32_t unit = static_cast<char32_t>(high << 8 | low);
    appendUtf8(text, unit >= 0xD800 && unit <= 0xDFFF ? U'\uFFFD' : unit);
  }
  return text;
}

HiscoreParse parseText(std::string_view bytes) {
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

}  // namespace

HiscoreParse parseHiscore(std::string_view bytes) {
  // A file saved by a text editor may start with a byte-order mark; it is not
  // part of the number.
  if (bytes.starts_with(kByteOrderMark)) return parseText(bytes.substr(kByteOrderMark.size()));
  if (bytes.starts_with(kLittleEndianMark)) return parseText(fromUtf16(bytes.substr(kLittleEndianMark.size()), false));
  if (bytes.starts_with(kBigEndianMark)) return parseText(fromUtf16(bytes.substr(kBigEndianMark.size()), true));
  return parseText(bytes);
}

std::string hiscoreRecord(std::int16_t value) { return std::to_string(value) + "\r\n"; }

}  // namespace hiscore

// Feeds arbitrary bytes to the high-score reader. Besides not crashing, every
// value it accepts must survive being written as a record and read back, and
// plain ASCII must read the same saved as UTF-16 in either byte order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "hiscore/record.h"

namespace {

std::string asUtf16(std::string_view ascii, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : ascii) {
    bytes += bigEndian ? '\0' : c;
    bytes += bigEndian ? c : '\0';
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const hiscore::HiscoreParse parsed = hiscore::parseHiscore(bytes);

  if (parsed.status != hiscore::HiscoreStatus::ok && parsed.value != 0) __builtin_trap();
  // The item is part of the input, or its UTF-8 form when read as UTF-16:
  // at most 3 bytes for every 2.
  if (parsed.item.size() > std::max(size, size / 2 * 3)) __builtin_trap();
  if (parsed.status == hiscore::HiscoreStatus::empty && !parsed.item.empty()) __builtin_trap();
  if (parsed.status == hiscore::HiscoreStatus::ok) {
    const hiscore::HiscoreParse again = hiscore::parseHiscore(hiscore::hiscoreRecord(parsed.value));
    if (again.status != hiscore::HiscoreStatus::ok || again.value != parsed.value) __builtin_trap();
  }
  // Only for ASCII, whose UTF-16 form is one unit a byte.
  const bool ascii =
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    for (const bool big : {false, true})
      if (!(hiscore::parseHiscore(asUtf16(bytes, big)) == parsed)) __builtin_trap();
  }
  return 0;
}

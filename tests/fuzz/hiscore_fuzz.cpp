// Feeds arbitrary bytes to the high-score reader. Besides not crashing, every
// value it accepts must survive being written as a record and read back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hiscore/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const hiscore::HiscoreParse parsed = hiscore::parseHiscore(bytes);

  if (parsed.status != hiscore::HiscoreStatus::ok && parsed.value != 0) __builtin_trap();
  if (parsed.item.size() > size) __builtin_trap();
  if (parsed.status == hiscore::HiscoreStatus::empty && !parsed.item.empty()) __builtin_trap();
  if (parsed.status == hiscore::HiscoreStatus::ok) {
    const hiscore::HiscoreParse again = hiscore::parseHiscore(hiscore::hiscoreRecord(parsed.value));
    if (again.status != hiscore::HiscoreStatus::ok || again.value != parsed.value) __builtin_trap();
  }
  return 0;
}

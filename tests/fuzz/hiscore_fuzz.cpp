// Feeds arbitrary bytes to the high-score reader. Besides not crashing, every
// value it accepts must survive being written as a record and read back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/hiscore_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ui::HiscoreParse parsed = ui::parseHiscore(bytes);

  if (parsed.status != ui::HiscoreStatus::ok && parsed.value != 0) __builtin_trap();
  if (parsed.item.size() > size) __builtin_trap();
  if (parsed.status == ui::HiscoreStatus::empty && !parsed.item.empty()) __builtin_trap();
  if (parsed.status == ui::HiscoreStatus::ok) {
    const ui::HiscoreParse again = ui::parseHiscore(ui::hiscoreRecord(parsed.value));
    if (again.status != ui::HiscoreStatus::ok || again.value != parsed.value) __builtin_trap();
  }
  return 0;
}

// Feeds arbitrary bytes to the replay reader. Besides not crashing, a file
// it accepts must end with exactly one End, keep its frame counts in order
// and within the limits, and be written back byte for byte as it was read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "replay/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
  replay::Replay r;
  try {
    r = replay::parseReplay(bytes, "fuzz.nrp");
  } catch (const replay::ReadError& e) {
    if (std::strncmp(e.what(), "fuzz.nrp: ", 10) != 0 || std::strchr(e.what(), '\n') != nullptr) __builtin_trap();
    return 0;
  }
  if (r.events.empty() || r.events.back().kind != replay::Kind::End) __builtin_trap();
  std::uint32_t frame = 0;
  for (std::size_t i = 0; i < r.events.size(); ++i) {
    const replay::Event& e = r.events[i];
    if (e.frame < frame || e.frame > replay::kMaxFrames) __builtin_trap();
    if ((e.kind == replay::Kind::End) != (i + 1 == r.events.size())) __builtin_trap();
    frame = e.frame;
  }
  const std::vector<std::byte> again = replay::serialise(r);
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) __builtin_trap();
  return 0;
}

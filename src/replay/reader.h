// Reading a replay file: its bytes checked against the layout in
// replay/format (format, version, every record, the order of the events,
// the limits of a real game), and the error for a file that fails them.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>

#include "replay/format.h"

namespace replay {

// A file that is no replay this program can play. what() is one line naming
// the file and the reason.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and checks a whole replay: format, version, every record, the order
// of the events, the limits of a real game. `name` is what messages call it.
Replay readReplay(const std::string& path);
Replay parseReplay(std::span<const std::byte> bytes, const std::string& name);

}  // namespace replay

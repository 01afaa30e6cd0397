// Standard MIDI Files as plain data: writing the ones our composer makes and
// reading any format 0 or 1 file back (running status, meta and sysex
// events), with its length in seconds through the tempo map.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace smf {

struct Event {
  std::uint32_t tick = 0;           // absolute, from the start of the track
  std::vector<std::uint8_t> bytes;  // status byte first; meta: FF type data; sysex: F0/F7 data
  bool isMeta(std::uint8_t type) const { return bytes.size() >= 2 && bytes[0] == 0xff && bytes[1] == type; }
};

struct Track {
  std::vector<Event> events;  // in tick order; ends with End of Track
};

struct File {
  std::uint16_t format = 1;
  std::uint16_t division = 480;  // ticks per quarter note
  std::vector<Track> tracks;
};

std::vector<std::uint8_t> encode(const File& file);
// Throws std::runtime_error saying what is wrong and where.
File decode(std::span<const std::uint8_t> bytes);

File readFile(const std::string& path);  // errors start with the path
void writeFile(const std::string& path, const File& file);

// Seconds from the start to the last event of any track, through the tempo
// changes (120 beats per minute until the first).
double lengthSeconds(const File& file);
double tickToSeconds(const File& file, std::uint32_t tick);

}  // namespace smf

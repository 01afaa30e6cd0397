/*
 * Converts between the bytes of a MIDI file and a File whose events carry absolute ticks and their
 * own status byte. Decoding walks the chunks with one bounded Reader each and turns delta times
 * into running sums; encoding does the reverse, building each track body before its length. The
 * time functions then merge the tempo events of all tracks into one map and add up the seconds
 * between changes. They depend on the events of a track being in tick order, as does encode.
 */
#include "smf.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "audio/wave.h"

namespace smf {
namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}

// Splits the value into 7-bit groups, lowest first, then writes them back to front with the high
// bit set on all but the last. 480 gives groups 0x60 and 0x03, written as 0x83 0x60. The do loop
// makes zero come out as one 0x00 byte.
void putVarLen(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = std::uint8_t(v & 0x7f);
    v >>= 7;
  } while (v);
  while (n-- > 1) out.push_back(groups[n] | 0x80);
  out.push_back(groups[0]);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

// Bytes of data after a channel status byte.
int dataBytes(std::uint8_t status) {
  const int kind = status >> 4;
  // Program change (0xC) and channel pressure (0xD) carry one data byte, the other channel
  // messages two. decodeTrack handles 0xF0 and above before calling this.
  return kind == 0xc || kind == 0xd ? 1 : 2;
}

// A cursor over the half-open range from at to end. Offsets count from the start of the whole
// file, even for a track body, so the position in an error message is a file position.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> b, std::size_t at, std::size_t end) : b_(b), at_(at), end_(end) {}

  std::size_t at() const { return at_; }
  bool done() const { return at_ >= end_; }
  std::uint8_t peek() const {
    need(1);
    return b_[at_];
  }
  std::uint8_t byte() {
    need(1);
    return b_[at_++];
  }
  std::uint32_t be(int n) {
    std::uint32_t v = 0;
    while (n--) v = (v << 8) | byte();
    return v;
  }
  std::uint32_t varLen() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t c = byte();
      v = (v << 7) | (c & 0x7f);
      if (!(c & 0x80)) return v;
    }
    fail("variable-length number longer than 4 bytes");
  }
  void copy(std::vector<std::uint8_t>& out, std::uint32_t n) {
    need(n);
    out.insert(out.end(), b_.begin() + std::ptrdiff_t(at_), b_.begin() + std::ptrdiff_t(at_ + n));
    at_ += n;
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(what + " at byte " + std::to_string(at_));
  }

 private:
  void need(std::size_t n) const {
    // The min keeps the unsigned subtraction from wrapping when the cursor starts past the end, as
    // it can after an oversized header length. Comparing n with what is left also avoids
    // overflowing at_ + n.
    if (n > end_ - std::min(at_, end_)) fail("unexpected end of data");
  }
  std::span<const std::uint8_t> b_;
  std::size_t at_;
  std::size_t end_;
};

Track decodeTrack(Reader& r) {
  Track track;
  std::uint32_t tick = 0;
  std::uint8_t running = 0;
  while (!r.done()) {
    Event e;
    tick += r.varLen();
    e.tick = tick;
    // Only peeked at, because under running status this byte is already the first data byte and
    // must stay for the copy below.
    std::uint8_t status = r.peek();
    if (status & 0x80) {
      r.byte();
    } else if (running) {
      status = running;
    } else {
      r.fail("data byte without a running status");
    }
    e.bytes.push_back(status);
    if (status == 0xff) {
      e.bytes.push_back(r.byte());
      r.copy(e.bytes, r.varLen());
      // Meta and sysex events cancel running status, so the next channel event must bring its own
      // status byte.
      running = 0;
    } else if (status == 0xf0 || status == 0xf7) {
      r.copy(e.bytes, r.varLen());
      running = 0;
    } else if (status >= 0xf0) {
      r.fail("system message inside a track");
    } else {
      r.copy(e.bytes, std::uint32_t(dataBytes(status)));
      running = status;
    }
    const bool end = e.isMeta(0x2f);
    track.events.push_back(std::move(e));
    if (end) return track;
  }
  r.fail("track without End of Track");
}

}  // namespace

// Writes each status byte in full, without running status. Ticks must not decrease within a track,
// or the unsigned delta wraps; each event needs at least its status byte, and a meta event its
// type as well.
std::vector<std::uint8_t> encode(const File& file) {
  std::vector<std::uint8_t> out;
  putTag(out, "MThd");
  put32(out, 6);
  put16(out, file.format);
  put16(out, std::uint32_t(file.tracks.size()));
  put16(out, file.division);
  for (const Track& t : file.tracks) {
    std::vector<std::uint8_t> body;
    std::uint32_t last = 0;
    for (const Event& e : t.events) {
      putVarLen(body, e.tick - last);
      last = e.tick;
      if (e.bytes[0] == 0xff) {
        body.insert(body.end(), e.bytes.begin(), e.bytes.begin() + 2);
        putVarLen(body, std::uint32_t(e.bytes.size() - 2));
        body.insert(body.end(), e.bytes.begin() + 2, e.bytes.end());
      } else if (e.bytes[0] == 0xf0 || e.bytes[0] == 0xf7) {
        body.push_back(e.bytes[0]);
        putVarLen(body, std::uint32_t(e.bytes.size() - 1));
        body.insert(body.end(), e.bytes.begin() + 1, e.bytes.end());
      } else {
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
      }
    }
    putTag(out, "MTrk");
    put32(out, std::uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

File decode(std::span<const std::uint8_t> b) {
  Reader head(b, 0, b.size());
  if (b.size() < 14 || head.be(4) != 0x4d546864) throw std::runtime_error("not a MIDI file (no MThd header)");
  const std::uint32_t headerLength = head.be(4);
  if (headerLength < 6) throw std::runtime_error("MThd header too short");
  File file;
  file.format = std::uint16_t(head.be(2));
  const std::uint32_t tracks = head.be(2);
  file.division = std::uint16_t(head.be(2));
  // Format 2 holds independent sequences, which would not fit the single tempo map used for
  // timing.
  if (file.format > 1) throw std::runtime_error("MIDI format " + std::to_string(file.format) + " is not supported");
  if (file.division == 0 || (file.division & 0x8000))
    throw std::runtime_error("only ticks-per-quarter timing is supported");
  // Steps over the header by its declared length, so extra header bytes beyond the usual six are
  // skipped.
  std::size_t at = 8 + headerLength;
  while (file.tracks.size() < tracks) {
    Reader chunk(b, at, b.size());
    const std::uint32_t tag = chunk.be(4);
    const std::uint32_t length = chunk.be(4);
    if (length > b.size() - chunk.at()) chunk.fail("chunk runs past the end of the file");
    // Chunks of other kinds are passed over and do not count towards the number of tracks the
    // header promises.
    if (tag == 0x4d54726b) {  // MTrk
      Reader body(b, chunk.at(), chunk.at() + length);
      file.tracks.push_back(decodeTrack(body));
    }
    at = chunk.at() + length;
  }
  return file;
}

File readFile(const std::string& path) {
  const std::vector<std::uint8_t> bytes = audio::wave::readBytes(path);
  try {
    return decode(bytes);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

void writeFile(const std::string& path, const File& file) { audio::wave::writeBytes(path, encode(file)); }

double tickToSeconds(const File& file, std::uint32_t tick) {
  // Keyed by tick, so changes from different tracks come out in time order; of two at the same
  // tick, the one read last wins.
  std::map<std::uint32_t, std::uint32_t> tempo;  // tick -> microseconds per quarter
  for (const Track& t : file.tracks)
    for (const Event& e : t.events)
      if (e.isMeta(0x51) && e.bytes.size() == 5)
        tempo[e.tick] = (std::uint32_t(e.bytes[2]) << 16) | (std::uint32_t(e.bytes[3]) << 8) | e.bytes[4];
  double seconds = 0;
  std::uint32_t at = 0;
  std::uint32_t usPerQuarter = 500000;
  for (const auto& [when, value] : tempo) {
    // A change at or after the asked tick cannot affect the time before it. With division 480 and
    // a change to 250000 at tick 480, tick 960 gives 0.5 + 0.25 = 0.75 seconds.
    if (when >= tick) break;
    seconds += double(when - at) * usPerQuarter / 1e6 / file.division;
    at = when;
    usPerQuarter = value;
  }
  return seconds + double(tick - at) * usPerQuarter / 1e6 / file.division;
}

double lengthSeconds(const File& file) {
  // Tick order makes the last event of a track its latest. With no events at all the length is
  // zero.
  std::uint32_t last = 0;
  for (const Track& t : file.tracks)
    if (!t.events.empty()) last = std::max(last, t.events.back().tick);
  return tickToSeconds(file, last);
}

}  // namespace smf

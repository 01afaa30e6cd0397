#include "audio/soundfont.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "audio/data_file.h"

namespace audio {
namespace {

std::vector<std::string> split(const std::string& listed) {
  std::vector<std::string> paths;
  std::size_t at = 0;
  while (at <= listed.size()) {
    const std::size_t end = std::min(listed.find_first_of(":;", at), listed.size());
    if (end > at) paths.push_back(listed.substr(at, end - at));
    at = end + 1;
  }
  return paths;
}

std::uint32_t le32(const unsigned char* b) {
  return b[0] | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
}

std::string tag(const unsigned char* b) {
  std::string t;
  for (int i = 0; i < 4; ++i) t += std::isprint(b[i]) ? char(b[i]) : '?';
  return t;
}

bool whole(int fd, void* into, std::size_t size, std::uint64_t at) {
  return ::pread(fd, into, size, off_t(at)) == ssize_t(size);
}

// Enough for any soundfont; keeps a file of tiny chunks from costing much.
constexpr int kMaxChunks = 1000;

// The chunks from `at` to `end`, each inside them; the LIST chunks' types in
// order when `lists` is given (their own chunks are walked one level down).
std::string walkChunks(int fd, std::uint64_t at, std::uint64_t end, const std::string& within,
                       std::vector<std::string>* lists) {
  for (int n = 0; at < end; ++n) {
    if (n == kMaxChunks) return "has more chunks than a soundfont has";
    unsigned char head[12] = {};
    if (at + 8 > end || !whole(fd, head, 8, at)) return "has a chunk cut short at byte " + std::to_string(at);
    const std::uint64_t size = le32(head + 4);
    const std::uint64_t body = at + 8;
    if (size > end - body)
      return "has a " + tag(head) + " chunk at byte " + std::to_string(at) + " that runs past the end of " + within;
    if (lists && tag(head) == "LIST") {
      if (size < 4 || !whole(fd, head + 8, 4, body))
        return "has a LIST chunk at byte " + std::to_string(at) + " without a type";
      lists->push_back(tag(head + 8));
      const std::string inner = walkChunks(fd, body + 4, body + size, "its LIST " + tag(head + 8) + " chunk", nullptr);
      if (!inner.empty()) return inner;
    }
    at = std::min(body + size + (size & 1), end);  // chunks are padded to even sizes
  }
  return {};
}

// What is wrong with the open regular file as a soundfont, or "": a RIFF
// file whose chunks fit it, and for SoundFont 2 the three LIST chunks the
// library reads, in its order. Checked here so that a broken one is named
// in one line, not in the libraries' many.
std::string structureFault(int fd, std::uint64_t fileSize) {
  unsigned char head[12] = {};
  if (!whole(fd, head, sizeof head, 0) || std::memcmp(head, "RIFF", 4) != 0 ||
      (std::memcmp(head + 8, "sfbk", 4) != 0 && std::memcmp(head + 8, "DLS ", 4) != 0))
    return "is not a SoundFont 2 file";
  const bool sf2 = std::memcmp(head + 8, "sfbk", 4) == 0;
  const std::uint64_t riffEnd = 8 + std::uint64_t(le32(head + 4));
  const std::string sizes =
      " (the file holds " + std::to_string(fileSize) + " bytes, its header says " + std::to_string(riffEnd) + ")";
  if (riffEnd > fileSize) return "is cut short" + sizes;
  if (sf2 && riffEnd < fileSize) return "is longer than its header says" + sizes;
  std::vector<std::string> lists;
  if (std::string what = walkChunks(fd, 12, riffEnd, "the file", &lists); !what.empty()) return what;
  if (!sf2) return {};
  const std::vector<std::string> expected = {"INFO", "sdta", "pdta"};
  for (const std::string& type : expected)
    if (std::ranges::find(lists, type) == lists.end()) return "has no LIST " + type + " chunk";
  if (!std::equal(expected.begin(), expected.end(), lists.begin(), lists.begin() + 3))
    return "does not hold its LIST chunks in the order INFO, sdta, pdta";
  return {};
}

// What is wrong with the file as a soundfont, or "" when it will do. It is
// opened without waiting (a FIFO or a device never holds the game) and
// looked at through what was opened, as it may be swapped at any time.
std::string fault(const std::string& path) {
  const DataFile file(path);
  if (file.ok()) return structureFault(file.fd(), file.size());
  if (file.notRegular()) return "is not a regular file";
  if (file.error() == ENOENT) return "is missing";
  return "cannot be read: " + file.reason();
}

}  // namespace

SoundFonts findSoundFonts(const char* listed) {
  std::vector<std::string> paths = listed ? split(listed) : std::vector<std::string>{};
  const bool ours = paths.empty();
  if (ours) paths.push_back(kSoundFont);

  SoundFonts found;
  std::string faults;
  for (const std::string& path : paths) {
    const std::string what = fault(path);
    if (what.empty()) {
      found.usable.push_back(path);
      continue;
    }
    if (!faults.empty()) faults += "; ";
    faults += "the soundfont " + path + (ours ? "" : std::string(" (from ") + kSoundFontVariable + ")") + " " + what;
  }
  if (found.usable.empty()) {
    found.problem = faults;
    if (ours)
      found.problem += std::string(" (install a General MIDI soundfont such as timgm6mb-soundfont, or name one in ") +
                       kSoundFontVariable + ")";
  }
  return found;
}

std::string joinSoundFonts(const std::vector<std::string>& paths) {
  std::string joined;
  for (const std::string& path : paths) joined += (joined.empty() ? "" : ";") + path;
  return joined;
}

}  // namespace audio

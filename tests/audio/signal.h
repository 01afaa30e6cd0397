// Helpers for the audio tests: fixture sounds and tunes made on the spot,
// the disk driver's output read back, and a few measures of a signal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testaudio {

// A mono signal in [-1, 1].
struct Mono {
  int rate = 44100;
  std::vector<float> s;
  double seconds() const { return double(s.size()) / rate; }
};

// Interleaved 16-bit frames mixed down to mono.
Mono mixDown(const std::vector<std::int16_t>& samples, int channels, int rate);
// A raw file of interleaved 16-bit stereo frames, as the disk driver writes.
Mono readRaw(const std::filesystem::path& path, int rate);

// Root-mean-square level between two times in seconds.
double rms(const Mono& m, double from, double to);
// Amplitude of the component at `hz` between two times (Goertzel).
double toneLevel(const Mono& m, double hz, double from, double to);
// Start of the first 10 ms window after `after` whose level passes `level`;
// -1 if none.
double firstAbove(const Mono& m, double level, double after = 0);
// Start of the first 20 ms window from `after` on where the `hz` component
// passes `level`; -1 if none.
double firstTone(const Mono& m, double hz, double level, double after = 0);
// End of the last 10 ms window whose level passes `level`; -1 if none.
double lastAbove(const Mono& m, double level);

// A WAV file holding a sine at `hz` for `seconds`, peaking at -6 dBFS.
void writeTone(const std::filesystem::path& path, double hz, double seconds);
// A MIDI file: one note of `program` at `pitch` for `noteSeconds` from the
// start, and the End of Track at `endSeconds`.
void writeNoteMidi(const std::filesystem::path& path, int program, int pitch, double noteSeconds, double endSeconds);

// A fresh directory for one test, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testaudio

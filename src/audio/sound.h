// Sound effects: the waveform player the game calls with a file's full path
// and a flags value. One effect is heard at a time, on the mixer's one
// channel; music plays on beneath it. Loaded files are kept for the next
// call. A file that cannot be played (a FIFO among them, never waited on)
// is named once on stderr.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "audio/device.h"

struct Mix_Chunk;

namespace audio {

// Flag bits of sndPlaySound.
inline constexpr unsigned kAsync = 1;      // return at once; else wait for the end
inline constexpr unsigned kNoDefault = 2;  // silence, not the default sound, if unplayable

class Sound {
 public:
  explicit Sound(Device& device);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Plays the WAV file at `path`, cutting off the effect still playing.
  // flags 1: start and return; an unplayable file gives our default sound.
  // flags 2: return once the sound has been heard to its end; an unplayable
  // file returns at once in silence. An empty path stops the effect playing.
  // Other flag bits are not supported: nothing plays.
  void sndPlaySound(const std::string& path, unsigned flags);
  // A wait for a sound's end (flags 2) stops short as soon as `asked` says
  // so: the program has been asked to end meanwhile.
  void stopWaitingWhen(std::function<bool()> asked) { stopWaiting_ = std::move(asked); }

 private:
  struct FreeChunk {
    void operator()(Mix_Chunk* chunk) const;
  };
  using Chunk = std::unique_ptr<Mix_Chunk, FreeChunk>;

  Mix_Chunk* load(const std::string& path);
  void waitForEnd(Mix_Chunk* chunk);

  Device& device_;
  Chunk fallback_;
  std::map<std::string, Chunk> loaded_;
  std::set<std::string> reported_;
  std::function<bool()> stopWaiting_;
};

// Our default sound, a soft two-note chime, as a WAV file's bytes.
std::string defaultSoundWav();

}  // namespace audio

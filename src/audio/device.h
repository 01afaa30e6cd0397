// The audio device: SDL's audio subsystem and SDL_mixer, opened once for the
// program's life (main() owns the one object) and closed by its destructor.
// Sound and Music play through it. A machine without a sound card gets SDL's
// dummy driver instead, so the game runs on in silence, and one line on
// stderr says so and why.
// The music's soundfonts are chosen here (audio/soundfont).
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "audio/soundfont.h"

namespace audio {

// What the mixer is opened with; the effects use mixer channel 0 alone.
inline constexpr int kRate = 44100;
inline constexpr int kBufferFrames = 1024;
// Music level: FluidSynth's gain is 1.2 x this / 128 under SDL_mixer.
inline constexpr int kMusicVolume = 64;

class Device {
 public:
  // Initialises SDL audio alone (SDL keeps its hands off SIGINT and SIGTERM)
  // and opens the mixer with the default driver, or else the dummy driver
  // (saying so on stderr).
  Device();
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // True when the mixer is open (possibly on the dummy driver).
  bool ok() const { return ok_; }
  // The SDL driver in use ("pulseaudio", "alsa", "disk", "dummy"), or "".
  const std::string& driver() const { return driver_; }
  // Output rate and buffer length as obtained.
  int rate() const { return rate_; }
  // The soundfonts the music plays through, or why there are none.
  const SoundFonts& soundFonts() const { return soundFonts_; }
  // Looks at the soundfonts again and hands the mixer the ones that will do
  // now: the library reopens them at each music load, and a file swapped
  // since (a FIFO would hold the game) must not reach it.
  const SoundFonts& recheckSoundFonts();
  // How long a sound takes from leaving the mixer to being heard, bounded
  // from above: the device's buffers plus a little.
  int outputLagMs() const;

  // Silences everything that leaves the mixer, or lets it be heard again.
  // The effects and the music play on unheard, so a tune unmuted goes on
  // where it has got to.
  void setMuted(bool muted);
  bool muted() const { return muted_; }

  // The player's volumes, in per cent, applied at once to what is playing:
  // the music's over each tune's own level, the effects' on their channel.
  void setMusicVolume(int percent);
  void setEffectsVolume(int percent);
  // A tune about to play at `level` (Mix_VolumeMusic's scale), before the
  // music volume.
  void setTuneLevel(int level);

 private:
  bool open();
  static void silence(void* device, std::uint8_t* stream, int bytes);
  bool ok_ = false;
  void applyMusicVolume() const;
  std::atomic<bool> muted_ = false;  // read on SDL's audio thread
  int musicPercent_ = 100;
  int effectsPercent_ = 100;
  int tuneLevel_ = kMusicVolume;
  bool sdlUp_ = false;
  std::string driver_;
  int rate_ = 0;
  std::optional<std::string> listed_;  // SDL_SOUNDFONTS at the start
  SoundFonts soundFonts_;
};

}  // namespace audio

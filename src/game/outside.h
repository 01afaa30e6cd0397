// The game core's one door to the outside: the timers it switches, the play
// field's width, sound effects, music commands, the result window, the stored
// high score and the clock for reseeding. The main window implements it;
// tests substitute a recorder.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// Flags of the waveform player.
enum class SoundMode : unsigned {
  Async = 1,          // start and return; cut off the previous effect; default sound if missing
  SyncNoDefault = 2,  // return when finished; silence if missing
};

class Outside {
 public:
  virtual ~Outside() = default;

  virtual void setFrameTimer(bool enabled) = 0;     // TimerALL.Enabled
  virtual void setGameOverTimer(bool enabled) = 0;  // Timer1.Enabled
  // Outer width of the visible play field M(0) in 1/15-pixel units.
  virtual void setFieldWidth(int units) = 0;
  // A waveform file by its bare name ("nu.wav"); the program's directory is
  // the implementer's business.
  virtual void playSound(std::string_view file, SoundMode mode) = 0;
  // One multimedia command string: "close all", "open Bg.mid", "play Bg.mid".
  virtual void sendMusic(std::string_view command) = 0;
  // Shows the result window modally; may end the program instead of returning.
  virtual void showResult() = 0;
  // Reads the stored high score; may end the program instead of returning.
  virtual std::int16_t readHiscore() = 0;
  // A seed taken from the clock, for the one reseed of the random source.
  virtual std::uint64_t clockSeed() = 0;
};

// An outside that does nothing: for tools that compose frames without a
// window (the benchmarks, the contact sheet).
class QuietOutside : public Outside {
 public:
  void setFrameTimer(bool) override {}
  void setGameOverTimer(bool) override {}
  void setFieldWidth(int) override {}
  void playSound(std::string_view, SoundMode) override {}
  void sendMusic(std::string_view) override {}
  void showResult() override {}
  std::int16_t readHiscore() override { return 0; }
  std::uint64_t clockSeed() override { return 1; }
};

}  // namespace game

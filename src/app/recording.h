// A game recorded as it is played (--record FILE): the clock read once as the
// run begins, for the header and every reseed of the random source, and each
// event in the order the core gets it, with the frame ticks run before it,
// written by replay::Recorder as it comes. A failure to write stops the
// recording, never the game: the player is told, and the program's end then
// reports failure. A game that outlasts the format's two hours is recorded up
// to there and ends the file with an end of its own (EndBy::Limit); the game
// goes on unrecorded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "replay/recorder.h"
#include "ui/main_window.h"

namespace app {

class Recording {
 public:
  // Starts the file (the temporary one beside `path`); throws
  // replay::WriteError.
  Recording(const std::string& path, std::uint64_t seed);
  // Gets the message of a failure that stopped the recording while the game
  // went on.
  void onFailure(std::function<void(const std::string&)> failed) { failed_ = std::move(failed); }
  // As a frame tick comes that would take the recording past
  // replay::kMaxFrames, before it counts, the file ends there (EndBy::Limit)
  // with the game's outcome as `outcomeNow` gives it, and `ended` gets what
  // finish() returned. Without these the recording stops at the limit as at
  // a failure to write.
  void onLimit(std::function<replay::Outcome()> outcomeNow, std::function<void(const std::string&)> ended) {
    outcomeNow_ = std::move(outcomeNow);
    limitEnded_ = std::move(ended);
  }

  // What the core's next reseed gets.
  std::uint64_t nextSeed() { return seeds_.next(); }
  void note(ui::CoreEvent event, std::int16_t code);
  // Ends the file with how the game came out. Returns the failure's message,
  // or nothing when the file is in place or an earlier failure was reported.
  std::string finish(replay::EndBy how, const replay::Outcome& outcome);
  // The run ends before its game began: nothing is left of the recording.
  void abandon();

  const std::string& path() const { return recorder_.path(); }
  std::uint32_t framesRun() const { return frames_; }

 private:
  void add(replay::Kind kind, std::int16_t code);
  void fail(const replay::WriteError& e);

  replay::Header header_;
  replay::Recorder recorder_;
  std::function<void(const std::string&)> failed_;
  std::function<replay::Outcome()> outcomeNow_;
  std::function<void(const std::string&)> limitEnded_;
  replay::Seeds seeds_{header_};
  std::uint32_t frames_ = 0;
  bool stopped_ = false;
};

}  // namespace app

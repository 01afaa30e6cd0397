// A game recorded as it is played (--record FILE): the clock read once as the
// run begins, for the header and every reseed of the random source, and each
// event in the order the core gets it, with the frame ticks run before it,
// written by replay::Recorder as it comes. A failure to write stops the
// recording, never the game: the player is told, and the program's end then
// reports failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "replay/log.h"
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
  replay::Seeds seeds_{header_};
  std::uint32_t frames_ = 0;
  bool stopped_ = false;
};

}  // namespace app

// A recorded game shown again (--replay FILE). replay::Player feeds the main
// window's core handlers, one tick per beat of the window's replay clock.
// The pauses recorded pass at once, except that a visit to the version window
// switches the music as that window did: once a beat, as the last visit in
// it left the music, however many visits the beat passes through (each took
// a person's while in the game). As the replay ends the game is
// checked against the recorded outcome: a difference is one line on stderr,
// and the program's end then reports failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "replay/format.h"
#include "replay/player.h"
#include "ui/main_window.h"

namespace app {

class Playback : private replay::Feed {
 public:
  // `name` is what messages call the file.
  Playback(replay::Replay replay, std::string name);
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  // What the core's next reseed gets: what it got in the recorded game.
  std::uint64_t nextSeed() { return seeds_.next(); }
  // From now on the replay drives `main`; `music` takes the version
  // window's music commands.
  void attach(ui::MainWindow& main, std::function<void(std::string_view)> music);
  // One beat of the clock: the next tick and what came before it.
  void step();
  // The core opened the result window: the replay ends there.
  void gameEnded();

  bool ended() const { return ended_; }
  // Whether the replayed game came out as recorded (once ended).
  bool matched() const { return matched_; }
  std::int16_t recordedScore() const { return replay_.outcome.score; }

 private:
  void end(bool atResult);
  // replay::Feed
  void keyDown(std::int16_t code) override { main_->Form_KeyDown(code); }
  void keyUp(std::int16_t code) override { main_->Form_KeyUp(code); }
  void levelTick() override { main_->REN_Timer(); }
  void frameTick() override { main_->TimerALL_Timer(); }
  void shrinkTick() override;
  void pause(replay::PauseBy by) override;
  void resume() override;
  // The music of the version window's visits since the last call.
  void versionMusic();

  replay::Replay replay_;
  replay::Player player_;  // reads replay_, so comes after it
  std::string name_;
  ui::MainWindow* main_ = nullptr;
  std::function<void(std::string_view)> music_;
  replay::Seeds seeds_{replay_.header};
  bool inVersion_ = false;      // a recorded visit to the version window
  bool versionOpened_ = false;  // ... began since versionMusic()
  bool versionClosed_ = false;  // ... ended since versionMusic()
  bool stepping_ = false;
  bool ended_ = false;
  bool matched_ = false;
};

// What differs between a replayed game's end and the recorded one, or
// nothing: "the score 12, not the recorded 15", ...
std::string outcomeDifference(const replay::Outcome& replayed, const replay::Outcome& recorded);

}  // namespace app

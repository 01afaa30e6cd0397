/*
 * Plays a recorded game on the live main window and judges how it came out. A beat of the window's
 * replay clock enters step(), where the player calls back the feed methods of this class, and
 * those pass keys and ticks to the window's handlers. The end comes in one of two ways, the core
 * opening the result window or the player running out, and both meet in end(), which compares and
 * reports. attach() has to come before the first beat, since the feed methods use main_ unchecked.
 */
#include "app/playback.h"

#include <cinttypes>
#include <cstdio>
#include <utility>

#include "desktop/report.h"
#include "game/state.h"
#include "ui/program.h"
#include "ui/title_window.h"

namespace app {

namespace {

std::string hex(std::uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "%016" PRIx64, v);
  return text;
}

}  // namespace

std::string outcomeDifference(const replay::Outcome& replayed, const replay::Outcome& recorded) {
  std::string what;
  if (replayed.score != recorded.score)
    what = "the score " + std::to_string(replayed.score) + ", not the recorded " + std::to_string(recorded.score);
  if (replayed.frameDigest != recorded.frameDigest)
    what += (what.empty() ? "" : "; ") + std::string("the last frame's digest ") + hex(replayed.frameDigest) +
            ", not the recorded " + hex(recorded.frameDigest);
  return what;
}

Playback::Playback(replay::Replay replay, std::string name)
    : replay_(std::move(replay)), player_(replay_), name_(std::move(name)) {}

void Playback::attach(ui::MainWindow& main, std::function<void(std::string_view)> music) {
  main_ = &main;
  music_ = std::move(music);
  main.driveByReplay([this] { step(); });
}

void Playback::step() {
  // The result window opened by the last tick runs its own event loop, in
  // which the clock would beat on.
  if (ended_ || stepping_) {
    // Resuming play turns the clock on again even after the end, so a late beat turns it off here.
    if (ended_) main_->setFrameTimerEnabled(false);
    return;
  }
  stepping_ = true;
  const bool more = player_.step(*this);
  stepping_ = false;
  versionMusic();
  // If the result window opened during the step, gameEnded() has already set ended_, and no second
  // verdict is given.
  if (!more && !ended_) end(false);
}

void Playback::gameEnded() { end(true); }

void Playback::end(bool atResult) {
  ended_ = true;
  main_->setFrameTimerEnabled(false);
  std::string what;
  const bool recordedResult = player_.endedBy() == replay::EndBy::Result;
  // A result agrees only when the player stands at its end too; one that comes earlier is a
  // difference whatever the score.
  if (atResult && !(player_.atEnd() && recordedResult))
    what = "the game ended after " + std::to_string(player_.framesRun()) + " frame ticks, before the recorded one did";
  else if (!atResult && recordedResult)
    what = "the game did not end after " + std::to_string(player_.framesRun()) + " frame ticks as the recorded one did";
  else what = outcomeDifference({game::SCORE, replay::frameDigest(main_->game().M[game::FIELD])}, replay_.outcome);
  matched_ = what.empty();
  desktop::report::say("replay-end %s", matched_ ? "matched" : "differs");
  if (matched_) return;
  std::fprintf(stderr, "nuporo: %s: the replay came out otherwise: %s\n", name_.c_str(), what.c_str());
  std::fflush(stderr);
  ui::noteFailure();
}

void Playback::pause(replay::PauseBy by) {
  if (by != replay::PauseBy::Version) return;
  inVersion_ = true;
  versionOpened_ = true;
}

void Playback::resume() {
  if (!inVersion_) return;
  inVersion_ = false;
  versionClosed_ = true;
}

void Playback::shrinkTick() {
  // The tick may open the result window, which the step waits on.
  versionMusic();
  main_->Timer1_Timer();
}

void Playback::versionMusic() {
  if (versionOpened_) ui::TitleWindow::startTitleMusic(music_);
  // Open, close and open again within one beat leave inVersion_ set, so just the title music
  // starts; open and close start the title music, then the game's.
  if (versionClosed_ && !inVersion_) ui::TitleWindow::startGameMusic(music_);
  versionOpened_ = versionClosed_ = false;
}

}  // namespace app

/*
 * Turns the core's events into a replay file while counting frame ticks in frames_. Frame ticks
 * are not written themselves; the other events carry the count so far, so a key pressed after
 * three ticks is stored with 3. A failed write, the limit, finish() and abandon() all set
 * stopped_, and from then on nothing more reaches the recorder.
 */
#include "app/recording.h"

namespace app {

// header_ is declared before recorder_ and seeds_, which are both built from it; the order of the
// members matters.
Recording::Recording(const std::string& path, std::uint64_t seed)
    : header_{NUPORO_VERSION, seed}, recorder_(path, header_) {}

void Recording::note(ui::CoreEvent event, std::int16_t code) {
  using replay::Kind;
  using replay::PauseBy;
  switch (event) {
    case ui::CoreEvent::KeyDown: add(Kind::KeyDown, code); break;
    case ui::CoreEvent::KeyUp: add(Kind::KeyUp, code); break;
    // Counted before the tick runs: anything the tick sets off comes after it.
    case ui::CoreEvent::FrameTick:
      if (frames_ == replay::kMaxFrames && !stopped_ && outcomeNow_)
        limitEnded_(finish(replay::EndBy::Limit, outcomeNow_()));
      ++frames_;
      break;
    case ui::CoreEvent::LevelTick: add(Kind::LevelTick, 0); break;
    case ui::CoreEvent::ShrinkTick: add(Kind::ShrinkTick, 0); break;
    case ui::CoreEvent::PauseForHelp: add(Kind::Pause, std::int16_t(PauseBy::Help)); break;
    case ui::CoreEvent::PauseForVersion: add(Kind::Pause, std::int16_t(PauseBy::Version)); break;
    case ui::CoreEvent::Resume: add(Kind::Resume, 0); break;
  }
}

void Recording::add(replay::Kind kind, std::int16_t code) {
  if (stopped_) return;
  try {
    recorder_.add({kind, code, frames_});
  } catch (const replay::WriteError& e) {
    fail(e);
  }
}

void Recording::fail(const replay::WriteError& e) {
  // Set before the callback, so that an event noted while it runs is dropped.
  stopped_ = true;
  if (failed_) failed_(e.what());
}

std::string Recording::finish(replay::EndBy how, const replay::Outcome& outcome) {
  if (stopped_) return {};
  // Set before writing: a failure here goes back to the caller as text, not through failed_, and a
  // second call returns an empty string.
  stopped_ = true;
  try {
    recorder_.finish(how, frames_, outcome);
  } catch (const replay::WriteError& e) {
    return e.what();
  }
  return {};
}

void Recording::abandon() {
  if (stopped_) return;
  stopped_ = true;
  recorder_.abandon();
}

}  // namespace app

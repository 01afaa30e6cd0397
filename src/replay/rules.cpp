/*
 * Replays a recording's events through the real game core, drawing nothing, and throws ReadError
 * at the first one the live program could not have sent. Before each record check() runs the frame
 * ticks its count implies, then passes the event through a handler that tests it and feeds the
 * core. The core answers by switching the flags in the WindowlessOutside, which later tests read,
 * so a verdict depends on everything fed before it. The program-wide scores are borrowed for the
 * run and put back afterwards, also when a check throws.
 */
#include "replay/rules.h"

#include "game/state.h"
#include "replay/run.h"

namespace replay {

namespace {

// The core's rules need the pictures' sizes only.
gfx::Surface blankPicture(const gfx::PictureInfo& p, int) { return gfx::Surface(p.width, p.height, gfx::kBlack); }

// Keeps the program-wide score values through a run of the rules.
class KeptScores {
 public:
  KeptScores() : score_(game::SCORE), hiscore_(game::HISCORE) {}
  ~KeptScores() {
    game::SCORE = score_;
    game::HISCORE = hiscore_;
  }
  KeptScores(const KeptScores&) = delete;
  KeptScores& operator=(const KeptScores&) = delete;

 private:
  std::int16_t score_;
  std::int16_t hiscore_;
};

// Holds references to the replay and its name, so both must outlive it. Member order matters:
// kept_ saves the scores before the constructor zeroes one and restores them after the game is
// destroyed, and out_ and sheet_ must exist before g_, as g_ must before feed_.
class Checker {
 public:
  Checker(const Replay& r, const std::string& name)
      : r_(r), name_(name), out_(r.header), sheet_(blankPicture), g_(out_, sheet_), feed_(g_) {
    // Set before Form_Load(), so that loading already runs without drawing.
    g_.draws = false;
    game::SCORE = 0;
    game::Form_Load(g_);
  }

  void check() {
    for (std::size_t i = 0; i < r_.events.size(); ++i) {
      const Event& e = r_.events[i];
      // An event's frame is the count of ticks run before it: with frames_ at 10 and an event at
      // 12, two ticks run and then the event is handled.
      n_ = i + 1;
      while (frames_ < e.frame) frameTick();
      if (e.kind == Kind::End) return end(e);
      event(e);
    }
  }

 private:
  [[noreturn]] void fail(const std::string& reason) const {
    throw ReadError(name_ + ": record " + std::to_string(n_) + " " + reason);
  }
  std::string sinceWhat() const { return levels_ == 0 ? "the start" : "the last level tick"; }
  static std::string at(std::uint32_t frame) { return "frame tick " + std::to_string(frame); }

  // Everything but an end by result goes through this test, and it comes first so that the message
  // blames the closed game rather than a stopped timer.
  void afterResult() const {
    if (out_.resultShown)
      fail("comes after the result window opened at " + at(resultAt_) + ", where the recording ends");
  }

  // The frame tick after frames_, which the next record's count implies.
  void frameTick() {
    afterResult();
    // A pause and a fatal hit both clear this flag; paused_ tells which of them to name.
    if (!out_.frameTimer) {
      if (paused_)
        fail("is at " + at(r_.events[n_ - 1].frame) + ", but play was paused at " + at(frames_) +
             " and not resumed, so no frame tick ran");
      fail("is at " + at(r_.events[n_ - 1].frame) + ", but the fatal hit at " + at(frames_) +
           " stopped the frame ticks, and only closing help or the version window starts them again");
    }
    ++frames_;
    // Counted before the tick is fed: with a limit of 512, the 512th tick since the last level
    // tick passes and the 513th is refused.
    if (++framesSinceLevel_ > kMaxFramesPerLevelTick)
      fail("is at " + at(r_.events[n_ - 1].frame) + ", but " + at(frames_) + " comes " +
           std::to_string(framesSinceLevel_) + " frame ticks after " + sinceWhat() +
           " with no level tick: the level timer fires every 7 seconds, at most " +
           std::to_string(kMaxFramesPerLevelTick) + " frame ticks apart");
    feed_.frameTick();
    levelsTogether_ = 0;
  }

  void event(const Event& e) {
    afterResult();
    switch (e.kind) {
      case Kind::KeyDown: feed_.keyDown(e.code); return;
      case Kind::KeyUp: feed_.keyUp(e.code); return;
      case Kind::LevelTick: return levelTick();
      case Kind::ShrinkTick: return shrinkTick();
      case Kind::Pause: return pause();
      case Kind::Resume: return resume();
      case Kind::End: return;  // end()
    }
  }

  void levelTick() {
    // While paused the count stands still, since no frame tick could come between level ticks
    // then. Otherwise the first and second pass, and a third is refused unless a frame tick,
    // game-over tick, pause or resume has reset the count. Key events do not reset it.
    if (!paused_ && ++levelsTogether_ > kMaxLevelTicksTogether)
      fail("is one level tick more than the " + std::to_string(kMaxLevelTicksTogether) +
           " that can come with no frame or game-over tick between them: the level timer fires every 7 "
           "seconds, and twice at once only when it is late");
    ++levels_;
    framesSinceLevel_ = 0;
    pausesSinceLevel_ = 0;
    feed_.levelTick();
  }

  void shrinkTick() {
    if (!out_.gameOverTimer)
      fail("is a tick of the game-over timer at " + at(frames_) +
           ", but that timer runs only after a fatal hit, and none has come");
    feed_.shrinkTick();
    levelsTogether_ = 0;
    // Read after the feed, because this tick may itself have opened the window; the count is kept
    // for afterResult()'s message.
    if (out_.resultShown) resultAt_ = frames_;
  }

  void pause() {
    if (++pausesSinceLevel_ > kMaxPausesPerLevelTick)
      fail("is one pause more than the " + std::to_string(kMaxPausesPerLevelTick) + " that a person can make after " +
           sinceWhat() + " before the next level tick (ten a second)");
    paused_ = true;
    // CoreFeed ignores pauses, so the flag is switched here by hand, as it is in resume().
    out_.frameTimer = false;
    levelsTogether_ = 0;
  }

  void resume() {
    paused_ = false;
    out_.frameTimer = true;  // whatever stopped it: also during the field's narrowing
    levelsTogether_ = 0;
  }

  void end(const Event& e) {
    switch (EndBy(e.code)) {
      case EndBy::Result: return;  // whether the result came is the outcome's to say
      case EndBy::Quit: return afterResult();
      case EndBy::Limit:
        afterResult();
        // check() has already run the ticks up to e.frame, so the timer flag below shows whether
        // one more tick would have followed.
        if (e.frame != kMaxFrames)
          fail("ends the recording at its limit at " + at(e.frame) + ", not at " + at(kMaxFrames));
        if (!out_.frameTimer) fail("ends the recording at its limit, but no frame tick was due");
        return;
    }
  }

  const Replay& r_;
  const std::string& name_;
  KeptScores kept_;
  WindowlessOutside out_;
  gfx::SpriteSheet sheet_;
  game::Game g_;
  CoreFeed feed_;
  std::size_t n_ = 0;         // the record at hand, from 1
  std::uint32_t frames_ = 0;  // frame ticks run
  std::uint32_t framesSinceLevel_ = 0;
  std::uint32_t resultAt_ = 0;  // the frame count as the result window opened
  int levels_ = 0;              // level ticks so far
  int levelsTogether_ = 0;      // level ticks since the last frame or game-over tick, outside pauses
  int pausesSinceLevel_ = 0;
  bool paused_ = false;
};

}  // namespace

void checkRules(const Replay& replay, const std::string& name) { Checker(replay, name).check(); }

Replay loadReplay(const std::string& path) {
  Replay r = readReplay(path);
  checkRules(r, path);
  return r;
}

}  // namespace replay

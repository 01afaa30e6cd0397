/*
 * Plays a whole game against the core without a window and returns it as a replay. Each pass of
 * the loop in Game::play is one step of time: it ends a pause that is due, picks keys by comparing
 * the cost of each move, then runs the level, frame and shrink timers that are on. The flags in
 * out_ decide which timers run and when the result ends the game. Events are stamped with frames_,
 * the count of frame ticks done so far; frame ticks themselves are not recorded as events.
 */
#include "bot.h"

#include <array>
#include <limits>
#include <memory>

#include "game/damage.h"
#include "game/enemies.h"
#include "game/player.h"
#include "game/shots.h"
#include "game/state.h"
#include "game/tick.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "replay/run.h"

namespace bot {

namespace {

using replay::Event;
using replay::Kind;

// Multiplying before dividing keeps the whole-number result exact: 7000 ms at 64 steps a second
// gives 448 steps.
constexpr int kStepsPerLevelTick = game::kLevelIntervalMs * game::kTicksPerSecond / 1000;
constexpr int kHorizon = 10;  // ticks looked ahead
constexpr int kFireEvery = 3;
constexpr int kHeroMax = game::kField - game::kHeroBox;  // the last place fully in the field

// The values index kMoveKey, kDx and kDy, so all four must keep the same order.
enum Move { None, Left, Right, Up, Down };
constexpr std::array<std::int16_t, 5> kMoveKey{0, game::KEY_CODE_LEFT, game::KEY_CODE_RIGHT, game::KEY_CODE_UP,
                                               game::KEY_CODE_DOWN};
constexpr std::array<int, 5> kDx{0, -game::kHeroStep, game::kHeroStep, 0, 0};
constexpr std::array<int, 5> kDy{0, 0, 0, -game::kHeroStep, game::kHeroStep};

struct Threat {
  int x, y, dx, dy;
};

// Where the enemies in play are and how each one moves a tick.
std::vector<Threat> threats(const game::GameState& v) {
  // Speeds are fixed per tick and the path is taken as a straight line, so a change of course
  // within the horizon is not foreseen.
  std::vector<Threat> t{{v.HOU_X, v.HOU_Y, 0, 10}};
  if (v.LEVEL >= 1) t.push_back({v.ZIZI_X, v.ZIZI_Y, 15, 15});
  if (v.LEVEL >= 3) t.push_back({v.WANI_X, v.WANI_Y, -10, 10});
  if (v.LEVEL >= 4) t.push_back({v.ONO_X, v.ONO_Y, 0, 20});
  return t;
}

// The hero's box grows by the margin on all sides, so a near miss counts as a touch.
bool meet(int hx, int hy, int ex, int ey) {
  constexpr int margin = 4;
  return game::boxesMeet(hx - margin, hy - margin, game::kHeroBox + 2 * margin, game::kHeroBox + 2 * margin, ex, ey,
                         game::kEnemyBoxVsHero, game::kEnemyBoxVsHero);
}

// The cost of holding `m` for the next ticks: touches soon weigh most; then
// staying low in the field and under the nearest enemy, to shoot it.
double cost(const game::GameState& v, Move m) {
  const std::vector<Threat> ts = threats(v);
  double c = 0;
  int x = v.NUPO_X, y = v.NUPO_Y;
  for (int k = 1; k <= kHorizon; ++k) {
    x += kDx[m];
    y += kDy[m];
    // steer() takes only a cost strictly below this maximum, so a move that leaves the field
    // within the horizon is never chosen.
    if (x < 0 || x > kHeroMax || y < 0 || y > kHeroMax) return std::numeric_limits<double>::max();
    // A touch on the next tick costs 10000, one ten ticks ahead 1000, and an enemy that overlaps
    // for several ticks adds up.
    for (const Threat& t : ts)
      if (meet(x, y, t.x + t.dx * k, t.y + t.dy * k)) c += 1000.0 * (kHorizon + 1 - k);
  }
  c += std::abs(y - 320) * 0.05;
  int best = std::numeric_limits<int>::max();
  // Compares the enemy's present place with the hero's place after the whole horizon; only enemies
  // more than 60 above him count.
  for (const Threat& t : ts)
    if (t.y > -60 && t.y < y - 60) best = std::min(best, std::abs(t.x + 20 - (x + 17)));
  if (best != std::numeric_limits<int>::max()) c += best * 0.1;
  return c;
}

class Game {
 public:
  Game(const Plan& plan, gfx::SpriteSheet& sheet, const std::string& recordTo)
      : plan_(plan), header_{plan.programVersion, plan.seed}, out_(header_), g_(out_, sheet) {
    if (!recordTo.empty()) recorder_ = std::make_unique<replay::Recorder>(recordTo, header_);
    replay_.header = header_;
    // The scores live outside this object, so they are cleared here or the last game's would carry
    // over.
    game::SCORE = 0;
    game::HISCORE = 0;
    game::Form_Load(g_);
  }

  replay::Replay play() {
    for (std::uint64_t step = 1;; ++step) {
      // Steps and level ticks go on during a pause, while frames_ stands still.
      if (pausedFor_ > 0 && --pausedFor_ == 0) resume();
      if (out_.frameTimer && pausedFor_ == 0) steer();
      if (step % kStepsPerLevelTick == 0) send({Kind::LevelTick, 0, frames_});
      if (out_.frameTimer && pausedFor_ == 0) {
        game::TimerALL_Timer(g_);
        ++frames_;
        pausesOfPlay();
      }
      if (out_.gameOverTimer) {
        send({Kind::ShrinkTick, 0, frames_});
        if (plan_.pauses && ++shrinks_ == 10) pause(replay::PauseBy::Help, 16);
      }
      // Tested before the quit, so a result shown on the same step wins.
      if (out_.resultShown) return end(replay::EndBy::Result);
      if (frames_ >= plan_.quitAt) return end(replay::EndBy::Quit);
    }
  }

 private:
  // Every event goes to the core, to the replay and to the file, in that order.
  void send(const Event& e) {
    switch (e.kind) {
      case Kind::KeyDown: game::Form_KeyDown(g_, e.code, 0); break;
      case Kind::KeyUp: game::Form_KeyUp(g_, e.code, 0); break;
      case Kind::LevelTick: game::REN_Timer(g_); break;
      case Kind::ShrinkTick: game::Timer1_Timer(g_); break;
      default: break;
    }
    replay_.events.push_back(e);
    if (recorder_) recorder_->add(e);
  }

  void steer() {
    Move want = None;
    if (frames_ < plan_.carelessFrom) {
      double best = std::numeric_limits<double>::max();
      for (const Move m : {None, Left, Right, Up, Down}) {
        const double c = cost(g_.v, m);
        // On a tie the earlier move stays, so standing still is preferred.
        if (c < best) best = c, want = m;
      }
    }
    if (want != held_) {
      // The old key goes up before the new one goes down, so two direction keys are never held
      // together.
      if (held_ != None) send({Kind::KeyUp, kMoveKey[held_], frames_});
      if (want != None) send({Kind::KeyDown, kMoveKey[want], frames_});
      held_ = want;
    }
    if (frames_ % kFireEvery == 0) {
      send({Kind::KeyDown, game::KEY_CODE_Z, frames_});
      send({Kind::KeyUp, game::KEY_CODE_Z, frames_});
    }
  }

  // Runs once after each frame tick, so the equality tests each match once.
  void pausesOfPlay() {
    if (!plan_.pauses) return;
    if (frames_ == 2000) pause(replay::PauseBy::Help, 5 * game::kTicksPerSecond);
    if (frames_ == 5000) pause(replay::PauseBy::Version, 3 * game::kTicksPerSecond);
  }

  // As the program does: the frame timer off, and the keys held let go as the
  // window that opens takes the keyboard.
  void pause(replay::PauseBy by, int steps) {
    send({Kind::Pause, std::int16_t(by), frames_});
    if (held_ != None) send({Kind::KeyUp, kMoveKey[held_], frames_});
    held_ = None;
    out_.frameTimer = false;
    pausedFor_ = steps;
  }

  // Closing the window switches the frame timer on again, even during the
  // field's narrowing.
  void resume() {
    send({Kind::Resume, 0, frames_});
    out_.frameTimer = true;
  }

  replay::Replay end(replay::EndBy how) {
    // End bypasses send(): the recorder gets it through finish(), together with the outcome.
    replay_.events.push_back({Kind::End, std::int16_t(how), frames_});
    replay_.outcome = {game::SCORE, replay::frameDigest(g_.M[game::FIELD])};
    if (recorder_) recorder_->finish(how, frames_, replay_.outcome);
    return replay_;
  }

  // A reference, so the plan must outlive the game. The members below are built in declaration
  // order: header_ before out_, and out_ before g_, which uses it.
  const Plan& plan_;
  replay::Header header_;
  std::unique_ptr<replay::Recorder> recorder_;
  replay::WindowlessOutside out_;
  game::Game g_;
  replay::Replay replay_;
  std::uint32_t frames_ = 0;
  int pausedFor_ = 0;
  int shrinks_ = 0;
  Move held_ = None;
};

}  // namespace

replay::Replay play(const Plan& plan, gfx::SpriteSheet& sheet, const std::string& recordTo) {
  return Game(plan, sheet, recordTo).play();
}

}  // namespace bot

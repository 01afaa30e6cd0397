// The check of a replay against what the live program can send: games played
// by the scripted player pass, also with help opened while the field narrows
// and frame ticks after it; each event that the program could not have sent
// at its point is refused, naming the record and the rule. And the core with
// its drawing off, which the check runs, plays exactly the game drawn.
#include "replay/rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "bot.h"
#include "game/state.h"
#include "replay/player.h"
#include "replay/run.h"
#include "test_pictures.h"

using namespace replay;

namespace {

// Played once for all the cases.
const Replay& carefulGame() {  // help and the version window, help again while the field narrows
  static const Replay r = [] {
    gfx::SpriteSheet sheet(test::standInPicture);
    return bot::play({.seed = 77, .carelessFrom = 5100, .quitAt = 20000, .pauses = true}, sheet);
  }();
  return r;
}
const Replay& carelessGame() {  // no pauses: the first fatal hit stops the frame ticks for good
  static const Replay r = [] {
    gfx::SpriteSheet sheet(test::standInPicture);
    return bot::play({.seed = 5, .carelessFrom = 600, .quitAt = 20000}, sheet);
  }();
  return r;
}

using Events = std::vector<Event>;

std::size_t first(const Events& ev, Kind kind, std::size_t from = 0) {
  for (std::size_t i = from; i < ev.size(); ++i)
    if (ev[i].kind == kind) return i;
  ADD_FAILURE() << "no event of kind " << int(kind);
  return 0;
}

// The game's events before events[at], then `rest`.
Replay cutAt(const Replay& game, std::size_t at, const Events& rest) {
  Replay r = game;
  r.events.resize(at);
  r.events.insert(r.events.end(), rest.begin(), rest.end());
  return r;
}

std::string refusal(const Replay& r) {
  const std::int16_t score = game::SCORE = 321;
  try {
    checkRules(r, "game.nrp");
  } catch (const ReadError& e) {
    EXPECT_EQ(game::SCORE, score) << "the check changed the program's score";
    return e.what();
  }
  EXPECT_EQ(game::SCORE, score) << "the check changed the program's score";
  return "(accepted)";
}

std::uint32_t fatalFrame(const Replay& game) { return game.events[first(game.events, Kind::ShrinkTick)].frame; }

std::string record(std::size_t n) { return "game.nrp: record " + std::to_string(n) + " "; }

TEST(ReplayRules, GamesAsPlayedPass) {
  EXPECT_EQ(refusal(carefulGame()), "(accepted)");
  EXPECT_EQ(refusal(carelessGame()), "(accepted)");
  EXPECT_EQ(carefulGame().events.back().code, std::int16_t(EndBy::Result));
  EXPECT_EQ(carelessGame().events.back().code, std::int16_t(EndBy::Result));
  // The careful game's frame ticks after its first fatal hit: help closed
  // during the narrowing started them again.
  EXPECT_GT(carefulGame().events.back().frame, fatalFrame(carefulGame()));
}

struct Broken {
  const char* name;
  std::function<Replay()> replay;
  std::function<std::string()> message;  // the whole line
};
void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

const Broken kBroken[] = {
    // The hostile file: play going on after the fatal hit, each touch a
    // fatal hit again with its two seconds of game-over sound.
    {"frames_after_the_fatal_hit",
     [] {
       const Replay& g = carelessGame();
       return cutAt(g, first(g.events, Kind::ShrinkTick), {{Kind::End, std::int16_t(EndBy::Quit), fatalFrame(g) + 1}});
     },
     [] {
       const Replay& g = carelessGame();
       const std::uint32_t at = fatalFrame(g);
       return record(first(g.events, Kind::ShrinkTick) + 1) + "is at frame tick " + std::to_string(at + 1) +
              ", but the fatal hit at frame tick " + std::to_string(at) +
              " stopped the frame ticks, and only closing help or the version window starts them again";
     }},
    {"frames_while_paused",
     [] {
       const Replay& g = carefulGame();
       const std::size_t pause = first(g.events, Kind::Pause);
       return cutAt(g, pause + 1, {{Kind::End, std::int16_t(EndBy::Quit), g.events[pause].frame + 1}});
     },
     [] {
       const Replay& g = carefulGame();
       const std::size_t pause = first(g.events, Kind::Pause);
       const std::uint32_t at = g.events[pause].frame;
       return record(pause + 2) + "is at frame tick " + std::to_string(at + 1) +
              ", but play was paused at frame tick " + std::to_string(at) + " and not resumed, so no frame tick ran";
     }},
    {"game_over_tick_before_the_fatal_hit",
     [] {
       Replay r = carelessGame();
       r.events.insert(r.events.begin() + 1, Event{Kind::ShrinkTick, 0, r.events[0].frame});
       return r;
     },
     [] {
       return record(2) + "is a tick of the game-over timer at frame tick " +
              std::to_string(carelessGame().events[0].frame) +
              ", but that timer runs only after a fatal hit, and none has come";
     }},
    {"key_after_the_result",
     [] {
       Replay r = carelessGame();
       r.events.insert(r.events.end() - 1, Event{Kind::KeyDown, 90, r.events.back().frame});
       return r;
     },
     [] {
       const Replay& g = carelessGame();
       return record(g.events.size()) + "comes after the result window opened at frame tick " +
              std::to_string(g.events.back().frame) + ", where the recording ends";
     }},
    {"frame_after_the_result",
     [] {
       Replay r = carefulGame();  // its frame timer runs again during the narrowing
       ++r.events.back().frame;
       return r;
     },
     [] {
       const Replay& g = carefulGame();
       return record(g.events.size()) + "comes after the result window opened at frame tick " +
              std::to_string(g.events.back().frame) + ", where the recording ends";
     }},
    {"quit_after_the_result",
     [] {
       Replay r = carelessGame();
       r.events.back().code = std::int16_t(EndBy::Quit);
       return r;
     },
     [] {
       const Replay& g = carelessGame();
       return record(g.events.size()) + "comes after the result window opened at frame tick " +
              std::to_string(g.events.back().frame) + ", where the recording ends";
     }},
    {"three_level_ticks_at_once",
     [] {
       Replay r = carelessGame();
       const std::size_t level = first(r.events, Kind::LevelTick);
       r.events.insert(r.events.begin() + long(level), 2, r.events[level]);
       return r;
     },
     [] {
       return record(first(carelessGame().events, Kind::LevelTick) + 3) +
              "is one level tick more than the 2 that can come with no frame or game-over tick between them: the "
              "level timer fires every 7 seconds, and twice at once only when it is late";
     }},
    {"a_level_tick_missing",
     [] {
       Replay r = carelessGame();
       r.events.erase(r.events.begin() + long(first(r.events, Kind::LevelTick)));
       return r;
     },
     [] {
       const Replay& g = carelessGame();
       // The events after the one taken out move up by one.
       const std::size_t at =
           std::size_t(std::find_if(g.events.begin(), g.events.end(),
                                    [](const Event& e) { return e.frame > kMaxFramesPerLevelTick; }) -
                       g.events.begin());
       return record(at) + "is at frame tick " + std::to_string(g.events[at].frame) + ", but frame tick " +
              std::to_string(kMaxFramesPerLevelTick + 1) + " comes " + std::to_string(kMaxFramesPerLevelTick + 1) +
              " frame ticks after the start with no level tick: the level timer fires every 7 seconds, at most " +
              std::to_string(kMaxFramesPerLevelTick) + " frame ticks apart";
     }},
    {"pauses_faster_than_anyone_presses",
     [] {
       Replay r = carelessGame();
       const std::size_t level = first(r.events, Kind::LevelTick);
       const Event pause{Kind::Pause, std::int16_t(PauseBy::Help), r.events[level].frame};
       const Event resume{Kind::Resume, 0, r.events[level].frame};
       for (int i = 0; i <= kMaxPausesPerLevelTick; ++i)
         r.events.insert(r.events.begin() + long(level) + 1, {pause, resume});
       return r;
     },
     [] {
       return record(first(carelessGame().events, Kind::LevelTick) + 2 + 2 * std::size_t(kMaxPausesPerLevelTick)) +
              "is one pause more than the " + std::to_string(kMaxPausesPerLevelTick) +
              " that a person can make after the last level tick before the next level tick (ten a second)";
     }},
    {"limit_short_of_the_limit",
     [] {
       Replay r = carelessGame();
       r = cutAt(r, 1, {{Kind::End, std::int16_t(EndBy::Limit), r.events[0].frame}});
       return r;
     },
     [] {
       return record(2) + "ends the recording at its limit at frame tick " +
              std::to_string(carelessGame().events[0].frame) + ", not at frame tick " + std::to_string(kMaxFrames);
     }},
};

class BrokenRule : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenRule, IsRefusedNamingTheRecordAndTheRule) {
  EXPECT_EQ(refusal(GetParam().replay()), GetParam().message());
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenRule, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// What the program can send at the edges of those rules. (A level tick more
// makes another game from there on: these end there.)
TEST(ReplayRules, ALateLevelTickAndItsNextTogetherPassAndAPauseHoldsAnyNumber) {
  const Replay& g = carelessGame();
  const std::size_t level = first(g.events, Kind::LevelTick);
  const Event at = g.events[level];
  const Event quit{Kind::End, std::int16_t(EndBy::Quit), at.frame};
  EXPECT_EQ(refusal(cutAt(g, level + 1, {at, quit})), "(accepted)");

  Events paused{{Kind::Pause, std::int16_t(PauseBy::Version), at.frame}};
  paused.insert(paused.end(), 20, at);
  paused.push_back({Kind::Resume, 0, at.frame});
  paused.push_back(at);
  paused.push_back(quit);
  EXPECT_EQ(refusal(cutAt(g, level + 1, paused)), "(accepted)");
}

TEST(ReplayRules, AsManyPausesAsAPersonCanMakePass) {
  Replay r = carelessGame();
  const std::size_t level = first(r.events, Kind::LevelTick);
  const std::uint32_t at = r.events[level].frame;
  for (int i = 0; i < kMaxPausesPerLevelTick; ++i)
    r.events.insert(r.events.begin() + long(level) + 1, {{Kind::Pause, 1, at}, {Kind::Resume, 0, at}});
  EXPECT_EQ(refusal(r), "(accepted)");
}

// The check runs the core with its drawing off: every step leaves the game
// as the drawn game has it.
TEST(ReplayRules, TheCoreUndrawnPlaysTheGameDrawn) {
  const Replay& r = carefulGame();
  gfx::SpriteSheet sheet(test::standInPicture);
  WindowlessOutside drawnOut(r.header), undrawnOut(r.header);
  game::Game drawn(drawnOut, sheet), undrawn(undrawnOut, sheet);
  undrawn.draws = false;
  game::Form_Load(drawn);
  game::Form_Load(undrawn);
  CoreFeed drawnFeed(drawn), undrawnFeed(undrawn);
  Player drawnPlayer(r), undrawnPlayer(r);
  // The score is program-wide: each game's own, swapped in for its steps.
  std::int16_t drawnScore = 0, undrawnScore = 0;
  for (std::uint64_t step = 1;; ++step) {
    game::SCORE = drawnScore;
    const bool more = drawnPlayer.step(drawnFeed);
    drawnScore = game::SCORE;
    game::SCORE = undrawnScore;
    ASSERT_EQ(undrawnPlayer.step(undrawnFeed), more) << "step " << step;
    undrawnScore = game::SCORE;
    if (!more) break;
    ASSERT_TRUE(undrawn.v == drawn.v) << "after step " << step;
    ASSERT_EQ(undrawnScore, drawnScore) << "after step " << step;
    ASSERT_EQ(undrawn.fieldWidthUnits, drawn.fieldWidthUnits) << "after step " << step;
    ASSERT_EQ(undrawnOut.frameTimer, drawnOut.frameTimer) << "after step " << step;
    ASSERT_EQ(undrawnOut.gameOverTimer, drawnOut.gameOverTimer) << "after step " << step;
  }
  EXPECT_TRUE(undrawnOut.resultShown);
  EXPECT_EQ(drawnScore, r.outcome.score);
  EXPECT_EQ(frameDigest(drawn.M[game::FIELD]), r.outcome.frameDigest);
  EXPECT_EQ(frameDigest(undrawn.M[game::FIELD]),
            frameDigest(gfx::Surface(game::kField, game::kField, game::kFieldBackground)))
      << "the undrawn game showed a frame";
  EXPECT_EQ(frameDigest(undrawn.M[game::BACK]),
            frameDigest(gfx::Surface(game::kField, game::kField, game::kBackBackground)))
      << "the undrawn game drew";
}

}  // namespace

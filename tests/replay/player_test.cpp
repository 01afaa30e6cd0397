// The player: each step sends the events before the next tick and then that
// tick, in the recorded order, frame ticks during the field's narrowing and
// after a pause included, and nothing once the end is reached.
#include "replay/player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace replay;

namespace {

// Checks which calls the player makes and where it stops, by logging each call as text. A step
// sends the events due at the current frame count and then one tick, of the frame or of the
// game-over narrowing; a level tick does not end a step. Once the end is reached, further steps
// send nothing.
struct Calls : Feed {
  std::vector<std::string> calls;
  void keyDown(std::int16_t code) override { calls.push_back("down " + std::to_string(code)); }
  void keyUp(std::int16_t code) override { calls.push_back("up " + std::to_string(code)); }
  void levelTick() override { calls.push_back("level"); }
  void frameTick() override { calls.push_back("frame"); }
  void shrinkTick() override { calls.push_back("shrink"); }
  void pause(PauseBy by) override { calls.push_back("pause " + std::to_string(int(by))); }
  void resume() override { calls.push_back("resume"); }
};

TEST(ReplayPlayer, StepsThroughTheEventsInTheirOrderAndStopsAtTheEnd) {
  Replay r;
  r.events = {{Kind::KeyDown, 37, 0},   {Kind::LevelTick, 0, 2},  {Kind::ShrinkTick, 0, 3},
              {Kind::ShrinkTick, 0, 3}, {Kind::Pause, 2, 3},      {Kind::ShrinkTick, 0, 3},
              {Kind::Resume, 0, 3},     {Kind::ShrinkTick, 0, 5}, {Kind::End, 1, 6}};
  // Frame ticks fill the gaps between recorded counts: after the resume at 3 two are needed before
  // the shrink tick at 5, and one more reaches the end at 6.
  const std::vector<std::vector<std::string>> steps = {
      {"down 37", "frame"},  {"frame"},           {"level", "frame"}, {"shrink"}, {"shrink"},
      {"pause 2", "shrink"}, {"resume", "frame"}, {"frame"},          {"shrink"}, {"frame"}};
  Player p(r);
  Calls feed;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_FALSE(p.atEnd());
    EXPECT_TRUE(p.step(feed)) << "step " << i + 1;
    EXPECT_EQ(feed.calls, steps[i]) << "step " << i + 1;
    feed.calls.clear();
  }
  // True straight after the last tick, before another step is tried.
  EXPECT_TRUE(p.atEnd());
  EXPECT_EQ(p.framesRun(), 6u);
  EXPECT_EQ(p.endedBy(), EndBy::Result);
  EXPECT_FALSE(p.step(feed));
  EXPECT_FALSE(p.step(feed));
  EXPECT_TRUE(feed.calls.empty());
}

TEST(ReplayPlayer, EventsAtTheEndsFrameCountComeBeforeTheEnd) {
  Replay r;
  r.events = {{Kind::KeyDown, 90, 2}, {Kind::KeyUp, 90, 2}, {Kind::End, 2, 2}};
  Player p(r);
  Calls feed;
  while (p.step(feed)) {
  }
  // The calls are gathered over all steps, so the keys must come after both frame ticks though no
  // tick follows them.
  EXPECT_EQ(feed.calls, (std::vector<std::string>{"frame", "frame", "down 90", "up 90"}));
  EXPECT_EQ(p.endedBy(), EndBy::Quit);
}

TEST(ReplayPlayer, TheDigestTakesEveryPixelWhateverTheWidth) {
  gfx::Surface field(417, 417, 0);
  const std::uint64_t blank = frameDigest(field);
  // The last pixel of the last row, changed by the least amount: a digest that stops short would
  // miss it.
  field.set(416, 416, 1);
  const std::uint64_t corner = frameDigest(field);
  EXPECT_NE(corner, blank);
  field.setScaleWidth(10);
  EXPECT_EQ(frameDigest(field), corner);
  field.set(3, 0, 0x00FFFFFF);
  EXPECT_NE(frameDigest(field), corner);
}

}  // namespace

// A stand-in for the window around the game core: records every call the
// core makes to the outside, in order, and hands out stand-in pictures that
// tests can override one by one.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/state.h"
#include "test_pictures.h"

namespace test {

class Recorder : public game::Outside {
 public:
  std::vector<std::string> calls;
  int fieldWidth = 6315;
  bool frameTimer = true;
  bool gameOverTimer = false;
  int reseeds = 0;
  std::int16_t storedHiscore = 0;
  std::function<void()> onShowResult;

  void setFrameTimer(bool on) override {
    frameTimer = on;
    calls.push_back(on ? "TimerALL on" : "TimerALL off");
  }
  void setGameOverTimer(bool on) override {
    gameOverTimer = on;
    calls.push_back(on ? "Timer1 on" : "Timer1 off");
  }
  void setFieldWidth(int units) override {
    fieldWidth = units;
    calls.push_back("width " + std::to_string(units));
  }
  void playSound(std::string_view file, game::SoundMode mode) override {
    calls.push_back(std::string(file) + (mode == game::SoundMode::Async ? " async" : " sync"));
  }
  void sendMusic(std::string_view command) override { calls.push_back(std::string(command)); }
  void showResult() override {
    calls.push_back("result");
    if (onShowResult) onShowResult();
  }
  std::int16_t readHiscore() override {
    calls.push_back("read hiscore");
    return storedHiscore;
  }
  std::uint64_t clockSeed() override {
    ++reseeds;
    calls.push_back("reseed");
    return 12345u + std::uint64_t(reseeds);
  }

  // The calls since the last clear, then clears them.
  std::vector<std::string> take() { return std::exchange(calls, {}); }
};

// Stand-in pictures, any of which a test may replace before first use.
class TestPictures {
 public:
  std::map<std::pair<gfx::Pic, int>, gfx::Surface> overrides;

  gfx::PictureLoader loader() {
    return [this](const gfx::PictureInfo& p, int i) {
      auto it = overrides.find({p.id, i});
      return it != overrides.end() ? it->second : standInPicture(p, i);
    };
  }
};

// Parks every enemy far from the field so a test places only the ones it needs.
inline void clearField(game::GameState& v) {
  v.HOU_X = v.ZIZI_X = v.WANI_X = v.ONO_X = -5000;
  v.HOU_Y = v.ZIZI_Y = v.WANI_Y = v.ONO_Y = -5000;
}

// The drawable pixels of two surfaces agree (backgrounds aside).
inline bool samePixels(const gfx::Surface& a, const gfx::Surface& b) {
  if (a.ScaleWidth() != b.ScaleWidth() || a.ScaleHeight() != b.ScaleHeight()) return false;
  for (int y = 0; y < a.ScaleHeight(); ++y)
    for (int x = 0; x < a.ScaleWidth(); ++x)
      if (a.at(x, y) != b.at(x, y)) return false;
  return true;
}

// A game as the main window holds it, set up and ready for its first tick.
struct Fixture {
  Recorder out;
  TestPictures pictures;
  gfx::SpriteSheet sheet{pictures.loader()};
  game::Game g{out, sheet};

  Fixture() {
    game::SCORE = 0;
    game::HISCORE = 0;
    game::Form_Load(g);
    out.calls.clear();
  }
};

// A fixture whose background is one solid colour and whose scenery is out of
// the way, so each test sees only what it places.
struct FrameFixture : Fixture {
  explicit FrameFixture(gfx::Pixel background = gfx::rgb(200, 30, 10)) {
    pictures.overrides[{gfx::Pic::GR, 0}] = gfx::Surface(417, 10, background);
    game::GameState& v = g.v;
    v.KUMO_X = -1000;
    for (int i = 0; i < 3; ++i) v.SIMA_Y[i] = -1000;
    v.NUPO_Y = 1000;  // keeps the hero out of the picture (no key snaps it back)
  }
  gfx::Pixel at(int x, int y) const { return g.M[game::FIELD].at(x, y); }
};

// A colour as the status band's purple tints it in the top 32 rows.
inline gfx::Pixel tint(gfx::Pixel p) { return p | gfx::rgb(128, 0, 128); }

}  // namespace test

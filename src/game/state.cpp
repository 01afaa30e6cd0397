/*
 * Holds the state the game's handlers share and the helpers they build on: random draws, masked
 * drawing and the starting positions. Form_Load draws from g.rnd, so a given generator state leads
 * to the same start.
 */
#include "game/state.h"

#include <cmath>

namespace game {

std::int16_t SCORE = 0;
std::int16_t HISCORE = 0;

double Random::next() {
  if (!dealt_.empty()) {
    const double r = dealt_.front();
    dealt_.pop_front();
    return r;
  }
  state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
  // The top 24 bits: uniform steps of 2^-24 in [0, 1).
  return double(state_ >> 40) / double(1ULL << 24);
}

std::int16_t Random::draw(double a, double b) { return std::int16_t(std::floor(next() * a + b)); }

void Random::reseed(std::uint64_t seed) {
  // SplitMix64 spreads a clock reading over every bit of the state.
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  state_ = z ^ (z >> 31);
}

Game::Game(Outside& outside, gfx::SpriteSheet& sheet, std::pmr::memory_resource* fieldMemory)
    : M{gfx::Surface(kField, kField, kFieldBackground, fieldMemory), gfx::Surface(kField, kField, kBackBackground),
        gfx::Surface(kField, kPanelHeight, kPanelBackground)},
      out(outside),
      PIC(sheet) {}

void drawMasked(Game& g, gfx::Pic sprite, int index, int x, int y) {
  // Returning here changes no game state, so the rules run alike with drawing off.
  if (!g.draws) return;
  const gfx::PictureInfo& pic = gfx::info(sprite);
  gfx::MaskedBlt(g.M[BACK], x, y, pic.width, pic.height, g.PIC(*pic.mask, gfx::maskIndex(sprite, index)),
                 g.PIC(sprite, index));
}

void Form_Load(Game& g) {
  // Fields not set here, such as LEVEL and DAMAGE, keep their values, so a new game relies on a
  // fresh GameState.
  GameState& v = g.v;
  v.NUPO_X = 200;
  v.NUPO_Y = 350;
  v.SIMA_X[0] = 300;
  v.SIMA_Y[0] = 100;
  v.SIMA_X[1] = 120;
  v.SIMA_Y[1] = 0;
  v.SIMA_X[2] = 0;
  v.SIMA_Y[2] = -250;
  v.HOU_Y = -250;
  v.HOU_X = 200;
  v.ZIZI_Y = -1000;
  v.ZIZI_X = g.rnd.draw(100, -100);
  v.WANI_Y = -200;
  v.WANI_X = g.rnd.draw(500, 300);
  for (int i = 0; i < kShots; ++i) {
    v.RO_X[i] = -10000;
    v.RO_Y[i] = -10000;
  }
  // Already past the bottom: the first runOno, at level 4, moves it to -100 with a drawn x.
  v.ONO_Y = 5000;
  HISCORE = g.out.readHiscore();
}

}  // namespace game

// The tile grid's marks and runs against a plain array of flags, for rows
// of one word, exactly one, and several (where runs cross from one word to
// the next).
#include "gfx/tile_grid.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

using gfx::TileGrid;

namespace {

using Runs = std::vector<std::pair<int, int>>;

Runs runsOf(const TileGrid& grid, int ty) {
  Runs out;
  grid.forEachRun(ty, [&](int a, int b) { out.emplace_back(a, b); });
  return out;
}

Runs runsOf(const std::vector<bool>& flags) {
  Runs out;
  for (int t = 0; t < int(flags.size());) {
    if (!flags[t]) {
      ++t;
      continue;
    }
    const int start = t;
    while (t < int(flags.size()) && flags[t]) ++t;
    out.emplace_back(start, t);
  }
  return out;
}

class Widths : public testing::TestWithParam<int> {};

TEST_P(Widths, RunsAreTheMarkedTilesInOrder) {
  const int tilesX = GetParam(), tilesY = 3;
  std::mt19937 rng(tilesX);
  for (int round = 0; round < 200; ++round) {
    TileGrid grid(tilesX, tilesY);
    std::vector<std::vector<bool>> flags(tilesY, std::vector<bool>(tilesX, false));
    for (int k = 0; k < 1 + int(rng() % 6); ++k) {
      const int ty = int(rng() % tilesY);
      // Ends may lie outside the row: marks are clipped to it.
      const int a = int(rng() % (tilesX + 10)) - 5, b = a + int(rng() % 70);
      grid.mark(ty, a, b);
      for (int t = std::max(a, 0); t < std::min(b, tilesX); ++t) flags[ty][t] = true;
    }
    for (int ty = 0; ty < tilesY; ++ty) {
      ASSERT_EQ(runsOf(grid, ty), runsOf(flags[ty])) << "width " << tilesX << ", round " << round << ", row " << ty;
      ASSERT_EQ(grid.anyIn(ty), !runsOf(flags[ty]).empty());
      for (int t = 0; t < tilesX; ++t) ASSERT_EQ(grid.marked(ty, t), flags[ty][t]);
    }
    grid.clear();
    for (int ty = 0; ty < tilesY; ++ty) ASSERT_TRUE(runsOf(grid, ty).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Grid, Widths, testing::Values(1, 53, 63, 64, 65, 130));

TEST(TileGrid, MarksOutsideTheGridAreIgnored) {
  TileGrid grid(10, 2);
  grid.mark(-1, 0, 10);
  grid.mark(2, 0, 10);
  grid.mark(0, 12, 20);
  grid.mark(0, 5, 3);
  EXPECT_FALSE(grid.anyIn(0));
  EXPECT_FALSE(grid.anyIn(1));
  grid.mark(1, -4, 100);
  EXPECT_EQ(runsOf(grid, 1), (Runs{{0, 10}}));
}

}  // namespace

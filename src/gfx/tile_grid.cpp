/*
 * Marks are set as whole-word masks, and the queries read the same words back.
 */
#include "gfx/tile_grid.h"

#include <algorithm>

namespace gfx {

TileGrid::TileGrid(int tilesX, int tilesY)
    : tilesX_(std::max(0, tilesX)), tilesY_(std::max(0, tilesY)), words_((tilesX_ + 63) / 64) {
  bits_.assign(std::size_t(words_) * std::size_t(tilesY_), 0);
}

void TileGrid::mark(int ty, int tx0, int tx1) {
  tx0 = std::max(tx0, 0), tx1 = std::min(tx1, tilesX_);
  if (ty < 0 || ty >= tilesY_ || tx0 >= tx1) return;
  std::uint64_t* words = bits_.data() + std::size_t(ty) * std::size_t(words_);
  for (int w = tx0 / 64; w <= (tx1 - 1) / 64; ++w) {
    // Tiles [60, 70) take two words: bits [60, 64) of the first, then bits [0, 6) of the second.
    const int lo = std::max(tx0 - w * 64, 0), hi = std::min(tx1 - w * 64, 64);  // bits [lo, hi)
    // Shifting a 64-bit value by 64 is undefined, so a full word gets its mask directly.
    const std::uint64_t upTo = hi == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << hi) - 1;
    words[w] |= upTo & ~((std::uint64_t{1} << lo) - 1);
  }
}

bool TileGrid::marked(int ty, int tx) const {
  if (ty < 0 || ty >= tilesY_ || tx < 0 || tx >= tilesX_) return false;
  return (row(ty)[tx / 64] >> (tx % 64)) & 1;
}

// Unlike marked, this does not check ty, which must be in [0, tilesY).
bool TileGrid::anyIn(int ty) const {
  const std::uint64_t* words = row(ty);
  return std::any_of(words, words + words_, [](std::uint64_t w) { return w != 0; });
}

void TileGrid::clear() { std::fill(bits_.begin(), bits_.end(), 0); }

}  // namespace gfx

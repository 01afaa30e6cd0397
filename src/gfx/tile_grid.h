// Marks on a grid of 8 x 8 tiles: which tiles of the field a frame must look
// at, restore, or hand out as changed. One bit a tile, a row of 64-bit words
// a tile row, so that finding the marked runs of a row takes a few word
// operations however wide it is.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace gfx {

class TileGrid {
 public:
  TileGrid() = default;
  TileGrid(int tilesX, int tilesY);

  int tilesX() const { return tilesX_; }
  int tilesY() const { return tilesY_; }

  // Marks tiles [tx0, tx1) of tile row ty; both ends are clipped to the row.
  void mark(int ty, int tx0, int tx1);
  bool marked(int ty, int tx) const;
  bool anyIn(int ty) const;
  void clear();

  // The runs of marked tiles of row ty, left to right: f(tx0, tx1) for each
  // run [tx0, tx1).
  template <typename F>
  void forEachRun(int ty, F&& f) const {
    for (int tx = next(ty, 0, true); tx < tilesX_;) {
      const int end = next(ty, tx, false);
      f(tx, end);
      tx = next(ty, end, true);
    }
  }

 private:
  // The first tile from `from` on that is marked (or unmarked); tilesX when
  // none. Here, so that the runs of a row are found without a call.
  int next(int ty, int from, bool marked) const {
    const std::uint64_t* words = row(ty);
    for (int w = from / 64; w < words_ && from < tilesX_; ++w, from = w * 64) {
      std::uint64_t bits = marked ? words[w] : ~words[w];
      bits &= ~std::uint64_t{0} << (from % 64);
      if (bits) return std::min(tilesX_, w * 64 + std::countr_zero(bits));
    }
    return tilesX_;
  }
  const std::uint64_t* row(int ty) const { return bits_.data() + std::size_t(ty) * std::size_t(words_); }

  int tilesX_ = 0, tilesY_ = 0, words_ = 0;
  std::vector<std::uint64_t> bits_;
};

}  // namespace gfx

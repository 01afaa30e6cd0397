#include "gfx/damage.h"

#include <algorithm>
#include <cstring>

namespace gfx {
namespace {

Rect clipped(const Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy) {
  const ClipRect c = clipTransfer(dest, x, y, w, h, src, sx, sy);
  if (c.empty()) return {};
  return {x + c.i0, y + c.j0, c.i1 - c.i0, c.j1 - c.j0};
}

bool contains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Drops rectangles that lie inside another, so that nothing is redone twice
// for the panel's digits inside the panel.
std::vector<Rect> withoutInner(std::vector<Rect> rects) {
  std::vector<Rect> out;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    bool inner = false;
    for (std::size_t j = 0; j < rects.size() && !inner; ++j)
      inner = j != i && contains(rects[j], rects[i]) && (rects[j] != rects[i] || j < i);
    if (!inner) out.push_back(rects[i]);
  }
  return out;
}

// Four pixels at a time, in whichever vector registers the machine has.
using Quad = std::uint32_t __attribute__((vector_size(16)));

Quad load(const Pixel* p) {
  Quad q;
  std::memcpy(&q, p, sizeof q);
  return q;
}

// For one band of tile rows [y0, y1) and the tiles [tx0, tx1) of it: sets
// differs[t] when tile tx0 + t holds another pixel on `a` than on `b`. Row by
// row, so that both surfaces are read in order and each row only once.
void bandDiffers(const Surface& a, const Surface& b, int y0, int y1, int tx0, int tx1, int width,
                 unsigned char* differs) {
  constexpr int kQuads = Damage::kTile / 4;
  static_assert(Damage::kTile % 4 == 0);
  const int full = std::min(tx1, width / Damage::kTile);  // tiles wholly inside the width
  Quad acc[64];
  for (int t = tx0; t < full; ++t) acc[t - tx0] = Quad{};
  std::uint32_t tail = 0;  // the last, narrower tile
  for (int y = y0; y < y1; ++y) {
    const Pixel* p = a.row(y);
    const Pixel* q = b.row(y);
    for (int t = tx0; t < full; ++t) {
      const int x = t * Damage::kTile;
      Quad d = load(p + x) ^ load(q + x);
      for (int k = 1; k < kQuads; ++k) d |= load(p + x + 4 * k) ^ load(q + x + 4 * k);
      acc[t - tx0] |= d;
    }
    for (int x = full * Damage::kTile; x < std::min(width, tx1 * Damage::kTile); ++x) tail |= p[x] ^ q[x];
  }
  for (int t = tx0; t < full; ++t) {
    const Quad d = acc[t - tx0];
    differs[t - tx0] = (d[0] | d[1] | d[2] | d[3]) != 0;
  }
  if (full < tx1) differs[full - tx0] = tail != 0;
}

bool sameSize(const Surface& a, const Surface& b) {
  return a.ScaleWidth() == b.ScaleWidth() && a.ScaleHeight() == b.ScaleHeight();
}

}  // namespace

Damage::Damage(Surface& back, Surface& screen) : back_(back), screen_(screen) {
  back_.watch_.damage = this;
  screen_.watch_.damage = this;
  tilesX_ = (back_.ScaleWidth() + kTile - 1) / kTile;
  tilesY_ = (back_.ScaleHeight() + kTile - 1) / kTile;
  look_.assign(std::size_t(tilesX_) * std::size_t(tilesY_), 0);
  changed_ = look_;
}

Damage::~Damage() {
  back_.watch_.damage = nullptr;
  screen_.watch_.damage = nullptr;
}

void Damage::forget() {
  if (partial_ && inBackground_) wholeBackground();
  partial_ = false;
}

void Damage::beforeRawWrite(const Surface& surface) {
  forget();
  if (&surface == &screen_) markAllChanged();
}

std::uint64_t Damage::digestOf(const Surface* s) {
  for (const Source& k : sources_)
    if (k.surface == s) return k.digest;
  // FNV-1a over the drawable pixels: a picture that changed under the same
  // address makes the background different.
  // Four lanes, so that the multiplications overlap.
  std::uint64_t lane[4] = {0xCBF29CE484222325ULL, 0x84222325CBF29CE4ULL, 0x9E3779B97F4A7C15ULL, 0x2545F4914F6CDD1DULL};
  for (int y = 0; y < s->ScaleHeight(); ++y) {
    const Pixel* r = s->row(y);
    int x = 0;
    for (; x + 4 <= s->ScaleWidth(); x += 4)
      for (int k = 0; k < 4; ++k) lane[k] = (lane[k] ^ r[x + k]) * 0x100000001B3ULL;
    for (; x < s->ScaleWidth(); ++x) lane[0] = (lane[0] ^ r[x]) * 0x100000001B3ULL;
  }
  std::uint64_t h = std::uint64_t(s->ScaleWidth()) << 32 ^ std::uint64_t(s->ScaleHeight());
  for (std::uint64_t l : lane) h = (h ^ l) * 0x100000001B3ULL;
  sources_.push_back({s, h});
  return h;
}

// One transfer of the background run. While the run matches the last
// frame's, it is redone only where the last frame drew over it.
void Damage::background(const Copy& c) {
  const std::size_t i = copies_.size();
  copies_.push_back(c);
  const std::uint64_t digest = digestOf(c.src);
  if (partial_) {
    const bool same = i < lastCopies_.size() && lastCopies_[i] == c &&
                      std::ranges::find(lastSources_, Source{c.src, digest}) != lastSources_.end();
    if (same) {
      for (const Rect& r : lastDrawn_) {
        const int x0 = std::max(c.x, r.x), x1 = std::min(c.x + c.w, r.x + r.w);
        const int y0 = std::max(c.y, r.y), y1 = std::min(c.y + c.h, r.y + r.h);
        if (x0 < x1 && y0 < y1)
          detail::bitBlt(back_, x0, y0, x1 - x0, y1 - y0, *c.src, c.sx + x0 - c.x, c.sy + y0 - c.y,
                         SRCCOPY);
      }
      return;
    }
    copies_.pop_back();
    wholeBackground();
    copies_.push_back(c);
  }
  detail::bitBlt(back_, c.x, c.y, c.w, c.h, *c.src, c.sx, c.sy, SRCCOPY);
}

// The background so far did not match after all: carry out in full what was
// only redone in part, and compose the rest of the frame in full.
void Damage::wholeBackground() {
  partial_ = false;
  for (const Copy& c : copies_) detail::bitBlt(back_, c.x, c.y, c.w, c.h, *c.src, c.sx, c.sy, SRCCOPY);
}

void Damage::endBackground() {
  if (!inBackground_) return;
  inBackground_ = false;
  if (partial_ && copies_.size() != lastCopies_.size()) wholeBackground();
  if (partial_) lastDrawn_ = withoutInner(std::move(lastDrawn_));
}

void Damage::transfer(Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy,
                      std::uint32_t rop) {
  if (&dest == &back_) {
    if (inBackground_ && rop == SRCCOPY && &src != &back_ && &src != &screen_) {
      background({&src, x, y, w, h, sx, sy});
      return;
    }
    endBackground();
    detail::bitBlt(dest, x, y, w, h, src, sx, sy, rop);
    if (const Rect r = clipped(dest, x, y, w, h, src, sx, sy); !r.empty()) drawn_.push_back(r);
    return;
  }
  if (&dest == &screen_ && &src == &back_ && rop == SRCCOPY && x == 0 && y == 0 && sx == 0 &&
      sy == 0 && w >= back_.ScaleWidth() && h >= back_.ScaleHeight() && sameSize(screen_, back_)) {
    present(src);
    return;
  }
  if (&dest == &screen_) {
    if (inBackground_ && partial_) wholeBackground();
    detail::bitBlt(dest, x, y, w, h, src, sx, sy, rop);
    markAllChanged();
    if (&src == &back_) {  // a frame, but the screen does not hold all of it
      ++frames_;
      endFrame();
    }
    partial_ = false;
    return;
  }
  // Reading a watched surface: the back buffer is whole outside its background run.
  if (&src == &back_ && inBackground_ && partial_) wholeBackground();
  detail::bitBlt(dest, x, y, w, h, src, sx, sy, rop);
}

void Damage::masked(Surface& dest, int x, int y, int w, int h, const Surface& mask,
                    const Surface& sprite) {
  if (&dest == &back_) {
    endBackground();
    detail::maskedBlt(dest, x, y, w, h, mask, sprite);
    if (const Rect r = clipped(dest, x, y, w, h, mask, 0, 0); !r.empty()) drawn_.push_back(r);
    return;
  }
  detail::maskedBlt(dest, x, y, w, h, mask, sprite);
  partial_ = false;
  markAllChanged();
}

void Damage::markTiles(const std::vector<Rect>& rects) {
  for (const Rect& r : rects) {
    const int tx1 = (r.x + r.w - 1) / kTile, ty1 = (r.y + r.h - 1) / kTile;
    for (int ty = r.y / kTile; ty <= ty1; ++ty)
      std::fill_n(look_.begin() + std::ptrdiff_t(ty) * tilesX_ + r.x / kTile, tx1 - r.x / kTile + 1, 1);
  }
}

void Damage::markAllChanged() { wholeChanged_ = true; }

// The frame to the screen: in full, or only the tiles that may differ and do.
void Damage::present(const Surface& src) {
  endBackground();
  ++frames_;
  if (partial_) {
    ++partialFrames_;
    markTiles(lastDrawn_);
    markTiles(drawn_);
    const int width = back_.ScaleWidth(), height = back_.ScaleHeight();
    unsigned char differs[64];
    for (int ty = 0; ty < tilesY_; ++ty) {
      unsigned char* look = look_.data() + std::size_t(ty) * tilesX_;
      unsigned char* changed = changed_.data() + std::size_t(ty) * tilesX_;
      const int y0 = ty * kTile, y1 = std::min(height, y0 + kTile);
      for (int tx = 0; tx < tilesX_;) {
        if (!look[tx]) {
          ++tx;
          continue;
        }
        // A run of tiles to look at, compared in one pass, then the runs of
        // them that differ copied row by row.
        const int start = tx;
        while (tx < tilesX_ && look[tx] && tx - start < 64) look[tx++] = 0;
        bandDiffers(screen_, src, y0, y1, start, tx, width, differs);
        for (int t = start; t < tx;) {
          if (!differs[t - start]) {
            ++t;
            continue;
          }
          const int from = t;
          while (t < tx && differs[t - start]) changed[t++] = 1;
          const int x = from * kTile;
          const std::size_t bytes = std::size_t(std::min(t * kTile, width) - x) * sizeof(Pixel);
          for (int y = y0; y < y1; ++y) std::memcpy(screen_.row(y) + x, src.row(y) + x, bytes);
        }
      }
    }
  } else {
    detail::bitBlt(screen_, 0, 0, back_.ScaleWidth(), back_.ScaleHeight(), src, 0, 0, SRCCOPY);
    markAllChanged();
  }
  endFrame();
}

void Damage::endFrame() {
  lastCopies_.swap(copies_);
  copies_.clear();
  lastSources_.swap(sources_);
  sources_.clear();
  lastDrawn_.swap(drawn_);
  drawn_.clear();
  inBackground_ = true;
  partial_ = true;
}

std::vector<Rect> Damage::takeChanged() {
  std::vector<Rect> out;
  const int width = screen_.ScaleWidth(), height = screen_.ScaleHeight();
  if (wholeChanged_) {
    wholeChanged_ = false;
    std::fill(changed_.begin(), changed_.end(), 0);
    if (width > 0 && height > 0) out.push_back({0, 0, width, height});
    return out;
  }
  std::vector<Rect> above;  // the runs of the tile row above, to grow downward
  for (int ty = 0; ty < tilesY_; ++ty) {
    std::vector<Rect> runs;
    for (int tx = 0; tx < tilesX_;) {
      if (!changed_[std::size_t(ty) * tilesX_ + tx]) {
        ++tx;
        continue;
      }
      const int start = tx;
      while (tx < tilesX_ && changed_[std::size_t(ty) * tilesX_ + tx]) changed_[std::size_t(ty) * tilesX_ + tx++] = 0;
      const int x = start * kTile, y = ty * kTile;
      runs.push_back({x, y, std::min(tx * kTile, width) - x, std::min(y + kTile, height) - y});
    }
    std::vector<Rect> next;
    for (Rect r : runs) {
      auto grown = std::ranges::find_if(above, [&](const Rect& a) {
        return a.x == r.x && a.w == r.w && a.y + a.h == r.y;
      });
      if (grown != above.end()) {
        r = {grown->x, grown->y, grown->w, grown->h + r.h};
        above.erase(grown);
      }
      next.push_back(r);
    }
    out.insert(out.end(), above.begin(), above.end());
    above = std::move(next);
  }
  out.insert(out.end(), above.begin(), above.end());
  for (Rect& r : out) {  // a screen narrowed since
    r.w = std::min(r.w, width - r.x);
  }
  std::erase_if(out, [](const Rect& r) { return r.empty(); });
  return out;
}

}  // namespace gfx

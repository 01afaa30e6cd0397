#include "gfx/frame_changes.h"

#include <algorithm>
#include <cstring>

namespace gfx {
namespace {

Rect clipped(const Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy) {
  const ClipRect c = clipTransfer(dest, x, y, w, h, src, sx, sy);
  if (c.empty()) return {};
  return {x + c.i0, y + c.j0, c.i1 - c.i0, c.j1 - c.j0};
}

// A tile's row of eight pixels, in whichever vector registers the machine
// has: the compare below is built for AVX2 too, and the loader picks.
using Row8 = std::uint32_t __attribute__((vector_size(32)));
static_assert(FrameChanges::kTile == 8);

// For one band of tile rows [y0, y1) and the tiles [tx0, tx1) of it: sets
// differs[t] when tile tx0 + t holds another pixel on `a` than on `b`. Tile
// by tile, its rows gathered in one register: the rows of the tiles next to
// it are the same cache lines, read while they are still at hand.
__attribute__((target_clones("avx2", "default"))) void bandDiffers(const Surface& a, const Surface& b, int y0, int y1,
                                                                   int tx0, int tx1, int width,
                                                                   unsigned char* differs) {
  const int full = std::min(tx1, width / FrameChanges::kTile);  // tiles wholly inside the width
  const Pixel* p = a.row(y0);
  const Pixel* q = b.row(y0);
  const std::size_t ps = std::size_t(a.stride()), qs = std::size_t(b.stride());
  for (int t = tx0; t < full; ++t) {
    const std::size_t x = std::size_t(t) * FrameChanges::kTile;
    Row8 acc{};
    for (int y = 0; y < y1 - y0; ++y) {
      Row8 u, v;
      std::memcpy(&u, p + std::size_t(y) * ps + x, sizeof u);
      std::memcpy(&v, q + std::size_t(y) * qs + x, sizeof v);
      acc |= u ^ v;
    }
    differs[t - tx0] = (acc[0] | acc[1] | acc[2] | acc[3] | acc[4] | acc[5] | acc[6] | acc[7]) != 0;
  }
  if (full < tx1) {  // the last, narrower tile
    std::uint32_t tail = 0;
    for (int y = 0; y < y1 - y0; ++y)
      for (int x = full * FrameChanges::kTile; x < std::min(width, tx1 * FrameChanges::kTile); ++x)
        tail |= p[std::size_t(y) * ps + x] ^ q[std::size_t(y) * qs + x];
    differs[full - tx0] = tail != 0;
  }
}

bool sameSize(const Surface& a, const Surface& b) {
  return a.ScaleWidth() == b.ScaleWidth() && a.ScaleHeight() == b.ScaleHeight();
}

// The marked tiles of a grid as few rectangles, none overlapping another:
// the runs of each tile row, each grown downward while the row below has
// the same run; clipped to width x height. Into `out`, with `above` (the
// runs of the tile row above, to grow downward) and `next` to work in: all
// three kept by the caller, so that their memory serves frame after frame.
void tileRuns(const TileGrid& grid, int width, int height, std::vector<Rect>& out, std::vector<Rect>& above,
              std::vector<Rect>& next) {
  constexpr int kTile = FrameChanges::kTile;
  out.clear();
  above.clear();
  for (int ty = 0; ty < grid.tilesY(); ++ty) {
    next.clear();
    grid.forEachRun(ty, [&](int start, int end) {
      // Plain values and an index, nothing whose address is taken: the
      // sanitizer build would mark such a local out of scope at every run.
      const int x = start * kTile, y = ty * kTile;
      const int w = std::min(end * kTile, width) - x, h = std::min(y + kTile, height) - y;
      for (std::size_t i = 0; i < above.size(); ++i) {
        if (above[i].x != x || above[i].w != w) continue;
        next.push_back({x, above[i].y, w, above[i].h + h});
        above[i] = above.back();
        above.pop_back();
        return;
      }
      next.push_back({x, y, w, h});
    });
    for (const Rect& r : above) out.push_back(r);  // those that grow no further
    above.swap(next);
  }
  for (const Rect& r : above) out.push_back(r);
}

// n pixels from `from` to `to`: eight at a time, the last eight (which may
// overlap the ones before) in one more, so that only runs shorter than
// eight go pixel by pixel.
__attribute__((always_inline)) inline void copyRun(Pixel* __restrict to, const Pixel* __restrict from, std::size_t n) {
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    return;
  }
  Row8 v;
  for (std::size_t i = 0; i + 8 < n; i += 8) {
    std::memcpy(&v, from + i, sizeof v);
    std::memcpy(to + i, &v, sizeof v);
  }
  std::memcpy(&v, from + (n - 8), sizeof v);
  std::memcpy(to + (n - 8), &v, sizeof v);
}

// A sprite's runs copied over `rows` rows: row j of `to` (at to + j * ts)
// takes, for each run [a, b) of runs[rowStart[j]] up to runs[rowStart[j +
// 1]], the pixels a to b of row j of `from` (at from + j * fs) at x + a to
// x + b, clipped to [lo, hi). Most runs are short, and are copied in place
// rather than by a call. Built for AVX2 too, which the loader picks.
__attribute__((target_clones("avx2", "default"))) void copyRuns(Pixel* __restrict to, std::size_t ts,
                                                                const Pixel* __restrict from, std::size_t fs,
                                                                const int* rowStart, const std::pair<int, int>* runs,
                                                                int rows, int x, int lo, int hi) {
  for (int j = 0; j < rows; ++j) {
    Pixel* __restrict d = to + std::size_t(j) * ts;
    const Pixel* __restrict s = from + std::size_t(j) * fs;
    for (int k = rowStart[j]; k < rowStart[j + 1]; ++k) {
      const int a = std::max(x + runs[k].first, lo), b = std::min(x + runs[k].second, hi);
      if (b <= a) continue;
      copyRun(d + a, s + (a - x), std::size_t(b - a));
    }
  }
}

// The part of `op` inside `r`, carried out.
void carryOutInside(Surface& back, const Rect& r, const Surface& src, const Surface* sprite, int x, int y, int w, int h,
                    int sx, int sy, std::uint32_t rop) {
  const int x0 = std::max(x, r.x), x1 = std::min(x + w, r.x + r.w);
  const int y0 = std::max(y, r.y), y1 = std::min(y + h, r.y + r.h);
  if (x0 >= x1 || y0 >= y1) return;
  if (sprite) detail::maskedBltFrom(back, x0, y0, x1 - x0, y1 - y0, src, *sprite, sx + x0 - x, sy + y0 - y);
  else detail::bitBlt(back, x0, y0, x1 - x0, y1 - y0, src, sx + x0 - x, sy + y0 - y, rop);
}

Rect intersection(const Rect& a, const Rect& b) {
  const int x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
  const int y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x0 >= x1 || y0 >= y1) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// The box around both; either may be empty.
Rect boundingBox(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x0 = std::min(a.x, b.x), x1 = std::max(a.x + a.w, b.x + b.w);
  const int y0 = std::min(a.y, b.y), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

FrameChanges::FrameChanges(Surface& back, Surface& screen) : back_(back), screen_(screen) {
  back_.watch_.changes = this;
  screen_.watch_.changes = this;
  look_ = TileGrid((back_.ScaleWidth() + kTile - 1) / kTile, (back_.ScaleHeight() + kTile - 1) / kTile);
  changed_ = restoreTiles_ = look_;
}

FrameChanges::~FrameChanges() {
  back_.watch_.changes = nullptr;
  screen_.watch_.changes = nullptr;
}

void FrameChanges::forget() {
  carryOut();
  partial_ = false;
}

void FrameChanges::beforeRawWrite(const Surface& surface) {
  // Written in the middle of a frame, the back buffer holds more than this
  // frame's notes say: the next frame is whole too.
  if (&surface == &back_ && (!inBackground_ || !copies_.empty())) backWritten_ = true;
  forget();
  if (&surface == &screen_) markAllChanged();
}

// Whether a sprite through its mask sets each pixel to the sprite's or keeps
// it (every mask pixel black or white, the sprite white where the mask is),
// and where it sets them: the box of the mask's black pixels, and those
// pixels as runs along the rows. Such a sprite changes nothing outside that
// box, which is all the bookkeeping needs to watch (most sprites are far
// smaller than their pictures), and drawing it is copying those runs of the
// sprite. Returns where in pairs_ the check is kept.
std::uint32_t FrameChanges::check(const Surface& mask, const Surface& sprite) {
  const std::uint64_t ms = mask.stamp(), ss = sprite.stamp();
  // A frame draws its sprites in the order of the frame before: the one
  // after the last found is looked at first.
  auto known = nextPair_ < pairs_.size() && pairs_[nextPair_].first == &sprite
                   ? pairs_.begin() + std::ptrdiff_t(nextPair_)
                   : std::ranges::find_if(pairs_, [&](const auto& p) { return p.first == &sprite; });
  nextPair_ = std::size_t(known - pairs_.begin()) + 1;
  if (known != pairs_.end() && known->second.mask == &mask && known->second.maskStamp == ms &&
      known->second.spriteStamp == ss)
    return std::uint32_t(known - pairs_.begin());
  if (known != pairs_.end()) {
    known->second = examine(mask, sprite, ms, ss);
    return std::uint32_t(known - pairs_.begin());
  }
  pairs_.emplace_back(&sprite, examine(mask, sprite, ms, ss));
  return std::uint32_t(pairs_.size() - 1);
}

// The pictures looked at pixel by pixel. Apart from check(), which finds the
// pictures already looked at nearly always, and is then spared this one's
// stack frame.
__attribute__((noinline)) FrameChanges::PairCheck FrameChanges::examine(const Surface& mask, const Surface& sprite,
                                                                        std::uint64_t ms, std::uint64_t ss) {
  bool ok = sameSize(mask, sprite);
  int x0 = mask.ScaleWidth(), y0 = mask.ScaleHeight(), x1 = 0, y1 = 0;
  std::vector<int> rowStart;
  std::vector<std::pair<int, int>> runs;
  for (int y = 0; ok && y < mask.ScaleHeight(); ++y) {
    const Pixel* m = mask.row(y);
    const Pixel* p = sprite.row(y);
    rowStart.push_back(int(runs.size()));
    for (int x = 0; x < mask.ScaleWidth(); ++x) {
      ok &= m[x] == kBlack || (m[x] == kWhite && p[x] == kWhite);
      if (m[x] != kBlack) continue;
      if (x == 0 || m[x - 1] != kBlack) runs.emplace_back(x, x + 1);
      else runs.back().second = x + 1;
      x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
      y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
    }
  }
  rowStart.push_back(int(runs.size()));
  PairCheck check{&mask, ms, ss, ok, x1 > x0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{}, {}, {}};
  if (ok) {
    check.rowStart = std::move(rowStart);
    check.runs = std::move(runs);
  }
  return check;
}

// The runs of a noted sprite, when its pictures set or keep pixels and are
// still as they were when it was noted.
const FrameChanges::PairCheck* FrameChanges::runsOf(const Op& op) const {
  if (op.pair == kNoPair) return nullptr;
  const PairCheck& c = pairs_[op.pair].second;
  if (!c.setsOrKeeps || c.mask != &op.mask() || c.maskStamp != op.stamp || c.spriteStamp != op.spriteStamp)
    return nullptr;
  return &c;
}

// A sprite that sets or keeps pixels, inside r (a part of its rect): the
// runs of its mask's black pixels take the sprite's pixels; it keeps every
// other pixel.
void FrameChanges::drawRuns(const Op& op, const Rect& r, const PairCheck& c) {
  if (r.empty()) return;
  const int j0 = r.y - op.y;  // the picture's first row
  copyRuns(back_.row(r.y), std::size_t(back_.stride()), op.sprite->row(j0), std::size_t(op.sprite->stride()),
           c.rowStart.data() + j0, c.runs.data(), r.h, op.x, r.x, r.x + r.w);
}

// One transfer of the background run: noted while the run matches the last
// frame's, else the frame so far carried out and made whole.
void FrameChanges::background(const Op& c) {
  copies_.push_back(c);
  if (!partial_) {
    detail::bitBlt(back_, c.x, c.y, c.w, c.h, *c.src, c.sx, c.sy, SRCCOPY);
    return;
  }
  const std::size_t i = copies_.size() - 1;
  if (i >= lastCopies_.size() || !(lastCopies_[i] == c)) carryOut();
}

void FrameChanges::endBackground() {
  if (!inBackground_) return;
  inBackground_ = false;
  if (copies_.size() != lastCopies_.size()) carryOut();
}

// A transfer after the background: noted, or carried out at once in a
// frame made whole.
void FrameChanges::note(const Op& op, bool setsOrKeeps) {
  ops_.push_back(op);
  setOrKeep_ = setOrKeep_ && setsOrKeeps;
  if (partial_ && setsOrKeeps) return;
  if (partial_) {
    carryOut();  // this one too
    return;
  }
  run(op);
}

// One noted transfer after the background, carried out. A sprite whose
// pictures are of one size changes nothing outside its rect (when it sets or
// keeps pixels, the box of those it sets): only that part is done.
void FrameChanges::run(const Op& op) {
  if (const PairCheck* c = runsOf(op)) drawRuns(op, op.rect, *c);
  else if (op.sprite && sameSize(op.mask(), *op.sprite))
    carryOutInside(back_, op.rect, op.mask(), op.sprite, op.x, op.y, op.w, op.h, op.sx, op.sy, op.rop);
  else if (op.sprite) detail::maskedBlt(back_, op.x, op.y, op.w, op.h, op.mask(), *op.sprite);
  else detail::bitBlt(back_, op.x, op.y, op.w, op.h, *op.src, op.sx, op.sy, op.rop);
}

// The frame so far carried out in full, as noted; the rest of it is
// carried out as it comes, and the frame is copied whole.
void FrameChanges::carryOut() {
  if (!partial_) return;
  partial_ = false;
  for (const Op& c : copies_) detail::bitBlt(back_, c.x, c.y, c.w, c.h, *c.src, c.sx, c.sy, SRCCOPY);
  for (const Op& op : ops_) run(op);
}

// The back buffer is about to be read: it must hold the frame so far. (At
// a frame's start it holds the last one, as it should.)
void FrameChanges::needBack() {
  if (!copies_.empty() || !ops_.empty()) carryOut();
}

void FrameChanges::transfer(Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy,
                            std::uint32_t rop) {
  if (&dest == &back_) {
    const bool fromOutside = &src != &back_ && &src != &screen_;
    const Op op{&src, nullptr, x, y, w, h, sx, sy, rop, src.stamp(), 0, clipped(dest, x, y, w, h, src, sx, sy)};
    if (inBackground_ && rop == SRCCOPY && fromOutside) {
      background(op);
      return;
    }
    endBackground();
    note(op, fromOutside && (rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND));
    return;
  }
  if (&dest == &screen_ && &src == &back_ && rop == SRCCOPY && x == 0 && y == 0 && sx == 0 && sy == 0 &&
      w >= back_.ScaleWidth() && h >= back_.ScaleHeight() && sameSize(screen_, back_)) {
    present();
    return;
  }
  if (&src == &back_) needBack();
  if (&dest == &screen_) {
    forget();
    detail::bitBlt(dest, x, y, w, h, src, sx, sy, rop);
    markAllChanged();
    if (&src == &back_) {  // a frame, but the screen does not hold all of it
      ++frames_;
      endFrame();
    }
    partial_ = false;
    return;
  }
  detail::bitBlt(dest, x, y, w, h, src, sx, sy, rop);
}

void FrameChanges::masked(Surface& dest, int x, int y, int w, int h, const Surface& mask, const Surface& sprite) {
  if (&dest == &back_) {
    endBackground();
    const bool ours = &mask != &back_ && &mask != &screen_ && &sprite != &back_ && &sprite != &screen_;
    const std::uint32_t pair = ours ? check(mask, sprite) : kNoPair;
    const PairCheck* c = ours ? &pairs_[pair].second : nullptr;
    const bool ok = c && c->setsOrKeeps;
    Rect rect = clipped(dest, x, y, w, h, mask, 0, 0);
    if (ok) rect = intersection(rect, {x + c->sets.x, y + c->sets.y, c->sets.w, c->sets.h});
    // Pictures of two sizes are two transfers, each clipped at its own
    // picture: the sprite may reach past the mask.
    if (!sameSize(mask, sprite)) rect = boundingBox(rect, clipped(dest, x, y, w, h, sprite, 0, 0));
    note({&mask, &sprite, x, y, w, h, 0, 0, 0, mask.stamp(), sprite.stamp(), rect, pair}, ok);
    return;
  }
  if (&mask == &back_ || &sprite == &back_) needBack();
  if (&dest == &screen_) {
    forget();
    markAllChanged();
  }
  detail::maskedBlt(dest, x, y, w, h, mask, sprite);
}

void FrameChanges::markTiles(const Rect& r, TileGrid& grid) {
  if (r.empty()) return;
  for (int ty = r.y / kTile; ty <= (r.y + r.h - 1) / kTile; ++ty)
    grid.mark(ty, r.x / kTile, (r.x + r.w - 1) / kTile + 1);
}

void FrameChanges::markAllChanged() { wholeChanged_ = true; }

// The noted frame carried out only where it may differ from the last one:
// the places the transfers that differ drew in, in this frame or the last.
// The back buffer is restored to the background where the last frame's
// differing transfers drew; outside those places every transfer of the last
// frame comes again, so its pixels only need this frame's transfers redone
// over them. Then the tiles of those places that differ go to the screen.
void FrameChanges::composeParts() {
  // As whole tiles, in places that do not overlap, so that nothing is done
  // twice; the tiles restored are among those redone.
  auto restore = [&](const Rect& r) {
    markTiles(r, restoreTiles_);
    markTiles(r, look_);
  };
  auto differs = [&](const Op& last, const Op& now) {
    restore(last.rect);
    markTiles(now.rect, look_);
  };
  if (!lastSetOrKeep_) {  // nothing to pair: every place either frame drew in
    for (const Op& op : lastOps_) restore(op.rect);
    for (const Op& op : ops_) markTiles(op.rect, look_);
  } else if (ops_.size() == lastOps_.size()) {  // paired one to one
    for (std::size_t i = 0; i < ops_.size(); ++i)
      if (!(ops_[i] == lastOps_[i])) differs(lastOps_[i], ops_[i]);
  } else {
    // One frame has transfers the other has not (an explosion begun or
    // over, an enemy joining): the same ones at the start and at the end
    // are paired, all between them differ.
    const std::size_t n = std::min(ops_.size(), lastOps_.size());
    std::size_t head = 0, tail = 0;
    while (head < n && ops_[head] == lastOps_[head]) ++head;
    while (tail < n - head && ops_[ops_.size() - 1 - tail] == lastOps_[lastOps_.size() - 1 - tail]) ++tail;
    const Op none{};
    for (std::size_t i = head; i < lastOps_.size() - tail; ++i) differs(lastOps_[i], none);
    for (std::size_t i = head; i < ops_.size() - tail; ++i) differs(none, ops_[i]);
  }
  const int width = back_.ScaleWidth(), height = back_.ScaleHeight();
  tileRuns(restoreTiles_, width, height, runs_, runsAbove_, runsNext_);
  for (const Rect& r : runs_)
    for (const Op& c : copies_) carryOutInside(back_, r, *c.src, nullptr, c.x, c.y, c.w, c.h, c.sx, c.sy, SRCCOPY);
  restoreTiles_.clear();
  tileRuns(look_, width, height, runs_, runsAbove_, runsNext_);
  for (const Op& op : ops_) {
    if (op.rect.empty()) continue;
    const PairCheck* c = runsOf(op);
    for (const Rect& r : runs_) {
      if (!overlaps(op.rect, r)) continue;
      if (c) drawRuns(op, intersection(r, op.rect), *c);
      else
        carryOutInside(back_, intersection(r, op.rect), *op.src, op.sprite, op.x, op.y, op.w, op.h, op.sx, op.sy,
                       op.rop);
    }
  }
}

// The frame to the screen: in full, or only the tiles that may differ and do.
void FrameChanges::present() {
  endBackground();
  ++frames_;
  if (partial_) presentParts();
  else presentWhole();
  endFrame();
}

void FrameChanges::presentWhole() {
  detail::bitBlt(screen_, 0, 0, back_.ScaleWidth(), back_.ScaleHeight(), back_, 0, 0, SRCCOPY);
  markAllChanged();
}

void FrameChanges::presentParts() {
  ++partialFrames_;
  composeParts();
  for (int ty = 0; ty < look_.tilesY(); ++ty)
    look_.forEachRun(ty, [this, ty](int start, int end) { copyDiffering(ty, start, end); });
  look_.clear();
}

// A run of tiles to look at in tile row ty, compared with the screen 64 at
// a time; the runs of them that differ go to it.
void FrameChanges::copyDiffering(int ty, int start, int end) {
  const int y0 = ty * kTile, y1 = std::min(back_.ScaleHeight(), y0 + kTile);
  unsigned char differs[64];
  for (int from = start; from < end; from += 64) {
    const int to = std::min(end, from + 64);
    comparedTiles_ += to - from;
    bandDiffers(screen_, back_, y0, y1, from, to, back_.ScaleWidth(), differs);
    for (int t = from; t < to;) {
      if (!differs[t - from]) {
        ++t;
        continue;
      }
      const int first = t;
      while (t < to && differs[t - from]) ++t;
      copyTiles(ty, first, t);
    }
  }
}

// Tiles [first, last) of tile row ty, back buffer to screen, row by row.
void FrameChanges::copyTiles(int ty, int first, int last) {
  changed_.mark(ty, first, last);
  copiedTiles_ += last - first;
  const int x = first * kTile, y0 = ty * kTile, y1 = std::min(back_.ScaleHeight(), y0 + kTile);
  const std::size_t bytes = std::size_t(std::min(last * kTile, back_.ScaleWidth()) - x) * sizeof(Pixel);
  for (int y = y0; y < y1; ++y) std::memcpy(screen_.row(y) + x, back_.row(y) + x, bytes);
}

void FrameChanges::endFrame() {
  lastCopies_.swap(copies_);
  copies_.clear();
  lastOps_.swap(ops_);
  ops_.clear();
  lastSetOrKeep_ = setOrKeep_;
  setOrKeep_ = true;
  inBackground_ = true;
  partial_ = !backWritten_;
  backWritten_ = false;
}

std::vector<Rect> FrameChanges::takeChanged() {
  std::vector<Rect> out;
  const int width = screen_.ScaleWidth(), height = screen_.ScaleHeight();
  if (wholeChanged_) {
    wholeChanged_ = false;
    changed_.clear();
    if (width > 0 && height > 0) out.push_back({0, 0, width, height});
    return out;
  }
  std::vector<Rect> above, next;
  tileRuns(changed_, width, height, out, above, next);
  changed_.clear();
  std::erase_if(out, [](const Rect& r) { return r.empty(); });  // a screen narrowed since
  return out;
}

}  // namespace gfx

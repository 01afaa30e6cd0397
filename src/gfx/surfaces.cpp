#include "gfx/surfaces.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

#include "gfx/frame_changes.h"

namespace gfx {

Surface::Surface(int width, int height, Pixel background, std::pmr::memory_resource* memory)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      stride_(width_),
      background_(background & 0x00FFFFFF),
      pixels_(std::size_t(width_) * std::size_t(height_), background_, memory) {}

void Surface::setScaleWidth(int width) {
  width_ = std::clamp(width, 0, stride_);
  stamp_.value = 0;
}

std::uint64_t Surface::stamp() const {
  static std::atomic<std::uint64_t> last{0};
  if (stamp_.value == 0) stamp_.value = last.fetch_add(1, std::memory_order_relaxed) + 1;
  return stamp_.value;
}

void Surface::fill(Pixel p) {
  if (watch_.changes) watch_.rawWrite(*this);
  stamp_.value = 0;
  std::fill(pixels_.begin(), pixels_.end(), p & 0x00FFFFFF);
}

// A watched surface that takes another's pixels has been written past BitBlt.
Surface::Watch& Surface::Watch::operator=(const Watch&) {
  if (changes) changes->forget();
  return *this;
}
void Surface::Watch::rawWrite(const Surface& s) const { changes->beforeRawWrite(s); }

namespace {

// Each raster operation over a rectangle of `rows` rows of n pixels (row j
// of d at d + j * ds, of s at s + j * ss), in one call: eight pixels at a
// time in a vector (two SSE registers, or one AVX2 register in the build
// for AVX2, which the loader picks where the machine has it), the last eight
// of a row overlapping those before. Whole vectors rather than a plain loop:
// the sanitizer build checks one access per eight pixels instead of one a
// pixel.

using Vec8 = std::uint32_t __attribute__((vector_size(32)));
constexpr int kLanes = int(sizeof(Vec8) / sizeof(Pixel));

enum class Binary { Copy, Erase, Invert, Paint, And };

// d = d OP s, for a vector or one pixel.
template <Binary op, typename T>
inline void apply(T& d, const T& s) {
  if constexpr (op == Binary::Copy) d = s;
  if constexpr (op == Binary::Erase) d = s & ~d & 0x00FFFFFF;
  if constexpr (op == Binary::Invert) d ^= s;
  if constexpr (op == Binary::Paint) d |= s;
  if constexpr (op == Binary::And) d &= s;
}

constexpr int kCallRow = 64;  // pixels from which a row is copied by memcpy

template <Binary op>
__attribute__((always_inline)) inline void rectBinary(Pixel* __restrict d, std::size_t ds, const Pixel* __restrict s,
                                                      std::size_t ss, int n, int rows) {
  for (int j = 0; j < rows; ++j) {
    Pixel* __restrict dr = d + std::size_t(j) * ds;
    const Pixel* __restrict sr = s + std::size_t(j) * ss;
    if (n < kLanes) {
      for (int i = 0; i < n; ++i) apply<op>(dr[i], sr[i]);
      continue;
    }
    // The row's last eight, from the pixels as they were: stored after the
    // rest, over the few that both cover, it leaves no tail to do one by one.
    const std::size_t last = std::size_t(n - kLanes);
    Vec8 dt, st;
    std::memcpy(&dt, dr + last, sizeof dt);
    std::memcpy(&st, sr + last, sizeof st);
    apply<op>(dt, st);
    for (std::size_t i = 0; i < last; i += kLanes) {
      Vec8 dv, sv;
      std::memcpy(&dv, dr + i, sizeof dv);
      std::memcpy(&sv, sr + i, sizeof sv);
      apply<op>(dv, sv);
      std::memcpy(dr + i, &dv, sizeof dv);
    }
    std::memcpy(dr + last, &dt, sizeof dt);
  }
}

__attribute__((target_clones("avx2", "default"))) void rect(std::uint32_t rop, Pixel* __restrict d, std::size_t ds,
                                                            const Pixel* __restrict s, std::size_t ss, int n,
                                                            int rows) {
  switch (rop) {
    case SRCCOPY:
      // Short rows in place: a call per row costs more than the copy, most
      // of all in the sanitizer build, which checks each call's whole range.
      if (n < kCallRow) return rectBinary<Binary::Copy>(d, ds, s, ss, n, rows);
      for (int j = 0; j < rows; ++j)
        std::memcpy(d + std::size_t(j) * ds, s + std::size_t(j) * ss, std::size_t(n) * sizeof(Pixel));
      return;
    case SRCERASE: return rectBinary<Binary::Erase>(d, ds, s, ss, n, rows);
    case SRCINVERT: return rectBinary<Binary::Invert>(d, ds, s, ss, n, rows);
    case SRCPAINT: return rectBinary<Binary::Paint>(d, ds, s, ss, n, rows);
    case SRCAND: return rectBinary<Binary::And>(d, ds, s, ss, n, rows);
  }
}

bool knownRop(std::uint32_t rop) {
  return rop == SRCCOPY || rop == SRCERASE || rop == SRCINVERT || rop == SRCPAINT || rop == SRCAND;
}

// SRCERASE of the mask followed by SRCINVERT of the sprite, fused: the
// hottest loop of a frame.
__attribute__((target_clones("avx2", "default"))) void rectMasked(Pixel* __restrict d, std::size_t ds,
                                                                  const Pixel* __restrict m, std::size_t ms,
                                                                  const Pixel* __restrict s, std::size_t ss, int n,
                                                                  int rows) {
  for (int j = 0; j < rows; ++j) {
    Pixel* __restrict dr = d + std::size_t(j) * ds;
    const Pixel* __restrict mr = m + std::size_t(j) * ms;
    const Pixel* __restrict sr = s + std::size_t(j) * ss;
    if (n < kLanes) {
      for (int i = 0; i < n; ++i) dr[i] = (mr[i] & ~dr[i] & 0x00FFFFFF) ^ sr[i];
      continue;
    }
    // The last eight from the pixels as they were, stored last (see rectBinary).
    const std::size_t last = std::size_t(n - kLanes);
    Vec8 dt, mt, st;
    std::memcpy(&dt, dr + last, sizeof dt);
    std::memcpy(&mt, mr + last, sizeof mt);
    std::memcpy(&st, sr + last, sizeof st);
    dt = (mt & ~dt & 0x00FFFFFF) ^ st;
    for (std::size_t i = 0; i < last; i += kLanes) {
      Vec8 dv, mv, sv;
      std::memcpy(&dv, dr + i, sizeof dv);
      std::memcpy(&mv, mr + i, sizeof mv);
      std::memcpy(&sv, sr + i, sizeof sv);
      dv = (mv & ~dv & 0x00FFFFFF) ^ sv;
      std::memcpy(dr + i, &dv, sizeof dv);
    }
    std::memcpy(dr + last, &dt, sizeof dt);
  }
}

}  // namespace

ClipRect clipTransfer(const Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy) {
  // 64-bit, so that far-out coordinates and huge sizes cannot overflow.
  // Pairs of std::max and std::min rather than lists, which the sanitizer
  // build would keep on the stack.
  const long long X = x, Y = y, SX = sx, SY = sy;
  const long long i0 = std::max(0LL, std::max(-X, -SX));
  const long long i1 = std::min((long long)w, std::min(dest.ScaleWidth() - X, src.ScaleWidth() - SX));
  const long long j0 = std::max(0LL, std::max(-Y, -SY));
  const long long j1 = std::min((long long)h, std::min(dest.ScaleHeight() - Y, src.ScaleHeight() - SY));
  if (i0 >= i1 || j0 >= j1) return {};
  return {int(i0), int(i1), int(j0), int(j1)};
}

int BitBlt(Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy, std::uint32_t rop) {
  if (!knownRop(rop) || w < 0 || h < 0) return 0;
  if (FrameChanges* d = dest.changes() ? dest.changes() : src.changes())
    d->transfer(dest, x, y, w, h, src, sx, sy, rop);
  else detail::bitBlt(dest, x, y, w, h, src, sx, sy, rop);
  return 1;
}

void detail::bitBlt(Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy, std::uint32_t rop) {
  if (!knownRop(rop) || w < 0 || h < 0) return;
  const ClipRect c = clipTransfer(dest, x, y, w, h, src, sx, sy);
  if (c.empty()) return;
  const int n = c.i1 - c.i0, rows = c.j1 - c.j0;
  const std::size_t ds = std::size_t(dest.stride());
  Pixel* to = dest.row(y + c.j0) + x + c.i0;
  if (&dest == &src) {
    // Overlapping rows of one surface: read the source before writing.
    std::vector<Pixel> copy(std::size_t(n) * std::size_t(rows));
    rect(SRCCOPY, copy.data(), std::size_t(n), src.row(sy + c.j0) + sx + c.i0, std::size_t(src.stride()), n, rows);
    rect(rop, to, ds, copy.data(), std::size_t(n), n, rows);
    return;
  }
  const Pixel* from = src.row(sy + c.j0) + sx + c.i0;
  if (n == dest.stride() && n == src.stride() && (long long)n * rows <= INT_MAX) {
    // Whole rows in both, one after another in memory: one run.
    rect(rop, to, ds, from, ds, n * rows, 1);
    return;
  }
  rect(rop, to, ds, from, std::size_t(src.stride()), n, rows);
}

namespace {

bool sameSize(const Surface& a, const Surface& b) {
  return a.ScaleWidth() == b.ScaleWidth() && a.ScaleHeight() == b.ScaleHeight();
}

// One pass over the three surfaces, for a mask and a sprite of one size.
void maskedPass(Surface& dest, int x, int y, int w, int h, const Surface& mask, const Surface& sprite, int sx, int sy) {
  const ClipRect c = clipTransfer(dest, x, y, w, h, mask, sx, sy);
  if (c.empty()) return;
  rectMasked(dest.row(y + c.j0) + x + c.i0, std::size_t(dest.stride()), mask.row(sy + c.j0) + sx + c.i0,
             std::size_t(mask.stride()), sprite.row(sy + c.j0) + sx + c.i0, std::size_t(sprite.stride()), c.i1 - c.i0,
             c.j1 - c.j0);
}

}  // namespace

void MaskedBlt(Surface& dest, int x, int y, int w, int h, const Surface& mask, const Surface& sprite) {
  if (FrameChanges* d = dest.changes()) d->masked(dest, x, y, w, h, mask, sprite);
  else detail::maskedBlt(dest, x, y, w, h, mask, sprite);
}

void detail::maskedBlt(Surface& dest, int x, int y, int w, int h, const Surface& mask, const Surface& sprite) {
  if (sameSize(mask, sprite)) {
    maskedPass(dest, x, y, w, h, mask, sprite, 0, 0);
    return;
  }
  // Each transfer clips at its own source: pictures of two sizes take the
  // two transfers one after the other.
  bitBlt(dest, x, y, w, h, mask, 0, 0, SRCERASE);
  bitBlt(dest, x, y, w, h, sprite, 0, 0, SRCINVERT);
}

void detail::maskedBltFrom(Surface& dest, int x, int y, int w, int h, const Surface& mask, const Surface& sprite,
                           int sx, int sy) {
  if (sameSize(mask, sprite)) maskedPass(dest, x, y, w, h, mask, sprite, sx, sy);
}

}  // namespace gfx

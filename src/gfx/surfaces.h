// Drawing surfaces and the bit-block transfer.
//
// A Surface is a rectangle of 32-bit XRGB pixels (0x00RRGGBB; the top byte
// stays 0 so the bitwise raster operations never leak into it) with a
// drawable size and a background colour. BitBlt combines a source rectangle
// with a destination rectangle of the same size under one of five raster
// operations, clipped at the destination and at the source: a destination
// pixel whose source pixel lies outside the source keeps its value.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <vector>

namespace gfx {

class FrameChanges;

using Pixel = std::uint32_t;

constexpr Pixel rgb(int r, int g, int b) { return (Pixel(r & 0xFF) << 16) | (Pixel(g & 0xFF) << 8) | Pixel(b & 0xFF); }
constexpr int red(Pixel p) { return int((p >> 16) & 0xFF); }
constexpr int green(Pixel p) { return int((p >> 8) & 0xFF); }
constexpr int blue(Pixel p) { return int(p & 0xFF); }

constexpr Pixel kBlack = rgb(0, 0, 0);
constexpr Pixel kWhite = rgb(255, 255, 255);

// Raster operation codes of the classic graphics interface.
enum Rop : std::uint32_t {
  SRCCOPY = 0x00CC0020,    // S
  SRCERASE = 0x00440328,   // S AND (NOT D)
  SRCINVERT = 0x00660046,  // S XOR D
  SRCPAINT = 0x00EE0086,   // S OR D
  SRCAND = 0x008800C6,     // S AND D
};

class Surface {
 public:
  Surface() = default;
  // A surface of width x height drawable pixels, filled with its background,
  // in memory from `memory` (the play field's may be memory that the window
  // system reads the frame from). A copy of a surface uses ordinary memory.
  Surface(int width, int height, Pixel background,
          std::pmr::memory_resource* memory = std::pmr::get_default_resource());

  int ScaleWidth() const { return width_; }
  int ScaleHeight() const { return height_; }
  Pixel background() const { return background_; }

  // Narrows or widens the drawable width within the allocated width; the
  // pixels keep their places (the play field shrinks this way at game over).
  void setScaleWidth(int width);
  int allocatedWidth() const { return stride_; }

  Pixel* row(int y) {
    stamp_.value = 0;
    return pixels_.data() + std::size_t(y) * std::size_t(stride_);
  }
  const Pixel* row(int y) const { return pixels_.data() + std::size_t(y) * std::size_t(stride_); }
  Pixel at(int x, int y) const { return row(y)[x]; }
  void set(int x, int y, Pixel p) {
    if (watch_.changes) watch_.rawWrite(*this);
    row(y)[x] = p & 0x00FFFFFF;
  }

  // A number that names the surface's pixels and size as they are now: the
  // same until they may have changed (anything that takes a row to write,
  // set, fill, a transfer to it, a new width, an assignment), then a new
  // one, never used before.
  std::uint64_t stamp() const;
  void fill(Pixel p);

  // Row pitch in pixels, for code that walks the whole allocation.
  int stride() const { return stride_; }
  const Pixel* data() const { return pixels_.data(); }

  bool operator==(const Surface&) const = default;

  // The bookkeeping of frame changes watching this surface, if any (gfx/frame_changes.h).
  FrameChanges* changes() const { return watch_.changes; }

 private:
  friend class FrameChanges;
  // Not part of the pixels: a copy is not watched, and equality ignores it.
  struct Watch {
    FrameChanges* changes = nullptr;
    Watch() = default;
    Watch(const Watch&) {}
    Watch& operator=(const Watch&);
    bool operator==(const Watch&) const { return true; }
    void rawWrite(const Surface& s) const;
  };

  // Not part of the pixels either: a copy gets a stamp of its own.
  struct Stamp {
    mutable std::uint64_t value = 0;  // 0: to be given one
    Stamp() = default;
    Stamp(const Stamp&) {}
    Stamp& operator=(const Stamp&) {
      value = 0;
      return *this;
    }
    bool operator==(const Stamp&) const { return true; }
  };

  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  Pixel background_ = kBlack;
  std::pmr::vector<Pixel> pixels_;
  Watch watch_;
  Stamp stamp_;
};

// The part of a w x h transfer from (sx, sy) of src to (x, y) of dest that
// lies inside both surfaces, as offsets [i0, i1) x [j0, j1) into the
// rectangle; empty when nothing arrives. Any int coordinates are safe.
struct ClipRect {
  int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  bool empty() const { return i0 >= i1 || j0 >= j1; }
};
ClipRect clipTransfer(const Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy);

// Transfers w x h pixels from (sx, sy) of src to (x, y) of dest under rop.
// Returns nonzero when the operation was carried out, 0 for an unknown rop
// or a negative size. Coordinates may lie anywhere; nothing outside either
// surface is read or written.
int BitBlt(Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy, std::uint32_t rop);

// Draws a sprite through its mask at (x, y), w x h from (0, 0) of both: the
// mask with SRCERASE, then the sprite with SRCINVERT. Done in one pass over
// the pixels; the result equals the two transfers for any pictures.
void MaskedBlt(Surface& dest, int x, int y, int w, int h, const Surface& mask, const Surface& sprite);

}  // namespace gfx

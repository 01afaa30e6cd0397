// What changed between frames: the renderer's bookkeeping that lets a frame
// move only the pixels that differ from the one before.
//
// A Damage watches a back buffer, where each frame is composed, and the
// screen surface the finished frame is copied to. A frame is what the back
// buffer receives between two such copies: first a run of SRCCOPY transfers
// (the background), then everything else (sprites, panel, digits). When the
// background run is the same as in the frame before (the same transfers from
// sources with the same pixels), it is redone only inside the rectangles the
// rest of the frame before drew on; and the copy to the screen moves only
// the 8 x 8 tiles of those rectangles, and of this frame's, that differ
// from what the screen holds. Anything else (a different background, a
// screen of another width, pixels written past BitBlt) makes the next
// frame whole. Either way the back buffer and the screen end each frame
// exactly as if every transfer had been carried out in full.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/surfaces.h"

namespace gfx {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const Rect&) const = default;
};

class Damage {
 public:
  static constexpr int kTile = 8;

  // Watches `back` and `screen` until destroyed; both must outlive it.
  Damage(Surface& back, Surface& screen);
  ~Damage();
  Damage(const Damage&) = delete;
  Damage& operator=(const Damage&) = delete;

  // The parts of the screen changed since the last call, as few rectangles
  // (runs of changed tiles, merged downward); clears them. One rectangle of
  // the whole screen when a frame was copied whole.
  std::vector<Rect> takeChanged();

  // The next frame is composed and copied whole.
  void forget();

  // Counts, for benchmarks and tests: frames copied to the screen, and of
  // them those that were redone only where something moved.
  long long frames() const { return frames_; }
  long long partialFrames() const { return partialFrames_; }

  // Called by BitBlt and MaskedBlt for a transfer that involves a watched
  // surface; carries it out. `mask` is null for a BitBlt.
  void transfer(Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy,
                std::uint32_t rop);
  void masked(Surface& dest, int x, int y, int w, int h, const Surface& mask, const Surface& sprite);
  // Called before a watched surface's pixels are written other than by a transfer.
  void beforeRawWrite(const Surface& surface);

 private:
  struct Copy {
    const Surface* src;
    int x, y, w, h, sx, sy;
    bool operator==(const Copy&) const = default;
  };
  struct Source {
    const Surface* surface;
    std::uint64_t digest;
    bool operator==(const Source&) const = default;
  };

  void background(const Copy& c);
  void endBackground();
  void wholeBackground();
  void present(const Surface& src);
  void endFrame();
  void markTiles(const std::vector<Rect>& rects);
  void markAllChanged();
  std::uint64_t digestOf(const Surface* s);

  Surface& back_;
  Surface& screen_;
  // The last frame's lists describe the back buffer, the screen holds it, and
  // this frame's background so far matches the last one's.
  bool partial_ = false;
  bool inBackground_ = true;
  std::vector<Copy> lastCopies_, copies_;
  std::vector<Source> lastSources_, sources_;
  std::vector<Rect> lastDrawn_, drawn_;
  int tilesX_ = 0, tilesY_ = 0;
  std::vector<unsigned char> look_;     // tiles to compare at this present
  std::vector<unsigned char> changed_;  // tiles changed since takeChanged()
  bool wholeChanged_ = true;
  long long frames_ = 0, partialFrames_ = 0;
};

namespace detail {
// The transfers themselves, past any watching.
void bitBlt(Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy,
            std::uint32_t rop);
void maskedBlt(Surface& dest, int x, int y, int w, int h, const Surface& mask,
               const Surface& sprite);
}  // namespace detail

}  // namespace gfx

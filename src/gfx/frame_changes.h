// What changed between frames: the renderer's bookkeeping that lets a frame
// move only the pixels that differ from the one before.
//
// A FrameChanges watches a back buffer, where each frame is composed, and the
// screen surface the finished frame is copied to. A frame is what the back
// buffer receives between two such copies: first a run of SRCCOPY transfers
// (the background), then everything else (sprites, panel, digits). Each
// transfer of a frame is noted as it comes and carried out at the copy to
// the screen. When the background run is the same as in the frame before
// (the same transfers from sources whose pixels have not changed) and every
// other transfer sets or keeps bits (SRCCOPY, SRCPAINT, SRCAND, and sprites
// whose masks and pictures are pure black and white where they should be),
// only the transfers that differ from the frame before matter: the
// background is restored only where those drew in the frame before, the
// frame's transfers are carried out only inside the places those drew in
// either frame, and only the 8 x 8 tiles of those places that differ from
// what the screen holds are copied to it. (A sprite draws only in the box
// of the pixels it sets; it keeps every other pixel of its picture's place.) (Where the same transfers, setting
// or keeping bits, cover a pixel in both frames, the pixel comes out the
// same; redoing them over last frame's pixel gives the same as over the
// background.) Anything else (a different background, another raster
// operation, a screen of another width, pixels written past BitBlt, the
// back buffer read in the middle of a frame) carries out what was noted and
// makes the frame whole. Either way the back buffer and the screen end each
// frame exactly as if every transfer had been carried out in full, as long
// as a frame's sources keep their pixels until its copy to the screen (the
// frame tick draws on nothing but the back buffer).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "gfx/surfaces.h"
#include "gfx/tile_grid.h"

namespace gfx {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const Rect&) const = default;
};

class FrameChanges {
 public:
  static constexpr int kTile = 8;

  // Watches `back` and `screen` until destroyed; both must outlive it.
  FrameChanges(Surface& back, Surface& screen);
  ~FrameChanges();
  FrameChanges(const FrameChanges&) = delete;
  FrameChanges& operator=(const FrameChanges&) = delete;

  // The parts of the screen changed since the last call, as few rectangles
  // (runs of changed tiles, merged downward); clears them. One rectangle of
  // the whole screen when a frame was copied whole.
  std::vector<Rect> takeChanged();

  // The next frame is composed and copied whole.
  void forget();

  // Counts, for benchmarks and tests: frames copied to the screen, of them
  // those that were redone only where something moved, and the 8 x 8 tiles
  // compared with the screen and copied to it in those.
  long long frames() const { return frames_; }
  long long partialFrames() const { return partialFrames_; }
  long long comparedTiles() const { return comparedTiles_; }
  long long copiedTiles() const { return copiedTiles_; }

  // Called by BitBlt and MaskedBlt for a transfer that involves a watched
  // surface; carries it out. `mask` is null for a BitBlt.
  void transfer(Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy, std::uint32_t rop);
  void masked(Surface& dest, int x, int y, int w, int h, const Surface& mask, const Surface& sprite);
  // Called before a watched surface's pixels are written other than by a transfer.
  void beforeRawWrite(const Surface& surface);

 private:
  static constexpr std::uint32_t kNoPair = ~std::uint32_t{0};
  // A transfer to the back buffer, as noted: a BitBlt of `src` (sprite
  // null) or a masked transfer of mask() and `sprite`, with the stamps of
  // their pixels; `rect` is what it covers of the back buffer; `pair`, for
  // a sprite, where its pictures' check is kept in pairs_ (one place for
  // each sprite, so that it adds nothing to what tells two transfers apart).
  struct Op {
    const Surface* src;  // a masked transfer's mask: one pointer for both keeps Op small
    const Surface* sprite;
    int x, y, w, h, sx, sy;
    std::uint32_t rop;
    std::uint64_t stamp, spriteStamp;
    Rect rect;
    std::uint32_t pair = kNoPair;
    bool operator==(const Op&) const = default;
    const Surface& mask() const { return *src; }
  };
  // What a sprite's pictures were found to be, for their stamps: whether
  // they set or keep each pixel, and then the box, from the sprite's corner,
  // of the pixels they set (outside it they keep everything), and those
  // pixels as runs along each row: runs[rowStart[j]] up to runs[rowStart[j +
  // 1]] are row j's, each from its first x to past its last.
  struct PairCheck {
    const Surface* mask;
    std::uint64_t maskStamp, spriteStamp;
    bool setsOrKeeps;
    Rect sets;
    std::vector<int> rowStart;
    std::vector<std::pair<int, int>> runs;
  };

  void background(const Op& c);
  void endBackground();
  void note(const Op& op, bool setsOrKeeps);
  void run(const Op& op);
  void carryOut();
  void needBack();
  void present();
  void presentWhole();
  void presentParts();
  void copyDiffering(int ty, int start, int end);
  void copyTiles(int ty, int first, int last);
  void composeParts();
  void endFrame();
  static void markTiles(const Rect& r, TileGrid& grid);
  void markAllChanged();
  std::uint32_t check(const Surface& mask, const Surface& sprite);
  static PairCheck examine(const Surface& mask, const Surface& sprite, std::uint64_t maskStamp,
                           std::uint64_t spriteStamp);
  const PairCheck* runsOf(const Op& op) const;
  void drawRuns(const Op& op, const Rect& r, const PairCheck& c);

  Surface& back_;
  Surface& screen_;
  // The last frame's notes describe the back buffer, the screen holds it,
  // and this frame's transfers are being noted, not yet carried out.
  bool partial_ = false;
  bool inBackground_ = true;
  bool backWritten_ = false;                                 // past BitBlt in the middle of a frame
  std::vector<Op> lastCopies_, copies_;                      // the background runs
  std::vector<Op> lastOps_, ops_;                            // the rest of each frame
  bool lastSetOrKeep_ = false, setOrKeep_ = true;            // every op of that frame sets or keeps bits
  std::vector<std::pair<const Surface*, PairCheck>> pairs_;  // by sprite
  std::size_t nextPair_ = 0;                                 // where in pairs_ the next sprite is looked for first
  TileGrid look_;                                            // tiles to redo and compare at this present
  TileGrid restoreTiles_;                                    // of them, tiles to restore to the background
  TileGrid changed_;                                         // tiles changed since takeChanged()
  // A frame's runs of tiles and the room to find them in, kept from frame to
  // frame so that their memory is not asked for again at each.
  std::vector<Rect> runs_, runsAbove_, runsNext_;
  bool wholeChanged_ = true;
  long long frames_ = 0, partialFrames_ = 0, comparedTiles_ = 0, copiedTiles_ = 0;
};

namespace detail {
// The transfers themselves, past any watching.
void bitBlt(Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy, std::uint32_t rop);
void maskedBlt(Surface& dest, int x, int y, int w, int h, const Surface& mask, const Surface& sprite);
// A masked transfer of a mask and sprite of one size, from (sx, sy) of both.
void maskedBltFrom(Surface& dest, int x, int y, int w, int h, const Surface& mask, const Surface& sprite, int sx,
                   int sy);
}  // namespace detail

}  // namespace gfx

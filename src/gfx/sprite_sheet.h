// The sprite sheet PIC: the catalogue of the game's 51 pictures under 21
// names (each one's size and frames, a sprite's mask, the slot machine's
// symbol it stands for), and the sheet that holds them as read-only surfaces.
//
// The sheet loads every picture once, the first time the game asks for one,
// through a loader supplied by its owner (the program reads compiled-in PNG
// files; tests hand in pictures of their own). A loader that cannot deliver
// a picture throws PictureError naming the file and the reason.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/surfaces.h"

namespace gfx {

enum class Pic {
  NUPO,
  NUPOM,
  RO,
  ROM,
  KUMO,
  KUMOM,
  SIMA,
  SIMAM,
  HOU,
  HOUM,
  ZIZI,
  ZIZIM,
  WANI,
  WANIM,
  ONO,
  ONOM,
  BAKU,
  BAKUM,
  GR,
  SU,
  BAR,
};

// A picture that is none of the slot machine's reel symbols.
inline constexpr int kNoSymbol = -1;

struct PictureInfo {
  Pic id;
  const char* name;
  int count;  // 1 for a plain name, else the array length
  int width;
  int height;
  // A sprite's mask: frame for frame when the mask is an array as long as
  // the sprite, else one mask for every frame. None for the other pictures.
  std::optional<Pic> mask = std::nullopt;
  // The reel symbol the reward's slot machine shows it as (the symbol's
  // place on the reels, slot::Symbol), and which frame it shows.
  int symbol = kNoSymbol;
  int symbolFrame = 0;
};

// Every picture the game, the picture generator, the contact sheet, the
// slot machine and the tests know: adding a picture starts here.
inline constexpr std::array<PictureInfo, 21> kCatalogue{{
    // picture           name     frames  size      mask        reel symbol, frame
    {Pic::NUPO, "NUPO", 2, 35, 35, Pic::NUPOM, 0},
    {Pic::NUPOM, "NUPOM", 2, 35, 35},
    {Pic::RO, "RO", 22, 20, 20, Pic::ROM, 7},
    {Pic::ROM, "ROM", 1, 20, 20},
    {Pic::KUMO, "KUMO", 1, 80, 50, Pic::KUMOM, 6},
    {Pic::KUMOM, "KUMOM", 1, 80, 50},
    {Pic::SIMA, "SIMA", 1, 100, 120, Pic::SIMAM, 5},
    {Pic::SIMAM, "SIMAM", 1, 100, 120},
    {Pic::HOU, "HOU", 1, 40, 40, Pic::HOUM, 4},
    {Pic::HOUM, "HOUM", 1, 40, 40},
    {Pic::ZIZI, "ZIZI", 1, 50, 50, Pic::ZIZIM, 3},
    {Pic::ZIZIM, "ZIZIM", 1, 50, 50},
    {Pic::WANI, "WANI", 2, 70, 70, Pic::WANIM, 1},
    {Pic::WANIM, "WANIM", 2, 70, 70},
    {Pic::ONO, "ONO", 1, 30, 50, Pic::ONOM, 2},
    {Pic::ONOM, "ONOM", 1, 30, 50},
    {Pic::BAKU, "BAKU", 3, 40, 40, Pic::BAKUM, 8, 2},
    {Pic::BAKUM, "BAKUM", 3, 40, 40},
    {Pic::GR, "GR", 1, 417, 10},
    {Pic::SU, "SU", 1, 180, 22},
    {Pic::BAR, "BAR", 2, 100, 16},
}};

inline constexpr int kPictureCount = 51;

constexpr int countPictures() {
  int n = 0;
  for (const PictureInfo& p : kCatalogue) n += p.count;
  return n;
}
static_assert(countPictures() == kPictureCount, "the sheet holds 51 pictures");

// A picture's name, count and size, for use in constant expressions too:
// every size the game draws or tests with comes from here.
constexpr const PictureInfo& info(Pic id) { return kCatalogue[std::size_t(id)]; }

constexpr bool catalogueInEnumOrder() {
  for (std::size_t i = 0; i < kCatalogue.size(); ++i)
    if (kCatalogue[i].id != Pic(i)) return false;
  return true;
}
static_assert(catalogueInEnumOrder(), "info() indexes the catalogue by Pic");

// The mask drawn with frame `index` of a masked sprite.
constexpr int maskIndex(Pic sprite, int index) { return info(*info(sprite).mask).count == 1 ? 0 : index; }

// Whether the picture is some sprite's mask.
constexpr bool isMask(Pic id) {
  for (const PictureInfo& p : kCatalogue)
    if (p.mask == id) return true;
  return false;
}

// A mask has its sprite's size, and one picture or one per frame.
constexpr bool masksFitTheirSprites() {
  for (const PictureInfo& p : kCatalogue) {
    if (!p.mask) continue;
    const PictureInfo& m = info(*p.mask);
    if (m.mask || m.width != p.width || m.height != p.height || (m.count != 1 && m.count != p.count)) return false;
  }
  return true;
}
static_assert(masksFitTheirSprites(), "a mask has its sprite's size and one picture or one per frame");

// How many pictures stand for reel symbol `symbol`; each symbol has one.
constexpr int picturesOfSymbol(int symbol) {
  int n = 0;
  for (const PictureInfo& p : kCatalogue) n += p.symbol == symbol;
  return n;
}

// The picture the slot machine's reels show as symbol `symbol`.
constexpr const PictureInfo& pictureOfSymbol(int symbol) {
  for (const PictureInfo& p : kCatalogue)
    if (p.symbol == symbol) return p;
  throw std::out_of_range("no picture stands for reel symbol " + std::to_string(symbol));
}

// The score digits SU: ten cells side by side, digit d in the cell from
// x = kDigitWidth * d, each a seven-segment figure. Bit s of
// kDigitSegments[d] lights segment s: 0 top, 1 upper right, 2 lower right,
// 3 bottom, 4 lower left, 5 upper left, 6 middle.
inline constexpr int kDigitCells = 10;
inline constexpr int kDigitWidth = info(Pic::SU).width / kDigitCells;
inline constexpr std::array<unsigned char, kDigitCells> kDigitSegments{0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                                       0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// "KUMO.png" for a plain name, "NUPO_0.png" for an array element.
std::string pictureFileName(Pic id, int index);

struct PictureError : std::runtime_error {
  PictureError(const std::string& file, const std::string& reason);
  std::string file;
  std::string reason;
};

// Delivers one picture at its catalogue size; throws PictureError.
using PictureLoader = std::function<Surface(const PictureInfo&, int index)>;

class SpriteSheet {
 public:
  explicit SpriteSheet(PictureLoader loader);

  // The picture, loading the whole sheet on first use. Throws PictureError
  // when a picture is missing, unreadable or not of its catalogue size.
  const Surface& operator()(Pic id, int index = 0);

  // Loads the whole sheet now, as the first use would; the program leaves
  // it to the first use, tests and tools call it to load up front.
  void load();
  bool loaded() const { return !pictures_.empty(); }
  // Frees the pictures; the next use loads them again.
  void release() { pictures_.clear(); }

 private:
  PictureLoader loader_;
  std::vector<std::vector<Surface>> pictures_;  // [Pic][index]
};

}  // namespace gfx

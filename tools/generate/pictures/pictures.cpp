/*
 * Turns the drawn art into PNG and icon bytes held in memory. Each catalogue picture's frames are
 * drawn, checked for count and size, then flattened to plain colours, and masks are derived from
 * the sprite's opacity instead of being drawn. Pictures that belong together form a group, and
 * encoding maps a whole group through one palette. The plain-pixel route stops before that step,
 * so the palette limit is not checked there. The icon goes its own way because it needs a
 * see-through palette entry: it is indexed once, and those indexes are then encoded or scaled.
 */
#include "pictures.h"

#include <algorithm>
#include <set>

#include "art.h"
#include "gfx/sprite_sheet.h"

namespace pictures {

namespace {

// Row by row, so (x, y) sits at y * width + x. Opacity is gone by this stage.
struct Plain {
  std::string name;
  int width, height;
  std::vector<Rgb> pixels;
};

// Pictures that share one palette.
using Group = std::vector<Plain>;

// See-through pixels become white, the same as opaque white ones; only the mask still tells the
// two apart.
Plain spritePicture(const Art& art, std::string name) {
  Plain p{std::move(name), art.width(), art.height(), {}};
  for (int y = 0; y < art.height(); ++y)
    for (int x = 0; x < art.width(); ++x) p.pixels.push_back(art.opaque(x, y) ? art.at(x, y) : kWhite);
  return p;
}

// Reads opacity alone, and its two colours have fixed palette entries, so a mask adds nothing to
// its group's colour count.
Plain maskPicture(const Art& art, std::string name) {
  Plain p{std::move(name), art.width(), art.height(), {}};
  for (int y = 0; y < art.height(); ++y)
    for (int x = 0; x < art.width(); ++x) p.pixels.push_back(art.opaque(x, y) ? kBlack : kWhite);
  return p;
}

void checkSize(const Art& art, gfx::Pic id, int index) {
  const gfx::PictureInfo& pic = gfx::info(id);
  if (art.width() != pic.width || art.height() != pic.height)
    throw ArtError(gfx::pictureFileName(id, index) + ": drawn " + std::to_string(art.width()) + " x " +
                   std::to_string(art.height()) + ", the sheet holds " + std::to_string(pic.width) + " x " +
                   std::to_string(pic.height));
}

// Loops over a's size only, so both must be equally large; checkFrames has ensured that by holding
// each frame to the same catalogue size.
bool sameSilhouette(const Art& a, const Art& b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.opaque(x, y) != b.opaque(x, y)) return false;
  return true;
}

// Must run before the groups are built, since they index frames up to the catalogue count without
// checking. The count is compared first for the same reason.
void checkFrames(gfx::Pic id, const std::vector<Art>& frames) {
  const int count = gfx::info(id).count;
  if (int(frames.size()) != count)
    throw ArtError(std::string(gfx::info(id).name) + ": " + std::to_string(frames.size()) +
                   " frames drawn, the sheet holds " + std::to_string(count));
  for (int i = 0; i < count; ++i) checkSize(frames[std::size_t(i)], id, i);
}

// A sprite's frames with their masks: one mask per frame, or one shared mask
// when the mask name is not an array.
Group spriteGroup(gfx::Pic sprite, const std::vector<Art>& frames) {
  Group g;
  // The caller must have seen that the sprite has a mask; this dereferences it unconditionally.
  const gfx::Pic mask = *gfx::info(sprite).mask;
  const int count = gfx::info(sprite).count;
  for (int i = 0; i < count; ++i) g.push_back(spritePicture(frames[std::size_t(i)], gfx::pictureFileName(sprite, i)));
  // Sprites go in before masks, so the group's front is frame 0. One frame with one mask also
  // takes this branch.
  if (gfx::info(mask).count == count) {
    for (int i = 0; i < count; ++i) g.push_back(maskPicture(frames[std::size_t(i)], gfx::pictureFileName(mask, i)));
  } else {
    for (const Art& f : frames)
      if (!sameSilhouette(f, frames[0]))
        throw ArtError(std::string(gfx::info(sprite).name) + ": frames that share the mask " + gfx::info(mask).name +
                       " must share one silhouette");
    g.push_back(maskPicture(frames[0], gfx::pictureFileName(mask, 0)));
  }
  return g;
}

Group plainGroup(const Art& art, gfx::Pic id, int index) {
  return {spritePicture(art, gfx::pictureFileName(id, index))};
}

// Black at 0, white at 255, the group's other colours in between in
// ascending order, unused entries black.
Palette groupPalette(const Group& group, std::string_view what) {
  // The set drops duplicates and sorts by r, then g, then b, so the palette does not depend on
  // where colours appear: (63, 191, 63) comes before (159, 0, 0).
  std::set<Rgb> colours;
  for (const Plain& p : group)
    for (const Rgb& c : p.pixels)
      if (c != kBlack && c != kWhite) colours.insert(c);
  // Entries 1 to 254 are free. With exactly 254 colours the last lands in 254, leaving 255 for
  // white.
  if (colours.size() > 254)
    throw ArtError(std::string(what) + ": " + std::to_string(colours.size()) +
                   " colours besides black and white, a palette has room for 254");
  Palette pal{};
  pal.fill(kBlack);
  std::size_t i = 1;
  for (const Rgb& c : colours) pal[i++] = c;
  pal[255] = kWhite;
  return pal;
}

// The group must not be empty, as its first picture names it in errors.
void encodeGroup(const Group& group, std::vector<File>& out) {
  const Palette pal = groupPalette(group, group.front().name);
  for (const Plain& p : group) {
    std::vector<std::uint8_t> indexes;
    indexes.reserve(p.pixels.size());
    // The search cannot miss, because the palette was built from these same pixels. A colour
    // second in the sorted set sits at pal[2] and yields 2.
    for (const Rgb& c : p.pixels) {
      // Black and white are looked up first so they always take 0 and 255.
      if (c == kBlack) indexes.push_back(0);
      else if (c == kWhite) indexes.push_back(255);
      else indexes.push_back(std::uint8_t(std::find(pal.begin() + 1, pal.end(), c) - pal.begin()));
    }
    out.push_back({p.name, encodeIndexedPng(p.width, p.height, indexes, pal)});
  }
}

}  // namespace

// Gives from at x = 0 and to at x = width - 1. The width must be at least 2, since the mix divides
// by width - 1.
Rgb rampColour(Rgb from, Rgb to, int x, int width) {
  // Integer rounding to nearest, halves away from zero, as lround would.
  auto mix = [&](int a, int b) {
    const int num = (b - a) * x * 2, den = (width - 1) * 2;
    // Division truncates towards zero, so negatives are rounded as positives and negated back. For
    // 0 to 255 at x = 1 of width 3, (510 + 2) / 4 = 128; for 255 to 0 it is -128, giving 127.
    const int q = num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
    return a + q;
  };
  return rgb(mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b));
}

namespace {

// Each picture's frames as drawn; a mask is made from its sprite's frames.
std::vector<Art> drawn(gfx::Pic id) {
  using gfx::Pic;
  // Position in the returned vector is the frame index, which later picks the file name.
  switch (id) {
    case Pic::NUPO: return nupo();
    case Pic::RO: return ro();
    case Pic::KUMO: return {kumo()};
    case Pic::SIMA: return {sima()};
    case Pic::HOU: return {hou()};
    case Pic::ZIZI: return {zizi()};
    case Pic::WANI: {
      const Art croc = wani();
      return {croc, croc.mirrored()};
    }
    case Pic::ONO: return {ono()};
    case Pic::BAKU: return baku();
    case Pic::GR: return {gr()};
    case Pic::SU: return {su()};
    case Pic::BAR: return {barFrame(), barStrip()};
    default: throw ArtError(std::string(gfx::info(id).name) + ": no art is drawn for it");
  }
}

// In catalogue order: a sprite with its masks shares one palette, every
// picture without a mask has one of its own.
std::vector<Group> gameGroups() {
  std::vector<Group> groups;
  for (const gfx::PictureInfo& p : gfx::kCatalogue) {
    // Masks are produced along with their sprite; drawn() has no case for them and would throw.
    if (gfx::isMask(p.id)) continue;
    const std::vector<Art> frames = drawn(p.id);
    checkFrames(p.id, frames);
    if (p.mask) {
      groups.push_back(spriteGroup(p.id, frames));
      continue;
    }
    for (int i = 0; i < p.count; ++i) groups.push_back(plainGroup(frames[std::size_t(i)], p.id, i));
  }
  return groups;
}

}  // namespace

std::vector<File> gamePictureFiles() {
  std::vector<File> files;
  for (const Group& g : gameGroups()) encodeGroup(g, files);
  return files;
}

std::vector<Picture> gamePictures() {
  std::vector<Picture> pictures;
  // The groups are temporaries, so names and pixels can be moved out.
  for (Group& g : gameGroups())
    for (Plain& p : g) pictures.push_back({std::move(p.name), p.width, p.height, std::move(p.pixels)});
  return pictures;
}

namespace {

constexpr int kIconSize = 32;

// The icon's art as palette indexes: 1 is the see-through entry, the
// icon's own colours follow it.
struct IndexedIcon {
  Palette palette{};
  std::vector<std::uint8_t> indexes;
};

IndexedIcon indexedIcon() {
  const Art art = icon();
  if (art.width() != kIconSize || art.height() != kIconSize) throw ArtError("nuporo.png: the icon must be 32 x 32");
  std::set<Rgb> colours;
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x)
      if (art.opaque(x, y) && art.at(x, y) != kBlack && art.at(x, y) != kWhite) colours.insert(art.at(x, y));
  // Entries 0, 1 and 255 are taken, which leaves 2 to 254: 253 colours.
  if (colours.size() > 253) throw ArtError("nuporo.png: too many colours for one palette");
  IndexedIcon out;
  Palette& pal = out.palette;
  pal.fill(kBlack);
  std::size_t next = 2;
  for (const Rgb& c : colours) pal[next++] = c;
  pal[255] = kWhite;
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      // Opacity is tested before colour, so a see-through pixel gets 1 whatever colour it reports.
      const Rgb c = art.at(x, y);
      if (!art.opaque(x, y)) out.indexes.push_back(1);
      else if (c == kBlack) out.indexes.push_back(0);
      else if (c == kWhite) out.indexes.push_back(255);
      else out.indexes.push_back(std::uint8_t(std::find(pal.begin() + 2, pal.end(), c) - pal.begin()));
    }
  return out;
}

// Opacity of entries 0 and 1. PNG treats entries past the end of this list as opaque, so keeping
// the see-through entry at 1 keeps the list short.
constexpr std::uint8_t kIconAlpha[] = {255, 0};

}  // namespace

std::vector<File> iconFiles() {
  const IndexedIcon icon = indexedIcon();
  const Bytes png = encodeIndexedPng(kIconSize, kIconSize, icon.indexes, icon.palette, kIconAlpha);
  return {{"nuporo.png", png}, {"nuporo.ico", wrapPngAsIco(png, kIconSize, kIconSize)}};
}

std::vector<File> themeIconFiles(const std::string& name) {
  const IndexedIcon icon = indexedIcon();
  std::vector<File> files;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    // Each pixel takes the art's pixel under its centre.
    std::vector<std::uint8_t> scaled;
    scaled.reserve(std::size_t(size) * std::size_t(size));
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // The centre (x + 0.5) * 32 / size, doubled to stay in integers. At size 16, x = 0 reads
        // column 1 and x = 15 column 31; at 256, x = 255 gives 16352 / 512 = 31, so the art's edge
        // is not passed.
        const int sx = (2 * x + 1) * kIconSize / (2 * size), sy = (2 * y + 1) * kIconSize / (2 * size);
        // Copies indexes, not colours, so no blended shades arise and the same palette and alpha
        // fit each size.
        scaled.push_back(icon.indexes[std::size_t(sy) * kIconSize + std::size_t(sx)]);
      }
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    files.push_back({dir + "/apps/" + name + ".png", encodeIndexedPng(size, size, scaled, icon.palette, kIconAlpha)});
  }
  return files;
}

}  // namespace pictures

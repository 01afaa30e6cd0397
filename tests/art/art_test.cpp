// The committed pictures against the sheet's catalogue and the rules of the
// art: sizes, palettes, silhouettes, the frame and variant rules, the ramps,
// the gauge frame, the digit cells and the key colours of each picture.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "gfx/sprite_sheet.h"
#include "ui/picture_loader.h"

using gfx::Pic;

namespace {

// Ends in a slash because load appends a bare file name to it. NUPORO_ASSETS_DIR must be a string
// literal, as it is joined to the rest as adjacent literals.
const std::string kPictures = NUPORO_ASSETS_DIR "/pictures/";
const std::string kIcon = NUPORO_ASSETS_DIR "/icon/";

// The defaulted ordering compares red, then green, then blue. It is what lets a colour be a key in
// the maps and sets below; the output operator after it puts readable colours into failure
// messages.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
  auto operator<=>(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// A decoded picture; a load failure is recorded, not thrown, so each test
// reports it under the picture's own name.
struct Picture {
  std::string file;
  QImage image;
  QByteArray bytes;
  std::string error;

  int width() const { return image.width(); }
  int height() const { return image.height(); }
  // QImage::pixel looks an indexed pixel up in the palette, so pictures are compared by colour,
  // not by palette index, and alpha is dropped. The coordinates must lie within the picture, so
  // tests check LOADED and the sizes before they read pixels.
  Rgb at(int x, int y) const {
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
  }
  bool black(int x, int y) const { return at(x, y) == kBlack; }
};

// Reads each file once and keeps the result, a failed one too, so that each test using a bad
// picture reports it again. The returned reference stays good while further files are loaded,
// because a std::map does not move its elements; the tests rely on this when they hold several
// pictures at once.
const Picture& load(const std::string& file) {
  static std::map<std::string, Picture> cache;
  auto it = cache.find(file);
  if (it != cache.end()) return it->second;
  Picture p{file, {}, {}, {}};
  QFile f(QString::fromStdString(kPictures + file));
  if (!f.open(QIODevice::ReadOnly)) p.error = file + ": cannot be opened: " + f.errorString().toStdString();
  else {
    p.bytes = f.readAll();
    if (!p.image.loadFromData(p.bytes, "PNG")) p.error = file + ": is not a readable PNG file";
  }
  return cache.emplace(file, std::move(p)).first->second;
}

// Goes through the catalogue's file name, so both overloads share one cache entry for a picture.
const Picture& load(Pic id, int index = 0) { return load(gfx::pictureFileName(id, index)); }

// FAIL returns from the enclosing function, so this works only in functions returning void, such
// as test bodies, and ends the whole test even from within a loop. The do/while makes it a single
// statement, which lets it stand as the body of a for without braces.
#define LOADED(pic)                                  \
  do {                                               \
    if (!(pic).error.empty()) FAIL() << (pic).error; \
  } while (0)

// Called for the test parameters, which are made before any test body runs. It therefore only
// builds names and opens nothing; a missing file then fails in its own test.
std::vector<std::string> allFiles() {
  std::vector<std::string> files;
  for (const gfx::PictureInfo& p : gfx::kCatalogue)
    for (int i = 0; i < p.count; ++i) files.push_back(gfx::pictureFileName(p.id, i));
  return files;
}

std::string testName(std::string s) {
  std::replace(s.begin(), s.end(), '.', '_');
  return s;
}

// All four bounds are inclusive: columns 2 to 18 are 17 columns. Silhouettes, parts of figures and
// digit segments all use this form.
struct Box {
  int left, right, top, bottom;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "columns " << b.left << " to " << b.right << ", rows " << b.top << " to " << b.bottom;
}

// A sprite with its mask and the box its silhouette must fill exactly.
struct Pair {
  Pic sprite;
  int index;
  Pic mask;
  int maskIndex;
  Box opaque;
};

// The one table that ties a sprite frame to its mask; maskOf searches it too, so a new sprite
// frame needs a row here before the colour and part tests can use it.
std::vector<Pair> allPairs() {
  std::vector<Pair> pairs = {
      {Pic::NUPO, 0, Pic::NUPOM, 0, {0, 34, 0, 34}},  {Pic::NUPO, 1, Pic::NUPOM, 1, {0, 34, 0, 34}},
      {Pic::KUMO, 0, Pic::KUMOM, 0, {9, 74, 10, 41}}, {Pic::SIMA, 0, Pic::SIMAM, 0, {10, 93, 25, 96}},
      {Pic::HOU, 0, Pic::HOUM, 0, {0, 39, 0, 39}},    {Pic::ZIZI, 0, Pic::ZIZIM, 0, {0, 49, 1, 47}},
      {Pic::WANI, 0, Pic::WANIM, 0, {7, 59, 2, 63}},  {Pic::WANI, 1, Pic::WANIM, 1, {10, 62, 2, 63}},
      {Pic::ONO, 0, Pic::ONOM, 0, {6, 29, 0, 49}},    {Pic::BAKU, 0, Pic::BAKUM, 0, {13, 24, 12, 25}},
      {Pic::BAKU, 1, Pic::BAKUM, 1, {0, 37, 8, 35}},  {Pic::BAKU, 2, Pic::BAKUM, 2, {0, 39, 0, 39}},
  };
  // All 22 shots share the single mask ROM(0), hence the fixed mask index and the same box for
  // each.
  for (int i = 0; i < 22; ++i) pairs.push_back({Pic::RO, i, Pic::ROM, 0, {2, 18, 0, 19}});
  return pairs;
}

const Picture& maskOf(Pic id, int index) {
  for (const Pair& p : allPairs())
    if (p.sprite == id && p.index == index) return load(p.mask, p.maskIndex);
  // ADD_FAILURE records the failure without returning, as FAIL could not be used in a function
  // that returns a value. The sprite itself is then handed back, so that the caller still has a
  // valid reference to go on with.
  ADD_FAILURE() << gfx::pictureFileName(id, index) << " has no mask";
  return load(id, index);
}

Box blackBox(const Picture& p) {
  // Starts inside out, with left and top past the far edge and right and bottom at -1, so the
  // first black pixel sets all four bounds. In a 35 x 35 picture without black it stays at 35, -1,
  // 35, -1, which equals none of the expected boxes.
  Box b{p.width(), -1, p.height(), -1};
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x)
      if (p.black(x, y)) b = {std::min(b.left, x), std::max(b.right, x), std::min(b.top, y), std::max(b.bottom, y)};
  return b;
}

int blackCount(const Picture& p) {
  int n = 0;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) n += p.black(x, y);
  return n;
}

// Colours of a sprite inside its silhouette, with their pixel counts.
std::map<Rgb, int> silhouetteColours(const Picture& sprite, const Picture& mask) {
  // Only pixels under the mask's black are counted, so white in the result is white belonging to
  // the figure and not its surroundings. The mask must be at least as large as the sprite.
  std::map<Rgb, int> count;
  for (int y = 0; y < sprite.height(); ++y)
    for (int x = 0; x < sprite.width(); ++x)
      if (mask.black(x, y)) ++count[sprite.at(x, y)];
  return count;
}

// The largest of the three differences, not their sum: (62, 220, 160) against (60, 217, 161) gives
// 3. A tolerance therefore applies to each component by itself.
int maxComponentGap(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// Dividing by width - 1 makes the last column come out as exactly the end colour; the width must
// be at least 2. Halves round away from zero: from (255, 0, 0) to (0, 0, 128) over 101 columns,
// column 50 gives 127.5 and 64, so (128, 0, 64).
Rgb ramp(Rgb from, Rgb to, int x, int width) {
  auto mix = [&](int a, int b) { return int(std::lround(a + (b - a) * double(x) / double(width - 1))); };
  return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)};
}

}  // namespace

// --- Every file -----------------------------------------------------------

class EveryFile : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryFile, IsAnIndexedPngOfItsCatalogueSizeWithBlackAndWhiteEnds) {
  const Picture& p = load(GetParam());
  LOADED(p);
  // IHDR: bit depth 8 and colour type 3 (palette) at bytes 24 and 25.
  ASSERT_GT(p.bytes.size(), 26) << p.file;
  // The offset is the 8-byte signature, 4 bytes each of chunk length and chunk type, then 4 each
  // of width and height: 24. These bytes come from the file itself, so the check does not depend
  // on the format Qt decodes into. The cast keeps a byte above 127 from turning negative.
  EXPECT_EQ(int(std::uint8_t(p.bytes[24])), 8) << p.file << ": bit depth";
  EXPECT_EQ(int(std::uint8_t(p.bytes[25])), 3) << p.file << ": colour type (3 is palette)";
  EXPECT_EQ(p.image.format(), QImage::Format_Indexed8) << p.file;
  ASSERT_EQ(p.image.colorCount(), 256) << p.file << ": palette entries";
  // The mask takes off the alpha byte, leaving only red, green and blue to compare.
  EXPECT_EQ(p.image.color(0) & 0xFFFFFF, 0x000000u) << p.file << ": palette index 0 must be black";
  EXPECT_EQ(p.image.color(255) & 0xFFFFFF, 0xFFFFFFu) << p.file << ": palette index 255 must be white";
  // The parameter is only a file name, so its catalogue entry is found again by rebuilding the
  // names. allFiles made the parameters from the same catalogue, so one always matches.
  for (const gfx::PictureInfo& info : gfx::kCatalogue)
    for (int i = 0; i < info.count; ++i)
      if (gfx::pictureFileName(info.id, i) == p.file) {
        EXPECT_EQ(p.width(), info.width) << p.file << ": width";
        EXPECT_EQ(p.height(), info.height) << p.file << ": height";
      }
}

INSTANTIATE_TEST_SUITE_P(Pictures, EveryFile, ::testing::ValuesIn(allFiles()),
                         [](const auto& info) { return testName(info.param); });

// --- Sprites and masks ----------------------------------------------------

class SpriteAndMask : public ::testing::TestWithParam<Pair> {
 protected:
  const Picture& sprite() const { return load(GetParam().sprite, GetParam().index); }
  const Picture& mask() const { return load(GetParam().mask, GetParam().maskIndex); }
};

TEST_P(SpriteAndMask, MaskIsPureBlackAndWhiteAndFillsTheOpaqueAreaExactly) {
  const Picture& m = mask();
  LOADED(m);
  for (int y = 0; y < m.height(); ++y)
    for (int x = 0; x < m.width(); ++x) {
      const Rgb c = m.at(x, y);
      // A fatal check, so a mask with other colours is reported at its first bad pixel instead of
      // once for each.
      ASSERT_TRUE(c == kBlack || c == kWhite) << m.file << ": pixel (" << x << ", " << y << ") is " << c;
    }
  // The box speaks for the outer extent only: it catches a silhouette that has moved, grown or
  // shrunk at an edge, but not a hole within it.
  EXPECT_EQ(blackBox(m), GetParam().opaque) << m.file << ": bounding box of the black pixels";
}

TEST_P(SpriteAndMask, SpriteIsWhiteWhereverTheMaskIsWhiteAndSharesItsPalette) {
  const Picture &s = sprite(), &m = mask();
  LOADED(s);
  LOADED(m);
  // Must come before the loop, which reads the mask at the sprite's coordinates.
  ASSERT_EQ(s.image.size(), m.image.size()) << s.file << " and " << m.file << " differ in size";
  // Counts every pixel that breaks the rule but describes only the first five. The increment
  // stands last in the condition, so it runs for those pixels alone and goes on counting after the
  // messages stop.
  int stray = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (!m.black(x, y) && s.at(x, y) != kWhite && stray++ < 5)
        ADD_FAILURE() << s.file << ": pixel (" << x << ", " << y << ") is " << s.at(x, y) << " where " << m.file
                      << " is white";
  EXPECT_EQ(stray, 0) << s.file << ": pixels not white outside the silhouette";
  EXPECT_TRUE(s.image.colorTable() == m.image.colorTable())
      << s.file << " and " << m.file << " have different palettes";
}

// Through the game's own masked transfer onto a noisy background: outside
// the silhouette the background stays, inside the sprite's colours show.
TEST_P(SpriteAndMask, MaskedOntoAnyBackgroundShowsExactlyTheSilhouette) {
  const Picture &s = sprite(), &m = mask();
  LOADED(s);
  LOADED(m);
  // From here on these names mean the surfaces and hide the fixture's methods, which is why s and
  // m were fetched first.
  const gfx::Surface sprite = ui::toSurface(s.image), mask = ui::toSurface(m.image);
  // The fixed seed gives the same background in each run, so a failure can be repeated.
  std::mt19937 noise(7);
  // Two pixels wider on every side than the sprite, which is drawn at (2, 2). A transfer that
  // wrote past its rectangle would change this border and be seen.
  gfx::Surface dest(s.width() + 4, s.height() + 4, gfx::kBlack);
  for (int y = 0; y < dest.ScaleHeight(); ++y)
    for (int x = 0; x < dest.ScaleWidth(); ++x) dest.set(x, y, noise() & 0xFFFFFF);
  const gfx::Surface before = dest;
  gfx::MaskedBlt(dest, 2, 2, s.width(), s.height(), mask, sprite);
  for (int y = 0; y < dest.ScaleHeight(); ++y)
    for (int x = 0; x < dest.ScaleWidth(); ++x) {
      // Pixel (2, 2) of the target is pixel (0, 0) of the sprite. The bounds are tested before the
      // mask is read, so the border never leads to a read outside the mask.
      const bool inside = x >= 2 && y >= 2 && x < 2 + s.width() && y < 2 + s.height() && m.black(x - 2, y - 2);
      const gfx::Pixel want = inside ? sprite.at(x - 2, y - 2) : before.at(x, y);
      ASSERT_EQ(dest.at(x, y), want) << s.file << ": wrong pixel at (" << x - 2 << ", " << y - 2 << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, SpriteAndMask, ::testing::ValuesIn(allPairs()), [](const auto& info) {
  return testName(gfx::pictureFileName(info.param.sprite, info.param.index));
});

// --- Key colours ----------------------------------------------------------

struct KeyColours {
  Pic id;
  int index;
  std::vector<Rgb> present;  // each must show inside the silhouette
  // Left empty, the commonest colour is not checked.
  std::optional<Rgb> most;   // the commonest colour of the silhouette
};

class Colours : public ::testing::TestWithParam<KeyColours> {};

TEST_P(Colours, TheMainColoursShowInsideTheSilhouette) {
  const KeyColours& row = GetParam();
  const Picture& s = load(row.id, row.index);
  LOADED(s);
  const Picture& m = maskOf(row.id, row.index);
  LOADED(m);
  const auto colours = silhouetteColours(s, m);
  for (const Rgb& c : row.present) EXPECT_TRUE(colours.count(c)) << s.file << ": no pixel of " << c;
  if (row.most) {
    // The map is sorted by colour and max_element keeps the first of equals, so a tie goes to the
    // lower colour in Rgb order.
    const auto top = std::max_element(colours.begin(), colours.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(top->first, *row.most) << s.file << ": the commonest colour";
  }
}

// The colours must match exactly. NUPO(1), WANI(1) and the shots after RO(0) have no rows here;
// the tests between pictures further down tie them to the frames that do.
const std::vector<KeyColours> kKeyColours = {
    {Pic::NUPO,
     0,
     {{0, 0, 0},
      {255, 255, 255},
      {255, 251, 240},
      {223, 223, 191},
      {255, 191, 63},
      {255, 218, 63},
      {255, 223, 95},
      {255, 223, 127},
      {0, 0, 128},
      {128, 128, 128},
      {63, 159, 95},
      {127, 223, 95}},
     {}},
    {Pic::RO,
     0,
     {{255, 159, 63}, {255, 127, 63}, {0, 0, 0}, {160, 160, 164}, {255, 0, 0}, {255, 255, 0}},
     Rgb{255, 159, 63}},
    {Pic::KUMO, 0, {{255, 251, 240}, {192, 190, 184}, {128, 128, 128}}, {}},
    {Pic::SIMA, 0, {{63, 136, 63}, {63, 159, 63}, {67, 163, 63}, {127, 223, 63}, {203, 139, 95}, {255, 191, 95}}, {}},
    {Pic::HOU, 0, {{95, 63, 63}, {9, 6, 6}, {0, 0, 0}, {255, 251, 240}}, {}},
    {Pic::ZIZI,
     0,
     {{223, 95, 63},
      {191, 95, 63},
      {255, 95, 63},
      {255, 223, 63},
      {0, 64, 128},
      {0, 0, 128},
      {0, 128, 128},
      {191, 63, 127},
      {160, 160, 164},
      {0, 0, 0}},
     {}},
    {Pic::WANI,
     0,
     {{63, 191, 63}, {127, 191, 63}, {191, 191, 63}, {0, 0, 0}, {255, 0, 0}, {255, 255, 255}},
     Rgb{127, 191, 63}},
    {Pic::ONO,
     0,
     {{128, 126, 247},
      {170, 168, 245},
      {213, 210, 242},
      {255, 251, 240},
      {127, 63, 63},
      {159, 63, 63},
      {255, 255, 95},
      {0, 0, 0}},
     {}},
    {Pic::BAKU, 0, {{255, 0, 0}, {255, 127, 0}, {255, 255, 0}}, {}},
    {Pic::BAKU, 1, {{255, 0, 0}, {255, 127, 0}, {255, 255, 0}}, {}},
    {Pic::BAKU, 2, {{255, 0, 0}, {255, 127, 0}, {255, 255, 0}}, {}},
};

INSTANTIATE_TEST_SUITE_P(Pictures, Colours, ::testing::ValuesIn(kKeyColours), [](const auto& info) {
  return testName(gfx::pictureFileName(info.param.id, info.param.index));
});

// --- Where the parts of each figure lie -----------------------------------

// Every pixel of the given colours lies in one of the boxes, and there is at
// least one: the part sits where the figure needs it.
struct Part {
  Pic id;
  int index;
  const char* what;
  std::vector<Rgb> colours;
  std::vector<Box> boxes;
};

class Parts : public ::testing::TestWithParam<Part> {};

TEST_P(Parts, LieWhereTheFigureHasThem) {
  const Part& part = GetParam();
  const Picture& p = load(part.id, part.index);
  const Picture& m = maskOf(part.id, part.index);
  LOADED(p);
  LOADED(m);
  int found = 0, stray = 0;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) {
      // Without this the white around the figure would count as eyes and teeth, which are white as
      // well.
      if (!m.black(x, y)) continue;
      if (std::find(part.colours.begin(), part.colours.end(), p.at(x, y)) == part.colours.end()) continue;
      ++found;
      // Lying in any one of the boxes is enough, as for the two hands; a failure message names
      // only the first box.
      const bool placed = std::any_of(part.boxes.begin(), part.boxes.end(), [&](const Box& b) {
        return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
      });
      // The first stray pixel already fails the test, so the count needs no check of its own and
      // serves to stop the messages after three.
      if (!placed && stray++ < 3)
        ADD_FAILURE() << p.file << ": a pixel of the " << part.what << " at (" << x << ", " << y << ") lies outside "
                      << part.boxes.front();
    }
  // Without this a part whose colours are gone from the picture would pass, having no pixel out of
  // place.
  EXPECT_GT(found, 0) << p.file << ": no pixel of the " << part.what;
}

// Some boxes are deliberately wide: the one for the black of ZIZI covers its whole silhouette, so
// that row checks only that black is there.
const std::vector<Part> kParts = {
    {Pic::NUPO, 0, "hands", {{255, 223, 95}, {255, 223, 127}}, {{0, 2, 12, 18}, {32, 34, 12, 18}}},
    {Pic::NUPO, 0, "emblem on the back", {{0, 0, 128}}, {{11, 23, 13, 25}}},
    {Pic::NUPO, 0, "shorts", {{63, 159, 95}, {95, 191, 95}, {127, 223, 95}}, {{10, 24, 26, 30}}},
    {Pic::NUPO, 0, "band at the base of the hair", {{128, 128, 128}}, {{11, 23, 0, 12}}},
    {Pic::RO, 0, "head", {{0, 0, 0}}, {{6, 14, 0, 9}}},
    {Pic::RO, 0, "diamond between the legs", {{255, 0, 0}, {255, 255, 0}}, {{7, 13, 13, 19}}},
    {Pic::KUMO, 0, "cream top", {{255, 251, 240}}, {{9, 74, 10, 30}}},
    {Pic::KUMO, 0, "grey bottom", {{128, 128, 128}}, {{9, 74, 32, 41}}},
    {Pic::SIMA, 0, "peak", {{203, 139, 95}, {229, 165, 95}, {255, 191, 95}}, {{38, 64, 50, 72}}},
    {Pic::HOU, 0, "face", {{255, 251, 240}}, {{5, 34, 5, 34}}},
    {Pic::ZIZI, 0, "cape tip", {{191, 63, 127}}, {{0, 14, 0, 14}}},
    {Pic::ZIZI, 0, "glasses, grin and outline", {{0, 0, 0}}, {{0, 49, 0, 49}}},
    {Pic::ZIZI, 0, "star hands", {{255, 223, 63}}, {{22, 41, 10, 28}, {30, 49, 33, 49}}},
    {Pic::WANI, 0, "open mouth", {{255, 0, 0}}, {{20, 46, 45, 63}}},
    {Pic::WANI, 0, "eyes and teeth", {{255, 255, 255}}, {{20, 46, 40, 63}}},
    {Pic::ONO, 0, "maroon handle", {{127, 63, 63}, {159, 63, 63}}, {{6, 9, 0, 42}}},
    {Pic::ONO, 0, "blade", {{128, 126, 247}, {170, 168, 245}, {213, 210, 242}}, {{10, 29, 22, 49}}},
    {Pic::ONO, 0, "sparkle above the blade", {{255, 255, 95}}, {{10, 29, 0, 21}}},
};

INSTANTIATE_TEST_SUITE_P(Pictures, Parts, ::testing::ValuesIn(kParts), [](const auto& info) {
  // Several parts belong to one picture, and test names must be unique, so the part's description
  // is added. Its spaces and commas then turn into underscores.
  std::string name = testName(gfx::pictureFileName(info.param.id, info.param.index)) + "_" + info.param.what;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  // The cast in the loop above is needed because isalnum is undefined for negative values, which a
  // plain char can hold.
  return name;
});

// Dark reddish brown lit from the upper left, near black at the lower right.
TEST(Hou, BallIsLitFromTheUpperLeft) {
  const Picture& p = load(Pic::HOU);
  LOADED(p);
  // Adds up all three components over an 8 x 8 square with its upper left corner at the given
  // point: columns 8 to 15 and rows 6 to 13 for the light side, columns and rows 26 to 33 for the
  // dark one.
  auto brightness = [&](int x0, int y0) {
    long sum = 0;
    for (int y = y0; y < y0 + 8; ++y)
      for (int x = x0; x < x0 + 8; ++x) sum += p.at(x, y).r + p.at(x, y).g + p.at(x, y).b;
    return sum;
  };
  EXPECT_GT(brightness(8, 6), 2 * brightness(26, 26)) << p.file << ": the upper left should be much the lighter";
}

// About 21 x 16 pixels of tan at the middle of the island.
TEST(Sima, PeakIsASmallTriangleAtTheCentre) {
  const Picture& p = load(Pic::SIMA);
  LOADED(p);
  Box b{100, -1, 120, -1};
  std::vector<int> widths(120, 0);
  // No mask is needed here: red of at least 203 with blue of exactly 95 takes in the three tans of
  // the peak, while the island's listed greens have a blue of 63 and white has 255.
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 100; ++x)
      if (p.at(x, y).r >= 203 && p.at(x, y).b == 95) {
        b = {std::min(b.left, x), std::max(b.right, x), std::min(b.top, y), std::max(b.bottom, y)};
        ++widths[std::size_t(y)];
      }
  // Has to be fatal: with no peak the box keeps its starting values, and its top of 120 would
  // index past the end of the row widths below.
  ASSERT_GE(b.right, 0) << p.file << ": no peak";
  EXPECT_NEAR(b.right - b.left + 1, 21, 2) << p.file << ": width of the peak";
  EXPECT_NEAR(b.bottom - b.top + 1, 16, 2) << p.file << ": height of the peak";
  // The island's silhouette spans columns 10 to 93 in allPairs, so its centre is 51.5 and the
  // peak's may lie from 47.5 to 55.5.
  EXPECT_NEAR((b.left + b.right) / 2.0, (10 + 93) / 2.0, 4) << p.file << ": the peak is off centre";
  // The division is in whole numbers: over a bottom row of 21 pixels, 21 / 4 is 5, so the top row
  // may have at most 4.
  EXPECT_LT(widths[std::size_t(b.top)], widths[std::size_t(b.bottom)] / 4)
      << p.file << ": the peak should narrow to its top";
}

// --- Rules between pictures -----------------------------------------------

TEST(Wani, FrameOneIsFrameZeroMirroredAndSoIsItsMask) {
  for (auto [id, name] : {std::pair{Pic::WANI, "WANI"}, std::pair{Pic::WANIM, "WANIM"}}) {
    const Picture &f0 = load(id, 0), &f1 = load(id, 1);
    LOADED(f0);
    LOADED(f1);
    int wrong = 0;
    // Column x answers to width - 1 - x. The boxes in allPairs fit this: columns 7 to 59 of frame
    // 0 become 10 to 62 of frame 1, each pair adding up to 69.
    for (int y = 0; y < f0.height(); ++y)
      for (int x = 0; x < f0.width(); ++x) wrong += f1.at(x, y) != f0.at(f0.width() - 1 - x, y);
    EXPECT_EQ(wrong, 0) << name << "(1): pixels that are not frame 0 mirrored";
  }
}

// The frames differ only in the hem and waistband, rows 26 and 27, whose
// blocks move sideways by two pixels; the masks differ in three pixels of
// row 27.
TEST(Nupo, FramesDifferOnlyInTheShiftedHemAndWaistband) {
  const Picture &f0 = load(Pic::NUPO, 0), &f1 = load(Pic::NUPO, 1);
  const Picture &m0 = load(Pic::NUPOM, 0), &m1 = load(Pic::NUPOM, 1);
  for (const Picture* p : {&f0, &f1, &m0, &m1}) LOADED(*p);
  for (int y = 0; y < 35; ++y) {
    int differ = 0, shifted = 0, compared = 0;
    for (int x = 0; x < 35; ++x) {
      differ += f0.at(x, y) != f1.at(x, y);
      // Column x of frame 1 is held against column x + 2 of frame 0, so the blocks move to the
      // left: column 10 must show what was in column 12. Only pairs inside both silhouettes count,
      // since at the edges a block moves in or out of the figure.
      if (x + 2 < 35 && m0.black(x + 2, y) && m1.black(x, y)) {
        ++compared;
        shifted += f1.at(x, y) == f0.at(x + 2, y);
      }
    }
    if (y == 26 || y == 27) {
      // Needed beside the shift check, which a row of a single colour would pass without moving at
      // all.
      EXPECT_GT(differ, 0) << "NUPO(1): row " << y << " does not move";
      EXPECT_EQ(shifted, compared) << "NUPO(1): row " << y << " is not row " << y << " of frame 0 moved by 2 pixels";
    } else {
      EXPECT_EQ(differ, 0) << "NUPO(1): row " << y << " differs from frame 0";
    }
  }
  std::vector<std::pair<int, int>> maskDiffs;
  for (int y = 0; y < 35; ++y)
    for (int x = 0; x < 35; ++x)
      if (m0.at(x, y) != m1.at(x, y)) maskDiffs.emplace_back(x, y);
  EXPECT_EQ(maskDiffs.size(), 3u) << "NUPOM(1): pixels that differ from NUPOM(0)";
  for (auto [x, y] : maskDiffs) EXPECT_EQ(y, 27) << "NUPOM(1): differs at (" << x << ", " << y << ")";
}

// Variant A (red diamond, yellow centre) in slots 0, 3, 5, 7, 9, 11, 12, 14,
// 16, 18, 20; variant B the same figure with 12 diamond pixels swapped.
TEST(Ro, ShotsComeInTwoVariantsThatSwapTwelveDiamondPixels) {
  // The slots do not simply alternate: 1 and 2 are both variant B, and 11 and 12 both variant A.
  // Each variant has eleven slots.
  const std::set<int> variantA = {0, 3, 5, 7, 9, 11, 12, 14, 16, 18, 20};
  const Picture& a = load(Pic::RO, 0);
  const Picture& b = load(Pic::RO, 1);
  LOADED(a);
  LOADED(b);
  const Rgb red{255, 0, 0}, yellow{255, 255, 0};
  int swaps = 0, others = 0, redInA = 0, yellowInA = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      redInA += a.at(x, y) == red;
      yellowInA += a.at(x, y) == yellow;
      if (a.at(x, y) == b.at(x, y)) continue;
      // An exchange counts in either direction; any other difference, in the outline for instance,
      // goes to the second counter, which must stay at zero.
      const bool swap = (a.at(x, y) == red && b.at(x, y) == yellow) || (a.at(x, y) == yellow && b.at(x, y) == red);
      (swap ? swaps : others) += 1;
    }
  EXPECT_EQ(swaps, 12) << "RO(1): pixels that swap red and yellow against RO(0)";
  EXPECT_EQ(others, 0) << "RO(1): other differences against RO(0)";
  EXPECT_GT(redInA, yellowInA) << "RO(0): the variant A diamond is mostly red";
  for (int i = 0; i < 22; ++i) {
    const Picture& p = load(Pic::RO, i);
    LOADED(p);
    // RO(0) and RO(1) stand for the two variants, so slots 0 and 1 are compared with themselves
    // here; what sets them apart was checked above.
    const Picture& same = variantA.count(i) ? a : b;
    EXPECT_TRUE(p.image == same.image) << p.file << ": should show variant " << (variantA.count(i) ? "A" : "B");
  }
}

struct RampRow {
  Pic id;
  int index;
  Rgb from, to;
  int tolerance;
};

class Ramp : public ::testing::TestWithParam<RampRow> {};

TEST_P(Ramp, FollowsTheRampRuleInEveryRowWithPureEnds) {
  const RampRow& r = GetParam();
  const Picture& p = load(r.id, r.index);
  LOADED(p);
  for (int x = 0; x < p.width(); ++x) {
    const Rgb want = ramp(r.from, r.to, x, p.width());
    // Only the top row is measured against the ramp. The inner loop then requires each lower row
    // to equal it exactly, so the tolerance cannot hide differences between rows.
    EXPECT_LE(maxComponentGap(p.at(x, 0), want), r.tolerance)
        << p.file << ": column " << x << " is " << p.at(x, 0) << ", the ramp gives " << want;
    for (int y = 1; y < p.height(); ++y)
      ASSERT_EQ(p.at(x, y), p.at(x, 0)) << p.file << ": column " << x << " changes in row " << y;
  }
  // The two ends must match exactly, whatever tolerance the row allows in between.
  EXPECT_EQ(p.at(0, 0), r.from) << p.file << ": first column";
  EXPECT_EQ(p.at(p.width() - 1, 0), r.to) << p.file << ": last column";
}

INSTANTIATE_TEST_SUITE_P(Pictures, Ramp,
                         ::testing::Values(RampRow{Pic::GR, 0, {62, 220, 160}, {2, 4, 253}, 5},
                                           RampRow{Pic::BAR, 1, {255, 0, 0}, {0, 0, 128}, 2}),
                         [](const auto& info) {
                           return testName(gfx::pictureFileName(info.param.id, info.param.index));
                         });

TEST(Bar, GaugeFrameIsABlackBorderAroundAWhiteInterior) {
  const Picture& p = load(Pic::BAR, 0);
  LOADED(p);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 100; ++x) {
      // The border is not the same all round: four columns at the left, but three at the right and
      // three rows each at top and bottom. The white interior is 93 x 10 pixels.
      const bool interior = x >= 4 && x <= 96 && y >= 3 && y <= 12;
      ASSERT_EQ(p.at(x, y), interior ? kWhite : kBlack) << p.file << ": pixel (" << x << ", " << y << ")";
    }
}

// Ten 18 x 22 cells: a grey line along the top row and the left column, a
// seven-segment digit in green within columns 2 to 16 and rows 2 to 21, black
// elsewhere; each segment lit exactly when the digit uses it.
TEST(Su, TenCellsWithSevenSegmentDigitsZeroToNine) {
  const Picture& p = load(Pic::SU);
  LOADED(p);
  const std::set<Rgb> greens = {{0, 255, 0}, {0, 192, 0}, {0, 160, 0}, {0, 128, 0}, {0, 96, 0}};
  // Segment areas a to g in cell coordinates: columns and rows, inclusive.
  const Box segment[7] = {{5, 13, 2, 4},  {14, 16, 5, 10}, {14, 16, 12, 19}, {5, 13, 19, 21},
                          {2, 4, 12, 19}, {2, 4, 5, 10},   {5, 13, 10, 12}};
  // Bit 0 stands for segment a and bit 6 for g, in the order of the areas above. The digit 1 has
  // 0x06, bits 1 and 2, so only b and c, the two at the right, are lit.
  const unsigned lit[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  for (int d = 0; d < 10; ++d) {
    // The cells lie side by side in one picture: the digit 3 starts at column 54.
    const int ox = 18 * d;
    // The corner where the two grey lines meet has a colour of its own, so the loops along the
    // lines start at 1.
    EXPECT_EQ(p.at(ox, 0), (Rgb{160, 160, 128})) << "SU: the top-left pixel of the cell of " << d;
    for (int x = 1; x < 18; ++x) EXPECT_EQ(p.at(ox + x, 0), (Rgb{128, 128, 128})) << "SU: top row of the cell of " << d;
    for (int y = 1; y < 22; ++y) EXPECT_EQ(p.at(ox, y), (Rgb{128, 128, 128})) << "SU: left column of the cell of " << d;
    for (int y = 1; y < 22; ++y)
      for (int x = 1; x < 18; ++x) {
        const Rgb c = p.at(ox + x, y);
        // Leaves row 1 and columns 1 and 17 as a gap that must be black. The last row needs no
        // test, as the loop ends at 21.
        const bool inDigit = x >= 2 && x <= 16 && y >= 2;
        if (!inDigit) EXPECT_EQ(c, kBlack) << "SU: cell of " << d << " at (" << x << ", " << y << ")";
        else
          EXPECT_TRUE(c == kBlack || greens.count(c))
              << "SU: cell of " << d << " at (" << x << ", " << y << ") is " << c;
      }
    for (int s = 0; s < 7; ++s) {
      // One pixel of the brightest green makes a segment lit; the darker greens do not. The seven
      // areas do not overlap, so a bright pixel speaks for a single segment.
      bool bright = false;
      for (int y = segment[s].top; y <= segment[s].bottom; ++y)
        for (int x = segment[s].left; x <= segment[s].right; ++x) bright |= p.at(ox + x, y) == (Rgb{0, 255, 0});
      EXPECT_EQ(bright, bool(lit[d] & (1u << s))) << "SU: segment " << char('a' + s) << " of the digit " << d;
    }
  }
}

TEST(Baku, ExplosionFramesGrowUntilTheyFillTheSquare) {
  // Starting at zero makes the first frame cover at least one pixel; after that each frame must
  // cover strictly more than the last.
  int before = 0;
  for (int i = 0; i < 3; ++i) {
    const Picture& m = load(Pic::BAKUM, i);
    LOADED(m);
    const int covered = blackCount(m);
    EXPECT_GT(covered, before) << m.file << ": covers no more than the frame before";
    before = covered;
  }
  // In whole numbers the bound is 1360 of the square's 1600 pixels, so the last frame must cover
  // at least 1361.
  EXPECT_GT(before, 40 * 40 * 85 / 100) << "BAKUM(2): the last frame should fill the square";
}

// --- The program's copy and the icon --------------------------------------

// The sheet as the program fills it from its compiled-in pictures holds
// exactly the committed files' pixels.
TEST(ProgramSheet, LoadsEveryCommittedPicture) {
  gfx::SpriteSheet sheet(ui::resourcePictureLoader());
  try {
    sheet.load();
  } catch (const gfx::PictureError& e) {
    // FAIL leaves the test here, so the comparison below runs only on a sheet that loaded
    // completely.
    FAIL() << e.what();
  }
  for (const gfx::PictureInfo& info : gfx::kCatalogue)
    for (int i = 0; i < info.count; ++i) {
      const Picture& p = load(info.id, i);
      LOADED(p);
      // The committed file goes through the same conversion to a surface, so the comparison is
      // between pixels as the game draws them.
      EXPECT_TRUE(sheet(info.id, i) == ui::toSurface(p.image)) << p.file << ": the program's copy differs";
    }
}

// A picture the program does not hold is named, with the reason.
TEST(ProgramSheet, APictureMissingFromTheProgramIsNamed) {
  const gfx::PictureLoader loader = ui::resourcePictureLoader();
  try {
    // The loader is called directly, as the sheet loads what the catalogue lists and would not ask
    // for this index.
    loader(gfx::info(gfx::Pic::NUPO), 2);  // the hero has two frames only
    // Reached only if nothing was thrown. FAIL returns instead of throwing, so the handler below
    // does not catch it.
    FAIL() << "loaded a picture the program does not hold";
  } catch (const gfx::PictureError& e) {
    EXPECT_EQ(e.file, "NUPO_2.png");
    EXPECT_EQ(e.reason, "is missing from the program");
  }
}

TEST(Icon, IsA32By32IndexedPictureAndTheIcoHoldsIt) {
  QFile png(QString::fromStdString(kIcon + "nuporo.png")), ico(QString::fromStdString(kIcon + "nuporo.ico"));
  ASSERT_TRUE(png.open(QIODevice::ReadOnly)) << "nuporo.png: " << png.errorString().toStdString();
  ASSERT_TRUE(ico.open(QIODevice::ReadOnly)) << "nuporo.ico: " << ico.errorString().toStdString();
  const QByteArray pngBytes = png.readAll(), icoBytes = ico.readAll();
  QImage image;
  ASSERT_TRUE(image.loadFromData(pngBytes, "PNG")) << "nuporo.png is not a readable PNG file";
  EXPECT_EQ(image.size(), QSize(32, 32)) << "nuporo.png";
  EXPECT_EQ(image.format(), QImage::Format_Indexed8) << "nuporo.png";
  EXPECT_EQ(image.colorCount(), 256) << "nuporo.png";
  // One directory entry of 32 x 32 at 8 bits, then the PNG itself.
  ASSERT_EQ(icoBytes.size(), 22 + pngBytes.size()) << "nuporo.ico";
  EXPECT_EQ(icoBytes.left(6), QByteArray::fromHex("000001000100")) << "nuporo.ico: header";
  EXPECT_EQ(int(std::uint8_t(icoBytes[6])), 32) << "nuporo.ico: width";
  EXPECT_EQ(int(std::uint8_t(icoBytes[7])), 32) << "nuporo.ico: height";
  // Byte for byte, so after any change to nuporo.png the icon file must be built again from it.
  EXPECT_EQ(icoBytes.mid(22), pngBytes) << "nuporo.ico: the image is not nuporo.png";
}

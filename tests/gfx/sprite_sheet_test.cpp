// The sprite sheet: a picture that its loader cannot deliver at its catalogue
// size stops the load with an error naming the file and the reason.
#include "gfx/sprite_sheet.h"

#include <gtest/gtest.h>

#include <set>

#include "test_pictures.h"

using namespace gfx;

namespace {

// Stand-in pictures, except one that comes back a column short.
Surface oneTooNarrow(const PictureInfo& pic, int index) {
  if (pic.id == Pic::NUPO && index == 1) return Surface(34, 35, kBlack);
  return test::standInPicture(pic, index);
}

Surface oneMissing(const PictureInfo& pic, int index) {
  if (pic.id == Pic::KUMOM) throw PictureError(pictureFileName(pic.id, index), "is missing");
  return test::standInPicture(pic, index);
}

}  // namespace

TEST(SpriteSheet, APictureOfTheWrongSizeIsNamedWithBothSizes) {
  SpriteSheet sheet(oneTooNarrow);
  try {
    sheet(Pic::GR);
    FAIL() << "loaded a sheet with a picture of the wrong size";
  } catch (const PictureError& e) {
    EXPECT_EQ(e.file, "NUPO_1.png");
    EXPECT_EQ(e.reason, "is 34 x 35 pixels, expected 35 x 35");
  }
  EXPECT_FALSE(sheet.loaded());  // nothing half loaded
}

TEST(SpriteSheet, ALoaderFailureReachesTheCallerAndTheNextUseTriesAgain) {
  int calls = 0;
  SpriteSheet sheet([&calls](const PictureInfo& pic, int index) {
    ++calls;
    return oneMissing(pic, index);
  });
  EXPECT_THROW(sheet.load(), PictureError);
  EXPECT_FALSE(sheet.loaded());
  const int first = calls;
  EXPECT_THROW(sheet(Pic::HOU), PictureError);
  EXPECT_GT(calls, first);
}

// 51 pictures under 21 names, each asked of the loader once, at its index.
TEST(SpriteSheet, LoadsEachOfThe51PicturesOnce) {
  std::set<std::pair<int, int>> asked;
  int calls = 0;
  SpriteSheet sheet([&](const PictureInfo& pic, int index) {
    ++calls;
    EXPECT_GE(index, 0) << pic.name;
    EXPECT_LT(index, pic.count) << pic.name;
    asked.insert({int(pic.id), index});
    return test::standInPicture(pic, index);
  });
  sheet.load();
  EXPECT_EQ(calls, 51);
  EXPECT_EQ(asked.size(), 51u);
  EXPECT_EQ(kCatalogue.size(), 21u);
  EXPECT_EQ(sheet(Pic::RO, 21).ScaleWidth(), 20);
}

TEST(SpriteSheet, FileNamesFollowTheCatalogue) {
  EXPECT_EQ(pictureFileName(Pic::KUMO, 0), "KUMO.png");
  EXPECT_EQ(pictureFileName(Pic::RO, 21), "RO_21.png");
  EXPECT_EQ(pictureFileName(Pic::BAR, 0), "BAR_0.png");
}

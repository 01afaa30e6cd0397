// NUPO, the hero, seen from behind on its craft with its arms spread.
// Frame 1 differs from frame 0 only in the hem and the waistband (rows 26
// and 27), whose blocks shift by two pixels so the band shimmers in flight.
#include "art.h"

namespace pictures {

namespace {

constexpr Ink kLegend[] = {
    {'K', rgb(0, 0, 0)},       {'g', rgb(128, 128, 128)},                             // hair, hair band
    {'W', rgb(255, 255, 255)}, {'c', rgb(255, 251, 240)},                             // shirt
    {'C', rgb(223, 223, 191)},                                                        // shirt in shadow
    {'Y', rgb(255, 191, 63)},  {'o', rgb(255, 205, 63)},                              // skin, dark to light
    {'y', rgb(255, 218, 63)},  {'p', rgb(255, 223, 95)},  {'P', rgb(255, 223, 127)},  // hands
    {'N', rgb(0, 0, 128)},                                                            // emblem
    {'G', rgb(63, 159, 95)},   {'h', rgb(95, 191, 95)},                               // shorts
    {'H', rgb(127, 223, 95)},
};

constexpr std::string_view kFrame0[] = {
    "..............KKKKKKK..............", "............KKKKKKKKKKK............", "...........KKKggKKKKKKKK...........",
    "...........KKgKKKKKKKKKK...........", "..........oKKKKKKKKKKKKKo..........", ".........yoKKKKKKKKKKKKKoy.........",
    ".........YoKKKKKKKKKKKKKoY.........", "..........YKKKKKKKKKKKKKY..........", "...........KKKKKKKKKKKKK...........",
    "...........KKKKKKKKKKKKK...........", "............KKKKKKKKKKK............", ".............ggggggggg.............",
    "...............YoooY...............", "PP........WWWWcCCCCCcWWcC........PP", "PPpyyyyyyCWWWWWWWWWWWccCcCyyyyyypPP",
    "PppooooooCWWWWWWWWWWWccCcCooooooppP", "ppYYYYYYYCWWWWWWNNNWWccCcCYYYYYYYpp", "pY.......CcCWWWNNWNNWccCCC.......Yp",
    "...........WWWWNWWWNWccC...........", "...........WWWWNNWNNWccC...........", "...........WWWWWNNNWcccC...........",
    "...........WWWWWWWWWcccC...........", "...........cWWWWWWWWcccC...........", "...........cWWWWWWWccCcC...........",
    "...........CcWWWWWcccCCC...........", "...........CcccccccccCCC...........", "...........KKWWKKWWKKWWK...........",
    "..........KKhhKKhhKKhhKK...........", "...........HHhhhhhhhhhGG...........", "...........HhhhhG.hhhhGG...........",
    "..KK........oyyY...oyyY........KK..", "..KKcc.....oyyYY...oyyYY.....ccKK..", "...KYycccccccccccccccccccccccyYK...",
    ".....YYYoooooooooooooooooooYYY.....", "........YYYYYYYYYYYYYYYYYYY........",
};

// Frame 1's hem and waistband.
constexpr std::string_view kFrame1Band[] = {
    "...........WWKKWWKKWWKKW...........",
    "............KKhhKKhhKKhhK..........",
};

}  // namespace

std::vector<Art> nupo() {
  Art f0(35, 35);
  drawMap(f0, 0, 0, kFrame0, kLegend, "NUPO(0)");
  Art f1 = f0;
  for (int y = 26; y <= 27; ++y)
    for (int x = 0; x < 35; ++x) f1.clear(x, y);
  drawMap(f1, 0, 26, kFrame1Band, kLegend, "NUPO(1)");
  return {f0, f1};
}

}  // namespace pictures

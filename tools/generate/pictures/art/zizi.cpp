// ZIZI, the flying grandpa: bald with grey hair at the sides, dark glasses
// and a grin, diving to the lower right with both arms out and star-shaped
// hands, his cape streaming behind him to the upper left.
#include "art.h"

namespace pictures {

namespace {

// The cape's three reds differ only in their red part: 255, 223, 191. The suit's three colours
// keep blue at 128 and vary green: 0 for 'B', 64 for 'b', 128 for 'T', so 'b' is the step between
// the other two. Keys aren't bound to one part of the body: 'r' also shades the right of the chin,
// and 'g' edges the hands.
constexpr Ink kLegend[] = {
    {'K', rgb(0, 0, 0)},       {'R', rgb(255, 95, 63)},   {'r', rgb(223, 95, 63)}, {'d', rgb(191, 95, 63)},  // cape
    {'M', rgb(191, 63, 127)},                                                                                // cape tip
    {'Y', rgb(255, 223, 63)},  {'y', rgb(223, 183, 55)},                                                     // skin
    {'g', rgb(160, 160, 164)}, {'W', rgb(255, 255, 255)}, {'b', rgb(0, 64, 128)},  {'B', rgb(0, 0, 128)},
    {'T', rgb(0, 128, 128)},  // suit
};

// Each source line holds two rows, the even one on the left: row 19, with the glints of the
// glasses at columns 27 and 33, is the right-hand string of the tenth line. Keep the comma between
// the two. Without it C++ joins them into one string of 100 characters, which drawMap rejects for
// its length.
constexpr std::string_view kFlier[] = {
    "..................................................", "..KKK.............................................",
    ".KMMMKK...........................................", "KMMMMMMKK.........................................",
    ".KMMMMRRRKK.......................................", "..KMMMrKKRRK......................................",
    "..KMMrKKrKRRKK....................................", "...KddKrKrKKRRKK..................................",
    "....KdKrrKrKKRRRKKK...............................", ".....KdKrrKrrKKRRRRKK.............................",
    ".....KddKrrKrrKKRRRRRK............................", "......KddKrrKrrrKKRRRRKK.....KKKKK................",
    ".......KddKrrKrrrrKRRRRRK..KKYYYYYKK..............", "........KdKKrrKKrrrKKRRRRKKYYYYYYYYYK.............",
    "........KddKdrrKKrrrKKRRRRYYYYYYYYYYYK............", ".........KddKrrrKKrrrKKRRYYYYYYYYYYYYYK...........",
    ".........KddKKrrrKKrrrRKgYYYYYYYYYYYYYgK..........", ".........KdddKdrrrKKrrrggYYYYYYYYYYYYYggK.........",
    "..........KdddKdrrrrKrrggKKKKKKKKKKKKKggK.........", "..........KddddKdrrrrKrggYKWKKYYKWKKYYggK.........",
    "...........KddddKKrrrrKggYKKKKYYKKKKYYggK.........", "............KddddKKdrrrggYYYYYYyYYYYYyggK.........",
    ".............KddddKKdrrggYYYYYYYYYYYyyggK.........", "..............KdddddKdrggYYYKYYYYYKyyyggK.........",
    "...............KdddddKdrgrYYYKKKKKyyyrgrK.........", "................KddddKKdTTbYYYYYYyyyrrrrK.........",
    ".................KddddKbTTTbbYYYyybrrrrrK.........", "..................KdddbbbTTTbbbbbBbbbddK..........",
    "..................KdddbbbbTTTbbbBBBBbbdK..........", "...................KddbbbbbTTTbBBBBBBbbK..........",
    "....................KdbbbbbbTTTBBBBdBBbbK.........", "....................KdbbbbbbbTTTBBBdKBBbbK........",
    ".....................KdbbbbbbBTTTBdK.KBBbbK.......", "......................KKbbbBbbBTTKK...KBBTTK......",
    "........................KKBBBbbKK......KTTTTK.....", "..........................KKBBbbK.......KTTTTK....",
    "............................KBBbbK.......KTKKYK..K", ".............................KBBbbK.......KKYYKKKg",
    "..............................KBBbbK.K...KgYYYYYYK", "...............................KBBTTKgK..KgYYYYYK.",
    "................................KTTTTYKKKKKKYYYYK.", ".................................KTTTYYYYgKKYYYYK.",
    ".................................KgYYYYYYK.KgKKKgK", "..................................KKYYYYK...K...K.",
    "...................................KYYYYYK........", "...................................KYYKYgK........",
    "...................................KgK.KK.........", "....................................K.............",
    "..................................................", "..................................................",
};

}  // namespace

Art zizi() {
  // The picture starts fully transparent, so the empty rows 0, 48 and 49 and the dots around the
  // figure need no painting.
  Art a(50, 50);
  // The map is as large as the picture, so (0, 0) is the only corner that fits; an x0 of 1 would
  // need 51 columns and throw. The figure itself reaches both column 0 and column 49, which leaves
  // no spare column to move it sideways.
  drawMap(a, 0, 0, kFlier, kLegend, "ZIZI");
  return a;
}

}  // namespace pictures

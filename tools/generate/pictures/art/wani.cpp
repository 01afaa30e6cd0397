// WANI, the crocodile, seen from above and walking towards the bottom edge
// with its jaws open. Frame 1, the other step, is this frame mirrored.
#include "art.h"

namespace pictures {

namespace {

// The five hide colours share green 191 and blue 63 and differ only in red, which falls by 32 from
// one to the next: 191, 159, 127, 95, 63. Keys are case-sensitive: 'K' is the black outline, 'k' a
// dark red, and drawMap can't report a mix-up of the two because the legend has both. White needs
// its own key although an unpainted pixel also holds white: a '.' in an eye or tooth would leave a
// hole in the silhouette.
constexpr Ink kLegend[] = {
    {'K', rgb(0, 0, 0)},       {'H', rgb(191, 191, 63)},  // the edge that catches the light
    {'L', rgb(159, 191, 63)},                             // lit side
    {'G', rgb(127, 191, 63)},                             // the hide
    {'d', rgb(95, 191, 63)},                              // shaded side
    {'s', rgb(63, 191, 63)},                              // scutes along the back
    {'R', rgb(255, 0, 0)},                                // mouth
    {'k', rgb(159, 0, 0)},                                // the gums between the teeth
    {'W', rgb(255, 255, 255)},                            // eyes and teeth
};

// The first string is the top row. The tail's tip is in row 2 and the jaws end in row 63, so two
// rows above and six below stay empty. Head and mouth are centred on column 33, and the mouth
// widens evenly around it: one 'R' in row 53, three in row 55, five in row 58, seven in row 61,
// with a tooth or gum pixel on either side. To widen a part, take the pixels from the dots of the
// same row, which must keep its 70 characters.
constexpr std::string_view kCroc[] = {
    "......................................................................",
    "......................................................................",
    ".........................................K............................",
    ".......................................KKGK...........................",
    "......................................KHGGK...........................",
    ".....................................KHGGdK...........................",
    "....................................KLGGdK............................",
    "..................................KKLGGGdK............................",
    ".................................KHLGsGdK.............................",
    ".................................KLGsGGdK.............................",
    "................................KLGGGGdK..............................",
    "...............................KHLGssGdK..............................",
    "..............................KHLGsGGdK...............................",
    "..............................KHLGGsGdK...............................",
    ".............................KHLGsGGGdK...............................",
    ".............................KHLGGsGddK...............................",
    "............K...............KHLGssGGddK...............................",
    ".........KKKGK..............KHLGGssGddK...............................",
    ".........KGKLK..............KHLGGGGGddK...............................",
    ".........KKLGGKK............KLLGsssGddK...............KK..............",
    "........KGLGGGdGK..........KHLGGGGGGddK..............KGK..............",
    ".........KKGGdddGK.........KHLGGGGGGddK.............KKLKKK............",
    "...........KdddddGK........KHGGsssssGGK...........KKLLGGGK............",
    "...........KGdddddGKKK.....KGGGsssssGGGKKKK......KLLLGGGdK............",
    "............KGdddddGGGKKKKKLGGGGGGGGGGGdLLLKKKKKKLLLGGGdKGK...........",
    ".............KGddddddGGGGGLssGGsssssGGssdLLLLLLLLLLGGGdK.K............",
    "..............KGddddddddGGLLGGGsssssGGGddLLLLLLLLGGGGdK...............",
    "...............KGddddddddHLLGGGGGGGGGGGdddLLLLLGGGGddK................",
    "................KddddddddHLssGGsssssGGssddGGGGGGGGdKK.................",
    ".................KKddddddHLLGGGsssssGGGdddGGGGGGddK...................",
    "...................KKKddHHLLGGGGGGGGGGGddddKKKKKKK....................",
    "......................KKHHLssGGsssssGGssdddK..........................",
    ".......................KHHLLGGGsssssGGGddddK..........................",
    ".......................KHHLLGGGGGGGGGGGddddK..........................",
    ".......................KHHLssGGsssssGGssdddK..........................",
    ".......................KHHLLGGGsssssGGGddddK..........................",
    ".......................KHHLLGGGGGGGGGGGddddK..........................",
    ".......................KHHLssGGsssssGGssdddK..........................",
    "....................KKKLHHLLGGGsssssGGGddddKK.........................",
    "..................KKLLGGGHLLGGGGGGGGGGGdddLLLKKK......................",
    "................KKLLGGGGGHLssGGsssssGGssddLLLLLLKKK...................",
    "...............KLLGGGGGGdHLLGGGsssssGGGdddLLLLLLLLLKK.................",
    "..............KLLGGGGdddddLLGGGGGGGGGGGddLLLLLLLLLLLLKK...............",
    ".............KLLGGGdddddHHLLLGGGGGGGGGGddddLLLLLLLLLLLLKK.............",
    ".............KLLGGddddddKHLLLGGGGGGGGGGdddGGGGGGLLLLLLLLLKK...........",
    "............KLLGGGddKKKKWWWLLGGGGGGGGGGdWWWKKdGGGGLLLLLLGGGK..........",
    "...........KLLGGGdKK....KWWLLGGGGGGGGGGdWWK..KKKKKGGGLLGGGdK..........",
    "..........KLLGGGdK.....KWWWLLGGGGGGGGGGdWWWK......KKKGGGGdGK..........",
    "..........KLGGGdK.......KHHLLGGGGGGGGGGdddK..........KKKdGK...........",
    "........KKLGGGdK........KHHLLGGGGGGGGGGdddK.............KK............",
    ".......KGLGGGdK.........KHHLLGGGGWGGGGGdddK...........................",
    "........KKGGdK..........KHHLLGGGGkGGGGGdddK...........................",
    "........KGKdK...........KHHLLGGGGWGGGGddddK...........................",
    ".........KKGK...........KHHLLGGGkRkGGGddddK...........................",
    "...........K............KHHLLGGGWRWGGGddddK...........................",
    ".........................KHLLGGkRRRkGGdddK............................",
    ".........................KHLLGGWRRRWGGdddK............................",
    ".........................KHLLGGkRRRkGGdddK............................",
    ".........................KHLLGWRRRRRWGdddK............................",
    ".........................KHHLGkRRRRRkGdddK............................",
    ".........................KHHLLKRRRRRKGdddK............................",
    "..........................KKHkRRRRRRRkdKK.............................",
    "............................KWRRRRRRRWK...............................",
    ".............................KKKKKKKKK................................",
    "......................................................................",
    "......................................................................",
    "......................................................................",
    "......................................................................",
    "......................................................................",
    "......................................................................",
};

}  // namespace

// Art::mirrored sends column x of this picture to 69 - x, so the head's centre goes from column 33
// to 36 and the painted columns from 7..59 to 10..62. Redrawn one column further right, the
// centres would be 34 and 35, and the sideways jump between the two steps would shrink from three
// pixels to one.
Art wani() {
  // Anything smaller than the map makes drawMap throw before it paints. A larger picture is
  // accepted silently and stays transparent at the right and bottom.
  Art a(70, 70);
  // The name serves error messages only. The order of the legend has no effect while each key
  // occurs once, since the search stops at the first match.
  drawMap(a, 0, 0, kCroc, kLegend, "WANI");
  return a;
}

}  // namespace pictures

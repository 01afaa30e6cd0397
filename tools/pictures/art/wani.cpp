// WANI, the crocodile, seen from above and walking towards the bottom edge
// with its jaws open. Frame 1, the other step, is this frame mirrored.
#include "art.h"

namespace pictures {

namespace {

// Maps each letter of the drawing to its colour. Case matters: K is the black outline and k the
// dark red gum. Black and white have fixed palette entries, so this legend costs six of a
// palette's 254 free places. Sorted by red, green and blue they come out as s, d, G, k, L, R at
// entries 1 to 6. Changing a shade can therefore shift the indexes of the others in the encoded
// file, even where their own colours stay the same.
constexpr Ink kLegend[] = {
    {'K', rgb(0, 0, 0)},
    {'L', rgb(159, 191, 63)},  // lit side
    {'G', rgb(127, 191, 63)},  // the hide
    {'d', rgb(95, 191, 63)},   // shaded side
    {'s', rgb(63, 191, 63)},   // scutes along the back
    {'R', rgb(255, 0, 0)},     // mouth
    {'k', rgb(159, 0, 0)},     // the gums between the teeth
    {'W', rgb(255, 255, 255)}, // eyes and teeth
};

// One character per pixel, 70 rows of 70, with the tail tip in row 2 and the snout ending in row
// 63, counting from 0. The dot has no entry in the legend. Along the trunk the scutes repeat every
// three rows from row 25: a wide band with a pair on either side, the wide band alone, then plain
// hide. Down the edges of the mouth, white teeth and dark gums alternate from row 50 to row 59
// while the red between them widens from nothing to five pixels. An edit that moves a row should
// keep both rhythms.
constexpr std::string_view kCroc[] = {
    "......................................................................",
    "......................................................................",
    ".........................................K............................",
    ".......................................KKGK...........................",
    "......................................KLGGK...........................",
    ".....................................KLGGdK...........................",
    "....................................KLGGdK............................",
    "..................................KKLGGGdK............................",
    ".................................KLLGsGdK.............................",
    ".................................KLGsGGdK.............................",
    "................................KLGGGGdK..............................",
    "...............................KLLGssGdK..............................",
    "..............................KLLGsGGdK...............................",
    "..............................KLLGGsGdK...............................",
    ".............................KLLGsGGGdK...............................",
    ".............................KLLGGsGddK...............................",
    "............K...............KLLGssGGddK...............................",
    ".........KKKGK..............KLLGGssGddK...............................",
    ".........KGKLK..............KLLGGGGGddK...............................",
    ".........KKLGGKK............KLLGsssGddK...............KK..............",
    "........KGLGGGdGK..........KLLGGGGGGddK..............KGK..............",
    ".........KKGGdddGK.........KLLGGGGGGddK.............KKLKKK............",
    "...........KdddddGK........KLGGsssssGGK...........KKLLGGGK............",
    "...........KGdddddGKKK.....KGGGsssssGGGKKKK......KLLLGGGdK............",
    "............KGdddddGGGKKKKKLGGGGGGGGGGGdLLLKKKKKKLLLGGGdKGK...........",
    ".............KGddddddGGGGGLssGGsssssGGssdLLLLLLLLLLGGGdK.K............",
    "..............KGddddddddGGLLGGGsssssGGGddLLLLLLLLGGGGdK...............",
    "...............KGddddddddLLLGGGGGGGGGGGdddLLLLLGGGGddK................",
    "................KddddddddLLssGGsssssGGssddGGGGGGGGdKK.................",
    ".................KKddddddLLLGGGsssssGGGdddGGGGGGddK...................",
    "...................KKKddLLLLGGGGGGGGGGGddddKKKKKKK....................",
    "......................KKLLLssGGsssssGGssdddK..........................",
    ".......................KLLLLGGGsssssGGGddddK..........................",
    ".......................KLLLLGGGGGGGGGGGddddK..........................",
    ".......................KLLLssGGsssssGGssdddK..........................",
    ".......................KLLLLGGGsssssGGGddddK..........................",
    ".......................KLLLLGGGGGGGGGGGddddK..........................",
    ".......................KLLLssGGsssssGGssdddK..........................",
    "....................KKKLLLLLGGGsssssGGGddddKK.........................",
    "..................KKLLGGGLLLGGGGGGGGGGGdddLLLKKK......................",
    "................KKLLGGGGGLLssGGsssssGGssddLLLLLLKKK...................",
    "...............KLLGGGGGGdLLLGGGsssssGGGdddLLLLLLLLLKK.................",
    "..............KLLGGGGdddddLLGGGGGGGGGGGddLLLLLLLLLLLLKK...............",
    ".............KLLGGGdddddLLLLLGGGGGGGGGGddddLLLLLLLLLLLLKK.............",
    ".............KLLGGddddddKLLLLGGGGGGGGGGdddGGGGGGLLLLLLLLLKK...........",
    "............KLLGGGddKKKKWWWLLGGGGGGGGGGdWWWKKdGGGGLLLLLLGGGK..........",
    "...........KLLGGGdKK....KWWLLGGGGGGGGGGdWWK..KKKKKGGGLLGGGdK..........",
    "..........KLLGGGdK.....KWWWLLGGGGGGGGGGdWWWK......KKKGGGGdGK..........",
    "..........KLGGGdK.......KLLLLGGGGGGGGGGdddK..........KKKdGK...........",
    "........KKLGGGdK........KLLLLGGGGGGGGGGdddK.............KK............",
    ".......KGLGGGdK.........KLLLLGGGGWGGGGGdddK...........................",
    "........KKGGdK..........KLLLLGGGGkGGGGGdddK...........................",
    "........KGKdK...........KLLLLGGGGWGGGGddddK...........................",
    ".........KKGK...........KLLLLGGGkRkGGGddddK...........................",
    "...........K............KLLLLGGGWRWGGGddddK...........................",
    ".........................KLLLGGkRRRkGGdddK............................",
    ".........................KLLLGGWRRRWGGdddK............................",
    ".........................KLLLGGkRRRkGGdddK............................",
    ".........................KLLLGWRRRRRWGdddK............................",
    ".........................KLLLGkRRRRRkGdddK............................",
    ".........................KLLLLKRRRRRKGdddK............................",
    "..........................KKLkRRRRRRRkdKK.............................",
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

// Returns frame 0 only; drawn() puts it first and its mirrored copy second. The tail bends and the
// feet are placed unevenly, so the two frames have different silhouettes. They could not share one
// mask: spriteGroup would reject them through sameSilhouette. The mirrored copy brings no new
// colours, so the second frame takes up no further palette entries.
Art wani() {
  // The size must agree with the catalogue's entry for WANI, or checkSize throws when the pictures
  // are generated. Changing it means changing the map's rows and columns as well.
  Art a(70, 70);
  // The map is as large as the canvas, so it starts at the top left corner with no offset, and the
  // empty margins are part of the drawing itself.
  drawMap(a, 0, 0, kCroc, kLegend, "WANI");
  return a;
}

}  // namespace pictures

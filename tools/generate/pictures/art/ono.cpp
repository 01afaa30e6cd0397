// ONO, the flying axe: upright, a long maroon handle outlined in black and a
// broad blade to its lower right, blue-violet at the handle and brightening
// to white at the cutting edge, with a sparkle over the blade's top corner.
#include "art.h"

namespace pictures {

namespace {

constexpr Ink kLegend[] = {
    {'K', rgb(0, 0, 0)},       {'M', rgb(159, 63, 63)},   {'m', rgb(127, 63, 63)},  // handle, lit and shaded
    {'v', rgb(128, 126, 247)}, {'V', rgb(170, 168, 245)},                           // blade, from the handle out
    {'l', rgb(213, 210, 242)}, {'w', rgb(255, 251, 240)}, {'Y', rgb(255, 255, 95)},
    {'W', rgb(255, 255, 255)},  // sparkle
};

constexpr std::string_view kAxe[] = {
    "......KKKK....................", "......KMmK....................", "......KmmK....................",
    "......KMmK....................", "......KMmK....................", "......KMmK....................",
    "......KMmK....................", "......KMmK....................", "......KmmK....................",
    "......KMmK....................", "......KMmK....................", "......KMmK....................",
    "......KMmK....................", "......KMmK..............Y.....", "......KmmK..............Y.....",
    "......KMmK.............YYY....", "......KMmK..........YYYYWYYYY.", "......KMmK.............YYY....",
    "......KMmK..............Y.....", "......KMmK..............Y.....", "......KmmK....................",
    "......KMmK....................", "......KMmK.................w..", "......KMmK...............Kww..",
    "......KMmK..............Klwww.", "......KMmK............KKlwlww.", "......KmmK..........KKllwlwww.",
    "......KMmK.......KKKlllllwlww.", "......KMmK....KKKVVVllllwlwwww", "......KMmKKKKKVVVVVlVlVllwlwww",
    "......KMmKKVVVVVVVlVllllllwwww", "......KMmKKvKVvVvVVlVllllllwww", "......KmmKKvVvVVVVlVllllwlwwww",
    "......KMmKKvvVvVVVVlVlVllwlwww", "......KMmKKvVvVVVVlVllllllwwww", "......KMmKKvKVvVvVVlVllllllwww",
    "......KMmKKvVvVVVVlVllllwlwwww", "......KMmKKKKVvVVVVlVlVllwlwww", "......KmmK...KKKVVlVllllllwwww",
    "......KMmK......KVVlVllllllwww", "......KMmK.......KKVllllwlwwww", "......KMmK.........KVlVllwlwww",
    "......KKKK..........Klllllwwww", ".....................Klllllwww", "......................Klwlwww.",
    ".......................Klwlww.", "........................Klwww.", ".........................Klww.",
    "..........................ww..", "...........................w..",
};

}  // namespace

Art ono() {
  Art a(30, 50);
  drawMap(a, 0, 0, kAxe, kLegend, "ONO");
  return a;
}

}  // namespace pictures

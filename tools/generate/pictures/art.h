// The game's art, one builder per picture name (sources under art/).
#pragma once

#include <vector>

#include "canvas.h"

namespace pictures {

std::vector<Art> nupo();  // the hero, frames 0 and 1
std::vector<Art> ro();    // the 22 shots, one silhouette for all
Art kumo();               // the cloud
Art sima();               // the island
Art hou();                // the angry ball
Art zizi();               // the caped flier
Art wani();               // the crocodile, frame 0 (frame 1 is its mirror)
Art ono();                // the axe
std::vector<Art> baku();  // the explosion, frames 0 to 2

// Pictures without a mask; every pixel of them is opaque.
Art gr();        // the background strip
Art su();        // the score digits
Art barFrame();  // BAR(0), the gauge frame
Art barStrip();  // BAR(1), the gauge colour strip

Art icon();  // the program's icon, 32 x 32

// The colour ramp at column x of a strip `width` wide, each component
// rounded to the nearest whole number.
Rgb rampColour(Rgb from, Rgb to, int x, int width);

}  // namespace pictures

// What the tests and the benchmark draw with when the game's own art is not
// the point: stand-in pictures of the catalogue's sizes, a surface whose
// every pixel is distinct, and the direct masked select to check the fused
// masked transfer against.
#pragma once

#include "gfx/sprite_sheet.h"
#include "gfx/surfaces.h"

namespace test {

// Every sprite a solid colour of its own inside a full black mask, GR and
// BAR(1) as colour ramps, BAR(0) as the gauge frame, SU as seven-segment
// digits in grey cells. Usable as a gfx::PictureLoader.
gfx::Surface standInPicture(const gfx::PictureInfo& pic, int index);

// Pixel (x, y) is rgb(x, y, 77): a misplaced row or column shows.
gfx::Surface numbered(int w, int h);

// The direct select, for art that keeps the mask rules (mask pure black or
// white, sprite white wherever the mask is white): mask black takes the
// sprite pixel, mask white keeps the destination. Same pixels as
// gfx::MaskedBlt for such art.
void MaskedSelect(gfx::Surface& dest, int x, int y, int w, int h, const gfx::Surface& mask, const gfx::Surface& sprite);

}  // namespace test

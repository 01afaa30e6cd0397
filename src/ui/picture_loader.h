// Reads the game's pictures, compiled into the program as PNG resources
// under :/pictures/, into the renderer's surfaces.
#pragma once

#include <QImage>

#include "gfx/sprite_sheet.h"

namespace ui {

// The loader the program's sprite sheet uses. Throws gfx::PictureError
// naming the picture file and the reason when one is missing or unreadable.
gfx::PictureLoader resourcePictureLoader();

// A decoded picture as a surface (the alpha channel, if any, is dropped).
gfx::Surface toSurface(const QImage& image);

}  // namespace ui

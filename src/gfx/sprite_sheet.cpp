/*
 * Builds the surfaces in catalogue order, one inner vector per name, so that a Pic and a frame
 * number index them directly once load() has run.
 */
#include "gfx/sprite_sheet.h"

namespace gfx {

std::string pictureFileName(Pic id, int index) {
  const PictureInfo& p = info(id);
  if (p.count == 1) return std::string(p.name) + ".png";
  return std::string(p.name) + "_" + std::to_string(index) + ".png";
}

PictureError::PictureError(const std::string& file_, const std::string& reason_)
    : std::runtime_error(file_ + ": " + reason_), file(file_), reason(reason_) {}

SpriteSheet::SpriteSheet(PictureLoader loader) : loader_(std::move(loader)) {}

void SpriteSheet::load() {
  if (loaded()) return;
  // Filled aside and moved into pictures_ only when complete: if the loader or the size check
  // throws, loaded() stays false and the next use starts again from the first picture.
  std::vector<std::vector<Surface>> pictures;
  pictures.reserve(kCatalogue.size());
  for (const PictureInfo& p : kCatalogue) {
    std::vector<Surface>& set = pictures.emplace_back();
    for (int i = 0; i < p.count; ++i) {
      Surface s = loader_(p, i);
      if (s.ScaleWidth() != p.width || s.ScaleHeight() != p.height)
        throw PictureError(pictureFileName(p.id, i), "is " + std::to_string(s.ScaleWidth()) + " x " +
                                                         std::to_string(s.ScaleHeight()) + " pixels, expected " +
                                                         std::to_string(p.width) + " x " + std::to_string(p.height));
      set.push_back(std::move(s));
    }
  }
  pictures_ = std::move(pictures);
}

const Surface& SpriteSheet::operator()(Pic id, int index) {
  load();
  // As std::size_t a negative index becomes huge, so at() throws std::out_of_range for it as for
  // one past the last frame, such as 2 for NUPO.
  return pictures_[std::size_t(id)].at(std::size_t(index));
}

}  // namespace gfx

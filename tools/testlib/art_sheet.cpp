/*
 * Draws the whole set of pictures once, up front, and returns a loader that looks surfaces up by
 * file name, throwing for a name the generator did not produce.
 */
#include "art_sheet.h"

#include <map>
#include <memory>

#include "pictures.h"

namespace tools {

gfx::PictureLoader artLoader() {
  auto surfaces = std::make_shared<std::map<std::string, gfx::Surface>>();
  for (const pictures::Picture& p : pictures::gamePictures()) {
    gfx::Surface s(p.width, p.height, gfx::kBlack);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const pictures::Rgb c = p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)];
        s.set(x, y, gfx::rgb(c.r, c.g, c.b));
      }
    surfaces->emplace(p.name, std::move(s));
  }
  // Captures the shared pointer by value, so the map outlives this function.
  return [surfaces](const gfx::PictureInfo& pic, int index) {
    const std::string name = gfx::pictureFileName(pic.id, index);
    const auto it = surfaces->find(name);
    if (it == surfaces->end()) throw gfx::PictureError(name, "is not drawn by the picture generator");
    return it->second;
  };
}

}  // namespace tools

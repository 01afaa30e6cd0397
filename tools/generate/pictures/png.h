// A tiny deterministic PNG writer for 8-bit indexed pictures.
//
// The zlib stream holds stored (uncompressed) deflate blocks, so the bytes
// depend on nothing but the pixels and the palette: the committed pictures
// come out the same on every machine and with every zlib.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pictures {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  auto operator<=>(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 256>;
using Bytes = std::vector<std::uint8_t>;

std::uint32_t crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0);
std::uint32_t adler32(std::span<const std::uint8_t> data);

// A colour type 3, bit depth 8 PNG of width x height palette indexes, row by
// row, with a full 256-entry PLTE and, when `alpha` is not empty, a tRNS
// chunk giving the opacity of the first alpha.size() entries.
Bytes encodeIndexedPng(int width, int height, std::span<const std::uint8_t> indexes, const Palette& palette,
                       std::span<const std::uint8_t> alpha = {});

// A Windows icon holding one PNG image of the given size.
Bytes wrapPngAsIco(const Bytes& png, int width, int height);

}  // namespace pictures

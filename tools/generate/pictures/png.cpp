/*
 * Builds PNG and ICO files byte by byte in memory. The encoder assembles header, palette, optional
 * alpha and pixel data, passing each through one chunk writer that adds length and checksum. Pixel
 * rows are wrapped as an uncompressed zlib stream first. PNG and zlib checksums are big-endian,
 * while deflate block lengths and ICO fields are little-endian, hence the two sets of put helpers.
 */
#include "png.h"

#include <stdexcept>

namespace pictures {

namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // The bit-reversed CRC-32 polynomial, matching the right shift in crc32.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr auto kCrcTable = makeCrcTable();

void put32(Bytes& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v >> 24));
  out.push_back(std::uint8_t(v >> 16));
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}

void putLe16(Bytes& out, unsigned v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}

void putLe32(Bytes& out, std::uint32_t v) {
  putLe16(out, v & 0xFFFF);
  putLe16(out, v >> 16);
}

void chunk(Bytes& out, const char type[4], const Bytes& data) {
  put32(out, std::uint32_t(data.size()));
  // The checksum covers type and data but not the length, so the start is taken after the length
  // is written.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc32(std::span(out).subspan(start)));
}

// zlib wrapper around stored deflate blocks of at most 65535 bytes.
Bytes storedZlib(const Bytes& raw) {
  Bytes z{0x78, 0x01};
  std::size_t pos = 0;
  // Runs at least once, so empty input still gets a final block. A 256 x 256 picture has 257 * 256
  // = 65792 raw bytes: one block of 65535 flagged 0, then one of 257 flagged 1.
  do {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    const bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    putLe16(z, unsigned(n));
    // Deflate requires the length's one's complement after it.
    putLe16(z, unsigned(~n & 0xFFFF));
    z.insert(z.end(), raw.begin() + std::ptrdiff_t(pos), raw.begin() + std::ptrdiff_t(pos + n));
    pos += n;
  } while (pos < raw.size());
  put32(z, adler32(raw));
  return z;
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> data, std::uint32_t crc) {
  // Inverting on entry and exit lets an earlier result be passed back in to continue the checksum
  // over more data.
  crc = ~crc;
  for (std::uint8_t b : data) crc = kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t adler32(std::span<const std::uint8_t> data) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : data) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

Bytes encodeIndexedPng(int width, int height, std::span<const std::uint8_t> indexes, const Palette& palette,
                       std::span<const std::uint8_t> alpha) {
  if (width <= 0 || height <= 0 || indexes.size() != std::size_t(width) * std::size_t(height))
    throw std::invalid_argument("encodeIndexedPng: pixel count does not match the size");

  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  Bytes ihdr;
  put32(ihdr, std::uint32_t(width));
  put32(ihdr, std::uint32_t(height));
  ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});  // depth 8, palette, deflate, no filter, no interlace
  chunk(out, "IHDR", ihdr);

  Bytes plte;
  for (const Rgb& c : palette) plte.insert(plte.end(), {c.r, c.g, c.b});
  chunk(out, "PLTE", plte);
  if (!alpha.empty()) chunk(out, "tRNS", Bytes(alpha.begin(), alpha.end()));

  Bytes raw;
  // One extra byte per row for the filter type.
  raw.reserve(std::size_t(height) * std::size_t(width + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter type None
    const auto row = indexes.subspan(std::size_t(y) * std::size_t(width), std::size_t(width));
    raw.insert(raw.end(), row.begin(), row.end());
  }
  chunk(out, "IDAT", storedZlib(raw));
  chunk(out, "IEND", {});
  return out;
}

Bytes wrapPngAsIco(const Bytes& png, int width, int height) {
  Bytes ico;
  putLe16(ico, 0);  // reserved
  putLe16(ico, 1);  // type: icon
  putLe16(ico, 1);  // one image
  // The size field is a single byte, in which 0 stands for 256.
  ico.push_back(std::uint8_t(width >= 256 ? 0 : width));
  ico.push_back(std::uint8_t(height >= 256 ? 0 : height));
  ico.push_back(0);  // colour count: 0 for 256 or more
  ico.push_back(0);  // reserved
  putLe16(ico, 1);   // planes
  putLe16(ico, 8);   // bits per pixel
  putLe32(ico, std::uint32_t(png.size()));
  putLe32(ico, 6 + 16);  // the image follows the one directory entry
  ico.insert(ico.end(), png.begin(), png.end());
  return ico;
}

}  // namespace pictures

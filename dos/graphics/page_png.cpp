#include "dos/graphics/page_png.h"

#include <zlib.h>

#include <fstream>

namespace bgi {
namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> EncodePalettePng(const Framebuffer& page) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, kWidth);
  Put32(header, kHeight);
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, no interlace
  Chunk(out, "IHDR", header);
  std::vector<std::uint8_t> palette;
  for (std::uint32_t rgb : kPalette) {
    palette.push_back(static_cast<std::uint8_t>(rgb >> 16));
    palette.push_back(static_cast<std::uint8_t>(rgb >> 8));
    palette.push_back(static_cast<std::uint8_t>(rgb));
  }
  Chunk(out, "PLTE", palette);
  // Every row with filter 0 (none), then deflated as one stream.
  std::vector<std::uint8_t> raw;
  raw.reserve((kWidth + 1) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), page.pixels + y * kWidth, page.pixels + (y + 1) * kWidth);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(size);
  compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

bool WritePalettePng(const std::string& path, const Framebuffer& page) {
  std::vector<std::uint8_t> png = EncodePalettePng(page);
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(f);
}

}  // namespace bgi

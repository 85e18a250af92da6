/*
 * Encodes a page as PNG bytes in memory through libpng, and writes such bytes to a file. libpng
 * hands its output piece by piece to AppendToVector, which grows the vector that EncodePalettePng
 * returns. An empty vector stands for failure, so WritePalettePng tests for it before opening the
 * file, and a failed encoding leaves an existing file as it was.
 */
#include "dos/graphics/page_png.h"

#include <png.h>

#include <fstream>

namespace bgi {
namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

}  // namespace

std::vector<std::uint8_t> EncodePalettePng(const Framebuffer& page) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return out;
  png_infop info = png_create_info_struct(png);
  // libpng reports its errors by longjmp; nothing here owns a destructor
  // that the jump would skip.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &out, AppendToVector, NoFlush);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    // Each cast keeps the low byte only: 0xAA5500 gives 0xAA, then 0x55 out of 0xAA55, then 0x00.
    palette[i].red = static_cast<png_byte>(kPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(kPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kPalette[i]);
  }
  png_set_PLTE(png, info, palette, 16);
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < kHeight; ++y) {
    // At 8 bits a pixel, a page row already has the PNG row's layout.
    png_write_row(png,
                  const_cast<png_bytep>(page.pixels + static_cast<std::ptrdiff_t>(y) * kWidth));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool WritePalettePng(const std::string& path, const Framebuffer& page) {
  std::vector<std::uint8_t> png = EncodePalettePng(page);
  if (png.empty()) return false;
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // A failed open makes the write do nothing, so this one test covers both.
  return static_cast<bool>(f);
}

}  // namespace bgi

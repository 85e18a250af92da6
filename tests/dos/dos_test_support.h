// Helpers of the DOS screen tests: a headless screen per test, pixel
// queries, and golden pages compared by palette index.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dos/graphics/bgi.h"
#include "dos/graphics/headless.h"
#include "dos/graphics/page_png.h"
#include "dos/screens.h"

namespace dos_testing {

// Starts graphics on a fresh headless backend with the given key script.
inline bgi::HeadlessBackend& StartHeadless(std::string_view script = "") {
  std::deque<int> keys;
  EXPECT_TRUE(bgi::ParseKeyScript(script, &keys)) << script;
  bgi::HeadlessBackend& b = bgi::UseHeadless(std::move(keys));
  dos::StartGraphics();
  return b;
}

// The colours found in a rectangle (corners included), each once.
inline std::set<int> ColoursIn(const bgi::Framebuffer& f, int left, int top, int right,
                               int bottom) {
  std::set<int> s;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) s.insert(f.at(x, y));
  return s;
}

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

// The smallest rectangle around the pixels of `colour` within a region.
inline Box BoundsOf(const bgi::Framebuffer& f, int colour, int left, int top, int right,
                    int bottom) {
  Box b;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (f.at(x, y) == colour) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// Rows of a region that hold at least one pixel of `colour`.
inline std::vector<int> RowsWith(const bgi::Framebuffer& f, int colour, int left, int top,
                                 int right, int bottom) {
  std::vector<int> rows;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (f.at(x, y) == colour) {
        rows.push_back(y);
        break;
      }
  return rows;
}

// A palette PNG's pixel indices, read back with libpng; nothing when the
// file is missing or is no 640 x 480 palette image.
inline std::optional<std::vector<std::uint8_t>> ReadPaletteIndices(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  if (image.width != bgi::kWidth || image.height != bgi::kHeight ||
      !(image.format & PNG_FORMAT_FLAG_COLORMAP)) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB_COLORMAP;
  std::vector<std::uint8_t> indices(PNG_IMAGE_SIZE(image));
  std::vector<std::uint8_t> colourmap(PNG_IMAGE_COLORMAP_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, indices.data(), 0, colourmap.data()))
    return std::nullopt;
  // Map the file's colour map back onto our palette's numbers.
  std::vector<std::uint8_t> to_ours(image.colormap_entries, 255);
  for (unsigned i = 0; i < image.colormap_entries; ++i) {
    std::uint32_t rgb =
        (colourmap[3 * i] << 16) | (colourmap[3 * i + 1] << 8) | colourmap[3 * i + 2];
    for (int c = 0; c < 16; ++c)
      if (bgi::kPalette[c] == rgb) to_ours[i] = static_cast<std::uint8_t>(c);
  }
  for (std::uint8_t& p : indices) p = to_ours[p];
  return indices;
}

// Compares the page with tests/golden/dos/<name>.png by palette index.
// KV_UPDATE_GOLDEN=1 writes the page as the new golden instead.
inline void ExpectMatchesGolden(const bgi::Framebuffer& page, const std::string& name) {
  const std::string path = std::string(KV_GOLDEN_DIR) + "/" + name + ".png";
  if (std::getenv("KV_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(bgi::WritePalettePng(path, page)) << path;
    return;
  }
  auto golden = ReadPaletteIndices(path);
  ASSERT_TRUE(golden.has_value()) << "cannot read golden " << path;
  int differing = 0, first = -1;
  for (int i = 0; i < bgi::kWidth * bgi::kHeight; ++i)
    if ((*golden)[i] != page.pixels[i]) {
      if (first < 0) first = i;
      ++differing;
    }
  EXPECT_EQ(differing, 0) << name << ": first difference at x=" << first % bgi::kWidth
                          << " y=" << first / bgi::kWidth;
}

}  // namespace dos_testing

#pragma once
// A bitmap font for tests, drawn by the test itself: white ink on the
// magenta key colour, one cell per character. Needs no window, only an
// install folder (gInstallFolder) whose dat/art folder can be written.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/fonts.h"
#include "tests/platform/test_images.h"

struct TestGlyph {
  int32_t width;   // ink columns from column 1 of the cell; 0 = no ink
  int32_t top;     // first ink row
  int32_t bottom;  // last ink row
};

constexpr int32_t kTestCellWidth = 8;
constexpr int32_t kTestCellHeight = 10;
constexpr int32_t kTestCellsPerRow = 16;

// Cells for the codes fromCode .. toCode in one group from cell (0, 0);
// glyphOf(code) gives each one's ink. Returns the font number (-1 when it
// cannot be made).
template <class GlyphOf>
int32_t AddTestBitmapFont(const std::filesystem::path& installFolder, const std::string& fileName,
                          uint32_t firstCode, uint32_t fromCode, uint32_t toCode, GlyphOf glyphOf) {
  const int32_t count = static_cast<int32_t>(toCode - fromCode + 1);
  const int32_t rows = (count + kTestCellsPerRow - 1) / kTestCellsPerRow;
  const int32_t width = kTestCellWidth * kTestCellsPerRow, height = kTestCellHeight * rows;
  std::vector<uint32_t> px(static_cast<size_t>(width) * height, 0xFFFF00FFu);
  for (int32_t i = 0; i < count; ++i) {
    TestGlyph g = glyphOf(fromCode + static_cast<uint32_t>(i));
    int32_t left = (i % kTestCellsPerRow) * kTestCellWidth, top = (i / kTestCellsPerRow) * kTestCellHeight;
    for (int32_t y = g.top; g.width > 0 && y <= g.bottom; ++y) {
      for (int32_t x = 1; x <= g.width; ++x) px[static_cast<size_t>(top + y) * width + left + x] = 0xFFFFFFFFu;
    }
  }
  std::filesystem::path path = installFolder / "dat" / "art" / fileName;
  std::filesystem::create_directories(path.parent_path());
  if (!test_images::WriteFile(path.string(), test_images::Tga32(px, width, height))) return -1;
  std::u16string wide(fileName.begin(), fileName.end());
  const FontCellGroup group{fromCode, 0, 0, count};
  return AddBitmapFont(wide.c_str(), firstCode, kTestCellWidth, kTestCellHeight, kTestCellsPerRow, &group, 1);
}

// Every character from "!" to "~" three pixels wide (four with the one
// pixel between characters), ink rows 1 .. 8; the space measures like "1".
inline int32_t AddFixedWidthTestFont(const std::filesystem::path& installFolder) {
  return AddTestBitmapFont(installFolder, "fixedfont.tga", 0, 32, 126, [](uint32_t code) {
    return code == 32 ? TestGlyph{0, 0, 0} : TestGlyph{3, 1, 8};
  });
}

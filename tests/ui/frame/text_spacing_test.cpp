// The generated bitmap fonts drawn through the window and read back pixel by
// pixel: a colon keeps a gap from the letter before it, a word gap is the
// face's space (narrower than a letter), and the drawn line stays within its
// measured width.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/fonts.h"
#include "engine/primitives.h"
#include "engine/text_draw.h"
#include "platform/render.h"
#include "tests/ui/ui_fixture.h"

namespace {

namespace fs = std::filesystem;

// The build's generated data folder (the tests run in the build folder's
// tests folder or one below it).
fs::path GeneratedDat() {
  fs::path dat = fs::current_path() / "dat";
  if (!fs::exists(dat / "ostravoart.txt")) dat = fs::current_path().parent_path() / "dat";
  return dat;
}

struct FontLine {
  std::string file;
  int32_t cellWidth = 0, cellHeight = 0, cellsPerRow = 0;
  std::vector<FontCellGroup> groups;
};

// The art description's FONT line of the font id: "FONT,0,file,first,id,w,h,
// per row,{code,column,row,count}...".
bool ReadFontLine(uint32_t id, FontLine* out) {
  std::ifstream in(GeneratedDat() / "ostravoart.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("FONT,", 0) != 0) continue;
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    if (f.size() < 12 || std::stoul(f[4]) != id) continue;
    out->file = f[2];
    out->cellWidth = std::stoi(f[5]);
    out->cellHeight = std::stoi(f[6]);
    out->cellsPerRow = std::stoi(f[7]);
    for (size_t g = 8; g + 3 < f.size(); g += 4) {
      out->groups.push_back({static_cast<uint32_t>(std::stoul(f[g])), std::stoi(f[g + 1]), std::stoi(f[g + 2]),
                             std::stoi(f[g + 3])});
    }
    return true;
  }
  return false;
}

class TextSpacingTest : public UiTest {
 protected:
  // The runs of columns that hold ink in the line drawn at (x, y): each run's
  // first and last column.
  std::vector<std::pair<int32_t, int32_t>> InkRuns(const char16_t* text, int32_t x, int32_t y, int32_t height) {
    Rect all{0, 0, width_, height_};
    FillRectangle(&all, 0xFF000000u, nullptr);
    DrawTextAt(x, y, text, nullptr);
    std::vector<uint32_t> px(static_cast<size_t>(width_ * height_));
    EXPECT_TRUE(PlatformReadBackBuffer(nullptr, px.data(), width_ * 4));
    std::vector<std::pair<int32_t, int32_t>> runs;
    bool inside = false;
    for (int32_t cx = 0; cx < width_; ++cx) {
      bool ink = false;
      for (int32_t cy = y; cy < y + height && cy < height_ && !ink; ++cy) {
        const uint32_t p = px[static_cast<size_t>(cy * width_ + cx)];
        ink = ((p >> 16) & 0xFF) > 60 || ((p >> 8) & 0xFF) > 60 || (p & 0xFF) > 60;
      }
      if (ink && !inside) runs.push_back({cx, cx});
      if (ink) runs.back().second = cx;
      inside = ink;
    }
    return runs;
  }
};

TEST_F(TextSpacingTest, GeneratedFontsKeepTheFacesLetterAndWordGaps) {
  for (uint32_t id : {1u, 3u, 4u, 6u}) {
    FontLine line;
    ASSERT_TRUE(ReadFontLine(id, &line)) << "the build generates font " << id;
    fs::create_directories((root_ / "dat" / "art" / line.file).parent_path());
    fs::copy_file(GeneratedDat() / "art" / line.file, root_ / "dat" / "art" / line.file,
                  fs::copy_options::overwrite_existing);
    const std::u16string file(line.file.begin(), line.file.end());
    const int32_t font = AddBitmapFont(file.c_str(), 0, line.cellWidth, line.cellHeight, line.cellsPerRow,
                                       line.groups.data(), static_cast<int32_t>(line.groups.size()));
    ASSERT_GE(font, 0) << id;
    PushFont(font);
    SetFontColour(0xFFFFFFFFu);
    const int32_t height = TextExtent(nullptr, -1);
    const int32_t letterN = gFontRecords[font].bitmap->glyphs[u'n'].advance;

    // A colon keeps a gap from the letter before it.
    for (const char16_t* pair : {u"n:", u"e:", u"On:", u"d:"}) {
      const auto runs = InkRuns(pair, 10, 10, height);
      ASSERT_GE(runs.size(), 2u) << "font " << id << ": the glyphs of " << std::string(pair, pair + 1) << " touch";
      const int32_t gap = runs[runs.size() - 1].first - runs[runs.size() - 2].second - 1;
      EXPECT_GE(gap, 1) << "font " << id;
    }
    // A word gap is the face's space: more than a letter gap, narrower than
    // a letter.
    const auto letters = InkRuns(u"oo", 10, 10, height);
    const auto words = InkRuns(u"o o", 10, 10, height);
    ASSERT_EQ(words.size(), 2u) << id;
    // Letters may meet, as in the face (bold, serifs): then their gap is 0.
    const int32_t letterGap = letters.size() < 2 ? 0 : letters[1].first - letters[0].second - 1;
    const int32_t wordGap = words[1].first - words[0].second - 1;
    EXPECT_GT(wordGap, letterGap) << "font " << id;
    EXPECT_LT(wordGap, letterN) << "font " << id << ": the word gap is no wider than an n";

    // The drawn line ends within its measured width.
    const char16_t kLine[] = u"Saved On: Soviet Union: 12/14";
    const auto ink = InkRuns(kLine, 10, 10, height);
    ASSERT_FALSE(ink.empty());
    EXPECT_LE(ink.back().second - 10 + 1, TextWidth(kLine, -1)) << "font " << id;
    EXPECT_GE(ink.back().second - 10 + 1, TextWidth(kLine, -1) - static_cast<int32_t>(std::size(kLine)) - 2)
        << "font " << id;
    if (id == 4) {
      DrawTextAt(10, 40, u"Enter name for save game:  Saved On:  Soviet Union:  SHOW AUTOSAVES", nullptr);
      SaveScreenshot("text_spacing_font4");
    }
    RestoreFontColour();
    PopFont();
  }
}

}  // namespace

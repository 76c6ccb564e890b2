#include "engine/texture_prefetch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/textures.h"
#include "platform/texture.h"
#include "tests/engine/gfx_fixture.h"

namespace {

using TexturePrefetchTest = GfxTest;

struct Loaded {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t fileFormat = 0;
  std::vector<uint32_t> texels;
  bool operator==(const Loaded&) const = default;
};

// The texture LoadTextureFile makes of the file, read back and freed.
Loaded Load(const char16_t* name) {
  Loaded out;
  const int32_t number = LoadTextureFile(name, 9, kMagenta, 0, false);
  if (number <= 0) return out;
  const TextureRecord& r = gTextureRecords[number];
  out.width = r.width;
  out.height = r.height;
  out.fileFormat = r.imageInfo.fileFormat;
  for (int32_t y = 0; y < r.height; ++y) {
    for (int32_t x = 0; x < r.width; ++x) {
      uint32_t c = 0;
      TexelHitTest(number, x, y, &c);
      out.texels.push_back(c);
    }
  }
  FreeTexture(number);
  return out;
}

}  // namespace

// Pictures decoded ahead give the very textures the plain load makes, taken
// in any order; a BMP under a TGA name, a damaged file, a file named in
// another case and a file never listed load (or fail) as before.
TEST_F(TexturePrefetchTest, PicturesDecodedAheadMakeTheTexturesAPlainLoadMakes) {
  std::vector<std::u16string> names;
  std::vector<std::u16string> loads;
  for (int i = 0; i < 60; ++i) {  // more than the workers decode ahead
    std::vector<uint32_t> px;
    for (int k = 0; k < 12; ++k) px.push_back(k % 3 == 0 ? kMagenta : 0xFF000000u + static_cast<uint32_t>(i * 977 + k));
    const std::string file = "map/r" + std::to_string(i) + ".tga";
    WriteArt(file, test_images::Tga32(px, 4, 3));
    names.push_back(std::u16string(file.begin(), file.end()));
  }
  WriteArt("gui/bmp.tga", test_images::Bmp24({kRed, kGreen, kBlue, kMagenta}, 2, 2));
  // A header claiming 64 x 64 true-colour pixels over two bytes of them.
  WriteArt("gui/damaged.tga", std::vector<uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 32, 8, 1, 2});
  WriteArt("gui/Case.tga", test_images::Tga32({kRed, kGreen}, 2, 1));
  WriteArt("gui/unlisted.tga", test_images::Tga32({kBlue, kRed}, 1, 2));
  for (const char16_t* n : {u"gui/bmp.tga", u"gui/damaged.tga", u"gui/case.tga", u"map/r5.tga"}) names.push_back(n);
  // Loaded out of the listed order, one twice, one never listed.
  for (int i = 59; i >= 0; i -= 2) loads.push_back(names[static_cast<size_t>(i)]);
  for (int i = 0; i < 60; i += 2) loads.push_back(names[static_cast<size_t>(i)]);
  for (const char16_t* n : {u"gui/bmp.tga", u"gui/damaged.tga", u"gui/case.tga", u"map/r5.tga", u"gui/unlisted.tga"}) {
    loads.push_back(n);
  }

  std::vector<Loaded> plain;
  for (const std::u16string& n : loads) plain.push_back(Load(n.c_str()));
  ASSERT_GT(plain[0].width, 0);
  EXPECT_EQ(plain[60].fileFormat, IMAGE_FILE_FORMAT_BMP);
  EXPECT_EQ(plain[61].width, 0) << "the damaged file loads nothing";
  EXPECT_EQ(plain[62].width, 2) << "found whatever its case";

  const TexturePrefetchCounts before = TexturePrefetchCounters();
  StartTexturePrefetch(names);
  std::vector<Loaded> ahead;
  for (const std::u16string& n : loads) ahead.push_back(Load(n.c_str()));
  StopTexturePrefetch();
  const TexturePrefetchCounts after = TexturePrefetchCounters();
  for (size_t i = 0; i < loads.size(); ++i) {
    EXPECT_TRUE(ahead[i] == plain[i]) << std::string(loads[i].begin(), loads[i].end());
  }
  EXPECT_EQ(after.taken - before.taken, 61) << "the sixty pictures and the one named in its file's case";
  EXPECT_EQ(after.decoded - before.decoded, 61);

  // Started and stopped with nothing taken: the pictures are dropped.
  StartTexturePrefetch(names);
  StopTexturePrefetch();
  DecodedImage image;
  EXPECT_FALSE(TakePrefetchedPicture(u"map/r1.tga", &image)) << "no prefetch runs";
}

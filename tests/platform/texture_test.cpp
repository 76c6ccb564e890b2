/*
 * Checks textures from creation to screen: pictures built in code are loaded from a file or from
 * memory, or filled in by hand, then read back through a lock and drawn so that the resulting
 * pixels can be compared. Stored texels and drawn pixels are checked separately, because a texel
 * is kept in the texture's own format while a pixel is read as 32-bit colour. The remaining cases
 * cover refused input, the exclusive lock and textures that exist before there is a window. One
 * small picture serves the loading tests, so expected values can be looked up in it by column and
 * row.
 */
#include "render_fixture.h"
#include "test_images.h"

#include <cstring>
#include <string>

namespace {

// Passed as the colour key in the loading tests. A key of 0 turns keying off, so these texels then
// load as ordinary opaque ones.
constexpr uint32_t kMagenta = 0xFFFF00FFu;

// The running test's name goes into the file name, so tests using the same short name don't
// overwrite each other's files. Call it only from inside a test: gtest has no current test info
// elsewhere.
std::string TempPath(const char* name) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return ::testing::TempDir() + "/" + info->name() + "_" + name;
}

// Returns the raw stored texel, not a colour: a 16-bit format comes back in the low half with
// zeros above. It takes a lock of its own, so the caller must not be holding one on the same
// texture.
uint32_t Texel(PlatformTexture* t, int x, int y) {
  PlatformLockedRect lock;
  EXPECT_TRUE(PlatformLockTexture(t, &lock, true));
  // The pitch counts bytes, so the row is found on a byte pointer before the column is scaled by
  // the texel size.
  const uint8_t* row = static_cast<const uint8_t*>(lock.bits) + y * lock.pitch;
  uint32_t v = 0;
  if (PlatformBytesPerTexel(PlatformTextureFormat(t)) == 4) {
    std::memcpy(&v, row + x * 4, 4);
  } else {
    uint16_t s;
    std::memcpy(&s, row + x * 2, 2);
    v = s;
  }
  PlatformUnlockTexture(t);
  return v;
}

// 4 x 2: magenta corners, red, green, blue and a half-transparent white.
const std::vector<uint32_t> kPicture = {kMagenta, kRed,   kGreen, kMagenta,
                                        kBlue,    kWhite, 0x80FFFFFFu, kMagenta};

}  // namespace

TEST_F(RenderTest, ColourKeyMakesItsTexelsTransparent) {
  std::string path = TempPath("key.bmp");
  ASSERT_TRUE(test_images::WriteFile(path, test_images::Bmp24(kPicture, 4, 2)));
  PlatformImageInfo info{};
  PlatformTexture* keyed = PlatformLoadTextureFile(path.c_str(), kMagenta, TEXTURE_FORMAT_A8R8G8B8, &info);
  ASSERT_NE(keyed, nullptr);
  Keep(keyed);
  EXPECT_EQ(info.width, 4);
  EXPECT_EQ(info.height, 2);
  EXPECT_EQ(info.fileFormat, IMAGE_FILE_FORMAT_BMP);
  // The info describes the file's 24-bit pixels, not the 32-bit format asked for the texture.
  EXPECT_EQ(info.format, TEXTURE_FORMAT_R8G8B8);
  EXPECT_EQ(PlatformTextureWidth(keyed), 4);
  EXPECT_EQ(Texel(keyed, 0, 0), 0u);  // transparent black
  EXPECT_EQ(Texel(keyed, 3, 1), 0u);
  EXPECT_EQ(Texel(keyed, 1, 0), kRed);
  EXPECT_EQ(Texel(keyed, 2, 1), kWhite);  // a BMP has no alpha: opaque

  PlatformTexture* plain = PlatformLoadTextureFile(path.c_str(), 0, TEXTURE_FORMAT_A8R8G8B8);
  ASSERT_NE(plain, nullptr);
  Keep(plain);
  EXPECT_EQ(Texel(plain, 0, 0), kMagenta);

  // A blue background tells a skipped texel from one drawn black. With the sprite at 10,10, texel
  // 3,1 lands on pixel 13,11.
  PlatformClear(nullptr, kBlue);
  PlatformSprite s;
  s.x = 10;
  s.y = 10;
  PlatformDrawSprite(keyed, nullptr, s);
  EXPECT_EQ(Pixel(10, 10), kBlue);
  EXPECT_EQ(Pixel(11, 10), kRed);
  EXPECT_EQ(Pixel(13, 11), kBlue);
}

TEST_F(RenderTest, TgaKeepsAlphaAndConvertsToEachFormat) {
  std::string path = TempPath("picture.tga");
  ASSERT_TRUE(test_images::WriteFile(path, test_images::Tga32(kPicture, 4, 2)));
  struct Case {
    uint32_t format;
    uint32_t red, halfWhite, keyed;
  };
  // Half alpha shows the rounding: 0x80 of 255 is about 7.5 of 15 steps, stored as 8, giving
  // 0x8FFF; with a single alpha bit it becomes 1, giving 0xFFFF.
  for (Case c : {Case{TEXTURE_FORMAT_A8R8G8B8, kRed, 0x80FFFFFFu, 0},
                 Case{TEXTURE_FORMAT_A4R4G4B4, 0xFF00, 0x8FFF, 0},
                 Case{TEXTURE_FORMAT_A1R5G5B5, 0xFC00, 0xFFFF, 0}}) {
    SCOPED_TRACE(c.format);
    PlatformImageInfo info{};
    PlatformTexture* t = PlatformLoadTextureFile(path.c_str(), kMagenta, c.format, &info);
    ASSERT_NE(t, nullptr);
    Keep(t);
    EXPECT_EQ(info.fileFormat, IMAGE_FILE_FORMAT_TGA);
    EXPECT_EQ(PlatformTextureFormat(t), c.format);
    EXPECT_EQ(Texel(t, 1, 0), c.red);
    EXPECT_EQ(Texel(t, 2, 1), c.halfWhite);
    EXPECT_EQ(Texel(t, 0, 0), c.keyed);
  }
}

TEST_F(RenderTest, TextureFormatsRoundTrip) {
  struct Case {
    uint32_t format;
    uint32_t argb;      // written
    uint32_t stored;    // the texel kept
    uint32_t drawn;     // what drawing it opaque over black shows
  };
  // In the 0xF001 row, 7 and 8 fall below half of a 17-wide step and become 0, while 9 becomes 1
  // and is drawn as 0x11. In the last row 0x08, 0x42 and 0xFF become 1, 8 and 31 of 31, which pack
  // with the alpha bit to 0x851F.
  const Case cases[] = {
      {TEXTURE_FORMAT_A8R8G8B8, 0xFF123456u, 0xFF123456u, 0xFF123456u},
      {TEXTURE_FORMAT_X8R8G8B8, 0x00123456u, 0x00123456u, 0xFF123456u},
      {TEXTURE_FORMAT_A4R4G4B4, 0xFF88CC44u, 0xF8C4u, 0xFF88CC44u},
      {TEXTURE_FORMAT_A4R4G4B4, 0xFF070809u, 0xF001u, 0xFF000011u},  // rounded to the nearest step
      {TEXTURE_FORMAT_A1R5G5B5, 0xFFFF0000u, 0xFC00u, 0xFFFF0000u},
      {TEXTURE_FORMAT_A1R5G5B5, 0xFF0842FFu, 0x851Fu, 0xFF0842FFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.argb));
    EXPECT_EQ(PlatformPackColour(c.format, c.argb), c.stored);
    PlatformTexture* t = MakeTexture(3, 3, std::vector<uint32_t>(9, c.argb), c.format);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Texel(t, 2, 2), c.stored);
    EXPECT_EQ(PlatformExpandTexel(c.format, c.stored), c.drawn);
    PlatformClear(nullptr, kBlack);
    PlatformSprite s;
    s.x = 5;
    s.y = 5;
    PlatformDrawSprite(t, nullptr, s);
    EXPECT_EQ(Pixel(6, 6), c.drawn);
  }
  // One alpha bit: half transparent or more is opaque.
  EXPECT_EQ(PlatformPackColour(TEXTURE_FORMAT_A1R5G5B5, 0x80000000u), 0x8000u);
  EXPECT_EQ(PlatformPackColour(TEXTURE_FORMAT_A1R5G5B5, 0x7FFFFFFFu), 0x7FFFu);
  // Expanding keeps the colour even where alpha is zero.
  EXPECT_EQ(PlatformExpandTexel(TEXTURE_FORMAT_A4R4G4B4, 0x0F00u), 0x00FF0000u);
}

TEST_F(RenderTest, LoadsImageBytesFromMemory) {
  PlatformImageInfo info{};
  std::vector<uint8_t> bmp = test_images::Bmp24(kPicture, 4, 2);
  PlatformTexture* a = PlatformLoadTextureMemory(bmp.data(), bmp.size(), kMagenta, TEXTURE_FORMAT_A8R8G8B8, &info);
  ASSERT_NE(a, nullptr);
  Keep(a);
  EXPECT_EQ(info.fileFormat, IMAGE_FILE_FORMAT_BMP);
  EXPECT_EQ(Texel(a, 0, 0), 0u);
  // BMP rows are stored bottom up, so blue at row 1 shows that the loader turned them over.
  EXPECT_EQ(Texel(a, 0, 1), kBlue);

  std::vector<uint8_t> tga = test_images::Tga32(kPicture, 4, 2);
  PlatformTexture* b = PlatformLoadTextureMemory(tga.data(), tga.size(), 0, TEXTURE_FORMAT_A8R8G8B8, &info);
  ASSERT_NE(b, nullptr);
  Keep(b);
  EXPECT_EQ(info.fileFormat, IMAGE_FILE_FORMAT_TGA);
  EXPECT_EQ(Texel(b, 2, 1), 0x80FFFFFFu);
}

TEST_F(RenderTest, BadImagesAndArgumentsFailQuietly) {
  std::vector<uint8_t> junk(64, 0xAB);
  EXPECT_EQ(PlatformLoadTextureMemory(junk.data(), junk.size(), 0, TEXTURE_FORMAT_A8R8G8B8), nullptr);
  EXPECT_EQ(PlatformLoadTextureMemory(nullptr, 10, 0, TEXTURE_FORMAT_A8R8G8B8), nullptr);
  std::vector<uint8_t> bmp = test_images::Bmp24(kPicture, 4, 2);
  // The whole file is 54 header bytes plus two rows of 12, 78 in all, so half of it ends inside
  // the header.
  EXPECT_EQ(PlatformLoadTextureMemory(bmp.data(), bmp.size() / 2, 0, TEXTURE_FORMAT_A8R8G8B8), nullptr);
  EXPECT_EQ(PlatformLoadTextureMemory(bmp.data(), bmp.size(), 0, 99), nullptr);
  std::vector<uint8_t> shortDds = {'D', 'D', 'S', ' ', 124, 0, 0, 0};
  EXPECT_EQ(PlatformLoadTextureMemory(shortDds.data(), shortDds.size(), 0, TEXTURE_FORMAT_A8R8G8B8), nullptr);
  // A DDS header that promises more pixels than the bytes hold.
  std::vector<uint8_t> liar(128 + 16, 0);
  // Height and width are the words at bytes 12 and 16. 4000 x 4000 texels of 4 bytes need
  // 64,000,000 bytes, and only 16 follow the 128-byte header.
  const uint32_t header[] = {0x20534444, 124, 0x100F, 4000, 4000, 16000};
  std::memcpy(liar.data(), header, sizeof header);
  const uint32_t pixelFormat[] = {32, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  std::memcpy(liar.data() + 76, pixelFormat, sizeof pixelFormat);
  EXPECT_EQ(PlatformLoadTextureMemory(liar.data(), liar.size(), 0, TEXTURE_FORMAT_A8R8G8B8), nullptr);
  // Only height and width change; the pitch field still says 16000, and the load must succeed all
  // the same.
  std::memcpy(liar.data() + 12, "\x02\0\0\0\x02\0\0\0", 8);  // 2 x 2 fits in 16 bytes
  PlatformTexture* small = PlatformLoadTextureMemory(liar.data(), liar.size(), 0, TEXTURE_FORMAT_A8R8G8B8);
  EXPECT_NE(small, nullptr);
  Keep(small);
  EXPECT_EQ(PlatformLoadTextureFile(TempPath("missing.bmp").c_str(), 0, TEXTURE_FORMAT_A8R8G8B8), nullptr);
  EXPECT_EQ(PlatformLoadTextureFile(nullptr, 0, TEXTURE_FORMAT_A8R8G8B8), nullptr);
  EXPECT_EQ(PlatformCreateTexture(0, 4, TEXTURE_FORMAT_A8R8G8B8), nullptr);
  EXPECT_EQ(PlatformCreateTexture(4, 40000, TEXTURE_FORMAT_A8R8G8B8), nullptr);
  // This format is named by the API but can't be used to create a texture.
  EXPECT_EQ(PlatformCreateTexture(4, 4, TEXTURE_FORMAT_R5G6B5), nullptr);
  // Null is accepted here and in the draw below; getting past both calls is the check.
  PlatformFreeTexture(nullptr);
  PlatformDrawSprite(nullptr, nullptr, PlatformSprite{});
}

TEST_F(RenderTest, LockIsExclusiveAndReadOnlyLocksKeepTheUpload) {
  PlatformTexture* t = MakeTexture(2, 2, std::vector<uint32_t>(4, kRed));
  PlatformLockedRect a, b;
  ASSERT_TRUE(PlatformLockTexture(t, &a, true));
  // Even a read-only lock keeps out a second one.
  EXPECT_FALSE(PlatformLockTexture(t, &b, false));
  EXPECT_EQ(a.pitch, 8);
  PlatformUnlockTexture(t);
  PlatformSprite s;
  // Drawing before the write matters: the red texels have then been shown once, so a stale copy
  // would appear in the last check.
  PlatformDrawSprite(t, nullptr, s);
  EXPECT_EQ(Pixel(0, 0), kRed);
  // A write lock renews what is drawn.
  ASSERT_TRUE(PlatformLockTexture(t, &a, false));
  static_cast<uint32_t*>(a.bits)[0] = kGreen;
  PlatformUnlockTexture(t);
  PlatformDrawSprite(t, nullptr, s);
  EXPECT_EQ(Pixel(0, 0), kGreen);
}

TEST_F(RenderTest, TexturesMadeBeforeTheWindowDrawInIt) {
  // Closing the video first means the texture is created with no window or renderer to belong to.
  PlatformShutdownVideo();
  PlatformTexture* early = MakeTexture(2, 2, std::vector<uint32_t>(4, kGreen));
  PlatformWindowSettings settings;
  settings.width = 64;
  settings.height = 64;
  settings.softwareRenderer = true;
  ASSERT_TRUE(PlatformCreateWindow(settings));
  PlatformSprite s;
  s.x = 3;
  s.y = 3;
  PlatformDrawSprite(early, nullptr, s);
  EXPECT_EQ(Pixel(4, 4), kGreen);
  // The sprite covers pixels 3 and 4 each way, so 2,2 lies just outside it.
  EXPECT_EQ(Pixel(2, 2), kBlack);
}

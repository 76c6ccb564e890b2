/*
 * Checks the drawing layer by its pixels: a test draws with the Platform calls, then reads back
 * points just inside and just outside the expected edges. The RenderTest cases start from the
 * fixture's open window, and many first clear it to a known colour so that a stray or missing
 * pixel shows. The RenderWindow cases have no fixture and handle any window themselves. Rectangles
 * are half-open throughout: left and top belong to them, right and bottom do not.
 */
#include "platform/render_internal.h"
#include "render_fixture.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace {

// A back buffer position and the exact colour expected there, with no tolerance.
struct Probe {
  int32_t x, y;
  uint32_t colour;
};

struct SpriteCase {
  const char* name;
  PlatformSprite sprite;
  std::vector<Probe> probes;
};

// Sets the turning point to the picture's middle only when there is a rotation. Colour and clip
// keep their defaults, which draw the texture unchanged and uncut.
PlatformSprite Sprite(float x, float y, float angle, float sx, float sy, bool mirror = false) {
  PlatformSprite s;
  s.x = x;
  s.y = y;
  s.angle = angle;
  s.centreX = angle != 0.0f ? 10.0f : 0.0f;  // the middle of the 20 x 10 picture
  s.centreY = angle != 0.0f ? 5.0f : 0.0f;
  s.scaleX = sx;
  s.scaleY = sy;
  s.mirror = mirror;
  return s;
}

}  // namespace

TEST_F(RenderTest, SpriteLandsWherePositionScaleAndRotationPutIt) {
  constexpr float kPi = std::numbers::pi_v<float>;
  // The turned cases pivot on (10, 5) inside the picture, which is (110, 105) on screen at scale
  // 1. A quarter turn makes 20 by 10 into 10 by 20, covering x 105 to 115 and y 95 to 115, split
  // at 105. Scale then stretches the offsets from the position: with 2 and 0.5, x runs from 110 to
  // 130 and y from 97.5 to 107.5, split at 102.5.
  const std::vector<SpriteCase> cases = {
      {"plain", Sprite(10, 20, 0, 1, 1),
       {{10, 20, kRed}, {19, 29, kRed}, {20, 20, kGreen}, {29, 29, kGreen},
        {30, 20, kBlack}, {9, 20, kBlack}, {10, 30, kBlack}, {10, 19, kBlack}}},
      {"double size", Sprite(100, 100, 0, 2, 2),
       {{100, 100, kRed}, {119, 119, kRed}, {120, 100, kGreen}, {139, 119, kGreen},
        {140, 110, kBlack}, {110, 120, kBlack}}},
      // A quarter turn clockwise about the middle: the red half goes on top.
      {"quarter turn", Sprite(100, 100, kPi / 2, 1, 1),
       {{110, 100, kRed}, {110, 110, kGreen}, {102, 102, kBlack}, {117, 100, kBlack},
        {110, 93, kBlack}}},
      // Scaled after the rotation: 20 wide, 5 high in all, red above green.
      {"quarter turn, unequal scale", Sprite(100, 100, kPi / 2, 2, 0.5f),
       {{120, 100, kRed}, {112, 99, kRed}, {120, 105, kGreen}, {128, 106, kGreen},
        {120, 95, kBlack}, {120, 109, kBlack}, {106, 100, kBlack}, {133, 100, kBlack}}},
      // Mirrored: the picture extends to the left of x, red nearest to it.
      {"mirror", Sprite(50, 50, 0, 1, 1, true),
       {{45, 55, kRed}, {49, 55, kRed}, {35, 55, kGreen}, {30, 55, kGreen},
        {50, 55, kBlack}, {29, 55, kBlack}}},
      {"half turn", Sprite(100, 100, kPi, 1, 1),
       {{105, 105, kGreen}, {115, 105, kRed}, {120, 105, kBlack}}},
  };
  PlatformTexture* t = RedGreen();
  for (const SpriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Wipes the previous case, whose pixels could otherwise satisfy or spoil a probe.
    PlatformClear(nullptr, kBlack);
    PlatformDrawSprite(t, nullptr, c.sprite);
    for (const Probe& p : c.probes) {
      EXPECT_EQ(Pixel(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    }
  }
}

TEST_F(RenderTest, SourceRectangleIsPlacedAtThePosition) {
  PlatformTexture* t = RedGreen();
  PlatformClear(nullptr, kBlack);
  // The rectangle's own corner lands on the position. Its left edge is 10 in the texture, yet
  // green starts at x 40, not 50, and ends before 50.
  PlatformRect greenHalf{10, 0, 20, 10};
  PlatformDrawSprite(t, &greenHalf, Sprite(40, 40, 0, 1, 1));
  EXPECT_EQ(Pixel(40, 40), kGreen);
  EXPECT_EQ(Pixel(49, 49), kGreen);
  EXPECT_EQ(Pixel(50, 45), kBlack);
}

TEST_F(RenderTest, ColourModulatesAndAlphaBlends) {
  PlatformTexture* white = MakeTexture(4, 4, std::vector<uint32_t>(16, kWhite));
  PlatformTexture* red = MakeTexture(4, 4, std::vector<uint32_t>(16, kRed));
  PlatformClear(nullptr, kBlack);
  PlatformSprite s = Sprite(0, 0, 0, 1, 1);
  PlatformDrawSprite(red, nullptr, s);  // 0xFFFFFFFF draws the texture unchanged
  EXPECT_EQ(Pixel(1, 1), kRed);
  s.x = 10;
  // The colour multiplies the texel channel by channel, so white texels take on exactly this
  // green.
  s.colour = 0xFF00FF00u;
  PlatformDrawSprite(white, nullptr, s);
  EXPECT_EQ(Pixel(11, 1), kGreen);
  s.x = 20;
  s.colour = 0x80FFFFFFu;  // half transparent white over black
  PlatformDrawSprite(white, nullptr, s);
  uint32_t p = Pixel(21, 1);
  // White at alpha 0x80 over black gives about 0x80 in each channel; 2 either way allows for the
  // renderer's rounding.
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x80, 2);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 0x80, 2);
  // A rotated sprite is modulated too.
  s.x = 40;
  s.colour = 0xFF0000FFu;
  s.angle = 0.3f;
  // Sprite() was called with angle 0 and left the centre at 0, so it is set by hand here. The
  // pivot is then (42, 2), which stays inside the square at whatever angle.
  s.centreX = s.centreY = 2;
  PlatformDrawSprite(white, nullptr, s);
  EXPECT_EQ(Pixel(42, 2), kBlue);
}

TEST_F(RenderTest, FillWritesItsColourWithoutBlending) {
  PlatformClear(nullptr, kWhite);
  PlatformRect r{10, 10, 20, 20};
  // If the fill were blended, alpha 0 would leave the white in place. Reading back the exact value
  // shows that all four channels were stored.
  PlatformClear(&r, 0x00123456u);  // alpha 0 is written as it is
  EXPECT_EQ(Pixel(10, 10), 0x00123456u);
  EXPECT_EQ(Pixel(19, 19), 0x00123456u);
  EXPECT_EQ(Pixel(20, 19), kWhite);
  EXPECT_EQ(Pixel(9, 10), kWhite);
  // Only x 300 to 319 and y 230 to 239 remain after the cut, so the last pixel is blue and x 299
  // keeps its white.
  PlatformRect beyond{300, 230, 1000, 1000};  // cut to the back buffer
  PlatformClear(&beyond, kBlue);
  EXPECT_EQ(Pixel(319, 239), kBlue);
  EXPECT_EQ(Pixel(299, 239), kWhite);
  // A sprite's transparent texels leave the fill alone.
  PlatformTexture* clear = MakeTexture(4, 4, std::vector<uint32_t>(16, 0x00FF0000u));
  PlatformDrawSprite(clear, nullptr, Sprite(10, 10, 0, 1, 1));
  EXPECT_EQ(Pixel(11, 11), 0x00123456u);
}

TEST_F(RenderTest, ClipRectangleClipsSpritesAndLines) {
  PlatformTexture* t = RedGreen();
  PlatformClear(nullptr, kBlack);
  // The sprite covers x 10 to 29 and y 10 to 19, and the clip leaves x 15 to 24 and y 12 to 17.
  // Red turns to green at x 20, so both colours are still seen.
  PlatformRect clip{15, 12, 25, 18};
  PlatformSprite s = Sprite(10, 10, 0, 1, 1);
  // The sprite holds the address of the rectangle, which has to live until the draw is done.
  s.clip = &clip;
  PlatformDrawSprite(t, nullptr, s);
  EXPECT_EQ(Pixel(15, 12), kRed);
  EXPECT_EQ(Pixel(24, 17), kGreen);
  EXPECT_EQ(Pixel(14, 12), kBlack);
  EXPECT_EQ(Pixel(25, 12), kBlack);
  EXPECT_EQ(Pixel(15, 11), kBlack);
  EXPECT_EQ(Pixel(15, 18), kBlack);

  PlatformClear(nullptr, kBlack);
  // A clip with its sides swapped and one of zero width both mean that nothing is drawn; neither
  // may be taken for having no clip.
  PlatformRect inverted{25, 12, 15, 18};
  s.clip = &inverted;
  PlatformDrawSprite(t, nullptr, s);
  PlatformRect empty{15, 12, 15, 18};
  s.clip = &empty;
  PlatformDrawSprite(t, nullptr, s);
  // One check serves both draws, as there is no clear between them. The second point lies in the
  // sprite but outside both clips, so it catches a clip that was ignored.
  EXPECT_EQ(Pixel(16, 13), kBlack);
  EXPECT_EQ(Pixel(12, 12), kBlack);

  PlatformRect huge{-100, -100, 5000, 5000};  // larger than the back buffer
  s.clip = &huge;
  PlatformDrawSprite(t, nullptr, s);
  EXPECT_EQ(Pixel(10, 10), kRed);

  PlatformClear(nullptr, kBlack);
  PlatformPointF line[2] = {{0.0f, 50.0f}, {100.0f, 50.0f}};
  // The line runs from x 0 to 100, and only x 20 to 39 may show.
  PlatformRect lineClip{20, 0, 40, 240};
  PlatformDrawLines(line, 2, 1.0f, kRed, &lineClip);
  EXPECT_EQ(Pixel(30, 50), kRed);
  EXPECT_EQ(Pixel(19, 50), kBlack);
  EXPECT_EQ(Pixel(40, 50), kBlack);
}

// A screen drawn in its own coordinates: fills, sprites, lines and their
// clips move with the origin; the draw limit stays where it was set, and a
// render target is drawn into unmoved.
TEST_F(RenderTest, TheDrawOriginMovesBackBufferDrawingButNotTheLimitOrATarget) {
  PlatformTexture* t = RedGreen();
  PlatformClear(nullptr, kBlack);
  // From here until the reset, (0, 0) in a draw call means (100, 50) in the window. Pixel still
  // takes window positions, so the probes below have the offset added.
  PlatformSetDrawOrigin(100, 50);
  PlatformRect fill{0, 0, 4, 4};
  PlatformClear(&fill, kBlue);
  // Moved with the origin this becomes x 105 to 114 and y 52 to 57, which is why x 104 and 115
  // stay black.
  PlatformRect clip{5, 2, 15, 8};
  PlatformSprite s = Sprite(0, 0, 0, 1, 1);
  s.clip = &clip;
  PlatformDrawSprite(t, nullptr, s);
  PlatformPointF line[2] = {{0.0f, 20.0f}, {60.0f, 20.0f}};
  PlatformRect lineClip{10, 0, 30, 40};
  PlatformDrawLines(line, 2, 1.0f, kRed, &lineClip);
  EXPECT_EQ(Pixel(100, 50), kBlue);
  EXPECT_EQ(Pixel(103, 53), kBlue);
  EXPECT_EQ(Pixel(0, 0), kBlack) << "the fill moved";
  EXPECT_EQ(Pixel(105, 52), kRed) << "the sprite and its clip moved";
  EXPECT_EQ(Pixel(104, 52), kBlack);
  EXPECT_EQ(Pixel(115, 52), kBlack);
  EXPECT_EQ(Pixel(120, 70), kRed) << "the line and its clip moved";
  EXPECT_EQ(Pixel(109, 70), kBlack);
  EXPECT_EQ(Pixel(130, 70), kBlack);

  // The second fill would cover x 100 to 103, but the limit ends at 102. So 101 turns white and
  // 102 keeps the earlier blue. Had the limit moved as well, it would have ended at 202 and cut
  // nothing.
  PlatformRect limit{0, 0, 102, 240};  // in window coordinates
  PlatformSetDrawLimit(&limit);
  PlatformClear(&fill, kWhite);
  // Taken off again so that it does not affect the drawing that follows.
  PlatformSetDrawLimit(nullptr);
  EXPECT_EQ(Pixel(101, 51), kWhite);
  EXPECT_EQ(Pixel(102, 51), kBlue) << "the limit did not move";

  PlatformTexture* target = PlatformCreateTexture(16, 16, TEXTURE_FORMAT_A8R8G8B8, true);
  ASSERT_NE(target, nullptr);
  // Handed over before the checks that can end the test early, so the texture is freed either way.
  Keep(target);
  ASSERT_TRUE(PlatformSetRenderTarget(target));
  PlatformClear(nullptr, kBlack);
  // The origin is still (100, 50) here. Applied to a 16 by 16 target, it would push the fill
  // outside, and the first texel would stay black.
  PlatformClear(&fill, kBlue);
  ASSERT_TRUE(PlatformSetRenderTarget(nullptr));
  PlatformSetDrawOrigin(0, 0);
  PlatformLockedRect lock;
  ASSERT_TRUE(PlatformLockTexture(target, &lock, true));
  EXPECT_EQ(static_cast<const uint32_t*>(lock.bits)[0], kBlue) << "the target was drawn into unmoved";
  PlatformUnlockTexture(target);
  int32_t x = -1, y = -1;
  PlatformGetDrawOrigin(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(RenderTest, LinesHaveTheirWidth) {
  PlatformClear(nullptr, kBlack);
  // Y 20.5 is the middle of pixel row 20, so a line of width 1 covers that row and leaves row 21
  // black.
  PlatformPointF thin[3] = {{10.0f, 20.5f}, {60.0f, 20.5f}, {60.0f, 80.5f}};
  PlatformDrawLines(thin, 3, 1.0f, kGreen, nullptr);
  EXPECT_EQ(Pixel(30, 20), kGreen);
  EXPECT_EQ(Pixel(30, 21), kBlack);
  EXPECT_EQ(Pixel(60, 50), kGreen);
  // Width 6 around y 100 spans 97 to 103. The probes at 98 and 101 lie inside; 94 and 106 keep
  // some distance from the edges, so rounding there does not matter.
  PlatformPointF thick[2] = {{10.0f, 100.0f}, {60.0f, 100.0f}};
  PlatformDrawLines(thick, 2, 6.0f, kRed, nullptr);
  EXPECT_EQ(Pixel(30, 98), kRed);
  EXPECT_EQ(Pixel(30, 101), kRed);
  EXPECT_EQ(Pixel(30, 94), kBlack);
  EXPECT_EQ(Pixel(30, 106), kBlack);
}

TEST_F(RenderTest, BackBufferKeepsItsPictureAcrossPresents) {
  PlatformTexture* t = RedGreen();
  PlatformClear(nullptr, kBlue);
  PlatformDrawSprite(t, nullptr, Sprite(10, 10, 0, 1, 1));
  EXPECT_EQ(PlatformPresent(), PRESENT_OK);
  // Presented twice with nothing drawn in between: buffers that merely swapped could show an older
  // picture after the second one.
  EXPECT_EQ(PlatformPresent(), PRESENT_OK);
  EXPECT_EQ(Pixel(12, 12), kRed);
  EXPECT_EQ(Pixel(200, 200), kBlue);
  // A partial redraw adds to what is there.
  PlatformDrawSprite(t, nullptr, Sprite(100, 100, 0, 1, 1));
  EXPECT_EQ(PlatformPresent(), PRESENT_OK);
  EXPECT_EQ(Pixel(12, 12), kRed);
  EXPECT_EQ(Pixel(112, 102), kGreen);
  EXPECT_EQ(Pixel(200, 200), kBlue);
}

TEST_F(RenderTest, PresentSkipsWhileMinimised) {
  // Sets the state directly, so the test does not depend on the video driver carrying out a real
  // minimise.
  PlatformSetWindowMinimisedForTesting(true);
  EXPECT_TRUE(PlatformIsWindowMinimised());
  // Skipped differs from lost: no reset is needed, and the next present after the window is back
  // succeeds.
  EXPECT_EQ(PlatformPresent(), PRESENT_SKIPPED);
  PlatformSetWindowMinimisedForTesting(false);
  EXPECT_EQ(PlatformPresent(), PRESENT_OK);
}

TEST_F(RenderTest, LostDeviceDrawsNothingUntilResetAndTexturesComeBack) {
  PlatformTexture* t = RedGreen();
  PlatformClear(nullptr, kBlack);
  PlatformDrawSprite(t, nullptr, Sprite(10, 10, 0, 1, 1));
  ASSERT_EQ(Pixel(12, 12), kRed);

  // With 2, PlatformTestDevice answers DEVICE_LOST twice and DEVICE_NOT_RESET on the third call.
  // The refused reset in between does not use up one of those answers.
  PlatformSimulateDeviceLoss(2);
  EXPECT_FALSE(PlatformBeginScene());
  // This clear and the sprite at (50, 50) must have no effect; the probes after the reset would
  // show white or red if they had.
  PlatformClear(nullptr, kWhite);
  PlatformDrawSprite(t, nullptr, Sprite(50, 50, 0, 1, 1));
  EXPECT_EQ(PlatformPresent(), PRESENT_DEVICE_LOST);
  uint32_t p;
  EXPECT_FALSE(PlatformReadBackBuffer(nullptr, &p, 4));
  EXPECT_EQ(PlatformTestDevice(), DEVICE_LOST);
  EXPECT_FALSE(PlatformResetDevice(320, 240));  // too early
  EXPECT_EQ(PlatformTestDevice(), DEVICE_LOST);
  // Only after this answer does a reset succeed.
  EXPECT_EQ(PlatformTestDevice(), DEVICE_NOT_RESET);

  // The CPU copy can change while the device is away.
  PlatformLockedRect lock;
  ASSERT_TRUE(PlatformLockTexture(t, &lock, false));
  // Changes just the first texel. If it shows up after the reset, the texture was refilled from
  // this copy and not from what the device held before.
  static_cast<uint32_t*>(lock.bits)[0] = kBlue;
  PlatformUnlockTexture(t);

  ASSERT_TRUE(PlatformResetDevice(320, 240));
  EXPECT_EQ(PlatformTestDevice(), DEVICE_READY);
  EXPECT_TRUE(PlatformBeginScene());
  EXPECT_EQ(Pixel(12, 12), kBlack);  // the old picture is gone, nothing new was drawn
  EXPECT_EQ(Pixel(52, 52), kBlack);
  PlatformDrawSprite(t, nullptr, Sprite(10, 10, 0, 1, 1));
  // The sprite's corner is the texel changed during the loss; the two probes after it show that
  // the rest of the texture survived.
  EXPECT_EQ(Pixel(10, 10), kBlue);
  EXPECT_EQ(Pixel(12, 12), kRed);
  EXPECT_EQ(Pixel(25, 15), kGreen);
  EXPECT_EQ(PlatformPresent(), PRESENT_OK);
}

TEST_F(RenderTest, ResetFollowsANewBackBufferSize) {
  PlatformTexture* t = RedGreen();
  ASSERT_TRUE(PlatformResetDevice(640, 480));
  EXPECT_EQ(PlatformBackBufferWidth(), 640);
  EXPECT_EQ(PlatformBackBufferHeight(), 480);
  // This position lies outside the old 320 by 240 buffer, so the sprite can show only if the new
  // size is really in use.
  PlatformDrawSprite(t, nullptr, Sprite(600, 400, 0, 1, 1));
  EXPECT_EQ(Pixel(605, 405), kRed);
  EXPECT_FALSE(PlatformResetDevice(0, 480));
}

TEST_F(RenderTest, ReadBackRefusesRectanglesOutsideTheBackBuffer) {
  uint32_t p[4];
  // One column too far to the right. Reading back fails for the whole rectangle, whereas a fill is
  // cut to the buffer.
  PlatformRect outside{319, 0, 321, 1};
  EXPECT_FALSE(PlatformReadBackBuffer(&outside, p, 8));
  PlatformRect negative{-1, 0, 1, 1};
  EXPECT_FALSE(PlatformReadBackBuffer(&negative, p, 8));
  // Two pixels that end exactly at the right and bottom edges; 8 bytes of pitch hold them.
  PlatformRect fine{318, 239, 320, 240};
  EXPECT_TRUE(PlatformReadBackBuffer(&fine, p, 8));
}

TEST_F(RenderTest, RenderTargetTextureTakesDrawingAndCanBeRead) {
  PlatformTexture* target = PlatformCreateTexture(32, 32, TEXTURE_FORMAT_A8R8G8B8, true);
  ASSERT_NE(target, nullptr);
  Keep(target);
  PlatformTexture* t = RedGreen();
  // Only a texture created with the last argument true can be a target.
  EXPECT_FALSE(PlatformSetRenderTarget(t));  // not a render target
  ASSERT_TRUE(PlatformSetRenderTarget(target));
  EXPECT_EQ(PlatformGetRenderTarget(), target);
  int32_t w, h;
  PlatformGetTargetSize(&w, &h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
  PlatformClear(nullptr, kBlue);
  PlatformDrawSprite(t, nullptr, Sprite(2, 2, 0, 1, 1));
  ASSERT_TRUE(PlatformSetRenderTarget(nullptr));

  PlatformLockedRect lock;
  // The third argument is true in the locks that only read texels and false where texels are
  // written.
  ASSERT_TRUE(PlatformLockTexture(target, &lock, true));
  auto texel = [&](int x, int y) {
    // The pitch is in bytes, so the row is found on a byte pointer before the cast to 32-bit
    // texels.
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lock.bits) + y * lock.pitch)[x];
  };
  EXPECT_EQ(texel(0, 0), kBlue);
  EXPECT_EQ(texel(3, 3), kRed);
  EXPECT_EQ(texel(15, 3), kGreen);
  PlatformUnlockTexture(target);

  // Drawn onto the back buffer like any texture, and written as DDS bytes
  // that load back the same.
  PlatformClear(nullptr, kBlack);
  PlatformDrawSprite(target, nullptr, Sprite(100, 100, 0, 1, 1));
  EXPECT_EQ(Pixel(100, 100), kBlue);
  EXPECT_EQ(Pixel(103, 103), kRed);
  std::vector<uint8_t> dds;
  ASSERT_TRUE(PlatformEncodeTextureDds(target, &dds));
  PlatformImageInfo info{};
  PlatformTexture* copy = PlatformLoadTextureMemory(dds.data(), dds.size(), 0, TEXTURE_FORMAT_A8R8G8B8, &info);
  ASSERT_NE(copy, nullptr);
  Keep(copy);
  EXPECT_EQ(info.fileFormat, IMAGE_FILE_FORMAT_DDS);
  EXPECT_EQ(info.width, 32);
  PlatformLockedRect a, b;
  ASSERT_TRUE(PlatformLockTexture(copy, &a, true));
  ASSERT_TRUE(PlatformLockTexture(target, &b, true));
  // Compares 4,096 bytes in one run, so it relies on both textures having rows of exactly 128
  // bytes with no padding.
  EXPECT_EQ(std::memcmp(a.bits, b.bits, 32 * 32 * 4), 0);
  PlatformUnlockTexture(copy);
  PlatformUnlockTexture(target);
}

TEST_F(RenderTest, FreeingTheCurrentTargetReturnsToTheBackBuffer) {
  PlatformTexture* target = PlatformCreateTexture(16, 16, TEXTURE_FORMAT_A8R8G8B8, true);
  ASSERT_TRUE(PlatformSetRenderTarget(target));
  // Freed by hand and therefore not passed to Keep, or the fixture would free it a second time.
  PlatformFreeTexture(target);
  // Null stands for the back buffer, so the clear that follows lands in the window again.
  EXPECT_EQ(PlatformGetRenderTarget(), nullptr);
  PlatformClear(nullptr, kGreen);
  EXPECT_EQ(Pixel(5, 5), kGreen);
}

TEST_F(RenderTest, SecondWindowIsRefused) {
  PlatformWindowSettings settings;
  settings.softwareRenderer = true;
  EXPECT_FALSE(PlatformCreateWindow(settings));
  // The refused call leaves the first window as it was, at the fixture's 320.
  EXPECT_EQ(PlatformBackBufferWidth(), 320);
}

TEST_F(RenderTest, FixedSizeWindowCannotBeResized) {
  EXPECT_FALSE(SDL_GetWindowFlags(RenderSdlWindow()) & SDL_WINDOW_RESIZABLE);
  // Needed before the next create, as a second window is refused while one is open. The fixture's
  // own shutdown later takes care of the new window.
  PlatformShutdownVideo();
  PlatformWindowSettings settings;
  settings.fixedSize = false;
  settings.softwareRenderer = true;
  ASSERT_TRUE(PlatformCreateWindow(settings));
  EXPECT_TRUE(SDL_GetWindowFlags(RenderSdlWindow()) & SDL_WINDOW_RESIZABLE);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(PlatformGetClientSize(&w, &h));
  // No size was set above, so these are the defaults of PlatformWindowSettings.
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
}

// Windowed and full screen at the smallest and largest sizes the game
// allows; a display that cannot switch to the mode still gets a back buffer
// of the asked size.
TEST(RenderWindow, OpensWindowedAndFullScreenAtTheGameSizes) {
  // There is no fixture here to choose the driver, so the test does it before it opens a window.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  struct Case {
    int32_t w, h;
    bool fullScreen;
  };
  for (Case c : {Case{1024, 768, false}, Case{1024, 768, true}, Case{6400, 4800, false},
                 Case{6400, 4800, true}}) {
    SCOPED_TRACE(std::to_string(c.w) + (c.fullScreen ? " full screen" : " windowed"));
    PlatformWindowSettings settings;
    settings.width = c.w;
    settings.height = c.h;
    settings.fullScreen = c.fullScreen;
    settings.softwareRenderer = true;
    ASSERT_TRUE(PlatformCreateWindow(settings));
    EXPECT_EQ(PlatformBackBufferWidth(), c.w);
    EXPECT_EQ(PlatformBackBufferHeight(), c.h);
    // Only the last 10 by 10 pixels are filled. Reading red from the very last one shows that the
    // buffer reaches the full size, even at 6400 by 4800.
    PlatformRect corner{c.w - 10, c.h - 10, c.w, c.h};
    PlatformClear(&corner, kRed);
    EXPECT_EQ(PlatformPresent(), PRESENT_OK);
    uint32_t p = 0;
    PlatformRect last{c.w - 1, c.h - 1, c.w, c.h};
    EXPECT_TRUE(PlatformReadBackBuffer(&last, &p, 4));
    EXPECT_EQ(p, kRed);
    int32_t x = 0, y = 0;
    PlatformWindowToBackBuffer(&x, &y);
    EXPECT_EQ(x, 0);
    // Closes this window so that the next size can be opened; the video layer itself is shut down
    // once, after the loop.
    PlatformDestroyWindow();
  }
  PlatformShutdownVideo();
}

TEST(RenderWindow, NothingDrawsOrPresentsWithoutAWindow) {
  // Has to return quietly, since there is nothing to draw on.
  PlatformClear(nullptr, kRed);
  EXPECT_EQ(PlatformPresent(), PRESENT_SKIPPED);
  EXPECT_EQ(PlatformTestDevice(), DEVICE_NONE);
  EXPECT_FALSE(PlatformResetDevice(1024, 768));
  // A loss cannot be simulated on a device that does not exist: the answer stays DEVICE_NONE and
  // does not become DEVICE_LOST.
  PlatformSimulateDeviceLoss(1);
  EXPECT_EQ(PlatformTestDevice(), DEVICE_NONE);
  PlatformWindowSettings bad;
  // A width of 0 is refused, just as a reset to width 0 is.
  bad.width = 0;
  EXPECT_FALSE(PlatformCreateWindow(bad));
}

// Frames per second of a 1024 x 768 back buffer with 2,000 sprites a frame,
// on SDL's software renderer without a display (the dummy video driver).

#include "platform/render.h"
#include "platform/texture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kSprites = 2000;
constexpr int kTextures = 8;
constexpr int kSide = 32;

// The sprite at index i is drawn with textures[textureOf[i]], so the two lists must grow together.
// Open must succeed before Frame, which indexes kSprites entries without checking sizes; Close
// also follows a failed Open.
struct Scene {
  std::vector<PlatformTexture*> textures;
  std::vector<PlatformSprite> sprites;
  std::vector<int> textureOf;

  bool Open(bool rotated) {
    // The last argument 0 keeps a driver already set in the environment; it has to be set before
    // the window is created.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    PlatformWindowSettings settings;
    settings.title = "render benchmark";
    settings.width = 1024;
    settings.height = 768;
    settings.softwareRenderer = true;
    if (!PlatformCreateWindow(settings)) return false;
    // Round chips with soft edges, each in its own colour.
    for (int t = 0; t < kTextures; ++t) {
      PlatformTexture* texture = PlatformCreateTexture(kSide, kSide, TEXTURE_FORMAT_A8R8G8B8);
      PlatformLockedRect lock;
      if (!texture || !PlatformLockTexture(texture, &lock, false)) return false;
      for (int y = 0; y < kSide; ++y) {
        // The pitch counts bytes, so the row offset is added before the cast to pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lock.bits) + y * lock.pitch);
        for (int x = 0; x < kSide; ++x) {
          // Doubled coordinates put the chip's centre between pixels 15 and 16 without fractions:
          // x runs from -31 to 31 in odd steps.
          int dx = 2 * x - kSide + 1, dy = 2 * y - kSide + 1;
          int d = dx * dx + dy * dy, r = kSide * kSide;
          // In doubled units the squared radius is 1024. Below 896 a pixel is opaque, from 896 to
          // 1023 half transparent, beyond that clear: (16, 0) gives 1 + 961 = 962, so 128; the
          // corner gives 1922, so 0.
          uint32_t alpha = d < r - 4 * kSide ? 255u : d < r ? 128u : 0u;
          row[x] = (alpha << 24) | (static_cast<uint32_t>(t * 30) << 16) | 0x8000u | (255u - t * 20);
        }
      }
      PlatformUnlockTexture(texture);
      textures.push_back(texture);
    }
    // The fixed seed gives each run the same sprites, so its figures compare with those of an
    // earlier run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-16.0f, 1024.0f), y(-16.0f, 768.0f), angle(0.0f, 6.28f),
        scale(0.5f, 2.0f);
    for (int i = 0; i < kSprites; ++i) {
      PlatformSprite s;
      s.x = x(random);
      s.y = y(random);
      if (rotated) {
        s.angle = angle(random);
        s.centreX = s.centreY = kSide / 2.0f;
        s.scaleX = scale(random);
        s.scaleY = scale(random);
      }
      // Every third sprite, 667 of the 2,000, has a top byte of 0xC0 instead of 0xFF.
      s.colour = i % 3 == 0 ? 0xC0FFFFFFu : 0xFFFFFFFFu;
      sprites.push_back(s);
      // Neighbouring sprites never share a texture, so each draw switches to another one.
      textureOf.push_back(i % kTextures);
    }
    return true;
  }

  void Close() {
    for (PlatformTexture* t : textures) PlatformFreeTexture(t);
    PlatformShutdownVideo();
  }

  void Frame() {
    PlatformClear(nullptr, 0xFF102030u);
    for (int i = 0; i < kSprites; ++i) {
      PlatformDrawSprite(textures[static_cast<size_t>(textureOf[static_cast<size_t>(i)])], nullptr,
                         sprites[static_cast<size_t>(i)]);
    }
    PlatformPresent();
  }
};

void RunFrames(benchmark::State& state, bool rotated) {
  Scene scene;
  if (!scene.Open(rotated)) {
    state.SkipWithError("no window");
    scene.Close();
    return;
  }
  for (auto _ : state) scene.Frame();
  // The rate divides the frames by the measured time: 120 frames in 2 seconds give 60.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
  state.SetItemsProcessed(state.iterations() * kSprites);
  scene.Close();
}

void BM_TwoThousandSpritesAFrame(benchmark::State& state) { RunFrames(state, false); }
void BM_TwoThousandRotatedScaledSpritesAFrame(benchmark::State& state) { RunFrames(state, true); }

}  // namespace

BENCHMARK(BM_TwoThousandSpritesAFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoThousandRotatedScaledSpritesAFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

#include "platform/font_raster.h"

namespace {

// What a rasterised font costs at load time: every glyph the face has is
// measured and drawn once into a 512 x 512 bitmap.
void BM_RasteriseEveryGlyphOfAFont(benchmark::State& state) {
  PlatformFontFace* font = PlatformOpenFont(u"Times New Roman", 16, 400, false);
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  // The first call only asks for the number of ranges, which sizes the list the second call fills.
  int32_t count = PlatformFontUnicodeRanges(font, nullptr, 0);
  std::vector<PlatformCharRange> ranges(static_cast<size_t>(count > 0 ? count : 0));
  PlatformFontUnicodeRanges(font, ranges.data(), count);
  std::vector<uint32_t> page(512 * 512);
  PlatformBitmap32 bitmap{page.data(), 512, 512, 512 * 4};
  int64_t glyphs = 0;
  for (auto _ : state) {
    int32_t x = 0, y = 0;
    for (const PlatformCharRange& r : ranges) {
      // The 32-bit counter lets a range that ends at 0xFFFF finish; a 16-bit one would wrap to 0.
      for (uint32_t c = r.first; c < r.first + r.count; ++c) {
        char16_t code = static_cast<char16_t>(c);
        int32_t w = 0, h = 0;
        PlatformFontTextExtent(font, &code, 1, &w, &h);
        if (x + w > 512) x = 0, y += h + 1;
        // A full page starts again at the top, over the earlier glyphs.
        if (y + h > 512) y = 0;
        PlatformFontDrawText(font, &code, 1, x, y, 0x00FFFFFF, 0, true, bitmap);
        x += w + 2;
        ++glyphs;
      }
    }
  }
  // The count already spans all iterations, so it isn't multiplied by them.
  state.SetItemsProcessed(glyphs);
  PlatformCloseFont(font);
  PlatformShutdownFonts();
}

}  // namespace

BENCHMARK(BM_RasteriseEveryGlyphOfAFont)->Unit(benchmark::kMillisecond);

// Frames per second of the engine's drawing: a full 1024 x 768 frame of
// 2,000 sprites and 200 lines of text in a rasterised font, presented
// through PresentFrame, on SDL's software renderer without a display (the
// dummy video driver). The "fps" counter is the result. Variants: a quarter
// of the sprites rotated and scaled, sprites alone, text alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/primitives.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "platform/render.h"
#include "platform/texture.h"

namespace {

constexpr int kSprites = 2000;
constexpr int kTextLines = 200;
constexpr int kTextures = 8;
constexpr int kSide = 32;

// Holds the arguments of one DrawSpriteById call, worked out while the scene is built so that no
// random numbers are drawn inside the timed frames.
struct SpriteDraw {
  int32_t texture;
  float x, y, angle;
  int32_t scale;
  uint32_t colour;
};

struct TextDraw {
  int32_t x, y;
  std::u16string text;
};

struct Scene {
  std::vector<SpriteDraw> sprites;
  std::vector<TextDraw> lines;
  bool drawSprites = true;
  bool drawText = true;
};

// Global because PresentFrame is handed DrawScene, which takes no arguments and so must find its
// scene here. OpenEngine appends to it and CloseEngine empties it; without that a second run would
// draw 4,000 sprites.
Scene gScene;

bool OpenEngine(bool turnSome) {
  // The last argument 0 leaves a video driver already set in the environment alone, while the 1 on
  // the next line forces the software renderer whatever was set.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  gEngine.fixedSize = 1;
  if (!CreateEngineWindow(&gEngine, nullptr, nullptr, 1024, 768, false, 130)) return false;
  if (AddGdiFont(12, 0, u"Times New Roman", 0) < 0) return false;
  // Round chips with soft edges, each in its own colour.
  std::vector<int32_t> textures;
  for (int t = 0; t < kTextures; ++t) {
    int32_t number = CreateBlankTexture(kSide, kSide, 0, 0, TEXTURE_POOL_MANAGED);
    if (number == 0) return false;
    gTextureRecords[number].drawOffsetX = kSide / 2;
    gTextureRecords[number].drawOffsetY = kSide / 2;
    PlatformLockedRect lock;
    if (!PlatformLockTexture(gTextureRecords[number].texture, &lock, false)) return false;
    for (int y = 0; y < kSide; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lock.bits) + y * lock.pitch);
      for (int x = 0; x < kSide; ++x) {
        // Doubled coordinates put the centre between pixels 15 and 16 without fractions: dx runs
        // from -31 to 31 in steps of 2.
        int dx = 2 * x - kSide + 1, dy = 2 * y - kSide + 1;
        int d = dx * dx + dy * dy, r = kSide * kSide;
        // With r = 1024, d below 896 is opaque, 896 to 1023 half transparent and the rest clear.
        // In row 15 (dy = -1), x = 1 gives 841 + 1 = 842 and alpha 255, x = 0 gives 961 + 1 = 962
        // and alpha 128.
        uint32_t alpha = d < r - 4 * kSide ? 255u : d < r ? 128u : 0u;
        row[x] = (alpha << 24) | (static_cast<uint32_t>(t * 30) << 16) | 0x8000u | (255u - t * 20);
      }
    }
    PlatformUnlockTexture(gTextureRecords[number].texture);
    textures.push_back(number);
  }
  // A fixed seed gives the same scene in each run with the same standard library. Turned sprites
  // draw two more numbers each, so the rotated variant also differs from the others in textures
  // and positions.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(0.0f, 1024.0f), y(0.0f, 768.0f), angle(0.0f, 6.28f);
  std::uniform_int_distribution<int> scale(2000, 8000), pick(0, kTextures - 1);
  for (int i = 0; i < kSprites; ++i) {
    bool turned = turnSome && i % 4 == 0;
    gScene.sprites.push_back(SpriteDraw{textures[static_cast<size_t>(pick(random))], x(random), y(random),
                                        turned ? angle(random) : 0.0f, turned ? scale(random) : 4000,
                                        i % 3 == 0 ? 0xC0FFFFFFu : 0xFFFFFFFFu});
  }
  // Four columns of 50 lines.
  for (int i = 0; i < kTextLines; ++i) {
    std::u16string text = u"Line " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                          u": Infantry moves to Smolensk, 1942";
    // For i = 73 the column is 1 and the row 23: x = 10 + 256 = 266, y = 8 + 345 = 353. The last
    // row starts at y = 743, inside the 768-pixel window.
    gScene.lines.push_back(TextDraw{10 + (i / 50) * 256, 8 + (i % 50) * 15, text});
  }
  return true;
}

void CloseEngine() {
  DestroyEngine(&gEngine);
  PlatformShutdownVideo();
  gScene = Scene{};
}

void DrawScene() {
  ClearBackBuffer(0xFF203040u);
  if (gScene.drawSprites) {
    BeginSpriteBatch();
    for (const SpriteDraw& s : gScene.sprites) {
      DrawSpriteById(s.texture, s.x, s.y, nullptr, s.colour, s.angle, s.scale, 0, nullptr);
    }
    EndSpriteBatch();
  }
  if (gScene.drawText) {
    for (const TextDraw& t : gScene.lines) DrawTextAt(t.x, t.y, t.text.c_str(), nullptr);
  }
}

// Opening and closing lie outside the state loop, so only frames are timed. A failed opening is
// closed too, as OpenEngine can return with the window and some textures already made.
void RunFrames(benchmark::State& state, bool sprites, bool text, bool turnSome = false) {
  if (!OpenEngine(turnSome)) {
    state.SkipWithError("the engine window could not be made");
    CloseEngine();
    return;
  }
  gScene.drawSprites = sprites;
  gScene.drawText = text;
  for (auto _ : state) {
    PresentFrame(DrawScene);
    uint32_t pixel = 0;
    PlatformRect one{0, 0, 1, 1};
    PlatformReadBackBuffer(&one, &pixel, 4);  // waits for the frame to be drawn
    benchmark::DoNotOptimize(pixel);
  }
  // kIsRate divides the count by the elapsed seconds, which UseRealTime makes wall-clock time: 300
  // frames in 2 seconds give 150.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  CloseEngine();
}

void BM_FullFrame(benchmark::State& state) { RunFrames(state, true, true); }
void BM_FullFrameQuarterRotated(benchmark::State& state) { RunFrames(state, true, true, true); }
void BM_SpritesOnly(benchmark::State& state) { RunFrames(state, true, false); }
void BM_TextOnly(benchmark::State& state) { RunFrames(state, false, true); }

}  // namespace

BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullFrameQuarterRotated)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpritesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

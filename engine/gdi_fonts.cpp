#include "engine/gdi_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/wide.h"
#include "platform/font_raster.h"
#include "platform/render.h"
#include "platform/texture.h"

namespace {

constexpr int32_t kRegularWeight = 400;
constexpr int32_t kBoldWeight = 700;

// Appends a blank page; its index, or -1.
int32_t CreateFontPage(RasterFont* font) {
  if (font->pageCount >= font->pageCapacity) {
    int32_t capacity = font->pageCapacity < 4 ? 4 : font->pageCapacity * 2;
    auto* grown = static_cast<PlatformTexture**>(std::realloc(font->pages, sizeof(PlatformTexture*) *
                                                                                static_cast<size_t>(capacity)));
    if (!grown) return -1;
    font->pages = grown;
    font->pageCapacity = capacity;
  }
  PlatformTexture* page = PlatformCreateTexture(font->pageWidth, font->pageHeight, TEXTURE_FORMAT_A4R4G4B4);
  if (!page) return -1;
  PlatformSetTextureFilter(page, false);  // point sampling: glyphs are drawn texel for texel
  font->pages[font->pageCount] = page;
  return font->pageCount++;
}

// Moves the drawn glyphs of the bitmap into the page: white texels whose
// alpha is the top four bits of the blue byte; the bitmap is cleared.
bool FinishFontPage(RasterFont* font, int32_t page, const PlatformBitmap32& bitmap) {
  PlatformLockedRect lock;
  if (page < 0 || page >= font->pageCount || !PlatformLockTexture(font->pages[page], &lock, false)) {
    return false;
  }
  for (int32_t y = 0; y < bitmap.height; ++y) {
    uint32_t* in = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bitmap.pixels) +
                                               static_cast<ptrdiff_t>(y) * bitmap.pitch);
    auto* out = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(lock.bits) + static_cast<ptrdiff_t>(y) * lock.pitch);
    for (int32_t x = 0; x < bitmap.width; ++x) {
      uint32_t alpha = (in[x] & 0xFF) >> 4;
      out[x] = static_cast<uint16_t>(alpha ? (alpha << 12) | 0x0FFF : 0);
      in[x] = 0;
    }
  }
  PlatformUnlockTexture(font->pages[page]);
  return true;
}

// Whether the face has the code: true for every code when it lists no
// ranges. `next` walks the ranges along with ascending codes.
bool CodePresent(const PlatformCharRange* ranges, int32_t rangeCount, int32_t* next, uint32_t code) {
  if (rangeCount <= 0) return true;
  while (*next < rangeCount && ranges[*next].first + ranges[*next].count <= code) ++*next;
  return *next < rangeCount && ranges[*next].first <= code;
}

int32_t GlyphPixels(float from, float to, int32_t side) {
  return static_cast<int32_t>(std::lround((to - from) * static_cast<float>(side)));
}

}  // namespace

EngineResult CreateGdiFont(FontRecord* record, int32_t pointSize, uint32_t style, const char16_t* faceName,
                           uint32_t charset) {
  if (!record) return RESULT_INVALID_ARG;
  auto* font = new (std::nothrow) RasterFont{};
  if (!font) return RESULT_OUT_OF_MEMORY;
  WideCopyN(font->faceName, RASTER_FONT_FACE_CHARACTERS, faceName);
  font->pointSize = pointSize;
  font->style = style;
  font->scale = 1.0f;
  font->colour = 0xFFFFFFFFu;
  EngineResult result = RasteriseFont(font, charset);
  if (result == RESULT_OK) result = RestoreRasterFontObjects(font);
  if (result != RESULT_OK) {
    DeleteRasterFont(font);
    return result;
  }
  record->raster = font;
  return RESULT_OK;
}

EngineResult RasteriseFont(RasterFont* font, uint32_t /*charset*/) {
  if (!font || !gEngine.device) return RESULT_FAIL;
  int32_t side = RASTER_FONT_PAGE_SIZE;
  int32_t maxSide = PlatformMaxTextureSize();
  if (maxSide > 0 && maxSide < side) side = maxSide;
  font->pageWidth = side;
  font->pageHeight = side;
  int32_t page = CreateFontPage(font);
  if (page < 0) return RESULT_FAIL;
  font->device = true;

  PlatformBitmap32 bitmap{nullptr, side, side, side * 4};
  bitmap.pixels = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(side) * static_cast<size_t>(side), 4));
  if (!bitmap.pixels) return RESULT_OUT_OF_MEMORY;
  bool bold = (font->style & FONT_STYLE_BOLD) != 0;
  bool italic = (font->style & FONT_STYLE_ITALIC) != 0;
  PlatformFontFace* face = PlatformOpenFont(font->faceName, PlatformFontPixelHeight(font->pointSize),
                                            bold ? kBoldWeight : kRegularWeight, italic);
  if (!face) {
    std::free(bitmap.pixels);
    return RESULT_FAIL;
  }
  int32_t rangeCount = std::max(PlatformFontUnicodeRanges(face, nullptr, 0), 0);
  auto* ranges = static_cast<PlatformCharRange*>(
      std::malloc(sizeof(PlatformCharRange) * static_cast<size_t>(std::max(rangeCount, 1))));
  if (!ranges) {
    PlatformCloseFont(face);
    std::free(bitmap.pixels);
    return RESULT_OUT_OF_MEMORY;
  }
  PlatformFontUnicodeRanges(face, ranges, rangeCount);

  // The padding around each glyph: 0.3 of the cell height, rounded up.
  int32_t next = 0;
  font->spacing = 0;
  for (uint32_t code = 0; code < RASTER_FONT_CODES && font->spacing == 0; ++code) {
    if (!CodePresent(ranges, rangeCount, &next, code)) continue;
    char16_t c = static_cast<char16_t>(code);
    int32_t w = 0, h = 0;
    if (PlatformFontTextExtent(face, &c, 1, &w, &h) && h > 0) font->spacing = (h * 3 + 9) / 10;
  }
  EngineResult result = font->spacing == 0 ? RESULT_FAIL : RESULT_OK;

  int32_t x = font->spacing, y = 0;
  next = 0;
  for (uint32_t code = 0; code < RASTER_FONT_CODES && result == RESULT_OK; ++code) {
    char16_t c = static_cast<char16_t>(code);
    int32_t w = 0, h = 0;
    if (CodePresent(ranges, rangeCount, &next, code) || code == u' ') {
      if (!PlatformFontTextExtent(face, &c, 1, &w, &h)) w = h = 0;
    }
    bool empty = w <= 0 || h <= 0;
    if (!empty && x + w + font->spacing > font->pageWidth) {
      x = font->spacing;
      y += h + 1;
    }
    if (y + h > font->pageHeight) {
      FinishFontPage(font, page, bitmap);
      page = CreateFontPage(font);
      if (page < 0) break;
      x = font->spacing;
      y = 0;
    }
    GlyphRect& glyph = font->glyphs[code];
    if (empty) {
      glyph = GlyphRect{0, 0, 0, 0};
      font->glyphPages[code] = 0;
      continue;
    }
    PlatformFontDrawText(face, &c, 1, x, y, 0x00FFFFFFu, 0, true, bitmap);
    float pw = static_cast<float>(font->pageWidth), ph = static_cast<float>(font->pageHeight);
    glyph = GlyphRect{static_cast<float>(x - font->spacing) / pw, static_cast<float>(y) / ph,
                      static_cast<float>(x + w + font->spacing) / pw, static_cast<float>(y + h) / ph};
    font->glyphPages[code] = static_cast<uint16_t>(page);
    font->widestGlyph = std::max(font->widestGlyph, w);
    font->tallestGlyph = std::max(font->tallestGlyph, h);
    x += w + 2 * font->spacing;
  }
  if (page >= 0) FinishFontPage(font, page, bitmap);
  std::free(ranges);
  PlatformCloseFont(face);
  std::free(bitmap.pixels);
  return result;
}

EngineResult RestoreRasterFontObjects(RasterFont* font) {
  if (!font || !font->device) return RESULT_FAIL;
  font->deviceObjects = true;
  return RESULT_OK;
}

EngineResult InvalidateRasterFontObjects(RasterFont* font) {
  if (font) font->deviceObjects = false;
  return RESULT_OK;
}

void DeleteRasterFontObjects(RasterFont* font) {
  if (!font) return;
  for (int32_t i = 0; i < font->pageCount; ++i) PlatformFreeTexture(font->pages[i]);
  font->pageCount = 0;
  font->device = false;
}

void DeleteRasterFont(RasterFont* font) {
  if (!font) return;
  InvalidateRasterFontObjects(font);
  DeleteRasterFontObjects(font);
  std::free(font->pages);
  delete font;
}

void MeasureRasterText(const RasterFont* font, const char16_t* text, int32_t* width, int32_t* height) {
  int32_t widest = 0, lines = 0, line = 0;
  if (font && text && *text) {
    lines = 1;
    for (const char16_t* p = text; *p; ++p) {
      if (*p == u'\n') {
        ++lines;
        line = 0;
        continue;
      }
      const GlyphRect& g = font->glyphs[*p];
      int32_t w = GlyphPixels(g.left, g.right, font->pageWidth) - 2 * font->spacing;
      if (w > 0) line += w;
      widest = std::max(widest, line);
    }
  }
  if (width) *width = widest;
  if (height) *height = font ? lines * font->tallestGlyph : 0;
}

EngineResult DrawRasterText(const RasterFont* font, float x, float y, uint32_t colour, const char16_t* text) {
  if (!font || !font->device || !font->deviceObjects) return RESULT_FAIL;
  if (!text) return RESULT_OK;
  if (colour == 0) colour = font->colour;
  if (BeginSceneNested() > 0) {
    PlatformRect clip = ViewportRect(gEngine.deviceViewport);
    PlatformSprite sprite;
    sprite.colour = colour;
    sprite.clip = &clip;
    float startX = x - static_cast<float>(font->spacing);
    float penX = startX, penY = y;
    for (const char16_t* p = text; *p; ++p) {
      if (*p == u'\n') {
        penX = startX;
        penY += static_cast<float>(font->tallestGlyph);
        continue;
      }
      const GlyphRect& g = font->glyphs[*p];
      int32_t w = GlyphPixels(g.left, g.right, font->pageWidth);
      if (*p != u' ' && w > 0 && font->glyphPages[*p] < font->pageCount) {
        int32_t left = GlyphPixels(0.0f, g.left, font->pageWidth);
        int32_t top = GlyphPixels(0.0f, g.top, font->pageHeight);
        PlatformRect source{left, top, left + w, GlyphPixels(0.0f, g.bottom, font->pageHeight)};
        sprite.x = penX;
        sprite.y = penY;
        PlatformDrawSprite(font->pages[font->glyphPages[*p]], &source, sprite);
      }
      if (w - 2 * font->spacing > 0) penX += static_cast<float>(w - 2 * font->spacing);
    }
  }
  EndSceneNested();
  return RESULT_OK;
}

/*
 * Draws text from glyphs that are rasterised on demand into texture pages. CreateGdiFont opens the
 * face, makes the first page and marks every character as pending; measuring or drawing a text
 * then passes its characters through EnsureGlyph, which packs new cells at the pen position of the
 * last page and keeps their texture coordinates. Both text functions get pixel widths back from
 * those coordinates, so they advance alike. Drawing needs both flags of the font: device, set by
 * RasteriseFont, and deviceObjects, set by the restore step after it.
 */
#include "engine/gdi_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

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
  // The array grows 0, 4, 8, 16 and so on. When realloc fails the old array stays valid and is
  // still held by the font, so nothing is lost.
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

// Writes a glyph's cell, drawn into `cell`, into the page at (left, top):
// white texels whose alpha is the top four bits of the blue byte.
bool WriteGlyphCell(RasterFont* font, int32_t page, int32_t left, int32_t top, const PlatformBitmap32& cell) {
  PlatformLockedRect lock;
  if (page < 0 || page >= font->pageCount || !PlatformLockTexture(font->pages[page], &lock, false)) {
    return false;
  }
  // Both loops also stop at the page's edge, so a cell that is too large is cut off instead of
  // written past the texture.
  for (int32_t y = 0; y < cell.height && top + y < font->pageHeight; ++y) {
    const uint32_t* in = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(cell.pixels) +
                                                           static_cast<ptrdiff_t>(y) * cell.pitch);
    auto* out = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(lock.bits) +
                                            static_cast<ptrdiff_t>(top + y) * lock.pitch) + left;
    for (int32_t x = 0; x < cell.width && left + x < font->pageWidth; ++x) {
      // A blue byte of 0xB7 gives alpha 0xB and the texel 0xBFFF; values below 16 become 0, fully
      // transparent.
      uint32_t alpha = (in[x] & 0xFF) >> 4;
      out[x] = static_cast<uint16_t>(alpha ? (alpha << 12) | 0x0FFF : 0);
    }
  }
  PlatformUnlockTexture(font->pages[page]);
  return true;
}

// Whether the face has the code: true for every code when it lists no
// ranges.
bool CodePresent(const RasterFont* font, uint32_t code) {
  // The search below halves the list each time, so it relies on ranges in ascending order that
  // don't overlap. A range covers first up to, but not including, first + count.
  if (font->rangeCount <= 0) return true;
  int32_t low = 0, high = font->rangeCount - 1;
  while (low <= high) {
    const int32_t mid = (low + high) / 2;
    const PlatformCharRange& r = font->ranges[mid];
    if (code < r.first) {
      high = mid - 1;
    } else if (code >= r.first + r.count) {
      low = mid + 1;
    } else {
      return true;
    }
  }
  return false;
}

// The character's cell size in the face; 0 x 0 for none.
void GlyphExtent(const RasterFont* font, uint32_t code, int32_t* w, int32_t* h) {
  *w = *h = 0;
  // The space is measured even when the ranges leave it out, since texts need its width.
  if (font->face == nullptr || !(CodePresent(font, code) || code == u' ')) return;
  const char16_t c = static_cast<char16_t>(code);
  if (!PlatformFontTextExtent(font->face, &c, 1, w, h)) *w = *h = 0;
}

// Draws the character into the pages if it is not there yet: glyphs go left
// to right, rows below rows, a new page when one is full.
void EnsureGlyph(RasterFont* font, uint32_t code) {
  if (font->glyphPages[code] != RASTER_GLYPH_PENDING) return;
  GlyphRect& glyph = font->glyphs[code];
  glyph = GlyphRect{0, 0, 0, 0};
  // Settled before anything can fail: a character that can't be drawn keeps its all-zero rectangle
  // and isn't tried again.
  font->glyphPages[code] = 0;
  if (!font->device || font->pageCount < 1) return;
  int32_t w = 0, h = 0;
  GlyphExtent(font, code, &w, &h);
  if (w <= 0 || h <= 0) return;
  // penX is where the character itself starts; its cell reaches spacing texels further on both
  // sides. With a 512 page, spacing 6 and w 10, a row wraps once penX exceeds 496. Stepping down
  // by this glyph's h + 1 works because all characters share one cell height.
  if (font->penX + w + font->spacing > font->pageWidth) {
    font->penX = font->spacing;
    font->penY += h + 1;
  }
  int32_t page = font->pageCount - 1;
  // Only the last page is ever filled, so a new page starts with the pen back at its top left.
  if (font->penY + h > font->pageHeight) {
    page = CreateFontPage(font);
    if (page < 0) return;
    font->penX = font->spacing;
    font->penY = 0;
  }
  // The character is drawn spacing texels into the cell, which leaves the same padding on its left
  // and right.
  const int32_t cellWidth = w + 2 * font->spacing;
  std::vector<uint32_t> texels(static_cast<size_t>(cellWidth) * static_cast<size_t>(h), 0u);
  PlatformBitmap32 cell{texels.data(), cellWidth, h, cellWidth * 4};
  const char16_t c = static_cast<char16_t>(code);
  PlatformFontDrawText(font->face, &c, 1, font->spacing, 0, 0x00FFFFFFu, 0, true, cell);
  // The pen hasn't moved yet, so after a failed write the next glyph takes this place.
  if (!WriteGlyphCell(font, page, font->penX - font->spacing, font->penY, cell)) return;
  const float pw = static_cast<float>(font->pageWidth), ph = static_cast<float>(font->pageHeight);
  // The rectangle includes the padding. With penX 6, spacing 6, w 10 and a 512 page it runs from
  // 0/512 to 22/512, and readers take off 2 * spacing to get 10 back.
  glyph = GlyphRect{static_cast<float>(font->penX - font->spacing) / pw, static_cast<float>(font->penY) / ph,
                    static_cast<float>(font->penX + w + font->spacing) / pw, static_cast<float>(font->penY + h) / ph};
  font->glyphPages[code] = static_cast<uint16_t>(page);
  font->penX += cellWidth;
}

// Turns a span of texture coordinates back into whole texels; rounding keeps a float error from
// losing one.
int32_t GlyphPixels(float from, float to, int32_t side) {
  return static_cast<int32_t>(std::lround((to - from) * static_cast<float>(side)));
}

}  // namespace

EngineResult CreateGdiFont(FontRecord* record, int32_t pointSize, uint32_t style, const char16_t* faceName,
                           uint32_t charset) {
  if (!record) return RESULT_INVALID_ARG;
  // The braces zero every pointer and count, so DeleteRasterFont can clean up after a failure at
  // any step.
  auto* font = new (std::nothrow) RasterFont{};
  if (!font) return RESULT_OUT_OF_MEMORY;
  WideCopyN(font->faceName, RASTER_FONT_FACE_CHARACTERS, faceName);
  font->pointSize = pointSize;
  font->style = style;
  font->scale = 1.0f;
  font->colour = 0xFFFFFFFFu;
  EngineResult result = RasteriseFont(font, charset);
  // Must come second: it fails unless RasteriseFont has set the device flag.
  if (result == RESULT_OK) result = RestoreRasterFontObjects(font);
  if (result != RESULT_OK) {
    DeleteRasterFont(font);
    return result;
  }
  record->raster = font;
  return RESULT_OK;
}

// Opens the face and sets out the first page; the glyphs are drawn as texts
// first need them.
EngineResult RasteriseFont(RasterFont* font, uint32_t /*charset*/) {
  if (!font || !gEngine.device) return RESULT_FAIL;
  int32_t side = RASTER_FONT_PAGE_SIZE;
  // A device limit below the usual page size shrinks the pages; a result of 0 or less is ignored.
  int32_t maxSide = PlatformMaxTextureSize();
  if (maxSide > 0 && maxSide < side) side = maxSide;
  font->pageWidth = side;
  font->pageHeight = side;
  if (CreateFontPage(font) < 0) return RESULT_FAIL;
  font->device = true;
  std::fill(std::begin(font->glyphPages), std::end(font->glyphPages), RASTER_GLYPH_PENDING);
  font->widestGlyph = -1;
  bool bold = (font->style & FONT_STYLE_BOLD) != 0;
  bool italic = (font->style & FONT_STYLE_ITALIC) != 0;
  font->face = PlatformOpenFont(font->faceName, PlatformFontPixelHeight(font->pointSize),
                                bold ? kBoldWeight : kRegularWeight, italic);
  if (!font->face) return RESULT_FAIL;
  // Asked twice: first for the number of ranges, then to fill the array. A negative count becomes
  // 0, which CodePresent takes as every code present.
  font->rangeCount = std::max(PlatformFontUnicodeRanges(font->face, nullptr, 0), 0);
  // Room for at least one range, so that a null result means that memory ran out and not that the
  // list is empty.
  font->ranges = static_cast<PlatformCharRange*>(
      std::malloc(sizeof(PlatformCharRange) * static_cast<size_t>(std::max(font->rangeCount, 1))));
  if (!font->ranges) return RESULT_OUT_OF_MEMORY;
  PlatformFontUnicodeRanges(font->face, font->ranges, font->rangeCount);

  // The padding around each glyph: 0.3 of the cell height, rounded up. The
  // cell height is the face's line height, the same for every character.
  font->spacing = 0;
  // Ends at the first character that can be measured, because any height above 0 gives a spacing
  // of at least 1.
  for (uint32_t code = 0; code < RASTER_FONT_CODES && font->spacing == 0; ++code) {
    if (!CodePresent(font, code)) continue;
    char16_t c = static_cast<char16_t>(code);
    int32_t w = 0, h = 0;
    if (PlatformFontTextExtent(font->face, &c, 1, &w, &h) && h > 0) {
      // Rounds up in whole numbers: h 20 gives 69 / 10 = 6, h 21 gives 72 / 10 = 7.
      font->spacing = (h * 3 + 9) / 10;
      font->tallestGlyph = h;
    }
  }
  if (font->spacing == 0) return RESULT_FAIL;
  font->penX = font->spacing;
  font->penY = 0;
  return RESULT_OK;
}

// Measures all 65536 codes through the face without drawing any into the pages, then keeps the
// result. Only a negative widestGlyph triggers the pass, so a result of 0 is kept too.
int32_t RasterWidestGlyph(RasterFont* font) {
  if (!font) return 0;
  if (font->widestGlyph >= 0) return font->widestGlyph;
  int32_t widest = 0;
  for (uint32_t code = 0; code < RASTER_FONT_CODES; ++code) {
    int32_t w = 0, h = 0;
    GlyphExtent(font, code, &w, &h);
    if (h > 0) widest = std::max(widest, w);
  }
  font->widestGlyph = widest;
  return widest;
}

// Only the flag changes here and in the invalidate step; pages and glyph rectangles stay as they
// are.
EngineResult RestoreRasterFontObjects(RasterFont* font) {
  if (!font || !font->device) return RESULT_FAIL;
  font->deviceObjects = true;
  return RESULT_OK;
}

EngineResult InvalidateRasterFontObjects(RasterFont* font) {
  if (font) font->deviceObjects = false;
  return RESULT_OK;
}

// Frees the textures but keeps the pointer array for DeleteRasterFont. With device false,
// EnsureGlyph adds no more glyphs and DrawRasterText fails.
void DeleteRasterFontObjects(RasterFont* font) {
  if (!font) return;
  for (int32_t i = 0; i < font->pageCount; ++i) PlatformFreeTexture(font->pages[i]);
  font->pageCount = 0;
  font->device = false;
}

// The textures go before the array that lists them. Accepts a font that was only partly set up.
void DeleteRasterFont(RasterFont* font) {
  if (!font) return;
  InvalidateRasterFontObjects(font);
  DeleteRasterFontObjects(font);
  if (font->face) PlatformCloseFont(font->face);
  std::free(font->ranges);
  std::free(font->pages);
  delete font;
}

// A line feed adds a line even at the end of the text, so "A\n" is two lines high. Either output
// pointer may be null.
void MeasureRasterText(RasterFont* font, const char16_t* text, int32_t* width, int32_t* height) {
  int32_t widest = 0, lines = 0, line = 0;
  if (font && text && *text) {
    lines = 1;
    for (const char16_t* p = text; *p; ++p) {
      if (*p == u'\n') {
        ++lines;
        line = 0;
        continue;
      }
      EnsureGlyph(font, *p);
      const GlyphRect& g = font->glyphs[*p];
      // A character without a glyph comes out negative here and adds nothing to the line.
      int32_t w = GlyphPixels(g.left, g.right, font->pageWidth) - 2 * font->spacing;
      if (w > 0) line += w;
      widest = std::max(widest, line);
    }
  }
  if (width) *width = widest;
  if (height) *height = font ? lines * font->tallestGlyph : 0;
}

EngineResult DrawRasterText(RasterFont* font, float x, float y, uint32_t colour, const char16_t* text) {
  if (!font || !font->device || !font->deviceObjects) return RESULT_FAIL;
  if (!text) return RESULT_OK;
  // New glyphs first: a page is written before it is drawn from.
  for (const char16_t* p = text; *p; ++p) {
    if (*p != u'\n') EnsureGlyph(font, *p);
  }
  if (colour == 0) colour = font->colour;
  if (BeginSceneNested() > 0) {
    PlatformRect clip = ViewportRect(gEngine.deviceViewport);
    PlatformSprite sprite;
    sprite.colour = colour;
    sprite.clip = &clip;
    // The quads include the left padding, so starting that much earlier puts the character itself
    // at x.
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
      // A space only moves the pen, and the page index is checked before it is used to pick a
      // texture.
      if (*p != u' ' && w > 0 && font->glyphPages[*p] < font->pageCount) {
        int32_t left = GlyphPixels(0.0f, g.left, font->pageWidth);
        int32_t top = GlyphPixels(0.0f, g.top, font->pageHeight);
        PlatformRect source{left, top, left + w, GlyphPixels(0.0f, g.bottom, font->pageHeight)};
        sprite.x = penX;
        sprite.y = penY;
        PlatformDrawSprite(font->pages[font->glyphPages[*p]], &source, sprite);
      }
      // Moves on by the width without padding, so neighbouring quads overlap: a quad 22 wide with
      // spacing 6 advances 10.
      if (w - 2 * font->spacing > 0) penX += static_cast<float>(w - 2 * font->spacing);
    }
  }
  EndSceneNested();
  return RESULT_OK;
}

/*
 * Keeps the engine's table of fonts, and measures and draws text with those cut from a picture.
 * Adding a font finds a free record, builds the font and only then fills the record, so a failed
 * build leaves the entries as they were. A bitmap font is made by scanning its cells for ink and
 * then trimming the glyphs to one shared band of rows. The table, the current and remembered
 * numbers and the saved colour live in gEngine, with gFontRecords as a second pointer to the
 * array. Growing the table moves the records, so a record pointer must not be kept across an add.
 */
#include "engine/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/engine_dx9.h"
#include "engine/gdi_fonts.h"
#include "engine/textures.h"
#include "platform/render_types.h"
#include "platform/texture.h"

FontRecord* gFontRecords = nullptr;

namespace {

// Measuring and drawing both stop at this count, so they cover the same characters of an overlong
// text.
constexpr int32_t kMaxTextCharacters = 1536;
constexpr uint32_t kSpace = 32;
constexpr uint32_t kDigitOne = 49;

EngineDx9& Engine() { return gEngine; }

bool RecordFree(const FontRecord& record) { return record.raster == nullptr && record.bitmap == nullptr; }

bool GrowFontTable(int32_t needed) {
  EngineDx9& e = Engine();
  if (needed <= e.fontCapacity) return true;
  // Starting from an empty table, the first font makes room for 10 records and the eleventh for
  // 20.
  int32_t capacity = std::max(needed, e.fontCapacity + FONT_TABLE_STEP);
  // Zeroed memory makes the records past fontCount free ones, with null font pointers. If the
  // allocation fails, the old table stays in use unchanged.
  auto* grown = static_cast<FontRecord*>(std::calloc(static_cast<size_t>(capacity), sizeof(FontRecord)));
  if (!grown) return false;
  if (e.fonts && e.fontCount > 0) {
    std::memcpy(grown, e.fonts, sizeof(FontRecord) * static_cast<size_t>(e.fontCount));
  }
  std::free(e.fonts);
  e.fonts = grown;
  e.fontCapacity = capacity;
  gFontRecords = grown;
  return true;
}

// The record a new font goes into, or -1.
int32_t FreeFontNumber() {
  EngineDx9& e = Engine();
  for (int32_t n = 0; n < e.fontCount; ++n) {
    if (RecordFree(e.fonts[n])) return n;
  }
  // The result needs no test here: after a failed growth fontCount still equals fontCapacity, and
  // the next line gives -1.
  GrowFontTable(e.fontCount + 1);
  return e.fontCount < e.fontCapacity ? e.fontCount : -1;
}

// A reused record below fontCount leaves the count alone; only a number at the end raises it. A
// negative currentFont means that no font is selected yet.
void FontAdded(int32_t number) {
  EngineDx9& e = Engine();
  if (e.currentFont < 0) e.currentFont = number;
  if (number >= e.fontCount) e.fontCount = number + 1;
}

uint32_t GlyphIndex(const BitmapFont* font, char16_t code) {
  // The subtraction is unsigned, so a code below firstCode wraps to a huge index and one
  // comparison rejects both sides. With firstCode 32, code 65 gives glyph 33, while code 10 wraps
  // and falls back to glyph 0.
  uint32_t index = static_cast<uint32_t>(code) - font->firstCode;
  return index < BITMAP_FONT_GLYPHS ? index : 0;
}

uint32_t TexelAt(const PlatformLockedRect& lock, int32_t x, int32_t y) {
  uint32_t v;
  // The pitch is the distance between rows in bytes and may be more than width * 4. Copying the
  // bytes avoids any demand on the alignment of the address.
  std::memcpy(&v, static_cast<const uint8_t*>(lock.bits) + static_cast<ptrdiff_t>(y) * lock.pitch +
                      static_cast<ptrdiff_t>(x) * 4,
              4);
  return v;
}

// The ink's extent over all scanned glyphs, measured from each cell's own corner. The starting
// values are reversed, so the first glyph with ink replaces them all.
struct InkBand {
  int32_t minX = INT32_MAX;
  int32_t maxX = INT32_MIN;
  int32_t minY = INT32_MAX;
  int32_t maxY = INT32_MIN;
  bool any = false;
};

// Scans the cells of the groups and fills the glyphs.
void ScanGlyphs(BitmapFont* font, const PlatformLockedRect& lock, int32_t imageWidth, int32_t imageHeight,
                int32_t cellWidth, int32_t cellHeight, int32_t cellsPerRow, const FontCellGroup* groups,
                int32_t groupCount, InkBand* band) {
  for (int32_t g = 0; g < groupCount; ++g) {
    const FontCellGroup& group = groups[g];
    int32_t column = group.column, row = group.row;
    for (int32_t k = 0; k < group.count; ++k) {
      uint32_t code = group.firstCode + static_cast<uint32_t>(k);
      // Cells come from the art description: only their part inside the
      // picture is read, and a cell that starts outside it holds no glyph.
      int64_t cellLeft64 = static_cast<int64_t>(column) * cellWidth;
      // Taken in 64 bits, since a large row or column times the cell size could overflow 32.
      int64_t cellTop64 = static_cast<int64_t>(row) * cellHeight;
      // The step to the next cell comes before the skips below, so an empty or outside cell still
      // uses up its code and later characters stay in place. With 16 cells per row, a group
      // starting at column 15 of row 2 has its second character in column 0 of row 3.
      if (++column >= cellsPerRow) {
        column = 0;
        ++row;
      }
      if (cellLeft64 < 0 || cellTop64 < 0 || cellLeft64 >= imageWidth || cellTop64 >= imageHeight) continue;
      int32_t cellLeft = static_cast<int32_t>(cellLeft64), cellTop = static_cast<int32_t>(cellTop64);
      int32_t scanRight = static_cast<int32_t>(std::min<int64_t>(cellLeft64 + cellWidth, imageWidth));
      int32_t scanBottom = static_cast<int32_t>(std::min<int64_t>(cellTop64 + cellHeight, imageHeight));
      // Unlike scanBottom this is not cut to the picture's height, so glyph rectangles keep the
      // full cell height until BuildBitmapFont takes the same rows off each.
      int32_t cellBottom = static_cast<int32_t>(std::min<int64_t>(cellTop64 + cellHeight, INT32_MAX));
      int32_t left = INT32_MAX, right = INT32_MIN, top = INT32_MAX;
      int32_t bottomInk = INT32_MIN;
      for (int32_t y = cellTop; y < scanBottom; ++y) {
        for (int32_t x = cellLeft; x < scanRight; ++x) {
          // The top byte is alpha. Texels with any alpha above 0 count as ink, however faint.
          if ((TexelAt(lock, x, y) >> 24) == 0) continue;
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottomInk = std::max(bottomInk, y);
        }
      }
      if (left == INT32_MAX) continue;  // no ink: the glyph stays empty
      uint32_t index = code - font->firstCode;
      if (index >= BITMAP_FONT_GLYPHS) continue;
      BitmapGlyph& glyph = font->glyphs[index];
      // Ink from x = 35 to 41 in a cell that starts at 32 gives an advance of 7, a source from 35
      // to 42 (the right edge is exclusive) and band offsets 3 to 9. The blank margins of the cell
      // are dropped.
      int32_t advance = right - left + 1;
      glyph.source = Rect{left, cellTop, left + advance, cellBottom};
      glyph.advance = static_cast<int16_t>(advance);
      glyph.inkTop = static_cast<int16_t>(top - cellTop);
      glyph.heightBelowTop = static_cast<int16_t>(cellBottom - top);
      band->any = true;
      band->minX = std::min(band->minX, left - cellLeft);
      band->maxX = std::max(band->maxX, right - cellLeft);
      band->minY = std::min(band->minY, top - cellTop);
      band->maxY = std::max(band->maxY, bottomInk - cellTop);
    }
  }
}

BitmapFont* BuildBitmapFont(const char16_t* fileName, uint32_t firstCode, int32_t cellWidth, int32_t cellHeight,
                            int32_t cellsPerRow, const FontCellGroup* groups, int32_t groupCount) {
  if (cellWidth < 1 || cellHeight < 1 || cellsPerRow < 1 || (groupCount > 0 && !groups)) return nullptr;
  // The format is fixed because the scan reads four bytes per texel with alpha on top.
  int32_t texture = LoadTextureFile(fileName, 0, BITMAP_FONT_COLOUR_KEY, TEXTURE_FORMAT_A8R8G8B8, false);
  if (texture == 0) return nullptr;
  auto* font = new (std::nothrow) BitmapFont{};
  PlatformTexture* picture = gTextureRecords[texture].texture;
  PlatformLockedRect lock;
  // The lock is tried only when the font was allocated, so the failure path has nothing to unlock.
  // Deleting a null font is allowed.
  if (!font || !PlatformLockTexture(picture, &lock, true)) {
    FreeTexture(texture);
    delete font;
    return nullptr;
  }
  // The scan files each glyph under code - first code.
  font->firstCode = firstCode;
  InkBand band;
  ScanGlyphs(font, lock, PlatformTextureWidth(picture), PlatformTextureHeight(picture), cellWidth, cellHeight,
             cellsPerRow, groups, groupCount, &band);
  PlatformUnlockTexture(picture);
  if (band.any) {
    // This spans from the leftmost to the rightmost ink offset over all cells, so it can exceed
    // the advance of every single glyph.
    font->widestGlyph = band.maxX - band.minX + 1;
    font->inkHeight = band.maxY - band.minY + 1;
    // With cells 16 high and ink in rows 3 to 12, inkHeight is 10 and belowBand is 3. Sources then
    // lose 3 rows at the top and 3 at the bottom and are 10 rows high. Cutting the same rows from
    // each glyph keeps the characters lined up with one another.
    int32_t belowBand = cellHeight - 1 - band.maxY;
    for (BitmapGlyph& glyph : font->glyphs) {
      if (glyph.advance == 0) continue;
      glyph.source.top += band.minY;
      if (belowBand > 0) {
        glyph.source.bottom -= belowBand;
        glyph.heightBelowTop = static_cast<int16_t>(glyph.heightBelowTop - belowBand);
      }
    }
  }
  // A space has no ink, so the scan leaves its advance at 0 and words would run together; it takes
  // the width of the digit one. This holds only with firstCode 0, where glyph index and code are
  // the same. It follows the trim, which would otherwise change the space's empty rectangle.
  if (firstCode == 0 && font->glyphs[kSpace].advance == 0) {
    font->glyphs[kSpace].advance = font->glyphs[kDigitOne].advance;
  }
  font->texture = texture;
  font->colour = 0xFFFFFFFFu;
  return font;
}

void SetRecordColour(FontRecord* record, uint32_t colour) {
  if (record->raster) record->raster->colour = colour;
  if (record->bitmap) record->bitmap->colour = colour;
}

uint32_t RecordColour(const FontRecord* record) {
  if (record->raster) return record->raster->colour;
  if (record->bitmap) return record->bitmap->colour;
  return 0;
}

// Compares blue, green and red one by one and ignores alpha. Against 0x804020 the colour 0x808080
// passes, but 0x80FF10 fails because its blue, 0x10, is below 0x20.
bool AtLeast(uint32_t colour, uint32_t threshold) {
  for (int shift = 0; shift <= 16; shift += 8) {
    if (((colour >> shift) & 0xFF) < ((threshold >> shift) & 0xFF)) return false;
  }
  return true;
}

}  // namespace

FontRecord* FontRecordOf(int32_t number) {
  EngineDx9& e = Engine();
  return number >= 0 && number < e.fontCount ? &e.fonts[number] : nullptr;
}

int32_t AddBitmapFont(const char16_t* fileName, uint32_t firstCode, int32_t cellWidth, int32_t cellHeight,
                      int32_t cellsPerRow, const FontCellGroup* groups, int32_t groupCount) {
  int32_t number = FreeFontNumber();
  if (number < 0) return -1;
  BitmapFont* font = BuildBitmapFont(fileName, firstCode, cellWidth, cellHeight, cellsPerRow, groups, groupCount);
  if (!font) return -1;
  FontRecord& record = Engine().fonts[number];
  record = FontRecord{};
  record.bitmap = font;
  FontAdded(number);
  return number;
}

int32_t AddGdiFont(int32_t pointSize, uint32_t style, const char16_t* faceName, uint32_t charset) {
  int32_t number = FreeFontNumber();
  if (number < 0) return -1;
  // Built in a local record, so a failed creation leaves the slot in the table free.
  FontRecord made{};
  if (CreateGdiFont(&made, pointSize, style, faceName, charset) != RESULT_OK) return -1;
  Engine().fonts[number] = made;
  FontAdded(number);
  return number;
}

int32_t SelectFont(uint32_t id, bool makeCurrent) {
  EngineDx9& e = Engine();
  for (int32_t n = 0; n < e.fontCount; ++n) {
    if (e.fonts[n].id != id) continue;
    if (makeCurrent) {
      // PushFont uses the same single slot, so selecting a font between a push and its pop changes
      // where PopFont returns to.
      e.rememberedFont = e.currentFont;
      e.currentFont = n;
    }
    return n;
  }
  return -1;
}

void PushFont(int32_t number) {
  EngineDx9& e = Engine();
  e.rememberedFont = e.currentFont;
  // The number is stored unchecked. With one outside the table, FontRecordOf gives null and the
  // colour functions do nothing or return 0.
  e.currentFont = number;
}

void PopFont() {
  EngineDx9& e = Engine();
  e.currentFont = e.rememberedFont;
}

int32_t CurrentFont() { return Engine().currentFont; }

void SetFontColour(uint32_t colour) {
  FontRecord* record = FontRecordOf(Engine().currentFont);
  if (!record) return;
  // Only one colour is kept. Setting red and then blue on a white font saves white, then red, so
  // RestoreFontColour brings back red.
  Engine().savedFontColour = RecordColour(record);
  SetRecordColour(record, colour);
}

void SetFontColour(int32_t font, uint32_t colour) {
  if (font == -1) {
    // Only this route saves the old colour. Giving the current font by its number changes the
    // colour without saving it.
    SetFontColour(colour);
    return;
  }
  FontRecord* record = FontRecordOf(font);
  if (record) SetRecordColour(record, colour);
}

uint32_t GetFontColour() {
  FontRecord* record = FontRecordOf(Engine().currentFont);
  return record ? RecordColour(record) : 0;
}

void RestoreFontColour() {
  // The saved colour goes to whichever font is current now, so the font must not be switched
  // between the set and the restore.
  FontRecord* record = FontRecordOf(Engine().currentFont);
  if (record) SetRecordColour(record, Engine().savedFontColour);
}

void SetFontId(int32_t number, uint32_t id) {
  if (FontRecord* record = FontRecordOf(number)) record->id = id;
}

uint32_t GetFontTag(int32_t number) {
  FontRecord* record = FontRecordOf(number);
  return record ? record->tag : 0;
}

void SetFontTag(int32_t number, uint32_t tag) {
  if (FontRecord* record = FontRecordOf(number)) record->tag = tag;
}

void SetFontGlyphEntry(int32_t number, uint32_t code, int32_t offsetX, int32_t offsetY) {
  FontRecord* record = FontRecordOf(number);
  if (!record || !record->bitmap) return;
  // The index wraps as in GlyphIndex, but here a code outside the font is ignored, so glyph 0 is
  // not changed by mistake.
  uint32_t index = code - record->bitmap->firstCode;
  if (index >= BITMAP_FONT_GLYPHS) return;
  record->bitmap->glyphs[index].offsetX = offsetX;
  record->bitmap->glyphs[index].offsetY = offsetY;
}

void SetBitmapFontLayout(uint32_t shadowColour, int32_t shadowX, int32_t shadowY, uint32_t shadowThreshold) {
  FontRecord* record = FontRecordOf(Engine().currentFont);
  if (!record || !record->bitmap) return;
  record->bitmap->shadowColour = shadowColour;
  record->bitmap->shadowX = shadowX;
  record->bitmap->shadowY = shadowY;
  record->bitmap->shadowThreshold = shadowThreshold;
}

// The null pointers are what let FreeFontNumber hand the record out again. fontCount and
// currentFont stay as they are, so the current font may be an empty record afterwards, whose
// colour reads as 0.
void ResetFontRecord(FontRecord* record) {
  if (!record) return;
  record->id = 0;
  record->tag = 0;
  DeleteRasterFont(record->raster);
  record->raster = nullptr;
  if (record->bitmap) {
    FreeTexture(record->bitmap->texture);
    delete record->bitmap;
    record->bitmap = nullptr;
  }
}

void DestroyFontTable() {
  EngineDx9& e = Engine();
  // The records hold the pointers to their fonts, so they must be reset before the array is freed.
  for (int32_t n = 0; n < e.fontCount; ++n) ResetFontRecord(&e.fonts[n]);
  std::free(e.fonts);
  e.fonts = nullptr;
  e.fontCount = 0;
  e.fontCapacity = 0;
  e.currentFont = -1;
  e.rememberedFont = -1;
  gFontRecords = nullptr;
}

int32_t BitmapTextWidth(const BitmapFont* font, const char16_t* text) {
  if (!font || !text) return 0;
  int32_t width = 0;
  for (int32_t i = 0; i < kMaxTextCharacters && text[i]; ++i) {
    width += font->glyphs[GlyphIndex(font, text[i])].advance + 1;
  }
  return width;
}

void DrawBitmapText(const BitmapFont* font, float x, float y, uint32_t colour, const char16_t* text,
                    const Rect* clip) {
  if (!font || !text) return;
  // Done before the shadow test, so the threshold is compared with the colour really drawn.
  if (colour == 0) colour = font->colour;
  const TextureRecord* picture = TextureRecordOf(font->texture);
  if (BeginSpriteBatch() > 0 && picture) {
    float start = std::round(x);
    bool shadow = font->shadowColour != 0 && AtLeast(colour, font->shadowThreshold);
    // Pass 0 draws the shadow of the whole text and pass 1 the text itself, so no character's
    // shadow falls on its neighbour. Without a shadow the loop starts at pass 1.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
      float pen = start;
      uint32_t drawColour = pass == 0 ? font->shadowColour : colour;
      float dx = pass == 0 ? static_cast<float>(font->shadowX) : 0.0f;
      float dy = pass == 0 ? static_cast<float>(font->shadowY) : 0.0f;
      for (int32_t i = 0; i < kMaxTextCharacters && text[i]; ++i) {
        const BitmapGlyph& glyph = font->glyphs[GlyphIndex(font, text[i])];
        if (glyph.advance != 0) {
          DrawSprite(picture, pen + static_cast<float>(glyph.offsetX) + dx,
                     y + dy + static_cast<float>(glyph.offsetY), clip, drawColour, 0.0f, 4000, 0, &glyph.source,
                     0.0f, 0.0f);
        }
        pen += static_cast<float>(glyph.advance);
      }
    }
  }
  // Reached even when the batch did not start or the picture is gone, so each BeginSpriteBatch
  // call here is followed by one EndSpriteBatch.
  EndSpriteBatch();
}

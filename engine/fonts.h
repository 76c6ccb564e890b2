#pragma once
#include <cstdint>

#include "engine/rect.h"

// The font table and bitmap fonts.
//
// A font is either a bitmap font, cut from a picture of glyph cells, or a
// rasterised font made from an installed typeface (gdi_fonts.h). Fonts are
// selected by id; the table keeps one current font, one remembered font for
// a push and pop, and one saved colour for a temporary colour change. Font
// numbers outside the table are ignored (getters give 0).

struct RasterFont;

struct BitmapGlyph {
  Rect source;             // the glyph's rectangle in the font picture
  int16_t advance;         // ink width; 0 = no glyph
  int16_t heightBelowTop;  // height from the ink top down to the cell's end
  int16_t inkTop;          // the ink's top within its cell
  int16_t reserved;
  int32_t offsetX;  // added to the pen position when drawing
  int32_t offsetY;
};
static_assert(sizeof(BitmapGlyph) == 32);

constexpr int32_t BITMAP_FONT_GLYPHS = 256;
// Texels of this colour are transparent in a font picture (magenta).
constexpr uint32_t BITMAP_FONT_COLOUR_KEY = 0xFFFF00FFu;

struct BitmapFont {
  int32_t shadowX;
  int32_t shadowY;
  uint32_t shadowColour;  // 0 = no shadow
  int32_t widestGlyph;    // the width of a null text
  int32_t inkHeight;      // the height of a null text
  int32_t texture;        // texture number of the font picture
  uint32_t firstCode;     // the code of glyph 0
  uint32_t colour;        // the text colour; white when made
  uint32_t shadowThreshold;  // a shadow only for text colours at least this bright
  BitmapGlyph glyphs[BITMAP_FONT_GLYPHS];
};

struct FontRecord {
  uint32_t id;   // the id SelectFont looks for; 0 = none
  uint32_t tag;  // what the loader knows the font by
  RasterFont* raster;
  BitmapFont* bitmap;
  // A record with neither font is free.
};

// The current font array.
extern FontRecord* gFontRecords;

constexpr int32_t FONT_TABLE_STEP = 10;

// Characters {firstCode, firstCode + 1, ...} lie in consecutive cells from
// (column, row), wrapping to column 0 of the next row after cellsPerRow.
struct FontCellGroup {
  uint32_t firstCode;
  int32_t column;
  int32_t row;
  int32_t count;
};

// Adds a bitmap font from a picture of the art folder; the font number, or
// -1. The first font added becomes current.
int32_t AddBitmapFont(const char16_t* fileName, uint32_t firstCode, int32_t cellWidth, int32_t cellHeight,
                      int32_t cellsPerRow, const FontCellGroup* groups, int32_t groupCount);

// Style bits of a rasterised font.
constexpr uint32_t FONT_STYLE_BOLD = 0x1;
constexpr uint32_t FONT_STYLE_ITALIC = 0x2;
constexpr uint32_t FONT_STYLE_DEPTH_TEST = 0x4;

// Adds a rasterised font of an installed typeface (needs the device); the
// font number, or -1.
int32_t AddGdiFont(int32_t pointSize, uint32_t style, const char16_t* faceName, uint32_t charset);

// The first font with the id, or -1; with makeCurrent it becomes current and
// the previous current font is remembered.
int32_t SelectFont(uint32_t id, bool makeCurrent);
// remembered = current, current = number; PopFont returns to the remembered
// one (one level only).
void PushFont(int32_t number);
void PopFont();
int32_t CurrentFont();

// The current font's colour: set (keeping the old one as the saved colour),
// read (0 without a font) and restored from the saved colour.
void SetFontColour(uint32_t colour);
// The same for a font by number; -1 is the current font.
void SetFontColour(int32_t font, uint32_t colour);
uint32_t GetFontColour();
void RestoreFontColour();

void SetFontId(int32_t number, uint32_t id);
uint32_t GetFontTag(int32_t number);
void SetFontTag(int32_t number, uint32_t tag);
// A bitmap font's glyph offsets for a character code.
void SetFontGlyphEntry(int32_t number, uint32_t code, int32_t offsetX, int32_t offsetY);
// The drop shadow of the current font when it is a bitmap font.
void SetBitmapFontLayout(uint32_t shadowColour, int32_t shadowX, int32_t shadowY, uint32_t shadowThreshold);

// Releases the fonts of a record and clears it.
void ResetFontRecord(FontRecord* record);
// Deletes every font and frees the table.
void DestroyFontTable();

// The record of a font number, or null.
FontRecord* FontRecordOf(int32_t number);

// Sum over the characters (at most 1536) of advance + 1.
int32_t BitmapTextWidth(const BitmapFont* font, const char16_t* text);
// Draws the text (its shadow first) at a float position; colour 0 is the
// font's colour.
void DrawBitmapText(const BitmapFont* font, float x, float y, uint32_t colour, const char16_t* text,
                    const Rect* clip);

#pragma once
#include <cstdint>

#include "engine/engine_result.h"
#include "engine/rect.h"

// Rasterised fonts: each character of an installed typeface is drawn once,
// when a text first measures or draws it, into 512 x 512 A4R4G4B4 texture
// pages (white, with the coverage as alpha), and its texture coordinates are
// kept. Drawing a text then draws one textured quad per character.
//
// Line height: the text functions draw one line at a time and use the
// width; for text with line feeds the measured height and the drawing move
// down by the tallest glyph (the font's cell height) per line.

struct FontRecord;
struct PlatformTexture;
struct PlatformFontFace;
struct PlatformCharRange;

constexpr int32_t RASTER_FONT_FACE_CHARACTERS = 80;
constexpr int32_t RASTER_FONT_CODES = 65536;
constexpr int32_t RASTER_FONT_PAGE_SIZE = 512;
constexpr int32_t RASTER_FONT_VERTEX_BYTES = 9600;

struct GlyphRect {
  float left;
  float top;
  float right;
  float bottom;
};

struct RasterFont {
  char16_t faceName[RASTER_FONT_FACE_CHARACTERS];
  int32_t pointSize;
  uint32_t style;    // FONT_STYLE_* bits
  bool device;       // rasterised and not deleted
  PlatformTexture** pages;
  int32_t pageCount;
  int32_t pageCapacity;
  bool deviceObjects;  // the drawing objects exist (between restore and invalidate)
  int32_t pageWidth;
  int32_t pageHeight;
  float scale;
  GlyphRect glyphs[RASTER_FONT_CODES];  // all 0 = no glyph
  uint16_t glyphPages[RASTER_FONT_CODES];  // RASTER_GLYPH_PENDING: not drawn yet
  int32_t spacing;       // padding on each side of a glyph in texels
  int32_t widestGlyph;   // pixels; -1 until first asked
  int32_t tallestGlyph;
  uint32_t colour;
  PlatformFontFace* face;     // open while glyphs may still be drawn
  PlatformCharRange* ranges;  // the codes the face has; none listed = all
  int32_t rangeCount;
  int32_t penX;  // where the next glyph goes on the last page
  int32_t penY;
};

// A glyph page entry of a character not drawn yet.
constexpr uint16_t RASTER_GLYPH_PENDING = 0xFFFF;

// Makes the font for a record: rasterise and create the drawing objects;
// any failure deletes it. The record's raster pointer is set on success.
EngineResult CreateGdiFont(FontRecord* record, int32_t pointSize, uint32_t style, const char16_t* faceName,
                           uint32_t charset);
EngineResult RasteriseFont(RasterFont* font, uint32_t charset);

// Around a device reset.
EngineResult RestoreRasterFontObjects(RasterFont* font);
EngineResult InvalidateRasterFontObjects(RasterFont* font);
// Releases the pages.
void DeleteRasterFontObjects(RasterFont* font);
// Deletes the font with its pages.
void DeleteRasterFont(RasterFont* font);

// Width of the widest line and height of all lines (0 x 0 for an empty
// text).
void MeasureRasterText(RasterFont* font, const char16_t* text, int32_t* width, int32_t* height);

// The widest character of the face, in pixels (measured on first ask).
int32_t RasterWidestGlyph(RasterFont* font);

// Draws at a float position (the cell's top left), clipped to the device's
// viewport; colour 0 is the font's colour. RESULT_FAIL without a device.
EngineResult DrawRasterText(RasterFont* font, float x, float y, uint32_t colour, const char16_t* text);

/*
 * Finds a font file for a face name through fontconfig, opens it with FreeType at a pixel height,
 * and measures and draws UTF-16 text with it into a 32-bit bitmap. Measuring and drawing share the
 * same rounded advances, so a text ends where its measured width says. The FreeType library and
 * the fontconfig configuration are globals created on first use and shared by the fonts. A face
 * has a single glyph slot that each load overwrites, so a glyph must be rendered and copied out
 * before the next one is loaded. Fonts have to be closed before PlatformShutdownFonts, which frees
 * the library they belong to.
 */
#include "platform/font_raster.h"

#include "platform/utf8.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// Owns its FT_Face but has no destructor, so deleting it does not release the face; FT_Done_Face
// must run first, as PlatformCloseFont does.
struct PlatformFontFace {
  FT_Face face = nullptr;
  std::string family;
  std::string style;
  int32_t pixelHeight = 0;
  bool embolden = false;
  bool oblique = false;
  PlatformFontMetrics metrics{};
  std::vector<int16_t> advances;  // per UTF-16 code, -1 = not measured yet
  std::vector<PlatformCharRange> ranges;
  // Tells a font that was scanned and has no ranges from one not scanned yet.
  bool rangesKnown = false;
};

namespace {

FT_Library gFreeType = nullptr;
FcConfig* gFontConfig = nullptr;

bool EnsureFreeType() {
  return gFreeType || FT_Init_FreeType(&gFreeType) == 0;
}

FcConfig* EnsureFontConfig() {
  // FcInitLoadConfigAndFonts reads FONTCONFIG_FILE when it is set.
  if (!gFontConfig) gFontConfig = FcInitLoadConfigAndFonts();
  return gFontConfig;
}


void CopyString(char* out, size_t size, const char* text) {
  std::strncpy(out, text ? text : "", size - 1);
  out[size - 1] = '\0';
}

// The next code point of a UTF-16 text; advances `i`.
uint32_t NextCode(const char16_t* text, int32_t length, int32_t* i) {
  uint32_t c = text[*i];
  ++*i;
  // Joins a high surrogate only with a low one right after it and inside the text: D83D DE00 gives
  // 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired surrogate is returned as it is. The caller
  // must ensure `*i` is below `length`.
  if (c >= 0xD800 && c < 0xDC00 && *i < length && text[*i] >= 0xDC00 && text[*i] < 0xE000) {
    c = 0x10000 + ((c - 0xD800) << 10) + (text[*i] - 0xDC00);
    ++*i;
  }
  return c;
}

// Rounded up, so that the cell holds all of the ink the font declares.
int32_t ScaleUp(int32_t units, int32_t ppem, int32_t unitsPerEm) {
  // 1901 units at 16 pixels and 2048 units per em are 14.85 pixels, which becomes 15. The product
  // is taken in 64 bits so that it cannot overflow.
  return static_cast<int32_t>((static_cast<int64_t>(units) * ppem + unitsPerEm - 1) / unitsPerEm);
}

void ComputeMetrics(PlatformFontFace* f) {
  FT_Face face = f->face;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF.
  if (os2 && os2->version != 0xFFFF && face->units_per_EM > 0 &&
      (os2->usWinAscent > 0 || os2->usWinDescent > 0)) {
    // The Windows ascent and descent: the cell height the game's layout knew.
    f->metrics.ascent = ScaleUp(os2->usWinAscent, f->pixelHeight, face->units_per_EM);
    f->metrics.descent = ScaleUp(os2->usWinDescent, f->pixelHeight, face->units_per_EM);
  } else {
    // Sizes are in 1/64 pixel, and adding 63 before the shift rounds up: 913 becomes 15. The
    // descender is negative below the baseline, hence the minus.
    f->metrics.ascent = static_cast<int32_t>((face->size->metrics.ascender + 63) >> 6);
    f->metrics.descent = static_cast<int32_t>((-face->size->metrics.descender + 63) >> 6);
  }
  f->metrics.height = f->metrics.ascent + f->metrics.descent;
}

// Loads the glyph of a code into the face's slot, with the synthesised
// styles applied; false when FreeType cannot load it.
bool LoadGlyph(PlatformFontFace* f, uint32_t code) {
  // A code the font lacks gives index 0, the font's missing-glyph shape, which is loaded, measured
  // and drawn like any other.
  FT_UInt index = FT_Get_Char_Index(f->face, code);
  if (FT_Load_Glyph(f->face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = f->face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (f->oblique) FT_GlyphSlot_Oblique(slot);
    if (f->embolden) {
      // Bold made from a regular face: one pixel wider, as a synthesised bold is.
      FT_Outline_EmboldenXY(&slot->outline, 64, 0);
      // Emboldening changes the outline but not the advance. Without this extra pixel (64/64) bold
      // letters would crowd each other.
      slot->advance.x += 64;
      slot->metrics.horiAdvance += 64;
    }
  }
  return true;
}

// Whole-pixel advance, rounded to nearest: 554/64 becomes 9. Codes below 0x10000 are measured
// once, and a failed load is remembered as 0; higher codes are loaded on each call. The clamp fits
// the value into int16_t and keeps a negative advance from reading as "not measured".
int32_t Advance(PlatformFontFace* f, uint32_t code) {
  if (code < 0x10000 && f->advances[code] >= 0) return f->advances[code];
  int32_t advance = 0;
  if (LoadGlyph(f, code)) advance = static_cast<int32_t>((f->face->glyph->advance.x + 32) >> 6);
  advance = std::clamp(advance, 0, 0x7FFF);
  if (code < 0x10000) f->advances[code] = static_cast<int16_t>(advance);
  return advance;
}

// Mixes the three colour bytes and leaves the top byte 0. Integer division cuts toward zero, so
// the 127 for rounding takes the sign of the difference: from 200 to 100 at coverage 128, (-12800
// - 127) / 255 = -50 gives 150.
uint32_t Blend(uint32_t dst, uint32_t src, uint32_t coverage) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int32_t d = static_cast<int32_t>((dst >> shift) & 0xFF);
    int32_t s = static_cast<int32_t>((src >> shift) & 0xFF);
    int32_t v = d + ((s - d) * static_cast<int32_t>(coverage) + (s > d ? 127 : -127)) / 255;
    out |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << shift;
  }
  return out;
}

// The pitch counts bytes, so the row is found on a byte pointer. There is no bounds check; callers
// clip first.
uint32_t* PixelAt(const PlatformBitmap32& target, int32_t x, int32_t y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target.pixels) +
                                     static_cast<ptrdiff_t>(y) * target.pitch) + x;
}

void DrawGlyphBitmap(const FT_Bitmap& bitmap, int32_t left, int32_t top, uint32_t colour,
                     const PlatformBitmap32& target) {
  for (uint32_t row = 0; row < bitmap.rows; ++row) {
    int32_t y = top + static_cast<int32_t>(row);
    if (y < 0 || y >= target.height) continue;
    const uint8_t* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    for (uint32_t column = 0; column < bitmap.width; ++column) {
      int32_t x = left + static_cast<int32_t>(column);
      if (x < 0 || x >= target.width) continue;
      uint32_t coverage;
      // One bit per pixel, highest bit first: column 10 is bit 0x20 of byte 1.
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        coverage = (line[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0;
      } else {
        coverage = line[column];
      }
      // Also keeps the top byte of untouched pixels, which Blend would clear.
      if (coverage == 0) continue;
      uint32_t* p = PixelAt(target, x, y);
      *p = Blend(*p, colour, coverage);
    }
  }
}

}  // namespace

int32_t PlatformFontPixelHeight(int32_t pointSize) {
  int64_t scaled = static_cast<int64_t>(pointSize) * PLATFORM_FONT_DPI;
  // Half of 72 is added away from zero, so 900 gives 13 and -900 gives -13.
  int64_t rounded = scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72;
  return static_cast<int32_t>(rounded);
}

bool PlatformResolveFontFace(const char16_t* faceName, int32_t weight, bool italic,
                             PlatformResolvedFace* out) {
  if (!out) return false;
  FcConfig* config = EnsureFontConfig();
  if (!config) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  std::string name = Utf16ToUtf8(faceName);
  if (!name.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  // A face the configuration does not know is replaced by a serif one.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must come before FcFontMatch: they apply the configuration's rules and fill
  // in properties the pattern leaves open.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
  if (ok) {
    FcChar8* family = nullptr;
    FcChar8* style = nullptr;
    int index = 0, fcWeight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetString(match, FC_FAMILY, 0, &family);
    FcPatternGetString(match, FC_STYLE, 0, &style);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &fcWeight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    // These strings belong to `match`, so they are copied out before it is destroyed.
    CopyString(out->family, sizeof out->family, reinterpret_cast<const char*>(family));
    CopyString(out->style, sizeof out->style, reinterpret_cast<const char*>(style));
    CopyString(out->file, sizeof out->file, reinterpret_cast<const char*>(file));
    out->index = index;
    out->weight = FcWeightToOpenType(fcWeight);
    out->italic = slant != FC_SLANT_ROMAN;
  }
  FcPatternDestroy(match);
  return ok;
}

PlatformFontFace* PlatformOpenFont(const char16_t* faceName, int32_t pixelHeight, int32_t weight,
                                   bool italic) {
  if (pixelHeight < 1 || pixelHeight > 1000 || !EnsureFreeType()) return nullptr;
  PlatformResolvedFace resolved;
  if (!PlatformResolveFontFace(faceName, weight, italic, &resolved)) return nullptr;
  auto* f = new (std::nothrow) PlatformFontFace;
  if (!f) return nullptr;
  try {
    f->advances.assign(0x10000, -1);
    f->family = resolved.family;
    f->style = resolved.style;
  } catch (...) {
    delete f;
    return nullptr;
  }
  if (FT_New_Face(gFreeType, resolved.file, resolved.index, &f->face) != 0) {
    f->face = nullptr;
    delete f;
    return nullptr;
  }
  // Text codes are looked up as Unicode, so a face without such a charmap is refused. Width 0
  // means the same as the height.
  if (FT_Select_Charmap(f->face, FT_ENCODING_UNICODE) != 0 ||
      FT_Set_Pixel_Sizes(f->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) {
    FT_Done_Face(f->face);
    delete f;
    return nullptr;
  }
  f->pixelHeight = pixelHeight;
  // Styles are synthesised only where the matched face lacks them: weight 700 asked and 400 found
  // is emboldened, 700 found is not.
  f->embolden = weight >= 600 && resolved.weight < 600;
  f->oblique = italic && !resolved.italic;
  ComputeMetrics(f);
  return f;
}

void PlatformCloseFont(PlatformFontFace* font) {
  if (!font) return;
  if (font->face) FT_Done_Face(font->face);
  delete font;
}

const char* PlatformFontFamily(const PlatformFontFace* font) { return font ? font->family.c_str() : ""; }
const char* PlatformFontStyle(const PlatformFontFace* font) { return font ? font->style.c_str() : ""; }

bool PlatformGetFontMetrics(const PlatformFontFace* font, PlatformFontMetrics* out) {
  if (!font || !out) return false;
  *out = font->metrics;
  return true;
}

bool PlatformFontHasGlyph(const PlatformFontFace* font, char16_t code) {
  return font && FT_Get_Char_Index(font->face, code) != 0;
}

// Returns the full number of ranges whatever the capacity, so a caller can ask with a null `out`
// first and then fetch them. The first call scans the charmap in ascending order and merges
// neighbours: codes 0x20, 0x21 and 0x23 give {0x20, 2} and {0x23, 1}.
int32_t PlatformFontUnicodeRanges(const PlatformFontFace* font, PlatformCharRange* out,
                                  int32_t capacity) {
  if (!font) return -1;
  auto* f = const_cast<PlatformFontFace*>(font);
  if (!f->rangesKnown) {
    f->ranges.clear();
    FT_UInt index = 0;
    FT_ULong code = FT_Get_First_Char(f->face, &index);
    try {
      while (index != 0 && code < 0x10000) {
        if (!f->ranges.empty() && f->ranges.back().first + f->ranges.back().count == code) {
          ++f->ranges.back().count;
        } else {
          f->ranges.push_back(PlatformCharRange{static_cast<uint32_t>(code), 1});
        }
        code = FT_Get_Next_Char(f->face, code, &index);
      }
    } catch (...) {
      // Drops the partial list; with rangesKnown still false, the next call scans again.
      f->ranges.clear();
      return -1;
    }
    f->rangesKnown = true;
  }
  int32_t count = static_cast<int32_t>(f->ranges.size());
  if (out) {
    for (int32_t i = 0; i < count && i < capacity; ++i) out[i] = f->ranges[i];
  }
  return count;
}

// Sums the advances without kerning or line breaks. The height is that of one cell, even for an
// empty text.
bool PlatformFontTextExtent(PlatformFontFace* font, const char16_t* text, int32_t length,
                            int32_t* width, int32_t* height) {
  if (!font || (!text && length > 0) || length < 0) return false;
  int32_t w = 0;
  for (int32_t i = 0; i < length;) w += Advance(font, NextCode(text, length, &i));
  if (width) *width = w;
  if (height) *height = font->metrics.height;
  return true;
}

bool PlatformFontDrawText(PlatformFontFace* font, const char16_t* text, int32_t length, int32_t x,
                          int32_t y, uint32_t textColour, uint32_t backColour, bool opaque,
                          const PlatformBitmap32& target) {
  if (!font || (!text && length > 0) || length < 0 || !target.pixels || target.width < 0 ||
      target.height < 0 || target.pitch < target.width * 4) {
    return false;
  }
  textColour &= 0x00FFFFFF;
  // The whole background goes down before any glyph, so a glyph reaching into the next cell is not
  // painted over. The box is clipped first: x = -3 and width 10 fill columns 0 to 6.
  if (opaque) {
    int32_t width = 0;
    PlatformFontTextExtent(font, text, length, &width, nullptr);
    int32_t x0 = std::max(x, 0), x1 = std::min(x + width, target.width);
    int32_t y0 = std::max(y, 0), y1 = std::min(y + font->metrics.height, target.height);
    for (int32_t row = y0; row < y1; ++row) {
      for (int32_t column = x0; column < x1; ++column) *PixelAt(target, column, row) = backColour & 0x00FFFFFF;
    }
  }
  int32_t pen = x;
  int32_t baseline = y + font->metrics.ascent;
  for (int32_t i = 0; i < length;) {
    uint32_t code = NextCode(text, length, &i);
    // Measured before the glyph is loaded for drawing, because Advance may use the slot itself. A
    // glyph that fails to load or render is skipped, but the pen still moves.
    int32_t advance = Advance(font, code);
    if (LoadGlyph(font, code) && FT_Render_Glyph(font->face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
      FT_GlyphSlot slot = font->face->glyph;
      // bitmap_top counts upward from the baseline, so it is subtracted: baseline 15 and top 11
      // start at row 4.
      DrawGlyphBitmap(slot->bitmap, pen + slot->bitmap_left, baseline - slot->bitmap_top, textColour,
                      target);
    }
    pen += advance;
  }
  return true;
}

// Fonts already open are unaffected, since they hold their own face and copies of the names.
bool PlatformReloadFontConfig() {
  if (gFontConfig) FcConfigDestroy(gFontConfig);
  gFontConfig = nullptr;
  return EnsureFontConfig() != nullptr;
}

// The globals end up null, so a later call can start both libraries again.
void PlatformShutdownFonts() {
  if (gFontConfig) FcConfigDestroy(gFontConfig);
  gFontConfig = nullptr;
  FcFini();
  if (gFreeType) FT_Done_FreeType(gFreeType);
  gFreeType = nullptr;
}

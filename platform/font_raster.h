#pragma once
#include <cstdint>

// Installed typefaces, found through fontconfig and rasterised with
// FreeType: what the engine's rasterised fonts draw their glyph pages with.
//
// A face name ("Times New Roman", "Georgia") is resolved by fontconfig's
// configuration (FONTCONFIG_FILE is honoured); a name it does not know falls
// back to a serif face, and a face is always given while any font is
// installed. Weights are 100 .. 900 (400 regular, 700 bold); a bold or
// italic asked of a face that has no such style is synthesised.
//
// Heights are the character (em) height in pixels, as a negative font
// height asks of GDI: for a point size p at 96 dots an inch the engine
// passes p * 96 / 72 rounded. Text is UTF-16 (surrogate pairs are joined).
// Main thread only; failures come back as return values.

// The dots per inch that point sizes are converted with.
constexpr int32_t PLATFORM_FONT_DPI = 96;

// The pixel height of a point size: pointSize * 96 / 72, rounded to the
// nearest pixel (halves away from zero).
int32_t PlatformFontPixelHeight(int32_t pointSize);

struct PlatformFontFace;

// What fontconfig resolves a face name to.
struct PlatformResolvedFace {
  char family[128];  // UTF-8, e.g. "Liberation Serif"
  char style[64];    // e.g. "Bold Italic"
  char file[1024];   // the font file
  int32_t index;     // face index within the file
  int32_t weight;    // the face's own weight, 100 .. 900
  bool italic;       // the face itself is italic or oblique
};

bool PlatformResolveFontFace(const char16_t* faceName, int32_t weight, bool italic,
                             PlatformResolvedFace* out);

// Opens the face resolved for the name at a pixel height (1 .. 1000). Null
// when no font can be found or opened.
PlatformFontFace* PlatformOpenFont(const char16_t* faceName, int32_t pixelHeight, int32_t weight,
                                   bool italic);
void PlatformCloseFont(PlatformFontFace* font);

// The family and style of the opened face (UTF-8).
const char* PlatformFontFamily(const PlatformFontFace* font);
const char* PlatformFontStyle(const PlatformFontFace* font);

struct PlatformFontMetrics {
  int32_t ascent;   // pixels above the baseline
  int32_t descent;  // pixels below it
  int32_t height;   // ascent + descent: the height of every text extent
};
bool PlatformGetFontMetrics(const PlatformFontFace* font, PlatformFontMetrics* out);

// Whether the face has a glyph for a UTF-16 code unit.
bool PlatformFontHasGlyph(const PlatformFontFace* font, char16_t code);

// The codes 0 .. 0xFFFF the face has glyphs for, as runs {first, count}
// in ascending order. Writes at most `capacity` runs and returns how many
// there are (call with capacity 0 to count); -1 for no font.
struct PlatformCharRange {
  uint32_t first;
  uint32_t count;
};
int32_t PlatformFontUnicodeRanges(const PlatformFontFace* font, PlatformCharRange* out,
                                  int32_t capacity);

// The size of a text: the sum of the glyph advances (a code the face lacks
// measures as its missing-glyph box), and the font's height. An empty text
// is 0 wide.
bool PlatformFontTextExtent(PlatformFontFace* font, const char16_t* text, int32_t length,
                            int32_t* width, int32_t* height);

// A 32-bit top-down bitmap, 0x00RRGGBB pixels, `pitch` bytes a row.
struct PlatformBitmap32 {
  uint32_t* pixels;
  int32_t width;
  int32_t height;
  int32_t pitch;
};

// Draws the text with its cell's top-left at (x, y), antialiased: each
// pixel moves from what it was towards `textColour` by the glyph's coverage.
// With `opaque`, the cell (x, y, x + extent width, y + height) is first
// filled with `backColour`. Ink outside the bitmap is cut off.
bool PlatformFontDrawText(PlatformFontFace* font, const char16_t* text, int32_t length, int32_t x,
                          int32_t y, uint32_t textColour, uint32_t backColour, bool opaque,
                          const PlatformBitmap32& target);

// Reads fontconfig's configuration again (after FONTCONFIG_FILE changed).
// Faces already open stay usable.
bool PlatformReloadFontConfig();

// Releases fontconfig and FreeType (every face must be closed first).
void PlatformShutdownFonts();

#include "engine/text_draw.h"

#include <algorithm>
#include <cstdlib>

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/gdi_fonts.h"
#include "engine/primitives.h"

int32_t gTextCursorX = 0;
int32_t gTextCursorY = 0;
uint32_t gTextBackColour = 0;

namespace {

constexpr char16_t kForcedBreak = u'~';
constexpr char16_t kSpace = u' ';

const FontRecord* FontOf(int32_t font) {
  if (font == -1) font = gEngine.currentFont;
  return FontRecordOf(font);
}

// Copies text[start .. end] into a line buffer; false when the line is too
// long (or negative) to keep.
bool StoreLine(WrapLine& line, const char16_t* text, int32_t start, int32_t end) {
  int32_t length = end - start + 1;
  if (length >= WRAP_LINE_CHARACTERS || length < 0) return false;
  for (int32_t i = 0; i < length; ++i) line[i] = text[start + i];
  line[length] = 0;
  return true;
}

// x or y of a centred text: an absolute position for a negative first edge.
int32_t Centre(int32_t first, int32_t second, int32_t size) {
  if (first < 0) return -first;
  return (first + second - size) >> 1;
}

}  // namespace

int32_t TextWidth(const char16_t* text, int32_t font) {
  const FontRecord* record = FontOf(font);
  if (!record) return 0;
  if (record->raster) {
    if (!text) return RasterWidestGlyph(record->raster);
    int32_t width = 0;
    MeasureRasterText(record->raster, text, &width, nullptr);
    return width;
  }
  if (record->bitmap) {
    if (!text) return record->bitmap->widestGlyph;
    return BitmapTextWidth(record->bitmap, text);
  }
  return 0;
}

int32_t MeasureText(const char16_t* text) { return TextWidth(text, -1); }

int32_t TextExtent(const char16_t* text, int32_t font) {
  const FontRecord* record = FontOf(font);
  if (!record) return 0;
  if (record->raster) return record->raster->tallestGlyph;
  if (!record->bitmap) return 0;
  const BitmapFont* bitmap = record->bitmap;
  if (!text) return bitmap->inkHeight;
  int32_t tallest = 0;
  for (int32_t i = 0; i < FORMAT_BUFFER_SIZE && text[i]; ++i) {
    uint32_t index = static_cast<uint32_t>(text[i]) - bitmap->firstCode;
    if (index >= BITMAP_FONT_GLYPHS) index = 0;
    tallest = std::max<int32_t>(tallest, bitmap->glyphs[index].heightBelowTop);
  }
  return tallest;
}

int32_t WrapText(const char16_t* text, WrapLine* lines, int32_t maxWidth) {
  if (!text || !*text || !lines) return 0;
  int32_t count = 0;
  int32_t width = 0;
  int32_t start = -1;  // no line started
  int32_t lastChar = 0;
  int32_t breakAt = 0;
  int32_t i = 0;
  while (text[i]) {
    char16_t c = text[i];
    int32_t before = width;
    if (c == kForcedBreak) {
      width += i == 0 ? 0 : maxWidth;
    } else {
      const char16_t one[2] = {c, 0};
      width += TextWidth(one, -1);
    }
    // A character wider than the whole width on an empty line stays on it:
    // looking at it again could never make it fit.
    bool fits = width <= maxWidth || (start < 0 && before == 0 && c != kForcedBreak);
    if (fits) {
      if (c == kForcedBreak) {
        if (start < 0) start = lastChar = i + 1;
      } else if (c != kSpace) {
        lastChar = i;
        if (start < 0) start = i;
      } else {
        breakAt = lastChar;
      }
      ++i;
      continue;
    }
    if (start < 0) {
      breakAt = lastChar = i;
      width = 0;
      continue;  // the same character again, on a fresh line
    }
    // A forced break keeps every word before it. Otherwise the line ends at
    // the last word before a space, and where that space lies before the
    // line's start (a long word after a wrapped line) at its first character,
    // so that no empty line is made.
    int32_t end = c == kForcedBreak ? lastChar : std::max(breakAt, start);
    if (!StoreLine(lines[count], text, start, end)) return count;
    ++count;
    i = c == kForcedBreak ? i + 1 : end + 1;
    width = 0;
    breakAt = lastChar = i;
    start = -1;
    if (count >= WRAP_MAX_LINES) return count;
  }
  if (start >= 0 && count < WRAP_MAX_LINES && StoreLine(lines[count], text, start, lastChar)) ++count;
  return count;
}

void SetTextClipRect(const Rect* clip) { gEngine.textClipRect = clip; }

void DrawFontText(float x, float y, const char16_t* text, uint32_t colour, uint32_t /*flags*/) {
  const FontRecord* record = FontOf(-1);
  if (!record) return;
  if (record->raster) {
    DrawRasterText(record->raster, x, y, colour, text);
  } else if (record->bitmap) {
    DrawBitmapText(record->bitmap, x, y, colour, text, gEngine.textClipRect);
  }
}

void DrawTextAt(int32_t x, int32_t y, const char16_t* text, const Rect* clip) {
  gTextCursorX = x;
  gTextCursorY = y;
  if (BeginSceneNested() > 0) {
    SetViewportCached(clip ? ClipViewport(*clip) : FullViewport());
    if (static_cast<int32_t>(gTextBackColour) > 0) {
      Rect back{x, y, x + TextWidth(text, -1), y + TextExtent(nullptr, -1)};
      FillRectangle(&back, gTextBackColour, clip);
      SetViewportCached(clip ? ClipViewport(*clip) : FullViewport());
    }
    SetTextClipRect(clip);
    DrawFontText(static_cast<float>(x), static_cast<float>(y), text, 0, 0);
  }
  EndSceneNested();
  gTextCursorX = x + TextWidth(text, -1);
}

void DrawTextCentredV(int32_t left, int32_t top, int32_t right, int32_t bottom, const char16_t* format,
                      FormatArgs args) {
  FormatWide(FORMAT_BUFFER_SIZE, gFormatBuffer, format, args);
  int32_t x = Centre(left, right, TextWidth(gFormatBuffer, -1));
  int32_t y = Centre(top, bottom, TextExtent(nullptr, -1));
  DrawTextAt(x, y, gFormatBuffer, nullptr);
}

void DrawTextCentredClippedV(int32_t left, int32_t top, int32_t right, int32_t bottom, const Rect* clip,
                             const char16_t* format, FormatArgs args) {
  FormatWide(FORMAT_BUFFER_SIZE, gFormatBuffer, format, args);
  auto x = static_cast<int16_t>(Centre(left, right, TextWidth(gFormatBuffer, -1)));
  auto y = static_cast<int16_t>(Centre(top, bottom, TextExtent(nullptr, -1)));
  DrawTextAt(x, y, gFormatBuffer, clip);
}

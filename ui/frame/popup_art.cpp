/*
 * Draws the pop-up frame and picture digits, and prepares the shared button sheet, fonts,
 * difficulty text and map art. Art is loaded or looked up on first use and its texture numbers
 * stay in globals, which ResetPopupArt sets back to 0 so that the next use starts afresh.
 * DrawDigits has the digit tiles measured once, before its first number; that pass also changes
 * the draw offsets in their texture records. DrawPopupFrame lays the background first, then the
 * edges, then the corners over the ends of the edges.
 */
#include "ui/frame/popup_art.h"

#include "engine/fonts.h"
#include "engine/picture_sets.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/textures.h"
#include "game/startup/preferences.h"
#include "game/records/records.h"
#include "platform/render_types.h"
#include "platform/texture.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"

int32_t gPopupFrameArt[9] = {};
int32_t gPopupIconFirst = 0;
DigitMetrics gDigitMetrics[20] = {};
uint8_t gDigitsMeasured = 0;
int32_t gControlButtonSheet = 0;
int32_t gControlButtonFirst = 0;
int32_t gPlayerBannerFirst = 0;

namespace {

// The order must match FramePiece, whose values index both this list and gPopupFrameArt.
constexpr const char16_t* kFrameFiles[9] = {
    u"popup_bg.bmp", u"popup_tl.tga", u"popup_t.tga",  u"popup_tr.tga", u"popup_r.tga",
    u"popup_br.tga", u"popup_b.tga",  u"popup_bl.tga", u"popup_l.tga",
};
enum FramePiece { BG, TL, T, TR, R, BR, B, BL, L };

constexpr uint32_t kKey = 0xFFFF00FFu;

int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

void Size(int32_t texture, int32_t* w, int32_t* h) {
  *w = PictureWidth(texture);
  *h = PictureHeight(texture);
}

// Draws a piece by its top-left corner with a source rectangle from (0, 0).
void DrawPiece(int32_t texture, int32_t x, int32_t y, int32_t sw, int32_t sh, const Rect* clip) {
  // Adding the record's draw offset cancels the one applied when the sprite is drawn, so x and y
  // are the true corner. A piece that failed to load has no record and is left out.
  const TextureRecord* r = TextureRecordOf(texture);
  if (r == nullptr || sw <= 0 || sh <= 0) return;
  const Rect source{0, 0, sw, sh};
  DrawSpriteById(texture, static_cast<float>(x + r->drawOffsetX), static_cast<float>(y + r->drawOffsetY), clip,
                 0xFFFFFFFFu, 0.0f, 4000, 0, &source);
}

// Covers rect from its top-left corner and cuts the last column and row to fit: a width of 100
// with 64-pixel tiles gives one whole tile and one of 36.
void Tile(int32_t texture, const Rect& rect, const Rect* clip) {
  int32_t w = 0, h = 0;
  Size(texture, &w, &h);
  // A size of 0 would keep the loops below from advancing.
  if (w <= 0 || h <= 0) return;
  for (int32_t y = rect.top; y < rect.bottom; y += h) {
    for (int32_t x = rect.left; x < rect.right; x += w) DrawPiece(texture, x, y, Min(w, rect.right - x), Min(h, rect.bottom - y), clip);
  }
}

// An empty clip rectangle counts as no clipping and is replaced by one larger than any screen, so
// callers can intersect with the result without a special case.
Rect CurrentClip() {
  if (gClipRect.right > gClipRect.left && gClipRect.bottom > gClipRect.top) return gClipRect;
  return Rect{0, 0, 1 << 20, 1 << 20};
}

// Texels are little-endian, so alpha sits in the last byte: all of byte 3 in the 32-bit formats,
// the top bit or top four bits of byte 1 in the 16-bit ones. Other formats count as transparent.
bool Opaque(const uint8_t* texel, uint32_t format) {
  switch (format) {
    case TEXTURE_FORMAT_A8R8G8B8:
    case TEXTURE_FORMAT_X8R8G8B8:
      return texel[3] != 0;
    case TEXTURE_FORMAT_A1R5G5B5:
      return (texel[1] & 0x80) != 0;
    case TEXTURE_FORMAT_A4R4G4B4:
      return (texel[1] & 0xF0) != 0;
    default:
      return false;
  }
}

// Finds the opaque columns and the first opaque row of a tile. Opaque columns 3 to 9 give left 3
// and right 10, as right is exclusive. A tile that cannot be read keeps its zeros, and right 0
// marks it as unmeasured for MeasureDigits.
void MeasureDigit(int32_t k) {
  TextureRecord* r = TextureRecordOf(gPopupIconFirst + k);
  if (r == nullptr || r->texture == nullptr) return;
  const uint32_t format = PlatformTextureFormat(r->texture);
  const int32_t bytes = format == TEXTURE_FORMAT_A1R5G5B5 || format == TEXTURE_FORMAT_A4R4G4B4 ? 2 : 4;
  PlatformLockedRect locked{};
  if (!PlatformLockTexture(r->texture, &locked, true)) return;
  // A sub-texture reads its part of the parent's pixels.
  const int32_t ox = r->parent != 0 ? r->sourceRect.left : 0;
  const int32_t oy = r->parent != 0 ? r->sourceRect.top : 0;
  int32_t left = r->width, right = -1, top = 99;
  for (int32_t y = 0; y < r->height; ++y) {
    const auto* row = static_cast<const uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y + oy) * locked.pitch;
    for (int32_t x = 0; x < r->width; ++x) {
      if (!Opaque(row + static_cast<ptrdiff_t>(x + ox) * bytes, format)) continue;
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
    }
  }
  PlatformUnlockTexture(r->texture);
  right += 1;
  // A tile with no opaque texel still has left at the tile width and right at 0 here; it is given
  // a width of 1.
  if (right <= left) right = left + 1;
  gDigitMetrics[k] = DigitMetrics{left, right, top};
  // Shifts the tile by its empty left margin, so a digit is placed by its first opaque column.
  r->drawOffsetX = left;
  r->drawOffsetY = 0;
}

void MeasureDigits() {
  for (int32_t k = 0; k < 20; ++k) MeasureDigit(k);
  // Gives the ten digits of a style the smallest top among them. With separate tops, a digit that
  // starts lower in its tile would be pulled up out of line with the others.
  for (int32_t style = 0; style < 2; ++style) {
    int32_t top = 999;
    for (int32_t k = 10 * style; k < 10 * style + 10; ++k) {
      if (gDigitMetrics[k].top < top && gDigitMetrics[k].right != 0) top = gDigitMetrics[k].top;
    }
    for (int32_t k = 10 * style; k < 10 * style + 10; ++k) {
      if (gDigitMetrics[k].right != 0) gDigitMetrics[k].top = top;
    }
  }
  // Set even if some tiles could not be read; they are not measured again until ResetPopupArt.
  gDigitsMeasured = 1;
}

}  // namespace

void DrawPopupFrame(Rect* rect) {
  if (rect == nullptr) return;
  // The caller's rectangle grows even when the art is missing, so pass a fresh one for each draw:
  // (100, 100, 300, 200) becomes (90, 90, 310, 210), and a second call would widen it again.
  rect->left -= 10;
  rect->top -= 10;
  rect->right += 10;
  rect->bottom += 10;
  // The background decides whether loading is tried: while it is missing, each call retries the
  // pieces that failed, and once it is there the others are not retried. All nine share one
  // texture id, so the numbers kept here tell them apart.
  if (gPopupFrameArt[BG] < 1) {
    for (int32_t i = 0; i < 9; ++i) {
      if (gPopupFrameArt[i] < 1) gPopupFrameArt[i] = LoadTextureFile(kFrameFiles[i], POPUP_FRAME_TEXTURE_ID, kKey, 0, false);
    }
  }
  const Rect clip = CurrentClip();
  // Without a background the box becomes a plain black rectangle, so text on it stays readable.
  if (gPopupFrameArt[BG] < 1) {
    Rect fill = *rect;
    FillRectangle(&fill, 0xFF000000u, &clip);
    return;
  }
  const Rect& f = *rect;
  Tile(gPopupFrameArt[BG], f, &clip);
  // The part of the frame inside the current clip; it keeps the edge strips from drawing outside
  // the box.
  Rect edgeClip = f;
  if (edgeClip.left < clip.left) edgeClip.left = clip.left;
  if (edgeClip.top < clip.top) edgeClip.top = clip.top;
  if (edgeClip.right > clip.right) edgeClip.right = clip.right;
  if (edgeClip.bottom > clip.bottom) edgeClip.bottom = clip.bottom;
  int32_t w = 0, h = 0;
  Size(gPopupFrameArt[T], &w, &h);
  if (w > 0) for (int32_t x = f.left; x < f.right; x += w) DrawPiece(gPopupFrameArt[T], x, f.top, Min(w, f.right - x), h, &edgeClip);
  Size(gPopupFrameArt[R], &w, &h);
  if (h > 0) for (int32_t y = f.top; y < f.bottom; y += h) DrawPiece(gPopupFrameArt[R], f.right - w, y, w, Min(h, f.bottom - y), &edgeClip);
  Size(gPopupFrameArt[B], &w, &h);
  if (w > 0) for (int32_t x = f.left; x < f.right; x += w) DrawPiece(gPopupFrameArt[B], x, f.bottom - h, Min(w, f.right - x), h, &edgeClip);
  Size(gPopupFrameArt[L], &w, &h);
  if (h > 0) for (int32_t y = f.top; y < f.bottom; y += h) DrawPiece(gPopupFrameArt[L], f.left, y, w, Min(h, f.bottom - y), &edgeClip);
  // Corners come last because the edge strips run the full length of each side and would otherwise
  // cover them.
  Size(gPopupFrameArt[TL], &w, &h);
  DrawPiece(gPopupFrameArt[TL], f.left, f.top, w, h, &clip);
  Size(gPopupFrameArt[TR], &w, &h);
  DrawPiece(gPopupFrameArt[TR], f.right - w, f.top, w, h, &clip);
  Size(gPopupFrameArt[BR], &w, &h);
  DrawPiece(gPopupFrameArt[BR], f.right - w, f.bottom - h, w, h, &clip);
  Size(gPopupFrameArt[BL], &w, &h);
  DrawPiece(gPopupFrameArt[BL], f.left, f.bottom - h, w, h, &clip);
}

void DrawDigits(int32_t x, int32_t y, int32_t value, int32_t style, int32_t align, const Rect* clip) {
  if (gPopupIconFirst < 1) gPopupIconFirst = FindTexture(POPUP_ICON_FIRST_ID);
  if (gPopupIconFirst < 1) return;
  if (style != 0 && style != 1) return;
  if (!gDigitsMeasured) MeasureDigits();
  // Ten places hold the largest 32-bit value, 2147483647. Zero and negative values are drawn as a
  // single 0.
  int32_t digits[10];
  int32_t count = 0;
  if (value <= 0) {
    digits[count++] = 0;
  } else {
    // Remainders come out last digit first, so 305 yields 5, 0, 3 and the swap below restores 3,
    // 0, 5.
    for (int32_t v = value; v > 0; v /= 10) digits[count++] = v % 10;
    for (int32_t i = 0; i < count / 2; ++i) {
      const int32_t t = digits[i];
      digits[i] = digits[count - 1 - i];
      digits[count - 1 - i] = t;
    }
  }
  int32_t advance[10];
  int32_t total = 0;
  for (int32_t k = 0; k < count; ++k) {
    const DigitMetrics& m = gDigitMetrics[digits[k]];
    // One pixel of space is added to the opaque width.
    advance[k] = m.right - m.left + 1;
    total += advance[k];
  }
  const int32_t top = gDigitMetrics[0].top;
  int32_t off = 0;
  for (int32_t k = 0; k < count; ++k) {
    int32_t dx = 0;
    // With two digits of advance 8 and x 100, total is 16: align 0 puts them at 100 and 108, align
    // 1 at 84 and 91, align 2 at 92 and 100. Another align value draws nothing.
    if (align == 0) {
      dx = x + off;
    } else if (align == 1) {
      dx = x + off - total - k;
    } else if (align == 2) {
      dx = x + off - (total + k) / 2;
    } else {
      return;
    }
    DrawSpriteById(gPopupIconFirst + digits[k] + 10 * style, static_cast<float>(dx), static_cast<float>(y - top), clip,
                   0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
    off += advance[k];
  }
}

void LoadStrategicMapButtons() {
  if (gControlButtonSheet == 0) {
    gControlButtonSheet = LoadTextureFile(u"gui/StrategicMapButton.bmp", 53002, kKey, TEXTURE_FORMAT_A8R8G8B8, false);
  }
  // A negative sheet number is kept and ends later calls here, while 0 lets the next call try the
  // load again.
  if (gControlButtonSheet <= 0) return;
  if (gControlButtonFirst == 0) {
    MakeSubTextureGrid(gControlButtonSheet, 50, 50, 5, 7, 0, 0, 53010, 0, 0);
    gControlButtonFirst = FindTexture(53010);
  }
  if (gPlayerBannerFirst == 0) {
    // The banners begin at x 250, just right of the five 50-pixel button columns.
    MakeSubTextureGrid(gControlButtonSheet, 70, 50, 1, 6, 250, 0, 53100, 0, 0);
    gPlayerBannerFirst = FindTexture(53100);
  }
}

void InitFontFaces() {
  AddGdiFont(8, 0, u"Georgia", 1);
  AddGdiFont(12, 0, u"Georgia", 1);
  AddGdiFont(12, 0, u"Times New Roman", 1);
}

const char16_t* DifficultyName() {
  static constexpr const char16_t* kNames[6] = {
      u"@601@CUSTOM", u"@602@EASY", u"@603@NORMAL", u"@604@CHALLENGING", u"@605@HARD", u"@606@IMPOSSIBLE",
  };
  const bool menu = GetScreenLayerById(SCREEN_MAIN_MENU) > 0;
  const int32_t level = menu ? gPlayerSetup[0].words[11] : gPlayers[0].words[11];
  // Level -1 is custom and 0 to 4 are easy to impossible. The unsigned sum turns -2 into a huge
  // index, so one test sends levels outside the table, on either side, to custom.
  uint32_t index = static_cast<uint32_t>(level) + 1u;
  if (index >= 6) index = 0;
  return kNames[index];
}

// Clears named sets with a positive textKey that belong to another language. A negative language
// marks a set to keep whatever the choice, and slot 0 is not examined.
void DropOtherLanguageMapArt(int32_t language) {
  for (int32_t slot = 1; slot < gPictureSets.count; ++slot) {
    const PictureSet& set = gPictureSets.sets[slot];
    if (set.textKey > 0 && set.language >= 0 && set.language != language && set.name[0] != 0) ClearPictureSet(slot);
  }
}

// Forgets the numbers without releasing the textures. The measured flag must go together with the
// tile number, or newly loaded digits would be drawn without their draw offsets being set.
void ResetPopupArt() {
  for (int32_t& t : gPopupFrameArt) t = 0;
  gPopupIconFirst = 0;
  for (DigitMetrics& m : gDigitMetrics) m = DigitMetrics{};
  gDigitsMeasured = 0;
  gControlButtonSheet = 0;
  gControlButtonFirst = 0;
  gPlayerBannerFirst = 0;
}

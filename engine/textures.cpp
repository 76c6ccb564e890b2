/*
 * Keeps a growing table of numbered textures and loads, cuts, draws, reads and copies them.
 * Creators take a free slot, make a platform texture and fill the record. A sub-texture is a
 * record that shares its parent's platform texture and adds a source rectangle, so only records
 * with parent 0 own one. The sprite drawing calls end in DrawSprite, which works out position,
 * scale and clipping. The table moves when it grows, so record pointers go stale after a call that
 * takes a slot, while numbers stay good. Slot 0 is never handed out and means failure.
 */
#include "engine/textures.h"

#include "engine/texture_prefetch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/engine_dx9.h"
#include "engine/files.h"
#include "engine/frame_layout.h"
#include "engine/screens.h"
#include "engine/primitives.h"
#include "platform/render.h"
#include "platform/texture.h"

// The same pointer as gEngine.textures; GrowTable and DestroyTextureTable change both together.
TextureRecord* gTextureRecords = nullptr;

namespace {

constexpr uint32_t kResourceTypeTexture = 3;

EngineDx9& Engine() { return gEngine; }

// Grows the table so that it holds `needed` records; false when it cannot.
bool GrowTable(int32_t needed) {
  EngineDx9& e = Engine();
  if (needed <= e.textureCapacity) return true;
  // Growing by at least TEXTURE_TABLE_STEP saves copying the table for each new texture. calloc
  // zeroes the added records, so their texture is null and they count as free.
  int32_t capacity = std::max(needed, e.textureCapacity + TEXTURE_TABLE_STEP);
  auto* grown = static_cast<TextureRecord*>(std::calloc(static_cast<size_t>(capacity), sizeof(TextureRecord)));
  if (!grown) return false;
  if (e.textures && e.textureCount > 0) {
    std::memcpy(grown, e.textures, sizeof(TextureRecord) * static_cast<size_t>(e.textureCount));
  }
  // From here on, record pointers taken before the call are invalid.
  std::free(e.textures);
  e.textures = grown;
  e.textureCapacity = capacity;
  gTextureRecords = grown;
  return true;
}

// A slot number that a creator may fill, or 0 when the table cannot hold it.
int32_t TakeSlot() {
  int32_t number = NewTextureSlot();
  // If the table could not grow and no slot was free, the number lies at or past the capacity, and
  // filling it would write outside the table.
  return number < Engine().textureCapacity ? number : 0;
}

void FillSlot(int32_t number) {
  EngineDx9& e = Engine();
  // textureCount is one past the highest slot filled and includes slot 0, so filling slot 1 of an
  // empty table makes it 2. Freeing a texture does not lower it.
  if (number >= e.textureCount) e.textureCount = number + 1;
}

// Gives the smallest power of two not below value, from 2 up to 1 << 30: 100 becomes 128, and 128
// stays 128.
int32_t NextPowerOfTwo(int32_t value) {
  int32_t p = 2;
  while (p < value && p < (1 << 30)) p <<= 1;
  return p;
}

// Says only that the slot is in the used part of the table; its texture can still be null after
// FreeTexture.
bool ValidNumber(int32_t number) { return number >= 1 && number < Engine().textureCount; }

// The low bits stay 0, so the largest value, 31, gives 248 and not 255.
uint32_t Expand5(uint32_t v) { return v << 3; }

// 15 is mapped to 255 so that full alpha stays full; the other values are only shifted, so 14
// gives 224.
uint32_t Expand4(uint32_t v) { return v == 15 ? 0xFFu : v << 4; }

// Reads one texel of a locked surface.
uint32_t LoadTexel(const PlatformLockedRect& lock, uint32_t format, int32_t x, int32_t y) {
  // Rows are pitch bytes apart, which can be more than the texels of a row take up. The product is
  // formed in ptrdiff_t so that it does not overflow 32 bits.
  const uint8_t* row = static_cast<const uint8_t*>(lock.bits) + static_cast<ptrdiff_t>(y) * lock.pitch;
  if (PlatformBytesPerTexel(format) == 4) {
    uint32_t v;
    std::memcpy(&v, row + static_cast<ptrdiff_t>(x) * 4, 4);
    return v;
  }
  uint16_t v;
  std::memcpy(&v, row + static_cast<ptrdiff_t>(x) * 2, 2);
  return v;
}

void StoreTexel(const PlatformLockedRect& lock, uint32_t format, int32_t x, int32_t y, uint32_t value) {
  uint8_t* row = static_cast<uint8_t*>(lock.bits) + static_cast<ptrdiff_t>(y) * lock.pitch;
  // A format with another texel size is left unwritten, whereas LoadTexel reads whatever is not 4
  // bytes wide as 2 bytes.
  if (PlatformBytesPerTexel(format) == 4) {
    std::memcpy(row + static_cast<ptrdiff_t>(x) * 4, &value, 4);
  } else if (PlatformBytesPerTexel(format) == 2) {
    uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(row + static_cast<ptrdiff_t>(x) * 2, &v, 2);
  }
}

// A texel whose alpha is 0 (16-bit texels are held in the low half).
bool TexelTransparent(uint32_t format, uint32_t value) {
  // Alpha sits in the top bits, so one comparison with the smallest value that has any alpha is
  // enough: in A1R5G5B5, 0x7FFF is transparent and 0x8000 is not.
  switch (format) {
    case TEXTURE_FORMAT_A1R5G5B5: return value < 0x8000;
    case TEXTURE_FORMAT_A4R4G4B4: return value < 0x1000;
    default: return value < 0x01000000u;
  }
}

bool TexelHasAlpha(uint32_t format, uint32_t value) { return !TexelTransparent(format, value); }

void ClearRecord(TextureRecord* record) { *record = TextureRecord{}; }

}  // namespace

// Returns the first slot without a texture, else the one after the last used. Nothing is reserved:
// a slot counts as free until its texture is set, so two calls in a row return the same number.
// The table is grown first so that a slot at the end has room.
int32_t NewTextureSlot() {
  EngineDx9& e = Engine();
  GrowTable(e.textureCount + 1);
  for (int32_t n = 1; n < e.textureCount; ++n) {
    if (e.textures[n].texture == nullptr) {
      // FreeTexture leaves size, offsets and opaque extent in the record; they must not reach the
      // slot's next texture.
      ClearRecord(&e.textures[n]);
      return n;
    }
  }
  return e.textureCount < 1 ? 1 : e.textureCount;
}

int32_t FindTexture(uint32_t id) {
  // Freed and blank records carry id 0, so a search for 0 would match one of them.
  if (id == 0) return 0;
  EngineDx9& e = Engine();
  for (int32_t n = 0; n < e.textureCount; ++n) {
    if (e.textures[n].id == id) return n;
  }
  return 0;
}

TextureRecord* TextureRecordOf(int32_t numberOrMinusId) {
  int32_t number = numberOrMinusId;
  // A negative argument is a negated id: -7 looks up id 7. Negating in 64 bits keeps the lowest
  // 32-bit value defined. An unknown id becomes 0, which ValidNumber refuses, so the result is
  // null.
  if (number < 0) number = FindTexture(static_cast<uint32_t>(-static_cast<int64_t>(number)));
  return ValidNumber(number) ? &Engine().textures[number] : nullptr;
}

namespace {

// The free slot's record for a texture just made from a picture.
int32_t FillNewRecord(PlatformTexture* texture, const PlatformImageInfo& info, uint32_t id, uint32_t format) {
  // Takes over the texture: on success the record owns it, and without a slot it is freed here, so
  // callers must not free it in either case.
  EngineDx9& e = Engine();
  const int32_t number = TakeSlot();
  if (number == 0) {
    PlatformFreeTexture(texture);
    return 0;
  }
  TextureRecord* record = &e.textures[number];
  ClearRecord(record);
  record->id = id;
  record->texture = texture;
  record->imageInfo = ImageInfo{static_cast<uint32_t>(info.width), static_cast<uint32_t>(info.height),
                                info.depth, info.mipLevels, info.format, info.resourceType, info.fileFormat};
  record->width = info.width;
  record->height = info.height;
  record->format = format;
  FillSlot(number);
  return number;
}

}  // namespace

int32_t LoadTextureFile(const char16_t* fileName, uint32_t id, uint32_t colourKey, uint32_t format,
                        bool reuseExisting) {
  EngineDx9& e = Engine();
  if (format == 0) format = e.textureFormat;
  if (reuseExisting) {
    for (int32_t n = 1; n < e.textureCount; ++n) {
      if (e.textures[n].id == id && e.textures[n].texture) return n;
    }
  }
  // Tests for room before any file work. The slot is not held, and FillNewRecord takes it again
  // once the texture exists.
  if (TakeSlot() == 0 || fileName == nullptr) return 0;

  char16_t path[PATH_CHARACTERS];
  if (!BuildPath(path, PATH_CHARACTERS, FOLDER_ART, u"%s", fileName)) return 0;
  DecodedImage decoded;
  if (TakePrefetchedPicture(path, &decoded)) {
    PlatformImageInfo info{};
    PlatformTexture* texture = PlatformTextureFromTga(decoded, colourKey, format, &info);
    // A prefetched picture that cannot be made into a texture fails the load; the file is not read
    // as a second attempt.
    return texture != nullptr ? FillNewRecord(texture, info, id, format) : 0;
  }
  // The file layer finds the file whatever the case of its name on disk.
  void* bytes = ReadWholeFile(path, nullptr, true, 0);
  if (!bytes) return 0;
  int64_t size = GetFileSizeByName(path);
  const int32_t number = size > 0 ? LoadTextureMemory(bytes, static_cast<size_t>(size), id, colourKey, format) : 0;
  std::free(bytes);
  return number;
}

int32_t LoadTextureMemory(const void* data, size_t size, uint32_t id, uint32_t colourKey, uint32_t format) {
  EngineDx9& e = Engine();
  if (format == 0) format = e.textureFormat;
  // Only an early test that the table has room; FillNewRecord picks the slot that is filled.
  int32_t number = TakeSlot();
  if (number == 0 || data == nullptr || size == 0) return 0;
  PlatformImageInfo info{};
  PlatformTexture* texture = PlatformLoadTextureMemory(data, size, colourKey, format, &info);
  if (!texture) return 0;
  return FillNewRecord(texture, info, id, format);
}

int32_t CreateBlankTexture(int32_t width, int32_t height, uint32_t format, uint32_t usage,
                           uint32_t /*pool*/) {
  EngineDx9& e = Engine();
  int32_t number = TakeSlot();
  if (number == 0) return 0;
  if (format == 0) format = e.textureFormat;
  if (width < 2 || height < 2) return 0;
  // The platform texture can be larger than asked: 100 by 60 makes 128 by 64. The record's width
  // and height keep 100 by 60, which CreateSubTexture checks rectangles against, while imageInfo
  // holds the real size.
  int32_t texWidth = NextPowerOfTwo(width), texHeight = NextPowerOfTwo(height);
  PlatformTexture* texture =
      PlatformCreateTexture(texWidth, texHeight, format, (usage & TEXTURE_USAGE_RENDER_TARGET) != 0);
  if (!texture) return 0;
  TextureRecord* record = &e.textures[number];
  // The id stays 0 after this, so FindTexture cannot find a blank texture; it is reached by number
  // alone.
  ClearRecord(record);
  record->texture = texture;
  record->width = width;
  record->height = height;
  record->imageInfo = ImageInfo{static_cast<uint32_t>(texWidth), static_cast<uint32_t>(texHeight), 1, 1,
                                format, kResourceTypeTexture, 0};
  record->format = format;
  FillSlot(number);
  return number;
}

int32_t CreateSubTexture(int32_t parent, const Rect& rect, uint32_t id) {
  EngineDx9& e = Engine();
  if (parent < 1 || parent >= e.textureCount) return 0;
  // A copy and not a reference, because TakeSlot below can move the table.
  const TextureRecord parentCopy = e.textures[parent];
  // Sub-textures cannot be nested: sourceRect is used as a position in the whole texture, and
  // FreeTexture looks for children only under records with parent 0.
  if (parentCopy.parent != 0 || parentCopy.texture == nullptr) return 0;
  if (rect.left < 0 || rect.top < 0 || rect.right > parentCopy.width || rect.bottom > parentCopy.height) {
    return 0;
  }
  int32_t number = TakeSlot();
  if (number == 0) return 0;
  TextureRecord* record = &e.textures[number];  // the table may have moved
  ClearRecord(record);
  record->id = id;
  record->parent = parent;
  record->sourceRect = rect;
  record->imageInfo = parentCopy.imageInfo;
  record->width = rect.right - rect.left;
  record->height = rect.bottom - rect.top;
  // Shared and not owned; the nonzero parent keeps FreeTexture and DestroyTextureTable from
  // freeing it a second time.
  record->texture = parentCopy.texture;
  record->format = parentCopy.format;
  FillSlot(number);
  return number;
}

namespace {

// Cuts one sub-texture per box, with consecutive ids from firstId for those
// made; returns how many were made.
int32_t CutFrames(int32_t parent, uint32_t firstId, const std::vector<frame_layout::FrameBox<int32_t>>& boxes) {
  int32_t made = 0;
  for (const auto& box : boxes) {
    Rect frame{box.x, box.y, box.x + box.w, box.y + box.h};
    // A refused box uses up no id: if the second of three boxes reaches outside the parent, the
    // third gets firstId + 1.
    if (CreateSubTexture(parent, frame, firstId + static_cast<uint32_t>(made)) != 0) ++made;
  }
  return made;
}

}  // namespace

int32_t MakeSubTextureGrid(int32_t parent, int32_t cellWidth, int32_t cellHeight, int32_t columns,
                           int32_t rows, int32_t originX, int32_t originY, uint32_t firstId, int32_t gapX,
                           int32_t gapY) {
  if (rows < 1) return 0;
  int32_t made = 0;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      // Cells are cut row by row, each step being cell plus gap: with width 32, gap 2 and origin
      // 0, column 2 starts at 68.
      int32_t left = originX + c * (cellWidth + gapX);
      int32_t top = originY + r * (cellHeight + gapY);
      Rect cell{left, top, left + cellWidth, top + cellHeight};
      if (CreateSubTexture(parent, cell, firstId + static_cast<uint32_t>(made)) != 0) ++made;
    }
  }
  return made;
}

int32_t MakeSubTextureFrames(int32_t parent, int32_t frameWidth, int32_t frameHeight, int32_t count,
                             int32_t startX, int32_t startY, int32_t wrapWidth, uint32_t firstId,
                             int32_t gapX, int32_t gapY, int32_t restartX) {
  const TextureRecord* record = TextureRecordOf(parent);
  // TextureRecordOf would accept a negated id, but CreateSubTexture needs a slot number, so
  // parents below 1 are refused.
  if (parent < 1 || !record) return 0;
  // The sign of wrapWidth is a flag: -256 gives a limit of 256 with partial set, 256 the same
  // limit without it, and 0 takes the parent's width.
  const bool partial = wrapWidth < 0;
  const int32_t limit = wrapWidth != 0 ? std::abs(wrapWidth) : record->width;
  return CutFrames(parent, firstId,
                   frame_layout::RowFrameBoxes(frameWidth, frameHeight, count, startX, startY, limit, gapX, gapY,
                                               restartX, partial));
}

int32_t MakeSubTextureColumns(int32_t parent, int32_t frameWidth, int32_t frameHeight, int32_t count,
                              int32_t startX, int32_t startY, int32_t wrapHeight, uint32_t firstId,
                              int32_t gapX, int32_t gapY, int32_t restartY) {
  // parent needs no test here, as CreateSubTexture refuses each box of an unusable one and the
  // result is 0. Unlike wrapWidth above, wrapHeight is passed on unchanged.
  return CutFrames(parent, firstId,
                   frame_layout::ColumnFrameBoxes(frameWidth, frameHeight, count, startX, startY, wrapHeight,
                                                  gapX, gapY, restartY));
}

// Freeing a whole picture also empties the sub-textures cut from it, whose shared pointer would
// otherwise dangle. The recursion goes one level deep, because a child has a nonzero parent and
// takes the short path at the end. Freeing a sub-texture leaves its parent and siblings usable.
void FreeTexture(int32_t number) {
  EngineDx9& e = Engine();
  if (!ValidNumber(number)) return;
  TextureRecord* record = &e.textures[number];
  if (record->parent == 0) {
    if (record->texture) PlatformFreeTexture(record->texture);
    record->texture = nullptr;
    for (int32_t n = 1; n < e.textureCount; ++n) {
      if (n != number && e.textures[n].parent == number) FreeTexture(n);
    }
    record->id = 0;
    return;
  }
  record->texture = nullptr;
  // If this stayed set, a later picture in the parent's slot would seem to have this record as its
  // child.
  record->parent = 0;
  record->id = 0;
}

void DestroyTextureTable() {
  EngineDx9& e = Engine();
  for (int32_t n = 0; n < e.textureCount; ++n) {
    TextureRecord* record = &e.textures[n];
    // Sub-textures only drop their pointer, since the owning record frees the texture once.
    if (record->parent == 0 && record->texture) PlatformFreeTexture(record->texture);
    record->texture = nullptr;
  }
  std::free(e.textures);
  e.textures = nullptr;
  e.textureCount = 0;
  e.textureCapacity = 0;
  gTextureRecords = nullptr;
}

// --- drawing ---

void DrawSprite(const TextureRecord* record, float x, float y, const Rect* clip, uint32_t colour,
                float angle, int32_t scale, int32_t flip, const Rect* sourceRect, float scaleX, float scaleY) {
  if (!record || !record->texture) return;
  // An inverted clip draws nothing. One with zero width or height passes this test and is then
  // treated like no clip, leaving the full viewport.
  if (clip && (clip->top > clip->bottom || clip->left > clip->right)) return;
  EngineDx9& e = Engine();
  // A scale of 4000 is full size, so 2000 gives 0.5. It applies to each axis whose own factor is
  // 0.
  float s = static_cast<float>(scale) / 4000.0f;
  float sx = scaleX != 0.0f ? scaleX : s;
  float sy = scaleY != 0.0f ? scaleY : s;
  // Mirroring moves the draw offset to the other side and adds one for an odd width: at full size,
  // offset 10 and width 33 start at x - 10 normally and at x + 11 when flipped.
  float px = flip ? x + sx * static_cast<float>(record->drawOffsetX + (record->width & 1))
                  : x - sx * static_cast<float>(record->drawOffsetX);
  float py = y - sy * static_cast<float>(record->drawOffsetY);

  Viewport viewport = FullViewport();
  if (clip && clip->left < clip->right && clip->top < clip->bottom) {
    viewport = ClipViewport(*clip);
  }
  SetViewportCached(viewport);
  if (!e.sprite) {
    // Without a sprite object no batch can be open, so the depth goes back to 0 and the device is
    // marked lost.
    e.spriteDepth = 0;
    e.deviceLost = 1;
    return;
  }

  PlatformSprite sprite;
  sprite.x = px;
  sprite.y = py;
  if (angle != 0.0f) {
    // The centre is half the unscaled size in whole texels, so a width of 75 gives 37.
    sprite.centreX = static_cast<float>(record->width / 2);
    sprite.centreY = static_cast<float>(record->height / 2);
  }
  sprite.angle = angle;
  sprite.mirror = flip != 0;
  sprite.scaleX = sx;
  sprite.scaleY = sy;
  sprite.colour = colour;
  PlatformRect viewportClip = ViewportRect(e.deviceViewport);
  sprite.clip = &viewportClip;
  PlatformRect source;
  const PlatformRect* sourcePointer = nullptr;
  // A sub-texture's own rectangle wins; the caller's sourceRect counts only for whole pictures.
  const Rect* rect = record->parent != 0 ? &record->sourceRect : sourceRect;
  if (rect) {
    source = PlatformRect{rect->left, rect->top, rect->right, rect->bottom};
    sourcePointer = &source;
  }
  if (BeginSpriteBatch() > 0) PlatformDrawSprite(record->texture, sourcePointer, sprite);
  // Called whatever BeginSpriteBatch returned, so that the two calls stay paired.
  EndSpriteBatch();
}

void DrawSpriteById(int32_t numberOrMinusId, float x, float y, const Rect* clip, uint32_t colour,
                    float angle, int32_t scale, int32_t flip, const Rect* sourceRect) {
  const TextureRecord* record = TextureRecordOf(numberOrMinusId);
  if (!record) return;
  DrawSprite(record, x, y, clip, colour, angle, scale, flip, sourceRect, 0.0f, 0.0f);
}

void DrawTextureScaled(int32_t numberOrMinusId, int32_t x, int32_t y, const Rect* clip, float angle,
                       int32_t scale) {
  DrawSpriteById(numberOrMinusId, static_cast<float>(x), static_cast<float>(y), clip, 0xFFFFFFFFu, angle,
                 scale, 0, nullptr);
}

void DrawTextureRegion(const TextureRecord* record, int32_t x, int32_t y, const Rect* clip, float angle,
                       int32_t scale) {
  DrawSprite(record, static_cast<float>(x), static_cast<float>(y), clip, 0xFFFFFFFFu, angle, scale, 0,
             nullptr, 0.0f, 0.0f);
}

void DrawTextureStretched(int32_t number, float x, float y, const Rect* clip, uint32_t colour,
                          float scaleX, float scaleY) {
  if (!ValidNumber(number)) return;
  // Passing 4000 makes a scaleX or scaleY of 0 mean full size.
  DrawSprite(&Engine().textures[number], x, y, clip, colour, 0.0f, 4000, 0, nullptr, scaleX, scaleY);
}

bool DrawSpriteWithBackground(const TextureRecord* record, int32_t x, int32_t y, const Rect* clip,
                              float angle, int32_t scale, uint32_t fillColour) {
  if (gScreensLive == 0) return false;
  if (record) {
    int32_t left = x - record->drawOffsetX, top = y - record->drawOffsetY;
    // The fill is two pixels larger than the picture, which is drawn one pixel further in, leaving
    // a one-pixel border at scale 4000. At x 100 with width 32 and no offset, the fill spans 100
    // to 134 and the picture 101 to 133. The fill does not follow scale or angle.
    Rect fill{left, top, left + record->width + 2, top + record->height + 2};
    FillRectangle(&fill, fillColour, clip);
  }
  DrawSprite(record, static_cast<float>(x + 1), static_cast<float>(y + 1), clip, 0xFFFFFFFFu, angle, scale,
             0, nullptr, 0.0f, 0.0f);
  // True means that screens are live, even when a null record left nothing to draw.
  return true;
}

// --- texel access ---

bool ReadTexel(PlatformTexture* texture, int32_t x, int32_t y, uint32_t* colour) {
  if (!texture || !colour) return false;
  uint32_t format = PlatformTextureFormat(texture);
  if (format != TEXTURE_FORMAT_A8R8G8B8 && format != TEXTURE_FORMAT_X8R8G8B8 &&
      format != TEXTURE_FORMAT_A1R5G5B5 && format != TEXTURE_FORMAT_A4R4G4B4) {
    return false;
  }
  if (x < 0 || y < 0 || x >= PlatformTextureWidth(texture) || y >= PlatformTextureHeight(texture)) {
    return false;
  }
  PlatformLockedRect lock;
  if (!PlatformLockTexture(texture, &lock, true)) return false;
  uint32_t t = LoadTexel(lock, format, x, y);
  PlatformUnlockTexture(texture);
  // 16-bit texels are widened to eight bits a channel: A1R5G5B5 0xFC00 becomes 0xFFF80000, and
  // A4R4G4B4 0xF8C0 becomes 0xFF80C000. 32-bit texels are returned as stored, including the top
  // byte of X8R8G8B8.
  switch (format) {
    case TEXTURE_FORMAT_A1R5G5B5:
      *colour = ((t & 0x8000) ? 0xFF000000u : 0u) | (Expand5((t >> 10) & 0x1F) << 16) |
                (Expand5((t >> 5) & 0x1F) << 8) | Expand5(t & 0x1F);
      break;
    case TEXTURE_FORMAT_A4R4G4B4:
      *colour = (Expand4((t >> 12) & 0xF) << 24) | (Expand4((t >> 8) & 0xF) << 16) |
                (Expand4((t >> 4) & 0xF) << 8) | Expand4(t & 0xF);
      break;
    default: *colour = t; break;
  }
  return true;
}

bool TexelHitTest(int32_t number, int32_t x, int32_t y, uint32_t* colour) {
  if (!ValidNumber(number)) return false;
  const TextureRecord& record = Engine().textures[number];
  // As unsigned numbers, negative coordinates become huge, so one comparison per axis refuses both
  // sides.
  if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(record.width) ||
      static_cast<uint32_t>(y) >= static_cast<uint32_t>(record.height)) {
    return false;
  }
  if (record.parent != 0) {
    // x and y count from the sub-texture's corner, but ReadTexel counts from that of the whole
    // texture.
    x += record.sourceRect.left;
    y += record.sourceRect.top;
  }
  return ReadTexel(record.texture, x, y, colour);
}

// Scans the picture once for texels with alpha and keeps the bounds in the record, so later calls
// skip the scan. They stay until the slot is cleared for a new texture; changing the pixels does
// not renew them.
void GetOpaqueExtent(TexelPoint* out, int32_t numberOrMinusId) {
  if (!out) return;
  *out = TexelPoint{0, 0};
  int32_t number = numberOrMinusId;
  if (number < 0) number = FindTexture(static_cast<uint32_t>(-static_cast<int64_t>(number)));
  if (!ValidNumber(number)) return;
  TextureRecord* record = &Engine().textures[number];
  if (record->opaqueWidth == 0 && record->opaqueHeight == 0) {
    int32_t minX = record->width, minY = record->height, maxX = 0, maxY = 0;
    // One locked read of the whole picture: the same texels TexelHitTest
    // would read one at a time.
    PlatformLockedRect lock;
    uint32_t format = PlatformTextureFormat(record->texture);
    if (record->texture && PlatformBytesPerTexel(format) != 0 &&
        PlatformLockTexture(record->texture, &lock, true)) {
      int32_t baseX = record->parent != 0 ? record->sourceRect.left : 0;
      int32_t baseY = record->parent != 0 ? record->sourceRect.top : 0;
      // Limited to the platform texture's real size, so that the scan cannot read outside the
      // locked surface.
      int32_t w = std::min(record->width, PlatformTextureWidth(record->texture) - baseX);
      int32_t h = std::min(record->height, PlatformTextureHeight(record->texture) - baseY);
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
          uint32_t t = LoadTexel(lock, format, baseX + x, baseY + y);
          if (!TexelHasAlpha(format, t)) continue;
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
      }
      PlatformUnlockTexture(record->texture);
    }
    // At least 1, because two zeros mark a record not yet measured. The width is the distance
    // between the outermost columns: with alpha in columns 3 to 10 it is 7, and the reported x is
    // 3 + 7 = 10.
    record->opaqueWidth = std::max(maxX - minX, 1);
    record->opaqueHeight = std::max(maxY - minY, 1);
    record->opaqueLeft = minX;
    record->opaqueTop = minY;
  }
  *out = TexelPoint{record->opaqueLeft + record->opaqueWidth, record->opaqueTop + record->opaqueHeight};
}

// Copies raw texels without conversion, which is why both the recorded and the real formats have
// to match. Each target texel is worked out in a fixed order: source value, mask, the
// onlyTransparent test, then binarise. Later steps see the result of earlier ones, so their order
// matters.
bool CopyTexturePixels(int32_t source, int32_t target, bool fillOutside, bool binarise,
                       bool onlyTransparent, int32_t mask) {
  EngineDx9& e = Engine();
  if (!ValidNumber(source) || !ValidNumber(target)) return false;
  const TextureRecord& from = e.textures[source];
  const TextureRecord& to = e.textures[target];
  if (from.format != to.format || !from.texture || !to.texture) return false;
  uint32_t format = PlatformTextureFormat(to.texture);
  if (PlatformTextureFormat(from.texture) != format) return false;
  PlatformLockedRect fromLock, toLock, maskLock;
  if (!PlatformLockTexture(from.texture, &fromLock, true)) return false;
  if (!PlatformLockTexture(to.texture, &toLock, false)) {
    PlatformUnlockTexture(from.texture);
    return false;
  }
  const TextureRecord* maskRecord = nullptr;
  // The mask is optional: when its number is unusable or its lock fails, the copy goes on without
  // it.
  if (mask > 0 && ValidNumber(mask) && e.textures[mask].texture &&
      PlatformLockTexture(e.textures[mask].texture, &maskLock, true)) {
    maskRecord = &e.textures[mask];
  }
  uint32_t maskFormat = maskRecord ? PlatformTextureFormat(maskRecord->texture) : 0;
  bool wide = PlatformBytesPerTexel(format) == 4;
  // The target is covered up to its real texture size, padding included, while the source ends at
  // its record's width and height. A blank target asked for as 100 by 60 is thus visited over 128
  // by 64.
  int32_t targetWidth = std::min(static_cast<int32_t>(to.imageInfo.width), PlatformTextureWidth(to.texture));
  int32_t targetHeight =
      std::min(static_cast<int32_t>(to.imageInfo.height), PlatformTextureHeight(to.texture));
  int32_t sourceWidth = std::min(from.width, PlatformTextureWidth(from.texture));
  int32_t sourceHeight = std::min(from.height, PlatformTextureHeight(from.texture));
  for (int32_t y = 0; y < targetHeight; ++y) {
    for (int32_t x = 0; x < targetWidth; ++x) {
      uint32_t value = 0;
      if (x >= sourceWidth || y >= sourceHeight) {
        // Outside the source, texels are left as they are or, with fillOutside, set to 0.
        if (!fillOutside) continue;
      } else {
        value = LoadTexel(fromLock, format, x, y);
        if (maskRecord) {
          bool outside = x >= maskRecord->width || y >= maskRecord->height ||
                         x >= PlatformTextureWidth(maskRecord->texture) ||
                         y >= PlatformTextureHeight(maskRecord->texture);
          // Whatever lies outside the mask counts as masked out. The mask may have another format
          // than the pictures, so it is read and tested in its own.
          if (outside || TexelTransparent(maskFormat, LoadTexel(maskLock, maskFormat, x, y))) value = 0;
        }
        // Tests the value after masking, so masked-out texels count as transparent too and clear
        // the target there.
        if (onlyTransparent && TexelHasAlpha(format, value)) continue;
      }
      if (binarise) {
        // Texels with any alpha become all ones at the texel's size, the others 0, which leaves a
        // white silhouette.
        value = TexelHasAlpha(format, value) ? (wide ? 0xFFFFFFFFu : 0xFFFFu) : 0u;
      }
      StoreTexel(toLock, format, x, y, value);
    }
  }
  if (maskRecord) PlatformUnlockTexture(maskRecord->texture);
  PlatformUnlockTexture(to.texture);
  PlatformUnlockTexture(from.texture);
  return true;
}

void SetTextureBlending(int32_t number, bool blend) {
  if (!ValidNumber(number)) return;
  TextureRecord* record = &Engine().textures[number];
  // The setting belongs to the platform texture, so changing it through a sub-texture would affect
  // the parent and its other children.
  if (record->parent != 0 || record->texture == nullptr) return;
  PlatformSetTextureBlending(record->texture, blend);
}

bool DrawIntoTexture(int32_t number) {
  // Number 0 belongs to no texture and passes a null target to the platform.
  if (number == 0) return PlatformSetRenderTarget(nullptr);
  if (!ValidNumber(number)) return false;
  TextureRecord* record = &Engine().textures[number];
  // A sub-texture is refused because its texture is the whole parent picture, and drawing would
  // not stay within its rectangle.
  if (record->parent != 0 || record->texture == nullptr) return false;
  return PlatformSetRenderTarget(record->texture);
}

bool EncodeTextureDds(int32_t number, std::vector<uint8_t>* out) {
  if (!ValidNumber(number) || out == nullptr) return false;
  TextureRecord* record = &Engine().textures[number];
  // Encoding takes the whole platform texture, so a sub-texture would yield its parent's picture
  // and is refused.
  if (record->parent != 0 || record->texture == nullptr) return false;
  return PlatformEncodeTextureDds(record->texture, out);
}

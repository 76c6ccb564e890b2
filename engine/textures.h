#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/rect.h"

// The texture table and sprite drawing.
//
// Every picture is a texture in the engine's table, addressed by its texture
// number (its index, from 1). Loaders also give each texture an id of their
// choice; wherever a drawing function takes a texture number, a negative
// value -id stands for the texture whose id is id. Sub-textures cut
// rectangles out of a loaded texture and share its pixels.
//
// Colours are 32-bit ARGB; 0xFFFFFFFF (-1) is opaque white, which draws a
// texture unchanged. Angles are in radians. Scale: 4000 = 100%.

struct PlatformTexture;

// What the source image was (or, for a blank texture, what was allocated).
struct ImageInfo {
  uint32_t width;
  uint32_t height;
  uint32_t depth;
  uint32_t mipLevels;
  uint32_t format;
  uint32_t resourceType;
  uint32_t fileFormat;
};

struct TextureRecord {
  uint32_t id;       // caller-chosen; 0 = none
  int32_t width;     // the picture's size in pixels
  int32_t height;
  int32_t drawOffsetX;  // the texel drawn at the given position
  int32_t drawOffsetY;
  int32_t opaqueWidth;  // cached box of the non-transparent texels; 0 until computed
  int32_t opaqueHeight;
  int32_t opaqueLeft;
  int32_t opaqueTop;
  PlatformTexture* texture;  // null = free slot; a sub-texture shares its parent's
  ImageInfo imageInfo;
  Rect sourceRect;  // a sub-texture's rectangle of the parent
  int32_t parent;   // the parent's number; 0 = owns its texture
  uint32_t format;  // the format asked for
};

// The current texture array (null once the table is destroyed).
extern TextureRecord* gTextureRecords;

constexpr int32_t TEXTURE_TABLE_STEP = 1000;

// Usage bit of CreateBlankTexture: a texture that can be drawn into.
constexpr uint32_t TEXTURE_USAGE_RENDER_TARGET = 0x1;
// Pools (kept for the callers; every texture keeps a copy of its pixels).
constexpr uint32_t TEXTURE_POOL_DEFAULT = 0;
constexpr uint32_t TEXTURE_POOL_MANAGED = 1;

// Room for one more record: the first free number from 1 up (its record
// cleared), else the count (1 for an empty table). When the table could not
// grow to hold that number, every creator fails with 0.
int32_t NewTextureSlot();

// The number of the first texture with this id; 0 for id 0 or none.
int32_t FindTexture(uint32_t id);

// Loads an image file of the art folder into a new texture. Format 0 is
// gTextureFormat; texels of the colour key become transparent black (0 = no
// key). With reuseExisting a texture that already has the id is returned.
// Returns the number, 0 on failure.
int32_t LoadTextureFile(const char16_t* fileName, uint32_t id, uint32_t colourKey, uint32_t format,
                        bool reuseExisting);

// The same from the bytes of an image file held in memory.
int32_t LoadTextureMemory(const void* data, size_t size, uint32_t id, uint32_t colourKey, uint32_t format);

// A blank (transparent) texture; its pixels are allocated at the next powers
// of two of the size (a side below 2 fails), the record keeps the size asked.
int32_t CreateBlankTexture(int32_t width, int32_t height, uint32_t format, uint32_t usage, uint32_t pool);

// A rectangle of a loaded texture as a texture of its own; 0 when the parent
// is unknown, a sub-texture itself, or the rectangle leaves it.
int32_t CreateSubTexture(int32_t parent, const Rect& rect, uint32_t id);

// Cut many sub-textures with consecutive ids from firstId; they return how
// many were made.
int32_t MakeSubTextureGrid(int32_t parent, int32_t cellWidth, int32_t cellHeight, int32_t columns,
                           int32_t rows, int32_t originX, int32_t originY, uint32_t firstId, int32_t gapX,
                           int32_t gapY);
int32_t MakeSubTextureFrames(int32_t parent, int32_t frameWidth, int32_t frameHeight, int32_t count,
                             int32_t startX, int32_t startY, int32_t wrapWidth, uint32_t firstId,
                             int32_t gapX, int32_t gapY, int32_t restartX);
int32_t MakeSubTextureColumns(int32_t parent, int32_t frameWidth, int32_t frameHeight, int32_t count,
                              int32_t startX, int32_t startY, int32_t wrapHeight, uint32_t firstId,
                              int32_t gapX, int32_t gapY, int32_t restartY);

// Releases a texture and, for an owner, every sub-texture cut from it.
// Numbers outside 1 .. count-1 are ignored.
void FreeTexture(int32_t number);

// Releases every texture and frees the table.
void DestroyTextureTable();

// The one sprite routine: the record's draw offset lands on (x, y); the
// picture is rotated (about its centre), mirrored when flip is 1, scaled
// (scale / 4000, or scaleX / scaleY when not 0) and colour-modulated, and
// clipped to clip (null or empty: the whole back buffer; inverted: nothing).
void DrawSprite(const TextureRecord* record, float x, float y, const Rect* clip, uint32_t colour,
                float angle, int32_t scale, int32_t flip, const Rect* sourceRect, float scaleX, float scaleY);
void DrawSpriteById(int32_t numberOrMinusId, float x, float y, const Rect* clip, uint32_t colour,
                    float angle, int32_t scale, int32_t flip, const Rect* sourceRect);
void DrawTextureScaled(int32_t numberOrMinusId, int32_t x, int32_t y, const Rect* clip, float angle,
                       int32_t scale);
void DrawTextureRegion(const TextureRecord* record, int32_t x, int32_t y, const Rect* clip, float angle,
                       int32_t scale);
void DrawTextureStretched(int32_t number, float x, float y, const Rect* clip, uint32_t colour,
                          float scaleX, float scaleY);
// Fills the picture's box (one pixel more on each side) and draws it over
// the fill; false and nothing while screens are not live.
bool DrawSpriteWithBackground(const TextureRecord* record, int32_t x, int32_t y, const Rect* clip,
                              float angle, int32_t scale, uint32_t fillColour);

// One texel of a texture as 0xAARRGGBB; false for another format or when the
// texture cannot be locked.
bool ReadTexel(PlatformTexture* texture, int32_t x, int32_t y, uint32_t* colour);
// A texel of a texture of the table (a sub-texture reads its parent).
bool TexelHitTest(int32_t number, int32_t x, int32_t y, uint32_t* colour);

struct TexelPoint {
  int32_t x;
  int32_t y;
};
// Right and bottom edge of the non-transparent texels, computed once and
// cached; (0, 0) for an unknown texture.
void GetOpaqueExtent(TexelPoint* out, int32_t numberOrMinusId);

// Copies the source's texels into the target of the same format.
bool CopyTexturePixels(int32_t source, int32_t target, bool fillOutside, bool binarise,
                       bool onlyTransparent, int32_t mask);

// Whether the texture is alpha blended when drawn (the default) or copied
// as it is (for opaque pictures, the faster way).
void SetTextureBlending(int32_t number, bool blend);
// The record of a number (minus an id resolved), or null.
TextureRecord* TextureRecordOf(int32_t numberOrMinusId);

// Draws into a render-target texture (CreateBlankTexture with
// TEXTURE_USAGE_RENDER_TARGET) from now on; 0 returns to the back buffer.
// False when the texture cannot be drawn into.
bool DrawIntoTexture(int32_t number);
// The whole texture (its allocated size) as an uncompressed 32-bit DDS image
// (A8R8G8B8) in memory; false for a sub-texture or an unknown number.
bool EncodeTextureDds(int32_t number, std::vector<uint8_t>* out);

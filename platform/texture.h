#pragma once
#include "platform/render_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Textures. Every texture keeps a CPU copy of its pixels in its own format;
// locking gives that copy, and the renderer's copy is made from it when the
// texture is next drawn. A picture loaded from image bytes keeps its copy
// packed until it is first locked (which unpacks it once, for good). So textures may be made before the window exists,
// can be read at any time, and come back by themselves after the device was
// lost or the renderer re-created.
//
// Formats: TEXTURE_FORMAT_A8R8G8B8 and X8R8G8B8 (4 bytes a texel, B G R A in
// memory, read as one little-endian uint32_t 0xAARRGGBB), A1R5G5B5 and
// A4R4G4B4 (2 bytes a texel, one uint16_t). Drawing expands 16-bit texels as
// a texture sampler does: a 4-bit channel v becomes v * 17, a 5-bit channel
// (v << 3) | (v >> 2), the one alpha bit 0 or 255; X8R8G8B8 draws opaque.
//
// All functions fail by their return value (null or false), never by an
// exception. Main thread only.

struct PlatformTexture;
struct DecodedImage;

// What was read from an image file or from image bytes.
struct PlatformImageInfo {
  int32_t width;         // the image's own size
  int32_t height;
  uint32_t depth;        // 1
  uint32_t mipLevels;    // 1
  uint32_t format;       // the image's pixel format (TEXTURE_FORMAT_R8G8B8 for a 24-bit image, P8 for a palette image, ...)
  uint32_t resourceType; // 3: a texture
  uint32_t fileFormat;   // IMAGE_FILE_FORMAT_*
};

enum : uint32_t {
  IMAGE_FILE_FORMAT_BMP = 0,
  IMAGE_FILE_FORMAT_JPG = 1,
  IMAGE_FILE_FORMAT_TGA = 2,
  IMAGE_FILE_FORMAT_PNG = 3,
  IMAGE_FILE_FORMAT_DDS = 4,
};

struct PlatformLockedRect {
  void* bits;     // the first texel of the first row
  int32_t pitch;  // bytes from one row to the next
};

// A blank texture of exactly width x height texels (1 .. 32768 each), every
// texel 0 (transparent black). A render target can be drawn into with
// PlatformSetRenderTarget (render.h). Null on a bad size or format or when
// memory runs out.
PlatformTexture* PlatformCreateTexture(int32_t width, int32_t height, uint32_t format,
                                       bool renderTarget = false);

// Loads an image file (UTF-8 path) into a texture of the image's size in the
// given format. The content decides how it is read, not the name: BMP, PNG,
// JPEG and DDS (as PlatformEncodeTextureDds writes it) by their signatures,
// anything else as TGA, which has none. With a colour key other than 0,
// every texel whose 32-bit colour (0xAARRGGBB, an image without alpha
// reading as opaque) equals the key becomes transparent black (0). `info`,
// when given, receives what was read. Null on failure.
PlatformTexture* PlatformLoadTextureFile(const char* path, uint32_t colourKey, uint32_t format,
                                         PlatformImageInfo* info = nullptr);

// The same from image bytes in memory.
PlatformTexture* PlatformLoadTextureMemory(const void* data, size_t size, uint32_t colourKey,
                                           uint32_t format, PlatformImageInfo* info = nullptr);

// Picture bytes that PlatformLoadTextureMemory reads as TGA (no DDS, BMP,
// PNG or JPEG signature), decoded on any thread as it would decode them;
// false when they are not read as TGA or do not decode. maxSide is
// PlatformMaxTextureSize(), asked on the thread that owns the renderer.
bool PlatformDecodeTgaBytes(const void* data, size_t size, int32_t maxSide, DecodedImage* out);
// The texture PlatformLoadTextureMemory makes of TGA bytes, from their
// decoded picture.
PlatformTexture* PlatformTextureFromTga(const DecodedImage& image, uint32_t colourKey, uint32_t format,
                                        PlatformImageInfo* info = nullptr);

// Releases the texture (null is ignored). A locked texture is released too.
void PlatformFreeTexture(PlatformTexture* texture);

int32_t PlatformTextureWidth(const PlatformTexture* texture);
int32_t PlatformTextureHeight(const PlatformTexture* texture);
uint32_t PlatformTextureFormat(const PlatformTexture* texture);
bool PlatformTextureIsRenderTarget(const PlatformTexture* texture);

// Locks the CPU copy: `out` gets the first texel and the row pitch. A
// texture that is already locked cannot be locked again (false). A
// read-only lock promises not to write; after any other lock the renderer's
// copy is renewed at the next draw. A render target's lock first reads back
// what was drawn into it.
bool PlatformLockTexture(PlatformTexture* texture, PlatformLockedRect* out, bool readOnly);
void PlatformUnlockTexture(PlatformTexture* texture);

// Calls span(context, row, first, count) for every run of texels in a row
// whose alpha is not zero, row by row from the top, in A8R8G8B8, A1R5G5B5
// and A4R4G4B4. A packed CPU copy is read as it is, never unpacked. False
// (and no call) for another format, a locked texture or no CPU copy.
using PlatformSpanFn = void (*)(void* context, int32_t row, int32_t first, int32_t count);
bool PlatformTextureOpaqueSpans(PlatformTexture* texture, PlatformSpanFn span, void* context);

// Alpha blending (the default) or, with blend false, a plain copy of the
// texels (colour modulation still applies) when the texture is drawn.
void PlatformSetTextureBlending(PlatformTexture* texture, bool blend);

// Linear (the default) or nearest-texel filtering when the texture is drawn
// scaled or rotated.
void PlatformSetTextureFilter(PlatformTexture* texture, bool linear);

// Writes the texture as an uncompressed 32-bit DDS image (A8R8G8B8) into
// `out`, replacing its contents.
bool PlatformEncodeTextureDds(PlatformTexture* texture, std::vector<uint8_t>* out);

// The size of each texel in bytes (4, 2; 0 for a format textures cannot
// have).
int32_t PlatformBytesPerTexel(uint32_t format);

// Converts a 32-bit colour 0xAARRGGBB to a 16-bit texel of A1R5G5B5 or
// A4R4G4B4 (channels rounded to the nearest step), as loading does; other
// formats get the colour unchanged.
uint32_t PlatformPackColour(uint32_t format, uint32_t argb);

// Converts a texel value of a format to 0xAARRGGBB as drawing sees it.
uint32_t PlatformExpandTexel(uint32_t format, uint32_t texel);

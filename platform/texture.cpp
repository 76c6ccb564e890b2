/*
 * Keeps every texture as a CPU copy that outlives the renderer, and makes the SDL texture from it
 * on first use. Loaded images are decoded to 32-bit ARGB, colour-keyed, converted to the asked
 * format and run-length packed. A lock unpacks them; a write lock also drops the packed form and
 * marks the renderer's copy stale, so that the next TextureDeviceObject uploads it again. Render
 * targets go the other way: while cpuStale is set, locks, span walks and DDS encoding first read
 * the pixels back. Live textures sit on one list, which the trim and the device drop walk without
 * synchronisation, so the code belongs to one thread.
 */
#include "platform/texture.h"

#include "platform/image_headers.h"
#include "platform/render.h"
#include "platform/render_internal.h"

#include <SDL_image.h>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// With at most 4 bytes a texel this keeps a row at 131072 bytes, well inside the int32_t pitch,
// and a picture at 2^30 texels, so a packet's count never reaches the bit that marks a run.
constexpr int32_t kMaxTextureSide = 32768;

PlatformTexture* gTextureList = nullptr;

void Link(PlatformTexture* texture) {
  texture->next = gTextureList;
  if (gTextureList) gTextureList->prev = texture;
  gTextureList = texture;
}

// A texture without a predecessor is taken for the head, so this must run just once for a linked
// texture: on an unlinked one both pointers are null and the whole list would be lost.
void Unlink(PlatformTexture* texture) {
  if (texture->prev) texture->prev->next = texture->next;
  else gTextureList = texture->next;
  if (texture->next) texture->next->prev = texture->prev;
  texture->prev = texture->next = nullptr;
}

bool KnownFormat(uint32_t format) { return PlatformBytesPerTexel(format) != 0; }

// Repeats the four bits in both halves of the byte: 0xA becomes 0xAA, and 15 becomes 255.
uint32_t Expand4(uint32_t v) { return v * 17; }
// Fills the low three bits from the top ones, so that 31 gives 248 + 7 = 255 and 16 gives 128 + 4
// = 132.
uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
// Rounds to the nearest step, which makes Round4 and Round5 undo the expansions exactly:
// Round4(0xAA) is 10 and Round5(132) is 16. Texels can thus go to 8 bits and back unchanged.
uint32_t Round4(uint32_t v) { return (v * 15 + 127) / 255; }
uint32_t Round5(uint32_t v) { return (v * 31 + 127) / 255; }

// Returns a linked texture with zeroed texels, or null with nothing left behind. Linking comes
// last, so the list never holds a texture whose pixel memory could not be had.
PlatformTexture* NewTexture(int32_t width, int32_t height, uint32_t format) {
  if (width < 1 || height < 1 || width > kMaxTextureSide || height > kMaxTextureSide ||
      !KnownFormat(format)) {
    return nullptr;
  }
  auto* texture = new (std::nothrow) PlatformTexture;
  if (!texture) return nullptr;
  texture->width = width;
  texture->height = height;
  texture->format = format;
  texture->bytesPerTexel = PlatformBytesPerTexel(format);
  texture->pitch = width * texture->bytesPerTexel;
  try {
    texture->pixels.assign(static_cast<size_t>(texture->pitch) * static_cast<size_t>(height), 0);
  } catch (...) {
    delete texture;
    return nullptr;
  }
  Link(texture);
  return texture;
}

// --- packed CPU copies ---
//
// Most pictures are drawn and never read: their CPU copy is only the source
// of the renderer's copy. They keep it as packets of texels instead, each a
// 32-bit header (the top bit set for a run of one texel repeated, clear for
// texels stored as they are; the rest the count of texels) and its texels.
// The art is mostly runs (transparent borders, flat colours), so a picture
// packs to a small part of its size; one that would not shrink stays
// unpacked.

constexpr uint32_t kRunPacket = 0x80000000u;
// With 2-byte texels a run of 4 takes 6 bytes as a packet instead of 8, while a run of 2 would
// grow from 4 bytes to 6.
constexpr size_t kLeastRun = 4;  // shorter runs stay among the stored texels

template <typename Texel>
Texel TexelAt(const uint8_t* texels, size_t i) {
  Texel t;
  std::memcpy(&t, texels + i * sizeof(Texel), sizeof(Texel));
  return t;
}

// Appends a packet; false when it would not fit in `limit` bytes.
bool PutPacket(std::vector<uint8_t>* out, size_t* used, size_t limit, uint32_t header, const uint8_t* texels,
               size_t bytes) {
  // `used` never passes `limit`, because this check comes before each write, so the subtraction
  // cannot wrap round.
  if (limit - *used < 4 + bytes) return false;
  std::memcpy(out->data() + *used, &header, 4);
  std::memcpy(out->data() + *used + 4, texels, bytes);
  *used += 4 + bytes;
  return true;
}

// Scans for runs and puts whatever lies between long ones into stored packets. For the 16-bit
// texels 1 2 0 0 0 0 0 0 the limit is 16 bytes: a stored packet of two takes 4 + 4, the run of six
// takes 4 + 2, and the result is 14 bytes. False means that the packets did not fit or memory ran
// out; `out` is then of no use.
template <typename Texel>
bool PackTexels(const uint8_t* texels, size_t count, std::vector<uint8_t>* out) {
  const size_t limit = count * sizeof(Texel);  // packed must come out smaller than this
  try {
    out->resize(limit);
  } catch (...) {
    return false;
  }
  // `literalStart` is the first texel not yet in a packet. A short run only moves `i` on, so its
  // texels wait there until the next long run or the end writes them out.
  size_t used = 0, literalStart = 0, i = 0;
  auto literal = [&](size_t end) {
    if (end == literalStart) return true;
    return PutPacket(out, &used, limit, static_cast<uint32_t>(end - literalStart),
                     texels + literalStart * sizeof(Texel), (end - literalStart) * sizeof(Texel));
  };
  while (i < count) {
    const Texel t = TexelAt<Texel>(texels, i);
    size_t end = i + 1;
    while (end < count && TexelAt<Texel>(texels, end) == t) ++end;
    if (end - i >= kLeastRun) {
      // The waiting texels must go out before the run, since the order of the packets is the only
      // record of where texels belong.
      if (!literal(i) ||
          !PutPacket(out, &used, limit, kRunPacket | static_cast<uint32_t>(end - i), texels + i * sizeof(Texel),
                     sizeof(Texel))) {
        return false;
      }
      literalStart = end;
    }
    i = end;
  }
  // Texels after the last long run are still waiting here; without this call the picture would
  // lose its tail.
  if (!literal(count)) return false;
  out->resize(used);
  // The buffer was sized for the worst case, so the unused part is given back; keeping it would
  // cancel the saving.
  out->shrink_to_fit();
  return true;
}

// Writes exactly `count` texels or returns false, in which case `texels` may be partly filled.
// Each length is checked before it is used, so a bad packet list neither reads past `packed` nor
// writes past `texels`.
template <typename Texel>
bool UnpackTexels(const std::vector<uint8_t>& packed, uint8_t* texels, size_t count) {
  size_t at = 0, done = 0;
  while (at + 4 <= packed.size()) {
    uint32_t header;
    // Copied rather than read through a cast pointer: a run of 16-bit texels takes 6 bytes, so the
    // next header may start at an offset that is not a multiple of 4.
    std::memcpy(&header, packed.data() + at, 4);
    at += 4;
    const size_t n = header & ~kRunPacket;
    // `done` never exceeds `count`, so the difference is the room left in the output.
    if (n > count - done) return false;
    if (header & kRunPacket) {
      if (packed.size() - at < sizeof(Texel)) return false;
      const Texel t = TexelAt<Texel>(packed.data() + at, 0);
      for (size_t k = 0; k < n; ++k) std::memcpy(texels + (done + k) * sizeof(Texel), &t, sizeof(Texel));
      at += sizeof(Texel);
    } else {
      if (packed.size() - at < n * sizeof(Texel)) return false;
      std::memcpy(texels + done * sizeof(Texel), packed.data() + at, n * sizeof(Texel));
      at += n * sizeof(Texel);
    }
    done += n;
  }
  // Both ends must meet: too few texels, or stray bytes after the last packet, count as failure.
  return done == count && at == packed.size();
}

size_t TexelCount(const PlatformTexture* texture) {
  return static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height);
}

// Packs a picture's CPU copy when that makes it smaller; rows have no
// padding (pitch is width times the texel size).
void PackPixels(PlatformTexture* texture) {
  std::vector<uint8_t> packed;
  const bool ok = texture->bytesPerTexel == 4
                      ? PackTexels<uint32_t>(texture->pixels.data(), TexelCount(texture), &packed)
                      : PackTexels<uint16_t>(texture->pixels.data(), TexelCount(texture), &packed);
  // On failure the texture keeps its unpacked texels and an empty `packed`, which is a valid
  // state: it just stays large.
  if (!ok || packed.empty()) return;
  texture->packed = std::move(packed);
  // Swapping with a temporary frees the memory, where clear() would keep the capacity. An empty
  // `pixels` is also how the other functions tell that only the packed copy is there.
  std::vector<uint8_t>().swap(texture->pixels);
}

bool UnpackInto(const PlatformTexture* texture, std::vector<uint8_t>* out) {
  try {
    out->resize(static_cast<size_t>(texture->pitch) * static_cast<size_t>(texture->height));
  } catch (...) {
    return false;
  }
  return texture->bytesPerTexel == 4 ? UnpackTexels<uint32_t>(texture->packed, out->data(), TexelCount(texture))
                                     : UnpackTexels<uint16_t>(texture->packed, out->data(), TexelCount(texture));
}

// The CPU copy's rows: the texture's own, or unpacked into `scratch`.
const uint8_t* CpuTexels(const PlatformTexture* texture, std::vector<uint8_t>* scratch) {
  // The returned pointer may lead into `scratch`, so the caller has to keep that vector alive and
  // unchanged while it reads. The texture itself stays packed.
  if (!texture->pixels.empty()) return texture->pixels.data();
  return UnpackInto(texture, scratch) ? scratch->data() : nullptr;
}

// Makes `pixels` hold the texels; a texture about to be written keeps them
// unpacked for good.
bool UnpackPixels(PlatformTexture* texture, bool forWriting) {
  // Nothing packed means that `pixels` is the only copy and already complete.
  if (texture->packed.empty()) return true;
  if (texture->pixels.empty()) {
    // Unpacks into a local vector first. A failure halfway would otherwise leave `pixels`
    // non-empty but wrong, and later calls would take it for a good copy.
    std::vector<uint8_t> pixels;
    if (!UnpackInto(texture, &pixels)) return false;
    texture->pixels = std::move(pixels);
  }
  // A packed copy kept beside texels that change would be out of date, and the next trim would
  // free the changed texels and bring the old picture back.
  if (forWriting) std::vector<uint8_t>().swap(texture->packed);
  return true;
}

// Frames counted by TexturesTrimCpuCopies; unpacked texels not locked in
// this many frames are freed (a picture hit-tested frame after frame stays
// unpacked, one read once while loading does not).
uint32_t gTrimFrame = 0;
// A picture locked at count 10 is kept by the trim that counts 11 (difference 1) and freed by the
// one that counts 12.
constexpr uint32_t kKeepReadFrames = 2;
// 4 MiB: a trim that frees less does not ask the allocator to hand memory back to the system.
constexpr size_t kTrimHeapBytes = 4u << 20;

// --- image reading ---

uint32_t SurfaceSourceFormat(const SDL_Surface* surface) {
  // Describes the decoded surface for the image info only; the texels themselves go through a
  // conversion to ARGB whatever this returns.
  const SDL_PixelFormat* f = surface->format;
  if (f->palette || f->BitsPerPixel <= 8) return TEXTURE_FORMAT_P8;
  switch (f->BitsPerPixel) {
    case 15: return TEXTURE_FORMAT_X1R5G5B5;
    case 16:
      // Depth alone does not tell the 16-bit layouts apart, so the masks decide: one alpha bit,
      // four alpha bits, or six bits of green. What matches none of them is reported as X1R5G5B5.
      if (f->Amask == 0x8000) return TEXTURE_FORMAT_A1R5G5B5;
      if (f->Amask == 0xF000) return TEXTURE_FORMAT_A4R4G4B4;
      if (f->Gmask == 0x07E0) return TEXTURE_FORMAT_R5G6B5;
      return TEXTURE_FORMAT_X1R5G5B5;
    case 24: return TEXTURE_FORMAT_R8G8B8;
    default: return f->Amask ? TEXTURE_FORMAT_A8R8G8B8 : TEXTURE_FORMAT_X8R8G8B8;
  }
}

// Fills a new texture from 32-bit 0xAARRGGBB pixels, applying the colour key.
PlatformTexture* TextureFromArgb(const uint32_t* argb, int32_t width, int32_t height,
                                 int32_t sourcePitch, uint32_t colourKey, uint32_t format) {
  PlatformTexture* texture = NewTexture(width, height, format);
  if (!texture) return nullptr;
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* in = reinterpret_cast<const uint32_t*>(
        reinterpret_cast<const uint8_t*>(argb) + static_cast<size_t>(y) * sourcePitch);
    uint8_t* row = texture->pixels.data() + static_cast<size_t>(y) * texture->pitch;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t c = in[x];
      // The key is compared with all 32 bits, alpha included, and before the texel is reduced to
      // 16 bits. Key 0xFFFF00FF thus clears opaque magenta but leaves 0x80FF00FF alone. Key 0
      // turns keying off. In X8R8G8B8 a keyed texel shows as opaque black, because expansion sets
      // its alpha.
      if (colourKey != 0 && c == colourKey) c = 0;
      if (texture->bytesPerTexel == 4) {
        std::memcpy(row + x * 4, &c, 4);
      } else {
        uint16_t t = static_cast<uint16_t>(PlatformPackColour(format, c));
        std::memcpy(row + x * 2, &t, 2);
      }
    }
  }
  // The texture is complete and not yet handed out, so nobody can hold a pointer into `pixels`
  // when packing frees it.
  PackPixels(texture);
  return texture;
}

// With opaque set, the picture has no alpha whatever its pixels' top bytes
// hold (a 32-bit BMP without compression).
PlatformTexture* TextureFromSurface(SDL_Surface* surface, uint32_t colourKey, uint32_t format,
                                    uint32_t fileFormat, bool opaque, PlatformImageInfo* info) {
  // Takes over the surface and frees it on every path. A null surface, as a failed decode gives,
  // just passes on as null.
  if (!surface) return nullptr;
  // Filled in before the surface is freed, as it needs the surface's size and format; the caller's
  // `info` is written only once the texture exists.
  PlatformImageInfo read{surface->w, surface->h, 1, 1,
                         opaque ? TEXTURE_FORMAT_X8R8G8B8 : SurfaceSourceFormat(surface), 3, fileFormat};
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (!argb) return nullptr;
  PlatformTexture* texture = nullptr;
  if (SDL_LockSurface(argb) == 0) {
    // Alpha is forced before the colour key is applied, so a key with alpha 0xFF matches pixels
    // whose top byte held something else.
    if (opaque) {
      for (int y = 0; y < argb->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + size_t(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) row[x] |= 0xFF000000u;
      }
    }
    texture = TextureFromArgb(static_cast<const uint32_t*>(argb->pixels), argb->w, argb->h,
                              argb->pitch, colourKey, format);
    SDL_UnlockSurface(argb);
  }
  SDL_FreeSurface(argb);
  if (texture && info) *info = read;
  return texture;
}

// --- DDS (uncompressed RGB only) ---

constexpr uint32_t kDdsMagic = 0x20534444;  // "DDS "
constexpr uint32_t kDdsdCaps = 0x1, kDdsdHeight = 0x2, kDdsdWidth = 0x4, kDdsdPitch = 0x8,
                   kDdsdPixelFormat = 0x1000;
constexpr uint32_t kDdpfAlphaPixels = 0x1, kDdpfRgb = 0x40;
constexpr uint32_t kDdsCapsTexture = 0x1000;

// Writes the lowest byte first by shifting, so the result does not depend on the machine's byte
// order.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
  out[at + 2] = static_cast<uint8_t>(v >> 16);
  out[at + 3] = static_cast<uint8_t>(v >> 24);
}

// Scales a channel of the mask's width to 0 .. 255 with rounding. Value 0x0400 under mask 0x07E0
// gives shift 5, max 63 and v 32, so (32 * 255 + 31) / 63 = 130.
uint32_t MaskedChannel(uint32_t value, uint32_t mask) {
  // An absent channel reads as 0; the search for the lowest set bit below would never end on an
  // empty mask.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  uint32_t max = mask >> shift;
  uint32_t v = (value & mask) >> shift;
  return (v * 255 + max / 2) / max;
}

PlatformTexture* TextureFromDds(const uint8_t* data, size_t size, uint32_t colourKey,
                                uint32_t format, PlatformImageInfo* info) {
  // The magic number and the 124-byte header make 128 bytes, after which the texels start. Testing
  // the size first keeps the header reads below inside the data.
  if (size < 128 || ReadU32(data) != kDdsMagic || ReadU32(data + 4) != 124) return nullptr;
  uint32_t height = ReadU32(data + 12), width = ReadU32(data + 16);
  uint32_t pfFlags = ReadU32(data + 80), bits = ReadU32(data + 88);
  uint32_t rMask = ReadU32(data + 92), gMask = ReadU32(data + 96), bMask = ReadU32(data + 100),
           aMask = ReadU32(data + 104);
  if (!(pfFlags & kDdpfRgb) || (bits != 16 && bits != 24 && bits != 32)) return nullptr;
  if (width < 1 || height < 1 || width > kMaxTextureSide || height > kMaxTextureSide) return nullptr;
  // Without the alpha flag the mask field is ignored, and each texel comes out opaque.
  if (!(pfFlags & kDdpfAlphaPixels)) aMask = 0;
  size_t bytes = bits / 8;
  size_t rowBytes = width * bytes;
  // Dividing avoids a product of sizes taken from the file. A 4 by 2 picture of 16-bit texels
  // needs 8 bytes a row: 16 bytes after the header give 16 / 2 = 8 and pass, 15 give 7 and fail.
  // Rows are read without padding, and bytes after the picture are ignored.
  if ((size - 128) / height < rowBytes) return nullptr;
  std::vector<uint32_t> argb;
  try {
    argb.resize(static_cast<size_t>(width) * height);
  } catch (...) {
    return nullptr;
  }
  const uint8_t* p = data + 128;
  for (size_t i = 0; i < argb.size(); ++i, p += bytes) {
    uint32_t v = bytes == 2 ? (p[0] | (p[1] << 8))
                 : bytes == 3 ? (p[0] | (p[1] << 8) | (p[2] << 16))
                              : ReadU32(p);
    uint32_t a = aMask ? MaskedChannel(v, aMask) : 255;
    argb[i] = (a << 24) | (MaskedChannel(v, rMask) << 16) | (MaskedChannel(v, gMask) << 8) |
              MaskedChannel(v, bMask);
  }
  PlatformTexture* texture =
      TextureFromArgb(argb.data(), static_cast<int32_t>(width), static_cast<int32_t>(height),
                      static_cast<int32_t>(width * 4), colourKey, format);
  if (texture && info) {
    // Names the layout found in the file, not the format the texture was made in.
    uint32_t source = bits == 32 ? (aMask ? TEXTURE_FORMAT_A8R8G8B8 : TEXTURE_FORMAT_X8R8G8B8)
                      : bits == 24 ? TEXTURE_FORMAT_R8G8B8
                      : aMask == 0xF000 ? TEXTURE_FORMAT_A4R4G4B4
                      : aMask == 0x8000 ? TEXTURE_FORMAT_A1R5G5B5
                      : gMask == 0x07E0 ? TEXTURE_FORMAT_R5G6B5
                                        : TEXTURE_FORMAT_X1R5G5B5;
    *info = PlatformImageInfo{static_cast<int32_t>(width), static_cast<int32_t>(height), 1, 1,
                              source, 3, IMAGE_FILE_FORMAT_DDS};
  }
  return texture;
}

// Expects `device` to exist. A packed picture is unpacked into a local vector, so uploading it
// does not make the CPU copy grow for longer than the call.
bool UploadToDevice(PlatformTexture* texture) {
  std::vector<uint8_t> unpacked;
  const uint8_t* texels = CpuTexels(texture, &unpacked);
  if (!texels) return false;
  // The renderer's copy is ARGB8888, so only this format can be sent as it is. X8R8G8B8 has the
  // same size but needs its alpha set, so it takes the converting path along with the 16-bit
  // formats.
  if (texture->bytesPerTexel == 4 && texture->format == TEXTURE_FORMAT_A8R8G8B8) {
    return SDL_UpdateTexture(texture->device, nullptr, texels, texture->pitch) == 0;
  }
  std::vector<uint32_t> converted;
  try {
    converted.resize(static_cast<size_t>(texture->width) * texture->height);
  } catch (...) {
    return false;
  }
  for (int32_t y = 0; y < texture->height; ++y) {
    ExpandTexelRow(texture->format, texels + static_cast<size_t>(y) * texture->pitch,
                   converted.data() + static_cast<size_t>(y) * texture->width, texture->width);
  }
  return SDL_UpdateTexture(texture->device, nullptr, converted.data(), texture->width * 4) == 0;
}

}  // namespace

// --- conversions ---

int32_t PlatformBytesPerTexel(uint32_t format) {
  // Also decides which formats a texture can have at all: KnownFormat refuses those that give 0,
  // so the remaining codes serve only to describe a source image.
  switch (format) {
    case TEXTURE_FORMAT_A8R8G8B8:
    case TEXTURE_FORMAT_X8R8G8B8: return 4;
    case TEXTURE_FORMAT_A1R5G5B5:
    case TEXTURE_FORMAT_A4R4G4B4: return 2;
    default: return 0;
  }
}

// Reduces each channel by rounding, so 0x80FF8000 becomes 0x8F80 in A4R4G4B4. With a single alpha
// bit, 128 and above is opaque and 127 and below transparent. The 32-bit formats return the colour
// unchanged.
uint32_t PlatformPackColour(uint32_t format, uint32_t argb) {
  uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  switch (format) {
    case TEXTURE_FORMAT_A4R4G4B4:
      return (Round4(a) << 12) | (Round4(r) << 8) | (Round4(g) << 4) | Round4(b);
    case TEXTURE_FORMAT_A1R5G5B5:
      return ((a >= 128 ? 1u : 0u) << 15) | (Round5(r) << 10) | (Round5(g) << 5) | Round5(b);
    default: return argb;
  }
}

// The counterpart of PlatformPackColour: 0x8F80 in A4R4G4B4 comes back as 0x88FF8800. X8R8G8B8 has
// no alpha of its own, so its top byte is replaced by 0xFF.
uint32_t PlatformExpandTexel(uint32_t format, uint32_t t) {
  switch (format) {
    case TEXTURE_FORMAT_A4R4G4B4:
      return (Expand4((t >> 12) & 0xF) << 24) | (Expand4((t >> 8) & 0xF) << 16) |
             (Expand4((t >> 4) & 0xF) << 8) | Expand4(t & 0xF);
    case TEXTURE_FORMAT_A1R5G5B5:
      return ((t & 0x8000) ? 0xFF000000u : 0u) | (Expand5((t >> 10) & 0x1F) << 16) |
             (Expand5((t >> 5) & 0x1F) << 8) | Expand5(t & 0x1F);
    case TEXTURE_FORMAT_X8R8G8B8: return t | 0xFF000000u;
    default: return t;
  }
}

void ExpandTexelRow(uint32_t format, const uint8_t* source, uint32_t* out, int count) {
  if (PlatformBytesPerTexel(format) == 4) {
    std::memcpy(out, source, static_cast<size_t>(count) * 4);
    if (format == TEXTURE_FORMAT_X8R8G8B8) {
      for (int i = 0; i < count; ++i) out[i] |= 0xFF000000u;
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    uint16_t t;
    std::memcpy(&t, source + i * 2, 2);
    out[i] = PlatformExpandTexel(format, t);
  }
}

// --- creation and release ---

PlatformTexture* PlatformCreateTexture(int32_t width, int32_t height, uint32_t format,
                                       bool renderTarget) {
  // Unlike a loaded picture, this one starts unpacked with all texels zero. The target flag has to
  // be set before the first TextureDeviceObject, which picks the SDL access mode by it.
  PlatformTexture* texture = NewTexture(width, height, format);
  if (texture) texture->renderTarget = renderTarget;
  return texture;
}

PlatformTexture* PlatformLoadTextureFile(const char* path, uint32_t colourKey, uint32_t format,
                                         PlatformImageInfo* info) {
  if (!path || !KnownFormat(format)) return nullptr;
  // Read whole, then recognised by content like image bytes in memory.
  SDL_RWops* file = SDL_RWFromFile(path, "rb");
  if (!file) return nullptr;
  Sint64 size = SDL_RWsize(file);
  std::vector<uint8_t> bytes;
  // The upper bound matches the int length that SDL's memory stream takes. A size that is unknown
  // (negative), zero or too large leaves `bytes` empty, which the check below turns into a failed
  // load.
  if (size > 0 && size <= 0x7FFFFFFF) {
    try {
      bytes.resize(static_cast<size_t>(size));
    } catch (...) {
      bytes.clear();
    }
  }
  bool ok = !bytes.empty() && SDL_RWread(file, bytes.data(), 1, bytes.size()) == bytes.size();
  SDL_RWclose(file);
  return ok ? PlatformLoadTextureMemory(bytes.data(), bytes.size(), colourKey, format, info) : nullptr;
}

PlatformTexture* PlatformLoadTextureMemory(const void* data, size_t size, uint32_t colourKey,
                                           uint32_t format, PlatformImageInfo* info) {
  if (!data || size == 0 || size > 0x7FFFFFFF || !KnownFormat(format)) return nullptr;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // DDS is told by its first four bytes and read here directly, with no SDL stream to open or
  // close.
  if (size >= 4 && ReadU32(bytes) == kDdsMagic) {
    return TextureFromDds(bytes, size, colourKey, format, info);
  }
  SDL_RWops* memory = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!memory) return nullptr;
  uint32_t fileFormat = IMAGE_FILE_FORMAT_TGA;
  // The IMG_is functions put the stream back where it was, so they can follow one another and the
  // decoder still starts at the first byte.
  if (IMG_isBMP(memory)) fileFormat = IMAGE_FILE_FORMAT_BMP;
  else if (IMG_isPNG(memory)) fileFormat = IMAGE_FILE_FORMAT_PNG;
  else if (IMG_isJPG(memory)) fileFormat = IMAGE_FILE_FORMAT_JPG;
  // What a header claims is checked before the decoder takes memory for it.
  const int32_t maxSide = PlatformMaxTextureSize();
  bool opaque = false;
  bool fits = true;
  if (fileFormat == IMAGE_FILE_FORMAT_BMP) fits = BmpClaimFits(bytes, size, maxSide, &opaque);
  if (fileFormat == IMAGE_FILE_FORMAT_PNG) fits = PngClaimFits(bytes, size, maxSide);
  if (!fits || fileFormat == IMAGE_FILE_FORMAT_TGA) {
    // Both ways out of this branch go without IMG_Load_RW, so the stream must be closed by hand.
    SDL_RWclose(memory);
    if (!fits) return nullptr;
    // TGA has no signature: anything not recognised is read as TGA.
    DecodedImage image;
    if (!DecodeTga(bytes, size, maxSide, &image)) return nullptr;
    return PlatformTextureFromTga(image, colourKey, format, info);
  }
  // The 1 makes SDL_image close the stream, also when decoding fails, so it must not be closed
  // again here.
  SDL_Surface* surface = IMG_Load_RW(memory, 1);
  return TextureFromSurface(surface, colourKey, format, fileFormat, opaque, info);
}

// Decodes without making a texture; PlatformTextureFromTga can turn the result into one. False
// also covers data that bears another kind's signature, which has to go through
// PlatformLoadTextureMemory.
bool PlatformDecodeTgaBytes(const void* data, size_t size, int32_t maxSide, DecodedImage* out) {
  if (!data || size == 0 || size > 0x7FFFFFFF || !out) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The signatures PlatformLoadTextureMemory tests first (a JPEG by its
  // first two bytes only, which sends more files the other way, never fewer).
  if (size >= 4 && ReadU32(bytes) == kDdsMagic) return false;
  if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return false;
  if (size >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') return false;
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return false;
  return DecodeTga(bytes, size, maxSide, out);
}

PlatformTexture* PlatformTextureFromTga(const DecodedImage& image, uint32_t colourKey, uint32_t format,
                                        PlatformImageInfo* info) {
  if (!KnownFormat(format)) return nullptr;
  PlatformTexture* texture =
      TextureFromArgb(image.argb.data(), image.width, image.height, image.width * 4, colourKey, format);
  if (texture && info) {
    *info = PlatformImageInfo{image.width, image.height, 1, 1, image.sourceFormat, 3, IMAGE_FILE_FORMAT_TGA};
  }
  return texture;
}

void PlatformFreeTexture(PlatformTexture* texture) {
  if (!texture) return;
  // Comes first, while the texture and its SDL copy still exist, so that drawing does not go on
  // into a freed target.
  RenderForgetTarget(texture);
  if (texture->device) SDL_DestroyTexture(texture->device);
  // Has to precede the delete: the neighbours are found through the texture's own pointers.
  Unlink(texture);
  delete texture;
}

int32_t PlatformTextureWidth(const PlatformTexture* texture) { return texture ? texture->width : 0; }
int32_t PlatformTextureHeight(const PlatformTexture* texture) { return texture ? texture->height : 0; }
uint32_t PlatformTextureFormat(const PlatformTexture* texture) {
  return texture ? texture->format : TEXTURE_FORMAT_UNKNOWN;
}
bool PlatformTextureIsRenderTarget(const PlatformTexture* texture) {
  return texture && texture->renderTarget;
}

bool PlatformLockTexture(PlatformTexture* texture, PlatformLockedRect* out, bool readOnly) {
  // One lock at a time: a second one fails until the first is released, even when both only read.
  if (!texture || !out || texture->locked) return false;
  // What was drawn into a render target exists only in the renderer until it is read back; when
  // that fails, so does the lock, rather than show old texels.
  if (texture->renderTarget && texture->cpuStale && !TextureSyncFromDevice(texture)) return false;
  if (!UnpackPixels(texture, !readOnly)) return false;
  // Starts the count of frames after which the trim may free the unpacked texels again.
  texture->lastRead = gTrimFrame;
  texture->locked = true;
  texture->lockedForWrite = !readOnly;
  // Valid only until the unlock: the trim skips locked textures, but may free a packed picture's
  // texels afterwards.
  out->bits = texture->pixels.data();
  out->pitch = texture->pitch;
  return true;
}

void PlatformUnlockTexture(PlatformTexture* texture) {
  if (!texture || !texture->locked) return;
  // Only a write lock causes a new upload. Texels changed through a read-only lock would not be
  // marked for the renderer, and a trim of a packed picture would drop them.
  if (texture->lockedForWrite) texture->deviceStale = true;
  texture->locked = false;
  texture->lockedForWrite = false;
}

namespace {

// Gathers texels met in order into spans of opaque texels, one row at a time.
class SpanGatherer {
 public:
  SpanGatherer(int32_t width, PlatformSpanFn span, void* context) : width_(width), span_(span), context_(context) {}
  // Delivers the last span, so the callback can still run when the gatherer goes out of scope; its
  // context must be alive until then.
  ~SpanGatherer() { Flush(); }
  // n texels from linear index i, all opaque or all not.
  void Add(size_t i, size_t n, bool opaque) {
    // Splits the stretch at row ends. In a picture 4 wide, five opaque texels from index 2 become
    // row 0, column 2, length 2, then row 1, column 0, length 3.
    const size_t width = static_cast<size_t>(width_);
    while (n > 0) {
      const auto row = static_cast<int32_t>(i / width);
      const auto column = static_cast<int32_t>(i % width);
      const size_t take = std::min(n, width - static_cast<size_t>(column));
      if (opaque) {
        // A stretch that continues the open span on the same row lengthens it, so spans join
        // across packets. Transparent texels need no step of their own: the gap they leave makes
        // this test fail for the next opaque texel.
        if (count_ > 0 && row == row_ && first_ + count_ == column) {
          count_ += static_cast<int32_t>(take);
        } else {
          Flush();
          row_ = row;
          first_ = column;
          count_ = static_cast<int32_t>(take);
        }
      }
      i += take;
      n -= take;
    }
  }
  void Flush() {
    if (count_ > 0) span_(context_, row_, first_, count_);
    count_ = 0;
  }

 private:
  int32_t width_;
  PlatformSpanFn span_;
  void* context_;
  int32_t row_ = 0, first_ = 0, count_ = 0;
};

// Anything but zero alpha counts as opaque, so 0x01000000 does in A8R8G8B8. The default case reads
// the four alpha bits of A4R4G4B4, the one other format PlatformTextureOpaqueSpans lets through.
bool TexelOpaque(uint32_t format, uint32_t texel) {
  switch (format) {
    case TEXTURE_FORMAT_A8R8G8B8: return (texel >> 24) != 0;
    case TEXTURE_FORMAT_A1R5G5B5: return (texel & 0x8000u) != 0;
    default: return (texel & 0xF000u) != 0;
  }
}

template <typename Texel>
uint32_t ReadTexel(const uint8_t* at) {
  Texel t;
  std::memcpy(&t, at, sizeof(Texel));
  return t;
}

template <typename Texel>
void SpansOfRows(const PlatformTexture* texture, SpanGatherer& spans) {
  const size_t width = static_cast<size_t>(texture->width);
  for (int32_t y = 0; y < texture->height; ++y) {
    const uint8_t* row = texture->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(texture->pitch);
    for (size_t x = 0; x < width; ++x) {
      spans.Add(static_cast<size_t>(y) * width + x, 1, TexelOpaque(texture->format, ReadTexel<Texel>(row + x * sizeof(Texel))));
    }
  }
}

// Walks the packets as UnpackTexels does, with the same checks, but without unpacking. A run is
// judged by its single texel and added in one call, which makes large transparent areas cheap.
template <typename Texel>
bool SpansOfPackets(const PlatformTexture* texture, SpanGatherer& spans) {
  const std::vector<uint8_t>& packed = texture->packed;
  const size_t count = TexelCount(texture);
  size_t at = 0, done = 0;
  while (at + 4 <= packed.size()) {
    uint32_t header;
    std::memcpy(&header, packed.data() + at, 4);
    at += 4;
    const size_t n = header & ~kRunPacket;
    if (n > count - done) return false;
    if (header & kRunPacket) {
      if (packed.size() - at < sizeof(Texel)) return false;
      spans.Add(done, n, TexelOpaque(texture->format, ReadTexel<Texel>(packed.data() + at)));
      at += sizeof(Texel);
    } else {
      if (packed.size() - at < n * sizeof(Texel)) return false;
      for (size_t k = 0; k < n; ++k) {
        spans.Add(done + k, 1, TexelOpaque(texture->format, ReadTexel<Texel>(packed.data() + at + k * sizeof(Texel))));
      }
      at += n * sizeof(Texel);
    }
    done += n;
  }
  return done == count && at == packed.size();
}

}  // namespace

bool PlatformTextureOpaqueSpans(PlatformTexture* texture, PlatformSpanFn span, void* context) {
  if (!texture || !span || texture->locked || texture->width <= 0 || texture->height <= 0) return false;
  const uint32_t format = texture->format;
  // X8R8G8B8 is refused, as it has no alpha to tell opaque texels by.
  if (format != TEXTURE_FORMAT_A8R8G8B8 && format != TEXTURE_FORMAT_A1R5G5B5 && format != TEXTURE_FORMAT_A4R4G4B4) {
    return false;
  }
  if (texture->renderTarget && texture->cpuStale && !TextureSyncFromDevice(texture)) return false;
  // The walks read the texture's own vectors while the callback runs, so the callback must neither
  // free the texture nor lock it for writing. The last span arrives as this object is destroyed on
  // return.
  SpanGatherer spans(texture->width, span, context);
  if (!texture->pixels.empty()) {
    if (texture->bytesPerTexel == 4) {
      SpansOfRows<uint32_t>(texture, spans);
    } else {
      SpansOfRows<uint16_t>(texture, spans);
    }
    return true;
  }
  if (texture->packed.empty()) return false;
  // A damaged packet list stops the walk; what was read stands.
  return texture->bytesPerTexel == 4 ? SpansOfPackets<uint32_t>(texture, spans) : SpansOfPackets<uint16_t>(texture, spans);
}

void PlatformSetTextureBlending(PlatformTexture* texture, bool blend) {
  if (!texture) return;
  // Stored even without a renderer copy: TextureDeviceObject applies it when it makes one, so the
  // setting survives a device loss. The filter below works the same way.
  texture->blend = blend;
  if (texture->device) SDL_SetTextureBlendMode(texture->device, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

void PlatformSetTextureFilter(PlatformTexture* texture, bool linear) {
  if (!texture) return;
  texture->linearFilter = linear;
  if (texture->device) {
    SDL_SetTextureScaleMode(texture->device, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
}

// Writes 32-bit ARGB whatever the texture's format, in the layout TextureFromDds reads. A 2 by 2
// picture gives 128 + 2 * 2 * 4 = 144 bytes. A packed picture stays packed.
bool PlatformEncodeTextureDds(PlatformTexture* texture, std::vector<uint8_t>* out) {
  if (!texture || !out) return false;
  if (texture->renderTarget && texture->cpuStale && !TextureSyncFromDevice(texture)) return false;
  std::vector<uint8_t> unpacked;
  const uint8_t* texels = CpuTexels(texture, &unpacked);
  if (!texels) return false;
  size_t w = static_cast<size_t>(texture->width), h = static_cast<size_t>(texture->height);
  try {
    out->assign(128 + w * h * 4, 0);
  } catch (...) {
    return false;
  }
  std::vector<uint8_t>& o = *out;
  PutU32(o, 0, kDdsMagic);
  PutU32(o, 4, 124);
  PutU32(o, 8, kDdsdCaps | kDdsdHeight | kDdsdWidth | kDdsdPitch | kDdsdPixelFormat);
  PutU32(o, 12, static_cast<uint32_t>(h));
  PutU32(o, 16, static_cast<uint32_t>(w));
  PutU32(o, 20, static_cast<uint32_t>(w * 4));
  PutU32(o, 76, 32);
  PutU32(o, 80, kDdpfRgb | kDdpfAlphaPixels);
  PutU32(o, 88, 32);
  PutU32(o, 92, 0x00FF0000);
  PutU32(o, 96, 0x0000FF00);
  PutU32(o, 100, 0x000000FF);
  PutU32(o, 104, 0xFF000000);
  PutU32(o, 108, kDdsCapsTexture);
  for (size_t y = 0; y < h; ++y) {
    ExpandTexelRow(texture->format, texels + y * texture->pitch,
                   reinterpret_cast<uint32_t*>(o.data() + 128 + y * w * 4), texture->width);
  }
  return true;
}

// --- renderer copies ---

SDL_Texture* TextureDeviceObject(PlatformTexture* texture) {
  // Without a renderer the result is null and the texture is left as it was, so a later call can
  // succeed.
  SDL_Renderer* renderer = RenderSdlRenderer();
  if (!renderer || !texture) return nullptr;
  if (!texture->device) {
    texture->device = SDL_CreateTexture(
        renderer, SDL_PIXELFORMAT_ARGB8888,
        texture->renderTarget ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
        texture->width, texture->height);
    if (!texture->device) return nullptr;
    SDL_SetTextureBlendMode(texture->device, texture->blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture->device,
                            texture->linearFilter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // A new SDL texture starts unmodulated; the recorded values must say the same, or they would
    // describe the copy that is gone.
    texture->modR = texture->modG = texture->modB = texture->modA = 255;
    // The new copy holds nothing yet, so it must be filled from the CPU copy, and nothing has been
    // drawn into it that would need reading back.
    texture->deviceStale = true;
    texture->cpuStale = false;
  }
  if (texture->deviceStale) {
    // On failure the copy stays and is still marked stale, so the next call tries the upload
    // again.
    if (!UploadToDevice(texture)) return nullptr;
    texture->deviceStale = false;
  }
  return texture->device;
}

void TexturesTrimCpuCopies() {
  ++gTrimFrame;
  size_t freed = 0;
  for (PlatformTexture* t = gTextureList; t; t = t->next) {
    // Without a packed copy `pixels` is the only one and must stay; a locked texture has a pointer
    // to its texels outside.
    if (t->packed.empty() || t->pixels.empty() || t->locked) continue;
    // The unsigned difference stays right when the frame counter wraps round to 0.
    if (gTrimFrame - t->lastRead < kKeepReadFrames) continue;
    freed += t->pixels.size();
    std::vector<uint8_t>().swap(t->pixels);
  }
  // Pictures are small blocks amid the heap: what they held goes back to
  // the system only when asked.
  if (freed >= kTrimHeapBytes) malloc_trim(0);
}

// Has to run before the renderer is destroyed: SDL frees a renderer's textures along with it, and
// the pointers kept here would then be dangling.
void TexturesDropDeviceObjects() {
  for (PlatformTexture* t = gTextureList; t; t = t->next) {
    if (t->device) SDL_DestroyTexture(t->device);
    t->device = nullptr;
    t->deviceStale = true;
    // What was drawn into a render target and not read back is lost here, and its CPU copy becomes
    // the current picture again.
    t->cpuStale = false;
  }
}

bool TextureSyncFromDevice(PlatformTexture* texture) {
  if (!texture->device || !RenderSdlRenderer()) {
    texture->cpuStale = false;
    return true;  // nothing newer than the CPU copy exists
  }
  std::vector<uint32_t> argb;
  try {
    argb.resize(static_cast<size_t>(texture->width) * texture->height);
  } catch (...) {
    return false;
  }
  // Asks for writing, because the texels are about to be replaced and a packed copy would be out
  // of date. Doing it before the target is switched means a failure here has nothing to undo.
  if (!UnpackPixels(texture, true)) return false;
  // Reading works on the current render target, so the texture takes that place for one call. The
  // previous target is put back before the result is looked at, so a failed read does not leave
  // drawing redirected.
  SDL_Texture* previous = RenderSwapSdlTarget(texture->device);
  bool ok = RenderReadTargetPixels(nullptr, argb.data(), texture->width * 4);
  RenderSwapSdlTarget(previous);
  // cpuStale stays set, so the next reader tries again.
  if (!ok) return false;
  for (int32_t y = 0; y < texture->height; ++y) {
    uint8_t* row = texture->pixels.data() + static_cast<size_t>(y) * texture->pitch;
    const uint32_t* in = argb.data() + static_cast<size_t>(y) * texture->width;
    for (int32_t x = 0; x < texture->width; ++x) {
      if (texture->bytesPerTexel == 4) {
        std::memcpy(row + x * 4, &in[x], 4);
      } else {
        // A 16-bit target keeps only what its format can hold, while the renderer's copy has the
        // full 8 bits a channel.
        uint16_t t = static_cast<uint16_t>(PlatformPackColour(texture->format, in[x]));
        std::memcpy(row + x * 2, &t, 2);
      }
    }
  }
  texture->cpuStale = false;
  return true;
}

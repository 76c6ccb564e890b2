// Feeds arbitrary bytes through the picture loader as TGA (the reader of
// files without a signature) and as BMP (with its signature given). Whatever
// a header claims, the loader must refuse what its bytes cannot hold before
// it takes memory for the pixels, never read past the bytes, and give
// textures whose texels can be read back.
#include <cstdint>
#include <vector>

#include "platform/render.h"
#include "platform/render_types.h"
#include "platform/texture.h"
#include "fuzz/texture_readback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static bool limited = false;
  if (!limited) {
    PlatformSetMaxTextureSizeForTesting(4096);  // the largest texture a small renderer takes
    limited = true;
  }
  static const uint32_t kFormats[] = {TEXTURE_FORMAT_A8R8G8B8, TEXTURE_FORMAT_A4R4G4B4,
                                      TEXTURE_FORMAT_A1R5G5B5};
  const uint32_t format = kFormats[data[0] % 3];
  const uint32_t colourKey = (data[0] & 4) ? 0xFFFF00FFu : 0u;
  std::vector<uint8_t> file;
  if (data[0] & 8) file = {'B', 'M'};
  file.insert(file.end(), data + 1, data + size);
  PlatformImageInfo info{};
  PlatformTexture* texture = PlatformLoadTextureMemory(file.data(), file.size(), colourKey, format, &info);
  ReadLastTexelAndFree(texture);
  return 0;
}

// Feeds arbitrary DDS headers and texel data through the image reader that
// also reads the game's own saved pictures, into each texture format, with
// and without a colour key. The reader must refuse what does not fit its
// bytes, never read past them, and give textures whose texels can be locked
// and read back.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/render_types.h"
#include "platform/texture.h"
#include "fuzz/texture_readback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const uint32_t kFormats[] = {TEXTURE_FORMAT_A8R8G8B8, TEXTURE_FORMAT_A4R4G4B4,
                                      TEXTURE_FORMAT_A1R5G5B5};
  const uint32_t format = kFormats[data[0] % 3];
  const uint32_t colourKey = (data[0] & 4) ? 0xFFFF00FFu : 0u;
  // The magic and the header size are given, so every input reaches the
  // header fields and the texels.
  std::vector<uint8_t> file = {'D', 'D', 'S', ' ', 124, 0, 0, 0};
  file.insert(file.end(), data + 1, data + size);
  PlatformImageInfo info{};
  PlatformTexture* texture = PlatformLoadTextureMemory(file.data(), file.size(), colourKey, format, &info);
  ReadLastTexelAndFree(texture);
  return 0;
}

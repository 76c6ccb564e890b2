// An area image from a peer, written into a small world. An image that fails
// its checks changes nothing; one that is written packs back to itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/net_world.h"
#include "net/images/record_images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(AreaSyncRecord)) return 0;
  net_world::Build();
  AreaSyncRecord image;
  std::memcpy(&image, data, sizeof image);
  if (size > sizeof image && (data[sizeof image] & 1) != 0) {
    image.area = static_cast<int16_t>(static_cast<uint16_t>(image.area) % (net_world::kAreas + 2));
  }
  const uint32_t area = static_cast<uint16_t>(image.area);
  const bool passes = CheckAreaImage(image, area) == ImageFault::NONE;
  static AreaRecord before[net_world::kAreas + 2];
  std::memcpy(before, gAreas, sizeof before);
  const bool written = UnpackAreaSync(image, area);
  if (written != passes) std::abort();
  if (!written && std::memcmp(before, gAreas, sizeof before) != 0) std::abort();
  if (written) {
    AreaSyncRecord back{};
    if (!PackAreaSync(area, &back) || std::memcmp(&back, &image, sizeof back) != 0) std::abort();
  }
  AreaSyncChecksum(area);
  return 0;
}

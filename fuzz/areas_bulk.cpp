// A bulk list of area images (message 56), as a stream from the wire or as
// raw images compressed here (see units_bulk.cpp). A list that does not
// inflate to exactly its count changes nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/net_world.h"
#include "net/images/record_images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  net_world::Build();
  const uint8_t mode = data[0];
  uint32_t count = static_cast<uint32_t>(data[1] | data[2] << 8);
  std::vector<uint8_t> stream;
  if ((mode & 1) == 0) {
    stream.assign(data + 3, data + size);
  } else {
    const size_t images = (size - 3) / sizeof(AreaSyncRecord);
    if (images == 0) return 0;
    std::vector<uint8_t> list(data + 3, data + 3 + images * sizeof(AreaSyncRecord));
    for (size_t i = 0; i < images && (mode & 2) != 0; ++i) {
      AreaSyncRecord image;
      std::memcpy(&image, list.data() + i * sizeof image, sizeof image);
      image.area = static_cast<int16_t>(static_cast<uint16_t>(image.area) % (net_world::kAreas + 2));
      std::memcpy(list.data() + i * sizeof image, &image, sizeof image);
    }
    stream = CompressNetBlock(list.data(), list.size());
    count = static_cast<uint32_t>(images) + (mode >> 6) % 3 - 1;
  }
  static AreaRecord before[AREA_SLOTS];
  std::memcpy(before, gAreas, sizeof before);
  const int32_t written = ApplyAreasBulk(count, stream.data(), stream.size());
  if (written < 0 && std::memcmp(before, gAreas, sizeof before) != 0) std::abort();
  if (written > static_cast<int32_t>(count)) std::abort();
  return 0;
}

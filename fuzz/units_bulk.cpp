// A bulk list of unit images (message 55). The first byte picks the form of
// the rest: a count (u16) and a compressed stream as it came from the wire,
// or raw images that are compressed here, so that well-formed streams of any
// images are reached, with a count that may be off by one either way. A list
// that does not inflate to exactly its count changes nothing.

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
    const size_t images = (size - 3) / sizeof(UnitSyncRecord);
    if (images == 0) return 0;
    std::vector<uint8_t> list(data + 3, data + 3 + images * sizeof(UnitSyncRecord));
    // Fold ids into the world so that they meet its units.
    for (size_t i = 0; i < images && (mode & 2) != 0; ++i) {
      UnitSyncRecord image;
      std::memcpy(&image, list.data() + i * sizeof image, sizeof image);
      image.unit %= net_world::kUnits + 8;
      image.carrier %= net_world::kUnits + 8;
      std::memcpy(list.data() + i * sizeof image, &image, sizeof image);
    }
    stream = CompressNetBlock(list.data(), list.size());
    count = static_cast<uint32_t>(images) + (mode >> 6) % 3 - 1;
  }
  static std::vector<uint8_t> before;
  before.assign(reinterpret_cast<const uint8_t*>(gUnits),
                reinterpret_cast<const uint8_t*>(gUnits) + sizeof(UnitRecord) * (net_world::kUnits + 8));
  const int32_t written = ApplyUnitsBulk(count, stream.data(), stream.size());
  if (written < 0 && std::memcmp(before.data(), gUnits, before.size()) != 0) std::abort();
  if (written > static_cast<int32_t>(count)) std::abort();
  net_world::CheckLists();
  return 0;
}

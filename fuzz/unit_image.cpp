// A unit image from a peer, written into a small world: as a received unit
// message writes it (re-creating the slot when type or owner differ) and
// straight into a slot. Nothing may read or write outside the tables or
// hang; an image that passes its checks and is written leaves the unit with
// the image's type and owner, and one that fails them changes nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/net_world.h"
#include "net/images/record_images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(UnitSyncRecord)) return 0;
  net_world::Build();
  UnitSyncRecord image;
  std::memcpy(&image, data, sizeof image);
  // Ids beyond the world are rarely interesting: fold most of them into it.
  if (size > sizeof image && (data[sizeof image] & 1) != 0) image.unit %= net_world::kUnits + 8;
  if (size > sizeof image && (data[sizeof image] & 2) != 0) image.carrier %= net_world::kUnits + 8;

  const bool passes = CheckUnitImage(image) == ImageFault::NONE;
  static UnitRecord before[net_world::kUnits + 8];
  std::memcpy(before, gUnits, sizeof before);
  const bool written = WriteUnitImage(image);
  if (written && !passes) std::abort();
  if (!passes && std::memcmp(before, gUnits, sizeof before) != 0) std::abort();
  if (written && (gUnits[image.unit].type != static_cast<uint32_t>(image.type) ||
                  static_cast<int16_t>(gUnits[image.unit].owner) != image.owner)) {
    std::abort();
  }
  UnpackUnitSync(image, image.unit);
  UnitSyncChecksum(image.unit);
  net_world::CheckLists();
  return 0;
}

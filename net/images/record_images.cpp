/*
 * Packs unit and area records into fixed-size images for the wire and puts received images back
 * into the records. On the way out the listed ids become one block, which is compressed and sent
 * with the image count as its subtype. On the way in the block must inflate to exactly that count,
 * and no image reaches a record before it passes its check. A unit image may need its slot
 * allocated again; then the unit is unlinked if its carrier or cargo calls for it, filled, placed
 * and loaded. These steps work directly on gUnits and gAreas and their linked lists, so their
 * order matters.
 */
#include "net/images/record_images.h"

#include <cstring>
#include <limits>
#include <new>

#include "game/records/ids.h"
#include "game/records/unit_slots.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "platform/zlib_memory.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/net_messages.h"
#include "rules/turn/main_loop.h"

namespace {

// Units read aboard the local unit before it is re-linked.
constexpr uint32_t kAboardRead = 50;

// Offsets inside the reserved-supply block of an image.
constexpr size_t kReservedForOffset = offsetof(UnitRecord, supplyReservedFor) - offsetof(UnitRecord, reservedCount);

// The offset counts from the record's reservedCount, so offset 0 is the count itself and
// kReservedForOffset the unit being served. The copy goes through memcpy because the block is
// handled as raw bytes with no promise of alignment.
int16_t ReservedWord(const UnitSyncRecord& image, size_t offset) {
  int16_t value;
  std::memcpy(&value, image.reserved + offset, sizeof value);
  return value;
}

bool IsAreaField(int32_t value) { return value >= 0 && static_cast<uint32_t>(value) < AreaLimit(); }
bool IsUnitId(int32_t value) { return value >= 0 && static_cast<uint32_t>(value) < UNIT_SLOTS; }

// Carrier 0 means the unit is aboard nothing and passes. The range test comes first because the id
// is used to look up a unit right after it. The answer depends on which units are live now, so
// WriteUnitImage asks again after it has deleted one.
ImageFault CheckUnitCarrier(const UnitSyncRecord& image) {
  if (image.carrier == 0) return ImageFault::NONE;
  if (image.carrier >= UNIT_SLOTS || image.carrier == image.unit || !IsLiveUnit(image.carrier)) {
    return ImageFault::CARRIER;
  }
  // A carrier that is itself aboard a unit (this one or another) cannot
  // take the unit aboard.
  if (CarrierOf(image.carrier) != 0) return ImageFault::CARRIER;
  return ImageFault::NONE;
}

ImageFault CheckUnitLists(const UnitSyncRecord& image) {
  if (image.aboardCount < 0 || static_cast<uint32_t>(image.aboardCount) > UNIT_IMAGE_ABOARD_LISTED) {
    return ImageFault::ABOARD;
  }
  // An id of 0 passes here as "nothing aboard"; it cannot equal image.unit, which CheckUnitImage
  // has already found to be nonzero.
  if (!IsUnitId(image.firstAboard) || static_cast<uint32_t>(image.firstAboard) == image.unit) return ImageFault::ABOARD;
  // Count and first id must agree: a count of 2 with first id 0 is refused, and so is a count of 0
  // with first id 7.
  if ((image.aboardCount == 0) != (image.firstAboard == 0)) return ImageFault::ABOARD;
  // Carrying goes one level deep, so a unit that is aboard another may not list cargo of its own.
  // ApplyUnitsBulk relies on this for its single second pass.
  if (image.carrier != 0 && image.aboardCount != 0) return ImageFault::ABOARD;
  const int16_t reservedCount = ReservedWord(image, 0);
  if (reservedCount < 0 || static_cast<uint32_t>(reservedCount) > UNIT_MAX_RESERVED_SUPPLY) {
    return ImageFault::RESERVED;
  }
  if (!IsUnitId(ReservedWord(image, kReservedForOffset))) return ImageFault::RESERVED;
  return ImageFault::NONE;
}

// The units aboard the unit, any owner, in list order.
uint32_t ReadAboard(uint32_t unit, uint32_t* list, uint32_t max) {
  uint32_t n = 0;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (const uint32_t c = NextUnit(walk, gUnits[unit].node, 0, 0, 0, 0, LIST_SLOT_ABOARD)) {
    // The test stands before the store, so a list longer than max ends the walk instead of writing
    // past the array.
    if (n == max) break;
    list[n++] = c;
  }
  return n;
}

// The fields of the image, sign-extended into the record.
void WriteUnitFields(const UnitSyncRecord& image, UnitRecord& u) {
  // Signed fields keep their value in the wider record: -1 is stored as 0xFFFFFFFF. The area,
  // carrier, cargo and reserved block are left out here because UnpackUnitSync handles them in
  // steps of their own, and this function is run twice there.
  u.type = static_cast<uint32_t>(static_cast<int32_t>(image.type));
  u.buildArea = static_cast<uint32_t>(static_cast<int32_t>(image.buildArea));
  u.buildRemaining = static_cast<uint32_t>(static_cast<int32_t>(image.buildRemaining));
  u.nation = static_cast<uint32_t>(static_cast<int32_t>(image.nation));
  u.owner = static_cast<uint32_t>(static_cast<int32_t>(image.owner));
  u.multiplicity = static_cast<int32_t>(image.multiplicity);
  u.hitValue = static_cast<uint32_t>(static_cast<int32_t>(image.hitValue));
  u.undoFloor = image.allocationMarker;
  u.supplied = image.supplied;
  u.fueled = image.fueled;
  u.exposureTotal = static_cast<uint32_t>(static_cast<int32_t>(image.exposureTotal));
  u.torpedoes = static_cast<uint32_t>(static_cast<int32_t>(image.torpedoes));
  u.takenAreaFlag = static_cast<uint8_t>(image.takenAreaFlag);
  u.damage = image.damage;
  u.movementUsed = static_cast<uint32_t>(static_cast<int32_t>(image.movementUsed));
  u.moveSteps = static_cast<uint32_t>(static_cast<int32_t>(image.moveSteps));
  u.placedArea = static_cast<uint32_t>(static_cast<int32_t>(image.placedArea));
  u.amphibiousUsed = static_cast<uint32_t>(static_cast<int32_t>(image.amphibiousUsed));
  u.transportUsed = static_cast<uint32_t>(static_cast<int32_t>(image.transportUsed));
  u.homeArea = static_cast<uint32_t>(static_cast<int32_t>(image.homeArea));
  u.frozen = static_cast<uint8_t>(image.frozen);
  u.damage2 = static_cast<uint32_t>(static_cast<int32_t>(image.damage2));
}

// Puts the unit into the image's area. A unit taken out of its lists that
// stays where it stood goes back into its area's list and that area is
// recounted (placing it anew would count it as arriving from off the map,
// which recounts every area); otherwise PlaceUnit moves it when the area
// differs.
void PlaceFromImage(uint32_t unit, uint32_t area, bool unlinked, uint32_t stoodIn) {
  // For example, a unit unlinked in area 40 whose image also says 40 is simply linked back. If the
  // image says 41, the unit's area no longer matches and PlaceUnit moves it. A unit that was not
  // unlinked and already stands in the right area is left alone by both branches.
  if (unlinked && area != 0 && area == stoodIn && gUnits[unit].area == 0 && IsMapArea(area)) {
    LinkUnit(unit, gAreas[area].node, area, LIST_SLOT_LOCATION);
    gGameHooks.RecomputeAreaStatus(area);
    return;
  }
  if (UnitArea(unit) != area) PlaceUnit(unit, area, true, true);
}

// Gives 1% more than the input plus 16 bytes: 1000 bytes give 1026. The division in the guard
// keeps size * 101 from wrapping, and 0 reports a size too large to compute, which
// CompressNetBlock takes as failure.
size_t CompressBound(size_t size) {
  if (size > (std::numeric_limits<size_t>::max() - 16) / 101) return 0;
  return size * 101 / 100 + 16;
}

// The block is compressed once, then the target picks the receiver: -2 or below is everyone, -1
// uses dpnid as given, and 0 or above is a table index that must first be turned into a player id.
// dpnid is ignored except for -1. The uncompressed image count travels as the subtype, since the
// receiver needs it to size its buffer.
bool SendBulk(uint32_t type, int32_t n, const uint8_t* images, size_t recordSize, uint32_t maxCount, int32_t target,
              uint32_t dpnid) {
  if (n < 1 || images == nullptr || static_cast<uint32_t>(n) > maxCount) return false;
  const std::vector<uint8_t> block = CompressNetBlock(images, static_cast<size_t>(n) * recordSize);
  if (block.empty() || block.size() > std::numeric_limits<uint32_t>::max()) return false;
  const uint32_t size = static_cast<uint32_t>(block.size());
  const uint32_t count = static_cast<uint32_t>(n);
  if (target <= -2) return gNetHooks.SendToAll(type, count, block.data(), size);
  if (target == -1) return gNetHooks.SendToPlayerId(dpnid, type, count, block.data(), size);
  NetPlayerInfo player{};
  if (!gNetHooks.GetNetPlayer(target, &player)) return false;
  return gNetHooks.SendToPlayerId(player.id, type, count, block.data(), size);
}

// Builds a block of exactly n images, one per id, in the order given. A bad count, a null list or
// a failed allocation gives an empty vector, which the senders take as nothing to send.
template <typename Image, bool (*Pack)(uint32_t, Image*)>
std::vector<uint8_t> PackList(int32_t n, const uint32_t* ids, uint32_t maxCount) {
  std::vector<uint8_t> out;
  if (n < 1 || ids == nullptr || static_cast<uint32_t>(n) > maxCount) return out;
  try {
    out.assign(static_cast<size_t>(n) * sizeof(Image), 0);
  } catch (const std::bad_alloc&) {
    return {};
  }
  for (int32_t i = 0; i < n; ++i) {
    // Each image starts zeroed and the result of Pack is not looked at, so an id without a record
    // still fills its place and the count stays right. The receiver drops such an image because
    // its id is 0.
    Image image{};
    Pack(ids[i], &image);
    std::memcpy(out.data() + static_cast<size_t>(i) * sizeof(Image), &image, sizeof image);
  }
  return out;
}

}  // namespace

// Returns the first fault found. The id is checked first because the list and carrier checks
// compare other ids with it, and the carrier comes last because it looks into live unit records.
ImageFault CheckUnitImage(const UnitSyncRecord& image) {
  if (image.unit == 0 || image.unit >= UNIT_SLOTS) return ImageFault::ID;
  if (image.type < static_cast<int16_t>(UNIT_CARRIER_AIRGROUP) || image.type > static_cast<int16_t>(UNIT_RESEARCH_POINT)) {
    return ImageFault::TYPE;
  }
  if (image.owner < 0 || static_cast<uint32_t>(image.owner) >= PLAYER_COUNT) return ImageFault::OWNER;
  if (image.nation < 0 || static_cast<uint32_t>(image.nation) >= NATION_SLOTS) return ImageFault::NATION;
  // Loading onto a stack splits it into single records: a count from the
  // wire must not make thousands of them.
  if (image.multiplicity > static_cast<uint32_t>(UNIT_MAX_MERGED)) return ImageFault::MULTIPLICITY;
  if (!IsAreaField(image.area) || !IsAreaField(image.buildArea) || !IsAreaField(image.placedArea) ||
      !IsAreaField(image.homeArea)) {
    return ImageFault::AREA;
  }
  if (image.zero[0] != 0 || image.zero[1] != 0) return ImageFault::PADDING;
  if (const ImageFault f = CheckUnitLists(image); f != ImageFault::NONE) return f;
  return CheckUnitCarrier(image);
}

// The id is tested as a signed number before the cast, and must name both the expected record and
// an area of the map. The bound on frozenCount keeps it within the number of conditions an area
// can hold.
ImageFault CheckAreaImage(const AreaSyncRecord& image, uint32_t area) {
  if (image.area < 1 || static_cast<uint32_t>(image.area) != area || !IsMapArea(area)) return ImageFault::ID;
  if (image.owner < 0 || static_cast<uint32_t>(image.owner) >= PLAYER_COUNT) return ImageFault::OWNER;
  if (image.nation < 0 || static_cast<uint32_t>(image.nation) >= NATION_SLOTS) return ImageFault::NATION;
  if (image.frozenCount > AREA_FROZEN_CONDITIONS) return ImageFault::FROZEN;
  return ImageFault::NONE;
}

bool UnpackUnitSync(const UnitSyncRecord& image, uint32_t unit) {
  if (image.unit != unit || CheckUnitImage(image) != ImageFault::NONE || !IsLiveUnit(unit)) return false;
  UnitRecord& u = gUnits[unit];

  // Cargo, carrier and area are read now because unlinking takes the unit out of the lists that
  // hold them, and the steps below need the old values.
  uint32_t aboard[kAboardRead];
  const uint32_t aboardCount = ReadAboard(unit, aboard, kAboardRead);
  const uint32_t localFirst = aboardCount > 0 ? aboard[0] : 0;
  const uint32_t localCarrier = CarrierOf(unit);
  const uint32_t stoodIn = UnitArea(unit);

  // The image names just the first unit aboard and a count, so a cargo of two or more cannot be
  // compared in full and is always linked anew. With one unit aboard on both sides, the same first
  // id and the same carrier, the lists stay untouched.
  const bool relink = localCarrier != image.carrier || aboardCount > 1 || image.aboardCount > 1 ||
                      (image.firstAboard > 0 && static_cast<uint32_t>(image.firstAboard) != localFirst);
  if (relink) UnlinkUnit(unit, -1);

  // The fields go in before placing and loading, so those steps see the image's type and owner.
  // The owner comparison for the carrier below depends on this.
  WriteUnitFields(image, u);
  PlaceFromImage(unit, static_cast<uint32_t>(image.area), relink, stoodIn);
  // Copies the whole run of reserved-supply fields that starts at reservedCount. CheckUnitLists
  // read its two words at the same offsets, so the record's layout and the image's block must stay
  // in step.
  std::memcpy(&u.reservedCount, image.reserved, UNIT_RESERVED_BLOCK_BYTES);

  if (image.carrier != 0) {
    // Loading again a unit already aboard would move it to the head of the
    // cargo list, and the carrier's image (its first unit aboard) with it.
    if (IsLiveUnit(image.carrier) && gUnits[image.carrier].owner == u.owner && CarrierOf(unit) != image.carrier) {
      LoadOnto(image.carrier, unit);
    }
  } else {
    // The cargo goes back aboard, last first, so that the list keeps its order.
    for (uint32_t i = aboardCount; i-- > 0;) {
      // What is reloaded is the cargo found here earlier, not the cargo named in the image. A unit
      // newly aboard gets there through its own image, whose carrier field names this unit.
      const uint32_t c = aboard[i];
      // Cargo that is still aboard, because no unlinking took place, is skipped and keeps its
      // position in the list.
      if (c != unit && IsLiveUnit(c) && CarrierOf(c) != unit) LoadOnto(unit, c);
    }
  }
  // Placing and loading may have touched the shared fields (a supply unit's
  // owner, the placement area): the image's values stand.
  WriteUnitFields(image, u);
  return true;
}

// All checks come before the first assignment, so a refused image leaves the area as it was and
// asks for no redraw.
bool UnpackAreaSync(const AreaSyncRecord& image, uint32_t area) {
  if (CheckAreaImage(image, area) != ImageFault::NONE) return false;
  AreaRecord& a = gAreas[area];
  a.owner = static_cast<uint32_t>(static_cast<int32_t>(image.owner));
  a.nation = static_cast<uint32_t>(static_cast<int32_t>(image.nation));
  a.resPool = static_cast<uint32_t>(static_cast<int32_t>(image.resPool));
  a.popPool = static_cast<uint32_t>(static_cast<int32_t>(image.popPool));
  a.partisans = image.partisans;
  a.factoryOutput = static_cast<uint32_t>(static_cast<int32_t>(image.factoryOutput));
  a.factoryPoints = static_cast<uint32_t>(static_cast<int32_t>(image.factoryPoints));
  a.factoryPointsUsed = static_cast<uint32_t>(static_cast<int32_t>(image.factoryPointsUsed));
  a.resourceUnits = static_cast<uint32_t>(static_cast<int32_t>(image.resourceUnits));
  a.supplyDemand = static_cast<uint32_t>(static_cast<int32_t>(image.supplyDemand));
  a.ownerChangeWord = static_cast<uint32_t>(static_cast<int32_t>(image.ownerChangeWord));
  a.resourcePointsUsed = static_cast<uint32_t>(static_cast<int32_t>(image.researchBuilt));
  a.frozenCount = static_cast<int16_t>(image.frozenCount);
  a.frozen = static_cast<int16_t>(image.frozen);
  a.atWar = image.atWar;
  // The sizes are those of the record's arrays, so the image's arrays must be at least as long.
  std::memcpy(a.warFlags, image.warFlags, sizeof a.warFlags);
  std::memcpy(a.frozenConditions, image.frozenConditions, sizeof a.frozenConditions);
  gGameHooks.MarkAreaForRedraw(area);
  gMapDirty = 1;
  return true;
}

bool WriteUnitImage(const UnitSyncRecord& image) {
  if (CheckUnitImage(image) != ImageFault::NONE) return false;
  const uint32_t id = image.unit;
  const uint32_t type = static_cast<uint32_t>(image.type);
  const uint32_t owner = static_cast<uint32_t>(image.owner);
  // A slot that already holds a unit of the same type and owner is reused with its links, which
  // UnpackUnitSync then compares with the image. Otherwise the old unit must go first, since the
  // new one has to take the very same id for both machines to mean the same unit by it.
  if (!IsLiveUnit(id) || gUnits[id].type != type || gUnits[id].owner != owner) {
    if (IsLiveUnit(id)) DeleteUnit(id, false, false);
    if (AllocUnit(owner, type, id) != id) return false;
    // Deleting the old unit may have taken the image's carrier with it.
    if (CheckUnitCarrier(image) != ImageFault::NONE) return false;
  }
  return UnpackUnitSync(image, id);
}

std::vector<uint8_t> PackUnitSyncList(int32_t n, const uint32_t* ids) {
  return PackList<UnitSyncRecord, PackUnitSync>(n, ids, NET_BULK_MAX_UNITS);
}

std::vector<uint8_t> PackAreaSyncList(int32_t n, const uint32_t* ids) {
  return PackList<AreaSyncRecord, PackAreaSync>(n, ids, NET_BULK_MAX_AREAS);
}

std::vector<uint8_t> CompressNetBlock(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  const size_t bound = CompressBound(size);
  if (data == nullptr || size == 0 || bound == 0) return out;
  // The output is cleared on failure so that callers need to test for an empty block and nothing
  // else.
  if (!PlatformZlibCompress(data, size, bound, &out)) out.clear();
  return out;
}

// The count comes from the wire, so it is bounded before it sizes the buffer: at 112 bytes an
// image, 11999 units ask for at most 1343888 bytes. Each failure leaves out empty.
bool DecodeBulkList(const uint8_t* payload, size_t size, uint32_t count, size_t recordSize, uint32_t maxCount,
                    std::vector<uint8_t>* out) {
  out->clear();
  if (payload == nullptr || size == 0 || count < 1 || count > maxCount || recordSize == 0) return false;
  // Dividing instead of multiplying keeps the product from wrapping where size_t is 32 bits wide.
  if (count > std::numeric_limits<size_t>::max() / recordSize) return false;
  const size_t want = static_cast<size_t>(count) * recordSize;
  try {
    out->resize(want);
  } catch (const std::bad_alloc&) {
    out->clear();
    return false;
  }
  if (PlatformZlibUncompress(payload, size, out->data(), want, nullptr) != ZlibResult::OK) {
    out->clear();
    return false;
  }
  return true;
}

// Works in two passes so that the order of the list does not matter. If unit 12 is aboard unit 30,
// and 30 is listed later and not yet live, 12 waits until 30 has been written.
int32_t ApplyUnitsBulk(uint32_t count, const uint8_t* payload, size_t size) {
  std::vector<uint8_t> list;
  if (!DecodeBulkList(payload, size, count, sizeof(UnitSyncRecord), NET_BULK_MAX_UNITS, &list)) return -1;
  std::vector<UnitSyncRecord> images(count);
  std::memcpy(images.data(), list.data(), list.size());

  int32_t written = 0;
  std::vector<const UnitSyncRecord*> later;
  auto write = [&written](const UnitSyncRecord& image) {
    if (!WriteUnitImage(image)) return;
    ++written;
    const uint32_t area = UnitArea(image.unit);
    if (IsMapArea(area)) gGameHooks.MarkAreaForRedraw(area);
  };
  for (const UnitSyncRecord& image : images) {
    // A unit whose carrier is not here yet waits for the rest of the list.
    if (image.carrier != 0 && image.carrier < UNIT_SLOTS && !IsLiveUnit(image.carrier)) {
      // The pointer stays good because images is not resized after this point.
      later.push_back(&image);
      continue;
    }
    write(image);
  }
  // One extra pass is enough, since a carrier may not itself be aboard a unit. An image whose
  // carrier is still not live is refused by its check and not counted.
  for (const UnitSyncRecord* image : later) write(*image);
  gMapDirty = 1;
  return written;
}

// Needs no second pass, because an area image refers to no other area. UnpackAreaSync does the
// redraw marking itself, and the sign test here keeps a negative id from being cast into a large
// one.
int32_t ApplyAreasBulk(uint32_t count, const uint8_t* payload, size_t size) {
  std::vector<uint8_t> list;
  if (!DecodeBulkList(payload, size, count, sizeof(AreaSyncRecord), NET_BULK_MAX_AREAS, &list)) return -1;
  int32_t written = 0;
  for (uint32_t i = 0; i < count; ++i) {
    AreaSyncRecord image;
    std::memcpy(&image, list.data() + static_cast<size_t>(i) * sizeof image, sizeof image);
    if (image.area > 0 && UnpackAreaSync(image, static_cast<uint32_t>(image.area))) ++written;
  }
  return written;
}

bool SendUnitsBulk(int32_t n, const uint8_t* images, int32_t target, uint32_t dpnid) {
  return SendBulk(NET_MSG_UNITS_BULK, n, images, sizeof(UnitSyncRecord), NET_BULK_MAX_UNITS, target, dpnid);
}

bool SendAreasBulk(int32_t n, const uint8_t* images, int32_t target, uint32_t dpnid) {
  return SendBulk(NET_MSG_AREAS_BULK, n, images, sizeof(AreaSyncRecord), NET_BULK_MAX_AREAS, target, dpnid);
}

// The ids are packed from the records as they stand at the call. An empty result, from a bad
// count, a null list or lack of memory, ends the send before anything is compressed.
bool SendUnitsCompressed(int32_t n, const uint32_t* ids, int32_t target, uint32_t dpnid) {
  const std::vector<uint8_t> images = PackUnitSyncList(n, ids);
  return !images.empty() && SendUnitsBulk(n, images.data(), target, dpnid);
}

bool SendAreasCompressed(int32_t n, const uint32_t* ids, int32_t target, uint32_t dpnid) {
  const std::vector<uint8_t> images = PackAreaSyncList(n, ids);
  return !images.empty() && SendAreasBulk(n, images.data(), target, dpnid);
}

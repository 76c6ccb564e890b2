#pragma once
// Writing the unit and area images of the peers (game/records/sync_records.h)
// back into the records, and the compressed lists of images that answer a
// peer's request for many records (message types 55 and 56).
//
// An image from the wire is checked in full before it touches a record: its
// ids, owner, nation, areas, carrier and list counts must all be ones this
// machine can hold; an image that fails any check is not written at all. A
// bulk list is applied only when it inflates to exactly its count of images.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/records/sync_records.h"

// Why an image is refused (NONE: it may be written).
enum class ImageFault : uint8_t {
  NONE,
  ID,        // id out of range, or not the id it is written to
  TYPE,      // unit type not 1-21
  OWNER,     // not a player 0-6
  NATION,    // not a nation 0-49
  MULTIPLICITY,  // a stack of more units than a record may stand for (500)
  AREA,      // an area field outside 0 .. area count - 1
  CARRIER,   // carrier out of range, the unit itself, not a live unit, or itself aboard a unit
  ABOARD,    // aboard count above 10, first aboard out of range or inconsistent with them
  RESERVED,  // reserved-supply count above 10 or the unit it serves out of range
  PADDING,   // the trailing bytes are not 0
  FROZEN,    // more than 5 frozen conditions
  NO_UNIT,   // the local slot holds no unit
};

// The checks of a unit image, for writing into the slot image.unit, and of
// an area image for the area id given.
ImageFault CheckUnitImage(const UnitSyncRecord& image);
ImageFault CheckAreaImage(const AreaSyncRecord& image, uint32_t area);

// Writes the image into the unit: for an image that passes its checks, whose
// id is the unit's and whose local slot holds a unit (type 1-21). The unit is
// re-linked when its carrier or cargo differ, placed into the image's area
// with both areas recounted, and put aboard the image's carrier when that
// has the same owner. False when nothing was written.
bool UnpackUnitSync(const UnitSyncRecord& image, uint32_t unit);
// Writes the image into the area (its id must be the area's) and marks it
// for redraw. False when nothing was written.
bool UnpackAreaSync(const AreaSyncRecord& image, uint32_t area);

// A unit image as a received unit message writes it: when the local slot's
// type or owner differ from the image's, the local unit is destroyed (no
// recount, no loss) and the slot allocated again for the image's owner and
// type; when that does not give the image's own id, nothing is written.
// Nothing is touched for an image that fails its checks.
bool WriteUnitImage(const UnitSyncRecord& image);

// The images of n listed units or areas, in list order (an id that holds no
// record gives a zeroed image); empty when n < 1 or memory runs out.
std::vector<uint8_t> PackUnitSyncList(int32_t n, const uint32_t* ids);
std::vector<uint8_t> PackAreaSyncList(int32_t n, const uint32_t* ids);

// The bytes as one zlib stream (compress2, default level) into a buffer of
// size * 101 / 100 + 16 bytes; empty on any failure.
std::vector<uint8_t> CompressNetBlock(const uint8_t* data, size_t size);

// Most records a bulk list may carry: every unit slot or every area.
inline constexpr uint32_t NET_BULK_MAX_UNITS = 11999;
inline constexpr uint32_t NET_BULK_MAX_AREAS = 499;

// Inflates a bulk list of `count` records of recordSize bytes. True, with
// out holding count * recordSize bytes, only when count is 1..maxCount and
// the stream inflates to exactly that many bytes; out is left empty
// otherwise.
bool DecodeBulkList(const uint8_t* payload, size_t size, uint32_t count, size_t recordSize, uint32_t maxCount,
                    std::vector<uint8_t>* out);

// Applies a received bulk list (types 55 and 56): nothing at all unless it
// decodes to exactly its count of images; then every image that passes its
// checks is written (units as WriteUnitImage, an image whose carrier is
// written later in the same list after it), and each written unit standing
// in an area marks that area for redraw. Returns the images written, -1 for
// a list refused whole.
int32_t ApplyUnitsBulk(uint32_t count, const uint8_t* payload, size_t size);
int32_t ApplyAreasBulk(uint32_t count, const uint8_t* payload, size_t size);

// Sends n images (n * 112 or n * 98 bytes) compressed as message 55 or 56
// with subtype n: target -2 or below to all, -1 to the player id dpnid, 0 or
// above to that players-table index. Nothing is sent for n < 1 or when the
// compression fails. True when sent.
bool SendUnitsBulk(int32_t n, const uint8_t* images, int32_t target, uint32_t dpnid);
bool SendAreasBulk(int32_t n, const uint8_t* images, int32_t target, uint32_t dpnid);
// Packs the listed records and sends them as above.
bool SendUnitsCompressed(int32_t n, const uint32_t* ids, int32_t target, uint32_t dpnid);
bool SendAreasCompressed(int32_t n, const uint32_t* ids, int32_t target, uint32_t dpnid);

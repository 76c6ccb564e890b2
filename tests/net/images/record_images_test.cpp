// Unit and area images: their byte layout, writing them back on another
// machine so that both pack the same bytes, the checks that refuse a bad
// image before it touches a record, and the compressed bulk lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/records/checksums.h"
#include "game/records/sync_records.h"
#include "game/records/unit_slots.h"
#include "net/images/record_images.h"
#include "rules/hooks/net_messages.h"
#include "tests/game/small_map_fixture.h"
#include "tests/net/images/two_machines.h"

namespace {

// Copies the object's raw bytes, padding included, so that images are compared exactly as they
// travel and as the checksum reads them, not field by field.
template <typename Image>
std::vector<uint8_t> Bytes(const Image& image) {
  const auto* p = reinterpret_cast<const uint8_t*>(&image);
  return std::vector<uint8_t>(p, p + sizeof image);
}

// Packs a unit that the caller expects to exist. The check is an EXPECT because an ASSERT can't be
// used in a function that returns a value. On failure the image comes back zeroed, the test goes
// on, and the message carries the unit id.
UnitSyncRecord UnitImage(uint32_t unit) {
  UnitSyncRecord image{};
  EXPECT_TRUE(PackUnitSync(unit, &image)) << unit;
  return image;
}

// Works as UnitImage does, for areas: a failed pack is reported with the area id and a zeroed
// image is returned.
AreaSyncRecord AreaImage(uint32_t area) {
  AreaSyncRecord image{};
  EXPECT_TRUE(PackAreaSync(area, &image)) << area;
  return image;
}

// Runs on the small map with the send hooks replaced by a recorder, so a bulk list that is sent
// ends up in gSentMessages. A test can then inspect the payload and hand it to the receiving
// functions itself.
class RecordImages : public SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    InstallSendRecorder();
  }
  void TearDown() override {
    // The hooks are global, so they are put back here. Otherwise the recorder would still be
    // installed when a later test runs.
    ResetNetHooks();
    SmallMap::TearDown();
  }

  // A transport fleet in the North Sea with two infantry aboard (loaded
  // first then second: the second heads the list).
  void MakeConvoy() {
    first = Make(UNIT_INFANTRY, PLAYER_GER, 4);
    second = Make(UNIT_INFANTRY, PLAYER_GER, 4);
    fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 4);
    LoadOnto(fleet, first);
    LoadOnto(fleet, second);
    // A failing ASSERT here leaves only MakeConvoy, not the test that called it. The test would go
    // on with the convoy half made, but is still marked as failed.
    ASSERT_EQ(CarrierOf(first), fleet);
    ASSERT_EQ(CarrierOf(second), fleet);
  }

  // Unit ids filled in by MakeConvoy. They stay 0, an id that holds no unit, in tests that don't
  // call it.
  uint32_t first = 0;
  uint32_t second = 0;
  uint32_t fleet = 0;
};

// Sets fields to values that are easy to tell apart, packs the fleet, and reads the bytes back at
// fixed offsets. Both machines must agree on this layout, so moving or widening an image field has
// to fail here.
TEST_F(RecordImages, AUnitImageHoldsItsFieldsAtTheirOffsetsAsSixteenBitValues) {
  MakeConvoy();
  UnitRecord& u = gUnits[fleet];
  u.multiplicity = 3;
  u.damage = 1;
  u.exposureTotal = 40000;  // above 32767: travels as a negative number
  u.homeArea = 1;
  u.takenAreaFlag = 1;
  u.frozen = 1;
  u.damage2 = 2;
  u.reservedCount = 1;
  u.reservedSupply[0] = 7;
  u.keptTorpedoes = 5;  // the last word of the reserved-supply block
  const std::vector<uint8_t> b = Bytes(UnitImage(fleet));
  // Both readers put the value together byte by byte, low byte first, so the test checks the byte
  // order itself and doesn't lean on the struct's own field offsets. With 40000 stored as 40 9c,
  // i16 gives 0x9c40, which is -25536.
  auto u32 = [&b](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
  auto i16 = [&b](size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); };
  EXPECT_EQ(u32(0), fleet);
  EXPECT_EQ(u32(4), 0u);          // carried by nothing
  EXPECT_EQ(u32(8), 3u);
  EXPECT_EQ(i16(12), UNIT_TRANSPORT_FLEET);
  EXPECT_EQ(i16(14), 4);
  EXPECT_EQ(i16(22), PLAYER_GER);
  EXPECT_EQ(i16(24), -1);         // allocation marker
  EXPECT_EQ(i16(30), static_cast<int16_t>(40000 - 65536));
  EXPECT_EQ(i16(36), 1);
  EXPECT_EQ(i16(38), 1);
  EXPECT_EQ(i16(46), 2);          // two aboard, the second at the head
  EXPECT_EQ(i16(48), static_cast<int16_t>(second));
  EXPECT_EQ(i16(54), 1);
  EXPECT_EQ(i16(56), 1);
  EXPECT_EQ(i16(58), 2);
  // The reserved-supply block starts here. The count is at 60, the ten ids fill 62 to 81, and the
  // last word is at 108, which makes 25 words. Two zero bytes at 110 and 111 then bring the image
  // to 112 bytes, the 56 words the checksum covers.
  EXPECT_EQ(i16(60), 1);          // reserved count, then the ten ids
  EXPECT_EQ(i16(62), 7);
  EXPECT_EQ(i16(108), 5);
  EXPECT_EQ(b[110], 0);
  EXPECT_EQ(b[111], 0);

  // A unit aboard a carrier names it and lists nothing aboard itself.
  const UnitSyncRecord cargo = UnitImage(first);
  // The link is written from both sides: the cargo names its carrier, and the carrier gives its
  // cargo count and the head of its list. The lower infantry in the list is not named by the
  // fleet's image at all.
  EXPECT_EQ(cargo.carrier, fleet);
  EXPECT_EQ(cargo.aboardCount, 0);
  EXPECT_EQ(cargo.firstAboard, 0);

  // The checksum is Fletcher-32 over the 56 words.
  EXPECT_EQ(UnitSyncChecksum(fleet), Fletcher32Bytes(b.data(), b.size()));
}

TEST_F(RecordImages, AUnitUnderConstructionIsImagedWithAreaZeroAndItsBuildArea) {
  const uint32_t built = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  // The unit was made standing in area 1 and its place is not changed here. Setting the build area
  // is what makes the packed area 0, so a receiver can tell a unit being built from one that
  // stands on the map.
  gUnits[built].buildArea = 1;
  gUnits[built].buildRemaining = 2;
  const UnitSyncRecord image = UnitImage(built);
  EXPECT_EQ(image.area, 0);
  EXPECT_EQ(image.buildArea, 1);
  EXPECT_EQ(image.buildRemaining, 2);
}

TEST_F(RecordImages, PackingLeavesTheImageAsItIsForAnIdThatHoldsNoUnitOrArea) {
  UnitSyncRecord unit;
  // The image is filled with a pattern rather than zeros, so that a stray write of zeros would
  // show up as well.
  std::memset(&unit, 0xab, sizeof unit);
  const std::vector<uint8_t> before = Bytes(unit);
  gUnits[gUnitCount - 1].type = UNIT_FREE_SLOT;
  // The ids cover the unused slot 0, a free slot below the unit count, the first id past the
  // count, and 12000, which CheckUnitImage refuses as an id.
  for (uint32_t id : {0u, gUnitCount - 1, gUnitCount, 12000u}) {
    EXPECT_FALSE(PackUnitSync(id, &unit)) << id;
    EXPECT_EQ(Bytes(unit), before) << id;
    // A checksum of 0 stands for "no unit here". The sync round relies on this: a client deletes
    // its own unit in a slot for which the host lists 0.
    EXPECT_EQ(UnitSyncChecksum(id), 0u) << id;
  }
  AreaSyncRecord area;
  std::memset(&area, 0xcd, sizeof area);
  const std::vector<uint8_t> areaBefore = Bytes(area);
  // 0 and the area count are the two ids just outside the valid range of 1 to area count - 1.
  for (uint32_t id : {0u, gAreaCount, 500u}) {
    EXPECT_FALSE(PackAreaSync(id, &area)) << id;
    EXPECT_EQ(Bytes(area), areaBefore) << id;
    EXPECT_EQ(AreaSyncChecksum(id), 0u) << id;
  }
}

// The host's units, written on a client whose copy of them is out of date,
// pack to the very same bytes there.
TEST_F(RecordImages, ImagesWrittenOnAnotherMachinePackToTheSameBytes) {
  MakeConvoy();
  const uint32_t tank = Make(UNIT_ARMOR, PLAYER_GER, 1);
  const uint32_t london = Make(UNIT_INFANTRY, PLAYER_UN, 5, 9);
  // The unit and area tables are global, so one process plays both machines by swapping snapshots.
  // This one is the client's out-of-date state, taken before the host moves on.
  const MachineTables before = MachineTables::Take();

  // The host moves on: the tank is hurt and moves to Ruhr, the convoy sails
  // to the Channel with the second infantry landed in Norway.
  gUnits[tank].damage = 1;
  gUnits[tank].exposureTotal = 40000;
  PlaceUnit(tank, 2, true, true);
  PlaceUnit(fleet, 7, true, true);
  // Carrier 0 takes the unit off its carrier. It has to be ashore before it can be given a place
  // of its own in the next line.
  LoadOnto(0, second);
  PlaceUnit(second, 8, true, true);
  gUnits[london].movementUsed = 2;
  std::vector<uint32_t> ids;
  for (uint32_t id = 1; id < gUnitCount; ++id) {
    if (IsLiveUnit(id)) ids.push_back(id);
  }
  std::vector<std::vector<uint8_t>> host;
  for (uint32_t id : ids) host.push_back(Bytes(UnitImage(id)));
  const MachineTables hostTables = MachineTables::Take();

  // From here on the test is the client. The images in host were copied out beforehand and are all
  // it receives.
  before.Put();
  for (size_t i = 0; i < ids.size(); ++i) {
    UnitSyncRecord image;
    // The image is copied out of the byte vector instead of being read through a cast pointer,
    // which would break the aliasing rules.
    std::memcpy(&image, host[i].data(), sizeof image);
    EXPECT_TRUE(WriteUnitImage(image)) << ids[i];
  }
  // The comparison waits until all images are written, because they depend on each other: a
  // fleet's image holds its cargo count and list head, which can change while the cargo's own
  // images are being written.
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(Bytes(UnitImage(ids[i])), host[i]) << ids[i];
    EXPECT_EQ(UnitSyncChecksum(ids[i]), Fletcher32Bytes(host[i].data(), host[i].size()));
  }
  EXPECT_EQ(UnitArea(tank), 2u);
  EXPECT_EQ(CarrierOf(first), fleet);
  EXPECT_EQ(CarrierOf(second), 0u);
  EXPECT_EQ(UnitArea(second), 8u);
  // The first infantry was never moved directly. It is in area 7 because its fleet sailed there.
  EXPECT_EQ(UnitArea(first), 7u);
  // The client's field is not equal to the host's 40000, as only the low 16 bits travel: 0x9c40 is
  // widened to 0xffff9c40. Both pack to the same two bytes, so images and checksums still agree.
  EXPECT_EQ(gUnits[tank].exposureTotal, 0xffff9c40u);  // sign-extended back
  for (uint32_t a = 1; a < gAreaCount; ++a) ExpectAreaListConsistent(a);
  // The same units stand in each area (the order of an area's list is
  // this machine's own).
  auto sorted = [](std::vector<uint32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  // The client's lists must be collected before the host's tables are put back, since WalkArea
  // reads the global tables. Area 1 goes to index 0, hence the a - 1 below.
  std::vector<std::vector<uint32_t>> here;
  for (uint32_t a = 1; a < gAreaCount; ++a) here.push_back(sorted(WalkArea(a)));
  hostTables.Put();
  for (uint32_t a = 1; a < gAreaCount; ++a) EXPECT_EQ(here[a - 1], sorted(WalkArea(a))) << "area " << a;
}

TEST_F(RecordImages, AUnitStandingInAnAreaIsPutAboardTheCarrierItsImageNames) {
  MakeConvoy();
  const UnitSyncRecord image = UnitImage(first);
  LoadOnto(0, first);
  // The infantry now stands in Norway, while its image still says area 4, aboard the fleet.
  // Writing the image must take it out of Norway's list as well as load it.
  PlaceUnit(first, 8, true, true);
  ASSERT_EQ(CarrierOf(first), 0u);

  ASSERT_TRUE(UnpackUnitSync(image, first));
  EXPECT_EQ(CarrierOf(first), fleet);
  EXPECT_EQ(UnitArea(first), 4u);
  for (uint32_t u : WalkArea(8)) EXPECT_NE(u, first);
  ExpectAreaListConsistent(8);
  ExpectAreaListConsistent(4);
  EXPECT_EQ(Bytes(UnitImage(first)), Bytes(image));

  // A carrier of another owner does not take it aboard; it is placed all
  // the same.
  LoadOnto(0, first);
  PlaceUnit(first, 8, true, true);
  // The owner is changed only after the infantry has been put ashore, so the image names a live
  // carrier that no longer matches its owner. The write still succeeds: the unit ends in area 4
  // with no carrier, and the image is not refused.
  gUnits[fleet].owner = PLAYER_JAP;
  ASSERT_TRUE(UnpackUnitSync(image, first));
  EXPECT_EQ(CarrierOf(first), 0u);
  EXPECT_EQ(UnitArea(first), 4u);
}

// Loading puts a unit at the head, so the list runs third, second, first. Taking a unit off and
// loading it again would reorder it: first would move to the head, and the fleet's own image and
// checksum would change although nothing had happened.
TEST_F(RecordImages, WritingTheImageOfAUnitAlreadyAboardKeepsTheCarriersCargoInOrder) {
  MakeConvoy();
  const uint32_t third = Make(UNIT_INFANTRY, PLAYER_GER, 4);
  LoadOnto(fleet, third);
  const std::vector<uint32_t> cargo = WalkCargo(fleet);
  const std::vector<uint8_t> carrier = Bytes(UnitImage(fleet));
  for (uint32_t id : {first, second, third}) {
    ASSERT_TRUE(WriteUnitImage(UnitImage(id))) << id;
    EXPECT_EQ(WalkCargo(fleet), cargo) << id;
    EXPECT_EQ(Bytes(UnitImage(fleet)), carrier) << id;
  }
}

TEST_F(RecordImages, AUnitOfAnotherOwnerOrTypeInTheSlotIsReplacedBeforeTheImageIsWritten) {
  const uint32_t id = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  UnitSyncRecord image = UnitImage(id);
  image.owner = PLAYER_UN;
  image.nation = 9;
  image.type = UNIT_ARMOR;
  image.area = 5;
  image.homeArea = 5;
  ASSERT_TRUE(WriteUnitImage(image));
  EXPECT_EQ(gUnits[id].owner, PLAYER_UN);
  EXPECT_EQ(gUnits[id].type, UNIT_ARMOR);
  EXPECT_EQ(UnitArea(id), 5u);
  // The old German infantry must also be gone from area 1's list. Overwriting owner and type in
  // place would leave the area's list out of step with the record.
  EXPECT_EQ(WalkArea(1, 0, PLAYER_GER, UNIT_INFANTRY), std::vector<uint32_t>{});
  ExpectAreaListConsistent(1);
  ExpectAreaListConsistent(5);
  EXPECT_EQ(Bytes(UnitImage(id)), Bytes(image));

  // A slot that holds no unit is made for the image; UnpackUnitSync alone
  // writes only into a unit.
  image.unit = gUnitCount + 3;
  EXPECT_FALSE(UnpackUnitSync(image, image.unit));
  ASSERT_TRUE(WriteUnitImage(image));
  EXPECT_EQ(Bytes(UnitImage(image.unit)), Bytes(image));
}

// Spoils one valid image in one way at a time and expects the matching fault, a refusal from both
// writing functions, and unchanged tables.
TEST_F(RecordImages, EveryUnitCheckRefusesItsBadImageAndTouchesNoRecord) {
  MakeConvoy();
  const uint32_t other = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 7);
  const uint32_t aboardOther = Make(UNIT_INFANTRY, PLAYER_GER, 7);
  LoadOnto(other, aboardOther);
  // Made and deleted again to get an ordinary id whose slot is free, for the carrier case below.
  const uint32_t freeSlot = Make(UNIT_INFANTRY, PLAYER_GER, 2);
  DeleteUnit(freeSlot, false, false);
  const UnitSyncRecord good = UnitImage(first);
  // The starting image must pass the check, or a case could be refused for a fault it didn't put
  // there.
  ASSERT_EQ(CheckUnitImage(good), ImageFault::NONE);

  // The reserved block is raw bytes in the image, so values go in by byte offset with memcpy.
  auto reserved = [](UnitSyncRecord& i, size_t at, int16_t v) { std::memcpy(i.reserved + at, &v, sizeof v); };
  // The block mirrors the unit record from reservedCount onwards, so a field's offset in it is its
  // distance from reservedCount in the record.
  const size_t reservedFor = offsetof(UnitRecord, supplyReservedFor) - offsetof(UnitRecord, reservedCount);
  // The starting image is aboard the fleet, so most of the cargo cases clear the carrier first.
  // Otherwise the rule against cargo while aboard would give the same ABOARD fault and hide
  // whether the count or first-unit rule works. The stack of 2^31 would turn negative if it were
  // compared as a signed number, and so slip under an upper limit.
  const struct {
    const char* what;
    std::function<void(UnitSyncRecord&)> spoil;
    ImageFault fault;
  } cases[] = {
      {"id 0", [](UnitSyncRecord& i) { i.unit = 0; }, ImageFault::ID},
      {"id 12000", [](UnitSyncRecord& i) { i.unit = 12000; }, ImageFault::ID},
      {"type 0", [](UnitSyncRecord& i) { i.type = 0; }, ImageFault::TYPE},
      {"type 22", [](UnitSyncRecord& i) { i.type = 22; }, ImageFault::TYPE},
      {"owner 7", [](UnitSyncRecord& i) { i.owner = 7; }, ImageFault::OWNER},
      {"owner -1", [](UnitSyncRecord& i) { i.owner = -1; }, ImageFault::OWNER},
      {"nation 50", [](UnitSyncRecord& i) { i.nation = 50; }, ImageFault::NATION},
      {"stack of 501", [](UnitSyncRecord& i) { i.multiplicity = 501; }, ImageFault::MULTIPLICITY},
      {"stack of 2^31", [](UnitSyncRecord& i) { i.multiplicity = 0x80000000u; }, ImageFault::MULTIPLICITY},
      {"area = area count", [](UnitSyncRecord& i) { i.area = static_cast<int16_t>(gAreaCount); }, ImageFault::AREA},
      {"area -1", [](UnitSyncRecord& i) { i.area = -1; }, ImageFault::AREA},
      {"build area", [](UnitSyncRecord& i) { i.buildArea = 400; }, ImageFault::AREA},
      {"placement area", [](UnitSyncRecord& i) { i.placedArea = -2; }, ImageFault::AREA},
      {"home area", [](UnitSyncRecord& i) { i.homeArea = 11; }, ImageFault::AREA},
      {"carrier is itself", [&](UnitSyncRecord& i) { i.carrier = i.unit; }, ImageFault::CARRIER},
      {"carrier 12000", [](UnitSyncRecord& i) { i.carrier = 12000; }, ImageFault::CARRIER},
      {"carrier a free slot", [&](UnitSyncRecord& i) { i.carrier = freeSlot; }, ImageFault::CARRIER},
      {"carrier itself aboard", [&](UnitSyncRecord& i) { i.carrier = aboardOther; }, ImageFault::CARRIER},
      {"aboard count 11", [](UnitSyncRecord& i) { i.carrier = 0; i.aboardCount = 11; i.firstAboard = 5; }, ImageFault::ABOARD},
      {"aboard count -1", [](UnitSyncRecord& i) { i.carrier = 0; i.aboardCount = -1; i.firstAboard = 5; }, ImageFault::ABOARD},
      {"first aboard itself", [](UnitSyncRecord& i) { i.carrier = 0; i.aboardCount = 1; i.firstAboard = static_cast<int16_t>(i.unit); }, ImageFault::ABOARD},
      {"first aboard -1", [](UnitSyncRecord& i) { i.carrier = 0; i.aboardCount = 1; i.firstAboard = -1; }, ImageFault::ABOARD},
      {"a count without a first", [](UnitSyncRecord& i) { i.carrier = 0; i.aboardCount = 1; }, ImageFault::ABOARD},
      {"cargo while aboard", [](UnitSyncRecord& i) { i.aboardCount = 1; i.firstAboard = 5; }, ImageFault::ABOARD},
      {"reserved count 11", [&](UnitSyncRecord& i) { reserved(i, 0, 11); }, ImageFault::RESERVED},
      {"reserved count -1", [&](UnitSyncRecord& i) { reserved(i, 0, -1); }, ImageFault::RESERVED},
      {"reserved for 20000", [&](UnitSyncRecord& i) { reserved(i, reservedFor, 20000); }, ImageFault::RESERVED},
      {"reserved for -5", [&](UnitSyncRecord& i) { reserved(i, reservedFor, -5); }, ImageFault::RESERVED},
      {"trailing byte", [](UnitSyncRecord& i) { i.zero[1] = 1; }, ImageFault::PADDING},
  };
  const MachineTables tables = MachineTables::Take();
  for (const auto& c : cases) {
    UnitSyncRecord bad = good;
    c.spoil(bad);
    EXPECT_EQ(CheckUnitImage(bad), c.fault) << c.what;
    EXPECT_FALSE(UnpackUnitSync(bad, first)) << c.what;
    EXPECT_FALSE(WriteUnitImage(bad)) << c.what;
    // The whole tables are compared, not just the target unit, since a half-done write could also
    // disturb a carrier or an area list.
    EXPECT_TRUE(tables.InPlay()) << c.what;
  }
  // Unpacking also wants the image's own id.
  EXPECT_FALSE(UnpackUnitSync(good, second));
  EXPECT_TRUE(tables.InPlay());
}

TEST_F(RecordImages, AreaImagesRoundTripAndEveryAreaCheckRefusesItsBadImage) {
  AreaRecord& a = gAreas[3];
  // The values exercise the conversion to 16 bits: 40000 travels as -25536, and the partisans' -2
  // must come back negative.
  a.resPool = 40000;
  a.popPool = 12;
  a.partisans = -2;
  a.frozen = 1;
  a.frozenCount = 2;
  a.frozenConditions[1] = FrozenCondition{9, 1, {2, 3, 0, 0}};
  a.warFlags[4] = 1;
  a.atWar = 1;
  a.ownerChangeWord = 5;
  a.resourcePointsUsed = 3;
  const AreaSyncRecord image = AreaImage(3);
  EXPECT_EQ(image.resPool, static_cast<int16_t>(40000 - 65536));

  // Keeps the host's values. Both a and b below refer to the same live record, so once it is reset
  // only this snapshot still holds them.
  const MachineTables host = MachineTables::Take();
  AreaRecord& b = gAreas[3];
  b.resPool = b.popPool = 0;
  b.partisans = 0;
  b.frozen = 0;
  b.frozenCount = 0;
  std::memset(b.frozenConditions, 0, sizeof b.frozenConditions);
  b.warFlags[4] = 0;
  b.owner = PLAYER_SOV;
  ASSERT_TRUE(UnpackAreaSync(image, 3));
  // The records are compared by packing again, as resPool itself differs from the host's 40000
  // after widening, just as a unit's exposure total does.
  EXPECT_EQ(Bytes(AreaImage(3)), Bytes(image));
  EXPECT_EQ(gAreas[3].resPool, 0xffff9c40u);
  EXPECT_EQ(gAreas[3].owner, host.areas[3].owner);
  EXPECT_EQ(std::memcmp(gAreas[3].frozenConditions, host.areas[3].frozenConditions, sizeof a.frozenConditions), 0);
  EXPECT_EQ(gAreas[3].warFlags[4], 1);
  EXPECT_EQ(gAreas[3].partisans, -2);

  // Each row gives the image and the id passed along with it. The first leaves the image good and
  // passes area 4 for area 3. The next three pass an id that agrees with the image, such as 11 for
  // the area count, so it is the range that must be refused and not a mismatch.
  const struct {
    const char* what;
    std::function<void(AreaSyncRecord&)> spoil;
    uint32_t area;
    ImageFault fault;
  } cases[] = {
      {"id is another area", [](AreaSyncRecord&) {}, 4, ImageFault::ID},
      {"id 0", [](AreaSyncRecord& i) { i.area = 0; }, 0, ImageFault::ID},
      {"id = area count", [](AreaSyncRecord& i) { i.area = static_cast<int16_t>(gAreaCount); }, 11, ImageFault::ID},
      {"id -1", [](AreaSyncRecord& i) { i.area = -1; }, 0xffffffffu, ImageFault::ID},
      {"owner 7", [](AreaSyncRecord& i) { i.owner = 7; }, 3, ImageFault::OWNER},
      {"owner -1", [](AreaSyncRecord& i) { i.owner = -1; }, 3, ImageFault::OWNER},
      {"nation 50", [](AreaSyncRecord& i) { i.nation = 50; }, 3, ImageFault::NATION},
      {"six frozen conditions", [](AreaSyncRecord& i) { i.frozenCount = 6; }, 3, ImageFault::FROZEN},
  };
  const MachineTables tables = MachineTables::Take();
  for (const auto& c : cases) {
    AreaSyncRecord bad = image;
    c.spoil(bad);
    EXPECT_EQ(CheckAreaImage(bad, c.area), c.fault) << c.what;
    EXPECT_FALSE(UnpackAreaSync(bad, c.area)) << c.what;
    EXPECT_TRUE(tables.InPlay()) << c.what;
  }
}

// --- Bulk lists ---------------------------------------------------------------

TEST_F(RecordImages, ABulkListOfOneRecordReachesItsTargetAndIsWritten) {
  const uint32_t tank = Make(UNIT_ARMOR, PLAYER_GER, 1);
  const UnitSyncRecord image = UnitImage(tank);
  // A target of -1 means that the last argument is the player id to send to, here 77. The address
  // of a single id serves as a list of one.
  ASSERT_TRUE(SendUnitsCompressed(1, &tank, -1, 77));
  ASSERT_EQ(gSentMessages.size(), 1u);
  const SentMessage& m = gSentMessages[0];
  EXPECT_EQ(m.target, 77);
  EXPECT_EQ(m.type, NET_MSG_UNITS_BULK);
  EXPECT_EQ(m.subtype, 1u);
  ASSERT_GE(m.payload.size(), 2u);
  EXPECT_EQ(m.payload[0], 0x78);  // a zlib stream at the default level
  EXPECT_EQ(m.payload[1], 0x9c);
  EXPECT_TRUE(NetMessageAccepted(m.type, m.subtype, static_cast<uint32_t>(m.payload.size()), false));

  // The unit is changed after sending, so that equal bytes at the end can only come from applying
  // the list.
  gUnits[tank].damage = 2;
  PlaceUnit(tank, 3, true, true);
  EXPECT_EQ(ApplyUnitsBulk(m.subtype, m.payload.data(), m.payload.size()), 1);
  EXPECT_EQ(Bytes(UnitImage(tank)), Bytes(image));

  // A count of 0 sends nothing.
  gSentMessages.clear();
  // An empty list reports false, as nothing was sent.
  EXPECT_FALSE(SendUnitsCompressed(0, &tank, -2, 0));
  EXPECT_FALSE(SendAreasCompressed(0, &tank, -2, 0));
  EXPECT_TRUE(gSentMessages.empty());
}

// A target of -2 or below goes to all, -1 goes to the player id in the last argument, and 0 or
// more is an index into the players table. Here index 0 leads to player 500 and index 1 to 501.
// Index 2 leads to nobody, so the call returns false and records no message.
TEST_F(RecordImages, BulkListsGoToAllToAPlayerIdOrToATableIndex) {
  const uint32_t areas[] = {1, 5};
  const struct {
    int32_t target;
    int64_t reaches;  // -1 all, else the player id; -2 nothing sent
  } cases[] = {{-7, -1}, {-2, -1}, {-1, 42}, {0, 500}, {1, 501}, {2, -2}};
  for (const auto& c : cases) {
    gSentMessages.clear();
    EXPECT_EQ(SendAreasCompressed(2, areas, c.target, 42), c.reaches != -2) << c.target;
    if (c.reaches == -2) {
      EXPECT_TRUE(gSentMessages.empty()) << c.target;
      continue;
    }
    ASSERT_EQ(gSentMessages.size(), 1u) << c.target;
    EXPECT_EQ(gSentMessages[0].target, c.reaches) << c.target;
    EXPECT_EQ(gSentMessages[0].type, NET_MSG_AREAS_BULK);
    EXPECT_EQ(gSentMessages[0].subtype, 2u);
  }
  // The areas arrive as they were.
  gSentMessages.clear();
  ASSERT_TRUE(SendAreasCompressed(2, areas, -2, 0));
  // The expected bytes are taken before the areas are changed, while the tables still match what
  // was sent.
  const std::vector<uint8_t> one = Bytes(AreaImage(1));
  const std::vector<uint8_t> five = Bytes(AreaImage(5));
  gAreas[1].owner = PLAYER_SOV;
  gAreas[5].factoryPoints = 9;
  const SentMessage& m = gSentMessages[0];
  EXPECT_EQ(ApplyAreasBulk(m.subtype, m.payload.data(), m.payload.size()), 2);
  EXPECT_EQ(Bytes(AreaImage(1)), one);
  EXPECT_EQ(Bytes(AreaImage(5)), five);
}

TEST_F(RecordImages, ABulkListThatDoesNotDecodeToExactlyItsCountIsRefusedWhole) {
  MakeConvoy();
  const uint32_t ids[] = {first, second, fleet};
  ASSERT_TRUE(SendUnitsCompressed(3, ids, -2, 0));
  const std::vector<uint8_t> units = gSentMessages.at(0).payload;
  const uint32_t areaIds[] = {1, 2, 3};
  ASSERT_TRUE(SendAreasCompressed(3, areaIds, -2, 0));
  const std::vector<uint8_t> areas = gSentMessages.at(1).payload;

  // Machine B: every record differs from the list.
  for (uint32_t id : ids) gUnits[id].damage = 2;
  for (uint32_t a : areaIds) gAreas[a].factoryPoints = 7;
  const MachineTables b = MachineTables::Take();

  // A zlib stream ends with a checksum, so dropping one byte cuts into that. The stream must be
  // refused even though the record data before it is complete.
  std::vector<uint8_t> truncated(units.begin(), units.end() - 1);
  std::vector<uint8_t> corrupt = units;
  corrupt[corrupt.size() / 2] ^= 0x5a;
  std::vector<uint8_t> trailing = units;
  trailing.push_back(0);
  // Three unit images are 336 bytes. A count of 2 asks for 224 and a count of 4 for 448, so
  // neither fits. A count of 2^32 - 1 would read as -1 if taken as signed, and its size in bytes
  // would wrap in 32 bits.
  const struct {
    const char* what;
    uint32_t count;
    const std::vector<uint8_t>* payload;
  } cases[] = {
      {"count 0", 0, &units},
      {"count too small", 2, &units},
      {"count too large", 4, &units},
      {"count beyond every slot", 12000, &units},
      {"count 2^32 - 1", 0xffffffffu, &units},
      {"stream cut short", 3, &truncated},
      {"stream damaged", 3, &corrupt},
      {"bytes after the stream", 3, &trailing},
  };
  for (const auto& c : cases) {
    // The result is -1 for a refused list, as distinct from a number of records written. No record
    // may be written before the whole list has been found good, which the table comparison checks.
    EXPECT_EQ(ApplyUnitsBulk(c.count, c.payload->data(), c.payload->size()), -1) << c.what;
    EXPECT_TRUE(b.InPlay()) << c.what;
  }
  EXPECT_EQ(ApplyUnitsBulk(3, nullptr, 0), -1);
  EXPECT_EQ(ApplyAreasBulk(2, areas.data(), areas.size()), -1);
  EXPECT_EQ(ApplyAreasBulk(4, areas.data(), areas.size()), -1);
  EXPECT_EQ(ApplyAreasBulk(500, areas.data(), areas.size()), -1);
  EXPECT_TRUE(b.InPlay());

  // The untouched payloads are applied last, to show that the refusals above came from the damage
  // or the count and not from the lists themselves.
  EXPECT_EQ(ApplyUnitsBulk(3, units.data(), units.size()), 3);
  EXPECT_EQ(ApplyAreasBulk(3, areas.data(), areas.size()), 3);
  for (uint32_t id : ids) EXPECT_EQ(gUnits[id].damage, 0) << id;
  for (uint32_t a : areaIds) EXPECT_NE(gAreas[a].factoryPoints, 7u) << a;
}

// The cargo comes first in the list, and its carrier's slot is still free on the receiver. Writing
// strictly in list order would fail, because CheckUnitImage refuses a free slot as carrier. The
// list must end with both units written, whatever order the sender chose.
TEST_F(RecordImages, ABulkListWritesACargoUnitWhoseCarrierComesLaterInTheList) {
  const uint32_t cargo = Make(UNIT_INFANTRY, PLAYER_GER, 4);
  const uint32_t carrier = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 4);
  LoadOnto(carrier, cargo);
  const std::vector<uint8_t> cargoImage = Bytes(UnitImage(cargo));
  const std::vector<uint8_t> carrierImage = Bytes(UnitImage(carrier));
  const uint32_t ids[] = {cargo, carrier};
  ASSERT_TRUE(SendUnitsCompressed(2, ids, -2, 0));

  // Here the carrier is not built yet and the infantry waits in Berlin.
  LoadOnto(0, cargo);
  PlaceUnit(cargo, 1, true, true);
  DeleteUnit(carrier, false, false);
  ASSERT_FALSE(IsLiveUnit(carrier));

  const SentMessage& m = gSentMessages.at(0);
  // The result counts both units. A cargo image that was dropped for its missing carrier would
  // make it 1.
  EXPECT_EQ(ApplyUnitsBulk(m.subtype, m.payload.data(), m.payload.size()), 2);
  EXPECT_EQ(CarrierOf(cargo), carrier);
  EXPECT_EQ(Bytes(UnitImage(cargo)), cargoImage);
  EXPECT_EQ(Bytes(UnitImage(carrier)), carrierImage);
}

TEST_F(RecordImages, ImagesOfIdsWithoutARecordAreZeroAndSkippedByTheReceiver) {
  const uint32_t tank = Make(UNIT_ARMOR, PLAYER_GER, 1);
  const uint32_t ids[] = {tank, 0, 11999};
  const std::vector<uint8_t> list = PackUnitSyncList(3, ids);
  ASSERT_EQ(list.size(), 3 * sizeof(UnitSyncRecord));
  // The first 112 bytes are the tank's image. The other two ids hold no unit, so their 224 bytes
  // stay zero and each later image keeps its place in the list.
  EXPECT_EQ(std::vector<uint8_t>(list.begin() + 112, list.end()), std::vector<uint8_t>(224, 0));
  EXPECT_TRUE(PackUnitSyncList(0, ids).empty());
  EXPECT_TRUE(PackAreaSyncList(-1, ids).empty());

  // The block is compressed directly, without the send functions, to give the receiver a list with
  // empty images in it.
  const std::vector<uint8_t> block = CompressNetBlock(list.data(), list.size());
  ASSERT_FALSE(block.empty());
  const MachineTables here = MachineTables::Take();
  // Only the tank is counted. A zero image is passed over and, unlike a damaged stream, doesn't
  // cause the whole list to be refused.
  EXPECT_EQ(ApplyUnitsBulk(3, block.data(), block.size()), 1);
  // The tank's image equals what is already here, so nothing may change: writing it again has no
  // effect, and the zero images touch no slot.
  EXPECT_TRUE(here.InPlay());
}

}  // namespace

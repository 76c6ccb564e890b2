// A whole sync check of the units between a host and a client, run with the
// program's own hook installation (the rules' placing, carrying and transport
// hooks, the real area recount): the host's checksum list, the client's pull
// of the differing units, the host's compressed answer and the client writing
// it. Afterwards both machines hold the same units, standing and carried
// alike, with the same area figures.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/save/save_game.h"
#include "game/scenario/scenario_hooks.h"
#include "game/startup/load_progress.h"
#include "game/records/sync_records.h"
#include "game/state/area_status.h"
#include "net/images/record_images.h"
#include "net/protocol/net_protocol.h"
#include "rules/turn/startup.h"
#include "tests/game/small_map_fixture.h"
#include "tests/net/images/two_machines.h"

namespace {

class SyncRound : public SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    InstallRulesHooks();
    gGameHooks.RecomputeAreaStatus = RecomputeAreaStatus;
    InstallSendRecorder();
  }
  void TearDown() override {
    ResetNetHooks();
    ResetLoadProgressHooks();
    ResetScenarioHooks();
    ResetSaveHooks();
    SmallMap::TearDown();
  }
};

// The host's pairs {slot, checksum} for every slot 0 .. unit count - 1.
std::vector<uint8_t> SlotChecksums() {
  std::vector<uint8_t> pairs;
  for (uint32_t slot = 0; slot < gUnitCount; ++slot) {
    const NetChecksumPair p{slot, UnitSyncChecksum(slot)};
    const auto* b = reinterpret_cast<const uint8_t*>(&p);
    pairs.insert(pairs.end(), b, b + sizeof p);
  }
  return pairs;
}

TEST_F(SyncRound, AClientThatPullsTheDifferingUnitsEndsWithTheHostsUnits) {
  const uint32_t tank = Make(UNIT_ARMOR, PLAYER_GER, 1);
  const uint32_t infantry = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 4);
  const uint32_t tommies = Make(UNIT_INFANTRY, PLAYER_UN, 5, 9);
  RecomputeAreaStatus(0);
  const MachineTables client = MachineTables::Take();

  // The host's turn goes on: the infantry embarks, the convoy sails, the
  // tank is hurt, a British unit is lost and a new one built.
  LoadOnto(fleet, infantry);
  PlaceUnit(infantry, 4, true, true);
  PlaceUnit(fleet, 7, true, true);
  gUnits[tank].damage = 1;
  DeleteUnit(tommies, true, true);
  const uint32_t built = Make(UNIT_ARMOR, PLAYER_UN, 6, 9);
  RecomputeAreaStatus(0);
  const std::vector<uint8_t> pairs = SlotChecksums();
  ASSERT_TRUE(NetMessageAccepted(NET_MSG_UNIT_CHECKSUMS_47, 0, static_cast<uint32_t>(pairs.size()), false));
  const MachineTables host = MachineTables::Take();

  // The client compares: a unit the host no longer has goes, a differing or
  // missing one is asked for.
  client.Put();
  std::vector<uint32_t> wanted;
  for (uint32_t i = 0; i < NetPairCount(static_cast<uint32_t>(pairs.size())); ++i) {
    const NetChecksumPair p = NetPairAt(pairs.data(), i);
    if (p.id == 0) continue;
    if (p.checksum == 0) {
      if (IsLiveUnit(p.id)) DeleteUnit(p.id, false, false);
    } else if (UnitSyncChecksum(p.id) != p.checksum) {
      wanted.push_back(p.id);
    }
  }
  EXPECT_EQ(wanted, (std::vector<uint32_t>{tank, infantry, fleet, built}));

  // The host answers the pull with one compressed list.
  host.Put();
  ASSERT_TRUE(SendUnitsCompressed(static_cast<int32_t>(wanted.size()), wanted.data(), -1, 9));
  ASSERT_EQ(gSentMessages.size(), 1u);
  const SentMessage answer = gSentMessages[0];
  EXPECT_TRUE(NetMessageAccepted(answer.type, answer.subtype, static_cast<uint32_t>(answer.payload.size()), false));

  client.Put();
  for (uint32_t i = 0; i < NetPairCount(static_cast<uint32_t>(pairs.size())); ++i) {
    const NetChecksumPair p = NetPairAt(pairs.data(), i);
    if (p.checksum == 0 && IsLiveUnit(p.id)) DeleteUnit(p.id, false, false);
  }
  EXPECT_EQ(ApplyUnitsBulk(answer.subtype, answer.payload.data(), answer.payload.size()), 4);
  RecomputeAreaStatus(0);

  for (uint32_t i = 0; i < NetPairCount(static_cast<uint32_t>(pairs.size())); ++i) {
    const NetChecksumPair p = NetPairAt(pairs.data(), i);
    EXPECT_EQ(UnitSyncChecksum(p.id), p.checksum) << "slot " << p.id;
  }
  EXPECT_EQ(CarrierOf(infantry), fleet);
  EXPECT_EQ(UnitArea(infantry), 7u);
  // The lost unit's slot (the new armour may have taken it) holds what the
  // host's holds.
  EXPECT_EQ(IsLiveUnit(tommies), host.units[tommies].type == UNIT_INFANTRY || host.units[tommies].type == UNIT_ARMOR);
  EXPECT_EQ(gUnits[built].type, UNIT_ARMOR);
  EXPECT_EQ(gUnits[built].owner, PLAYER_UN);
  for (uint32_t a = 1; a < gAreaCount; ++a) {
    ExpectAreaListConsistent(a);
    EXPECT_EQ(std::memcmp(gAreas[a].unitCount, host.areas[a].unitCount, sizeof gAreas[a].unitCount), 0)
        << "area " << a;
  }
}

}  // namespace

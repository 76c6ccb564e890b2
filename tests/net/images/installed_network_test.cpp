// Bulk lists over network play as the program installs it: the host's
// compressed unit and area lists leave through the rules' network hooks
// into the session, cross the loopback transport, and are taken on the
// client with their type and count intact, pass the client's gate and are
// written there.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "game/records/sync_records.h"
#include "net/frame/net_services.h"
#include "net/images/record_images.h"
#include "net/session/net_session.h"
#include "../loopback_waits.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/net_messages.h"
#include "tests/game/small_map_fixture.h"
#include "tests/net/images/two_machines.h"

namespace {


using net_test::HostedPort;
using net_test::WaitUntil;

class InstalledBulkLists : public SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    InstallNetServices();
  }
  void TearDown() override {
    guest.CloseSession();
    gNetHooks.CloseSession();
    ResetNetHooks();
    gNetHost = 0;
    SmallMap::TearDown();
  }
  NetSession guest;
};

TEST_F(InstalledBulkLists, TheHostsListsReachTheClientWholeAndAreWrittenThere) {
  const uint32_t cargo = Make(UNIT_INFANTRY, PLAYER_GER, 4);
  const uint32_t fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 4);
  const uint32_t tank = Make(UNIT_ARMOR, PLAYER_UN, 5, 9);
  LoadOnto(fleet, cargo);
  gUnits[tank].damage = 1;
  gAreas[5].factoryPoints = 6;
  const MachineTables client = MachineTables::Take();
  // The host's copy differs from what the client holds: the convoy sailed.
  PlaceUnit(fleet, 7, true, true);
  gUnits[tank].damage = 2;
  gAreas[5].factoryPoints = 8;
  const uint32_t ids[] = {cargo, fleet, tank};
  const uint32_t areas[] = {5, 7};
  std::vector<std::vector<uint8_t>> unitImages;
  for (uint32_t id : ids) {
    UnitSyncRecord image{};
    ASSERT_TRUE(PackUnitSync(id, &image));
    unitImages.emplace_back(reinterpret_cast<uint8_t*>(&image), reinterpret_cast<uint8_t*>(&image) + sizeof image);
  }

  ASSERT_TRUE(gNetHooks.CreatePeer());
  ASSERT_TRUE(gNetHooks.HostSession(u"Bulk", u"Host", 0, u""));
  const uint32_t port = HostedPort();
  ASSERT_NE(port, 0u);
  ASSERT_TRUE(guest.CreatePeer());
  ASSERT_EQ(guest.EnumerateHosts(port, u"127.0.0.1"), 1);
  ASSERT_TRUE(guest.ConnectToHost(0, u"Client", nullptr));
  ASSERT_TRUE(WaitUntil([] { return gNetHooks.CountConnectedPlayers() == 2; }));

  // To the client by its players-table index, and to all.
  ASSERT_TRUE(SendUnitsCompressed(3, ids, 1, 0));
  ASSERT_TRUE(SendAreasCompressed(2, areas, -2, 0));
  ASSERT_TRUE(WaitUntil([&] { return guest.GetReceivedCount() == 2; }));

  client.Put();
  NetReceivedMessage units;
  NetReceivedMessage areaList;
  ASSERT_EQ(guest.TakeNetMessage(&units), NET_MSG_UNITS_BULK);
  ASSERT_EQ(guest.TakeNetMessage(&areaList), NET_MSG_AREAS_BULK);
  EXPECT_EQ(units.subtype, 3u);
  EXPECT_EQ(areaList.subtype, 2u);
  ASSERT_TRUE(NetMessageAccepted(units.type, units.subtype, static_cast<uint32_t>(units.payloadSize), false));
  ASSERT_TRUE(NetMessageAccepted(areaList.type, areaList.subtype, static_cast<uint32_t>(areaList.payloadSize), false));
  EXPECT_EQ(ApplyUnitsBulk(units.subtype, units.payload.get(), static_cast<size_t>(units.payloadSize)), 3);
  EXPECT_EQ(ApplyAreasBulk(areaList.subtype, areaList.payload.get(), static_cast<size_t>(areaList.payloadSize)), 2);

  for (size_t i = 0; i < 3; ++i) {
    UnitSyncRecord image{};
    ASSERT_TRUE(PackUnitSync(ids[i], &image));
    EXPECT_EQ(std::memcmp(&image, unitImages[i].data(), sizeof image), 0) << ids[i];
  }
  EXPECT_EQ(UnitArea(fleet), 7u);
  EXPECT_EQ(CarrierOf(cargo), fleet);
  EXPECT_EQ(gAreas[5].factoryPoints, 8u);
  ReleaseNetReceivedMessage(&units);
  ReleaseNetReceivedMessage(&areaList);
}

}  // namespace

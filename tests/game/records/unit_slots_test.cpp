#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/records/unit_slots.h"
#include "game/state/area_status.h"
#include "tests/game/game_fixture.h"

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

using UnitSlots = GameWorld;

// A byte copy of the unit and area tables and the list bookkeeping, to show
// that an ignored call changed nothing.
struct TableImage {
  std::vector<uint8_t> units;
  std::vector<uint8_t> areas;
  uint32_t count;
  uint32_t damage;
  bool operator==(const TableImage&) const = default;
};

TableImage TakeTableImage() {
  const auto* u = reinterpret_cast<const uint8_t*>(gUnits);
  const auto* a = reinterpret_cast<const uint8_t*>(gAreas);
  return TableImage{std::vector<uint8_t>(u, u + sizeof gUnits), std::vector<uint8_t>(a, a + sizeof gAreas),
                    gUnitCount, gUnitListDamageCount};
}

// --- Slots --------------------------------------------------------------

TEST_F(UnitSlots, SentinelHighWaterAndNewestFreeSlotFirst) {
  uint32_t a = AllocUnit(PLAYER_GER, UNIT_INFANTRY);
  EXPECT_EQ(a, 2u);
  EXPECT_EQ(gUnitFreeHead, UNIT_FREE_SENTINEL);
  EXPECT_EQ(gUnits[1].type, UNIT_FREE_SLOT);
  EXPECT_EQ(gUnitCount, 3u);
  uint32_t b = AllocUnit(PLAYER_GER, UNIT_INFANTRY);
  uint32_t c = AllocUnit(PLAYER_GER, UNIT_INFANTRY);
  EXPECT_EQ(b, 3u);
  EXPECT_EQ(c, 4u);
  EXPECT_EQ(gUnits[c].undoFloor, -1);
  EXPECT_EQ(gUnits[c].node.id, c);
  EXPECT_EQ(gUnits[c].node.kind, LIST_KIND_UNIT);

  DeleteUnit(a, false, false);
  DeleteUnit(b, false, false);
  EXPECT_EQ(gUnits[a].type, UNIT_FREE_SLOT);
  EXPECT_EQ(gUnitCount, 5u);  // freeing never lowers the high-water mark
  EXPECT_EQ(AllocUnit(PLAYER_JAP, UNIT_ARMOR), b);
  EXPECT_EQ(AllocUnit(PLAYER_JAP, UNIT_ARMOR), a);
  EXPECT_EQ(AllocUnit(PLAYER_JAP, UNIT_ARMOR), 5u);
  EXPECT_EQ(gUnitCount, 6u);
  EXPECT_EQ(gUnits[a].owner, PLAYER_JAP);
  EXPECT_EQ(gUnits[a].type, UNIT_ARMOR);
}

TEST_F(UnitSlots, AllocationRefusesWhatCannotBeAUnit) {
  EXPECT_EQ(AllocUnit(PLAYER_GER, 0), 0u);
  EXPECT_EQ(AllocUnit(PLAYER_GER, UNIT_FREE_SLOT), 0u);
  EXPECT_EQ(AllocUnit(7, UNIT_INFANTRY), 0u);
  EXPECT_EQ(AllocUnit(PLAYER_GER, UNIT_INFANTRY, 1), 0u);  // the sentinel
  EXPECT_EQ(AllocUnit(PLAYER_GER, UNIT_INFANTRY, UNIT_SLOTS), 0u);
  EXPECT_EQ(CreateUnits(UNIT_FREE_SLOT, PLAYER_GER, 1, 1, false, true, 0), 0u);
}

TEST_F(UnitSlots, WantedIds) {
  uint32_t a = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  uint32_t b = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  uint32_t c = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  uint32_t d = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  DeleteUnit(b, false, false);
  DeleteUnit(c, false, false);  // free list: c, b

  // A free wanted slot is cut out of the free list; the rest stays usable.
  EXPECT_EQ(AllocUnit(PLAYER_UN, UNIT_ARMOR, b), b);
  EXPECT_EQ(AllocUnit(PLAYER_UN, UNIT_ARMOR), c);
  EXPECT_EQ(gUnits[UNIT_FREE_SENTINEL].link[1].next, 0u);

  // A slot in use is taken over: it leaves its area's list.
  EXPECT_EQ(AllocUnit(PLAYER_UN, UNIT_ARMOR, d), d);
  EXPECT_EQ(gUnits[d].owner, PLAYER_UN);
  EXPECT_EQ(gUnits[d].area, 0u);
  EXPECT_THAT(WalkArea(1), ElementsAre(a));
  ExpectAreaListConsistent(1);

  // A wanted id beyond the high-water mark leaves dead slots between, which
  // are not handed out again.
  uint32_t before = gUnitCount;
  EXPECT_EQ(AllocUnit(PLAYER_UN, UNIT_ARMOR, 40), 40u);
  EXPECT_EQ(gUnitCount, 41u);
  for (uint32_t id = before; id < 40; ++id) EXPECT_EQ(gUnits[id].type, UNIT_NONE) << id;
  EXPECT_EQ(AllocUnit(PLAYER_UN, UNIT_ARMOR), 41u);
  // A dead slot can still be named by a wanted id.
  EXPECT_EQ(AllocUnit(PLAYER_UN, UNIT_ARMOR, before), before);
}

TEST_F(UnitSlots, ExhaustionFailsCleanly) {
  uint32_t made = 0;
  uint32_t last = 0;
  while (uint32_t id = AllocUnit(PLAYER_GER, UNIT_MILITIA)) {
    last = id;
    if (++made > UNIT_SLOTS) break;
  }
  EXPECT_EQ(made, UNIT_SLOTS - 2);  // slots 2 .. 11999
  EXPECT_EQ(last, UNIT_SLOTS - 1);
  EXPECT_EQ(gUnitCount, UNIT_SLOTS);
  EXPECT_EQ(AllocUnit(PLAYER_GER, UNIT_MILITIA), 0u);
  EXPECT_EQ(CreateUnits(UNIT_INFANTRY, PLAYER_GER, 1, 1, false, true, 0), 0u);
  EXPECT_EQ(CreateUnits(UNIT_SUPPLY, PLAYER_GER, 1, 1, false, false, 0), 0u);
  DeleteUnit(777, false, false);
  EXPECT_EQ(AllocUnit(PLAYER_GER, UNIT_MILITIA), 777u);
  EXPECT_EQ(AllocUnit(PLAYER_GER, UNIT_MILITIA), 0u);
}

// --- Lists and walks ------------------------------------------------------

TEST_F(UnitSlots, LinkUnlinkAndListHead) {
  uint32_t a = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  uint32_t b = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  uint32_t c = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  EXPECT_THAT(WalkArea(1), ElementsAre(c, b, a));  // new members are pushed at the head
  ExpectAreaListConsistent(1);
  uint16_t kind = 9;
  EXPECT_EQ(FindListHead(gUnits[a].node, 0, &kind), 1u);
  EXPECT_EQ(kind, LIST_KIND_AREA);

  UnlinkUnit(b, 0);
  EXPECT_EQ(gUnits[b].area, 0u);
  EXPECT_EQ(gUnits[b].link[0].container, 0u);
  EXPECT_THAT(WalkArea(1), ElementsAre(c, a));
  ExpectAreaListConsistent(1);
  EXPECT_EQ(FindListHead(gUnits[b].node, 0, &kind), b);  // in no list: itself
  EXPECT_EQ(kind, LIST_KIND_UNIT);

  // Linking a unit that stands elsewhere takes it out of its old list first.
  LinkUnit(c, gAreas[2].node, 2, LIST_SLOT_LOCATION);
  EXPECT_THAT(WalkArea(1), ElementsAre(a));
  EXPECT_THAT(WalkArea(2), ElementsAre(c));
  ExpectAreaListConsistent(1);
  ExpectAreaListConsistent(2);
  UnlinkUnit(a, 0);
  UnlinkUnit(a, 0);  // twice: nothing more happens
  EXPECT_THAT(WalkArea(1), ElementsAre());
  EXPECT_EQ(gAreas[1].link[0].next, 0u);
  // Ids that cannot be units, and slots that are not in use, are ignored.
  DeleteUnit(b, false, false);
  const TableImage before = TakeTableImage();
  for (uint32_t id : {0u, UNIT_SLOTS, UNIT_SLOTS + 5, b, UNIT_FREE_SENTINEL}) {
    for (int32_t slot : {-1, 0, 1, 2}) UnlinkUnit(id, slot);
  }
  UnlinkUnit(c, 2);
  UnlinkUnit(c, -2);
  EXPECT_TRUE(before == TakeTableImage());
}

TEST_F(UnitSlots, WalkFlagsAndOwnerFilters) {
  uint32_t inf = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  uint32_t armor = Make(UNIT_ARMOR, PLAYER_GER, 1);
  gUnits[armor].damage = 2;
  uint32_t supply = Make(UNIT_SUPPLY, PLAYER_GER, 1);
  uint32_t reserved = Make(UNIT_SUPPLY, PLAYER_GER, 1);
  gUnits[reserved].supplyReservedFor = static_cast<int16_t>(inf);
  uint32_t art = Make(UNIT_ARTILLERY, PLAYER_JAP, 1);
  uint32_t factory = Make(UNIT_FACTORY, PLAYER_GER, 1);
  uint32_t fighter = Make(UNIT_FIGHTER, PLAYER_UN, 1);

  struct Case {
    const char* what;
    uint32_t flags;
    int32_t owner;
    uint32_t type;
    std::vector<uint32_t> expected;
  };
  const std::vector<Case> cases = {
      {"everything but reserved supply", 0, 0, 0, {inf, armor, supply, art, factory, fighter}},
      {"owner 1", 0, 1, 0, {inf, armor, supply, factory}},
      {"every owner but 1", 0, -1, 0, {art, fighter}},
      {"every owner but 4", 0, -4, 0, {inf, armor, supply, art, factory}},
      {"type supply", 0, 0, UNIT_SUPPLY, {supply}},
      {"owner 2, type armor", 0, 2, UNIT_ARMOR, {}},
      {"no supply", UNIT_WALK_NO_SUPPLY, 0, 0, {inf, armor, art, factory, fighter}},
      {"fit only", UNIT_WALK_FIT, 0, 0, {inf, supply, art, factory, fighter}},
      {"land combat", UNIT_WALK_LAND_COMBAT, 0, 0, {inf, armor}},
      {"no static units", UNIT_WALK_NO_STATIC, 0, 0, {inf, armor, art, fighter}},
      {"fit land combat of owner 1", UNIT_WALK_FIT | UNIT_WALK_LAND_COMBAT, 1, 0, {inf}},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(WalkArea(1, c.flags, c.owner, c.type), UnorderedElementsAreArray(c.expected)) << c.what;
  }
  // A walk of another area, and of an area off the map, finds nothing.
  EXPECT_THAT(WalkArea(2), ElementsAre());
  EXPECT_THAT(WalkArea(gAreaCount), ElementsAre());
  EXPECT_THAT(WalkArea(0), ElementsAre());
}

TEST_F(UnitSlots, HeldUnitIsWalkedLastOnce) {
  uint32_t a = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  uint32_t b = Make(UNIT_ARMOR, PLAYER_GER, 1);
  gUnits[b].multiplicity = 3;
  gComputerTurn = 1;
  EXPECT_EQ(PickUpUnit(b, true), b);
  EXPECT_EQ(gComputerTurn, 0);
  EXPECT_EQ(gSelection.heldUnit, b);
  EXPECT_EQ(gSelection.heldArea, 1u);
  EXPECT_EQ(gUnits[b].area, 0u);
  EXPECT_EQ(gUnits[b].multiplicity, 1);  // the stack was split before it left
  std::vector<uint32_t> left = WalkArea(1);
  EXPECT_EQ(left.size(), 3u);             // a and the two split-off armor
  EXPECT_EQ(std::count(left.begin(), left.end(), b), 0);

  std::vector<uint32_t> withHeld = WalkArea(1, UNIT_WALK_HELD);
  ASSERT_EQ(withHeld.size(), 4u);
  EXPECT_EQ(withHeld.back(), b);
  EXPECT_EQ(std::count(withHeld.begin(), withHeld.end(), b), 1);
  EXPECT_THAT(WalkArea(2, UNIT_WALK_HELD), ElementsAre());
  // Only one unit is held at a time.
  EXPECT_EQ(PickUpUnit(a, true), b);

  DropHeldUnit(2, true);
  EXPECT_EQ(gSelection.heldUnit, 0u);
  EXPECT_THAT(WalkArea(2), ElementsAre(b));
  EXPECT_EQ(gUnits[b].placedArea, 2u);
  EXPECT_EQ(gUnits[b].baseArea, 2u);
  DropHeldUnit(3, true);  // nothing held: nothing happens
  EXPECT_THAT(WalkArea(3), ElementsAre());
}

TEST_F(UnitSlots, RepeatedCallsAfterTheEndStayAtTheEnd) {
  uint32_t a = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  UnitWalk walk;
  InitUnitWalk(walk);
  EXPECT_EQ(NextAreaUnit(walk, 1, 0, 0, 0), a);
  EXPECT_EQ(NextAreaUnit(walk, 1, 0, 0, 0), 0u);
  EXPECT_EQ(NextAreaUnit(walk, 1, 0, 0, 0), 0u);
  ClearUnitWalk(walk);
  EXPECT_EQ(NextAreaUnit(walk, 1, 0, 0, 0), a);
}

// --- Carrying ---------------------------------------------------------

TEST_F(UnitSlots, CarryMoveAndUnload) {
  uint32_t fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  uint32_t inf = Make(UNIT_INFANTRY, PLAYER_GER, 3);
  uint32_t armor = Make(UNIT_ARMOR, PLAYER_GER, 3);
  uint32_t empty = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  LoadOnto(fleet, inf);
  LoadOnto(fleet, armor);
  EXPECT_EQ(CarrierOf(inf), fleet);
  EXPECT_EQ(CarrierFleetOf(inf), 0u);
  EXPECT_EQ(CarrierOf(fleet), 0u);
  EXPECT_THAT(WalkCargo(fleet), ElementsAre(armor, inf));
  EXPECT_EQ(gUnits[fleet].carrierNumber, 1u);
  EXPECT_EQ(gUnits[empty].carrierNumber, 0u);
  // A carried unit stays in its area's list too.
  EXPECT_THAT(WalkArea(3), UnorderedElementsAre(fleet, inf, armor, empty));

  int32_t room = -1;
  uint32_t elsewhere = 9;
  uint32_t list[1];
  uint32_t listed = 0;
  EXPECT_EQ(ListCarriedUnits(fleet, &room, &elsewhere, true, list, 1, &listed), armor);
  EXPECT_EQ(room, 4 + 5 - 1 - 2);  // its capacity less each cargo unit's own
  EXPECT_EQ(elsewhere, 0u);
  EXPECT_EQ(listed, 1u);
  EXPECT_EQ(list[0], armor);
  // A stack aboard weighs as all the units it stands for.
  gUnits[inf].multiplicity = 2;
  EXPECT_EQ(ListCarriedUnits(fleet, &room, nullptr, true, nullptr, 0, nullptr), armor);
  EXPECT_EQ(room, 4 + 5 - 2 * 1 - 2);
  gUnits[inf].multiplicity = 1;

  // The carrier's move takes its cargo along.
  PlaceUnit(fleet, 6, false, false);
  EXPECT_EQ(gUnits[inf].area, 6u);
  EXPECT_EQ(gUnits[armor].area, 6u);
  EXPECT_THAT(gHookLog.moved, UnorderedElementsAre(inf, armor));
  EXPECT_THAT(WalkArea(6), UnorderedElementsAre(fleet, inf, armor));
  EXPECT_THAT(WalkArea(3), ElementsAre(empty));
  EXPECT_EQ(CarrierOf(inf), fleet);

  LoadOnto(0, inf);
  EXPECT_EQ(CarrierOf(inf), 0u);
  EXPECT_THAT(WalkCargo(fleet), ElementsAre(armor));
  EXPECT_EQ(gUnits[inf].area, 6u);
  LoadOnto(0, armor);
  EXPECT_EQ(gUnits[fleet].carrierNumber, 0u);
}

TEST_F(UnitSlots, LoadingThatWouldBreakTheListsIsRefused) {
  uint32_t fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  uint32_t other = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  uint32_t inf = Make(UNIT_INFANTRY, PLAYER_GER, 3);
  uint32_t building = CreateUnits(UNIT_INFANTRY, PLAYER_GER, 1, 2, true, true, 0);
  LoadOnto(fleet, building);
  EXPECT_EQ(CarrierOf(building), 0u);  // under construction
  LoadOnto(fleet, fleet);
  EXPECT_EQ(CarrierOf(fleet), 0u);
  LoadOnto(fleet, inf);
  LoadOnto(inf, other);                // aboard a carried unit
  EXPECT_EQ(CarrierOf(other), 0u);
  LoadOnto(other, fleet);              // a carrier aboard another
  EXPECT_EQ(CarrierOf(fleet), 0u);
  // Moving a unit from one carrier to another keeps both lists sound.
  LoadOnto(other, inf);
  EXPECT_EQ(CarrierOf(inf), other);
  EXPECT_THAT(WalkCargo(fleet), ElementsAre());
  EXPECT_THAT(WalkCargo(other), ElementsAre(inf));
  EXPECT_EQ(gUnits[fleet].carrierNumber, 0u);
  EXPECT_EQ(gUnits[other].carrierNumber, 1u);
}

TEST_F(UnitSlots, CarriedUnitsWithRunningAnimations) {
  uint32_t carrier = Make(UNIT_CARRIER_FLEET, PLAYER_GER, 3);
  uint32_t first = Make(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 3);
  uint32_t second = Make(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 2);
  LoadOnto(carrier, second);
  LoadOnto(carrier, first);
  EXPECT_EQ(CarrierFleetOf(first), carrier);
  gHookLog.now = 5000;
  gUnits[first].animationEnd = 6000;   // still running
  gUnits[second].animationEnd = 5000;  // ended just now
  uint32_t elsewhere = 0;
  EXPECT_EQ(ListCarriedUnits(carrier, nullptr, &elsewhere, false, nullptr, 0, nullptr), second);
  EXPECT_EQ(elsewhere, 1u);
  gUnits[second].multiplicity = 3;
  ListCarriedUnits(carrier, nullptr, &elsewhere, false, nullptr, 0, nullptr);
  EXPECT_EQ(elsewhere, 3u);
  EXPECT_EQ(ListCarriedUnits(carrier, nullptr, nullptr, true, nullptr, 0, nullptr), first);
  gUnits[second].animationEnd = 7000;
  EXPECT_EQ(ListCarriedUnits(carrier, nullptr, nullptr, false, nullptr, 0, nullptr), 0u);
  // A unit that is itself carried lists nothing.
  int32_t room = 7;
  EXPECT_EQ(ListCarriedUnits(first, &room, nullptr, true, nullptr, 0, nullptr), 0u);
  EXPECT_EQ(room, 0);
}

TEST_F(UnitSlots, UnloadFromAMovedAirCarrierEndsTheMove) {
  uint32_t bomber = Make(UNIT_HEAVY_BOMBER, PLAYER_GER, 1);
  uint32_t para = Make(UNIT_AIRBORNE, PLAYER_GER, 1);
  LoadOnto(bomber, para);
  gUnits[bomber].moveSteps = 1;
  gUnits[para].moveSteps = 1;
  LoadOnto(0, para);
  EXPECT_EQ(gUnits[para].movementUsed, 4u);  // its Speed
  EXPECT_EQ(CarrierOf(para), 0u);
}

TEST_F(UnitSlots, NumberCarrierUnits) {
  uint32_t t1 = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  uint32_t t2 = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  uint32_t t3 = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  uint32_t jap = Make(UNIT_TRANSPORT_FLEET, PLAYER_JAP, 3);
  LoadOnto(t3, Make(UNIT_INFANTRY, PLAYER_GER, 3));
  LoadOnto(t1, Make(UNIT_INFANTRY, PLAYER_GER, 3));
  LoadOnto(jap, Make(UNIT_INFANTRY, PLAYER_JAP, 3));
  EXPECT_EQ(gUnits[t1].carrierNumber, 1u);
  EXPECT_EQ(gUnits[t2].carrierNumber, 0u);
  EXPECT_EQ(gUnits[t3].carrierNumber, 2u);
  EXPECT_EQ(gUnits[jap].carrierNumber, 1u);
  // An ally's unit boarding or leaving renumbers the carrier owner's units.
  uint32_t guest = Make(UNIT_INFANTRY, PLAYER_JAP, 3);
  LoadOnto(t2, guest);
  EXPECT_EQ(gUnits[t1].carrierNumber, 1u);
  EXPECT_EQ(gUnits[t2].carrierNumber, 2u);
  EXPECT_EQ(gUnits[t3].carrierNumber, 3u);
  EXPECT_EQ(gUnits[jap].carrierNumber, 1u);
  LoadOnto(0, guest);
  EXPECT_EQ(gUnits[t2].carrierNumber, 0u);
  EXPECT_EQ(gUnits[t3].carrierNumber, 2u);
}

TEST_F(UnitSlots, AttachToTransport) {
  uint32_t busy = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  uint32_t fresh = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  uint32_t tired = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  uint32_t full = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  Make(UNIT_TRANSPORT_FLEET, PLAYER_JAP, 3);
  gUnits[busy].movementUsed = 2;
  gUnits[fresh].movementUsed = 1;
  gUnits[tired].movementUsed = 99;
  gUnits[full].transportUsed = 8;  // capacity 9: one place left
  gUnits[full].movementUsed = 0;

  uint32_t armor = Make(UNIT_ARMOR, PLAYER_GER, 3);
  gUnits[armor].baseArea = 2;
  AttachToTransport(armor);  // needs 2: the full one cannot take it
  EXPECT_EQ(gUnits[armor].attachedTransport, fresh);
  EXPECT_EQ(gUnits[fresh].attachedTransport, armor);
  EXPECT_EQ(gUnits[armor].baseArea, 0u);

  uint32_t inf = Make(UNIT_INFANTRY, PLAYER_GER, 3);
  AttachToTransport(inf);  // needs 1: the full one is the least moved free one
  EXPECT_EQ(gUnits[inf].attachedTransport, full);

  uint32_t fighter = Make(UNIT_FIGHTER, PLAYER_GER, 3);
  AttachToTransport(fighter);  // an air unit pairs through the second field
  EXPECT_EQ(gUnits[fighter].attachedAirTransport, busy);
  EXPECT_EQ(gUnits[busy].attachedAirTransport, fighter);

  uint32_t onLand = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  AttachToTransport(onLand);
  EXPECT_EQ(gUnits[onLand].attachedTransport, 0u);

  // Fleets sail by themselves: neither a transport nor a submarine is paired
  // with a free transport, and each keeps its base.
  const uint32_t spare = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  for (const uint32_t type : {UNIT_TRANSPORT_FLEET, UNIT_SUBMARINE_FLEET}) {
    const uint32_t fleet = Make(type, PLAYER_GER, 3);
    gUnits[fleet].baseArea = 2;
    AttachToTransport(fleet);
    EXPECT_EQ(gUnits[fleet].attachedTransport, 0u) << type;
    EXPECT_EQ(gUnits[fleet].attachedAirTransport, 0u) << type;
    EXPECT_EQ(gUnits[fleet].baseArea, 2u) << type;
  }
  EXPECT_EQ(gUnits[spare].attachedTransport, 0u);
}

// --- Deleting -------------------------------------------------------------

TEST_F(UnitSlots, DeleteTakesTheCargoAtSea) {
  uint32_t fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  uint32_t inf = Make(UNIT_INFANTRY, PLAYER_GER, 3);
  uint32_t armor = Make(UNIT_ARMOR, PLAYER_GER, 3);
  uint32_t bystander = Make(UNIT_HEAVY_FLEET, PLAYER_GER, 3);
  uint32_t reserved = Make(UNIT_SUPPLY, PLAYER_GER, 3);
  gUnits[armor].multiplicity = 3;
  gUnits[armor].damage = 1;
  LoadOnto(fleet, reserved);
  LoadOnto(fleet, inf);
  LoadOnto(fleet, armor);  // the carrier's stack is split; the cargo stack is not
  gUnits[fleet].multiplicity = 2;
  gUnits[reserved].supplyReservedFor = static_cast<int16_t>(inf);

  DeleteUnit(fleet, true, true);
  for (uint32_t u : {fleet, inf, armor}) EXPECT_EQ(gUnits[u].type, UNIT_FREE_SLOT) << u;
  // The cargo walk does not see a reserved supply unit: it is unloaded where
  // it stands, and freed, as the unit it served is gone.
  EXPECT_TRUE(IsLiveUnit(reserved));
  EXPECT_EQ(gUnits[reserved].link[1].container, 0u);
  EXPECT_EQ(gUnits[reserved].area, 3u);
  EXPECT_EQ(gUnits[reserved].supplyReservedFor, 0);
  EXPECT_THAT(WalkArea(3), ElementsAre(reserved, bystander));
  ExpectAreaListConsistent(3);
  EXPECT_EQ(gLossCount[PLAYER_GER][UNIT_TRANSPORT_FLEET], 2u);
  EXPECT_EQ(gLossCount[PLAYER_GER][UNIT_INFANTRY], 1u);
  EXPECT_EQ(gLossCount[PLAYER_GER][UNIT_ARMOR], 3u);
  EXPECT_THAT(gHookLog.battleLosses, UnorderedElementsAre(1u, 3u));
  EXPECT_THAT(gHookLog.gone, UnorderedElementsAre(fleet, inf, armor));
  // A transport fleet's deletion recounts its area and then every area.
  ASSERT_GE(gHookLog.recomputed.size(), 2u);
  EXPECT_EQ(gHookLog.recomputed[gHookLog.recomputed.size() - 2], 3u);
  EXPECT_EQ(gHookLog.recomputed.back(), 0u);
  // The freed slots come back newest first: the carrier went last.
  EXPECT_EQ(AllocUnit(PLAYER_GER, UNIT_INFANTRY), fleet);
}

TEST_F(UnitSlots, CarrierFleetInPortLeavesItsAirGroups) {
  uint32_t carrier = Make(UNIT_CARRIER_FLEET, PLAYER_GER, 2);
  uint32_t group = Make(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 2);
  LoadOnto(carrier, group);
  DeleteUnit(carrier, false, true);
  EXPECT_TRUE(IsLiveUnit(group));
  EXPECT_EQ(CarrierOf(group), 0u);
  EXPECT_EQ(gUnits[group].link[1].container, 0u);
  EXPECT_THAT(WalkArea(2), ElementsAre(group));
  // The freed slot, once reused, carries nothing.
  uint32_t reused = AllocUnit(PLAYER_GER, UNIT_CARRIER_FLEET);
  EXPECT_EQ(reused, carrier);
  EXPECT_EQ(CarrierOf(group), 0u);

  uint32_t atSea = Make(UNIT_CARRIER_FLEET, PLAYER_GER, 3);
  uint32_t aboard = Make(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 3);
  LoadOnto(atSea, aboard);
  DeleteUnit(atSea, false, false);
  EXPECT_FALSE(IsLiveUnit(aboard));
  EXPECT_EQ(gLossCount[PLAYER_GER][UNIT_CARRIER_AIRGROUP], 0u);
}

TEST_F(UnitSlots, DeleteIgnoresWhatIsNoUnit) {
  uint32_t a = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  DeleteUnit(a, false, false);
  uint32_t head = gUnits[UNIT_FREE_SENTINEL].link[1].next;
  DeleteUnit(a, false, false);  // already free
  DeleteUnit(UNIT_FREE_SENTINEL, false, false);
  DeleteUnit(0, false, false);
  DeleteUnit(gUnitCount, false, false);
  EXPECT_EQ(gUnits[UNIT_FREE_SENTINEL].link[1].next, head);
  EXPECT_EQ(gUnits[UNIT_FREE_SENTINEL].type, UNIT_FREE_SLOT);
}

TEST_F(UnitSlots, DeletedHeldUnitEmptiesTheHand) {
  uint32_t a = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  PickUpUnit(a, false);
  DeleteUnit(a, true, false);
  EXPECT_EQ(gSelection.heldUnit, 0u);
  EXPECT_EQ(gHookLog.recomputed.back(), 1u);  // the area it was picked up from
}

// --- Placing ------------------------------------------------------------

TEST_F(UnitSlots, PlaceUnit) {
  uint32_t inf = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  gHookLog.replayMoves.clear();
  gUnits[inf].convoyRoute = 3006;
  PlaceUnit(inf, 1, false, true);  // its own area: nothing at all
  EXPECT_TRUE(gHookLog.replayMoves.empty());
  EXPECT_EQ(gUnits[inf].convoyRoute, 3006u);

  gUnits[inf].supplyRequests = 4;
  PlaceUnit(inf, 2, false, true);
  EXPECT_THAT(WalkArea(2), ElementsAre(inf));
  EXPECT_THAT(WalkArea(1), ElementsAre());
  EXPECT_EQ(gUnits[inf].convoyRoute, 0u);
  EXPECT_EQ(gUnits[inf].supplyRequests, 0);
  EXPECT_EQ(gUnits[inf].placedArea, 2u);
  EXPECT_THAT(gHookLog.replayMoves, ElementsAre(inf));
  EXPECT_THAT(gHookLog.recomputed, ElementsAre(1u, 2u));

  // Foreign land is no base.
  PlaceUnit(inf, 4, false, false);
  EXPECT_EQ(gUnits[inf].baseArea, 2u);
  // An area off the map is refused.
  PlaceUnit(inf, gAreaCount, false, false);
  EXPECT_EQ(gUnits[inf].area, 4u);
}

TEST_F(UnitSlots, PlacingOffTheMapDestroysTheCargo) {
  uint32_t fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  uint32_t inf = Make(UNIT_INFANTRY, PLAYER_GER, 3);
  LoadOnto(fleet, inf);
  PlaceUnit(fleet, 0, false, false);
  EXPECT_TRUE(IsLiveUnit(fleet));
  EXPECT_EQ(gUnits[fleet].area, 0u);
  EXPECT_FALSE(IsLiveUnit(inf));
  EXPECT_THAT(gHookLog.destroyed, ElementsAre(inf));
  EXPECT_EQ(gLossCount[PLAYER_GER][UNIT_INFANTRY], 1u);
  EXPECT_THAT(WalkArea(3), ElementsAre());
}

TEST_F(UnitSlots, SupplyPlacedInAnAlliedAreaChangesHands) {
  gAreas[5].owner = PLAYER_JAP;  // same side as Germany
  uint32_t supply = Make(UNIT_SUPPLY, PLAYER_GER, 1);
  PlaceUnit(supply, 5, false, true);
  EXPECT_EQ(gUnits[supply].owner, PLAYER_JAP);
  uint32_t other = Make(UNIT_SUPPLY, PLAYER_GER, 1);
  PlaceUnit(other, 7, false, true);  // Neutral is another side
  EXPECT_EQ(gUnits[other].owner, PLAYER_GER);
}

// --- Creating, splitting and merging ----------------------------------

TEST_F(UnitSlots, CreateUnits) {
  uint32_t last = CreateUnits(UNIT_SUPPLY, PLAYER_GER, 1, 2, false, false, 0);
  EXPECT_EQ(WalkArea(2, 0, 0, UNIT_SUPPLY).size(), 5u);  // supply comes in fives
  EXPECT_EQ(gUnits[last].homeArea, 2u);
  EXPECT_EQ(gUnits[last].originYear, 1939);
  EXPECT_EQ(gUnits[last].originMonth, 9);
  EXPECT_EQ(gHookLog.synced.size(), 5u);

  uint32_t single = CreateUnits(UNIT_SUPPLY, PLAYER_GER, 1, 1, false, true, 0);
  EXPECT_THAT(WalkArea(1), ElementsAre(single));

  uint32_t built = CreateUnits(UNIT_SUPPLY, PLAYER_GER, 1, 1, true, false, 0);
  EXPECT_EQ(gUnits[built].area, 0u);
  EXPECT_EQ(gUnits[built].buildArea, 1u);
  EXPECT_EQ(gUnits[built].buildRemaining, 3u);  // its Cost
  EXPECT_EQ(gUnits[built].originYear, 0);
  EXPECT_EQ(gBuiltCount[PLAYER_GER][UNIT_SUPPLY], 1u);
  EXPECT_THAT(WalkArea(1), ElementsAre(single));

  gPlayers[PLAYER_JAP].words[OPTION_ADVANCED_SUPPLY] = 1;
  EXPECT_NE(CreateUnits(UNIT_SUPPLY, PLAYER_JAP, 2, 4, false, false, 0), 0u);
  EXPECT_EQ(gBankedSupply[PLAYER_JAP], 5u);
  EXPECT_THAT(WalkArea(4), ElementsAre());

  gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = 1;
  EXPECT_EQ(CreateUnits(UNIT_SUPPLY, PLAYER_GER, 1, 1, false, false, 0), 0u);
  EXPECT_NE(CreateUnits(UNIT_INFANTRY, PLAYER_GER, 1, 1, false, false, 0), 0u);
}

TEST_F(UnitSlots, SplitStack) {
  uint32_t stack = Make(UNIT_MILITIA, PLAYER_GER, 1);
  gUnits[stack].multiplicity = 4;
  gUnits[stack].homeArea = 2;
  gUnits[stack].baseArea = 5;
  gUnits[stack].undoFloor = 3;
  SplitUnitStack(stack);
  std::vector<uint32_t> units = WalkArea(1);
  ASSERT_EQ(units.size(), 4u);
  for (uint32_t u : units) {
    EXPECT_EQ(UnitMultiplicity(u), 1);
    EXPECT_EQ(gUnits[u].homeArea, 2u);
    EXPECT_EQ(gUnits[u].baseArea, 5u);
    EXPECT_EQ(gUnits[u].undoFloor, 3);
  }
  gUnits[units[0]].multiplicity = 0;
  EXPECT_EQ(UnitMultiplicity(units[0]), 1);
  EXPECT_EQ(gUnits[units[0]].multiplicity, 1);  // stored as 1
}

TEST_F(UnitSlots, SplitWithTooFewSlotsKeepsEveryUnit) {
  uint32_t stack = Make(UNIT_MILITIA, PLAYER_GER, 1);
  while (AllocUnit(PLAYER_JAP, UNIT_INFANTRY) != 0) {
  }
  DeleteUnit(100, false, false);
  DeleteUnit(200, false, false);
  gUnits[stack].multiplicity = 6;
  SplitUnitStack(stack);
  std::vector<uint32_t> units = WalkArea(1);
  ASSERT_EQ(units.size(), 3u);
  int32_t total = 0;
  for (uint32_t u : units) total += UnitMultiplicity(u);
  EXPECT_EQ(total, 6);
  EXPECT_EQ(gUnits[stack].multiplicity, 4);
}

TEST_F(UnitSlots, SplitBankedSupplyStack) {
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;
  uint32_t stack = Make(UNIT_SUPPLY, PLAYER_GER, 1);
  gUnits[stack].multiplicity = 4;
  SplitUnitStack(stack);
  EXPECT_THAT(WalkArea(1), ElementsAre(stack));
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 3u);
  EXPECT_EQ(gUnits[stack].multiplicity, 1);
}

TEST_F(UnitSlots, MergeSupplyUnits) {
  uint32_t a = Make(UNIT_SUPPLY, PLAYER_GER, 1, 3);
  uint32_t b = Make(UNIT_SUPPLY, PLAYER_GER, 1, 3);
  uint32_t c = Make(UNIT_SUPPLY, PLAYER_GER, 1, 3);
  uint32_t other = Make(UNIT_SUPPLY, PLAYER_GER, 1, 5);
  uint32_t reserved = Make(UNIT_SUPPLY, PLAYER_GER, 1, 3);
  gUnits[reserved].supplyReservedFor = 2;
  uint32_t bomber = Make(UNIT_HEAVY_BOMBER, PLAYER_GER, 1);
  uint32_t aboard = Make(UNIT_SUPPLY, PLAYER_GER, 1, 3);
  LoadOnto(bomber, aboard);
  gUnits[a].multiplicity = 2;
  gUnits[b].multiplicity = 499;

  MergeSupplyUnitsInArea(PLAYER_GER, 1, UNIT_SUPPLY, 3);
  // The walk meets the newest first: c keeps the stack, capped at 500.
  EXPECT_TRUE(IsLiveUnit(c));
  EXPECT_FALSE(IsLiveUnit(a));
  EXPECT_FALSE(IsLiveUnit(b));
  EXPECT_EQ(gUnits[c].multiplicity, 500);
  EXPECT_THAT(gHookLog.destroyed, UnorderedElementsAre(a, b));
  EXPECT_THAT(WalkArea(1, 0, 0, UNIT_SUPPLY), UnorderedElementsAre(c, other, aboard));
  EXPECT_EQ(gUnits[reserved].multiplicity, 0);  // reserved supply is left alone
  EXPECT_TRUE(IsLiveUnit(reserved));

  uint32_t d = Make(UNIT_SUPPLY, PLAYER_GER, 1, 6);
  MergeSupplyUnitsInArea(PLAYER_GER, 1, UNIT_SUPPLY, -3);  // every nation but 3
  EXPECT_TRUE(IsLiveUnit(d));
  EXPECT_FALSE(IsLiveUnit(other));
  EXPECT_EQ(gUnits[d].multiplicity, 2);

  uint32_t e = Make(UNIT_SUPPLY, PLAYER_GER, 3);
  uint32_t f = Make(UNIT_SUPPLY, PLAYER_GER, 3);
  MergeSupplyUnitsInArea(PLAYER_GER, 3, UNIT_SUPPLY, 0);  // not at sea
  EXPECT_TRUE(IsLiveUnit(e));
  EXPECT_TRUE(IsLiveUnit(f));
}

// --- Damaged lists ------------------------------------------------------

// Each damage is met by the first walk, which returns the units before the
// damage, counts it once and rebuilds the list; the next walk sees every unit
// of the area once, in the rebuilt order (newest id first).
TEST_F(UnitSlots, DamagedAreaListsAreFoundCountedAndRepaired) {
  struct Case {
    const char* what;
    void (*damage)(const std::vector<uint32_t>& units, uint32_t stranger);
    std::vector<uint32_t> firstWalk;  // indices into units, in walk order
  };
  // Area 1 holds units 0..3 (walk order 3, 2, 1, 0); the stranger stands in area 2.
  const std::vector<Case> cases = {
      {"first member out of the table",
       [](const std::vector<uint32_t>&, uint32_t) { gAreas[1].link[0].next = 13000; }, {}},
      {"first member beyond the high-water mark",
       [](const std::vector<uint32_t>&, uint32_t) { gAreas[1].link[0].next = gUnitCount + 1; }, {}},
      {"a link beyond the high-water mark",
       [](const std::vector<uint32_t>& u, uint32_t) { gUnits[u[2]].link[0].next = gUnitCount + 3; }, {3, 2}},
      {"a cycle back to the first member",
       [](const std::vector<uint32_t>& u, uint32_t) { gUnits[u[0]].link[0].next = u[3]; }, {3, 2, 1, 0}},
      {"a cycle back to a middle member",
       [](const std::vector<uint32_t>& u, uint32_t) { gUnits[u[1]].link[0].next = u[2]; }, {3, 2, 1}},
      {"a link that skips members",
       [](const std::vector<uint32_t>& u, uint32_t) { gUnits[u[3]].link[0].next = u[0]; }, {3}},
      {"a link into another area's list",
       [](const std::vector<uint32_t>& u, uint32_t x) { gUnits[u[2]].link[0].next = x; }, {3, 2}},
      {"a member whose previous link is wrong",
       [](const std::vector<uint32_t>& u, uint32_t x) { gUnits[u[1]].link[0].prev = x; }, {3, 2}},
      {"a member whose container is wrong",
       [](const std::vector<uint32_t>& u, uint32_t) { gUnits[u[1]].link[0].container = 2; }, {3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::vector<uint32_t> units;
    for (int i = 0; i < 2; ++i) units.push_back(Make(UNIT_INFANTRY, PLAYER_GER, 1));
    const uint32_t stranger = Make(UNIT_INFANTRY, PLAYER_GER, 2);
    for (int i = 0; i < 2; ++i) units.push_back(Make(UNIT_INFANTRY, PLAYER_GER, 1));
    c.damage(units, stranger);

    std::vector<uint32_t> expected;
    for (uint32_t i : c.firstWalk) expected.push_back(units[i]);
    EXPECT_EQ(WalkArea(1), expected);
    EXPECT_EQ(gUnitListDamageCount, 1u);
    EXPECT_THAT(WalkArea(1), ElementsAre(units[3], units[2], units[1], units[0]));
    EXPECT_EQ(gUnitListDamageCount, 1u);
    ExpectAreaListConsistent(1);
    EXPECT_THAT(WalkArea(2), ElementsAre(stranger));
    ExpectAreaListConsistent(2);
  }
}

TEST_F(UnitSlots, RepairAreaUnitListHoldsEveryUnitOnce) {
  std::vector<uint32_t> units;
  for (int i = 0; i < 6; ++i) units.push_back(Make(UNIT_INFANTRY, PLAYER_GER, 1));
  uint32_t stray = Make(UNIT_INFANTRY, PLAYER_GER, 2);
  gUnits[units[4]].link[0].next = units[1];   // skips three units
  gUnits[units[0]].link[0].next = stray;      // and runs into area 2
  gUnits[stray].link[0].container = 1;
  RepairAreaUnitList(1);
  std::vector<uint32_t> walked = WalkArea(1);
  EXPECT_THAT(walked, UnorderedElementsAreArray(units));
  EXPECT_EQ(std::set<uint32_t>(walked.begin(), walked.end()).size(), walked.size());
  ExpectAreaListConsistent(1);
  EXPECT_EQ(gUnits[stray].link[0].container, 2u);  // it left the list it claimed for its own
  EXPECT_THAT(WalkArea(2), ElementsAre(stray));
  // Areas off the map are ignored.
  const TableImage before = TakeTableImage();
  RepairAreaUnitList(0);
  RepairAreaUnitList(gAreaCount);
  RepairAreaUnitList(AREA_SLOTS);
  EXPECT_TRUE(before == TakeTableImage());
}

TEST_F(UnitSlots, DamagedFreeListIsRebuilt) {
  uint32_t a = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  uint32_t b = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  uint32_t c = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  DeleteUnit(b, false, false);
  gUnits[UNIT_FREE_SENTINEL].link[1].next = a;  // names a unit in use
  uint32_t got = AllocUnit(PLAYER_GER, UNIT_ARMOR);
  EXPECT_EQ(got, b);
  EXPECT_EQ(gUnitListDamageCount, 1u);
  EXPECT_TRUE(IsLiveUnit(a));
  EXPECT_EQ(gUnits[a].type, UNIT_INFANTRY);
  gUnits[UNIT_FREE_SENTINEL].link[1].next = 50000;
  EXPECT_EQ(AllocUnit(PLAYER_GER, UNIT_ARMOR), c + 1);
  EXPECT_EQ(gUnitListDamageCount, 2u);
  EXPECT_EQ(gUnits[UNIT_FREE_SENTINEL].link[1].next, 0u);
}

TEST_F(UnitSlots, DamagedCargoListStillFreesTheCarrierCleanly) {
  uint32_t fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 2);  // in port
  uint32_t carrier = Make(UNIT_CARRIER_FLEET, PLAYER_GER, 2);
  uint32_t g1 = Make(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 2);
  uint32_t g2 = Make(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 2);
  LoadOnto(carrier, g1);
  LoadOnto(carrier, g2);
  gUnits[g2].link[1].prev = fleet;  // the first member no longer points back
  DeleteUnit(carrier, false, false);
  EXPECT_EQ(gUnits[g1].link[1].container, 0u);
  EXPECT_EQ(gUnits[g2].link[1].container, 0u);
  EXPECT_EQ(gUnitListDamageCount, 1u);
  EXPECT_THAT(WalkArea(2), ElementsAre(g2, g1, fleet));
  EXPECT_EQ(AllocUnit(PLAYER_GER, UNIT_CARRIER_FLEET), carrier);
  EXPECT_EQ(CarrierOf(g1), 0u);
  EXPECT_EQ(CarrierOf(g2), 0u);
}

// --- Stacks aboard, the hand, and cargo of any size ------------------------

// The units aboard the carrier other than the given one.
std::vector<uint32_t> OthersAboard(uint32_t carrier, uint32_t unit) {
  std::vector<uint32_t> out;
  for (uint32_t id = 1; id < gUnitCount; ++id) {
    if (id != unit && IsLiveUnit(id) && gUnits[id].link[1].container == carrier) out.push_back(id);
  }
  return out;
}

TEST_F(UnitSlots, CopiesSplitOffAStackAboardStayAboard) {
  struct Case {
    const char* what;
    void (*act)(uint32_t unit);
    uint32_t carrierAfter;  // 1: still aboard the transport
    uint32_t areaAfter;
  };
  const Case cases[] = {
      {"unloaded", [](uint32_t u) { LoadOnto(0, u); }, 0, 3},
      {"placed elsewhere", [](uint32_t u) { PlaceUnit(u, 6, false, false); }, 1, 6},
      {"picked up", [](uint32_t u) { PickUpUnit(u, false); }, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const uint32_t fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
    const uint32_t stack = Make(UNIT_INFANTRY, PLAYER_GER, 3);
    LoadOnto(fleet, stack);
    gUnits[stack].multiplicity = 3;
    c.act(stack);
    EXPECT_EQ(gUnits[stack].multiplicity, 1);
    EXPECT_EQ(CarrierOf(stack), c.carrierAfter == 1 ? fleet : 0u);
    EXPECT_EQ(gUnits[stack].area, c.areaAfter);
    const std::vector<uint32_t> copies = OthersAboard(fleet, stack);
    ASSERT_EQ(copies.size(), 2u);
    for (uint32_t copy : copies) {
      EXPECT_EQ(gUnits[copy].type, UNIT_INFANTRY);
      EXPECT_EQ(UnitMultiplicity(copy), 1);
      EXPECT_EQ(CarrierOf(copy), fleet);
      EXPECT_EQ(gUnits[copy].area, 3u);
    }
    std::vector<uint32_t> atSea = WalkArea(3);
    for (uint32_t copy : copies) EXPECT_EQ(std::count(atSea.begin(), atSea.end(), copy), 1) << copy;
    EXPECT_THAT(WalkCargo(fleet), testing::IsSupersetOf(copies));
    EXPECT_EQ(gUnits[fleet].carrierNumber, 1u);
  }
}

TEST_F(UnitSlots, TheHeldUnitDroppedOffTheMapGoesBackWhereItWasPickedUp) {
  for (uint32_t area : {0u, 8u, 499u, 600u, 0xffffffffu}) {
    SCOPED_TRACE(area);
    SetUp();
    const uint32_t other = Make(UNIT_ARMOR, PLAYER_GER, 1);
    const uint32_t unit = Make(UNIT_INFANTRY, PLAYER_GER, 1);
    PickUpUnit(unit, false);
    DropHeldUnit(area, false);
    EXPECT_EQ(gSelection.heldUnit, 0u);
    EXPECT_EQ(gUnits[unit].area, 1u);
    EXPECT_THAT(WalkArea(1), ElementsAre(unit, other));
    ExpectAreaListConsistent(1);
  }
}

TEST_F(UnitSlots, RepairingOneAreaLeavesTheListsOfOthersWhole) {
  const uint32_t y = Make(UNIT_INFANTRY, PLAYER_GER, 2);
  const uint32_t x = Make(UNIT_INFANTRY, PLAYER_GER, 2);
  const uint32_t z = Make(UNIT_INFANTRY, PLAYER_GER, 2);
  const uint32_t w = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t a = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  gUnits[x].area = 1;  // says area 1, linked in area 2's list
  gUnits[w].area = 5;  // says area 5, linked in area 1's list
  RepairAreaUnitList(1);
  EXPECT_THAT(WalkArea(2), ElementsAre(z, y));
  EXPECT_THAT(WalkArea(1), ElementsAre(a, x));
  EXPECT_THAT(WalkArea(5), ElementsAre(w));  // its area field names its list
  for (uint32_t area : {1u, 2u, 5u}) ExpectAreaListConsistent(area);
  EXPECT_EQ(gUnitListDamageCount, 0u);
}

TEST_F(UnitSlots, AWalkWithTheHeldUnitGoesOnPastItInACargoList) {
  const uint32_t fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  const uint32_t k1 = Make(UNIT_INFANTRY, PLAYER_GER, 3);
  const uint32_t held = Make(UNIT_INFANTRY, PLAYER_GER, 3);
  const uint32_t k2 = Make(UNIT_INFANTRY, PLAYER_GER, 3);
  for (uint32_t u : {k1, held, k2}) LoadOnto(fleet, u);
  PickUpUnit(held, false);
  EXPECT_EQ(CarrierOf(held), fleet);  // the hand takes it out of its area, not off the carrier

  std::vector<uint32_t> cargo;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (uint32_t u = NextUnit(walk, gUnits[fleet].node, 0, UNIT_WALK_HELD, 0, 0, LIST_SLOT_ABOARD)) {
    cargo.push_back(u);
    if (cargo.size() > 10) break;
  }
  EXPECT_THAT(cargo, ElementsAre(k2, held, k1));
  EXPECT_THAT(WalkArea(3, UNIT_WALK_HELD), ElementsAre(k2, k1, fleet, held));
}

TEST_F(UnitSlots, ACarriedUnitHeadsNoCargoList) {
  const uint32_t fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  const uint32_t a = Make(UNIT_INFANTRY, PLAYER_GER, 3);
  const uint32_t b = Make(UNIT_INFANTRY, PLAYER_GER, 3);
  LoadOnto(fleet, a);
  LoadOnto(fleet, b);
  // b's slot-1 next is a, the next member of the fleet's list, not cargo of b.
  EXPECT_THAT(WalkCargo(b), ElementsAre());
  EXPECT_EQ(gUnitListDamageCount, 0u);
  EXPECT_THAT(WalkCargo(fleet), ElementsAre(b, a));
}

TEST_F(UnitSlots, ACarrierUnderConstructionTakesNoCargo) {
  const uint32_t building = CreateUnits(UNIT_TRANSPORT_FLEET, PLAYER_GER, 1, 2, true, true, 0);
  const uint32_t inf = Make(UNIT_INFANTRY, PLAYER_GER, 2);
  PickUpUnit(inf, false);
  LoadOnto(building, inf);
  EXPECT_EQ(CarrierOf(inf), 0u);
  EXPECT_THAT(WalkCargo(building), ElementsAre());
  // Production finishes it: the held unit stays in the hand, in no list.
  gUnits[building].buildArea = 0;
  PlaceUnit(building, 3, true, true);
  EXPECT_EQ(gSelection.heldUnit, inf);
  EXPECT_EQ(gUnits[inf].area, 0u);
  EXPECT_EQ(gUnits[inf].link[0].container, 0u);
  EXPECT_THAT(WalkArea(3), ElementsAre(building));
}

TEST_F(UnitSlots, SplittingTheHeldStackInAFullTableKeepsEveryCopyInItsArea) {
  const uint32_t stack = Make(UNIT_MILITIA, PLAYER_GER, 1);
  gUnits[stack].multiplicity = 4;
  while (AllocUnit(PLAYER_JAP, UNIT_INFANTRY) != 0) {
  }
  DeleteUnit(100, false, false);
  PickUpUnit(stack, false);  // one slot: one copy, the hand holds a stack of 3
  EXPECT_EQ(gUnits[stack].multiplicity, 3);
  DeleteUnit(200, false, false);
  DeleteUnit(300, false, false);
  DropHeldUnit(2, false);
  EXPECT_THAT(WalkArea(2), ElementsAre(stack));
  EXPECT_THAT(WalkArea(1), UnorderedElementsAre(100u, 200u, 300u));
  int32_t total = 0;
  for (uint32_t id = 1; id < gUnitCount; ++id) {
    if (gUnits[id].type != UNIT_MILITIA) continue;
    total += UnitMultiplicity(id);
    EXPECT_NE(gUnits[id].link[0].container, 0u) << id;
  }
  EXPECT_EQ(total, 4);
}

TEST_F(UnitSlots, CarrierNumbersFollowASupplyUnitThatChangesHands) {
  gAreas[5].owner = PLAYER_JAP;  // allied land
  const uint32_t t1 = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  LoadOnto(t1, Make(UNIT_INFANTRY, PLAYER_GER, 3));
  const uint32_t supply = Make(UNIT_SUPPLY, PLAYER_GER, 1);
  LoadOnto(supply, Make(UNIT_INFANTRY, PLAYER_GER, 1));
  const uint32_t t2 = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  LoadOnto(t2, Make(UNIT_INFANTRY, PLAYER_GER, 3));
  const uint32_t jap = Make(UNIT_TRANSPORT_FLEET, PLAYER_JAP, 3);
  LoadOnto(jap, Make(UNIT_INFANTRY, PLAYER_JAP, 3));
  EXPECT_EQ(gUnits[t2].carrierNumber, 3u);
  EXPECT_EQ(gUnits[jap].carrierNumber, 1u);

  PlaceUnit(supply, 5, false, true);
  ASSERT_EQ(gUnits[supply].owner, PLAYER_JAP);
  EXPECT_EQ(gUnits[t1].carrierNumber, 1u);
  EXPECT_EQ(gUnits[t2].carrierNumber, 2u);
  EXPECT_EQ(gUnits[supply].carrierNumber, 1u);
  EXPECT_EQ(gUnits[jap].carrierNumber, 2u);
}

// A unit lost in battle frees the supply reserved for it; the freed supply
// counts again in its own area at once, wherever it stands and whether or
// not the loss recounts the unit's area.
// A stack taken back off the sea to the area it came from, still linked to
// the transport it rode on, is unloaded whole: none of its units stays
// aboard a transport in another area.
TEST_F(UnitSlots, AStackUnloadedAwayFromItsCarrierLeavesItWhole) {
  const uint32_t transport = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  const uint32_t stack = Make(UNIT_SUPPLY, PLAYER_GER, 3);
  LoadOnto(transport, stack);
  gUnits[stack].multiplicity = 3;
  PlaceUnit(stack, 6, true, false);  // the placement's carried check is the move layer's
  ASSERT_EQ(CarrierOf(stack), transport);
  LoadOnto(0, stack);
  EXPECT_EQ(WalkCargo(transport), std::vector<uint32_t>{});
  uint32_t supply = 0;
  for (uint32_t id : WalkArea(6)) {
    EXPECT_EQ(CarrierOf(id), 0u) << id;
    supply += gUnits[id].type == UNIT_SUPPLY ? 1 : 0;
  }
  EXPECT_EQ(supply, 3u);
  ExpectAreaListConsistent(6);
}

TEST_F(UnitSlots, SupplyFreedByALostUnitCountsAgainWhereItStands) {
  gGameHooks.RecomputeAreaStatus = RecomputeAreaStatus;
  for (const bool recompute : {false, true}) {
    SCOPED_TRACE(recompute ? "the loss recounts its area" : "the loss recounts nothing");
    const uint32_t attacker = Make(UNIT_INFANTRY, PLAYER_GER, 2);
    const uint32_t here = Make(UNIT_SUPPLY, PLAYER_GER, 2);
    const uint32_t there = Make(UNIT_SUPPLY, PLAYER_GER, 3);
    UnitRecord& holder = gUnits[attacker];
    for (const uint32_t s : {here, there}) {
      holder.reservedSupply[holder.reservedCount] = static_cast<int16_t>(s);
      holder.reservedArea[holder.reservedCount] = 2;
      ++holder.reservedCount;
      gUnits[s].supplyReservedFor = static_cast<int16_t>(attacker);
      gUnits[s].reservationArea = 2;
    }
    RecomputeAreaStatus(0);
    ASSERT_EQ(gAreas[2].unitCount[UNIT_SUPPLY][PLAYER_GER], 0) << "reserved supply is not counted";
    ASSERT_EQ(gAreas[3].unitCount[UNIT_SUPPLY][PLAYER_GER], 0);
    DeleteUnit(attacker, recompute, true);
    EXPECT_EQ(gAreas[2].unitCount[UNIT_SUPPLY][PLAYER_GER], 1);
    EXPECT_EQ(gAreas[3].unitCount[UNIT_SUPPLY][PLAYER_GER], 1);
    EXPECT_EQ(gAreas[2].unitCount[UNIT_INFANTRY][PLAYER_GER], 0);
    DeleteUnit(here, true, false);
    DeleteUnit(there, true, false);
  }
}

TEST_F(UnitSlots, ReservedSupplyAboardIsSparedAndNoReservationOutlivesItsUnit) {
  const uint32_t fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  const uint32_t inf = Make(UNIT_INFANTRY, PLAYER_GER, 3);
  const uint32_t mine = Make(UNIT_SUPPLY, PLAYER_GER, 3);     // reserved for inf, aboard
  const uint32_t theirs = Make(UNIT_SUPPLY, PLAYER_GER, 3);   // reserved for a unit ashore
  const uint32_t ashore = Make(UNIT_ARMOR, PLAYER_GER, 2);
  for (uint32_t u : {inf, mine, theirs}) LoadOnto(fleet, u);
  auto reserve = [](uint32_t supply, uint32_t unit, uint32_t area) {
    UnitRecord& holder = gUnits[unit];
    holder.reservedSupply[holder.reservedCount] = static_cast<int16_t>(supply);
    holder.reservedArea[holder.reservedCount] = static_cast<int16_t>(area);
    ++holder.reservedCount;
    gUnits[supply].supplyReservedFor = static_cast<int16_t>(unit);
    gUnits[supply].reservationArea = static_cast<int16_t>(area);
  };
  reserve(mine, inf, 3);
  reserve(theirs, ashore, 3);

  PlaceUnit(fleet, 0, false, false);
  EXPECT_FALSE(IsLiveUnit(inf));
  EXPECT_THAT(gHookLog.destroyed, ElementsAre(inf));
  for (uint32_t s : {mine, theirs}) {
    EXPECT_TRUE(IsLiveUnit(s)) << s;
    EXPECT_EQ(CarrierOf(s), 0u) << s;
    EXPECT_EQ(gUnits[s].area, 3u) << s;
  }
  EXPECT_EQ(gUnits[mine].supplyReservedFor, 0);  // its unit is gone: free again
  EXPECT_EQ(gUnits[mine].reservationArea, 0);
  EXPECT_EQ(gUnits[theirs].supplyReservedFor, static_cast<int16_t>(ashore));
  EXPECT_THAT(WalkArea(3), ElementsAre(mine));   // reserved supply stays out of walks

  // A reserved supply unit that is deleted leaves its unit's list.
  const uint32_t other = Make(UNIT_SUPPLY, PLAYER_GER, 2);
  reserve(other, ashore, 2);
  DeleteUnit(theirs, false, false);
  ASSERT_EQ(gUnits[ashore].reservedCount, 1);
  EXPECT_EQ(gUnits[ashore].reservedSupply[0], static_cast<int16_t>(other));
  EXPECT_EQ(gUnits[ashore].reservedArea[0], 2);
  EXPECT_EQ(gUnits[ashore].reservedSupply[1], 0);
}

TEST_F(UnitSlots, CargoOfAnySizeMovesAndGoesWithItsCarrier) {
  struct Case {
    const char* what;
    void (*act)(uint32_t fleet);
    bool cargoLives;
  };
  const Case cases[] = {
      {"moved", [](uint32_t f) { PlaceUnit(f, 6, true, false); }, true},
      {"deleted", [](uint32_t f) { DeleteUnit(f, false, true); }, false},
      {"taken off the map", [](uint32_t f) { PlaceUnit(f, 0, true, false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const uint32_t fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
    std::vector<uint32_t> cargo;
    for (int i = 0; i < 150; ++i) {
      cargo.push_back(Make(UNIT_INFANTRY, PLAYER_GER, 3));
      LoadOnto(fleet, cargo.back());
    }
    c.act(fleet);
    uint32_t left = 0;
    for (uint32_t u : cargo) {
      if (c.cargoLives) {
        left += IsLiveUnit(u) && gUnits[u].area == 6 && CarrierOf(u) == fleet;
      } else {
        left += gUnits[u].type == UNIT_FREE_SLOT;
      }
    }
    EXPECT_EQ(left, 150u);
    EXPECT_EQ(WalkArea(3).size(), 0u);
    EXPECT_EQ(WalkArea(6).size(), c.cargoLives ? 151u : 0u);
  }
}

TEST_F(UnitSlots, ABadFreeListLinkStaysOutOfCargoLists) {
  const uint32_t a = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t b = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  const uint32_t cargo = Make(UNIT_INFANTRY, PLAYER_GER, 3);
  LoadOnto(fleet, cargo);
  DeleteUnit(a, false, false);
  DeleteUnit(b, false, false);           // free list: b, a
  gUnits[b].link[1].prev = fleet;        // names a carrier instead of the sentinel
  EXPECT_EQ(AllocUnit(PLAYER_GER, UNIT_ARMOR), b);
  EXPECT_EQ(gUnitListDamageCount, 1u);
  EXPECT_THAT(WalkCargo(fleet), ElementsAre(cargo));
  EXPECT_EQ(CarrierOf(cargo), fleet);
  EXPECT_EQ(gUnits[fleet].link[1].prev, 0u);
  EXPECT_EQ(AllocUnit(PLAYER_GER, UNIT_ARMOR), a);
  EXPECT_EQ(AllocUnit(PLAYER_GER, UNIT_ARMOR), cargo + 1);
  EXPECT_THAT(WalkCargo(fleet), ElementsAre(cargo));

  // A free slot whose next link names a unit in use: that unit's links stay.
  const uint32_t c = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t d = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  DeleteUnit(c, false, false);
  DeleteUnit(d, false, false);           // free list: d, c
  gUnits[d].link[1].next = cargo;
  EXPECT_EQ(AllocUnit(PLAYER_GER, UNIT_ARMOR), d);
  EXPECT_EQ(gUnits[cargo].link[1].prev, fleet);
  EXPECT_EQ(CarrierOf(cargo), fleet);
  EXPECT_EQ(AllocUnit(PLAYER_GER, UNIT_ARMOR), c);
}

// --- Walks while the list changes ------------------------------------------

// The rules delete or move the unit a walk has just returned, and its cargo
// with it; the walk goes on with the units that are still in the list.
TEST_F(UnitSlots, WalksGoOnWhenTheCurrentUnitLeaves) {
  struct Case {
    const char* what;
    uint32_t area;        // 3 at sea, 2 in port
    uint32_t carrierType;
    uint32_t cargoType;
    int trigger;          // index of the unit acted on: 1 the carrier, 0 the unit before it
    void (*act)(uint32_t carrier);
    std::vector<int> walk;  // 0 first, 1 carrier, 2 and 3 its cargo, 4 last
  };
  const std::vector<Case> cases = {
      {"carrier deleted at sea with its cargo", 3, UNIT_TRANSPORT_FLEET, UNIT_INFANTRY, 1,
       [](uint32_t c) { DeleteUnit(c, true, true); }, {0, 1, 4}},
      {"carrier moved with its cargo", 3, UNIT_TRANSPORT_FLEET, UNIT_INFANTRY, 1,
       [](uint32_t c) { PlaceUnit(c, 6, false, true); }, {0, 1, 4}},
      {"carrier taken off the map", 3, UNIT_TRANSPORT_FLEET, UNIT_INFANTRY, 1,
       [](uint32_t c) { PlaceUnit(c, 0, false, false); }, {0, 1, 4}},
      {"carrier deleted and its slot reused in the same area", 3, UNIT_TRANSPORT_FLEET, UNIT_INFANTRY, 1,
       [](uint32_t c) {
         DeleteUnit(c, false, false);
         const uint32_t again = AllocUnit(PLAYER_GER, UNIT_HEAVY_FLEET);
         EXPECT_EQ(again, c);
         PlaceUnit(again, 3, true, false);
       },
       {0, 1, 4}},
      {"carrier fleet deleted in port leaves its groups", 2, UNIT_CARRIER_FLEET, UNIT_CARRIER_AIRGROUP, 1,
       [](uint32_t c) { DeleteUnit(c, false, false); }, {0, 1, 3, 2, 4}},
      {"the next unit deleted with its cargo", 3, UNIT_TRANSPORT_FLEET, UNIT_INFANTRY, 0,
       [](uint32_t c) { DeleteUnit(c, false, false); }, {0, 4}},
      {"the carrier stays and unloads one unit", 3, UNIT_TRANSPORT_FLEET, UNIT_INFANTRY, 1,
       [](uint32_t c) {
         const uint32_t first = gUnits[c].link[0].next;
         LoadOnto(0, first);
         PlaceUnit(first, 6, false, false);
       },
       {0, 1, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // Walk order (newest first): last, carrier, cargo 3, cargo 2, first.
    uint32_t ids[5];
    ids[4] = Make(UNIT_HEAVY_FLEET, PLAYER_GER, c.area);
    ids[2] = Make(c.cargoType, PLAYER_GER, c.area);
    ids[3] = Make(c.cargoType, PLAYER_GER, c.area);
    ids[1] = Make(c.carrierType, PLAYER_GER, c.area);
    ids[0] = Make(UNIT_HEAVY_FLEET, PLAYER_GER, c.area);
    LoadOnto(ids[1], ids[2]);
    LoadOnto(ids[1], ids[3]);

    std::vector<uint32_t> seen;
    UnitWalk walk;
    InitUnitWalk(walk);
    while (uint32_t u = NextAreaUnit(walk, c.area, 0, 0, 0)) {
      seen.push_back(u);
      if (u == ids[c.trigger]) c.act(ids[1]);
      if (seen.size() > 10) break;
    }
    std::vector<uint32_t> expected;
    for (int i : c.walk) expected.push_back(ids[i]);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(gUnitListDamageCount, 0u);
    ExpectAreaListConsistent(c.area);
  }
}

// --- Repair, new game and editor ------------------------------------------

TEST_F(UnitSlots, RepairUnit) {
  uint32_t u = Make(UNIT_ARMOR, PLAYER_GER, 1);
  gUnits[u].damage = 2;
  gUnits[u].damage2 = 1;
  gUnits[u].moveSteps = 3;
  gUnits[u].reservedCount = 2;
  gUnits[u].repairDelay = 1;
  RepairUnit(u);  // a delay step is owed first
  EXPECT_EQ(gUnits[u].damage, 2);
  EXPECT_EQ(gUnits[u].repairDelay, 0);
  EXPECT_EQ(gUnits[u].worstDamage, 2);
  EXPECT_EQ(gUnits[u].undoFloor, 2);
  EXPECT_EQ(gUnits[u].damage2, 0u);
  EXPECT_EQ(gUnits[u].reservedCount, 0);
  RepairUnit(u);
  EXPECT_EQ(gUnits[u].damage, 1);
  EXPECT_THAT(gHookLog.sounds, ElementsAre(25u, 25u));
  EXPECT_EQ(gHookLog.synced.back(), u);
  EXPECT_EQ(gHookLog.recomputed.back(), 0u);

  gUnits[u].damage = 0;
  RepairUnit(u);
  EXPECT_EQ(gHookLog.sounds.size(), 2u);  // undamaged: nothing happens

  // A rail line's repair takes 5 of its capacity for the turn, never more
  // than it offers at its new damage: a captured line (damage 2) repaired
  // twice in one turn is not overdrawn.
  uint32_t rail = Make(UNIT_RAIL_LINE, PLAYER_GER, 1);
  uint32_t mine = Make(UNIT_INFANTRY, PLAYER_GER, 2);
  uint32_t theirs = Make(UNIT_INFANTRY, PLAYER_JAP, 4);
  const int32_t bonus = GetUnitAttribute(rail, ATTR_TRANSPORT_CAPACITY);  // what the side adds to the table
  const auto repairTwice = [&](int32_t capacity, uint32_t afterFirst, uint32_t afterSecond) {
    SCOPED_TRACE(capacity);
    gUnitTypes[UNIT_RAIL_LINE].sets[PLAYER_GER][ATTR_TRANSPORT_CAPACITY] = capacity - bonus;
    ASSERT_EQ(GetUnitAttribute(rail, ATTR_TRANSPORT_CAPACITY), capacity);
    gUnits[rail].damage = 2;
    gUnits[rail].transportUsed = 0;
    RepairUnit(rail);
    EXPECT_EQ(gUnits[rail].damage, 1);
    EXPECT_EQ(gUnits[rail].transportUsed, afterFirst);
    RepairUnit(rail);
    EXPECT_EQ(gUnits[rail].damage, 0);
    EXPECT_EQ(gUnits[rail].transportUsed, afterSecond);
  };
  gUnits[mine].supplyRequests = 3;
  gUnits[theirs].supplyRequests = 3;
  repairTwice(10, 5, 10);
  EXPECT_EQ(gUnits[mine].supplyRequests, 0);
  EXPECT_EQ(gUnits[theirs].supplyRequests, 3);
  repairTwice(5, 2, 5);  // half of 5 at damage 1, then the whole line: not 5 below nothing
  gUnitTypes[UNIT_RAIL_LINE].sets[PLAYER_GER][ATTR_TRANSPORT_CAPACITY] = 0;
}

TEST_F(UnitSlots, PopulateScenarioUnits) {
  gNations[1].atWar[PLAYER_GER] = 0;
  gNations[2].atWar[PLAYER_JAP] = 1;  // area 4's nation is at war with its owner
  gPlayerList[PLAYER_JAP] = 8;
  gAreas[1].initialUnits[UNIT_INFANTRY] = 1203;  // 3 normal, 2 veterans, 1 elite
  gAreas[1].initialUnits[UNIT_FACTORY] = 1101;   // 1 normal, 1 damaged once, 1 twice
  gAreas[1].initialUnits[UNIT_RESOURCE] = 1;
  gAreas[1].damagedResources[0] = 1;
  gAreas[1].damagedResources[2] = 2;
  gAreas[1].initialUnits[UNIT_SUPPLY] = 1;
  gAreas[4].initialUnits[UNIT_ARMOR] = 2;
  gAreas[4].initialUnits[UNIT_FACTORY] = 1;
  gAreas[2].initialUnits[UNIT_MILITIA] = 4;
  gAreas[2].explicitNation = 7;
  gAreas[2].explicitNationCount = 1;
  gAreas[3].owner = PLAYER_GER;                  // an owned sea area
  gAreas[3].initialUnits[UNIT_INFANTRY] = 2;
  gAreas[3].initialUnits[UNIT_LIGHT_FLEET] = 1;
  gAreas[7].initialUnits[UNIT_FREE_SLOT] = 3;    // the free-slot marker is no unit type
  for (uint32_t p = 1; p <= 6; ++p) gPlayers[p].words[OPTION_ADVANCED_SUPPLY] = p == 1 ? 0 : 1;

  PopulateScenarioUnits();
  EXPECT_EQ(gPlayers[PLAYER_NEU].words[OPTION_ADVANCED_SUPPLY], 0);

  std::vector<uint32_t> inf = WalkArea(1, 0, 0, UNIT_INFANTRY);
  ASSERT_EQ(inf.size(), 6u);
  int experience[3] = {0, 0, 0};
  for (uint32_t u : inf) ++experience[gUnits[u].experience];
  EXPECT_EQ(experience[0], 3);
  EXPECT_EQ(experience[1], 2);
  EXPECT_EQ(experience[2], 1);

  std::vector<uint32_t> factories = WalkArea(1, 0, 0, UNIT_FACTORY);
  ASSERT_EQ(factories.size(), 3u);
  int damage[3] = {0, 0, 0};
  for (uint32_t u : factories) ++damage[gUnits[u].damage];
  EXPECT_EQ(damage[0], 1);
  EXPECT_EQ(damage[1], 1);
  EXPECT_EQ(damage[2], 1);

  std::vector<uint32_t> resources = WalkArea(1, 0, 0, UNIT_RESOURCE);
  ASSERT_EQ(resources.size(), 4u);
  std::multiset<int> delays;
  for (uint32_t u : resources) {
    delays.insert(gUnits[u].repairDelay);
    if (gUnits[u].repairDelay > 0) {
      EXPECT_EQ(gUnits[u].damage, 2);
      EXPECT_EQ(gUnits[u].repairDelayInitial, gUnits[u].repairDelay);
    }
  }
  EXPECT_EQ(delays, (std::multiset<int>{0, 1, 3, 3}));
  EXPECT_EQ(gAreas[1].damagedResources[2], 2);  // the scenario's counts stay as loaded

  EXPECT_EQ(WalkArea(1, 0, 0, UNIT_SUPPLY).size(), 5u);

  // Units of an area whose nation is at war with its owner take the owner's
  // home nation; factories keep the area's.
  for (uint32_t u : WalkArea(4, 0, 0, UNIT_ARMOR)) EXPECT_EQ(gUnits[u].nation, 8u);
  for (uint32_t u : WalkArea(4, 0, 0, UNIT_FACTORY)) EXPECT_EQ(gUnits[u].nation, 2u);

  // k = 1: every other unit takes the explicit nation.
  int explicitNation = 0;
  for (uint32_t u : WalkArea(2)) explicitNation += gUnits[u].nation == 7;
  EXPECT_EQ(explicitNation, 2);

  // At sea only the fleet stays: the infantry found no transport.
  std::vector<uint32_t> atSea = WalkArea(3);
  ASSERT_EQ(atSea.size(), 1u);
  EXPECT_EQ(gUnits[atSea[0]].type, UNIT_LIGHT_FLEET);
  EXPECT_EQ(gHookLog.destroyed.size(), 2u);
  EXPECT_THAT(WalkArea(7), ElementsAre());
}

TEST_F(UnitSlots, EditorAddUnits) {
  gHookLog.mouseArea = 3;
  EditorAddUnits();
  EXPECT_THAT(WalkArea(3), ElementsAre());  // not in edit mode
  gHookLog.editMode = true;
  gAreas[3].owner = PLAYER_JAP;
  EditorAddUnits();
  EXPECT_EQ(gAreas[3].owner, PLAYER_GER);
  std::multiset<uint32_t> types;
  for (uint32_t u : WalkArea(3)) types.insert(gUnits[u].type * 10 + gUnits[u].owner);
  EXPECT_EQ(types, (std::multiset<uint32_t>{31, 34, 131, 134, 151, 154}));
  gHookLog.mouseArea = 1;
  EditorAddUnits();
  types.clear();
  for (uint32_t u : WalkArea(1)) {
    types.insert(gUnits[u].type * 10 + gUnits[u].owner);
    EXPECT_EQ(gUnits[u].nation, PlayerHomeNation(gUnits[u].owner));
    EXPECT_EQ(gUnits[u].homeArea, 1u);
  }
  EXPECT_EQ(types, (std::multiset<uint32_t>{31, 34, 51, 54, 81, 84}));
}

TEST(GameHooksStandIns, RunWithoutTheOtherSubsystems) {
  ClearGameTables();
  ResetGameHooks();
  InstallUnitTypes();
  gAreaCount = 3;
  MakeArea(1, PLAYER_GER, AREA_KIND_SEA);
  MakeArea(2, PLAYER_GER, 2);
  uint32_t fleet = CreateUnits(UNIT_TRANSPORT_FLEET, PLAYER_GER, 1, 1, false, true, 0);
  uint32_t inf = CreateUnits(UNIT_INFANTRY, PLAYER_GER, 1, 1, false, true, 0);
  LoadOnto(fleet, inf);
  EXPECT_EQ(gUnits[inf].dice.count, 0);  // an empty pool until the rules fill it
  PickUpUnit(fleet, true);
  gSelection.supplyMoveCount = 3;
  DropHeldUnit(2, true);
  EXPECT_EQ(gSelection.supplyMoveCount, 0u);
  EXPECT_EQ(gUnits[inf].area, 2u);
  RepairUnit(fleet);
  DeleteUnit(fleet, true, true);
  EXPECT_FALSE(IsLiveUnit(inf));
  const uint32_t count = gUnitCount;
  EditorAddUnits();  // the stand-in reports no edit mode: nothing is made
  EXPECT_EQ(gUnitCount, count);
  EXPECT_EQ(gUnits[UNIT_FREE_SENTINEL].link[1].next, fleet);
}

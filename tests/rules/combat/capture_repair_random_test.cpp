// Random captures, instant units, damage and repairs on the small front,
// checking after every step that each unit is accounted for: every list is
// whole, every unit on the map stands in its area's list once, every unit
// off the map is being built, and a unit that went was recorded as gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "capture_fixture.h"
#include "rules/combat/capture.h"
#include "rules/combat/repair.h"
#include "rules/economy/production.h"

namespace {

// Puts 60 random units on the front, then runs 200 random steps of capture, damage and repair,
// production, instant units or plain additions. live holds the units from before a step and now
// those after it: a unit missing from now must be in gHookLog.gone, which is emptied before the
// action, and a new one is allowed only where creates is set. Estimated units are deleted before
// live is read again, so they stay out of the next comparison.
class CaptureRepairRandomTest : public CombatFront {};

TEST_F(CaptureRepairRandomTest, EveryUnitIsAccountedForAfterEachStep) {
  // The fixed seed makes a failing step repeatable. One pick more or fewer shifts the choices
  // after it, and with them the totals checked at the end.
  std::mt19937 rng(20261219);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  const uint32_t landAreas[] = {1, 2, 3, 4, 5, 6, 7};
  const uint32_t seaAreas[] = {10, 11, 12};
  const uint32_t players[] = {PLAYER_GER, PLAYER_SOV};
  const uint32_t landTypes[] = {UNIT_INFANTRY, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_FIGHTER, UNIT_RAIL_LINE,
                                UNIT_RESOURCE, UNIT_FACTORY};
  const uint32_t seaTypes[] = {UNIT_TRANSPORT_FLEET, UNIT_HEAVY_FLEET, UNIT_SUBMARINE_FLEET, UNIT_CARRIER_FLEET};
  for (uint32_t t = 1; t <= 21; ++t) gBuildRestrict[3][t] = 5;
  gInstantUnitRules.count = 1;
  // The last field is unitsRemaining, set high so that the rule has units to give over many steps.
  gInstantUnitRules.entries[0] = InstantUnitRule{0, 3, UNIT_MILITIA, 1, 0, 999};
  auto addUnit = [&] {
    const uint32_t owner = players[pick(2)];
    if (pick(3) == 0) {
      const uint32_t area = seaAreas[pick(3)];
      const uint32_t u = Unit(seaTypes[pick(4)], owner, area);
      if ((gUnits[u].type == UNIT_TRANSPORT_FLEET || gUnits[u].type == UNIT_CARRIER_FLEET) && pick(2) == 0) {
        const uint32_t cargo =
            Unit(gUnits[u].type == UNIT_CARRIER_FLEET ? UNIT_CARRIER_AIRGROUP : UNIT_INFANTRY, owner, area);
        LoadOnto(u, cargo);
      }
    } else {
      Unit(landTypes[pick(7)], owner, landAreas[pick(7)]);
    }
  };
  for (int i = 0; i < 60; ++i) addUnit();

  std::set<uint32_t> live = LiveUnits();
  size_t lost = 0;
  size_t rebuilt = 0;
  size_t captured = 0;
  for (int step = 0; step < 200; ++step) {
    SCOPED_TRACE(step);
    gHookLog.gone.clear();
    const uint32_t action = pick(5);
    bool creates = false;
    if (action == 0) {
      const uint32_t area = landAreas[pick(7)];
      const uint32_t owner = players[pick(2)];
      // Counted before the call, while the old owner can still be read; giving an area to its own
      // holder is no capture.
      captured += gAreas[area].owner != owner ? 1 : 0;
      ChangeAreaOwner(area, owner, pick(4) == 0);
    } else if (action == 1) {
      for (uint32_t u : live) {
        if (IsLiveUnit(u) && gUnits[u].area != 0 && pick(4) == 0) gUnits[u].damage = static_cast<int32_t>(1 + pick(2));
      }
      SendDamagedUnitsToRepair();
    } else if (action == 2) {
      // Production brings the repaired units back.
      for (uint32_t u : live) {
        if (IsLiveUnit(u) && gUnits[u].area == 0 && gUnits[u].buildArea != 0 && pick(2) == 0) {
          gUnits[u].buildRemaining = 0;
          PlaceBuiltUnit(u);
          // A unit counts as rebuilt only if it got an area, which allows for a placement that
          // leaves it off the map.
          rebuilt += gUnits[u].area != 0 ? 1 : 0;
        }
      }
    } else if (action == 3) {
      creates = true;
      const uint32_t area = landAreas[pick(7)];
      gAreas[area].nation = 3;
      // The defender must be whoever holds the area now, so nation 3 follows that owner and the
      // attacker is the other side.
      gNations[3].controller = gAreas[area].owner;
      const uint32_t attacker = gAreas[area].owner == PLAYER_GER ? PLAYER_SOV : PLAYER_GER;
      Unit(UNIT_INFANTRY, attacker, area);
      // About half the calls are estimates; their units carry creationFlag and are deleted below.
      CreateInstantUnits(3, attacker, area, pick(2) == 0, false);
    } else {
      creates = true;
      addUnit();
    }
    ExpectUnitsAccountedFor();
    const std::set<uint32_t> now = LiveUnits();
    for (uint32_t u : live) {
      if (now.count(u) != 0) continue;
      EXPECT_NE(std::find(gHookLog.gone.begin(), gHookLog.gone.end(), u), gHookLog.gone.end())
          << "unit " << u << " vanished without a record";
    }
    if (!creates) {
      for (uint32_t u : now) EXPECT_NE(live.count(u), 0u) << "unit " << u << " appeared";
    }
    for (uint32_t u : now) {
      EXPECT_TRUE(gUnits[u].area != 0 || gUnits[u].buildArea != 0 || gUnits[u].creationFlag != 0) << u;
    }
    // Estimated instant units are the estimate's to remove.
    for (uint32_t u : now) {
      if (gUnits[u].creationFlag != 0) DeleteUnit(u, false, false);
    }
    lost += gHookLog.gone.size();
    live = LiveUnits();
    // Later steps would build on a broken state and bury the first failure.
    if (HasFailure()) break;
  }
  // The run did what it is for.
  EXPECT_GT(captured, 10u);
  EXPECT_GT(lost, 10u);
  EXPECT_GT(rebuilt, 5u);
}

}  // namespace

/*
 * Pays for units under construction, places the finished ones and reports them. ProductionPhase
 * goes through the unit table once for each remaining cost from -1 to 19, so units nearest
 * completion draw on an area's resource and factory points first. BuildStep takes one payment,
 * then finishes, keeps or deletes the unit, and counts finished ones in a tally that ReportBuilt
 * turns into messages after the last pass. PlaceBuiltUnit puts units on the map, while a supply
 * record is replaced by the units MakeSupplyUnits creates. CancelBuildsWithoutFactory works
 * separately on builds left without a factory.
 */
#include "rules/hooks/net_hooks.h"
#include "rules/economy/production.h"

#include <cstring>
#include <vector>

#include "engine/picture_sets.h"
#include "engine/printf.h"
#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/startup/map_geometry.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "rules/economy/economy_hooks.h"
#include "rules/economy/economy_util.h"
#include "rules/turn/message_log.h"
#include "rules/economy/resources.h"

using economy::AddToCount;
using economy::AreaEnd;
using economy::BuildRemaining;
using economy::UnitEnd;

namespace {

constexpr int32_t kFirstPass = -1;
constexpr int32_t kLastPass = 19;
constexpr uint32_t kPopulationCost = 2;
constexpr uint32_t kLastReportedType = UNIT_SUBMARINE_FLEET;  // 16

// Units finished in one production phase, per area and type.
using BuiltTally = std::vector<uint32_t>;
uint32_t& TallyAt(BuiltTally& tally, uint32_t area, uint32_t type) {
  return tally[area * UNIT_TYPE_SLOTS + type];
}

bool PaidThisPass(const UnitRecord& u, uint32_t player, int32_t remaining) {
  return u.owner == player && BuildRemaining(u) == remaining && u.area < 1 && IsMapArea(u.buildArea) &&
         u.frozen == 0;
}

void StampOrigin(UnitRecord& u, uint32_t area) {
  // An origin year of 0 marks a unit finished for the first time. One that already has an origin
  // has come back through construction, so it is counted as a repair and keeps its origin.
  if (u.originYear == 0) {
    u.builtFlag = 1;
    u.originArea = static_cast<uint16_t>(area);
    u.originYear = static_cast<uint16_t>(gYear);
    u.originMonth = static_cast<uint16_t>(gMonth);
  } else {
    ++u.repairCount;
    u.repairArea = static_cast<uint16_t>(area);
    u.repairYear = static_cast<uint16_t>(gYear);
    u.repairMonth = static_cast<uint16_t>(gMonth);
  }
}

// One unit's turn in a pass: payment, loss of the build area, completion.
void BuildStep(uint32_t id, uint32_t player, BuiltTally& tally) {
  UnitRecord& u = gUnits[id];
  const uint32_t a = u.buildArea;
  AreaRecord& area = gAreas[a];
  bool paid = false;
  // The test for more than 0 keeps an instant unit's -1 from being counted down.
  if (BuildRemaining(u) > 0 && UnusedFactoryPoints(a) > 0 && area.owner == player && area.resPool > 0) {
    --u.buildRemaining;
    AddToCount(area.plannedProduction, -1);
    --area.resPool;
    ReturnFactoryPoints(a, -1);
    gGameHooks.NetSyncUnit(id);
    paid = true;
  } else if (area.owner != player) {
    gGameHooks.NetSendUnitDestroyed(id, 0);
    DeleteUnit(id, false, true);
    return;
  }
  if (BuildRemaining(u) >= 1) return;

  if (u.type == UNIT_SUPPLY) {
    // The construction record goes only once its supply units exist.
    const int32_t made = MakeSupplyUnits(u.owner, area.nation, a, false);
    // The record stays with nothing left to pay, so it can try again in a later phase without
    // another payment.
    if (made == 0) return;
    gGameHooks.NetSendUnitDestroyed(id, 0);
    DeleteUnit(id, true, true);
    TallyAt(tally, a, UNIT_SUPPLY) += static_cast<uint32_t>(made);
    return;
  }
  // The cost has to be settled before PlaceBuiltUnit, which clears the -1 that frees an instant
  // unit from it.
  const uint32_t cost = BuildRemaining(u) == -1 ? 0 : kPopulationCost;
  if (area.popPool >= cost) {
    area.popPool -= cost;
    const uint32_t type = u.type;
    PlaceBuiltUnit(id);
    u.buildArea = 0;
    gGameHooks.NetSyncUnit(id);
    ++TallyAt(tally, a, type);
    StampOrigin(u, a);
  } else if (paid) {
    // Short of population: only this phase's payment goes back.
    ReturnFactoryPoints(a, 1);
    // The unit owed 1 before it paid and owes 1 again. This pass has already gone by its id, so
    // the next attempt comes in the next phase.
    ++u.buildRemaining;
    AddToCount(area.resPool, 1);
    gGameHooks.NetSyncUnit(id);
  }
}

void ReportBuilt(uint32_t player, const BuiltTally& tally) {
  const uint32_t end = AreaEnd();
  for (uint32_t a = 1; a < end; ++a) {
    for (uint32_t t = 1; t <= kLastReportedType; ++t) {
      const uint32_t n = tally[a * UNIT_TYPE_SLOTS + t];
      if (n == 0) continue;
      char16_t line[FORMAT_BUFFER_SIZE];
      if (n == 1) {
        FormatN(FORMAT_BUFFER_SIZE, line, u"@156@built in %s.", gAreas[a].name);
      } else {
        FormatN(FORMAT_BUFFER_SIZE, line, u"@155@x %d built in %s.", n, gAreas[a].name);
      }
      const uint32_t chip = PairChipTexture(player, 0, 0, gAreas[a].nation);
      const auto picture = static_cast<uint32_t>(
          LookupUnitPicture(static_cast<int32_t>(player), static_cast<int32_t>(t), 0, 0));
      const int32_t entry = AddReportMessage(line, player);
      if (entry >= 0) {
        SetMessageValue(entry, 0, chip);
        SetMessageValue(entry, 1, picture);
      }
      // The peers are sent the line and its icons even when the local list did not show it.
      gNetHooks.NetSendLogLine(line, player);
      gNetHooks.NetSendLogIcon(0, chip, player);
      gNetHooks.NetSendLogIcon(1, picture, player);
    }
  }
}

}  // namespace

int32_t MakeSupplyUnits(uint32_t owner, uint32_t nation, uint32_t area, bool asBuilt) {
  if (!IsMapArea(area) || owner >= PLAYER_COUNT) return 0;
  // CreateUnits returns a unit id rather than a number made, so the result is the growth of the
  // area's supply units and the owner's bank together. With 2 in the area and 1 banked before, and
  // 4 and 1 after, it is 2.
  const int64_t before = int64_t{CountUnits(static_cast<int32_t>(owner), area, UNIT_SUPPLY)} + gBankedSupply[owner];
  const uint32_t last = CreateUnits(UNIT_SUPPLY, owner, nation, area, false, false, 0);
  if (last == 0) return 0;
  if (asBuilt && IsLiveUnit(last) && gUnits[last].area == area) {
    // PlaceBuiltUnit takes its destination from buildArea and would return at once if this were
    // not a map area.
    gUnits[last].buildArea = area;
    PlaceBuiltUnit(last);
    // CreateUnits has placed the units already, so the placement above
    // found them in the area and did not recount it: the area that receives
    // them counts them now.
    gGameHooks.RecountPlacedUnit(last);
  }
  const int64_t after = int64_t{CountUnits(static_cast<int32_t>(owner), area, UNIT_SUPPLY)} + gBankedSupply[owner];
  return economy::Clamp32(after > before ? after - before : 0);
}

void ProductionPhase(uint32_t player) {
  if (player >= PLAYER_COUNT) return;
  BuiltTally tally(static_cast<size_t>(AREA_SLOTS) * UNIT_TYPE_SLOTS, 0);
  // The rising order limits a unit to one payment a phase: one that owes 3 is paid in pass 3 and
  // then owes 2, a pass already over. In falling order it would be paid again in pass 2.
  for (int32_t c = kFirstPass; c <= kLastPass; ++c) {
    // The end is read anew for each pass, since making supply units may have added slots.
    const uint32_t end = UnitEnd();
    for (uint32_t id = 1; id < end; ++id) {
      if (!IsLiveUnit(id) || !PaidThisPass(gUnits[id], player, c)) continue;
      BuildStep(id, player, tally);
    }
  }
  const uint32_t end = AreaEnd();
  for (uint32_t a = 1; a < end; ++a) {
    if (gAreas[a].owner == player) gAreas[a].resourcePointsUsed = 0;
  }
  ReportBuilt(player, tally);
}

// Needs a live unit with buildArea set to a map area, and does nothing otherwise. buildArea is
// cleared on the way, so callers that need the area afterwards keep their own copy, as BuildStep
// does.
void PlaceBuiltUnit(uint32_t unit) {
  if (!IsLiveUnit(unit)) return;
  UnitRecord& u = gUnits[unit];
  const uint32_t area = u.buildArea;
  if (!IsMapArea(area)) return;
  // Read as signed, so that a nation of 0 and a stored negative value both take the nation of the
  // area.
  if (static_cast<int32_t>(u.nation) < 1) u.nation = gAreas[area].nation;
  PlaceUnit(unit, area, false, true);
  gGameHooks.NetSendUnitMove(unit, area);
  u.placedArea = area;
  u.baseArea = area;
  u.homeArea = area;
  u.buildArea = 0;
  // A unit standing on the map owes nothing: an instant unit's -1 and the
  // full cost of a unit made and placed at once are both cleared.
  u.buildRemaining = 0;
  u.supplied = 2;
  gGameHooks.NetSyncUnit(unit);
}

void CancelBuildsWithoutFactory() {
  const uint32_t end = UnitEnd();
  for (uint32_t id = 1; id < end; ++id) {
    const UnitRecord& u = gUnits[id];
    // Only units that still owe something are cancelled; fully paid ones and instant ones at -1
    // stay, as do units already on the map.
    if (!IsLiveUnit(id) || BuildRemaining(u) <= 0 || u.area != 0 || u.buildArea == 0) continue;
    UnitWalk walk;
    InitUnitWalk(walk);
    // One factory of the unit's own owner in the build area is enough to keep the build, and its
    // damage is not looked at here.
    if (NextAreaUnit(walk, u.buildArea, 0, static_cast<int32_t>(u.owner), UNIT_FACTORY) != 0) continue;
    gGameHooks.NetSendUnitDestroyed(id, 1);
    DeleteUnit(id, true, true);
  }
}

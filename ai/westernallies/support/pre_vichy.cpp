/*
 * Plays the Western Allies' turn in the west: attacks, front garrisons, a possible pull-back, then
 * holds on units under construction. WaPreVichyCampaign drives it and in 1940 hands over to
 * PullBack when either front estimate passes the limit. PullBack lifts the fleets, evacuates
 * through WaEvacuateFrance, guards the rear and ends by attacking 65 or refilling the front. Wants
 * are global and are written before the fill that uses them. The frozen byte of a unit links
 * WaHoldBuilds on turn 1 with WaReleaseBuildHolds on later turns.
 */
#include "ai/westernallies/support/pre_vichy.h"

#include <vector>

#include "ai/shared/repair/repairs.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/support/support_ops.h"
#include "ai/westernallies/wa_counts.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"

using wa::Own;
using wa::W;

namespace {

constexpr uint32_t kFrance = 11;
// The comparison is strict: an estimate of 60 leaves the front standing, and 61 on either area
// starts the pull-back.
constexpr int32_t kOverwhelming = 60;
constexpr uint32_t kMoveMode = 7;
constexpr uint32_t kMoveFlags = 2048;

WaSupportOps& Ops() { return gWaSupportOps; }
bool IsOurs(uint32_t area) { return Own(area) == PLAYER_UN; }
void Want(uint32_t area, uint32_t type, int32_t v) { SetAiGarrisonWant(area, type, v); }
// Adds to the present want, so unlike Want it gives a different result when it is repeated.
void AddWant(uint32_t area, uint32_t type, int32_t v) { Want(area, type, AiGarrisonWant(area, type) + v); }
void Fill(uint32_t area, int32_t distance) { Ops().AiFillGarrison(area, PLAYER_UN, PLAYER_GER, distance); }
void FillAny(uint32_t area) { Ops().AiFillGarrisonAnyDistance(area, PLAYER_UN, PLAYER_GER); }
int32_t Deploy(uint32_t sea, uint32_t type, int32_t n) { return Ops().AiDeployToSeaArea(sea, PLAYER_UN, type, n); }
void TakeBack(uint32_t area) { Ops().AiTakeBackMoves(area, PLAYER_UN, 1); }
bool EnemyAtWar(uint32_t area) {
  const uint32_t owner = Own(area);
  return owner != PLAYER_UN && AiAtWarOver(area, PLAYER_UN, owner);
}

struct WantRow {
  uint32_t type;
  int32_t want;
};
// Only the listed types are written; wants of other types in the area stay as they are.
void SetWants(uint32_t area, std::initializer_list<WantRow> rows) {
  for (const WantRow& r : rows) Want(area, r.type, r.want);
}

// The caller passes the turn plus 4, so turn 3 asks for 7 infantry in each of 63 and 64.
void FrontWants(int32_t n) {
  SetWants(63, {{UNIT_INFANTRY, n},
                {UNIT_ARTILLERY, 3},
                {UNIT_FLAK, 1},
                {UNIT_FIGHTER, 2},
                {UNIT_TACTICAL_BOMBER, 2},
                {UNIT_MILITIA, 3}});
  SetWants(64, {{UNIT_INFANTRY, n}, {UNIT_ARTILLERY, 2}, {UNIT_FLAK, 3}, {UNIT_MILITIA, 5}});
  Want(24, UNIT_ARTILLERY, 1);
  Want(25, UNIT_FLAK, 1);
}

// Germany's attack on the front looks overwhelming. Both estimates are
// always taken, in this order.
bool FrontOverwhelmed() {
  const int32_t on63 = Ops().AiAttackPotential(63, PLAYER_GER, 1);
  const int32_t on64 = Ops().AiAttackPotential(64, PLAYER_GER, 1);
  return on63 > kOverwhelming || on64 > kOverwhelming;
}

// May run twice in one pull-back, after a lift and again in GuardAfterPullBack. The wants are set,
// not added, so the second run does not raise them.
void BaseAt76() {
  SetWants(76, {{UNIT_SUPPLY, 25}, {UNIT_FIGHTER, 1}, {UNIT_FLAK, 1}, {UNIT_MILITIA, 1}});
  Fill(76, 27);
}

// A lift of one transport into each of two seas, then the fleets into 74;
// true when every deployment met its least count.
bool Lift(uint32_t first, uint32_t second, bool takeBack77) {
  // Stops at the first shortfall and leaves fleets already deployed where they are. Three heavy
  // fleets are asked for and two are enough; the light fleets have no least count.
  if (Deploy(first, UNIT_TRANSPORT_FLEET, 1) < 1) return false;
  if (Deploy(second, UNIT_TRANSPORT_FLEET, 1) < 1) return false;
  if (Deploy(74, UNIT_HEAVY_FLEET, 3) < 2) return false;
  if (takeBack77) TakeBack(77);
  Deploy(74, UNIT_LIGHT_FLEET, 3);
  return true;
}

// True when the fleets reached 74 and the base at 76 was filled.
void LiftAndBase() {
  // The lift by 77 and 74 is tried first, and the one by 371 and 59 only if it fails. The second
  // takes back 77, where the first may have left a transport, once its own heavy fleets are in
  // place. When neither works, the moves at 59, 74 and 77 are taken back and 76 is not filled
  // here.
  if (Ops().SharedResourceGrid(PLAYER_UN, 25, 80) > 0 && Lift(77, 74, false)) {
    BaseAt76();
    return;
  }
  if (Ops().SharedResourceGrid(PLAYER_UN, 25, 27) > 0 && Lift(371, 59, true)) {
    BaseAt76();
    return;
  }
  TakeBack(59);
  TakeBack(74);
  TakeBack(77);
}

void GuardAfterPullBack() {
  // One German transport fleet built is enough to put the guard on 24 and 25 alone; the bases at
  // 76, 80 and 56 are then passed over.
  if (gBuiltCount[PLAYER_GER][UNIT_TRANSPORT_FLEET] >= 1) {
    SetWants(24, {{UNIT_MILITIA, 1}, {UNIT_FLAK, 1}, {UNIT_ARTILLERY, 1}});
    FillAny(24);
    SetWants(25, {{UNIT_INFANTRY, 1}, {UNIT_MILITIA, 1}, {UNIT_FLAK, 1}, {UNIT_ARTILLERY, 1}});
    FillAny(25);
    return;
  }
  BaseAt76();
  SetWants(80, {{UNIT_MILITIA, 1}, {UNIT_INFANTRY, 1}});
  FillAny(80);
  SetWants(56, {{UNIT_MILITIA, 1}, {UNIT_FIGHTER, 1}, {UNIT_TACTICAL_BOMBER, 1}});
  FillAny(56);
}

// With 65 in German hands the forces of 63 and 64 are transferred before the attack, and without a
// state of war nothing is done. Otherwise the front is refilled with 64 first.
void AttackOrRefill(int32_t n) {
  if (Own(65) == PLAYER_GER) {
    if (!EnemyAtWar(65)) return;
    Ops().AiTransferForcesToAlly(PLAYER_UN, 63, 65);
    Ops().AiTransferForcesToAlly(PLAYER_UN, 64, 65);
    Ops().AttackArea(65, PLAYER_UN, PLAYER_GER, 0);
    return;
  }
  SetWants(64, {{UNIT_INFANTRY, n}, {UNIT_ARTILLERY, 2}, {UNIT_FLAK, 3}, {UNIT_MILITIA, 3}});
  Fill(64, 12);
  // 63 keeps the militia want of the front wants: the clearing kept it.
  SetWants(63, {{UNIT_INFANTRY, n}, {UNIT_ARTILLERY, 2}, {UNIT_FLAK, 1}, {UNIT_FIGHTER, 2}, {UNIT_TACTICAL_BOMBER, 2}});
  Fill(63, 12);
}

// The order matters. Moves are undone and transports released first, so that the lift and the
// evacuation can use them. The old wants are cleared before AttackOrRefill, which writes new ones.
void PullBack(int32_t n) {
  Ops().UndoStackMove(0, 63, PLAYER_UN, false);
  Ops().UndoStackMove(0, 64, PLAYER_UN, false);
  Ops().AiClearWantsKeepMilitia(63);
  Ops().AiClearWantsKeepMilitia(64);
  Ops().AiReleaseAllTransports(PLAYER_UN);
  LiftAndBase();
  WaEvacuateFrance();
  GuardAfterPullBack();
  AttackOrRefill(n);
}

// Units of nation 11 itself do not count and so are not evacuated. The map test guards the index
// into gAreas.
bool InFrance(const UnitRecord& u) {
  return u.owner == PLAYER_UN && u.nation != kFrance && IsMapArea(u.area) && gAreas[u.area].nation == kFrance;
}

// The unit's move to 25; a supply unit moves only while its area holds
// spare supply.
bool MoveTo25(uint32_t unit) {
  // Only the yes or no of the supply test is used, not the amount. Other types skip it.
  const UnitRecord& u = gUnits[unit];
  if (u.type == UNIT_SUPPLY) {
    int32_t spare = 0;
    if (!SpareSupplyInArea(u.area, PLAYER_UN, 1, &spare)) return false;
  }
  return Ops().MoveUnit(unit, u.area, 25, kMoveMode, kMoveFlags, 0);
}

struct HoldRow {
  uint16_t area, type;
  int16_t least;
};
// Each row gives the build area, the type and the least build counter for WaHoldBuilds. In a game
// that starts in 1939, carriers and heavy bombers of 25 stay held through turn 2, while the other
// rows are freed on turn 2.
constexpr HoldRow kHolds[] = {
    {293, UNIT_TACTICAL_BOMBER, 1}, {294, UNIT_TACTICAL_BOMBER, 1}, {296, UNIT_FIGHTER, 1},
    {317, UNIT_CARRIER_AIRGROUP, 1}, {317, UNIT_CARRIER_FLEET, 1},  {25, UNIT_HEAVY_BOMBER, 1},
    {25, UNIT_TRANSPORT_FLEET, 1},  {25, UNIT_LIGHT_FLEET, 1},     {25, UNIT_HEAVY_FLEET, 1},
    {25, UNIT_CARRIER_FLEET, 4},
};
constexpr HoldRow kCancels[] = {{64, UNIT_TACTICAL_BOMBER, 1}, {63, UNIT_HEAVY_FLEET, 1}};

}  // namespace

void WaPreVichyCampaign() {
  if (gVichyCreated != 0 || gYear > 1940) return;
  const int32_t n = static_cast<int32_t>(gTurn) + 4;
  for (uint32_t a : {66u, 67u, 343u}) {
    if (EnemyAtWar(a)) Ops().AiAttackArea(a, PLAYER_UN);
  }
  if (!IsOurs(46)) {
    Want(45, UNIT_MILITIA, 1);
    Want(47, UNIT_MILITIA, 1);
  }
  if (W(21, UNIT_LIGHT_FLEET) > 1 && W(16, UNIT_TRANSPORT_FLEET) > 0) {
    Ops().AiSendUnits(16, 21, PLAYER_UN, UNIT_LIGHT_FLEET, 1);
  }
  Want(85, UNIT_MILITIA, 1);
  FillAny(85);
  Want(56, UNIT_SUPPLY, 25);
  FillAny(56);
  FrontWants(n);
  if (IsOurs(65)) Ops().AiComputeGarrisonNeeds(65, PLAYER_UN, PLAYER_GER);
  // The area filled first has first call on units. That is 63 while Germany holds 65; otherwise it
  // is 64, whose wants rise by 3 infantry and 2 artillery: on turn 2, 6 + 3 = 9 infantry.
  if (Own(65) == PLAYER_GER) {
    Fill(63, 12);
    Fill(64, 12);
  } else {
    AddWant(64, UNIT_INFANTRY, 3);
    AddWant(64, UNIT_ARTILLERY, 2);
    Fill(64, 12);
    Fill(63, 12);
  }
  if (IsOurs(65)) FillAny(65);
  // The year is tested first, so the estimates are not taken in 1939. The holds come after the
  // pull-back.
  if (gYear == 1940 && FrontOverwhelmed()) PullBack(n);
  WaFirstTurnHolds();
}

void WaEvacuateFrance() {
  Ops().AiMoveUnitsOnePass(26, 6, PLAYER_UN, UNIT_TRANSPORT_FLEET, 1);
  Ops().AiMoveUnitsOnePass(26, 5, PLAYER_UN, UNIT_TRANSPORT_FLEET, 1);
  // The units to evacuate are listed first: a move changes which units
  // stand in French areas, and each unit is tried once.
  std::vector<uint32_t> units;
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    if (InFrance(gUnits[id]) && gUnits[id].area != 25) units.push_back(id);
  }
  for (uint32_t id : units) {
    // Tested again, because moving an earlier unit may have changed where this one stands.
    if (!InFrance(gUnits[id]) || gUnits[id].area == 25) continue;
    const uint32_t type = gUnits[id].type;
    if (MoveTo25(id)) {
      // Each unit raises the want by 2, so three infantry evacuated add 6.
      AddWant(25, type, 2);
      continue;
    }
    // One retry, once a transport fleet has come into 26. The want is raised whatever the retry
    // returns, but stays as it was when no transport comes.
    if (Ops().AiGatherInRings(26, PLAYER_UN, UNIT_TRANSPORT_FLEET, 1) < 1) continue;
    MoveTo25(id);
    AddWant(25, type, 2);
  }
  Ops().AiStratMoveUnits(80, 25, PLAYER_UN, UNIT_INFANTRY, 1);
  Ops().AiStratMoveUnits(80, 25, PLAYER_UN, UNIT_ARTILLERY, 1);
  Ops().AiStratMoveUnits(56, 25, PLAYER_UN, UNIT_MILITIA, 1);
  Ops().AiStratMoveUnits(56, 25, PLAYER_UN, UNIT_ARTILLERY, 1);
  Ops().AiStratMoveUnits(25, 24, PLAYER_UN, UNIT_INFANTRY, 1);
}

void WaFirstTurnHolds() {
  if (gTurn != 1 || gYear > 1939) {
    WaReleaseBuildHolds();
    return;
  }
  for (const HoldRow& h : kHolds) WaHoldBuilds(h.area, h.type, h.least);
  for (const HoldRow& c : kCancels) Ops().AiCancelBuildsOfType(c.area, c.type, c.least);
}

int32_t WaHoldBuilds(uint32_t buildArea, uint32_t type, int32_t leastCounter) {
  // Units not frozen beforehand are noted first. Those frozen after AiHoldBuilds are then the
  // plan's own and get the mark, while units frozen earlier by another rule keep their value.
  std::vector<uint32_t> free;
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.owner == PLAYER_UN && u.type == type && u.buildArea == buildArea && u.frozen == 0) free.push_back(id);
  }
  Ops().AiHoldBuilds(buildArea, type, leastCounter);
  int32_t held = 0;
  for (uint32_t id : free) {
    if (gUnits[id].frozen == 0) continue;
    gUnits[id].frozen = kWaBuildHoldMark;
    ++held;
  }
  return held;
}

// Goes by date, build area and type alone. It looks at neither the owner nor the frozen byte, so
// WaReleaseBuildHolds tests those itself. The slot test guards the index into gUnits.
bool WaHeldBy1939CarrierHold(uint32_t unit) {
  if (unit >= UNIT_SLOTS || gYear > 1939 || gTurn > 2) return false;
  const UnitRecord& u = gUnits[unit];
  return (u.buildArea == 24 || u.buildArea == 25) && (u.type == UNIT_CARRIER_FLEET || u.type == UNIT_HEAVY_BOMBER);
}

int32_t WaReleaseBuildHolds() {
  int32_t freed = 0;
  // On turn 2 of 1939 a marked light fleet in 25 is freed and a marked carrier fleet there is not;
  // on turn 3 both are.
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    UnitRecord& u = gUnits[id];
    if (u.owner != PLAYER_UN || u.frozen != kWaBuildHoldMark || WaHeldBy1939CarrierHold(id)) continue;
    u.frozen = 0;
    ++freed;
  }
  return freed;
}

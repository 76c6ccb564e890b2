/*
 * Plays Germany's opening turns as fixed scripts of unit moves and attacks. GermanOpening1939 goes
 * for 68 and 97; GermanOpeningWest picks a script by turn and year, and the numbered move
 * functions then go for 65, 63 and 64, each branching on what the attack before it took. Attacks
 * pass through small wrappers that drop a target no longer attackable, so a script may name an
 * area again after it has fallen. Both opening functions finish with GermanHoldBuilds on every
 * path. GermanAttack63And64 stands apart and rewrites the western garrison wants after its
 * attacks.
 */
#include "ai/sides/german/german_openings.h"

#include <iterator>

#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/german/german_operations.h"
#include "ai/sides/german/german_step_ops.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/state/state_queries.h"

namespace {

constexpr uint32_t kWaitMs = 30000;
constexpr int32_t kPickNeeded = 19;       // a pick above this is worth the attack
constexpr int32_t kPickEnough = 15;       // a pick of this or more
constexpr uint32_t kBuildArea = 66;
// Used both to hold builds and to release them, so a type added here is covered by both halves of
// GermanHoldBuilds.
constexpr uint32_t kHeldTypes[] = {UNIT_HEAVY_FLEET, UNIT_SUBMARINE_FLEET, UNIT_HEAVY_BOMBER};

GermanOperations& Ops() { return gGermanOperations; }
GermanStepOps& Shared() { return gGermanStepOps; }

bool German(uint32_t area) { return IsMapArea(area) && gAreas[area].owner == PLAYER_GER; }
uint32_t Owner(uint32_t area) { return IsMapArea(area) ? gAreas[area].owner : 0; }
int32_t Count(uint32_t area, uint32_t type, uint32_t player = PLAYER_GER) { return AiUnitCountOf(area, player, type); }

// The destination comes first, then the source, as in the OpeningMove rows.
int32_t Move(uint32_t to, uint32_t from, uint32_t type, int32_t n) {
  return Shared().AiSendUnits(to, from, PLAYER_GER, type, n);
}

// An attack goes only against another side Germany fights, or a neutral
// area (the order is the invasion).
bool Attackable(uint32_t area) {
  const uint32_t owner = Owner(area);
  // Owner gives 0 for an id off the map, which ends here. An area already German ends here too,
  // and that makes repeated attacks in the scripts harmless.
  if (owner == PLAYER_GER || owner == 0 || owner >= PLAYER_COUNT) return false;
  return owner == PLAYER_NEU || AiAtWarOver(area, PLAYER_GER, owner);
}

void AttackOrder(uint32_t area) {
  if (Attackable(area)) Shared().AttackArea(area, PLAYER_GER, Owner(area), 0);
}

void FromOne(uint32_t source, uint32_t target) {
  if (Attackable(target)) Shared().AiAttackFromOneArea(source, target);
}
void FromTwo(uint32_t s1, uint32_t s2, uint32_t target) {
  if (Attackable(target)) Shared().AiAttackFromTwoAreas(s1, s2, target);
}
void AssaultFrom(uint32_t source, uint32_t target) {
  if (Attackable(target)) Shared().AiAssaultFromArea(source, target);
}
void CombinedFrom(uint32_t source, uint32_t target) {
  if (Attackable(target)) Ops().AiCombinedAssaultFromArea(source, target);
}
void AirStrike(uint32_t area) {
  if (Attackable(area)) Shared().AiAirStrikeSequence(area, PLAYER_GER);
}

void Rail(uint32_t area) { Shared().AiRepairRail(area, PLAYER_GER, 2); }
void WreckedRail(uint32_t area) { Ops().AiRepairWreckedRail(area, PLAYER_GER, 2); }

// Germany's infantry, artillery and armour in the area.
int32_t GroundForces(uint32_t area) {
  return Count(area, UNIT_INFANTRY) + Count(area, UNIT_ARTILLERY) + Count(area, UNIT_ARMOR);
}

// Counts infantry, artillery and armour together but fills the gap with the one given type from
// 66: with 1 infantry and 1 artillery in the area, one unit is sent.
void TopUpToThree(uint32_t area, uint32_t type) {
  const int32_t have = GroundForces(area);
  if (have < 3) Move(area, 66, type, 3 - have);
}

void WantInfantryIn68() { SetAiGarrisonWant(68, UNIT_INFANTRY, 4); }

struct OpeningMove {
  uint16_t to;
  uint16_t from;
  uint8_t type;
  int8_t n;
};

// Rows are played from top to bottom, and each asks for at most n units of one type.
constexpr OpeningMove kFleetsOut[] = {
    {96, 66, UNIT_HEAVY_FLEET, 1}, {96, 66, UNIT_LIGHT_FLEET, 2}, {96, 66, UNIT_TRANSPORT_FLEET, 3},
    {96, 69, UNIT_SUBMARINE_FLEET, 1},
    {68, 69, UNIT_INFANTRY, 2},    {68, 69, UNIT_ARMOR, 1},       {68, 69, UNIT_ARTILLERY, 1},
    {68, 69, UNIT_FLAK, 1},
};
constexpr OpeningMove kFrom67[] = {
    {68, 67, UNIT_INFANTRY, 4}, {68, 67, UNIT_ARMOR, 1},        {68, 67, UNIT_ARTILLERY, 1},
    {68, 67, UNIT_FIGHTER, 1},  {68, 67, UNIT_HEAVY_BOMBER, 1},
};
constexpr OpeningMove kStrategic[] = {
    {97, 67, UNIT_ARTILLERY, 1},       {97, 67, UNIT_FLAK, 1},       {97, 69, UNIT_FIGHTER, 1},
    {97, 67, UNIT_HEAVY_BOMBER, 1},    {66, 69, UNIT_TACTICAL_BOMBER, 1}, {66, 343, UNIT_ARTILLERY, 1},
    {66, 343, UNIT_FLAK, 1},           {66, 343, UNIT_INFANTRY, 4},  {66, 70, UNIT_INFANTRY, 1},
    {66, 67, UNIT_ARTILLERY, 1},       {66, 67, UNIT_INFANTRY, 2},
};

void Moves(const OpeningMove* rows, size_t n) {
  for (size_t i = 0; i < n; ++i) Move(rows[i].to, rows[i].from, rows[i].type, rows[i].n);
}

// The fleets of 23 sail for 96 once the sea is cleared of the neutral's.
void FleetsFrom23() {
  Shared().AiClearSeaArea(23, PLAYER_GER, PLAYER_NEU);
  Move(96, 23, UNIT_HEAVY_FLEET, 3);
  Move(96, 23, UNIT_LIGHT_FLEET, 3);
}

void TransfersToward66(std::initializer_list<uint32_t> sources) {
  // These areas transfer their forces outright, while 68 gives only its surplus. Its want of 4
  // infantry is set before that, so that they count as needed there.
  for (const uint32_t from : sources) Shared().AiStratTransferForces(PLAYER_GER, from, 66);
  WantInfantryIn68();
  Ops().AiStratTransferSurplus(PLAYER_GER, 68, 66);
}

void OpeningWestTurn3() {
  TransfersToward66({70, 343, 67});
  // The force is sent into 65 before the order is given, so that the order finds it there.
  Move(65, 66, UNIT_INFANTRY, 9);
  Move(65, 66, UNIT_ARTILLERY, 4);
  Move(65, 66, UNIT_TACTICAL_BOMBER, 1);
  Move(65, 66, UNIT_HEAVY_BOMBER, 2);
  AttackOrder(65);
  if (!German(65)) return;
  FleetsFrom23();
  WreckedRail(65);
  Ops().AiStratMoveUnits(65, 66, PLAYER_GER, UNIT_INFANTRY, 4);
  Ops().AiStratMoveUnits(65, 66, PLAYER_GER, UNIT_FIGHTER, 2);
  // Each supply unit in its own mode, reserved units included.
  if (German(65)) Shared().AiMoveUnits(65, 66, PLAYER_GER, UNIT_SUPPLY, 20);
}

void OpeningWestLater() {
  if (!German(65)) {
    // Tries 64 first and, if it falls, 65 from 66. GermanOpeningMoves1 then makes its own attempt
    // on 65 and returns at once if 65 is already German.
    GermanOpeningMoves3();
    GermanOpeningMoves1();
    return;
  }
  WantInfantryIn68();
  // Goes for whichever of the two Germany has the higher attack potential against; equal values go
  // to 64.
  if (Shared().AiAttackPotential(63, PLAYER_GER, 1) > Shared().AiAttackPotential(64, PLAYER_GER, 1)) {
    FromTwo(66, 65, 63);
    FromTwo(66, 65, 97);
    if (German(63)) {
      WreckedRail(63);
      WreckedRail(64);
      Ops().GermanWesternDefence();
    }
    return;
  }
  FromTwo(66, 65, 64);
  FromTwo(66, 65, 97);
  if (German(64)) {
    WreckedRail(63);
    WreckedRail(64);
    Move(63, 64, UNIT_ARMOR, 2);
    Move(65, 64, UNIT_ARMOR, 2);
    Ops().GermanWesternDefence();
  }
}

// The order carries the script: the second set of moves chooses its target by whether the first
// took 65, and the third uses 65 as a second source if it is German.
void OpeningWest1940() {
  GermanAttackArea97();
  GermanOpeningMoves1();
  if (German(65)) WreckedRail(65);
  GermanOpeningMoves2();
  GermanOpeningMoves3();
  if (German(63)) {
    WreckedRail(63);
    WreckedRail(64);
    Ops().GermanWesternDefence();
  }
  Ops().GermanNavalWar(1);
}

void CommonEnd() {
  // Western Allied land forces in 97 give 67 a small guard of 2 infantry and 1 artillery; an empty
  // 97 does not.
  if (Owner(97) == PLAYER_UN && AiCountLand(97, PLAYER_UN) > 0) {
    SetAiGarrisonWant(67, UNIT_INFANTRY, 2);
    SetAiGarrisonWant(67, UNIT_ARTILLERY, 1);
    Shared().AiFillGarrison(67, PLAYER_GER, PLAYER_UN, 12);
  }
  GermanHoldBuilds();
}

void After64Taken() {
  Rail(64);
  Rail(63);
  Move(63, 66, UNIT_INFANTRY, 3);
}

void Moves2From65() {
  AssaultFrom(65, 63);
  if (!German(63)) {
    // The failed attack started from 65, so its own garrison is filled again before the wider
    // attack from three areas.
    Shared().AiFillOwnerGarrison(65, 6);
    if (Attackable(63)) Shared().AiAttackFromThreeAreas(65, 66, 343, 63);
  }
  Rail(63);
  Move(63, 66, UNIT_INFANTRY, 2);
  Move(63, 66, UNIT_ARTILLERY, 1);
  TopUpToThree(63, UNIT_ARMOR);
  TopUpToThree(65, UNIT_INFANTRY);
}

void Moves2Against63() {
  // The bombers open the attack only against weak air defence: a single flak unit still allows it,
  // while one fighter or two flak rule it out.
  if (Count(63, UNIT_FIGHTER, PLAYER_UN) == 0 && Count(63, UNIT_FLAK, PLAYER_UN) < 2) {
    Move(63, 66, UNIT_TACTICAL_BOMBER, 4);
    AttackOrder(63);
    // A second wave: the heavy bomber follows after the first order, and the airborne drop only if
    // 63 is still attackable after both.
    Move(63, 66, UNIT_HEAVY_BOMBER, 1);
    AttackOrder(63);
    if (Attackable(63)) Ops().AiAirborneDrop(63, 66, 1);
  }
  // The armour count comes from the pick against 63 that the caller made, so nothing that rewrites
  // the wants of 66 may run between that pick and this read.
  const int32_t armour = AiGarrisonWant(66, UNIT_ARMOR);  // the row the pick just wrote
  if (armour >= 1) Move(63, 66, UNIT_ARMOR, armour);
  AttackOrder(63);
  Rail(63);
  Move(63, 66, UNIT_INFANTRY, 2);
  Move(63, 66, UNIT_ARTILLERY, 1);
  TopUpToThree(63, UNIT_ARMOR);
}

// Holds up to six wants; slots left out are zero, and type 0 marks them as unused when the table
// is applied.
struct WantRow {
  uint16_t area;
  struct {
    uint8_t type;
    int8_t n;
  } wants[6];
};
constexpr WantRow kWesternWants[] = {
    {97, {{UNIT_HEAVY_BOMBER, 1}, {UNIT_FIGHTER, 1}, {UNIT_ARTILLERY, 1}, {UNIT_INFANTRY, 1}}},
    {343, {{UNIT_INFANTRY, 1}, {UNIT_SUPPLY, 5}}},
    {70, {{UNIT_INFANTRY, 1}, {UNIT_SUPPLY, 5}}},
    {68, {{UNIT_INFANTRY, 2}, {UNIT_SUPPLY, 5}}},
    {69, {{UNIT_INFANTRY, 1}, {UNIT_SUPPLY, 5}}},
    {67, {{UNIT_FLAK, 1}, {UNIT_SUPPLY, 5}}},
    {65,
     {{UNIT_INFANTRY, 15}, {UNIT_ARTILLERY, 9}, {UNIT_FLAK, 1}, {UNIT_FIGHTER, 9}, {UNIT_TACTICAL_BOMBER, 9},
      {UNIT_SUPPLY, 20}}},
    {66, {{UNIT_ARMOR, 9}, {UNIT_FLAK, 9}, {UNIT_HEAVY_BOMBER, 9}, {UNIT_AIRBORNE, 1}, {UNIT_SUPPLY, 90}}},
};
// Repeats the areas of the table above for registration and for the order of the fills. The
// assertion compares only the counts, so a changed area has to be changed in both.
constexpr uint16_t kWantAreas[] = {97, 343, 70, 68, 69, 67, 65, 66};
static_assert(std::size(kWantAreas) == std::size(kWesternWants));

// The areas the scripts name directly, gathered for registration; a script that uses a new area
// needs it added here.
constexpr uint16_t kOpeningAreas[] = {63, 64, 65, 66, 67, 68, 69, 70, 97, 343};
constexpr uint16_t kOpeningSeas[] = {23, 96};
const AiPlanIdList kOpeningList = {"German openings: areas", kOpeningAreas,
                                   static_cast<uint32_t>(std::size(kOpeningAreas)), AiIdKind::Land};
const AiPlanIdList kOpeningSeaList = {"German openings: seas", kOpeningSeas,
                                      static_cast<uint32_t>(std::size(kOpeningSeas)), AiIdKind::Sea};
const AiPlanIdList kWantList = {"German western wants", kWantAreas, static_cast<uint32_t>(std::size(kWantAreas)),
                                AiIdKind::Land};

}  // namespace

void RegisterGermanOpeningsTables() {
  AiRegisterPlanIdList(&kOpeningList);
  AiRegisterPlanIdList(&kOpeningSeaList);
  AiRegisterPlanIdList(&kWantList);
}

void GermanOpening1939() {
  // With 68 already German the opening has been played, and only the builds are left to handle.
  if (German(68)) {
    GermanHoldBuilds();
    return;
  }
  Moves(kFleetsOut, std::size(kFleetsOut));
  // The status of 67 is renewed between the two groups, as the second group draws its units from
  // there.
  Ops().RecomputeAreaStatus(67);
  Moves(kFrom67, std::size(kFrom67));
  AttackOrder(68);
  Move(97, 67, UNIT_INFANTRY, 2);
  AttackOrder(97);
  // The strategic moves come after both attacks, so the units they shift from 67 and 69 are not
  // taken away before the fighting.
  for (const OpeningMove& m : kStrategic) Ops().AiStratMoveUnits(m.to, m.from, PLAYER_GER, m.type, m.n);
  if (German(68)) {
    Shared().AiRepairRail(68, PLAYER_GER, 1);
    Ops().AiRepairResources(68, PLAYER_GER, 2);
  }
  GermanHoldBuilds();
}

void GermanOpeningWest() {
  // Turn 2 has a script only in 1939, turn 1 only in 1940, and turns from 3 on in any year. Turn 2
  // of a game begun in 1940 therefore does only the common end.
  if (gTurn == 2 && gYear == 1939) {
    TransfersToward66({69, 70, 343, 67});
    GermanHoldBuilds();
    return;
  }
  if (gTurn == 3) {
    OpeningWestTurn3();
    GermanHoldBuilds();
    return;
  }
  if (gTurn >= 4) {
    OpeningWestLater();
  } else if (gTurn == 1 && gYear == 1940) {
    OpeningWest1940();
  }
  CommonEnd();
}

void GermanOpeningMoves1() {
  if (German(65)) return;
  bool assault65 = false;
  if (gTurn == 1) {
    FromTwo(66, 67, 65);
  } else if (Owner(65) == PLAYER_NEU) {
    assault65 = true;
  } else if (Shared().AiPickAttackForce(66, 65, false, false, true) > kPickNeeded &&
             Shared().AiPickAttackForce(66, 63, true, true, false) > kPickNeeded) {
    assault65 = true;
  } else if (Shared().AiPickAttackForce(66, 65, true, true, true) > kPickNeeded) {
    FromOne(66, 65);
  } else {
    // No pick was strong enough, so 64 is attacked first and 65 is tried afterwards whether or not
    // that worked.
    CombinedFrom(66, 64);
    if (German(64)) After64Taken();
    assault65 = true;
  }
  if (assault65) AssaultFrom(66, 65);
  if (!German(65)) return;
  Rail(65);
  FleetsFrom23();
}

void GermanOpeningMoves2() {
  if (!German(63) && German(65)) {
    Moves2From65();
    return;
  }
  // The pick both judges the attack and leaves the force in the wants of 66, where Moves2Against63
  // reads the armour; it has to stay the last test before that call.
  if (!German(63) && !German(65) && Shared().AiPickAttackForce(66, 63, true, true, false) >= kPickEnough) {
    Moves2Against63();
    return;
  }
  // Reached when 63 is already German or the pick against it stays below 15. The first pick allows
  // the attack from 66 alone, the second brings in 67 as well.
  if (Shared().AiPickAttackForce(66, 64, true, true, false) >= kPickEnough) {
    CombinedFrom(66, 64);
    if (German(64)) After64Taken();
  } else if (Shared().AiPickAttackForce(66, 64, true, true, true) >= kPickEnough) {
    FromTwo(66, 67, 64);
  }
}

void GermanOpeningMoves3() {
  if (German(65)) {
    FromTwo(66, 65, 64);
  } else {
    FromOne(66, 64);
  }
  if (!German(64)) return;
  After64Taken();
  // Only a success at 64 leads on to 65; after a failure the function has already returned.
  if (!German(65)) FromOne(66, 65);
}

void GermanAttackArea97() {
  if (German(97)) return;
  Move(97, 66, UNIT_INFANTRY, 1);
  AttackOrder(97);
}

void GermanAttack63And64() {
  gAiNationFilter = AI_NATION_GERMANY;
  gAiFocusArea = 66;
  // Both areas are struck from the air before either is attacked on the ground.
  AirStrike(63);
  AirStrike(64);
  if (Attackable(64)) Shared().AiAttackArea(64, PLAYER_GER);
  if (Attackable(63)) Shared().AiAttackArea(63, PLAYER_GER);
  Move(66, 67, UNIT_INFANTRY, 4);
  Shared().WaitForAnimations(kWaitMs);
  for (const WantRow& row : kWesternWants) {
    // The row is cleared even where the area is not German, so that no old wants stay behind for
    // an area Germany does not hold.
    for (uint32_t t = 0; t < AI_GARRISON_WORDS; ++t) gAiGarrisonTable[row.area].words[t] = 0;
    if (!German(row.area)) continue;
    for (const auto& w : row.wants) {
      if (w.type != 0) SetAiGarrisonWant(row.area, w.type, w.n);
    }
  }
  // A loop of its own, so that the new wants of each area are written before the first fill runs;
  // 66, with the largest supply want, is filled last.
  for (const uint16_t area : kWantAreas) Shared().AiFillGarrisonAnyDistance(area, PLAYER_GER, PLAYER_UN);
  Ops().RecomputeAreaStatus(0);
}

void GermanHoldBuilds() {
  if (gTurn == 1 && gYear <= 1939) {
    for (const uint32_t type : kHeldTypes) Ops().AiHoldBuilds(kBuildArea, type, 1);
    return;
  }
  // The first later turn of a 1939 game releases what turn 1 held: the same
  // types under construction at the same area. Holds of other rules (the
  // production's) on other units stay.
  if (gTurn != 2 || gYear != 1939) return;
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    UnitRecord& u = gUnits[id];
    // Limits the release to German units still under construction at 66, the same place where turn
    // 1 set the holds.
    if (u.owner != PLAYER_GER || u.buildArea != kBuildArea || !AiUnitUnderConstruction(id)) continue;
    for (const uint32_t type : kHeldTypes) {
      if (u.type == type) u.frozen = 0;
    }
  }
}

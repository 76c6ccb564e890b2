/*
 * Conducts Germany's western and Balkan campaign and launches landings across the sea from 65.
 * GermanWestCampaign runs the assault list twice while 63 or 65 is not German; after that it
 * chooses between armour moves, eastern attacks, and Balkan attacks followed by a build-up. Most
 * routines write wants through WantOf and then call a fill, so a want changed after the fill does
 * not influence it. The nation filter and focus area are globals, set ahead of the operations they
 * are meant to steer.
 */
#include "ai/sides/german/german_west_campaign.h"

#include <iterator>

#include "ai/shared/assault/assault.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/german/german_fronts.h"
#include "ai/sides/german/german_step_ops.h"
#include "game/records/area_record.h"
#include "game/records/records.h"

namespace {

constexpr uint32_t kGreece = 19;
constexpr uint32_t kYugoslavia = 35;
constexpr uint32_t kLeaningBalanced = 3;
constexpr uint32_t kLeaningProAllied = 5;
// The pick must exceed this, so a result of 74 still only gathers forces.
constexpr int32_t kPickToAttack = 74;
constexpr int32_t kPickThreshold = 99;
constexpr int32_t kAssaultDistance = 20;
constexpr uint32_t kWaitMs = 30000;
constexpr uint32_t kStaging = 65;
constexpr uint32_t kReturnArea = 66;

// --- The want table ------------------------------------------------------------------
struct Want {
  uint8_t type;
  int8_t n;
};
struct WantRow {
  uint16_t area;
  Want wants[7];  // n 0 ends a row
};
constexpr WantRow kWantTable[] = {
    {88, {{UNIT_MILITIA, 2}}},
    {89, {{UNIT_MILITIA, 3}, {UNIT_SUPPLY, 3}}},
    {56, {{UNIT_INFANTRY, 1}, {UNIT_ARTILLERY, 1}, {UNIT_FLAK, 1}, {UNIT_FIGHTER, 1}, {UNIT_TACTICAL_BOMBER, 1},
          {UNIT_SUPPLY, 5}}},
    {72, {{UNIT_INFANTRY, 2}, {UNIT_MILITIA, 1}, {UNIT_ARTILLERY, 1}, {UNIT_FLAK, 1}, {UNIT_SUPPLY, 4}}},
    {73, {{UNIT_INFANTRY, 1}, {UNIT_MILITIA, 1}, {UNIT_ARTILLERY, 1}, {UNIT_FIGHTER, 1}, {UNIT_SUPPLY, 20}}},
    {97, {{UNIT_INFANTRY, 1}, {UNIT_ARTILLERY, 1}, {UNIT_FLAK, 1}, {UNIT_FIGHTER, 1}, {UNIT_SUPPLY, 4}}},
    {65, {{UNIT_INFANTRY, 1}, {UNIT_MILITIA, 2}, {UNIT_FLAK, 1}, {UNIT_FIGHTER, 1}, {UNIT_ARTILLERY, 1},
          {UNIT_SUPPLY, 6}}},
    {63, {{UNIT_INFANTRY, 2}, {UNIT_MILITIA, 2}, {UNIT_ARTILLERY, 1}, {UNIT_FLAK, 1}, {UNIT_SUPPLY, 6}}},
    {58, {{UNIT_INFANTRY, 2}, {UNIT_MILITIA, 1}, {UNIT_ARTILLERY, 1}, {UNIT_FLAK, 1}, {UNIT_SUPPLY, 5}}},
    {68, {{UNIT_INFANTRY, 5}, {UNIT_ARMOR, 5}, {UNIT_ARTILLERY, 2}, {UNIT_TACTICAL_BOMBER, 2}, {UNIT_FIGHTER, 1},
          {UNIT_SUPPLY, 25}}},
    {69, {{UNIT_INFANTRY, 4}, {UNIT_ARMOR, 1}, {UNIT_ARTILLERY, 3}, {UNIT_SUPPLY, 7}}},
    {66, {{UNIT_ARTILLERY, 1}, {UNIT_FLAK, 1}, {UNIT_FIGHTER, 1}, {UNIT_SUPPLY, 3}}},
    {67, {{UNIT_FLAK, 1}, {UNIT_SUPPLY, 6}}},
    {64, {{UNIT_MILITIA, 2}, {UNIT_SUPPLY, 2}}},
    {99, {{UNIT_INFANTRY, 1}, {UNIT_ARTILLERY, 1}, {UNIT_FLAK, 1}, {UNIT_SUPPLY, 3}}},
};
static_assert(std::size(kWantTable) == 15);

// Repeats the areas of kWantTable for registration, so a row added to the table needs its area
// added here too.
constexpr uint16_t kWantAreas[] = {88, 89, 56, 72, 73, 97, 65, 63, 58, 68, 69, 66, 67, 64, 99};
// The areas are assaulted in this order, which gives the earlier ones first call on the forces.
constexpr uint16_t kAssaultIds[] = {67, 66, 70, 72, 97, 99, 65, 64, 63, 62, 25, 24};
constexpr uint16_t kOtherLand[] = {91, 93, 94, 95, 105, 106, 343, 70};
constexpr uint16_t kInvasionSeas[] = {357, 23, 369};
// The argument must be a real array, as std::size takes the count from its type; a pointer would
// not compile.
#define GERMAN_LIST(name, ids, kind) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), kind}
const AiPlanIdList kWantList = GERMAN_LIST("German western campaign wants", kWantAreas, AiIdKind::Land);
const AiPlanIdList kAssaultList = GERMAN_LIST("German western assault list", kAssaultIds, AiIdKind::Land);
const AiPlanIdList kOtherList = GERMAN_LIST("German armour moves", kOtherLand, AiIdKind::Land);
const AiPlanIdList kSeaList = GERMAN_LIST("German invasion seas", kInvasionSeas, AiIdKind::Sea);
#undef GERMAN_LIST

struct Invasion {
  uint32_t target;
  uint32_t landingSea;  // the second sea area to clear and the operation's first
};

uint32_t Leaning(uint32_t nation) { return gNeutralStatus.leaning[nation]; }

void Send(uint32_t to, uint32_t from, uint32_t type, int32_t n) {
  gGermanStepOps.AiSendUnits(to, from, PLAYER_GER, type, n);
}
// Passes on the result of AiMoveUnits, which GermanArmourMoves uses to decide whether to try
// another source. Send discards its result.
int32_t Move(uint32_t to, uint32_t from, uint32_t type, int32_t n) {
  return gGermanStepOps.AiMoveUnits(to, from, PLAYER_GER, type, n);
}
void MoveArmor(uint32_t to, uint32_t from, int32_t n) { Move(to, from, UNIT_ARMOR, n); }

int32_t SovietAir(uint32_t area) { return UnitsOfTypes(area, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER, PLAYER_SOV); }
int32_t SovietLand(uint32_t area) { return UnitsOfTypes(area, UNIT_INFANTRY, UNIT_FLAK, PLAYER_SOV); }
int32_t EnemyLand(uint32_t area, uint32_t enemy) { return UnitsOfTypes(area, UNIT_INFANTRY, UNIT_FLAK, enemy); }
int32_t EnemyAir(uint32_t area, uint32_t enemy) {
  return UnitsOfTypes(area, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER, enemy);
}

// An area is quiet if it is German or its nation's leaning is below a limit, 5 for kGreece and 3
// for kYugoslavia. At a leaning of 4 the first is quiet, but the second is not unless 89 is
// German.
bool BalkansQuiet() {
  return (GermanHeld(88) || Leaning(kGreece) < kLeaningProAllied) &&
         (GermanHeld(89) || Leaning(kYugoslavia) < kLeaningBalanced);
}

// The wants in 65 for a landing on the target.
void LandingWants(uint32_t target, int32_t tacticalBombers) {
  // Plain assignments: they replace earlier wants in 65, while types not listed keep theirs. Three
  // Western Allied fighters in the target give a fighter want of 6, none gives 0.
  WantOf(kStaging, UNIT_HEAVY_BOMBER) = 2;
  WantOf(kStaging, UNIT_AIRBORNE) = 2;
  WantOf(kStaging, UNIT_FIGHTER) = 2 * UnitsOf(target, UNIT_FIGHTER, PLAYER_UN);
  WantOf(kStaging, UNIT_TACTICAL_BOMBER) = tacticalBombers;
  WantOf(kStaging, UNIT_INFANTRY) = 4;
  WantOf(kStaging, UNIT_ARTILLERY) = 1;
  WantOf(kStaging, UNIT_ARMOR) = 1;
}

// Yugoslavia (89) attacked from 70 once per call while it leans to the
// Allies; else the force is gathered in 70.
void AttackYugoslavia() {
  GermanStepOps& ops = gGermanStepOps;
  if (GermanHeld(89) || Leaning(kYugoslavia) < kLeaningBalanced) return;
  if (ops.AiPickAttackForce(70, 89, true, true, true) > kPickToAttack) {
    ops.AiAttackFromOneArea(70, 89);
    ops.AiRepairRail(89, PLAYER_GER, 2);
  } else {
    ops.AiPickAttackForceNear(70, 89, true, true, true, kPickThreshold);
    ops.AiFillGarrisonAnyDistance(70, PLAYER_GER, PLAYER_UN);
  }
}

// Greece (88) attacked from 89 once 89 is German.
void AttackGreece() {
  GermanStepOps& ops = gGermanStepOps;
  if (!GermanHeld(89)) return;
  if (Leaning(kGreece) >= kLeaningProAllied && !GermanHeld(88) &&
      ops.AiPickAttackForce(89, 88, false, false, true) > kPickToAttack) {
    ops.AiAssaultFromArea(89, 88);
    ops.AiRepairRail(88, PLAYER_GER, 2);
  } else if (!GermanHeld(88) && Leaning(kGreece) >= kLeaningBalanced) {
    // Reached when the pick came to 74 or less, or when the leaning is only 3 or 4 and no attack
    // is tried. The second case can arise when AttackYugoslavia has taken 89 earlier in the same
    // campaign call.
    ops.AiRepairRail(89, PLAYER_GER, 2);
    ops.AiPickAttackForceNear(89, 88, false, false, true, kPickThreshold);
    ops.AiFillGarrisonAnyDistance(89, PLAYER_GER, PLAYER_UN);
  }
}

void AirBuildUp() {
  GermanStepOps& ops = gGermanStepOps;
  if (gYear <= 1940) {
    // 73 is to match the Western Allied fighters in 56 and 74 together: 2 and 1 give a want of 3.
    WantOf(73, UNIT_FIGHTER) = UnitsOf(56, UNIT_FIGHTER, PLAYER_UN) + UnitsOf(74, UNIT_FIGHTER, PLAYER_UN);
    WantOf(73, UNIT_TACTICAL_BOMBER) = 2;
    LandingWants(25, 2);
    ops.AiFillGarrison(kStaging, PLAYER_GER, PLAYER_UN, 18);
    ops.AiFillGarrison(73, PLAYER_GER, PLAYER_UN, 18);
    return;
  }
  if (GermanHeld(91)) {
    Move(91, 68, UNIT_TACTICAL_BOMBER, 1);
    Send(91, 68, UNIT_FIGHTER, 1);
  }
  // The forward area gives before it receives: 68 has already sent to 91, and 66 sends to 68
  // before drawing on 63. In the reverse order, units that had just arrived could be moved on
  // again.
  Move(68, 66, UNIT_TACTICAL_BOMBER, 4);
  Move(66, 63, UNIT_TACTICAL_BOMBER, 4);
  Send(68, 66, UNIT_FIGHTER, 2);
  Send(66, 63, UNIT_FIGHTER, 2);
}

void ApplyWantTable() {
  for (const WantRow& row : kWantTable) {
    // Entries with n 0 are skipped, not written, so a type that a row does not name keeps its
    // earlier value, such as the tactical bomber want LandingWants gave 65.
    if (!GermanHeld(row.area)) continue;
    for (const Want& w : row.wants) {
      if (w.n != 0) WantOf(row.area, w.type) = w.n;
    }
  }
  // A separate loop, so that all the wants stand before the first fill moves units. In 1940 this
  // comes after AirBuildUp has filled 65 for a landing, and the infantry want of 4 there has gone
  // back to 1.
  for (const WantRow& row : kWantTable) gGermanStepOps.AiFillGarrisonAnyDistance(row.area, PLAYER_GER, PLAYER_UN);
}

void AssaultListArea(uint32_t area, int32_t mode, uint32_t enemy) {
  GermanStepOps& ops = gGermanStepOps;
  // Taken once, before any operation. Ownership is instead read afresh by hostile before each
  // later operation, because the occupation or the airborne assault may already have won the area.
  const bool undefended = EnemyLand(area, enemy) == 0 && EnemyAir(area, enemy) == 0;
  if (mode == AI_ASSAULT_ALL_ARMS && HeldBy(area, enemy) && undefended &&
      UnitsOf(area, UNIT_RESOURCE, enemy) + UnitsOf(area, UNIT_FACTORY, enemy) > 0) {
    ops.AiOccupyEmptyArea(area, PLAYER_GER);
  }
  const auto hostile = [&] {
    const uint32_t owner = gAreas[area].owner;
    return owner != PLAYER_GER && owner != PLAYER_NEU && owner != PLAYER_NONE;
  };
  if (hostile() && undefended) ops.AiAirborneAssault(area, PLAYER_GER);
  if (hostile() && ops.AiAssault(area, PLAYER_GER, mode, kAssaultDistance)) {
    // Kept from before AttackArea, so the holder's frozen status can still be updated once the
    // area has changed hands.
    const uint32_t owner = gAreas[area].owner;
    ops.AttackArea(area, PLAYER_GER, owner, 0);
    ops.UpdateFrozenStatus(PLAYER_GER);
    ops.UpdateFrozenStatus(owner);
    if (GermanHeld(area)) ops.AiRepairRail(area, PLAYER_GER, 4);
  }
  // Air strikes only at areas an enemy holds, never at Germany's own.
  if (mode == AI_ASSAULT_INFANTRY_FIRST && hostile()) ops.AiAirStrikeSequence(area, PLAYER_GER);
}

void Invade(const Invasion& inv) {
  GermanStepOps& ops = gGermanStepOps;
  // The landing sea is not tried if 357 cannot be cleared, and the operation starts only when both
  // calls give a nonzero result.
  if (ops.AiClearSeaArea(357, PLAYER_GER, PLAYER_UN) != 0 &&
      ops.AiClearSeaArea(inv.landingSea, PLAYER_GER, PLAYER_UN) != 0) {
    ops.AiSeaOperation(inv.target, kStaging, inv.landingSea, 23, kReturnArea);
    // The wants that gathered the landing force in 65 have served their purpose. They are cleared
    // except for militia, and wants against a coastal threat take their place.
    ops.AiClearWantsKeepMilitia(kStaging);
    ops.AiTakeBackMoves(kStaging, PLAYER_GER, 1);
    ops.AiCoastalThreatWants(kStaging, PLAYER_GER, PLAYER_UN);
  }
  // Up to 1940 the build-up follows whether or not the operation above was started. LandingWants
  // then overwrites the coastal wants for the types it lists.
  if (gYear >= 1941) return;
  if (!GermanHeld(inv.target)) {
    LandingWants(inv.target, 3);
    ops.AiFillGarrison(kStaging, PLAYER_GER, PLAYER_UN, 18);
  } else {
    ops.AiStratTransferForces(PLAYER_GER, kStaging, inv.target);
  }
}

}  // namespace

void RegisterGermanWestCampaignTables() {
  AiRegisterPlanIdList(&kWantList);
  AiRegisterPlanIdList(&kAssaultList);
  AiRegisterPlanIdList(&kOtherList);
  AiRegisterPlanIdList(&kSeaList);
}

void GermanWestCampaign() {
  GermanStepOps& ops = gGermanStepOps;
  gAiNationFilter = AI_NATION_ITALY;
  gAiFocusArea = 72;
  WantOf(97, UNIT_ARTILLERY) = 1;
  if (!GermanHeld(63) || !GermanHeld(65)) {
    GermanAssaultList(AI_ASSAULT_INFANTRY_FIRST);
    GermanAssaultList(AI_ASSAULT_ALL_ARMS);
    return;
  }
  // LandingWants gives these three types the same values for 25. Setting them here keeps them in
  // place even when the check below returns before AirBuildUp.
  if (gYear <= 1940 && gMonth < 10) {
    WantOf(kStaging, UNIT_HEAVY_BOMBER) = 2;
    WantOf(kStaging, UNIT_AIRBORNE) = 2;
    WantOf(kStaging, UNIT_FIGHTER) = 2 * UnitsOf(25, UNIT_FIGHTER, PLAYER_UN);
  }
  // From April 1941 the Balkan attacks are given up for the rest of that year even if the Balkans
  // are not quiet: April to June goes to the armour moves, July onwards to the eastern attacks.
  if (BalkansQuiet() || (gYear == 1941 && gMonth > 3)) {
    if (gYear == 1941 && gMonth >= 7) {
      GermanEastAttacks();
    } else {
      GermanArmourMoves();
    }
    return;
  }
  ops.WaitForAnimations(kWaitMs);
  ops.AiRepairRail(64, PLAYER_GER, 4);
  ops.AiRepairRail(63, PLAYER_GER, 4);
  // Must come before AttackGreece, which sets out from 89 and does nothing until that area is
  // German.
  AttackYugoslavia();
  AttackGreece();
  AirBuildUp();
  ApplyWantTable();
  if (GermanHeld(56) || gYear > 1940 || gAiPosture[PLAYER_GER] < 50) GermanArmourShift();
  ops.WaitForAnimations(kWaitMs);
}

void GermanAssaultList(int32_t mode) {
  // Replaces the Italian filter and focus area 72 set by GermanWestCampaign; the German values
  // remain after the return.
  gAiFocusArea = kReturnArea;
  gAiNationFilter = AI_NATION_GERMANY;
  // The enemy whose units the occupation and airborne tests count stays the
  // Western Allies for the whole pass.
  constexpr uint32_t enemy = PLAYER_UN;
  for (uint32_t row = 0; row < kAssaultList.count; ++row) {
    if (AiPlanIdUsable(kAssaultList, row)) AssaultListArea(kAssaultIds[row], mode, enemy);
  }
}

void GermanArmourMoves() {
  GermanStepOps& ops = gGermanStepOps;
  gAiNationFilter = AI_NATION_GERMANY;
  if (GermanHeld(91)) {
    WantOf(91, UNIT_INFANTRY) = AiCountLandCombat(106, PLAYER_SOV) + AiCountLandCombat(93, PLAYER_SOV) + 2;
    WantOf(91, UNIT_ARTILLERY) = UnitsOf(106, UNIT_ARTILLERY, PLAYER_SOV) + 2;
    WantOf(91, UNIT_ARMOR) = 2;
    WantOf(91, UNIT_FIGHTER) = SovietAir(106) + 1;
    WantOf(91, UNIT_TACTICAL_BOMBER) = 2;
    ops.AiFillGarrisonAnyDistance(91, PLAYER_GER, PLAYER_UN);
  }
  // Scales the strike force in 68 by the Soviet land units in 105 and 106. With 3 and 2 there, s
  // is 5, giving 6 heavy bombers, 6 tactical bombers and 12 armour; with none the wants are 1, 1
  // and 2.
  const int32_t s = SovietLand(105) + SovietLand(106);
  WantOf(68, UNIT_INFANTRY) = AiCountLandCombat(94, PLAYER_SOV) + 2;
  WantOf(68, UNIT_ARTILLERY) = UnitsOf(94, UNIT_ARTILLERY, PLAYER_SOV) + 2;
  WantOf(68, UNIT_HEAVY_BOMBER) = s + 1;
  WantOf(68, UNIT_TACTICAL_BOMBER) = s + 1;
  WantOf(68, UNIT_ARMOR) = 2 * s + 2;
  WantOf(68, UNIT_AIRBORNE) = 1;
  WantOf(68, UNIT_FIGHTER) = SovietAir(106) + SovietAir(94) + SovietAir(105) + 1;
  ops.AiFillGarrisonAnyDistance(68, PLAYER_GER, PLAYER_UN);
  WantOf(69, UNIT_INFANTRY) = AiCountLandCombat(95, PLAYER_SOV) + 2;
  WantOf(69, UNIT_ARTILLERY) = UnitsOf(95, UNIT_ARTILLERY, PLAYER_SOV) + 2;
  ops.AiFillGarrisonAnyDistance(69, PLAYER_GER, PLAYER_UN);

  Send(68, 73, UNIT_TACTICAL_BOMBER, 1);
  for (const uint32_t from : {58u, 65u, 343u}) Send(68, from, UNIT_ARMOR, 2);
  MoveArmor(68, 89, 2);
  MoveArmor(68, 70, 2);
  MoveArmor(68, 66, 4);
  // Another chain in which each area gives before it is refilled: 66 has sent to 68 before it
  // draws on 63, 65 sends to 67 before drawing on 58, and 58 draws on 56 last.
  MoveArmor(66, 63, 6);
  MoveArmor(67, 65, 6);
  MoveArmor(65, 58, 6);
  MoveArmor(58, 56, 6);
  if (GermanHeld(91)) {
    MoveArmor(91, 88, 4);
    MoveArmor(91, 89, 4);
  }
  // 63 is asked only if 56 has no artillery and 58 could not supply any.
  if (UnitsOf(56, UNIT_ARTILLERY, PLAYER_GER) == 0 && Move(56, 58, UNIT_ARTILLERY, 1) == 0) {
    Send(56, 63, UNIT_ARTILLERY, 1);
  }
  if (gYear >= 1941) {
    Move(68, 66, UNIT_TACTICAL_BOMBER, 4);
    Move(66, 63, UNIT_TACTICAL_BOMBER, 4);
    Send(68, 66, UNIT_FIGHTER, 2);
    Move(89, 73, UNIT_TACTICAL_BOMBER, 1);
    if (GermanHeld(91)) {
      Move(91, 68, UNIT_TACTICAL_BOMBER, 1);
      for (const uint32_t from : {68u, 73u, 64u, 70u, 343u}) Send(91, from, UNIT_FIGHTER, 1);
    }
  }
  if (GermanHeld(89)) {
    // Raised after the fill of 68 above, so that fill does not see it. The increase does not pile
    // up from call to call, because both wants are assigned anew each time.
    ++WantOf(68, UNIT_HEAVY_BOMBER);
    ++WantOf(68, UNIT_AIRBORNE);
  }
}

void GermanArmourShift() {
  // The rear areas 58 and 65 send to 68 before the chain below refills them. 66 serves 70 ahead of
  // 68, so 70 has first call on its armour.
  Send(68, 58, UNIT_ARMOR, 4);
  Send(68, 65, UNIT_ARMOR, 4);
  MoveArmor(70, 66, 4);
  MoveArmor(68, 66, 4);
  MoveArmor(66, 63, 6);
  MoveArmor(65, 58, 6);
  MoveArmor(58, 56, 6);
}

// Here the landing sea is 23, which Invade also passes as the operation's next sea; for area 24
// the route is 369 and then 23.
void GermanInvadeArea25() { Invade({25, 23}); }

void GermanInvadeArea24() { Invade({24, 369}); }

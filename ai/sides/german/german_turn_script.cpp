/*
 * Runs one German computer turn as a list of step functions handed to AiRunSideScript, where each
 * step's AiStepEnd value decides whether the next step, the tail or the end pass follows. The
 * steps read the calendar, war flags, Vichy, area owners and posture as they go, and reach
 * replaceable operations through three global tables. Defence and reinforcement work in two
 * stages: wants are written for an area, then a fill call is made for it. Strikes and returns are
 * steered by global settings, which must be set before the call they are meant for.
 */
#include "ai/sides/german/german_turn_script.h"

#include <algorithm>
#include <iterator>

#include "ai/shared/assault/assault.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/frame/turn_entry.h"
#include "ai/shared/front/front_pass.h"
#include "ai/shared/front/regroup.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/naval/submarine_war.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/production/computer_production.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/scratch/turn_scratch.h"
#include "ai/shared/sea/naval_strike.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/theatres/theatres.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/sides/german/german_fronts.h"
#include "ai/sides/german/german_gathering.h"
#include "ai/sides/german/german_openings.h"
#include "ai/sides/german/german_operations.h"
#include "ai/sides/german/german_step_ops.h"
#include "ai/sides/german/german_operations73.h"
#include "ai/sides/german/german_sea_control.h"
#include "ai/sides/german/german_west_campaign.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/state_queries.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/supply_spending.h"
#include "rules/turn/main_loop.h"

namespace {

constexpr uint32_t kWaitMs = 30000;
// The comparison with this limit is strict: a potential of exactly 60 brings no second, larger
// fill.
constexpr int32_t kGraveThreat = 60;
constexpr uint32_t kWestHome = 66;
constexpr uint32_t kEastHome = 67;
constexpr uint32_t kItalianHome = 371;
constexpr uint32_t kAirTheatre = 2;
constexpr int32_t kRichInSupply = 150;
constexpr int32_t kExtraPurchases = 4;
constexpr int32_t kFleetBuildLimit = 4;

// The steps reach their replaceable operations through these references. A direct call to
// GermanHomeDefence from a step, for instance, would bypass an entry that a test has swapped in.
GermanScriptSteps& S() { return gGermanScriptSteps; }
GermanOperations& Ops() { return gGermanOperations; }
GermanStepOps& Shared() { return gGermanStepOps; }

// The map test comes first because area indexes gAreas. An id off the map simply counts as not
// owned.
bool OwnedBy(uint32_t area, uint32_t player) { return IsMapArea(area) && gAreas[area].owner == player; }
bool German(uint32_t area) { return OwnedBy(area, PLAYER_GER); }
int32_t Count(uint32_t area, uint32_t type, uint32_t player = PLAYER_GER) { return AiUnitCountOf(area, player, type); }
// Sums over an inclusive range of type numbers, so the result depends on the order of the unit
// type constants. With first above last it gives 0.
int32_t CountTypes(uint32_t area, uint32_t player, uint32_t first, uint32_t last) {
  int32_t n = 0;
  for (uint32_t t = first; t <= last; ++t) n += Count(area, t, player);
  return n;
}
bool Borders(uint32_t area, uint32_t enemy) { return AiHasAdjacentLandForces(area, enemy); }
void Want(uint32_t area, uint32_t type, int32_t n) { SetAiGarrisonWant(area, type, n); }

// The two nations keep separate war flags and the steps ask for one or the other. This one selects
// the eastern front passes, while SovietsAtWarWithUs opens the western reinforcement and the
// AiFrontPass calls.
bool AtWarWithSoviets() { return gNations[AI_NATION_GERMANY].atWar[PLAYER_SOV] != 0; }
bool SovietsAtWarWithUs() { return gNations[AI_NATION_SOVIET].atWar[PLAYER_GER] != 0; }
bool Vichy() { return gVichyCreated != 0; }
uint32_t Posture() { return gAiPosture[PLAYER_GER]; }

// An owner of 0 or one beyond the player range is refused before it can reach AiAtWarOver. Neutral
// areas pass without a war; another player's area passes only if AiAtWarOver agrees.
bool Attackable(uint32_t area) {
  if (!IsMapArea(area)) return false;
  const uint32_t owner = gAreas[area].owner;
  if (owner == PLAYER_GER || owner == 0 || owner >= PLAYER_COUNT) return false;
  return owner == PLAYER_NEU || AiAtWarOver(area, PLAYER_GER, owner);
}

// --- Home defence --------------------------------------------------------------------

struct SmallGarrison {
  uint16_t area;
  // A row with fewer than five types is padded with zeros by the initialiser, and
  // GermanHomeDefence skips a zero.
  uint8_t types[5];
};
constexpr SmallGarrison kSmallGarrisons[] = {
    {66, {UNIT_INFANTRY, UNIT_ARTILLERY, UNIT_FIGHTER, UNIT_FLAK}},
    {65, {UNIT_INFANTRY, UNIT_MILITIA, UNIT_ARTILLERY, UNIT_FIGHTER, UNIT_FLAK}},
    {63, {UNIT_INFANTRY, UNIT_MILITIA, UNIT_ARTILLERY, UNIT_FIGHTER, UNIT_FLAK}},
    {97, {UNIT_INFANTRY, UNIT_MILITIA, UNIT_ARTILLERY, UNIT_FLAK}},
};

// The defender of 64 holds nothing there that fights and nothing it calls
// its homeland.
bool Bare64(uint32_t defender) {
  return CountTypes(64, defender, UNIT_INFANTRY, UNIT_FLAK) == 0 && AiHomelandValue(64, defender) == 0 &&
         CountTypes(64, defender, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER) == 0;
}

// Goes from the cheap way to the costly one. A bare area is occupied if possible; otherwise the
// reach is filled, a defender that is not neutral is struck from the air, and an assault is tried
// only if the German weight at least equals the defence.
void Attack64() {
  const uint32_t defender = gAreas[64].owner;
  if (!Attackable(64)) return;
  if (Bare64(defender) && Shared().AiOccupyEmptyArea(64, PLAYER_GER)) return;
  Shared().AiFillReachLandAir(64, defender, PLAYER_GER);
  if (defender != PLAYER_NEU) Shared().AiAirStrikeSequence(64, PLAYER_GER);
  // Half the homeland value counts as defence. Land strength 5 with homeland value 3 gives 5 + 1 =
  // 6, and a German weight of 6 is enough because equality passes. Attackable is asked again since
  // the owner may have changed during the calls above.
  const int64_t defence = AiCountLandCombat(64, defender) + AiHomelandValue(64, defender) / 2;
  if (defence <= AiLandWeightPlusReach(64, PLAYER_GER) && Attackable(64)) {
    // Set for this one assault and cleared again below; left at 1 it would carry over into
    // assaults made by later steps.
    gAiNeighbourMajority = 1;
    if (Shared().AiAssault(64, PLAYER_GER, AI_ASSAULT_ALL_ARMS, 12)) {
      Shared().WaitForAnimations(kWaitMs);
      // Read before AttackArea, so that the side holding 64 at that moment also gets its frozen
      // status updated if the area turns German.
      const uint32_t owner = gAreas[64].owner;
      Shared().AttackArea(64, PLAYER_GER, owner, 0);
      Shared().UpdateFrozenStatus(PLAYER_GER);
      Shared().UpdateFrozenStatus(owner);
      if (German(64)) Shared().AiRepairRail(64, PLAYER_GER, 4);
    }
    gAiNeighbourMajority = 0;
  }
  Shared().WaitForAnimations(kWaitMs);
}

// The needs come first because the fill works towards the wants they leave in the table.
void GuardWest(uint32_t area) {
  Shared().AiComputeGarrisonNeeds(area, PLAYER_GER, PLAYER_UN);
  Shared().AiFillGarrison(area, PLAYER_GER, PLAYER_UN, 9);
}

// While 64 or 65 is missing, both are tried, 65 first, and 63 waits for a later call even if both
// fall now. Once both are held, 63 is attacked and the two get their garrisons whether or not it
// falls. With all three German nothing is done.
void WesternFlank() {
  if (!German(64) || !German(65)) {
    if (Attackable(65)) Shared().AiAttackArea(65, PLAYER_GER);
    if (!German(64)) Attack64();
    if (German(65)) GuardWest(65);
  } else if (!German(63)) {
    if (Attackable(63)) Shared().AiAttackArea(63, PLAYER_GER);
    GuardWest(65);
    GuardWest(64);
  }
}

bool Threatened(uint32_t area) {
  return Shared().AiAttackPotential(area, PLAYER_UN, 1) > kGraveThreat ||
         Shared().AiAttackPotential(area, PLAYER_SOV, 1) > kGraveThreat;
}

// --- Reinforcing the west ------------------------------------------------------------

constexpr uint16_t kWestSources[] = {119, 120, 121, 122, 112, 115, 360, 361, 362, 363, 354, 113, 362, 116, 307,
                                     359, 117, 114, 100, 102, 103, 111, 110, 109, 108, 93,  106, 105, 104, 95,
                                     94,  91,  90,  324, 89,  92,  69,  68,  343, 73,  62,  64,  72,  70};
static_assert(std::size(kWestSources) == 44);
// GermanReinforceWest walks the sources in table order and stops once the target is strong enough,
// so the order decides which areas give up units first.
const AiPlanIdList kWestSourceList = {"German western reinforcement sources", kWestSources,
                                      static_cast<uint32_t>(std::size(kWestSources)), AiIdKind::Land};
constexpr uint16_t kHomeAreas[] = {63, 64, 65, 66, 67, 68, 70, 72, 91, 97, 56, 58, 49, 50, 51, 53, 73, 88, 89};
const AiPlanIdList kHomeList = {"German turn script: areas", kHomeAreas, static_cast<uint32_t>(std::size(kHomeAreas)),
                                AiIdKind::Land};
constexpr uint16_t kScriptSeas[] = {27, 74};
const AiPlanIdList kSeaList = {"German turn script: seas", kScriptSeas, static_cast<uint32_t>(std::size(kScriptSeas)),
                               AiIdKind::Sea};

// 70 is chosen only if 67 is not itself a German area bordering the Western Allies. 67 is also the
// answer when no case applies, without a test of who owns it.
uint32_t ReinforcementTarget() {
  if (German(66) && Borders(66, PLAYER_UN)) return 66;
  if (German(70) && Borders(70, PLAYER_UN) && (!German(67) || !Borders(67, PLAYER_UN))) return 70;
  return 67;
}

bool QuietWest() {
  // For these three areas a combined armour and infantry reach of 1 is enough to end the quiet.
  for (const uint32_t a : {65u, 66u, 70u}) {
    if (AiReach(a, PLAYER_UN, UNIT_ARMOR) + AiReach(a, PLAYER_UN, UNIT_INFANTRY) >= 1) return false;
  }
  // 72 is measured against its own defenders instead, and equality counts as a threat: with no
  // enemy reach and no German strength there, 0 >= 0 still returns false.
  if (AiReach(72, PLAYER_UN, UNIT_ARMOR) + AiReach(72, PLAYER_UN, UNIT_INFANTRY) >= AiCountLandCombat(72, PLAYER_GER)) {
    return false;
  }
  return German(66) && German(65) && German(63) && German(70) && German(72);
}

bool Outweighs(uint32_t target) {
  return AiLandPower(target, PLAYER_GER) + AiAirLandPower(target, PLAYER_GER) > AiLandAirPowerAround(target, PLAYER_UN);
}

// The three pairs of sends from one source; true when the target now
// outweighs the Western Allies around it.
bool SendPairs(uint32_t target, uint32_t source) {
  struct Pair {
    uint8_t a;
    int8_t na;
    uint8_t b;
    int8_t nb;
  };
  constexpr Pair kPairs[] = {{UNIT_ARMOR, 4, UNIT_INFANTRY, 4}, {UNIT_AIRBORNE, 2, UNIT_ARTILLERY, 2},
                             {UNIT_FLAK, 2, UNIT_MILITIA, 4}};
  for (const Pair& p : kPairs) {
    // Both sends of a pair are made before the strengths are compared, so the target may end up
    // stronger than needed by part of a pair. If neither moved anything, the comparison is left
    // out and the next pair is tried.
    const int32_t moved = Shared().AiSendUnits(target, source, PLAYER_GER, p.a, p.na) +
                          Shared().AiSendUnits(target, source, PLAYER_GER, p.b, p.nb);
    if (moved > 0 && Outweighs(target)) return true;
  }
  return false;
}

// Builds on the wants already computed for the target, so it must run once per computation; a
// second run would multiply them again. Wants of 3 become 12 for fighters and 6 for infantry. A
// want of 0 stays 0 where it is multiplied, but becomes 1 for heavy bombers and airborne.
void RaiseTargetWants(uint32_t target) {
  auto& w = gAiGarrisonTable[target].words;
  // The new values are worked out in 64 bits and clamped, so a very large want stops at the int32
  // limit instead of overflowing.
  const auto raise = [&](uint32_t type, int64_t v) {
    w[type] = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  raise(UNIT_HEAVY_BOMBER, int64_t{w[UNIT_HEAVY_BOMBER]} + 1);
  raise(UNIT_AIRBORNE, int64_t{w[UNIT_AIRBORNE]} + 1);
  for (const uint32_t t : {UNIT_INFANTRY, UNIT_ARMOR, UNIT_ARTILLERY}) raise(t, int64_t{w[t]} * 2);
  for (const uint32_t t : {UNIT_FIGHTER, UNIT_FLAK}) raise(t, int64_t{w[t]} * 4);
}

// --- Espionage -----------------------------------------------------------------------------

bool Buy(int32_t price) { return SpendSupplies(PLAYER_GER, price, 0, 1) < 1; }

// One purchase at the first price, then, when rich, up to four more at the
// second; the level bought is raised once per purchase that was paid.
void Purchases(uint32_t& level, int32_t first, int32_t more, bool rich) {
  // A purchase that was not paid leaves the level alone. The extra tries depend neither on the
  // first nor on one another, so a rich side can gain anything from 0 to 5 levels in one call.
  if (Buy(first)) ++level;
  if (!rich) return;
  for (int32_t i = 0; i < kExtraPurchases; ++i) {
    if (Buy(more)) ++level;
  }
}

// --- The script's steps ---------------------------------------------------------------------

bool HomeEmergency() {
  // Both home areas must be under pressure: 67 from Soviet forces and 66 from either enemy.
  // Pressure on one of them alone leaves the normal sequence running.
  return Borders(kEastHome, PLAYER_SOV) && (Borders(kWestHome, PLAYER_SOV) || Borders(kWestHome, PLAYER_UN));
}

AiStepEnd SetUpStep(uint32_t, uint32_t*) {
  AiInitUnitTheatresGermany();
  return AiStepEnd::Next;
}

// Home defence comes first in any case, and the emergency is judged on the situation it leaves
// behind. In an emergency a short list of sea, strike and gathering operations replaces the
// fronts, openings and later steps; 67 gathers before 66.
AiStepEnd HomeStep(uint32_t, uint32_t* state) {
  S().GermanHomeDefence();
  if (!HomeEmergency()) return AiStepEnd::Next;
  S().GermanReinforceWest();
  S().AiRepairPass(PLAYER_GER);
  S().GermanSeaControl();
  S().GermanNavalWar(1);
  S().GermanStrikes(state);
  S().GermanFleetDeployment();
  S().GermanNavalWar(2);
  S().GermanNavalWar(3);
  S().GermanGatherToArea(kEastHome);
  S().GermanGatherToArea(kWestHome);
  Shared().WaitForAnimations(kWaitMs);
  return AiStepEnd::Tail;
}

AiStepEnd FrontsStep(uint32_t, uint32_t* state) {
  if (Vichy()) S().GermanPostVichyCampaign();
  if (gTurn >= 2) S().AiGarrisonPartisanAreas(PLAYER_GER, state);
  S().GermanEspionageSpending();
  S().GermanCoastalDefence();
  // From 1944 the western defence goes ahead of the two eastern passes; before that it follows
  // them. The order decides which front acts first.
  if (AtWarWithSoviets() && gYear >= 1944) {
    S().GermanWesternDefence();
    S().GermanEasternFrontPass(1);
    S().GermanEasternFrontPass(2);
    S().GermanEastSeaAndDefence();
  } else if (AtWarWithSoviets()) {
    if (gMonth < 4) S().AiRepairPass(PLAYER_GER);
    S().GermanEasternFrontPass(1);
    S().GermanEasternFrontPass(2);
    S().GermanWesternDefence();
    S().GermanEastSeaAndDefence();
  } else if (Vichy() && (gYear < 1941 || gMonth < 7)) {
    // Reached with Vichy in place and no Soviet war, at any time before 1941 or in the first six
    // months of a later year. 65 is tried first because GermanWestCampaign does little more than
    // run its assault list while 65 or 63 is not German.
    if (Attackable(65)) Shared().AiAttackArea(65, PLAYER_GER);
    S().GermanWestCampaign();
    S().GermanInvadeArea25();
    S().GermanInvadeArea24();
    S().GermanWesternDefence();
  }
  S().GermanAssignAirTheatre();
  S().GermanCoreGarrisons();
  S().GermanReinforceWest();
  return AiStepEnd::Next;
}

AiStepEnd OpeningsStep(uint32_t, uint32_t*) {
  if (gYear == 1939) {
    S().GermanOpening1939();
    // The owner of 68 is read after the 1939 opening, so the western steps can begin in the same
    // turn in which 68 is taken.
    if (German(68)) {
      S().GermanOpeningWest();
      S().GermanAttack63And64();
    }
    return AiStepEnd::EndPass;
  }
  if (gYear == 1940 && !Vichy()) {
    S().GermanOpeningWest();
    // Vichy is read again because its flag may have changed during GermanOpeningWest. If it has,
    // the attack on 63 and 64 is dropped.
    if (gMonth >= 4 && !Vichy()) S().GermanAttack63And64();
    return AiStepEnd::EndPass;
  }
  return AiStepEnd::Next;
}

// July 1941 or later within 1941, April or later in the later years.
bool EasternCampaignSeason() { return (gMonth > 6 && gYear > 1940) || (gYear > 1941 && gMonth > 3); }

AiStepEnd LaterYearsStep(uint32_t, uint32_t*) {
  if (AtWarWithSoviets()) {
    S().GermanEastSeaAndDefence();
    S().GermanSeaControl();
    Shared().WaitForAnimations(kWaitMs);
    // Reset so that no theatre filter left by an earlier operation carries over into these passes.
    // They continue with 3 to 5 because FrontsStep runs passes 1 and 2 under the same war flag.
    gAiTheatreFilter = 0;
    for (const int32_t mode : {3, 4, 5}) S().GermanEasternFrontPass(mode);
  } else if (German(88) && German(89) && EasternCampaignSeason()) {
    // FrontsStep makes no eastern pass while the war flag is clear, so pass 2 is included here,
    // after the attacks that open the campaign.
    S().GermanEastAttacks();
    S().GermanWesternDefence();
    for (const int32_t mode : {2, 3, 4, 5}) S().GermanEasternFrontPass(mode);
    S().GermanInvadeArea25();
    S().GermanInvadeArea24();
    S().GermanEastSeaAndDefence();
  } else if (German(88) && German(89)) {
    S().GermanFleetTo371();
    S().GermanInvadeArea25();
    S().GermanInvadeArea24();
    S().GermanArmourMoves();
  } else {
    S().GermanWestCampaign();
    S().GermanInvadeArea25();
    S().GermanInvadeArea24();
  }
  return AiStepEnd::Next;
}

AiStepEnd SeaAndStrikesStep(uint32_t, uint32_t* state) {
  S().GermanSeaControl();
  // The naval war is split around the strikes: stage 1 goes before them, while stages 2 and 3 wait
  // for GermanFleetDeployment.
  S().GermanNavalWar(1);
  S().GermanStrikes(state);
  S().GermanFleetTo371();
  // Both bounds are inclusive. Outside 25 to 65 the operation needs one of four areas in Western
  // Allied hands, or a Soviet war from 1943, and the two assault passes then follow it. Posture 70
  // in 1941 with none of those areas lost therefore runs neither.
  const uint32_t posture = Posture();
  if (posture >= 25 && posture <= 65) {
    S().GermanOperations73();
  } else if (OwnedBy(49, PLAYER_UN) || OwnedBy(53, PLAYER_UN) || OwnedBy(51, PLAYER_UN) || OwnedBy(50, PLAYER_UN) ||
             (AtWarWithSoviets() && gYear >= 1943)) {
    S().GermanOperations73();
    S().GermanStrikeAndAssault(AI_ASSAULT_INFANTRY_FIRST, state);
    S().GermanStrikeAndAssault(AI_ASSAULT_ALL_ARMS, state);
  }
  if (Vichy() && SovietsAtWarWithUs()) {
    // Each mode is completed against both enemies, the Soviet Union first, before the next mode
    // begins.
    for (const uint32_t mode : {1u, 2u, 3u}) {
      S().AiFrontPass(PLAYER_GER, PLAYER_SOV, mode);
      S().AiFrontPass(PLAYER_GER, PLAYER_UN, mode);
    }
  }
  S().GermanFleetDeployment();
  S().GermanNavalWar(2);
  S().GermanNavalWar(3);
  return AiStepEnd::Next;
}

AiStepEnd ClosingStep(uint32_t, uint32_t*) {
  S().AiSpreadSubmarines(PLAYER_GER);
  S().GermanFleetTo74();
  // AiReturnUnits is told only the player, so the steering set just before it is what separates
  // the two return passes: the German one towards 66, then the Italian one towards an area of its
  // own.
  AiSetReturnSteering(kWestHome, kWestHome, AI_NATION_GERMANY, 0);
  S().AiReturnUnits(PLAYER_GER);
  // 371 needs both 56 and 58. Failing that, 73 will do, with sea area 74 preferred when
  // AiClearSeaArea gives a nonzero result. If neither case holds, italian stays 0 and the second
  // return pass is left out.
  uint32_t italian = 0;
  if (German(56) && German(58)) {
    italian = kItalianHome;
  } else if (German(73)) {
    italian = Shared().AiClearSeaArea(74, PLAYER_GER, PLAYER_UN) != 0 ? 74 : 73;
  }
  if (italian != 0) {
    AiSetReturnSteering(italian, italian, AI_NATION_ITALY, 0);
    S().AiReturnUnits(PLAYER_GER);
  }
  S().AiReloadCarriers(PLAYER_GER);
  S().GermanFleetAirCover();
  S().GermanCancelBuilds();
  S().AiRepairPass(PLAYER_GER);
  S().AiEndOfTurnCleanup(PLAYER_GER);
  return AiStepEnd::Next;
}

void EndPass(uint32_t player) { S().AiEndOfTurnCleanup(player); }

// The array order is the order of execution. kScript takes its sizes from the arrays, so a new
// step needs only an entry here.
constexpr AiSideStepFn kSteps[] = {SetUpStep, HomeStep, FrontsStep, OpeningsStep, LaterYearsStep, SeaAndStrikesStep};
constexpr AiSideStepFn kTail[] = {ClosingStep};
constexpr AiSideScript kScript = {PLAYER_GER, AI_HOME_GERMANY, AiGermanBeforeHead, AiGermanHeadGlobals,
                                  kSteps,     std::size(kSteps), kTail,             std::size(kTail),
                                  EndPass};

// The entries are matched by position and must follow the declaration order of GermanScriptSteps.
// Many share the type void(), so two swapped entries would still compile and call the wrong
// operation.
constexpr GermanScriptSteps kSteps0 = {
    GermanHomeDefence,       GermanCoreGarrisons,  GermanEspionageSpending, GermanAssignAirTheatre,
    GermanReinforceWest,     GermanStrikes,        GermanCancelBuilds,      GermanGatherToArea,
    GermanOpening1939,       GermanOpeningWest,    GermanAttack63And64,     GermanPostVichyCampaign,
    GermanOperations73,      GermanStrikeAndAssault, GermanNavalWar,        GermanWesternDefence,
    GermanSeaControl,        GermanCoastalDefence, GermanFleetDeployment,   GermanFleetTo371,
    GermanFleetTo74,         GermanFleetAirCover,  GermanEasternFrontPass,  GermanEastSeaAndDefence,
    GermanEastAttacks,       GermanWestCampaign,   GermanInvadeArea25,      GermanInvadeArea24,
    GermanArmourMoves,       AiSpreadSubmarines,
    AiRepairPass,            AiGarrisonPartisanAreas, AiFrontPass,          AiReturnUnits,
    AiReloadCarriers,        AiEndOfTurnCleanup,
};

}  // namespace

// A copy of the constant defaults: changes made here at run time leave kSteps0 intact for
// ResetGermanScriptSteps.
GermanScriptSteps gGermanScriptSteps = kSteps0;

void ResetGermanScriptSteps() { gGermanScriptSteps = kSteps0; }

void RegisterGermanTurnScriptTables() {
  AiRegisterPlanIdList(&kWestSourceList);
  AiRegisterPlanIdList(&kHomeList);
  AiRegisterPlanIdList(&kSeaList);
}

void GermanTurnScript(uint32_t state[10]) { AiRunSideScript(kScript, state); }

void GermanHomeDefence() {
  if (gYear < 1942) return;
  if (German(66)) {
    // The Soviet Union is chosen only when it alone borders 66. With both enemies there, or
    // neither, the needs are computed against the Western Allies.
    const uint32_t enemy = Borders(66, PLAYER_SOV) && !Borders(66, PLAYER_UN) ? PLAYER_SOV : PLAYER_UN;
    Shared().AiComputeGarrisonNeeds(66, PLAYER_GER, enemy);
  }
  if (German(67)) Shared().AiComputeGarrisonNeeds(67, PLAYER_GER, PLAYER_SOV);
  if (German(66)) {
    Shared().AiFillGarrison(66, PLAYER_GER, PLAYER_UN, 9);
    // Measured after the first fill. A potential above 60 from either enemy triples the wants, and
    // a second fill works towards them.
    if (Threatened(66)) {
      Shared().AiTripleGarrisonWant(66);
      Shared().AiFillGarrison(66, PLAYER_GER, PLAYER_UN, 18);
    }
  }
  // The needs of 67 are computed above in any case, but it is filled only under this condition.
  // The second doubling builds on the first: a want of 2 is 4 for the first fill and 8 for the
  // second.
  if (German(67) && (Borders(67, PLAYER_SOV) || AiReach(67, PLAYER_SOV, UNIT_ARMOR) >= 2)) {
    AiDoubleGarrisonWant(67);
    Shared().AiFillGarrison(67, PLAYER_GER, PLAYER_SOV, 9);
    if (Shared().AiAttackPotential(67, PLAYER_SOV, 1) > kGraveThreat) {
      AiDoubleGarrisonWant(67);
      Shared().AiFillGarrison(67, PLAYER_GER, PLAYER_SOV, 18);
    }
  }
  WesternFlank();
  if (gMonth < 4) return;
  for (const SmallGarrison& g : kSmallGarrisons) {
    // An area in contact with the enemy keeps its computed wants, since writing 1 over them would
    // thin the garrison just where it is needed.
    if (!German(g.area) || Borders(g.area, PLAYER_UN) || (g.area == 66 && Borders(66, PLAYER_SOV))) continue;
    for (const uint8_t t : g.types) {
      if (t != 0) Want(g.area, t, 1);
    }
    Shared().AiFillGarrison(g.area, PLAYER_GER, PLAYER_UN, 9);
  }
}

void GermanCoreGarrisons() {
  if (gYear < 1942) return;
  for (const uint32_t area : {66u, 67u, 91u, 68u}) {
    if (!German(area)) continue;
    Shared().AiComputeGarrisonNeeds(area, PLAYER_GER, PLAYER_UN);
    Shared().AiComputeGarrisonNeeds(area, PLAYER_GER, PLAYER_SOV);
    Shared().AiFillOwnerGarrison(area, 9);
  }
  if (German(97)) {
    for (const uint32_t t : {UNIT_FIGHTER, UNIT_ARTILLERY, UNIT_FLAK}) Want(97, t, 1);
    Shared().AiFillOwnerGarrison(97, 9);
  }
  // 56 gets its wants only while 58, 65 and 63 are German too; losing one of them leaves its table
  // row untouched here.
  if (German(56) && German(58) && German(65) && German(63)) {
    for (const uint32_t t : {UNIT_ARTILLERY, UNIT_FIGHTER, UNIT_FLAK, UNIT_INFANTRY}) Want(56, t, 1);
    Shared().AiFillOwnerGarrison(56, 9);
  }
}

void GermanEspionageSpending() {
  const bool rich = gAiUnitTally[PLAYER_GER][UNIT_SUPPLY] > static_cast<uint32_t>(kRichInSupply);
  // Integer halves: security 7 gives 3, so an enemy spy or signals level of 4 triggers a purchase
  // and 3 does not.
  const uint32_t half = gSecurity[PLAYER_GER] / 2;
  if (gSpies[PLAYER_UN][PLAYER_GER] > half || gSpies[PLAYER_SOV][PLAYER_GER] > half || gSigint[PLAYER_UN] > half ||
      gSigint[PLAYER_SOV] > half) {
    Purchases(gSecurity[PLAYER_GER], 5, 5, rich);
  }
  // Against an enemy security of 9 the half is 4, so a level of 3 buys and 4 does not. The test is
  // made once per kind, so a rich side can pass the mark in one call, from 3 up to 8.
  const uint32_t enemyHalf = gSecurity[PLAYER_UN] / 2;
  if (gSpies[PLAYER_GER][PLAYER_UN] < enemyHalf) Purchases(gSpies[PLAYER_GER][PLAYER_UN], 3, 5, rich);
  if (gSigint[PLAYER_GER] < enemyHalf) Purchases(gSigint[PLAYER_GER], 3, 5, rich);
}

void GermanAssignAirTheatre() {
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    UnitRecord& u = gUnits[id];
    // Overwrites any theatre given to these units earlier in the turn, including by SetUpStep.
    if (u.owner == PLAYER_GER && (u.type == UNIT_FIGHTER || u.type == UNIT_CARRIER_AIRGROUP)) u.theatre = kAirTheatre;
  }
}

void GermanReinforceWest() {
  if (AiSideIsOut(PLAYER_GER) || !SovietsAtWarWithUs()) return;
  // A nonzero result from clearing the core areas ends the reinforcement for this call.
  if (Shared().GermanClearCoreAreas()) return;
  const uint32_t target = ReinforcementTarget();
  // Computed ahead of the quiet test, so these wants are refreshed even when no units are sent.
  for (const uint32_t a : {67u, 65u, 66u, 70u, 72u}) Shared().AiComputeGarrisonNeeds(a, PLAYER_GER, PLAYER_UN);
  if (QuietWest()) return;
  Shared().AiFillReachLandAir(target, PLAYER_GER, PLAYER_UN);
  for (uint32_t i = 0; i < kWestSourceList.count; ++i) {
    const uint32_t source = kWestSources[i];
    if (!AiPlanIdUsable(kWestSourceList, i) || source == target || !German(source)) continue;
    // A source holding just flak or militia is passed over, although SendPairs sends those types
    // as well from a source that qualifies.
    if (Count(source, UNIT_INFANTRY) + Count(source, UNIT_ARMOR) + Count(source, UNIT_ARTILLERY) == 0) continue;
    if (SendPairs(target, source)) break;
  }
  RaiseTargetWants(target);
  Shared().AiFillGarrison(target, PLAYER_GER, PLAYER_UN, 12);
  // The target has been filled first and so had first call on the units. It comes up again here,
  // being always 66, 67 or 70.
  for (const uint32_t a : {66u, 67u, 65u, 70u, 72u}) Shared().AiFillGarrison(a, PLAYER_GER, PLAYER_UN, 12);
}

int32_t GermanStrikes(uint32_t[10]) {
  AiSetReturnSteering(kWestHome, kWestHome, AI_NATION_GERMANY, 0);
  Ops().AiStrikeEnemyPlayer(PLAYER_GER, PLAYER_UN);
  if (AtWarWithSoviets()) Ops().AiStrikeEnemyPlayer(PLAYER_GER, PLAYER_SOV);
  // From here on the strikes are Italian. The filters are still set when the function returns, so
  // a later operation that needs other values must set them itself, as ClosingStep does with its
  // steering.
  gAiNationFilter = AI_NATION_ITALY;
  gAiTheatreFilter = 0;
  if (German(56)) {
    gAiFocusArea = kItalianHome;
    gAiReturnArea = kItalianHome;
    Shared().AiClearSeaArea(27, PLAYER_GER, PLAYER_UN);
    Ops().AiStrikeEnemyPlayer(PLAYER_GER, PLAYER_UN);
  } else if (German(72)) {
    gAiFocusArea = 72;
    gAiReturnArea = 72;
    Ops().AiStrikeEnemyPlayer(PLAYER_GER, PLAYER_UN);
  }
  return 0;
}

void GermanCancelBuilds() {
  const int64_t seasons = AiSeasonsToVictoryDate();
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.owner != PLAYER_GER || !IsUnitType(u.type) || !AiUnitUnderConstruction(id)) continue;
    const int64_t counter = u.buildRemaining;
    const bool fleet = u.type == UNIT_HEAVY_FLEET || u.type == UNIT_CARRIER_FLEET;
    // With 6 seasons left, infantry needing 5 is kept and infantry needing 7 is cancelled. A
    // carrier fleet needing 5 is cancelled although it would be ready in time, while one needing 4
    // is kept.
    if (!(fleet && counter > kFleetBuildLimit) && counter <= seasons) continue;
    const uint32_t area = u.buildArea;
    if (IsMapArea(area)) {
      // The floor of 0 keeps a negative refund from wrapping round in the unsigned pool. A unit
      // whose build area is not on the map is deleted without a refund.
      gAreas[area].resPool += static_cast<uint32_t>(std::max(0, BuildRefund(id)));
      gNetHooks.NetSendAreaRecord(-1, area, 0);
    }
    // Deletion comes last because the refund and the build area are taken from the unit's record,
    // to which u is a reference.
    DeleteUnit(id, false, true);
  }
}

/*
 * Runs the Soviet computer turn as fixed lists of small steps, one script for the war and one
 * against the Western Allies, each handed to AiRunSideScript with a short tail list. Most steps
 * just forward to an operation in gSovietScriptOps, so the step arrays set the order of the turn.
 * Steps share results through global tables, above all the garrison wants in gAiGarrisonTable, and
 * through the theatre and nation filters. The Far East garrison scan alone can stop midway: it
 * saves its place in the state words, reports Pending and resumes there on the next call.
 */
#include "ai/sides/soviet/soviet_turn_script.h"

#include <algorithm>
#include <iterator>

#include "ai/shared/frame/turn_entry.h"
#include "ai/shared/front/front_pass.h"
#include "ai/shared/front/regroup.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/production/computer_research.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/scratch/turn_scratch.h"
#include "ai/shared/sea/naval_strike.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/soviet/soviet_fleet_far_east.h"
#include "ai/sides/soviet/soviet_fronts.h"
#include "ai/sides/soviet/soviet_moves.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/economy/research.h"
#include "rules/movement/supply_spending.h"
#include "rules/politics/war_readiness.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t kSoviet = PLAYER_SOV;
constexpr uint8_t kTopPosture = 99;
constexpr uint32_t kWarTheatreAll = 0;
constexpr uint32_t kFarEastTheatre = 6;

// --- Fixed ids ------------------------------------------------------------------

constexpr uint16_t kPostureGermanCore[] = {63, 65, 66, 73};
constexpr uint16_t kPostureSovietCore[] = {103, 110, 109, 117};
// SendOne tries these in this order and stops at the first that can send, so an earlier area is
// drained before a later one.
constexpr uint16_t kReadinessSources[] = {359, 105, 102, 116, 362, 115, 121, 122, 114, 117, 120, 360};
// Order is priority: artillery is looked for in all the sources before infantry is considered. The
// same holds for kFrontTypes.
constexpr uint8_t kDepotTypes[] = {UNIT_ARTILLERY, UNIT_INFANTRY, UNIT_FLAK};
constexpr uint8_t kFrontTypes[] = {UNIT_ARMOR,           UNIT_INFANTRY, UNIT_ARTILLERY, UNIT_FIGHTER,
                                   UNIT_TACTICAL_BOMBER, UNIT_FLAK,     UNIT_MILITIA};
struct FrontWeight {
  uint16_t area;
  int16_t weight;
};
// A weight of 0 keeps an area out of the choice until FrontWeightOf gives it one from who holds
// the key areas.
constexpr FrontWeight kFrontAreas[] = {{103, 9}, {108, 10}, {93, 0}, {307, 0}, {360, 0}};
// Repeats the areas of kFrontAreas as plain ids for the map check; a change to one list must be
// made in the other.
constexpr uint16_t kFrontAreaIds[] = {103, 108, 93, 307, 360};
constexpr uint32_t kDepot = 94;
constexpr uint32_t kBalticKey = 91;       // Soviet-held: 108 and 93 weigh 5
constexpr uint32_t kBessarabia = 364;     // German-held: 307 weighs 3, 360 1
constexpr uint16_t kBalkanKeys[] = {87, 86};  // German-held: 307 weighs 4, 360 1
constexpr uint32_t kReadinessArea65 = 65;
// In the numbering of QuarterOf this is 7761, the quarter of March to May 1940.
constexpr uint32_t kFirstReadinessQuarter = 4 * 1940 + 1;
// Upper bound of a usable score: 100 land units at weight 1 give exactly 10000 and still qualify,
// 101 give 10100 and do not.
constexpr int32_t kNoScore = 10000;

struct FarEastGarrison {
  uint16_t area;
  int16_t infantry;
  int16_t militia;
};
constexpr FarEastGarrison kGarrisons[] = {{201, 3, 4}, {165, 2, 2}};
constexpr uint16_t kGarrisonAreas[] = {201, 165};
constexpr uint16_t kMilitiaSources[] = {119, 125};
// A 0 here means that the want is left as it stands, not that nothing is wanted;
// SovietFarEastWants skips the assignment.
constexpr FarEastGarrison kFarEastWants[] = {{201, 3, 3}, {165, 2, 2}, {125, 0, 2}, {119, 0, 2}};
constexpr uint16_t kFarEastWantAreas[] = {201, 165, 125, 119};
constexpr uint32_t kWestDrawFirst = 113;
constexpr uint32_t kWestDraws = 20;
constexpr uint16_t kWestAreas[] = {113, 114, 115, 116, 117, 118, 119, 120};
// Words of the turn state the Far East step keeps while it is pending.
constexpr uint32_t kWordLastTarget = 3;

constexpr uint32_t kFrozenArea100 = 100;
constexpr uint32_t kArea102 = 102;
constexpr uint16_t kWarSeas[] = {370, 107};
constexpr uint16_t kPostwarSeas[] = {370, 107, 345, 96};

// One rule of SovietBuyResearch: buy a point in type and attribute while the Soviet level is below
// the German level of the opposing attribute plus `plus`. Rows marked rich need the supply help
// option, and fromYear 0 sets no starting year.
struct ResearchRow {
  uint8_t type;
  uint8_t attribute;
  uint8_t germanType;
  uint8_t germanAttribute;
  uint8_t plus;
  bool rich;
  uint16_t fromYear;
};
// Rows are tried from the top, so earlier ones get first call on the supplies. In the row for
// armor land attack the plus of 1 means that German infantry evasion at 3 keeps the Soviets buying
// until they reach 4.
constexpr ResearchRow kResearch[] = {
    {UNIT_INFANTRY, ATTR_EVASION, UNIT_INFANTRY, ATTR_LAND_ATTACK, 0, false, 0},
    {UNIT_INFANTRY, ATTR_LAND_ATTACK, UNIT_INFANTRY, ATTR_EVASION, 0, true, 0},
    {UNIT_FIGHTER, ATTR_AIR_ATTACK, UNIT_FIGHTER, ATTR_EVASION, 0, true, 1942},
    {UNIT_FIGHTER, ATTR_EVASION, UNIT_FIGHTER, ATTR_AIR_ATTACK, 0, true, 1943},
    {UNIT_TACTICAL_BOMBER, ATTR_LAND_ATTACK, UNIT_ARTILLERY, ATTR_EVASION, 0, true, 1942},
    {UNIT_TACTICAL_BOMBER, ATTR_EVASION, UNIT_TACTICAL_BOMBER, ATTR_LAND_ATTACK, 0, true, 1943},
    {UNIT_ARMOR, ATTR_LAND_ATTACK, UNIT_INFANTRY, ATTR_EVASION, 1, true, 0},
    {UNIT_ARMOR, ATTR_EVASION, UNIT_ARMOR, ATTR_LAND_ATTACK, 0, true, 0},
    {UNIT_ARTILLERY, ATTR_EVASION, UNIT_ARTILLERY, ATTR_LAND_ATTACK, 0, true, 0},
    {UNIT_ARTILLERY, ATTR_LAND_ATTACK, UNIT_ARTILLERY, ATTR_EVASION, 0, true, 0},
};
// Research calls the side rich by this option value, while espionage uses the supply tally below;
// the two tests are independent.
constexpr int32_t kRichSupplyHelp = 50;
constexpr uint32_t kRichSupplyTally = 150;

#define SOVIET_LIST(name, ids, kind) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), kind}
// Static storage, so the addresses passed to AiRegisterPlanIdList stay valid for as long as the
// program runs.
const AiPlanIdList kTables[] = {
    SOVIET_LIST("Soviet posture areas (German core)", kPostureGermanCore, AiIdKind::Land),
    SOVIET_LIST("Soviet posture areas (Soviet core)", kPostureSovietCore, AiIdKind::Land),
    SOVIET_LIST("Soviet readiness sources", kReadinessSources, AiIdKind::Land),
    SOVIET_LIST("Soviet readiness front areas", kFrontAreaIds, AiIdKind::Land),
    SOVIET_LIST("Soviet readiness weights", kBalkanKeys, AiIdKind::Land),
    SOVIET_LIST("Soviet Far East garrisons", kGarrisonAreas, AiIdKind::Land),
    SOVIET_LIST("Soviet Far East militia sources", kMilitiaSources, AiIdKind::Land),
    SOVIET_LIST("Soviet Far East wants", kFarEastWantAreas, AiIdKind::Land),
    SOVIET_LIST("Soviet war seas", kWarSeas, AiIdKind::Sea),
    SOVIET_LIST("Soviet post-war seas", kPostwarSeas, AiIdKind::Sea),
};
// The draw range of the Far East surplus: its sea areas (118) are never a
// target.
const AiPlanIdList kWestList = SOVIET_LIST("Soviet Far East surplus targets", kWestAreas, AiIdKind::Any);
#undef SOVIET_LIST

// Filled by position, so the order must match the fields of SovietScriptOps. Several entries share
// a signature, such as the plain build-ups without arguments, and swapping two of those would
// still compile.
constexpr SovietScriptOps kOperations = {
    SovietWesternFrontPass,  SovietFrontPassVsWa,     SovietHomeDefence,         SovietCoreGarrisons,
    SovietHold113To115,      SovietGuardAgainstWa,    SovietMainMoves,           SovietFarEastBuildUp,
    SovietWestBuildUp,       SovietShiftTo364,        SovietShiftTo364VsWa,      SovietPostwarCoastDefence,
    SovietBuildUpVsWa,       SovietPostwarWestFront,  SovietFleetOperations,     SovietFarEastAttacks,
    SovietSetPosture,        SovietEspionageSpending, SovietWarReadinessDeployment, SovietFarEastGarrisonMoves,
    SovietFarEastWants,      SovietBuyResearch,       AiClearSeaArea,            AiComputeAllGarrisonNeeds,
    AiStrikeEnemyPlayer,     AiReturnUnits,           AiFrontPass,               AiRepairPass,
    AiEndOfTurnCleanup,      AiSendUnits,             AiMoveUnitMode7,           AiMoveUnitAnyRoute,
    AiBuyResearch,           SpendSupplies,           EvaluateFrozenAreas,       AiSliceSpent,
};

// --- Small questions --------------------------------------------------------

bool Land(uint32_t area) { return AiIdFits(area, AiIdKind::Land); }
// The map test comes first so that an id off the map answers false instead of indexing gAreas.
bool Held(uint32_t area, uint32_t player) { return IsMapArea(area) && gAreas[area].owner == player; }
bool Soviet(uint32_t area) { return Held(area, kSoviet); }
bool German(uint32_t area) { return Held(area, PLAYER_GER); }
bool SovietsAtWarWith(uint32_t player) { return gNations[AI_NATION_SOVIET].atWar[player] != 0; }
bool GermanyOut() { return IsPlayerOut(PLAYER_GER) != 0; }
// No range check here: callers test the area with Land first or pass one already tested.
int32_t SovietCount(uint32_t area, uint32_t type) { return gAreas[area].unitCount[type][kSoviet]; }
// Returns a reference into the shared garrison table, so assigning to it changes the want that
// later steps read.
int32_t& Want(uint32_t area, uint32_t type) { return gAiGarrisonTable[area].words[type]; }

template <size_t N>
bool AllGerman(const uint16_t (&areas)[N]) {
  return std::all_of(std::begin(areas), std::end(areas), [](uint32_t a) { return German(a); });
}
template <size_t N>
bool AnyGerman(const uint16_t (&areas)[N]) {
  return std::any_of(std::begin(areas), std::end(areas), [](uint32_t a) { return German(a); });
}

// A sea battle only against a player at war.
void ClearSeaAtWar(uint32_t sea, uint32_t enemy) {
  if (SovietsAtWarWith(enemy)) gSovietScriptOps.AiClearSeaArea(sea, kSoviet, enemy);
}

// The filter narrows the strike to one theatre for this call and then goes back to all theatres,
// not to its earlier value, so that later steps are not limited by it.
void StrikeAtWar(uint32_t enemy, uint32_t theatre) {
  if (!SovietsAtWarWith(enemy)) return;
  gAiTheatreFilter = theatre;
  gSovietScriptOps.AiStrikeEnemyPlayer(kSoviet, enemy);
  gAiTheatreFilter = kWarTheatreAll;
}

// --- Espionage ----------------------------------------------------------------------

// A purchase of `cost`; true when it was paid.
bool Buy(int32_t cost) { return gSovietScriptOps.SpendSupplies(kSoviet, cost, 0, 1) < 1; }

// One purchase at the first cost and, when rich, four more at 5; each one
// paid raises the level.
void BuyLevels(uint32_t& level, int32_t first, int32_t firstCount, bool rich) {
  // A purchase that fails does not end the loop; it just adds no level. Security passes firstCount
  // 2, so a rich side can gain up to 6 levels for 30 supplies; spies and signals can gain up to 5.
  for (int32_t i = 0; i < firstCount; ++i) level += Buy(first) ? 1 : 0;
  if (!rich) return;
  for (int32_t i = 0; i < 4; ++i) level += Buy(5) ? 1 : 0;
}

// --- War readiness -----------------------------------------------------------------

int32_t ReadinessPerQuarter(uint32_t year) {
  // The clamp keeps the row inside the table: 1938 reads the row of 1939, and 1947 reads that of
  // 1945.
  const uint32_t row = std::clamp<uint32_t>(year, 1939, 1945) - 1939;
  return gWarReadinessRules.perTurnSov[row];
}

// q = 4 x year + (month / 3) mod 4: December counts with January.
uint32_t QuarterOf(uint32_t year, uint32_t month) { return 4 * year + (month / 3) % 4; }

// True when the moves r make the difference: with w 10, h 3 and t1 15, r 2 reaches the level and
// gives true, r 1 falls short. If w + h already reaches t1 the answer is false, as the moves are
// not needed.
bool ReadinessNear(int64_t w, int64_t h, int64_t r, int64_t t1) { return w + h + r >= t1 && w + h < t1; }

// The readiness projected over the quarters to the first of the war's: true
// when the first readiness level is about to be reached.
bool FirstLevelNear(int64_t allowanceLeft) {
  const int64_t w = gWarReadinessSoviet[0];
  const int64_t t1 = gWarReadinessRules.sov[0];
  // A level already reached is no longer approached, so the deployment turns to the front areas.
  if (w >= t1) return false;
  const uint32_t q = QuarterOf(gYear, gMonth);
  // The projection ends at the first war quarter or the next quarter, whichever is later. From
  // June 1939 (q 7758) e is 7761 and the loop covers 7759 and 7760; from December 1939 on e is q +
  // 1 and the loop is empty.
  const uint32_t e = std::max(kFirstReadinessQuarter, q + 1);
  int64_t r = allowanceLeft;
  int64_t t = 0;
  int64_t s = 0;
  bool near = false;
  // t counts quarters and bonus steps, s sums the yearly rates, and r collects the moves each
  // quarter will add to those left now. k / 4 turns a quarter back into its year.
  for (uint32_t k = q + 1; k < e; ++k) {
    t += 1;
    s += ReadinessPerQuarter(k / 4);
    r += FrozenStratMove(kSoviet, k / 4, false);
  }
  // Counted when at least one whole quarter lies before e and area 65 is not in German hands.
  if (q + 1 < e && !German(kReadinessArea65)) {
    t += 1;
    s += 2;
  }
  // Tested once before quarter e is added and again after it, since a level within reach at the
  // first point may already be passed without the moves at the second. Half of t + s serves as the
  // expected gain.
  near = near || ReadinessNear(w, (t + s) / 2, r, t1);
  s += ReadinessPerQuarter(e / 4);
  t += 1;
  r += FrozenStratMove(kSoviet, e / 4, false);
  // Adding 3 to both sums raises their half by exactly 3.
  if (gVichyCreated == 0) {
    t += 3;
    s += 3;
  }
  near = near || ReadinessNear(w, (t + s) / 2, r, t1);
  // Unlike ReadinessNear, which accepts a range, this last test passes on an exact hit alone, with
  // t counted in full and s left out.
  r += t;
  return near || w + r == t1;
}

// A supply unit and a repair for the depot's rail line when it is damaged.
void PrepareDepot() {
  // The deployment loop calls this on each pass while the level is near, so the damage test is
  // what keeps it from creating supply every time. A result of 0 means no rail line was found.
  const uint32_t rail = FindPlayerUnit(UNIT_RAIL_LINE, kSoviet, kDepot);
  if (rail == 0 || gUnits[rail].damage < 2) return;
  CreateUnits(UNIT_SUPPLY, kSoviet, AI_NATION_SOVIET, kDepot, false, false, 0);
  RecomputeAreaStatus(kDepot);
  AiRepairRail(kDepot, kSoviet, 1);
}

// Later lines override earlier ones: with 364 and 87 both German, 307 ends at 4, not 3. Soviet
// possession of 91 lowers 108 from 10 to 5 and brings 93 in at 5.
int32_t FrontWeightOf(const FrontWeight& f) {
  int32_t w = f.weight;
  if (Soviet(kBalticKey) && (f.area == 108 || f.area == 93)) w = 5;
  if (German(kBessarabia) && f.area == 307) w = 3;
  if (German(kBessarabia) && f.area == 360) w = 1;
  if (AnyGerman(kBalkanKeys) && f.area == 307) w = 4;
  if (AnyGerman(kBalkanKeys) && f.area == 360) w = 1;
  return w;
}

// The front area with the fewest Soviet land forces for its weight (the
// later of equals); `previous` when none qualifies.
uint32_t WeakestFrontArea(uint32_t previous) {
  uint32_t best = previous;
  int64_t bestScore = kNoScore;
  for (const FrontWeight& f : kFrontAreas) {
    const int32_t w = FrontWeightOf(f);
    if (w <= 0 || !Land(f.area)) continue;
    // Forces are scaled by weight: 9 units in 103 at weight 9 score 100, 12 in 108 at weight 10
    // score 120, so 103 is the weaker. The skip of weights of 0 or less above also prevents a
    // division by zero.
    const int64_t score = int64_t{AiCountLandCombat(f.area, kSoviet)} * 100 / w;
    if (score <= bestScore) {
      bestScore = score;
      best = f.area;
    }
  }
  return best;
}

// The first unit of the types, from the sources in order, sent to the
// target; the units moved (0 or 1).
template <size_t N>
int32_t SendOne(uint32_t target, const uint8_t (&types)[N]) {
  // Types are the outer loop, so a preferred type in the last source is sent before a lesser one
  // in the first.
  for (const uint8_t type : types) {
    for (const uint16_t source : kReadinessSources) {
      // Area 360 is both a source and a possible front area, and must not send to itself.
      if (source == target || !Land(source)) continue;
      // The last militia unit of a source stays behind.
      if (type == UNIT_MILITIA && SovietCount(source, UNIT_MILITIA) <= 1) continue;
      const int32_t n = gSovietScriptOps.AiSendUnits(target, source, kSoviet, type, 1);
      if (n != 0) return n;
    }
  }
  return 0;
}

// --- Far East garrisons -----------------------------------------------------------

// The Soviet militia source for a Far East garrison: 119 when it holds more
// than 125, else 125 when it holds any; 0 when none.
uint32_t MilitiaSource() {
  const int32_t at119 = Land(119) ? SovietCount(119, UNIT_MILITIA) : 0;
  const int32_t at125 = Land(125) ? SovietCount(125, UNIT_MILITIA) : 0;
  // Equal counts go to 125: with 2 in each area the source is 125, with none in either it is 0.
  if (at119 > at125) return 119;
  return at125 >= 1 ? 125 : 0;
}

// Militia is fetched first and infantry stands in for what is lacking. If 201 wants 3 infantry and
// 4 militia, holds 1 militia and receives 2, the infantry want drops to 1; with no source it stays
// at 3. The scan in SovietFarEastGarrisonMoves then treats units above these wants as surplus.
void SetGarrisonWants(const FarEastGarrison& g) {
  Want(g.area, UNIT_INFANTRY) = g.infantry;
  Want(g.area, UNIT_MILITIA) = g.militia;
  const int32_t present = SovietCount(g.area, UNIT_MILITIA);
  if (present >= g.militia) {
    Want(g.area, UNIT_INFANTRY) = 0;
    return;
  }
  const uint32_t source = MilitiaSource();
  if (source == 0) return;
  const int32_t sent = gSovietScriptOps.AiSendUnits(g.area, source, kSoviet, UNIT_MILITIA, g.militia - present);
  Want(g.area, UNIT_INFANTRY) = std::max(0, g.infantry - sent);
}

// Unit types that leave a Far East garrison: every real type but supply and
// the installations (rail, factory, resource, population) and research
// points, which do not move.
bool MovingType(uint32_t type) {
  return IsUnitType(type) && type != UNIT_SUPPLY && type != UNIT_RAIL_LINE && type != UNIT_FACTORY &&
         type != UNIT_RESOURCE && type != UNIT_POPULATION && type != UNIT_RESEARCH_POINT;
}

// A Soviet-held land area among 113 and the few after it, drawn from the
// game's generator (up to 20 draws over a widening range); `last` when no
// draw gives one.
uint32_t DrawWestTarget(uint32_t last) {
  for (uint32_t i = 0; i < kWestDraws; ++i) {
    // The range grows by one every four draws: draws 0 to 3 pick from 113-116, draws 16 to 19 from
    // 113-120, which favours the lower ids. The number of values taken from the shared generator
    // varies, so changing this loop shifts later random results.
    const uint32_t area = kWestDrawFirst + static_cast<uint32_t>(RandomBelow(gRandom, static_cast<int32_t>(i / 4 + 4)));
    if (Land(area) && Soviet(area)) return area;
  }
  return last;
}

// The count is compared anew for each unit, so sending stops as soon as the area is down to its
// want. Units still being built stay.
bool SurplusUnit(uint32_t unit, uint32_t type, uint32_t area) {
  const UnitRecord& u = gUnits[unit];
  if (u.type != type || u.owner != kSoviet || u.buildRemaining != 0 || u.area != area || !IsLiveUnit(unit)) return false;
  return SovietCount(area, type) > Want(area, type);
}

// `last` changes only when the mode 7 move succeeds, so a target reached by the fallback route is
// not reused when later draws fail. A target of 0 means no draw succeeded and no earlier target
// exists.
void SendWest(uint32_t unit, uint32_t& last) {
  const uint32_t target = DrawWestTarget(last);
  if (target == 0) return;
  if (gSovietScriptOps.AiMoveUnitMode7(unit, target)) {
    last = target;
    return;
  }
  gSovietScriptOps.AiMoveUnitAnyRoute(unit, target);
}

void ClearResumePoint(uint32_t state[10]) {
  state[AI_WORD_STEP_POSITION] = 0;
  state[kWordLastTarget] = 0;
  state[AI_WORD_STEP_TYPE] = 0;
  state[AI_WORD_STEP_NEXT] = 0;
}

// --- The steps of the scripts ----------------------------------------------------------

AiStepEnd PostureStep(uint32_t, uint32_t*) {
  // Like most steps below, a thin adapter to the runner's step signature. Calling through
  // gSovietScriptOps rather than directly lets a replaced operation take effect.
  gSovietScriptOps.SovietSetPosture();
  return AiStepEnd::Next;
}
AiStepEnd EspionageStep(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietEspionageSpending();
  return AiStepEnd::Next;
}
AiStepEnd ReadinessStep(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietWarReadinessDeployment();
  return AiStepEnd::Next;
}
AiStepEnd GermanyOutStep(uint32_t, uint32_t* state) {
  if (!GermanyOut()) return AiStepEnd::Next;
  gSovietScriptOps.SovietFarEastBuildUp(state);
  gSovietScriptOps.SovietGuardAgainstWa();
  return AiStepEnd::Next;
}
AiStepEnd WestBuildUpStep(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietWestBuildUp();
  return AiStepEnd::Next;
}
AiStepEnd FleetStep(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietFleetOperations();
  return AiStepEnd::Next;
}
AiStepEnd ShiftTo364Step(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietShiftTo364();
  return AiStepEnd::Next;
}
AiStepEnd HomeDefenceStep(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietHomeDefence();
  return AiStepEnd::Next;
}
// The pass is a template argument because the step arrays hold plain function pointers, which
// cannot carry a value of their own.
template <int32_t Pass>
AiStepEnd WesternFrontStep(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietWesternFrontPass(Pass);
  return AiStepEnd::Next;
}
AiStepEnd FarEastAttacksStep(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietFarEastAttacks(1);
  gSovietScriptOps.SovietFarEastAttacks(2);
  return AiStepEnd::Next;
}
AiStepEnd WarSeasStep(uint32_t, uint32_t*) {
  if (!SovietsAtWarWith(PLAYER_GER)) return AiStepEnd::Next;
  for (const uint16_t sea : kWarSeas) gSovietScriptOps.AiClearSeaArea(sea, kSoviet, PLAYER_GER);
  return AiStepEnd::Next;
}
AiStepEnd Area102Step(uint32_t, uint32_t*) {
  if (!IsMapArea(kFrozenArea100) || gAreas[kFrozenArea100].frozen == 0 || !Land(kArea102)) return AiStepEnd::Next;
  // Plain assignments: they replace whatever want stood there, even a higher one.
  Want(kArea102, UNIT_MILITIA) = 1;
  Want(kArea102, UNIT_INFANTRY) = 1;
  return AiStepEnd::Next;
}
AiStepEnd FarEastGarrisonStep(uint32_t, uint32_t* state) {
  // Turns the operation's pending result into Pending, so that the script comes back to this step
  // with the saved words.
  return gSovietScriptOps.SovietFarEastGarrisonMoves(state) == AI_STEP_PENDING ? AiStepEnd::Pending : AiStepEnd::Next;
}
AiStepEnd AllNeedsStep(uint32_t, uint32_t*) {
  gSovietScriptOps.AiComputeAllGarrisonNeeds(kSoviet, PLAYER_GER);
  return AiStepEnd::Next;
}
AiStepEnd Hold113To115Step(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietHold113To115();
  return AiStepEnd::Next;
}
AiStepEnd CoreGarrisonsStep(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietCoreGarrisons();
  return AiStepEnd::Next;
}
AiStepEnd FarEastWantsStep(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietFarEastWants();
  return AiStepEnd::Next;
}
AiStepEnd LateFrontStep(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietWesternFrontPass(3);
  gSovietScriptOps.SovietWesternFrontPass(4);
  return AiStepEnd::Next;
}
AiStepEnd StrikeGermanyStep(uint32_t, uint32_t*) {
  // Set here as well because StrikeAtWar returns before touching the filter when there is no war
  // with the enemy.
  gAiTheatreFilter = kWarTheatreAll;
  StrikeAtWar(PLAYER_GER, kWarTheatreAll);
  return AiStepEnd::Next;
}
AiStepEnd StrikeJapanStep(uint32_t, uint32_t*) {
  StrikeAtWar(PLAYER_JAP, kFarEastTheatre);
  return AiStepEnd::Next;
}
AiStepEnd ReturnStep(uint32_t, uint32_t*) {
  gAiNationFilter = AI_NATION_SOVIET;
  gSovietScriptOps.AiReturnUnits(kSoviet);
  return AiStepEnd::Next;
}
AiStepEnd JapanFrontStep(uint32_t, uint32_t*) {
  // Needs the war entry to be exactly 1, where SovietsAtWarWith accepts any value but 0, and runs
  // mode 2 alone.
  if (gNations[AI_NATION_SOVIET].atWar[PLAYER_JAP] == 1) gSovietScriptOps.AiFrontPass(kSoviet, PLAYER_JAP, 2);
  return AiStepEnd::Next;
}
template <uint32_t Enemy>
AiStepEnd FrontPassesStep(uint32_t, uint32_t*) {
  for (uint32_t mode = 1; mode <= 3; ++mode) gSovietScriptOps.AiFrontPass(kSoviet, Enemy, mode);
  return AiStepEnd::Next;
}
AiStepEnd MainMovesStep(uint32_t, uint32_t* state) {
  gSovietScriptOps.SovietMainMoves(state);
  return AiStepEnd::Next;
}
AiStepEnd RepairStep(uint32_t, uint32_t*) {
  gSovietScriptOps.AiRepairPass(kSoviet);
  return AiStepEnd::Next;
}
AiStepEnd EndPassStep(uint32_t, uint32_t*) {
  gSovietScriptOps.AiEndOfTurnCleanup(kSoviet);
  return AiStepEnd::Next;
}
AiStepEnd ResearchStep(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietBuyResearch();
  return AiStepEnd::Next;
}

// The post-war steps.
AiStepEnd PostwarWestFrontStep(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietPostwarWestFront();
  return AiStepEnd::Next;
}
template <bool Before1947>
AiStepEnd ShiftTo364VsWaStep(uint32_t, uint32_t*) {
  // The step stands twice in kPostwarSteps and one of the two acts each turn: in 1946 the first,
  // ahead of the coast defence and the build-up; from 1947 the second, after them.
  if ((gYear < 1947) == Before1947) gSovietScriptOps.SovietShiftTo364VsWa();
  return AiStepEnd::Next;
}
AiStepEnd CoastDefenceStep(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietPostwarCoastDefence();
  return AiStepEnd::Next;
}
AiStepEnd BuildUpVsWaStep(uint32_t, uint32_t*) {
  gSovietScriptOps.SovietBuildUpVsWa();
  return AiStepEnd::Next;
}
AiStepEnd FrontPassesVsWaStep(uint32_t, uint32_t*) {
  for (int32_t pass = 1; pass <= 4; ++pass) gSovietScriptOps.SovietFrontPassVsWa(pass);
  return AiStepEnd::Next;
}
AiStepEnd PostwarSeasStep(uint32_t, uint32_t*) {
  for (const uint16_t sea : kPostwarSeas) ClearSeaAtWar(sea, PLAYER_UN);
  return AiStepEnd::Next;
}
AiStepEnd StrikeWaStep(uint32_t, uint32_t*) {
  gAiTheatreFilter = kWarTheatreAll;
  StrikeAtWar(PLAYER_UN, kWarTheatreAll);
  return AiStepEnd::Next;
}

// Later entries build on earlier ones. Passes 3 and 4 of the western front wait until the garrison
// steps are done, and AllNeedsStep stands twice so that the needs are computed again before the
// front passes against Germany.
constexpr AiSideStepFn kWarSteps[] = {
    PostureStep,          EspionageStep,        ReadinessStep,     GermanyOutStep,      WestBuildUpStep,
    FleetStep,            ShiftTo364Step,       HomeDefenceStep,   WesternFrontStep<1>, FarEastAttacksStep,
    WesternFrontStep<2>,  WarSeasStep,          Area102Step,       FarEastGarrisonStep, AllNeedsStep,
    Hold113To115Step,     CoreGarrisonsStep,    FarEastWantsStep,  LateFrontStep,       StrikeGermanyStep,
    StrikeJapanStep,      ReturnStep,           JapanFrontStep,    AllNeedsStep,        FrontPassesStep<PLAYER_GER>,
    MainMovesStep,
};
constexpr AiSideStepFn kWarTail[] = {RepairStep, EndPassStep, ResearchStep};

// Posture, readiness deployment and research have no place in this script, and the front passes
// are aimed at PLAYER_UN.
constexpr AiSideStepFn kPostwarSteps[] = {
    EspionageStep,         PostwarWestFrontStep, ShiftTo364VsWaStep<true>, CoastDefenceStep, BuildUpVsWaStep,
    ShiftTo364VsWaStep<false>, FrontPassesVsWaStep, PostwarSeasStep,       StrikeWaStep,     ReturnStep,
    FrontPassesStep<PLAYER_UN>,
};
constexpr AiSideStepFn kPostwarTail[] = {RepairStep, EndPassStep};

// The counts come from std::size, so a step added to an array needs no change here.
constexpr AiSideScript kWarScript = {kSoviet,  AI_HOME_SOVIET,          nullptr,  AiSovietHeadGlobals,
                                     kWarSteps, std::size(kWarSteps), kWarTail, std::size(kWarTail)};
constexpr AiSideScript kPostwarScript = {kSoviet,       AI_HOME_SOVIET,           nullptr,      AiSovietHeadGlobals,
                                         kPostwarSteps, std::size(kPostwarSteps), kPostwarTail, std::size(kPostwarTail)};

}  // namespace

// A writable copy of the constant table: entries can be replaced one by one and
// ResetSovietScriptOperations restores them all.
SovietScriptOps gSovietScriptOps = kOperations;

void ResetSovietScriptOperations() { gSovietScriptOps = kOperations; }

void RegisterSovietScriptTables() {
  for (const AiPlanIdList& list : kTables) AiRegisterPlanIdList(&list);
  AiRegisterPlanIdList(&kWestList);
}

void SovietTurnScript(uint32_t state[10]) { AiRunSideScript(kWarScript, state); }

void SovietTurnScriptVsWa(uint32_t state[10]) { AiRunSideScript(kPostwarScript, state); }

void SovietSetPosture() {
  // The posture climbs by one every two turns. On turn 20 h is 10: the usual result is 80, but
  // while Germany holds its whole core under the year or loss condition below it is 40 with the
  // United States at war with Japan, else 10.
  const uint32_t h = gTurn / 2;
  uint32_t posture = h + 70;
  if (GermanyOut()) {
    posture = kTopPosture;
  } else if (AllGerman(kPostureGermanCore) && (gYear <= 1942 || AnyGerman(kPostureSovietCore))) {
    posture = gNations[AI_NATION_US].atWar[PLAYER_JAP] != 0 ? h + 30 : h;
  }
  // The cap comes before the narrowing cast, so h + 70 cannot wrap: turn 60 would give 100 and is
  // stored as 99.
  gAiPosture[kSoviet] = static_cast<uint8_t>(std::min<uint32_t>(posture, kTopPosture));
}

void SovietEspionageSpending() {
  const bool postwar = SovietsAtWarWith(PLAYER_UN);
  const uint32_t e1 = postwar ? PLAYER_UN : PLAYER_GER;
  const uint32_t e2 = postwar ? PLAYER_UN : PLAYER_JAP;
  const bool rich = gAiUnitTally[kSoviet][UNIT_SUPPLY] > kRichSupplyTally;
  const uint32_t guard = gSecurity[kSoviet] / 3;
  // Security is bought when a third of it, rounded down, is below any enemy spy or signals level:
  // with security 14 the guard is 4, and 5 German spies trigger it. It is paid for first, so spies
  // and signals get what supply is left. After 1945-style wars with PLAYER_UN, e1 and e2 are the
  // same player.
  if (guard < gSpies[e1][kSoviet] || guard < gSpies[e2][kSoviet] || guard < gSigint[e1] || guard < gSigint[e2]) {
    BuyLevels(gSecurity[kSoviet], 5, 2, rich);
  }
  if (gSpies[kSoviet][e1] < gSecurity[e1]) BuyLevels(gSpies[kSoviet][e1], 3, 1, rich);
  if (gSigint[kSoviet] < gSecurity[e1] / 2) BuyLevels(gSigint[kSoviet], 3, 1, rich);
}

void SovietWarReadinessDeployment() {
  if (SovietsAtWarWith(PLAYER_GER)) return;
  // The rules let at most as many frozen units move as their list holds.
  const auto allowance = [] {
    return int64_t{std::min<uint32_t>(gFrozenMovers.count[kSoviet], std::size(gFrozenMovers.units[kSoviet]))};
  };
  if (allowance() < 1) return;
  int64_t moved = 0;
  bool stuck = false;
  uint32_t target = 0;
  while (moved < allowance()) {
    // Only the moves still left are counted toward the level, so the answer can change as units
    // are sent.
    bool near = FirstLevelNear(allowance() - moved);
    if (near) PrepareDepot();
    // After one failed send the depot is given up for the rest of the call and the front areas are
    // tried instead. PrepareDepot above still runs.
    if (stuck) near = false;
    int32_t n = 0;
    if (near) {
      target = kDepot;
      n = Land(kDepot) ? SendOne(kDepot, kDepotTypes) : 0;
    } else {
      target = WeakestFrontArea(target);
      n = target != 0 ? SendOne(target, kFrontTypes) : 0;
    }
    // `stuck` is never cleared, and each further failure counts as a move, so the loop ends even
    // when nothing can be sent. With an allowance of 2 and no unit to send, the first pass sets
    // `stuck` and the next two use up the allowance.
    moved += n;
    if (n != 0) continue;
    if (stuck) moved += 1;
    stuck = true;
  }
}

uint32_t SovietFarEastGarrisonMoves(uint32_t state[10]) {
  // Runs while the Soviets fight Germany but not Japan, when Far East units can be spared.
  if (!SovietsAtWarWith(PLAYER_GER) || SovietsAtWarWith(PLAYER_JAP)) {
    if (state[0] != 0) ClearResumePoint(state);  // a scan the war has ended
    return 0;
  }
  uint32_t record = 0;
  uint32_t firstType = UNIT_CARRIER_AIRGROUP;
  uint32_t firstUnit = 1;
  uint32_t last = 0;
  // Wants are set on a fresh start only. Setting them again on a resumed call could send more
  // militia and move the surplus line halfway through the scan.
  if (state[0] == 0) {
    for (const FarEastGarrison& g : kGarrisons) {
      if (Land(g.area)) SetGarrisonWants(g);
    }
  } else {
    record = state[AI_WORD_STEP_POSITION];
    firstType = state[AI_WORD_STEP_TYPE];
    firstUnit = state[AI_WORD_STEP_NEXT];
    last = state[kWordLastTarget];
    state[0] = 0;
  }
  const uint32_t limit = UnitLimit();
  // Resetting the type and unit in the loop header makes the saved place apply to the resumed
  // garrison alone; later garrisons and types start from the beginning. Unit ids start at 1
  // because 0 stands for no unit.
  for (; record < std::size(kGarrisons); ++record, firstType = UNIT_CARRIER_AIRGROUP, firstUnit = 1) {
    const uint32_t area = kGarrisons[record].area;
    if (!Land(area)) continue;
    for (uint32_t type = firstType; type < UNIT_TYPE_SLOTS; ++type, firstUnit = 1) {
      if (!MovingType(type)) continue;
      // This decides whether the infantry scan starts at all; once it runs, the want alone limits
      // how many leave.
      if (type == UNIT_INFANTRY && SovietCount(area, UNIT_INFANTRY) <= 2) continue;
      // Only moves out of the area change its count, so a type it holds no
      // more of than it wants sends no unit: its ids need no look.
      for (uint32_t unit = firstUnit; unit < limit && SovietCount(area, type) > Want(area, type); ++unit) {
        if (SurplusUnit(unit, type, area)) SendWest(unit, last);
        // Asked after every id looked at, sent or not. Saving unit + 1 keeps a unit from being
        // handled twice, and if that equals the limit the resumed scan goes straight on to the
        // next type.
        if (gSovietScriptOps.AiSliceSpent(1)) {
          state[AI_WORD_STEP_POSITION] = record;
          state[AI_WORD_STEP_TYPE] = type;
          state[AI_WORD_STEP_NEXT] = unit + 1;
          state[kWordLastTarget] = last;
          state[0] = AI_STEP_PENDING;
          return AI_STEP_PENDING;
        }
      }
    }
  }
  ClearResumePoint(state);
  // Nation 8's byte for Japan is already 0 under this step's guard: the
  // frozen areas are evaluated anew and nothing else changes.
  gSovietScriptOps.EvaluateFrozenAreas();
  return 0;
}

void SovietFarEastWants() {
  if (SovietsAtWarWith(PLAYER_JAP)) return;
  for (const FarEastGarrison& g : kFarEastWants) {
    if (!Land(g.area)) continue;
    if (g.infantry != 0) Want(g.area, UNIT_INFANTRY) = g.infantry;
    if (g.militia != 0) Want(g.area, UNIT_MILITIA) = g.militia;
    // Enough militia makes infantry unnecessary: 201 with 3 militia wants no infantry, with 2 it
    // wants 3. This step changes wants but moves nothing.
    if (SovietCount(g.area, UNIT_MILITIA) >= Want(g.area, UNIT_MILITIA)) Want(g.area, UNIT_INFANTRY) = 0;
  }
}

void SovietBuyResearch() {
  const bool rich = PlayerOptionWord(kSoviet, OPTION_SUPPLY_HELP) >= kRichSupplyHelp;
  for (const ResearchRow& row : kResearch) {
    if (row.rich && !rich) continue;
    if (gYear < row.fromYear) continue;
    const int32_t german = GetUnitLevel(PLAYER_GER, row.germanType, row.germanAttribute) + row.plus;
    if (GetUnitLevel(kSoviet, row.type, row.attribute) >= german) continue;
    // At most one point is held per attribute, so a row waits until its earlier point is used up
    // before it buys again.
    if (GetResearchPoints(kSoviet, row.type, row.attribute) >= 1) continue;
    gSovietScriptOps.AiBuyResearch(kSoviet, row.type, row.attribute, 1);
  }
}

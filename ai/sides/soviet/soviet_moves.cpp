/*
 * Moves and masses Soviet units by phase of the war: chained moves and a western build-up against
 * Germany, a build-up against Japan once Germany is out, and border, coast and front work against
 * the Western Allies. A step tests who holds an area, orders attacks, gathers or transfers through
 * the operation table, writes the wanted garrison into the shared want rows, and then calls a
 * fill. Fills follow the wants they are meant to serve, so moving a want below its fill changes
 * the result. Ownership and unit counts are read again between orders, because an attack or move
 * can change both.
 */
#include "ai/sides/soviet/soviet_moves.h"

#include <algorithm>
#include <iterator>

#include "ai/shared/assault/assault.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/shared/transport/transfers.h"
#include "ai/sides/soviet/soviet_defence_chain.h"
#include "engine/random.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "rules/combat/battle_driver.h"
#include "rules/war_end/surrender.h"

namespace {

// Index of the Soviet Union in gNations. It is a different numbering from PLAYER_SOV, which
// indexes owners and unit counts, while the atWar flags inside a nation are indexed by player.
constexpr uint32_t kSovietNation = 8;

// The pairs (to, from) of the main moves, as two lists of one row per pair.
constexpr uint16_t kPairTo[] = {112, 354, 103, 95,  69,  68,  113, 111, 104, 115, 362, 114, 110, 104,
                                94,  68,  117, 109, 105, 106, 307, 360, 361, 360, 359, 108, 108, 106,
                                91,  91,  92,  343, 89,  89,  117, 72,  70,  70,  343, 100, 103};
// Row i belongs to row i of kPairTo. Many rows continue the one before: 122 to 112, 112 to 354,
// 354 to 103, 103 to 95, 95 to 69, 69 to 68. Reordering them changes which units are already in a
// source when its turn comes.
constexpr uint16_t kPairFrom[] = {122, 112, 354, 103, 95,  69,  363, 113, 111, 121, 115, 362, 114, 110,
                                  104, 94,  116, 117, 109, 105, 364, 307, 120, 361, 360, 359, 109, 108,
                                  106, 93,  91,  92,  90,  324, 360, 73,  72,  89,  70,  99,  100};
// The two lists are paired by index alone, so a row added to one must be added at the same place
// in the other.
static_assert(std::size(kPairTo) == 41 && std::size(kPairFrom) == 41);

// Pair 10 counts from one; it is index 9, 121 to 115, and the one row with this source.
constexpr uint32_t kRandomPairFrom = 121;  // pair 10: to 122 instead, at random or when the north is lost
constexpr uint32_t kRandomPairTo = 122;
// The first row with this source is index 21. Before 1944 indexes 0 to 20 run, including 364 to
// 307, and the rest of the list is cut off, whatever its sources.
constexpr uint32_t kLateFrom = 307;        // before 1944 a pass ends at the first pair from here
// This pair is excused from the test on its source alone; the test on German forces beside the
// destination still applies.
constexpr uint32_t kAlwaysMovesTo = 343;   // the pair (343, 70) moves beside German forces
constexpr uint32_t kAlwaysMovesFrom = 70;
constexpr uint32_t kBoldPosture = 75;      // above it pairs move into areas beside German forces
// Serves both as the largest shipment and, in SupplyEast, as the stock at which an area gets no
// more.
constexpr int32_t kSupplyBudget = 40;

constexpr uint16_t kBuildUpVsWa[] = {62, 63, 64, 66, 67, 70, 343, 92, 68, 94, 72, 73, 307, 119, 364, 165, 103, 91, 95, 69};
static_assert(std::size(kBuildUpVsWa) == 20);
constexpr uint16_t kPostwarCoast[] = {97, 63, 66, 67, 68, 69, 95, 103, 201, 200, 165, 308, 100,
                                      102, 112, 99, 127, 85, 86, 87, 88, 89, 72, 73, 62};
static_assert(std::size(kPostwarCoast) == 25);
constexpr uint16_t kPostwarCoastThreats[] = {201, 308, 165, 67, 68, 100, 102, 112};
// The single areas the steps name.
constexpr uint16_t kNamedAreas[] = {82, 83, 84, 85, 102, 112, 119, 120, 127, 165, 200, 201, 307, 343, 364, 66, 67, 68, 92, 100};

// The count comes from std::size, so ids must be a true array and not a pointer.
#define SOVIET_LIST(name, ids) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), AiIdKind::Land}
const AiPlanIdList kCoastThreatList = SOVIET_LIST("Soviet post-war coastal threats", kPostwarCoastThreats);
const AiPlanIdList kNamedList = SOVIET_LIST("Soviet reinforcement areas", kNamedAreas);

// Filled by position, so the order must match the fields of SovietMoveOperations. Helpers such as
// AiRepairRail and AiSetFrontWants are called directly and do not pass through this table.
constexpr SovietMoveOperations kOperations = {
    AiMoveUnits,           AiSendUnits,         AiGatherUnits,          AiAttackArea,        AiAssaultArea,
    AiFillGarrison,        AiFillGarrisonAnyDistance, AiFillOwnerGarrison, AiComputeGarrisonNeeds,
    AiGatherDefenders,     AiTransferForces,    AiStratTransferForces,  AiTransferForcesToAlly, AttackArea,
    SovietDefenceChain,
};

// Goes to the changeable table on each call, so a replaced operation takes effect at once.
SovietMoveOperations& Ops() { return gSovietMoveOperations; }

bool Land(uint32_t area) { return AiIdFits(area, AiIdKind::Land); }
uint32_t Owner(uint32_t area) { return IsMapArea(area) ? gAreas[area].owner : 0; }
// An id that does not fit a land area counts as held by nobody, so a test such as !Soviet(area) is
// also true for it.
bool HeldBy(uint32_t area, uint32_t player) { return Land(area) && Owner(area) == player; }
bool Soviet(uint32_t area) { return HeldBy(area, PLAYER_SOV); }
bool AtWarWith(uint32_t player) { return gNations[kSovietNation].atWar[player] != 0; }

int32_t Count(uint32_t area, uint32_t type, uint32_t player) {
  return IsMapArea(area) ? gAreas[area].unitCount[type][player] : 0;
}
int32_t Sov(uint32_t area, uint32_t type) { return Count(area, type, PLAYER_SOV); }
// Returns a writable reference and, unlike Count, does not test the area. The caller must know
// that the area has a row.
int32_t& Want(uint32_t area, uint32_t type) { return gAiGarrisonTable[area].words[type]; }

// The Soviet Union's units of types 1-10 in the area.
int32_t Strength(uint32_t area) {
  int32_t n = 0;
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FLAK; ++t) n += Sov(area, t);
  return n;
}
// Sums the lower part of the range Strength uses; both rely on the unit types being numbered
// without a break.
int32_t Air(uint32_t area) {
  int32_t n = 0;
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FIGHTER; ++t) n += Sov(area, t);
  return n;
}

// Takes the source first, whereas AiSendUnits takes the destination first. A budget below 1 sends
// nothing, so callers may pass a plain "needed minus present" difference.
void SupplyShuttle(uint32_t from, uint32_t to, int32_t budget) {
  if (budget >= 1) Ops().AiSendUnits(to, from, PLAYER_SOV, UNIT_SUPPLY, budget);
}

// Gathers n units of the type for the Soviet Union; nothing for n below 1.
void Gather(uint32_t area, uint32_t type, uint32_t enemy, int64_t n, int32_t distance) {
  if (n >= 1) {
    // Callers compute n in 64 bits because they double counts and subtract; it is capped before
    // the narrowing so that a huge need cannot turn negative.
    Ops().AiGatherUnits(area, type, PLAYER_SOV, enemy, static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)), distance);
  }
}

// --- Main moves -------------------------------------------------------------

bool PairMoves(uint32_t to, uint32_t from) {
  if (!Soviet(to) || !Soviet(from) || gAreas[from].frozen != 0) return false;
  const bool alwaysMoves = to == kAlwaysMovesTo && from == kAlwaysMovesFrom;
  if (!alwaysMoves && AiHasAdjacentLandForces(from, PLAYER_GER)) return false;
  // Posture 75 is still cautious; from 76 on, German land forces beside the destination no longer
  // stop the move.
  return gAiPosture[PLAYER_SOV] > kBoldPosture || !AiHasAdjacentLandForces(to, PLAYER_GER);
}

// Up to the end of 1941 each pair gets the same four orders without a look at enemy reach.
// Artillery, fighters, flak and supply are not moved.
void EarlyPairMoves(uint32_t to, uint32_t from) {
  Ops().AiMoveUnits(to, from, PLAYER_SOV, UNIT_INFANTRY, 8);
  Ops().AiMoveUnits(to, from, PLAYER_SOV, UNIT_MILITIA, 8);
  Ops().AiMoveUnits(to, from, PLAYER_SOV, UNIT_TACTICAL_BOMBER, 4);
  Ops().AiMoveUnits(to, from, PLAYER_SOV, UNIT_ARMOR, 4);
}

void LatePairMoves(uint32_t to, uint32_t from) {
  // Both reach rows must be filled for this source before AiReach is read below.
  AiFillReachLandAir(from, PLAYER_SOV, PLAYER_GER);
  AiFillReachLandAir(from, PLAYER_SOV, PLAYER_JAP);
  const bool armorNear = AiReach(from, PLAYER_GER, UNIT_ARMOR) >= 1 || AiReach(from, PLAYER_JAP, UNIT_ARMOR) >= 1;
  // One enemy armor unit in reach of the source holds back all the types tested with this. Heavy
  // bombers and supply do not use it and may still leave.
  const auto safe = [&](uint32_t type) { return !armorNear && Sov(from, type) > 0; };
  for (const uint32_t t : {UNIT_INFANTRY, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_TACTICAL_BOMBER, UNIT_FIGHTER, UNIT_FLAK}) {
    if (safe(t)) Ops().AiSendUnits(to, from, PLAYER_SOV, t, 3);
  }
  if (safe(UNIT_MILITIA)) Ops().AiMoveUnits(to, from, PLAYER_SOV, UNIT_MILITIA, 3);
  if (safe(UNIT_AIRBORNE)) Ops().AiMoveUnits(to, from, PLAYER_SOV, UNIT_AIRBORNE, 1);
  // The bomber waits for the airborne units: with one in the source and none in the destination it
  // stays, and it goes once one has arrived or none is left behind.
  if (Sov(from, UNIT_HEAVY_BOMBER) > 0 && (Sov(to, UNIT_AIRBORNE) > 0 || Sov(from, UNIT_AIRBORNE) == 0)) {
    Ops().AiMoveUnits(to, from, PLAYER_SOV, UNIT_HEAVY_BOMBER, 1);
  }
  // Supply: the spare units first, then what is left, in each unit's own
  // mode.
  if (Soviet(to)) SupplyShuttle(from, to, kSupplyBudget);
  if (Soviet(to)) Ops().AiMoveUnits(to, from, PLAYER_SOV, UNIT_SUPPLY, kSupplyBudget);
}

void MainMovesPass() {
  for (uint32_t i = 0; i < std::size(kPairTo); ++i) {
    uint32_t to = kPairTo[i];
    const uint32_t from = kPairFrom[i];
    // Ends the whole pass, not just this row, so the place of a row in the list decides whether it
    // runs before 1944.
    if (gYear < 1944 && from == kLateFrom) return;
    if (from == kRandomPairFrom) {
      // The draw is made on every pass, so the generator's sequence does
      // not depend on the areas' owners.
      const bool draw = RandomFromOne(gRandom, 6) < 3;
      // Sending to 122 feeds the first row, 122 to 112. That row has already been handled in this
      // pass, so the second pass is the first to take the units on.
      if (draw || !Soviet(102) || !Soviet(112)) to = kRandomPairTo;
    }
    if (!AiPlanIdUsable(kSovietMainMoveFrom, i) || !Land(to) || !PairMoves(to, from)) continue;
    if (gYear < 1942) {
      EarlyPairMoves(to, from);
    } else {
      LatePairMoves(to, from);
    }
  }
}

// Reads column 0 of the unit counts, not the Soviet column that Sov reads.
int32_t AllSupply(uint32_t area) { return Count(area, UNIT_SUPPLY, 0); }

// 364 is stocked first, since it then feeds 119 and 307. Stocks are read again after each
// shipment: if 119 empties 364, nothing is tried for 307. A destination with 39 may still be sent
// up to 40, one with 40 gets none.
void SupplyEast() {
  constexpr uint32_t kEntry = 127, kHub = 364, kUrals = 119, kCaucasus = 307;
  if (AllSupply(kEntry) > 0 && AllSupply(kHub) < kSupplyBudget && Soviet(kEntry) && Soviet(kHub)) {
    SupplyShuttle(kEntry, kHub, kSupplyBudget);
  }
  if (AllSupply(kHub) < 1) return;
  if (AllSupply(kUrals) < kSupplyBudget && Soviet(kUrals) && Soviet(kHub)) SupplyShuttle(kHub, kUrals, kSupplyBudget);
  if (AllSupply(kHub) < 1) return;
  // The third shuttle tests its own destination, as the first two do.
  if (AllSupply(kCaucasus) < kSupplyBudget && Soviet(kHub) && Soviet(kCaucasus)) {
    SupplyShuttle(kHub, kCaucasus, kSupplyBudget);
  }
}

// --- Build-ups ------------------------------------------------------------------

// The West build-up's standard gathering into X against Germany's forces
// in 67 (read when used).
void GatherAgainst67(uint32_t x) {
  constexpr uint32_t k67 = 67;
  // With 10 German land combat units in 67 and 5 infantry in x, this asks for 2 * 10 + 2 - 5 = 17.
  // Armor and tactical bombers are topped up to the fixed 4 and 8. A target already met gives zero
  // or less, which Gather ignores.
  Gather(x, UNIT_INFANTRY, PLAYER_GER, 2LL * AiCountLandCombat(k67, PLAYER_GER) + 2 - Sov(x, UNIT_INFANTRY), 15);
  Gather(x, UNIT_ARMOR, PLAYER_GER, 4LL - Sov(x, UNIT_ARMOR), 15);
  Gather(x, UNIT_FIGHTER, PLAYER_GER, int64_t{AiCountAir(k67, PLAYER_GER)} + 1 - Sov(x, UNIT_FIGHTER), 15);
  Gather(x, UNIT_TACTICAL_BOMBER, PLAYER_GER, 8LL - Sov(x, UNIT_TACTICAL_BOMBER), 15);
}

struct BaseWants {
  int32_t infantry, armor, artillery, tactical, fighter;
};

// Overwrites these five wants; the others in the row, such as supply and flak, keep their values.
void SetWants(uint32_t area, const BaseWants& w) {
  Want(area, UNIT_INFANTRY) = w.infantry;
  Want(area, UNIT_ARMOR) = w.armor;
  Want(area, UNIT_ARTILLERY) = w.artillery;
  Want(area, UNIT_TACTICAL_BOMBER) = w.tactical;
  Want(area, UNIT_FIGHTER) = w.fighter;
}

void CoastAndFill(uint32_t area) {
  if (!Soviet(area)) return;
  AiCoastalThreatWants(area, PLAYER_SOV, PLAYER_UN);
  // The extra militia and artillery come on top of the coastal wants, so they must follow that
  // call and precede the fill.
  ++Want(area, UNIT_MILITIA);
  ++Want(area, UNIT_ARTILLERY);
  Ops().AiFillGarrison(area, PLAYER_SOV, PLAYER_UN, 30);
}

// 364, 85 or 127 garrisoned against the Western Allies from any distance.
void HoldAgainstWa(uint32_t area) {
  Ops().AiComputeGarrisonNeeds(area, PLAYER_SOV, PLAYER_UN);
  Ops().AiFillGarrisonAnyDistance(area, PLAYER_SOV, PLAYER_UN);
}

void AttackIfNotSoviet(uint32_t area) {
  if (!Soviet(area)) Ops().AiAttackArea(area, PLAYER_SOV);
}

// The Western Allies' land neighbours of the area: more than one, or the
// only one lies beside fewer than two Soviet land areas.
bool ExposedToWa(uint32_t area) {
  // A single Western Allied neighbour with two Soviet areas beside it is not exposed; with one, or
  // with a second such neighbour, the area is.
  return AiCountPlayerLandNeighbours(area, PLAYER_UN) > 1 ||
         AiCountPlayerLandNeighbours(AiFirstPlayerLandNeighbour(area, PLAYER_UN), PLAYER_SOV) < 2;
}

void BuildUpVsWaChain(uint32_t a) {
  // A result above zero names the area whose defence takes precedence over this one; below 1 the
  // chain names none and the area is garrisoned for itself.
  const uint32_t c = Ops().SovietDefenceChain(a);
  if (Soviet(a) && AiHasAdjacentLandForces(a, PLAYER_UN) && c < 1) {
    AiRepairRail(a, PLAYER_SOV, 4);
    Ops().AiComputeGarrisonNeeds(a, PLAYER_SOV, PLAYER_UN);
    // Set after the needs are computed so that it stands: one supply wanted for each unit counted
    // by Strength.
    Want(a, UNIT_SUPPLY) = Strength(a);
    Ops().AiFillGarrison(a, PLAYER_SOV, PLAYER_UN, 27);
    Ops().AiFillGarrison(a, PLAYER_SOV, PLAYER_UN, 2);
    // The exact opposite of ExposedToWa, written out; a change to one rule belongs in both.
    const bool singleCovered = AiCountPlayerLandNeighbours(a, PLAYER_UN) < 2 &&
                               AiCountPlayerLandNeighbours(AiFirstPlayerLandNeighbour(a, PLAYER_UN), PLAYER_SOV) >= 2;
    if (!singleCovered) AiDoubleGarrisonWant(a);
    ++Want(a, UNIT_FLAK);
    // Replaces the fighter want even if it was just doubled: a reach of 10 gives 10 / 3 + 2 = 5.
    // The raised wants come after this step's two fills and are left in the row for later ones.
    Want(a, UNIT_FIGHTER) = AiReach(a, PLAYER_UN, UNIT_FIGHTER) / 3 + 2;
  } else if (c > 0) {
    Want(a, UNIT_SUPPLY) = Strength(a);
    Ops().AiFillGarrison(a, PLAYER_SOV, PLAYER_UN, 27);
    // A potential of exactly 60 still leaves the forces here; above it they go to c, by strategic
    // transfer first and then by the ordinary one.
    if (AiAttackPotential(c, PLAYER_UN, 1) > 60) {
      Ops().AiStratTransferForces(PLAYER_SOV, a, c);
      Ops().AiTransferForces(PLAYER_SOV, a, c);
    } else {
      Ops().AiComputeGarrisonNeeds(a, PLAYER_SOV, PLAYER_UN);
    }
  }
}

void BuildUpVsWaBorder(uint32_t a) {
  if (Soviet(a) && (AiBordersPlayerLand(a, PLAYER_UN) != 0 || AiArmorThreatNear(a, PLAYER_SOV, PLAYER_UN))) {
    AiRepairRail(a, PLAYER_SOV, 4);
    Ops().AiGatherDefenders(a, PLAYER_SOV, PLAYER_UN);
    if (ExposedToWa(a)) AiTripleGarrisonWant(a);
    return;
  }
  if (!Soviet(a)) Ops().AiAssaultArea(a, PLAYER_SOV);
  // A second test rather than an else, so that an area just taken by the assault is repaired and
  // garrisoned in the same visit.
  if (!Soviet(a)) return;
  AiRepairRail(a, PLAYER_SOV, 4);
  if (!AiHasAdjacentLandForces(a, PLAYER_UN)) return;
  Ops().AiComputeGarrisonNeeds(a, PLAYER_SOV, PLAYER_UN);
  AiSetFrontWants(a, PLAYER_SOV, PLAYER_UN);
  Ops().AiGatherDefenders(a, PLAYER_SOV, PLAYER_UN);
}

}  // namespace

const AiPlanIdList kSovietMainMoveTo = SOVIET_LIST("Soviet main moves (destinations)", kPairTo);
const AiPlanIdList kSovietMainMoveFrom = SOVIET_LIST("Soviet main moves (sources)", kPairFrom);
const AiPlanIdList kSovietBuildUpVsWaList = SOVIET_LIST("Soviet build-up against the Western Allies", kBuildUpVsWa);
const AiPlanIdList kSovietPostwarCoastList = SOVIET_LIST("Soviet post-war coast defence", kPostwarCoast);
#undef SOVIET_LIST

SovietMoveOperations gSovietMoveOperations = kOperations;

void ResetSovietMoveOperations() { gSovietMoveOperations = kOperations; }

void RegisterSovietMoveTables() {
  // The last two lists exist for this registration; the steps use the bare arrays and ids. An area
  // newly named in a step belongs in kNamedAreas.
  for (const AiPlanIdList* l : {&kSovietMainMoveTo, &kSovietMainMoveFrom, &kSovietBuildUpVsWaList,
                                &kSovietPostwarCoastList, &kCoastThreatList, &kNamedList}) {
    AiRegisterPlanIdList(l);
  }
}

int32_t SovietMainMoves(const uint32_t*) {
  if (IsPlayerOut(PLAYER_GER) != 0) return 0;
  // While Japan holds 165 in a war with the Soviet Union the moves stop entirely, the supply runs
  // included.
  if (AtWarWith(PLAYER_JAP) && HeldBy(165, PLAYER_JAP)) return 0;
  MainMovesPass();
  // The second pass carries on units that reached a source after its row was handled. It also
  // makes its own draw for the pair from 121.
  MainMovesPass();
  SupplyEast();
  return 0;
}

void SovietShiftTo364() {
  constexpr uint32_t kHub = 364, kEntry = 127;
  // One German-held area among the four is enough to call off the shift.
  for (const uint32_t a : {82u, 83u, 84u, 85u}) {
    if (HeldBy(a, PLAYER_GER)) return;
  }
  // Without 364 the step is limited to one attack on it; even if that succeeds, 127 has to wait
  // for the next call.
  if (!Soviet(kHub)) {
    if (!HeldBy(kHub, PLAYER_UN)) Ops().AiAttackArea(kHub, PLAYER_SOV);
    return;
  }
  if (Soviet(kEntry) || HeldBy(kEntry, PLAYER_UN)) return;
  // One supply from each of three sources. The hub is tested again before the later two, and once
  // more after the attack on 127, since it may have changed hands.
  SupplyShuttle(307, kHub, 1);
  if (Soviet(kHub)) SupplyShuttle(119, kHub, 1);
  if (Soviet(kHub)) SupplyShuttle(120, kHub, 1);
  Ops().AiAttackArea(kEntry, PLAYER_SOV);
  if (!Soviet(kHub) && !HeldBy(kHub, PLAYER_UN)) Ops().AiAttackArea(kHub, PLAYER_SOV);
}

int32_t SovietFarEastBuildUp(const uint32_t*) {
  constexpr uint32_t kPort = 201, kManchuria = 200, kAmur = 165;
  // Units gather only into a port the Soviet Union holds.
  if (IsPlayerOut(PLAYER_GER) == 0 || !Soviet(kPort)) return 0;
  const auto gather = [](uint32_t area, uint32_t type, int64_t n) { Gather(area, type, PLAYER_JAP, n, 30); };
  // Counted once, before the attack further down, so the infantry target reflects the garrison
  // found at the start. With 6 Japanese units and 4 infantry in the port, 8 are asked for.
  const int64_t japanese = AiCountLandCombat(kManchuria, PLAYER_JAP);
  if (Sov(kPort, UNIT_INFANTRY) < 2 * japanese) gather(kPort, UNIT_INFANTRY, 2 * japanese - Sov(kPort, UNIT_INFANTRY));
  if (Sov(kPort, UNIT_SUPPLY) < 20) gather(kPort, UNIT_SUPPLY, 20 - Sov(kPort, UNIT_SUPPLY));
  // These four ask for that many more on each call, however many are already there; they are not
  // top-ups to a level.
  gather(kPort, UNIT_ARMOR, 1);
  gather(kPort, UNIT_TACTICAL_BOMBER, 2);
  gather(kPort, UNIT_FIGHTER, 1);
  gather(kPort, UNIT_INFANTRY, 1);
  Want(kPort, UNIT_TACTICAL_BOMBER) = 9;
  Want(kPort, UNIT_FIGHTER) = 12;
  if (!HeldBy(kManchuria, PLAYER_JAP)) {
    gather(kPort, UNIT_TACTICAL_BOMBER, 8);
    gather(kPort, UNIT_FIGHTER, 8);
    gather(kPort, UNIT_HEAVY_BOMBER, 2);
    Want(kPort, UNIT_ARMOR) = 1;
    Want(kPort, UNIT_INFANTRY) = 5;
    // The want row is written without a test of its own, and failing the Japanese test above does
    // not prove that the id is a usable area.
    if (Land(kManchuria)) {
      Want(kManchuria, UNIT_ARMOR) = 1;
      Want(kManchuria, UNIT_INFANTRY) = 5;
    }
  } else {
    // The attack uses what was gathered above; the gathers below rebuild the port afterwards,
    // whatever the outcome.
    Ops().AiAttackArea(kManchuria, PLAYER_SOV);
    Want(kPort, UNIT_ARMOR) = 1;
    Want(kPort, UNIT_INFANTRY) = 9;
    if (Soviet(kAmur)) {
      Want(kAmur, UNIT_INFANTRY) = 9;
      Want(kAmur, UNIT_ARMOR) = 3;
      // Below 20 this asks for a full 20, unlike the port, which asks for the difference: at 19,
      // 165 asks for 20 and the port for 1.
      if (Sov(kAmur, UNIT_SUPPLY) < 20) gather(kAmur, UNIT_SUPPLY, 20);
    }
    gather(kPort, UNIT_ARMOR, 1);
    gather(kPort, UNIT_INFANTRY, 8);
    gather(kPort, UNIT_FIGHTER, 3);
    gather(kPort, UNIT_TACTICAL_BOMBER, 6);
  }
  Ops().AiFillGarrisonAnyDistance(kPort, PLAYER_SOV, PLAYER_JAP);
  if (Soviet(kAmur)) Ops().AiFillGarrisonAnyDistance(kAmur, PLAYER_SOV, PLAYER_JAP);
  return 0;
}

void SovietWestBuildUp() {
  constexpr uint32_t k67 = 67, k68 = 68, k343 = 343;
  // Both counts are functions so that they are read afresh after the attack has changed what
  // stands in 67.
  const auto g = [] { return AiCountLandCombat(k67, PLAYER_GER); };
  const auto air = [] { return AiCountAir(k67, PLAYER_GER); };
  if (Soviet(k68) && HeldBy(k67, PLAYER_GER)) {
    Ops().AiAttackArea(k67, PLAYER_SOV);
    if (!HeldBy(k67, PLAYER_GER)) return;
    GatherAgainst67(k68);
    // Without 343 the line in 68 must be twice as strong: against 10 German units 12 infantry and
    // 4 artillery with it, 24 and 8 without.
    const int32_t infantry = (g() + 2) * (Soviet(k343) ? 1 : 2);
    SetWants(k68, {infantry, 6, infantry / 3, 9, air() + 1});
    Ops().AiFillOwnerGarrison(k68, 18);
    if (!Soviet(k343)) return;
    GatherAgainst67(k343);
    const int32_t line = 2 * g() + 2;
    SetWants(k343, {line, 4, line / 3, 6, air() + 1});
    Ops().AiFillOwnerGarrison(k343, 18);
  }
  // The case where 343 is the only base. Against 10 units it wants 22 infantry and 11 artillery, a
  // half instead of the third used when 68 shares the front.
  if (Soviet(k343) && HeldBy(k68, PLAYER_GER) && HeldBy(k67, PLAYER_GER)) {
    Ops().AiAttackArea(k67, PLAYER_SOV);
    if (!HeldBy(k67, PLAYER_GER)) return;
    GatherAgainst67(k343);
    const int32_t line = 2 * g() + 2;
    SetWants(k343, {line, 9, line / 2, 9, air() + 1});
    Ops().AiFillOwnerGarrison(k343, 18);
  }
}

void SovietShiftTo364VsWa() {
  constexpr uint32_t kHub = 364, kCaucasus = 307, kIraq = 85, kEntry = 127;
  if (!Soviet(kCaucasus) || !Soviet(kHub)) {
    AttackIfNotSoviet(kHub);
    return;
  }
  // The supply target for 364 covers the land and air units of all three areas. It stays fixed
  // while the stock is read again: with 30 forces and 12 supply the first shuttle asks for 18, and
  // if 10 arrive the next asks for 8.
  const int32_t forces = AiCountLand(kHub, PLAYER_SOV) + AiCountLand(kEntry, PLAYER_SOV) +
                         AiCountLand(kIraq, PLAYER_SOV) + Air(kHub) + Air(kIraq) + Air(kEntry);
  SupplyShuttle(kCaucasus, kHub, forces - Sov(kHub, UNIT_SUPPLY));
  // Two more shuttles make up what is still lacking, each while 364 holds.
  for (const uint32_t from : {119u, 120u}) {
    if (Soviet(kHub)) SupplyShuttle(from, kHub, forces - Sov(kHub, UNIT_SUPPLY));
  }
  Ops().AiAssaultArea(kIraq, PLAYER_SOV);
  Ops().AiAssaultArea(kEntry, PLAYER_SOV);
  HoldAgainstWa(kHub);
  if (Soviet(kIraq)) HoldAgainstWa(kIraq);
  if (Soviet(kEntry)) HoldAgainstWa(kEntry);
  // The rows are merged after the three areas have set and filled theirs, so 307 collects for all
  // of them. Its fills then search ever wider, and what has gathered goes on to 364.
  for (const uint32_t a : {kHub, kIraq, kEntry}) AiMergeWantRows(kCaucasus, a);
  for (const int32_t d : {3, 6, 12}) Ops().AiFillGarrison(kCaucasus, PLAYER_SOV, PLAYER_UN, d);
  Ops().AiTransferForces(PLAYER_SOV, kCaucasus, kHub);
  AttackIfNotSoviet(kHub);
}

void SovietBuildUpVsWa() {
  // Runs one step over the whole list before the next begins, so each later walk sees the captures
  // and transfers of the earlier ones in every area.
  const auto each = [](auto step) {
    for (uint32_t i = 0; i < kSovietBuildUpVsWaList.count; ++i) {
      if (AiPlanIdUsable(kSovietBuildUpVsWaList, i)) step(kBuildUpVsWa[i]);
    }
  };
  each([](uint32_t a) { AiGuardAgainstLanding(a, PLAYER_UN); });
  each(BuildUpVsWaChain);
  each(BuildUpVsWaBorder);
  each([](uint32_t a) {
    if (!Soviet(a)) return;
    // Computed anew because the walks before it may have moved units in or out.
    Want(a, UNIT_SUPPLY) = Strength(a);
    Ops().AiFillGarrison(a, PLAYER_SOV, PLAYER_UN, 25);
  });
}

void SovietPostwarCoastDefence() {
  for (uint32_t i = 0; i < kSovietPostwarCoastList.count; ++i) {
    if (AiPlanIdUsable(kSovietPostwarCoastList, i)) CoastAndFill(kPostwarCoast[i]);
  }
}

void SovietPostwarWestFront() {
  constexpr uint32_t kTarget = 66, k67 = 67, k343 = 343, k92 = 92, kHub = 364, kCaucasus = 307, kFinland = 100;
  // The reserve that comes west once the target is taken: Manchuria, free
  // since Japan's defeat.
  constexpr uint32_t kEastReserve = 200;
  // Acts in turn 1 of a year, from 1946 on, and in no other turn.
  if (gYear < 1946 || gTurn != 1) return;
  Ops().AiSendUnits(k67, kCaucasus, PLAYER_SOV, UNIT_FIGHTER, 2);
  Ops().AiTransferForces(PLAYER_SOV, kCaucasus, kHub);
  Ops().AiComputeGarrisonNeeds(kHub, PLAYER_SOV, PLAYER_UN);
  AiTripleGarrisonWant(kHub);
  Ops().AiTransferForcesToAlly(PLAYER_SOV, k67, kTarget);
  Ops().AiTransferForcesToAlly(PLAYER_SOV, k343, kTarget);
  Ops().AiSendUnits(kTarget, k92, PLAYER_SOV, UNIT_FIGHTER, 2);
  Ops().AiSendUnits(kTarget, k92, PLAYER_SOV, UNIT_TACTICAL_BOMBER, 1);
  Ops().AiSendUnits(kTarget, k92, PLAYER_SOV, UNIT_ARMOR, 1);
  // The battle only against a Western Allied 66 while at war with them.
  if (HeldBy(kTarget, PLAYER_UN) && AtWarWith(PLAYER_UN)) Ops().AttackArea(kTarget, PLAYER_SOV, PLAYER_UN, 0);
  // Chosen by who holds 66 after the transfers and the battle: either 67 is strengthened as the
  // base, or 66 itself is garrisoned.
  if (!Soviet(kTarget)) {
    Ops().AiComputeGarrisonNeeds(k67, PLAYER_SOV, PLAYER_UN);
    AiTripleGarrisonWant(k67);
    // Set after the tripling, which could otherwise raise it; the same order is kept for 66 below.
    Want(k67, UNIT_SUPPLY) = 1;
    Ops().AiFillGarrison(k67, PLAYER_SOV, PLAYER_UN, 30);
  } else {
    Want(k343, UNIT_FIGHTER) = 2;
    Want(k92, UNIT_FIGHTER) = 2;
    AiRepairRail(kTarget, PLAYER_SOV, 4);
    Ops().AiSendUnits(kTarget, kEastReserve, PLAYER_SOV, UNIT_ARMOR, 2);
    Ops().AiSendUnits(kTarget, kEastReserve, PLAYER_SOV, UNIT_FIGHTER, 2);
    Ops().AiSendUnits(kTarget, kEastReserve, PLAYER_SOV, UNIT_TACTICAL_BOMBER, 1);
    Ops().AiComputeGarrisonNeeds(kTarget, PLAYER_SOV, PLAYER_UN);
    AiTripleGarrisonWant(kTarget);
    // A fresh level lets the second tripling act on the tripled wants.
    Want(kTarget, 0) = 0;
    AiTripleGarrisonWant(kTarget);
    Want(kTarget, UNIT_SUPPLY) = 1;
    Ops().AiFillGarrison(kTarget, PLAYER_SOV, PLAYER_UN, 30);
  }
  for (const uint32_t a : kPostwarCoastThreats) {
    // The threat list is walked directly, without AiPlanIdUsable, so each id is tested here.
    if (Land(a)) AiCoastalThreatWants(a, PLAYER_SOV, PLAYER_UN);
  }
  // All three needs are set before the first fill. The fills then take 92 ahead of 343, so 92 has
  // first call on units both could use.
  for (const uint32_t a : {k343, k92, kFinland}) Ops().AiComputeGarrisonNeeds(a, PLAYER_SOV, PLAYER_UN);
  for (const uint32_t a : {k92, k343, kFinland}) Ops().AiFillGarrison(a, PLAYER_SOV, PLAYER_UN, 30);
}

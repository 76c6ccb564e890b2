/*
 * Runs Germany's campaign along a fixed chain of areas, the sea operations around 73 and 74, a
 * strike-and-assault pass and a gathering pass for ships and aircraft. GermanPostVichyCampaign
 * compares the land power of the two sides and either works the chain and the sea or hands over to
 * GermanOperations73. The steps decide from ownership, unit counts and the date in the game
 * records, and send most orders through two replaceable operation tables. Their order matters,
 * because a later step counts and moves what the earlier ones left in place.
 */
#include "ai/sides/german/german_operations73.h"

#include <iterator>

#include "ai/shared/assault/assault.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/german/german_operations.h"
#include "ai/sides/german/german_step_ops.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/supply.h"
#include "rules/movement/area_distance.h"

namespace {

constexpr uint32_t kWaitMs = 30000;
// Requests as many units as can be spared; it is still a plain count, so one order asks for 99 at
// most.
constexpr int32_t kAll = 99;
constexpr int32_t kGraveThreat = 60;
constexpr int32_t kAssaultDistance = 15;
constexpr uint32_t kItalianNation = 3;
constexpr uint32_t kItalianTheatre = 4;
constexpr uint32_t kGermanFrontTheatre = 3;
constexpr int32_t kRingStep = 3;
constexpr int32_t kRingLast = 27;
constexpr int32_t kKindAir = 1;
constexpr int32_t kKindShip = 3;
constexpr int32_t kKindSubmarine = 4;

// Areas and seas the steps name.
constexpr uint32_t kWestHome = 66;
constexpr uint32_t kPort = 73;
constexpr uint32_t kSea = 74;
constexpr uint32_t kLandingSea = 77;
constexpr uint32_t kItalianPort = 72;
constexpr uint32_t kFarPort = 333;
constexpr uint32_t kLanding = 83;
constexpr uint32_t kBridgehead = 356;

// The order is part of the plan: neighbours form the pairs along which supply and troops are
// pushed forward, and CampaignAttacks treats positions 1 to 3 (48, 80 and 83) specially. Inserting
// an area shifts both.
constexpr uint16_t kCampaign[] = {356, 48, 80, 83, 85, 127, 364, 307, 119};
constexpr uint16_t kStrikeTargets[] = {75, 61, 60, 76, 78, 49, 356, 48, 80, 83, 84, 85, 82, 79, 364, 50, 51, 53, 55};
// The one neutral area the strike-and-assault pass does not pass over.
constexpr uint32_t kNeutralTarget = 82;
// No step loops over this table or the next. They list ids written directly into the steps, so
// that registration covers them; a step that names a new area or sea needs its id added here.
constexpr uint16_t kFixedAreas[] = {48, 49, 50, 51, 53, 63, 64, 66, 70, 72, 73, 75, 80, 82, 83, 84, 85, 356, 364};
constexpr uint16_t kFixedSeas[] = {74, 77, 333};

// Steps reach the operations through these two accessors. A direct call to the shared function
// would bypass a table entry that a test has replaced.
GermanOperations& Ops() { return gGermanOperations; }
GermanStepOps& Shared() { return gGermanStepOps; }

// The map check comes first, so an id off the map gives false instead of indexing gAreas out of
// range.
bool OwnedBy(uint32_t area, uint32_t player) { return IsMapArea(area) && gAreas[area].owner == player; }
bool German(uint32_t area) { return OwnedBy(area, PLAYER_GER); }
bool Frozen(uint32_t area) { return IsMapArea(area) && gAreas[area].frozen != 0; }
int32_t Count(uint32_t area, uint32_t type, uint32_t player = PLAYER_GER) { return AiUnitCountOf(area, player, type); }

// Both ends of the range are included, so the result depends on the order of the unit type
// enumeration. A type added between two bounds is counted by the callers too.
int32_t CountTypes(uint32_t area, uint32_t player, uint32_t first, uint32_t last) {
  int32_t n = 0;
  for (uint32_t t = first; t <= last; ++t) n += Count(area, t, player);
  return n;
}

void Want(uint32_t area, uint32_t type, int32_t n) { SetAiGarrisonWant(area, type, n); }

// The destination comes before the source here, while Supply below takes the source first. Both
// are plain integers, so a swapped pair compiles and sends the units the wrong way.
int32_t Send(uint32_t to, uint32_t from, uint32_t type, int32_t n) {
  return Shared().AiSendUnits(to, from, PLAYER_GER, type, n);
}

// n supply units from one area to another while the source can spare them
// (the group move stops at the first unit it cannot spare).
int32_t Supply(int32_t n, uint32_t from, uint32_t to) { return Send(to, from, UNIT_SUPPLY, n); }

bool SeaClear(uint32_t sea) { return Shared().AiClearSeaArea(sea, PLAYER_GER, PLAYER_UN) != 0; }

// An attack order may go only against another side that Germany fights,
// or against a neutral area (the order is the invasion).
bool Attackable(uint32_t area) {
  if (!IsMapArea(area)) return false;
  const uint32_t owner = gAreas[area].owner;
  // Owner 0 and owners past the last player are refused before the war test, which therefore gets
  // only a real opponent.
  if (owner == PLAYER_GER || owner == 0 || owner >= PLAYER_COUNT) return false;
  return owner == PLAYER_NEU || AiAtWarOver(area, PLAYER_GER, owner);
}

// Only reads the reach tables, so AiFillReachLandAir must have run for the same area, with this
// player as its last argument, before the call.
int32_t ReachPower(uint32_t area, uint32_t player) {
  return AiLandPowerReach(area, player) + AiAirLandPowerReach(area, player);
}

// --- Post-Vichy campaign ---------------------------------------------------------

uint32_t GermanPosture() { return gAiPosture[PLAYER_GER]; }

// Any one condition is enough. The ratios are in whole numbers, and 64-bit values leave room for
// the products: from 1941 on, g = 100 and w = 126 gives 500 < 504 and hands over, while w = 125
// gives 500 < 500 and does not. The two-to-one test applies in any year, but only from turn 7.
bool HandsOver(int64_t g, int64_t w) {
  if (GermanPosture() >= 25 && GermanPosture() <= 74) return true;
  if (OwnedBy(53, PLAYER_UN) && !German(80)) return true;
  if (w > 2 * g && gTurn > 6) return true;
  if (5 * g < 4 * w && gYear > 1940) return true;  // 1.25 G < W
  return gYear > 1942;
}

// Calls the step for neighbouring list entries that are both usable and both German. Ownership is
// read just before each call, so a change made by one step is seen by the next pair. A gap in the
// chain skips the two pairs that touch it, and the pairs beyond still run.
template <typename Step>
void ForEachGermanPair(Step step) {
  for (uint32_t i = 0; i + 1 < kGermanCampaignList.count; ++i) {
    if (!AiPlanIdUsable(kGermanCampaignList, i) || !AiPlanIdUsable(kGermanCampaignList, i + 1)) continue;
    const uint32_t a = kCampaign[i];
    const uint32_t b = kCampaign[i + 1];
    if (German(a) && German(b)) step(a, b);
  }
}

void ForwardSupply() {
  ForEachGermanPair([](uint32_t a, uint32_t b) {
    Supply(kAll, a, b);
    Send(b, a, UNIT_TACTICAL_BOMBER, 9);
    Want(b, UNIT_SUPPLY, 25);
  });
}

// Germany's supply units in the area outnumber its other units there.
bool SupplyHeavy(uint32_t area) {
  const int32_t others = CountTypes(area, PLAYER_GER, UNIT_CARRIER_AIRGROUP, UNIT_FLAK) +
                         CountTypes(area, PLAYER_GER, UNIT_CARRIER_FLEET, UNIT_SUBMARINE_FLEET);
  // Equality is not enough: 7 supply units against 6 others pass, 6 against 6 do not.
  return Count(area, UNIT_SUPPLY) > others;
}

void CampaignAttacks() {
  for (uint32_t i = 0; i < kGermanCampaignList.count; ++i) {
    if (!AiPlanIdUsable(kGermanCampaignList, i)) continue;
    const uint32_t x = kCampaign[i];
    if ((!OwnedBy(x, PLAYER_UN) && !OwnedBy(x, PLAYER_SOV)) || !Attackable(x)) continue;
    Shared().AiFillReachLandAir(x, PLAYER_UN, PLAYER_GER);
    // Germany's power is taken into a local before the enemy reach is filled, so the later fills
    // cannot change the figure being compared.
    const int32_t p = ReachPower(x, PLAYER_GER);
    if (p <= 0) continue;
    // For 48, 80 and 83 the area before them in the chain (356, 48 and 80) must be heavy with
    // German supply, or the attack is left out. The first target and those from 85 on have no such
    // condition.
    if (i >= 1 && i <= 3 && !SupplyHeavy(kCampaign[i - 1])) continue;
    Shared().AiFillReachLandAir(x, PLAYER_GER, PLAYER_UN);
    Shared().AiFillReachLandAir(x, PLAYER_GER, PLAYER_SOV);
    // Western and Soviet power are added together whoever owns the area, and a tie does not
    // attack: 50 against 30 + 20 stays put.
    if (p > ReachPower(x, PLAYER_UN) + ReachPower(x, PLAYER_SOV)) Shared().AiAttackArea(x, PLAYER_GER);
  }
}

void ForwardForces() {
  ForEachGermanPair([](uint32_t a, uint32_t b) {
    // Up to 9 units of each type go forward for a pair, and the wants for b are set only after the
    // sends.
    for (const uint32_t t : {UNIT_INFANTRY, UNIT_ARTILLERY, UNIT_FIGHTER, UNIT_TACTICAL_BOMBER, UNIT_MILITIA, UNIT_FLAK}) {
      Send(b, a, t, 9);
    }
    Supply(kAll, a, b);
    Want(b, UNIT_INFANTRY, 6);
    Want(b, UNIT_MILITIA, 6);
    Want(b, UNIT_ARTILLERY, 2);
    Want(b, UNIT_FLAK, 1);
    Want(b, UNIT_TACTICAL_BOMBER, 1);
    Want(b, UNIT_FIGHTER, 1);
    Want(b, UNIT_SUPPLY, 25);
  });
}

void Evacuation() {
  for (uint32_t i = 0; i < kGermanCampaignList.count; ++i) {
    const uint32_t x = kCampaign[i];
    if (!AiPlanIdUsable(kGermanCampaignList, i) || !German(x)) continue;
    // Either enemy alone can trigger the evacuation, and the area is then evacuated against both.
    // The limit is strict, so a potential of exactly 60 leaves the garrison in place.
    const bool threatened = Shared().AiAttackPotential(x, PLAYER_UN, 1) > kGraveThreat ||
                            Shared().AiAttackPotential(x, PLAYER_SOV, 1) > kGraveThreat;
    if (!threatened) continue;
    Ops().AiEvacuateThreatenedArea(x, PLAYER_GER, PLAYER_UN);
    Ops().AiEvacuateThreatenedArea(x, PLAYER_GER, PLAYER_SOV);
  }
}

void HoldArea49() {
  if (Frozen(50) || !German(49)) return;
  Send(49, 50, UNIT_INFANTRY, 2);
  Send(49, 51, UNIT_INFANTRY, 2);
  // Ownership is read again because the sends above come between this order and the first test.
  if (German(49)) Supply(4, kPort, 49);
}

bool July1940() { return gYear == 1940 && gMonth == 7; }

// The first of the sources that sends any.
void SendFromFirst(uint32_t to, uint32_t first, uint32_t second, uint32_t type, int32_t n) {
  // The second source is a fallback, not a top-up: if 4 are asked for and the first source sends
  // 2, the second is not tried.
  if (Send(to, first, type, n) < 1) Send(to, second, type, n);
}

void FeedPort() {
  // In July 1940 the port also receives troops and aircraft, and passes 2 militia on to 72. In
  // other months it receives only supply.
  if (July1940()) {
    if (German(kPort)) Supply(15, kWestHome, kPort);
    SendFromFirst(kPort, 64, 63, UNIT_INFANTRY, 4);
    SendFromFirst(kPort, 64, 63, UNIT_ARTILLERY, 1);
    Send(kPort, kWestHome, UNIT_TACTICAL_BOMBER, 1);
    Send(kPort, kWestHome, UNIT_FIGHTER, 1);
    Send(kItalianPort, kPort, UNIT_MILITIA, 2);
    Want(kItalianPort, UNIT_MILITIA, 2);
  } else if (German(kPort)) {
    Supply(25, kWestHome, kPort);
  }
}

void FleetsInto74() {
  Send(kSea, kPort, UNIT_HEAVY_FLEET, 3);
  Send(kSea, kPort, UNIT_LIGHT_FLEET, 3);
  Send(kSea, kItalianPort, UNIT_HEAVY_FLEET, 3);
  Send(kSea, kItalianPort, UNIT_LIGHT_FLEET, 3);
  Send(kSea, kPort, UNIT_TRANSPORT_FLEET, 2);
  Send(kSea, kFarPort, UNIT_TRANSPORT_FLEET, 1);
  // The fighter follows only if a German transport fleet is in 74 after the sends above, whether
  // it arrived now or was there before.
  if (Count(kSea, UNIT_TRANSPORT_FLEET) > 0) Send(kSea, kPort, UNIT_FIGHTER, 1);
}

// The landing at 83 over sea 77: kNoLanding when it does not apply, kLanded
// when transports reached 77, kStranded when none did.
enum class Landing { kNoLanding, kLanded, kStranded };

Landing LandAt83() {
  // The sea is asked for last, so AiClearSeaArea runs for 77 only when 83 is German and a
  // transport fleet stands in 74.
  if (!German(kLanding) || Count(kSea, UNIT_TRANSPORT_FLEET) < 1 || !SeaClear(kLandingSea)) return Landing::kNoLanding;
  // One transport fleet is wanted, tried from 74, then 73, then 333; a source that sends one ends
  // the search.
  if (Send(kLandingSea, kSea, UNIT_TRANSPORT_FLEET, 1) < 1 && Send(kLandingSea, kPort, UNIT_TRANSPORT_FLEET, 1) < 1) {
    Send(kLandingSea, kFarPort, UNIT_TRANSPORT_FLEET, 1);
  }
  // The test counts what is in 77, not what was just sent, so a fleet already there is enough for
  // the landing even if all three sends moved nothing.
  if (Count(kLandingSea, UNIT_TRANSPORT_FLEET) < 1) return Landing::kStranded;
  if (German(kLanding)) Supply(15, kPort, kLanding);
  Send(kLanding, kPort, UNIT_INFANTRY, 1);
  Send(kLanding, kPort, UNIT_ARTILLERY, 1);
  Send(kLanding, kPort, UNIT_MILITIA, 1);
  if (German(kLanding)) Supply(15, kPort, kLanding);
  return Landing::kLanded;
}

void BridgeheadJuly1940() {
  Supply(15, kPort, kBridgehead);
  Send(kBridgehead, kPort, UNIT_INFANTRY, 4);
  Send(kBridgehead, kPort, UNIT_ARTILLERY, 1);
  Send(kBridgehead, kPort, UNIT_FIGHTER, 1);
  Send(kBridgehead, kPort, UNIT_MILITIA, 1);
  Send(kBridgehead, kPort, UNIT_TACTICAL_BOMBER, 1);
  if (German(kBridgehead)) Supply(15, kPort, kBridgehead);
  // Read once, before either fill, so supply brought in by the first fill does not influence the
  // second test. With 9 or fewer only supply is filled, with 10 to 14 supply and then troops, and
  // with 15 or more only troops.
  const int32_t supply = Count(kBridgehead, UNIT_SUPPLY);
  if (supply < 15) {
    Want(kBridgehead, UNIT_SUPPLY, 15);
    Shared().AiFillGarrison(kBridgehead, PLAYER_GER, PLAYER_UN, 18);
  }
  if (supply > 9) {
    Want(kBridgehead, UNIT_INFANTRY, 4);
    Want(kBridgehead, UNIT_ARTILLERY, 1);
    Want(kBridgehead, UNIT_FIGHTER, 1);
    Want(kBridgehead, UNIT_TACTICAL_BOMBER, 1);
    Want(kBridgehead, UNIT_MILITIA, 1);
    Shared().AiFillGarrison(kBridgehead, PLAYER_GER, PLAYER_UN, 30);
  }
}

void BridgeheadSupply() {
  if (German(kBridgehead)) Supply(20, kPort, kBridgehead);
  // A fighter in the port is the condition for both sends; without one the artillery stays as
  // well.
  if (Count(kPort, UNIT_FIGHTER) > 0) {
    Send(kBridgehead, kPort, UNIT_FIGHTER, 1);
    Send(kBridgehead, kPort, UNIT_ARTILLERY, 1);
  }
}

// Runs last in the sea campaign and replaces the smaller wants of BridgeheadJuly1940, for example
// 4 infantry by 6. Those fills have by then used the smaller numbers.
void CampaignEnd() {
  if (Count(kSea, UNIT_HEAVY_FLEET) > 0) Send(kSea, kPort, UNIT_FIGHTER, 1);
  Want(kSea, UNIT_HEAVY_FLEET, 3);
  Want(kSea, UNIT_LIGHT_FLEET, 3);
  Want(kSea, UNIT_FIGHTER, 1);
  Want(kSea, UNIT_TRANSPORT_FLEET, 2);
  Want(kBridgehead, UNIT_FLAK, 1);
  Want(kBridgehead, UNIT_TACTICAL_BOMBER, 1);
  Want(kBridgehead, UNIT_FIGHTER, 1);
  Want(kBridgehead, UNIT_INFANTRY, 6);
  Want(kBridgehead, UNIT_MILITIA, 6);
  Want(kBridgehead, UNIT_ARTILLERY, 2);
}

// Nothing here happens unless 74 is clear, not even the supply of the port. A completed landing at
// 83 takes the place of the bridgehead steps; a stranded one falls back to plain supply, even in
// July 1940.
void SeaCampaign() {
  if (!SeaClear(kSea)) return;
  FeedPort();
  FleetsInto74();
  const Landing landing = LandAt83();
  if (landing == Landing::kNoLanding && German(kBridgehead)) {
    if (July1940()) {
      BridgeheadJuly1940();
    } else {
      BridgeheadSupply();
    }
  } else if (landing == Landing::kStranded) {
    BridgeheadSupply();
  }
  CampaignEnd();
}

// --- Operations from 73 ------------------------------------------------------------

void PullBackFrom74() {
  // Supply is brought to the port only when German ships are in 74 to come back to it.
  if (CountTypes(kSea, PLAYER_GER, UNIT_CARRIER_FLEET, UNIT_SUBMARINE_FLEET) > 0 && German(kPort)) {
    Supply(9, kWestHome, kPort);
  }
  for (const uint32_t t : {UNIT_ARTILLERY, UNIT_INFANTRY, UNIT_MILITIA, UNIT_TACTICAL_BOMBER, UNIT_FIGHTER}) {
    Send(kPort, kSea, t, kAll);
  }
  if (German(kPort)) Supply(kAll, kSea, kPort);
  // The transport fleets are ordered out after the troops, aircraft and supply in 74 have had
  // their orders.
  Send(kPort, kSea, UNIT_TRANSPORT_FLEET, 4);
}

// Changes only the theatre tag and moves nothing. It runs before the gathering, whose candidates
// must pass a theatre filter. Ids start at 1.
void ItalianFrontTheatre() {
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    UnitRecord& u = gUnits[id];
    if (IsUnitType(u.type) && u.owner == PLAYER_GER && u.theatre == kItalianTheatre) u.theatre = kGermanFrontTheatre;
  }
}

void GatherInto74() {
  if (German(kPort)) Supply(9, kWestHome, kPort);
  // The filter is a global that GatherCandidate reads. It limits the heavy and light fleets to
  // Italian units and must be cleared before the transport fleets are gathered, or those would be
  // limited too.
  gAiNationFilter = kItalianNation;
  Ops().GermanGatherPass(kSea, UNIT_HEAVY_FLEET, 3);
  Ops().GermanGatherPass(kSea, UNIT_LIGHT_FLEET, 3);
  gAiNationFilter = 0;
  Ops().GermanGatherPass(kSea, UNIT_TRANSPORT_FLEET, 2);
  Shared().AiGatherInRings(kSea, PLAYER_GER, UNIT_FIGHTER, 1);
  Shared().AiGatherInRings(kSea, PLAYER_GER, UNIT_TACTICAL_BOMBER, 1);
  if (German(80) && SeaClear(kLandingSea)) Ops().GermanGatherPass(kLandingSea, UNIT_TRANSPORT_FLEET, 1);
  Want(kSea, UNIT_HEAVY_FLEET, 3);
  Want(kSea, UNIT_LIGHT_FLEET, 3);
  // This fill comes between the two groups of wants, so the fleet wants are set before it and the
  // aircraft wants only after it.
  Shared().AiFillOwnerGarrison(kSea, 9);
  Want(kSea, UNIT_TACTICAL_BOMBER, 1);
  Want(kSea, UNIT_FIGHTER, 1);
  Shared().AiFlyUnitsOffCarriers(kSea, kPort, PLAYER_GER, UNIT_FIGHTER, 1);
  Shared().AiFlyUnitsOffCarriers(kSea, kPort, PLAYER_GER, UNIT_TACTICAL_BOMBER, 1);
}

void MilitiaAttacks() {
  for (const uint32_t area : {82u, 84u, 85u}) {
    if (!Attackable(area)) continue;
    Send(area, kLanding, UNIT_MILITIA, 1);
    // The target is tested again and its owner read afresh, because the militia sent in may have
    // changed who holds it.
    if (Attackable(area)) Shared().AttackArea(area, PLAYER_GER, gAreas[area].owner, 0);
  }
}

struct FixedSend {
  uint16_t to;
  uint16_t from;
  uint8_t type;
  int8_t n;
};
// The rows run in order, and for each type 364 feeds 85 before 85 feeds 84. In the other order 85
// would have to give up units before its own reinforcements were sent.
constexpr FixedSend kForwardSends[] = {
    {85, 364, UNIT_ARMOR, 2},     {84, 85, UNIT_ARMOR, 2},     {85, 364, UNIT_INFANTRY, 3},
    {84, 85, UNIT_INFANTRY, 3},   {85, 364, UNIT_ARTILLERY, 3}, {84, 85, UNIT_ARTILLERY, 3},
};
constexpr uint16_t kBackToPort[] = {84, 83, 80, 48, 49, 356};

void ForwardAndBack() {
  for (const FixedSend& s : kForwardSends) Send(s.to, s.from, s.type, s.n);
  for (const uint32_t from : kBackToPort) {
    Send(kPort, from, UNIT_TACTICAL_BOMBER, 2);
    Send(kPort, from, UNIT_FIGHTER, 2);
    Send(kPort, from, UNIT_ARMOR, 2);
    Send(kPort, from, UNIT_INFANTRY, 3);
    Send(kPort, from, UNIT_ARTILLERY, 3);
    // Militia come back here only from 80 and 48; GermanOperations73 recalls those of 49 and 356
    // itself.
    if (from == 80 || from == 48) Send(kPort, from, UNIT_MILITIA, 2);
  }
}

void OutOfPort() {
  for (const uint32_t t : {UNIT_INFANTRY, UNIT_ARTILLERY}) {
    const int32_t n = Count(kPort, t);
    // One infantry and one artillery stay behind: of 4 units 3 go to 70, and a single one does not
    // move. The tactical bombers have no such reserve.
    if (n > 1) Send(70, kPort, t, n - 1);
  }
  const int32_t bombers = Count(kPort, UNIT_TACTICAL_BOMBER);
  if (bombers > 0) Send(70, kPort, UNIT_TACTICAL_BOMBER, bombers);
  Send(kPort, 75, UNIT_MILITIA, 1);
}

void Area51() {
  if (Frozen(50) || !German(50)) return;
  // One supply unit is tried from 49 first, and from 50 only if 49 sent none.
  if (German(51) && Supply(1, 49, 51) < 1 && German(51)) Supply(1, 50, 51);
  // If 51 still has no supply, the stock is renewed further back, from 66 to 73 and from 73 to 50.
  // It does not reach 51 in this call.
  if (Count(51, UNIT_SUPPLY) < 1) {
    if (German(kPort)) Supply(3, kWestHome, kPort);
    if (German(50)) Supply(3, kPort, 50);
  }
  // Area 50 is emptied toward the port before the infantry of 51 move in, so the arrivals are not
  // sent on in the same step.
  Send(kPort, 50, UNIT_INFANTRY, 3);
  Send(50, 51, UNIT_INFANTRY, 3);
}

void FeedBridgehead() {
  if (!German(kBridgehead)) return;
  Send(kBridgehead, 48, UNIT_TACTICAL_BOMBER, 2);
  Send(kBridgehead, 48, UNIT_FIGHTER, 2);
  Send(kBridgehead, 48, UNIT_ARMOR, 2);
  Send(kBridgehead, 48, UNIT_INFANTRY, 3);
  Send(kBridgehead, 48, UNIT_ARTILLERY, 3);
  Send(kBridgehead, 48, UNIT_MILITIA, 4);
  Supply(kAll, 48, kBridgehead);
}

void SupplyShuttles() {
  // The three units for 49 are taken first, because the later order sends the remaining spare
  // supply of 356 to the port. FeedBridgehead has just moved supply from 48 to 356, so it can
  // travel on from here.
  if (German(kBridgehead) && German(49)) Supply(3, kBridgehead, 49);
  if (German(49) && German(51)) Supply(3, 49, 51);
  if (German(49) && German(50) && German(51)) Supply(3, 49, 51);
  if (German(kBridgehead) && German(kPort)) Supply(kAll, kBridgehead, kPort);
  // GermanOperations73 returns early when this strength is below 1, so the order applies only if
  // the strength has dropped since that test.
  if (AiGroupLandStrength(PLAYER_GER) < 1 && German(50) && German(kPort)) Supply(kAll, 50, kPort);
}

// --- Strike and assault ---------------------------------------------------------------

bool WaBareOfLand(uint32_t area) { return CountTypes(area, PLAYER_UN, UNIT_INFANTRY, UNIT_FLAK) == 0; }
bool WaBareOfAir(uint32_t area) { return CountTypes(area, PLAYER_UN, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER) == 0; }
bool WaInstallations(uint32_t area) { return CountTypes(area, PLAYER_UN, UNIT_RAIL_LINE, UNIT_RESOURCE) > 0; }

// Only a Western area without land units qualifies. In all-arms mode, one with installations and
// no aircraft is occupied first; ownership is then read again, so the airborne assault is skipped
// if that succeeded. Aircraft in the area rule out both ways.
void TakeBareArea(uint32_t area, int32_t mode) {
  if (!OwnedBy(area, PLAYER_UN) || !WaBareOfLand(area) || !Attackable(area)) return;
  if (mode == AI_ASSAULT_ALL_ARMS && WaInstallations(area) && WaBareOfAir(area)) {
    Shared().AiOccupyEmptyArea(area, PLAYER_GER);
  }
  if (OwnedBy(area, PLAYER_UN) && WaBareOfLand(area) && WaBareOfAir(area)) Shared().AiAirborneAssault(area, PLAYER_GER);
}

void AssaultTarget(uint32_t area, int32_t mode) {
  if (!Attackable(area) || !Shared().AiAssault(area, PLAYER_GER, mode, kAssaultDistance)) return;
  // The owner is saved before the attack because the area may change hands, and the frozen status
  // of the side that held it must still be updated afterwards.
  const uint32_t owner = gAreas[area].owner;
  Shared().AttackArea(area, PLAYER_GER, owner, 0);
  Shared().UpdateFrozenStatus(PLAYER_GER);
  Shared().UpdateFrozenStatus(owner);
  if (German(area)) Shared().AiRepairRail(area, PLAYER_GER, 4);
}

// --- Gathering pass ---------------------------------------------------------------------

uint32_t DistanceMode(uint32_t unit) {
  const int32_t kind = GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT);
  if (kind == kKindAir) return AI_MODE_AIR;
  if (kind == kKindShip || kind == kKindSubmarine) return AI_MODE_NAVAL;
  return 0;
}

bool Sea(uint32_t area) { return gAreas[area].kind == AREA_KIND_SEA; }

bool EmptyCarrier(uint32_t unit) {
  return gUnits[unit].type == UNIT_CARRIER_FLEET &&
         ListCarriedUnits(unit, nullptr, nullptr, true, nullptr, 0, nullptr) == 0;
}

// A unit in a sea area stays unless the area holds more of its type than it
// wants; a transport fleet may also go while another stays behind.
bool StaysAtSea(const UnitRecord& u) {
  // The count is taken anew for each candidate: of 2 transport fleets in a sea without spares one
  // may leave, and once it has gone the other stays.
  if (!Sea(u.area) || AiGarrisonSpare(u.area, PLAYER_GER, u.type)) return false;
  return u.type != UNIT_TRANSPORT_FLEET || Count(u.area, UNIT_TRANSPORT_FLEET) <= 1;
}

// Tells whether a unit may be moved now in this ring. The cheap tests on owner and type come
// before the distance, which is costlier to find for all units.
bool GatherCandidate(uint32_t unit, uint32_t area, uint32_t type, int32_t ring, bool recompute) {
  const UnitRecord& u = gUnits[unit];
  if (u.owner != PLAYER_GER || u.type != type || !IsMapArea(u.area) || AiUnitUnderConstruction(unit)) return false;
  const uint32_t mode = DistanceMode(unit);
  if (mode == 0) return false;
  const int32_t d = AreaDistance(u.area, area, mode, 1, recompute ? 1 : 0);
  // The distance must fit both the ring and the unit's speed, so a unit 7 away with speed 6 is
  // refused in the wider rings too.
  if (d > ring || d > GetUnitAttribute(unit, ATTR_SPEED) || AiUnitReserved(unit)) return false;
  if (gAiNationFilter >= 1 && u.nation != gAiNationFilter) return false;
  if (!AiRingTheatreFilterPasses(unit, area)) return false;
  if (type == UNIT_SUBMARINE_FLEET && UnitSupplyState(unit) == 0) return false;
  if (Sea(area) && EmptyCarrier(unit)) return false;
  // A unit already in the target is refused. This also keeps one moved in an earlier ring from
  // being counted again.
  if (u.area == area || u.takenAreaFlag != 0 || Frozen(u.area)) return false;
  if (type == UNIT_TRANSPORT_FLEET && u.transportUsed > 0) return false;
  return !StaysAtSea(u);
}

}  // namespace

// The functions above use this list before its definition, so it needs an earlier declaration and
// cannot move into the unnamed namespace.
const AiPlanIdList kGermanCampaignList = {"German post-Vichy campaign", kCampaign,
                                          static_cast<uint32_t>(std::size(kCampaign)), AiIdKind::Land};
const AiPlanIdList kGermanStrikeAndAssaultList = {"German strike and assault targets", kStrikeTargets,
                                                  static_cast<uint32_t>(std::size(kStrikeTargets)), AiIdKind::Land};
namespace {
const AiPlanIdList kFixedAreaList = {"German operations from 73: areas", kFixedAreas,
                                     static_cast<uint32_t>(std::size(kFixedAreas)), AiIdKind::Land};
const AiPlanIdList kFixedSeaList = {"German operations from 73: seas", kFixedSeas,
                                    static_cast<uint32_t>(std::size(kFixedSeas)), AiIdKind::Sea};
}  // namespace

// The registry receives addresses, so the lists must have static lifetime.
void RegisterGermanOperations73Tables() {
  AiRegisterPlanIdList(&kGermanCampaignList);
  AiRegisterPlanIdList(&kGermanStrikeAndAssaultList);
  AiRegisterPlanIdList(&kFixedAreaList);
  AiRegisterPlanIdList(&kFixedSeaList);
}

// Up to 1940, a Western side with more than four fifths of German land power stops the land steps:
// g = 100 and w = 81 gives 405 > 400, while w = 80 does not. The sea campaign still runs in that
// case.
void GermanPostVichyCampaign() {
  const int64_t g = AiGroupLandPower(PLAYER_GER);
  const int64_t w = AiGroupLandPower(PLAYER_UN);
  if (HandsOver(g, w)) {
    GermanOperations73();
    return;
  }
  const bool outmatched1940 = gYear <= 1940 && 5 * w > 4 * g;  // 1.25 W > G
  if (!outmatched1940) {
    ForwardSupply();
    CampaignAttacks();
    ForwardForces();
    Evacuation();
    HoldArea49();
  }
  if (gYear < 1943) SeaCampaign();
}

// With no land strength left, the only step is the withdrawal from 74. Otherwise the theatre tags
// come first, then the gathering if 74 is clear, and the remaining moves run whether it is or not.
void GermanOperations73() {
  if (AiGroupLandStrength(PLAYER_GER) < 1) {
    PullBackFrom74();
    return;
  }
  ItalianFrontTheatre();
  if (SeaClear(kSea)) GatherInto74();
  MilitiaAttacks();
  ForwardAndBack();
  OutOfPort();
  Area51();
  Send(kPort, 49, UNIT_MILITIA, 4);
  Send(kPort, kBridgehead, UNIT_MILITIA, 4);
  FeedBridgehead();
  SupplyShuttles();
}

int32_t GermanStrikeAndAssault(int32_t mode, uint32_t[10]) {
  // These globals are set before the first strike because the shared operations take no such
  // arguments. They are not restored here; a later gathering for all nations has to clear the
  // nation filter itself, as GatherInto74 does.
  gAiStagingArea = kPort;
  gAiReturnArea = kItalianPort;
  gAiNationFilter = kItalianNation;
  gAiFocusArea = kItalianPort;
  gAiTheatreFilter = 0;
  if (mode == AI_ASSAULT_ALL_ARMS) Ops().AiStrikeEnemyPlayer(PLAYER_GER, PLAYER_UN);
  for (uint32_t i = 0; i < kGermanStrikeAndAssaultList.count; ++i) {
    const uint32_t area = kStrikeTargets[i];
    if (!AiPlanIdUsable(kGermanStrikeAndAssaultList, i)) continue;
    if (OwnedBy(area, PLAYER_NEU) && area != kNeutralTarget) continue;
    TakeBareArea(area, mode);
    AssaultTarget(area, mode);
    // In infantry-first mode the air strikes follow the assault, and only on a target still open
    // to attack. In all-arms mode the strike on the enemy player comes once, before the loop.
    if (mode == AI_ASSAULT_INFANTRY_FIRST && Attackable(area)) Shared().AiAirStrikeSequence(area, PLAYER_GER);
  }
  return 0;
}

// Searches rings of 3, 6 and so on up to 27, so nearer units are preferred: one at distance 7 is
// first accepted in the ring of 9. Within a ring the lower id goes first. A land target needs a
// port.
int32_t GermanGatherPassWith(uint32_t area, uint32_t type, int32_t n, bool recompute) {
  if (n < 1 || !IsMapArea(area) || !IsUnitType(type)) return 0;
  if (!Sea(area) && gAreas[area].portCount == 0) return 0;
  int32_t moved = 0;
  for (int32_t ring = kRingStep; ring <= kRingLast; ring += kRingStep) {
    const uint32_t limit = UnitLimit();
    for (uint32_t unit = 1; unit < limit; ++unit) {
      if (!IsUnitType(gUnits[unit].type)) continue;
      // Called before the candidate test, which applies the theatre filter to the same unit and
      // target.
      AiRingTheatre(unit, area, PLAYER_GER);
      if (!GatherCandidate(unit, area, type, ring, recompute) || !AiMoveUnitTo(unit, area)) continue;
      // Reaching n returns at once; the wait for animations is made only when the rings run out
      // first.
      if (++moved >= n) return moved;
    }
  }
  Shared().WaitForAnimations(kWaitMs);
  return moved;
}

// This form has the three arguments the operation table expects and leaves the distances without
// recomputing.
int32_t GermanGatherPass(uint32_t area, uint32_t type, int32_t n) { return GermanGatherPassWith(area, type, n, false); }

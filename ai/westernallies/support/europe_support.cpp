/*
 * Carries out fixed scripts that fight for sea areas, ship units, set garrison wants and launch
 * attacks for the Western Allies, driven by parallel tables of area ids. A step tests ownership
 * and dates first, then writes wants and calls the shared operations through gWaSupportOps.
 * WaShipToAreaGroup also runs WaAttackArea46 before it looks for a route; the other steps stand
 * alone. Wants must be written before the fill that is to meet them, and a sea area is cleared
 * before units cross it.
 */
#include "ai/westernallies/support/europe_support.h"

#include <iterator>

#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/westernallies/support/support_ops.h"
#include "ai/westernallies/wa_counts.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/economy/research.h"
#include "rules/politics/politics_util.h"

using wa::Own;
using wa::W;

namespace {

constexpr uint32_t kItaly = 3;
constexpr uint32_t kAttrAmphibious = 12;
constexpr int32_t kConvoySize = 5;
constexpr int32_t kConvoyRange = 12;

// std::size takes the count from the array itself, so ids must be a real array; a pointer would
// not compile. The count follows the table when rows are added.
#define WA_LIST(name, ids, kind) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), kind}

// Row order is priority, because WaShipToAreaGroup stops after the first route it can use. A route
// is read down the three arrays: row 0 goes from 318 to 50 over sea area 59. A row must be added
// to or removed from all three together.
constexpr uint16_t kRouteFrom[] = {318, 318, 318, 317, 56, 25, 25, 56, 159, 318};
constexpr uint16_t kRouteTo[] = {50, 55, 53, 53, 53, 53, 80, 80, 80, 80};
constexpr uint16_t kRouteSea[] = {59, 27, 27, 27, 27, 27, 81, 81, 81, 81};
static_assert(std::size(kRouteFrom) == std::size(kRouteTo) && std::size(kRouteFrom) == std::size(kRouteSea));

constexpr uint16_t kWatch[] = {99, 96, 345, 63, 65, 66, 67, 62, 58, 98, 103, 56, 371, 59};

// Row 0 moves forces from 212 to 209. The last three rows end in 25, which TransferDestination may
// replace with 66 or 65.
constexpr uint16_t kTransferTo[] = {209, 243, 295, 294, 318, 317, 295, 25, 25, 25};
constexpr uint16_t kTransferFrom[] = {212, 209, 373, 295, 294, 296, 285, 318, 317, 319};
static_assert(std::size(kTransferTo) == std::size(kTransferFrom));

// Must keep the order of kWaBaseGarrisons: WaAttacks56And58 uses one row number for both, testing
// the id here and taking the wants from there. Row 3 is area 55 in each.
constexpr uint16_t kBaseAreas[] = {80, 76, 56, 55, 319, 318, 317, 296};

WaSupportOps& Ops() { return gWaSupportOps; }
int32_t Send(uint32_t to, uint32_t from, uint32_t type, int32_t n) {
  return Ops().AiSendUnits(to, from, PLAYER_UN, type, n);
}
// Germany is fixed as the opponent here. WaAttackPair calls the operation directly, since its
// defender is whoever owns the target.
bool Clear(uint32_t sea) { return Ops().AiClearSeaArea(sea, PLAYER_UN, PLAYER_GER) != 0; }
void Want(uint32_t area, uint32_t type, int32_t v) { SetAiGarrisonWant(area, type, v); }
int32_t G(uint32_t area, uint32_t type) { return wa::Units(area, PLAYER_GER, type); }
// The map test must come first, because the area is then used as an index into gAiTransportTasks.
bool Task(uint32_t area) { return IsMapArea(area) && gAiTransportTasks[area].task != 0; }
bool IsOurs(uint32_t area) { return Own(area) == PLAYER_UN; }
// The area is held by a side the Western Allies are at war with.
bool EnemyAtWar(uint32_t area) {
  const uint32_t owner = Own(area);
  return owner != PLAYER_UN && AiAtWarOver(area, PLAYER_UN, owner);
}
void Fill(uint32_t area, int32_t distance) { Ops().AiFillGarrison(area, PLAYER_UN, PLAYER_GER, distance); }

// Italy leans wholly to the Axis and is at war with the Western Allies.
bool ItalyFights() { return politics::Leaning(kItaly) < 1 && gNations[kItaly].atWar[PLAYER_UN] != 0; }

// One order for Send, with the destination first, as in Send's own parameters.
struct SendRow {
  uint16_t to, from, type;
  int16_t n;
};
// Rows run in table order and the result of each send is dropped, so one that falls short does not
// stop those after it. Chains rely on the order: 35 sends its transport to 136 before the one from
// 7 comes in.
void SendAll(const SendRow* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) Send(rows[i].to, rows[i].from, rows[i].type, rows[i].n);
}

// The first game turn's moves of the Mediterranean and Atlantic forces.
constexpr SendRow kOpeningFirst[] = {
    {224, 231, UNIT_FIGHTER, 1},         {224, 223, UNIT_MILITIA, 1},         {224, 230, UNIT_MILITIA, 1},
    {224, 231, UNIT_MILITIA, 1},         {136, 35, UNIT_TRANSPORT_FLEET, 1},  {149, 182, UNIT_TRANSPORT_FLEET, 1},
    {182, 262, UNIT_TRANSPORT_FLEET, 1}, {179, 228, UNIT_TRANSPORT_FLEET, 1}, {152, 225, UNIT_TRANSPORT_FLEET, 1},
    {35, 7, UNIT_TRANSPORT_FLEET, 1},
};
// Passes on what the first list brought in: 224 is sent a fighter and three militia there, and
// gives a fighter and two militia to 80 here. Run the other way round, 224 could give only what it
// already held.
constexpr SendRow kOpeningSecond[] = {
    {80, 224, UNIT_ARTILLERY, 1},       {80, 224, UNIT_INFANTRY, 1},        {80, 224, UNIT_FIGHTER, 1},
    {80, 224, UNIT_MILITIA, 2},         {24, 25, UNIT_INFANTRY, 1},         {24, 25, UNIT_FIGHTER, 1},
    {27, 26, UNIT_LIGHT_FLEET, 1},      {16, 21, UNIT_TRANSPORT_FLEET, 1},  {3, 26, UNIT_TRANSPORT_FLEET, 1},
    {4, 321, UNIT_TRANSPORT_FLEET, 1},  {13, 6, UNIT_TRANSPORT_FLEET, 1},   {36, 12, UNIT_TRANSPORT_FLEET, 1},
    {80, 25, UNIT_TACTICAL_BOMBER, 1},  {80, 25, UNIT_ARTILLERY, 1},        {80, 160, UNIT_MILITIA, 1},
    {80, 159, UNIT_MILITIA, 1},         {80, 158, UNIT_MILITIA, 1},
};
constexpr SendRow kItalianBefore[] = {
    {81, 77, UNIT_TRANSPORT_FLEET, 1}, {46, 80, UNIT_INFANTRY, 1}, {46, 45, UNIT_MILITIA, 1},
    {46, 47, UNIT_MILITIA, 1},         {46, 160, UNIT_MILITIA, 1}, {81, 80, UNIT_LIGHT_FLEET, 1},
};
// Of the three militia ordered into 46 before the attack, two go on to 80, so one stays behind if
// none is lost.
constexpr SendRow kItalianAfter[] = {{80, 46, UNIT_INFANTRY, 1}, {80, 46, UNIT_MILITIA, 2}};

// The sea fights before the operation; false when it cannot go on.
bool SeaControlFor46() {
  // With 45 held and 46 still to be taken, clearing 81 alone is enough and the other sea areas are
  // left alone.
  if (IsOurs(45) && !IsOurs(46) && Clear(81)) return true;
  // 59 is tried only once 371 is clear, and 74 only once both are. The result for 74 is not used:
  // the answer rests on 81, which is tried even when the others fail.
  if (Clear(371) && Clear(59)) Clear(74);
  return Clear(81);
}

void Opening46() {
  SendAll(kOpeningFirst, std::size(kOpeningFirst));
  Want(80, UNIT_FIGHTER, 1);
  Want(80, UNIT_TACTICAL_BOMBER, 1);
  Want(80, UNIT_INFANTRY, 2);
  Want(80, UNIT_ARTILLERY, 1);
  SendAll(kOpeningSecond, std::size(kOpeningSecond));
  // The moves above run whether or not Italy fights. The attack needs Germany itself to own 46,
  // because AttackArea is told below that Germany is the defender.
  if (!ItalyFights() || Own(46) != PLAYER_GER || !EnemyAtWar(46)) return;
  SendAll(kItalianBefore, std::size(kItalianBefore));
  Ops().AttackArea(46, PLAYER_UN, PLAYER_GER, 0);
  SendAll(kItalianAfter, std::size(kItalianAfter));
}

void Operation46() {
  if (!ItalyFights()) return;
  // This is a global and is not put back at the end of the operation.
  gAiStagingArea = 45;
  const int32_t r = Ops().MoveTransportsBySea(PLAYER_UN, 131, 81, kConvoySize, true, kConvoyRange);
  // The routes are cleared before the result is tested, so they go even when the convoy call gives
  // 0 or less and the operation ends here.
  Ops().ClearConvoyRoutes(PLAYER_UN, 131, 81);
  if (r <= 0) return;
  Ops().AiGatherInRings(81, PLAYER_UN, UNIT_HEAVY_FLEET, 1);
  Ops().AiGatherInRings(81, PLAYER_UN, UNIT_LIGHT_FLEET, 1);
  Ops().AiMoveTypeIntoSea(81, 45, PLAYER_UN, UNIT_TRANSPORT_FLEET, 2);
  if (EnemyAtWar(46)) Ops().AiPlanAttack(46, PLAYER_UN, 81);
}

// One unusable id in any of the three lists drops that route and leaves the other rows in play.
bool Usable(const WaShipmentRoutes& t, uint32_t row) {
  return AiPlanIdUsable(t.sources, row) && AiPlanIdUsable(t.destinations, row) && AiPlanIdUsable(t.seas, row);
}

// The order of the tests matters. Clearing the sea is an operation, not a query, so it comes after
// the ownership, frozen and neighbour tests and is not spent on a route that fails them. The
// transport task is read last, after the clearing.
bool RouteTaken(uint32_t source, uint32_t destination, uint32_t sea) {
  return IsOurs(destination) && IsOurs(source) && !wa::Frozen(source) &&
         !AiHasAdjacentLandForces(source, PLAYER_GER) && Clear(sea) && Task(sea);
}

// Sends what the source holds beyond its wants.
void SendExcess(uint32_t destination, uint32_t source, uint32_t type) {
  // Only a positive excess is sent, so a source at or below its wants gives up nothing.
  const int32_t excess = wa::Spare(source, type);
  if (excess > 0) Send(destination, source, type, excess);
}

void Ship(uint32_t source, uint32_t destination) {
  // Supply is sent only when W is at least 10 at the source and below 10 at the destination: 12
  // and 9 send 5, while 12 and 10 send none. A player that banks supply skips this.
  if (!PlayerBanksSupply(PLAYER_UN) && W(source, UNIT_SUPPLY) > 9 && W(destination, UNIT_SUPPLY) < 10) {
    Send(destination, source, UNIT_SUPPLY, 5);
  }
  for (uint32_t t : {UNIT_ARMOR, UNIT_FIGHTER, UNIT_TACTICAL_BOMBER, UNIT_INFANTRY, UNIT_ARTILLERY}) {
    SendExcess(destination, source, t);
  }
  if (AiBordersForeignLand(destination, PLAYER_UN) == 0) SendExcess(destination, source, UNIT_HEAVY_BOMBER);
}

// Unplaced infantry of the Western Allies due to appear in the build area
// next turn (cost still to pay exactly 1), not held.
int32_t InfantryDue(uint32_t buildArea) {
  int32_t n = 0;
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.type == UNIT_INFANTRY && u.owner == PLAYER_UN && u.area == 0 && u.buildArea == buildArea &&
        u.buildRemaining == 1 && u.frozen == 0) {
      ++n;
    }
  }
  return n;
}

// Each airborne unit counted here adds one to the infantry want of 25 in WaGuardAreas24And25.
int32_t GermanAirborneNear25() {
  int32_t n = 0;
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.type == UNIT_AIRBORNE && u.owner == PLAYER_GER && (u.area == 63 || u.area == 65)) ++n;
  }
  return n;
}

// Starts from Germany's built count and adds the transports in the watch areas. A land area counts
// only while Germany owns it, a sea area whoever owns it. Ids off the map are passed over before
// their owner is asked for.
int32_t GermanTransports() {
  int32_t t = static_cast<int32_t>(gBuiltCount[PLAYER_GER][UNIT_TRANSPORT_FLEET]);
  for (uint32_t row = 0; row < kWaLandingWatch.count; ++row) {
    const uint32_t a = kWaLandingWatch.ids[row];
    if (!IsMapArea(a) || (Own(a) != PLAYER_GER && !IsSeaArea(a))) continue;
    t += G(a, UNIT_TRANSPORT_FLEET);
  }
  return t;
}

// The home area a transfer to England goes to once the Western Allies are
// back on the continent.
uint32_t TransferDestination(uint32_t destination) {
  // Only 25 is redirected, and 66 goes before 65 when both are held.
  if (destination != 25) return destination;
  if (IsOurs(66)) return 66;
  if (IsOurs(65)) return 65;
  return destination;
}

// Germany's land units and aircraft in the area.
int32_t DefendersIn(uint32_t area, uint32_t defender) {
  // Counts for whichever defender is passed in. The loop relies on the numbering of the unit
  // types: every type from UNIT_CARRIER_AIRGROUP to UNIT_FIGHTER is counted, so a type inserted
  // between them would count too.
  int32_t n = AiCountLand(area, defender);
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FIGHTER; ++t) n += wa::Units(area, defender, t);
  return n;
}

// The row for 80 applies only while Germany and the Soviet Union are not at war, and the row for
// 55 only from 1942 on while 56 is not held. A row that does not apply leaves the area's wants as
// they were.
bool ApplyBaseRow(const WaBaseGarrison& row) {
  if (row.area == 80) return gNations[PLAYER_GER].atWar[PLAYER_SOV] == 0;
  if (row.area == 55) return !IsOurs(56) && gYear > 1941;
  return true;
}

}  // namespace

// The extern declarations in the header give these tables external linkage; without them a const
// object at namespace scope would be visible only in its own translation unit.
const WaShipmentRoutes kWaShipmentRoutes = {
    WA_LIST("Western Allied shipments to the 80 group: sources", kRouteFrom, AiIdKind::Land),
    WA_LIST("Western Allied shipments to the 80 group: destinations", kRouteTo, AiIdKind::Land),
    WA_LIST("Western Allied shipments to the 80 group: seas", kRouteSea, AiIdKind::Sea),
};
// The kind is Any because GermanTransports takes both land and sea areas and tells them apart
// itself.
const AiPlanIdList kWaLandingWatch = WA_LIST("Western Allied watch on German transports", kWatch, AiIdKind::Any);
const AiPlanIdList kWaTransferDestinations =
    WA_LIST("Western Allied transfers home: destinations", kTransferTo, AiIdKind::Land);
const AiPlanIdList kWaTransferSources = WA_LIST("Western Allied transfers home: sources", kTransferFrom, AiIdKind::Land);
const AiPlanIdList kWaBaseGarrisonAreas = WA_LIST("Western Allied base garrisons", kBaseAreas, AiIdKind::Land);

// Area 296's row is read as that of its neighbours 317-319: its stored
// values 1, 9, 1 are the tail of their 3, 1, 9, 1 (heavy bomber 1,
// artillery 1) with the first value lost.
const WaBaseGarrison kWaBaseGarrisons[8] = {
    {80, {{UNIT_INFANTRY, 9}, {UNIT_ARTILLERY, 9}, {UNIT_FIGHTER, 9}, {UNIT_TACTICAL_BOMBER, 9}}, 4},
    {76, {{UNIT_ARTILLERY, 1}, {UNIT_FLAK, 1}, {UNIT_FIGHTER, 1}}, 3},
    {56, {{UNIT_MILITIA, 1}, {UNIT_ARTILLERY, 1}, {UNIT_FLAK, 1}, {UNIT_HEAVY_BOMBER, 1}}, 4},
    {55,
     {{UNIT_INFANTRY, 8}, {UNIT_ARTILLERY, 1}, {UNIT_FLAK, 1}, {UNIT_FIGHTER, 3}, {UNIT_TACTICAL_BOMBER, 6}},
     5},
    {319, {{UNIT_HEAVY_BOMBER, 1}, {UNIT_ARTILLERY, 1}}, 2},
    {318, {{UNIT_HEAVY_BOMBER, 1}, {UNIT_ARTILLERY, 1}}, 2},
    {317, {{UNIT_HEAVY_BOMBER, 1}, {UNIT_ARTILLERY, 1}}, 2},
    {296, {{UNIT_HEAVY_BOMBER, 1}, {UNIT_ARTILLERY, 1}}, 2},
};

// Addresses are handed over, so a registered list needs static storage, as these have. The wants
// table is represented by its list of areas.
void WaRegisterEuropeSupportTables() {
  AiRegisterPlanIdList(&kWaShipmentRoutes.sources);
  AiRegisterPlanIdList(&kWaShipmentRoutes.destinations);
  AiRegisterPlanIdList(&kWaShipmentRoutes.seas);
  AiRegisterPlanIdList(&kWaLandingWatch);
  AiRegisterPlanIdList(&kWaTransferDestinations);
  AiRegisterPlanIdList(&kWaTransferSources);
  AiRegisterPlanIdList(&kWaBaseGarrisonAreas);
}

// The sea is cleared before the owner of 46 is looked at, so a direct call may fight at sea even
// when 46 is already held. Turn 1 before 1941 plays the scripted opening; other calls that get
// this far run Operation46.
void WaAttackArea46() {
  if (!SeaControlFor46()) return;
  if (IsOurs(46)) return;
  if (gTurn == 1 && gYear < 1941) {
    Opening46();
    return;
  }
  Operation46();
}

// Makes at most one shipment per call. Nothing here runs, the attack on 46 included, unless
// Germany holds all six listed areas and 62 is not held. From 1943 on, Germany's group land
// strength must also be at least 1.
void WaShipToAreaGroup() {
  for (uint32_t a : {63u, 65u, 66u, 67u, 73u, 72u}) {
    if (Own(a) != PLAYER_GER) return;
  }
  if (IsOurs(62)) return;
  if (gYear > 1942 && Ops().AiGroupLandStrength(PLAYER_GER) < 1) return;
  if (!IsOurs(46)) {
    Want(45, UNIT_MILITIA, 1);
    Want(47, UNIT_MILITIA, 1);
    WaAttackArea46();
  }
  Ops().AiComputeGarrisonNeeds(80, PLAYER_UN, PLAYER_GER);
  // The fill with distance 9 goes first, so the wider one with 27 only has to meet what is still
  // wanted.
  Fill(80, 9);
  Fill(80, 27);
  for (uint32_t row = 0; row < kWaShipmentRoutes.sources.count; ++row) {
    if (!Usable(kWaShipmentRoutes, row)) continue;
    const uint32_t source = kWaShipmentRoutes.sources.ids[row];
    const uint32_t destination = kWaShipmentRoutes.destinations.ids[row];
    // Ends the whole step, not just this row, so later rows from other sources are dropped too;
    // rows before the first one from 25 have had their turn. A strength of 41 against 20 stops
    // here, 40 against 20 does not.
    if (source == 25 && IsOurs(48) &&
        Ops().AiGroupLandStrength(PLAYER_UN) > 2 * Ops().AiGroupLandStrength(PLAYER_GER)) {
      return;
    }
    if (!RouteTaken(source, destination, kWaShipmentRoutes.seas.ids[row])) continue;
    Ship(source, destination);
    return;
  }
}

// Sizes the guard by what Germany's transports could land. With 4 transports at level 3, n is 12 /
// 5 = 2: 24 wants 1 infantry, and 25 wants 2 plus one for each airborne unit in 63 or 65. Infantry
// due next turn is taken off both. The flak want of 25 is set even when n is 0.
void WaGuardAreas24And25() {
  const int32_t c = GetUnitLevel(PLAYER_GER, UNIT_TRANSPORT_FLEET, kAttrAmphibious);
  RecomputeAreaStatus(0);
  Want(25, UNIT_FLAK, 1);
  const int32_t a = GermanAirborneNear25();
  const int32_t i25 = InfantryDue(25);
  const int32_t i24 = InfantryDue(24);
  // The division drops the remainder: one transport at level 4 gives 4 / 5 = 0, and the step ends.
  int32_t n = GermanTransports() * c / 5;
  if (n < 1) return;
  // Below level 6, n is capped at the level: 10 transports at level 3 give 30 / 5 = 6, cut to 3.
  // From level 6 on there is no cap.
  if (n > c && c < 6) n = c;
  // A want below 0 asks for nothing.
  Want(24, UNIT_INFANTRY, n / 2 - i24);
  Fill(24, 27);
  Want(25, UNIT_INFANTRY, a - i25 + n);
  Want(25, UNIT_ARTILLERY, 1);
  Want(25, UNIT_FLAK, 1);
  Fill(25, 27);
  // This second fill of 24 comes after that of 25, so 25 has first call on the flak.
  if (n >= 2) {
    Want(24, UNIT_FLAK, 1);
    Fill(24, 27);
  }
}

void WaAirDefenceArea25() {
  if (gPlayerOut[PLAYER_GER] != 0 || !IsOurs(25)) return;
  for (uint32_t a : {66u, 67u}) {
    if (EnemyAtWar(a)) Ops().AiBombInstallations(a, PLAYER_UN);
  }
  // One more than the German aircraft counted: 2 fighters in 66, a tactical bomber in 357 and a
  // heavy bomber in 23 give 5. For 66 only fighters count.
  const int32_t want = G(66, UNIT_FIGHTER) + G(357, UNIT_FIGHTER) + G(357, UNIT_TACTICAL_BOMBER) +
                       G(357, UNIT_HEAVY_BOMBER) + G(23, UNIT_FIGHTER) + G(23, UNIT_TACTICAL_BOMBER) +
                       G(23, UNIT_HEAVY_BOMBER) + 1;
  Want(25, UNIT_FIGHTER, want);
  // With a want of 5 and W at 3, 2 are gathered. The test keeps a zero or negative number from
  // being passed on.
  const int32_t short_ = want - W(25, UNIT_FIGHTER);
  if (short_ > 0) Ops().AiGatherUnits(25, UNIT_FIGHTER, PLAYER_UN, PLAYER_GER, short_, 18);
  Ops().AiGatherUnits(25, UNIT_HEAVY_BOMBER, PLAYER_UN, PLAYER_GER, 10, 18);
}

void WaTransferPairs() {
  if (gPlayerOut[PLAYER_GER] != 0 || gPlayerOut[PLAYER_JAP] == 0) return;
  gAiNationFilter = 0;
  // The value 21 means that neither 66 nor 65 is held, and it switches off the deployments below.
  const uint32_t s = IsOurs(66) ? 357 : IsOurs(65) ? 23 : 21;
  Ops().AiReleaseAllTransports(PLAYER_UN);
  // The pairs and the terminating pair: the fleets are deployed once more
  // after the last transfer.
  for (uint32_t row = 0; row <= kWaTransferSources.count; ++row) {
    // Runs ahead of each row, usable or not, so the ten pairs give eleven deployments.
    if (s != 21) Ops().AiDeployToSeaArea(s, PLAYER_UN, UNIT_HEAVY_FLEET, 9);
    if (row == kWaTransferSources.count) break;
    if (!AiPlanIdUsable(kWaTransferSources, row) || !AiPlanIdUsable(kWaTransferDestinations, row)) continue;
    const uint32_t source = kWaTransferSources.ids[row];
    const uint32_t destination = TransferDestination(kWaTransferDestinations.ids[row]);
    if (IsOurs(destination) && IsOurs(source) && !AiHasAdjacentLandForces(source, PLAYER_GER)) {
      Ops().AiTransferForces(PLAYER_UN, source, destination);
    }
  }
}

// Writes the wants of each base row that applies; only the rows for 55 and 56 lead to strikes or
// fills. Nothing happens once Germany is out or 62, 65 or 63 is held.
void WaAttacks56And58() {
  if (gPlayerOut[PLAYER_GER] != 0 || IsOurs(62) || IsOurs(65) || IsOurs(63)) return;
  // Integer halving turns a want of 9 into 4 and a want of 1 into 0, so single units are no longer
  // asked for.
  const bool halve = IsOurs(25) && IsOurs(56) && gYear > 1943;
  for (uint32_t row = 0; row < std::size(kWaBaseGarrisons); ++row) {
    const WaBaseGarrison& g = kWaBaseGarrisons[row];
    if (!AiPlanIdUsable(kWaBaseGarrisonAreas, row) || !ApplyBaseRow(g)) continue;
    for (uint32_t k = 0; k < g.count; ++k) Want(g.area, g.wants[k].type, halve ? g.wants[k].want / 2 : g.wants[k].want);
    // The strikes and the fill of 55 happen only in January while Germany owns 58; otherwise this
    // row just writes its wants.
    if (g.area == 55 && gMonth == 1 && Own(58) == PLAYER_GER) {
      for (uint32_t a : {56u, 58u}) {
        if (EnemyAtWar(a)) Ops().AiAirStrikeSequence(a, PLAYER_UN);
      }
      Fill(55, 12);
    } else if (g.area == 56) {
      // With 61 held, the wants just written for 56 are cleared again except for militia, and no
      // fill follows.
      if (IsOurs(61)) {
        Ops().AiClearWantsKeepMilitia(56);
      } else {
        Fill(56, 12);
      }
    }
  }
}

// Goes in only against a target with no counted defenders left, and ends at the first condition
// not met. The defender is read once and used for the counts, the sea fight and the attack.
void WaAttackPair(uint32_t target, uint32_t seaArea, uint32_t base) {
  if (!IsMapArea(target) || !IsMapArea(seaArea) || !IsMapArea(base) || IsOurs(target)) return;
  // An empty base asks for one more militia and infantry and leaves the attack to a later call.
  // The wants are raised from their present values, so each such call adds again.
  if (W(base, UNIT_MILITIA) + W(base, UNIT_INFANTRY) < 1) {
    SetAiGarrisonWant(base, UNIT_MILITIA, AiGarrisonWant(base, UNIT_MILITIA) + 1);
    SetAiGarrisonWant(base, UNIT_INFANTRY, AiGarrisonWant(base, UNIT_INFANTRY) + 1);
    return;
  }
  if (!EnemyAtWar(target)) return;
  const uint32_t defender = Own(target);
  if (DefendersIn(target, defender) > 0) Ops().AiAirStrikeSequence(target, PLAYER_UN);
  // Counted afresh after the strike: a single land unit or aircraft left in the target calls off
  // the landing.
  if (DefendersIn(target, defender) > 0) return;
  if (Ops().AiClearSeaArea(seaArea, PLAYER_UN, defender) == 0) return;
  if (IsSeaArea(seaArea) || gAreas[seaArea].portCount > 0) Ops().AiGatherInRings(seaArea, PLAYER_UN, UNIT_TRANSPORT_FLEET, 2);
  // The base test is met by one unit of either type, so one of these two sends may find nothing to
  // move.
  Send(target, base, UNIT_MILITIA, 1);
  Send(target, base, UNIT_INFANTRY, 1);
  Ops().AttackArea(target, PLAYER_UN, defender, 0);
}

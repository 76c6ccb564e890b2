/*
 * Issues Japan's naval orders from fixed tables of area ids: escorts, convoy routes, the prepared
 * first blow, air cover and the early fleet concentration. Short loops walk the tables, pass over
 * ids that don't fit the map, and hand the rest to the shared operations or the Japanese helpers.
 * JapaneseRouteOrders runs the escort pass before it lays routes, so the sea areas are fought for
 * first. The passes meet only in global game state such as area records, wants and the nation
 * filter, so each order works on what earlier ones left behind.
 */
#include "ai/sides/japanese/japanese_naval.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "ai/shared/plans/side_frame.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/japanese/japanese_operations.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"

namespace {

constexpr int32_t kConvoyCapacity = 20;
constexpr int32_t kConvoyReach = 999;  // fleets called from any distance
constexpr uint32_t kJointConvoyEnd = 212;
constexpr uint32_t kFleetStation = 213;
constexpr uint32_t kChinaFrontBase = 198;
constexpr uint32_t kChineseKeyArea = 197;
constexpr uint32_t kHomePort = 209;

constexpr uint16_t kEscortSeaIds[] = {211, 213, 191, 355, 175};

// The unit types that make a Western Allied presence at sea.
constexpr uint32_t kPresenceTypes[] = {UNIT_CARRIER_AIRGROUP, UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER,
                                       UNIT_FIGHTER,          UNIT_CARRIER_FLEET,   UNIT_HEAVY_FLEET,
                                       UNIT_LIGHT_FLEET,      UNIT_TRANSPORT_FLEET, UNIT_SUBMARINE_FLEET};

// --- Convoy routes ----------------------------------------------------------

enum class RouteGuard : uint8_t { None, Holds237, Holds255And186 };

// One route, worked in table order by LayRouteList. An unmet guard skips the entry and the walk
// goes on, while a tested entry that falls short ends the walk. The order of the table is
// therefore also its priority.
struct Route {
  uint16_t from;
  uint16_t to;
  bool tested;  // a result below 1 ends the list
  RouteGuard guard;
};
constexpr Route kRoutes[] = {
    {211, 213, true, RouteGuard::None},           {191, 355, true, RouteGuard::None},
    {175, 175, false, RouteGuard::None},          {191, 346, true, RouteGuard::None},
    {190, 238, true, RouteGuard::None},           {236, 236, false, RouteGuard::Holds237},
    {254, 254, true, RouteGuard::Holds255And186},
};
// Each sea area named in kRoutes, once. The list is kept by hand beside the table, so a new route
// needs its ids added here to be part of the check against the map.
constexpr uint16_t kRouteSeaIds[] = {211, 213, 191, 355, 175, 346, 190, 238, 236, 254};

// --- The first blow -----------------------------------------------------------

enum class Action : uint8_t { Move, Attack, Strike, Repair, Drop };

// One prepared order. Attack, Strike and Repair use no source and leave from at 0; type is read
// only for Move. In n, Move has a number of units, and Repair and Drop the count passed to their
// operation.
struct Entry {
  Action action;
  uint16_t to;
  uint16_t from;
  uint8_t type;
  int8_t n;
};
// The order matters, because an attack uses what earlier entries moved in. For 171, one infantry
// and one artillery arrive from 193 before the attack entry. The carriers reach 251 before their
// airgroups leave it for 285, and sail on to 207 only after the strike.
constexpr Entry kFirstBlow[] = {
    {Action::Move, 251, 244, UNIT_CARRIER_FLEET, 4},      {Action::Move, 285, 251, UNIT_CARRIER_AIRGROUP, 4},
    {Action::Strike, 285, 0, 0, 0},                       {Action::Move, 207, 251, UNIT_CARRIER_FLEET, 4},
    {Action::Move, 173, 193, UNIT_INFANTRY, 1},           {Action::Attack, 173, 0, 0, 0},
    {Action::Repair, 173, 0, 0, 1},                       {Action::Move, 171, 193, UNIT_INFANTRY, 1},
    {Action::Move, 171, 193, UNIT_ARTILLERY, 1},          {Action::Attack, 171, 0, 0, 0},
    {Action::Move, 175, 355, UNIT_LIGHT_FLEET, 2},        {Action::Move, 175, 206, UNIT_HEAVY_FLEET, 2},
    {Action::Attack, 175, 0, 0, 0},                       {Action::Move, 346, 191, UNIT_LIGHT_FLEET, 1},
    {Action::Move, 346, 206, UNIT_LIGHT_FLEET, 1},        {Action::Move, 346, 239, UNIT_HEAVY_BOMBER, 1},
    {Action::Attack, 346, 0, 0, 0},                       {Action::Move, 266, 238, UNIT_SUBMARINE_FLEET, 1},
    {Action::Attack, 266, 0, 0, 0},                       {Action::Move, 260, 238, UNIT_SUBMARINE_FLEET, 1},
    {Action::Attack, 260, 0, 0, 0},                       {Action::Move, 242, 241, UNIT_MILITIA, 1},
    {Action::Attack, 242, 0, 0, 0},                       {Action::Move, 352, 218, UNIT_INFANTRY, 1},
    {Action::Attack, 352, 0, 0, 0},                       {Action::Move, 355, 206, UNIT_TRANSPORT_FLEET, 2},
    {Action::Move, 219, 196, UNIT_INFANTRY, 2},           {Action::Move, 219, 198, UNIT_INFANTRY, 1},
    {Action::Move, 219, 214, UNIT_HEAVY_BOMBER, 1},       {Action::Attack, 219, 0, 0, 0},
    {Action::Move, 174, 196, UNIT_INFANTRY, 1},           {Action::Move, 174, 193, UNIT_TACTICAL_BOMBER, 2},
    {Action::Move, 174, 200, UNIT_INFANTRY, 1},           {Action::Attack, 174, 0, 0, 0},
    {Action::Move, 190, 206, UNIT_LIGHT_FLEET, 1},        {Action::Attack, 190, 0, 0, 0},
    {Action::Drop, 188, 193, 0, 1},                       {Action::Attack, 188, 0, 0, 0},
    {Action::Repair, 174, 0, 0, 1},                       {Action::Repair, 188, 0, 0, 1},
    {Action::Move, 191, 238, UNIT_TRANSPORT_FLEET, 1},    {Action::Move, 347, 209, UNIT_FIGHTER, 1},
    {Action::Repair, 219, 0, 0, 1},                       {Action::Repair, 188, 0, 0, 1},
    {Action::Move, 217, 206, UNIT_TRANSPORT_FLEET, 1},    {Action::Move, 188, 239, UNIT_HEAVY_BOMBER, 1},
    {Action::Move, 355, 206, UNIT_TRANSPORT_FLEET, 3},
};
static_assert(std::size(kFirstBlow) == 47);

// An infantry move out of 200 takes its units from 198 while 200 holds
// fewer than this many Japanese infantry.
constexpr uint32_t kInfantrySource = 200;
constexpr uint32_t kInfantryFallback = 198;
constexpr int32_t kInfantryKeptIn200 = 4;

// The areas the entries name, as lists for the check against the map (the
// entries without a source are passed over).
template <uint16_t Entry::*Field>
constexpr size_t FirstBlowIdCount() {
  // The ids are counted first because the size of a std::array must be a compile-time constant. Of
  // the 47 entries 29 have a source, so the list of sources has 29 slots and no zeros at its end.
  size_t n = 0;
  for (const Entry& e : kFirstBlow) n += e.*Field != 0 ? 1 : 0;
  return n;
}
template <uint16_t Entry::*Field>
constexpr std::array<uint16_t, FirstBlowIdCount<Field>()> FirstBlowIds() {
  std::array<uint16_t, FirstBlowIdCount<Field>()> ids{};
  size_t n = 0;
  // Duplicates are kept: 188 is listed once for each entry that targets it. The test must match
  // the one in FirstBlowIdCount, or the ids would overrun the array or leave zeros in it.
  for (const Entry& e : kFirstBlow) {
    if (e.*Field != 0) ids[n++] = e.*Field;
  }
  return ids;
}
constexpr auto kFirstBlowTargets = FirstBlowIds<&Entry::to>();
constexpr auto kFirstBlowSources = FirstBlowIds<&Entry::from>();

// --- Air cover -------------------------------------------------------------------

constexpr uint16_t kCoverSeaIds[] = {175, 211, 355, 191, 213};
// Paired by index with kCoverSeaIds: sea area 355 at index 2 gets its bomber from 174 at index 2.
// Reordering one list alone would change the bases, and the size check below would not notice.
constexpr uint16_t kCoverLandIds[] = {186, 216, 174, 192, 214};
static_assert(std::size(kCoverSeaIds) == std::size(kCoverLandIds));

constexpr uint16_t kBombedAreaIds[] = {344, 167};
// Used only for the check against the map. JapaneseFleetTo213 works with the named constants that
// hold the same four ids.
constexpr uint16_t kFleetTo213Ids[] = {213, 198, 197, 209};

#define JAPANESE_LIST(name, ids, kind) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), kind}
const AiPlanIdList kRouteSeas = JAPANESE_LIST("Japanese convoy routes", kRouteSeaIds, AiIdKind::Sea);
// Written out because JAPANESE_LIST passes the array's name as a pointer, which a built-in array
// allows and a std::array does not.
const AiPlanIdList kBlowTargets = {"Japanese first blow targets", kFirstBlowTargets.data(), kFirstBlowTargets.size(), AiIdKind::Any};
const AiPlanIdList kBlowSources = {"Japanese first blow sources", kFirstBlowSources.data(), kFirstBlowSources.size(), AiIdKind::Any};
const AiPlanIdList kCoverSeas = JAPANESE_LIST("Japanese air cover seas", kCoverSeaIds, AiIdKind::Sea);
const AiPlanIdList kCoverLands = JAPANESE_LIST("Japanese air cover bases", kCoverLandIds, AiIdKind::Land);
const AiPlanIdList kBombed = JAPANESE_LIST("Japanese bombing of Chinese installations", kBombedAreaIds, AiIdKind::Land);
const AiPlanIdList kFleetTo213 = JAPANESE_LIST("Japanese fleet concentration", kFleetTo213Ids, AiIdKind::Any);
#undef JAPANESE_LIST

JapaneseOperations& Ops() { return gJapaneseOperations; }

int32_t Count(uint32_t area, uint32_t type, uint32_t player) { return JapaneseUnitCount(area, type, player); }

int32_t WaPresence(uint32_t area) {
  int32_t w = 0;
  for (const uint32_t type : kPresenceTypes) w += Count(area, type, PLAYER_UN);
  return w;
}

int32_t WaSubmarinesInReach(uint32_t area) { return gAreas[area].aiReach[UNIT_SUBMARINE_FLEET][PLAYER_UN]; }

void DeployIfNone(uint32_t sea, uint32_t type) {
  if (Count(sea, type, PLAYER_JAP) < 1) Ops().AiDeployToSeaArea(sea, PLAYER_JAP, type, 1);
}

// Handles one escort area. The transport want is set even when the area is frozen; all deployments
// and fighting come after that test. Presence counts units inside the area, submarines included,
// while the reach count covers submarines that could strike it, so the first branch is the case of
// a threat from outside only.
void EscortSea(uint32_t sea) {
  const int32_t presence = WaPresence(sea);
  JapaneseSetWant(sea, UNIT_TRANSPORT_FLEET, 1);
  Ops().AiFillReachOfType(sea, PLAYER_UN, UNIT_SUBMARINE_FLEET);
  if (gAreas[sea].frozen != 0) return;
  const bool transports = Count(sea, UNIT_TRANSPORT_FLEET, PLAYER_JAP) > 0;
  if (transports && presence == 0 && WaSubmarinesInReach(sea) >= 1) {
    DeployIfNone(sea, UNIT_LIGHT_FLEET);
    DeployIfNone(sea, UNIT_HEAVY_BOMBER);
    return;
  }
  // Fighting the Western Allies' ships is war: only once it has begun.
  if (presence <= 0 || !JapanAtWarWithWa()) return;
  if (Ops().AiClearSeaArea(sea, PLAYER_JAP, PLAYER_UN) == 0) return;
  // Presence is counted afresh, since the value taken at the top dates from before the fight. The
  // escort follows only if no counted unit is left, a Japanese transport is still there and
  // Japanese land forces are adjacent.
  if (WaPresence(sea) != 0 || Count(sea, UNIT_TRANSPORT_FLEET, PLAYER_JAP) < 1) return;
  if (!Ops().AiHasAdjacentLandForces(sea, PLAYER_JAP)) return;
  Ops().AiDeployToSeaArea(sea, PLAYER_JAP, UNIT_LIGHT_FLEET, 1);
  Ops().AiDeployToSeaArea(sea, PLAYER_JAP, UNIT_HEAVY_BOMBER, 1);
}

// Returns 0 when either id is not a sea area on this map. For a tested route that counts as
// falling short and ends the list.
int32_t LayRoute(uint32_t from, uint32_t to) {
  if (!AiIdFits(from, AiIdKind::Sea) || !AiIdFits(to, AiIdKind::Sea)) return 0;
  return Ops().MoveTransportsBySea(PLAYER_JAP, from, to, kConvoyCapacity, false, kConvoyReach, false);
}

bool RouteWanted(RouteGuard guard) {
  switch (guard) {
    case RouteGuard::None:
      return true;
    case RouteGuard::Holds237:
      return JapanHolds(237);
    case RouteGuard::Holds255And186:
      return JapanHolds(255) && JapanHolds(186);
  }
  return false;
}

void LayRouteList() {
  for (const Route& r : kRoutes) {
    if (!RouteWanted(r.guard)) continue;
    // If 211 to 213 gives 0, no later route is tried. The result of 175 to 175 is ignored, so 191
    // to 346 is still laid after it.
    const int32_t result = LayRoute(r.from, r.to);
    if (r.tested && result < 1) return;
  }
}

// The convoy to the joint target's sea area, from the usable sea area
// nearest it; then that route is released again. Without a usable start
// (0) nothing is laid or cleared: a clearing from area 0 would clear the
// transport wants of every area.
void JointTargetConvoy() {
  const uint32_t target = gAiJointTargets[0];
  if (!IsMapArea(target)) return;
  const uint32_t start = Ops().AiNearestUsableSeaArea(target, kJointConvoyEnd, PLAYER_JAP);
  if (!IsMapArea(start)) return;
  Ops().MoveTransportsBySea(PLAYER_JAP, start, target, kConvoyCapacity, false, kConvoyReach, false);
  Ops().ClearConvoyRoutes(PLAYER_JAP, target, start);  // the key of the route start -> target
}

// Affects a single entry of the table, the infantry move from 200 to 174. The count is read when
// that entry is worked: with 3 infantry in 200 the unit comes from 198, with 4 it comes from 200.
uint32_t MoveSource(const Entry& e) {
  if (e.from == kInfantrySource && e.type == UNIT_INFANTRY &&
      Count(kInfantrySource, UNIT_INFANTRY, PLAYER_JAP) < kInfantryKeptIn200) {
    return kInfantryFallback;
  }
  return e.from;
}

void Work(const Entry& e) {
  switch (e.action) {
    case Action::Move:
      Ops().AiSendUnits(e.to, MoveSource(e), PLAYER_JAP, e.type, e.n);
      return;
    case Action::Attack:
    case Action::Strike:
      // A sea area has no owner to fight, so the Western Allies are named as the enemy there. On
      // land it is whoever owns the area at this moment, which earlier entries may have changed.
      JapaneseAttack(e.to, JapaneseIsSea(e.to) ? PLAYER_UN : JapaneseAreaOwner(e.to), e.action == Action::Strike ? 1 : 0,
                     true);
      return;
    case Action::Repair:
      Ops().AiRepairResources(e.to, PLAYER_JAP, e.n);
      return;
    case Action::Drop:
      Ops().AiAirborneDrop(e.to, e.from, e.n);
      return;
  }
}

}  // namespace

const AiPlanIdList kJapaneseEscortSeas = {"Japanese escort seas", kEscortSeaIds,
                                          static_cast<uint32_t>(std::size(kEscortSeaIds)), AiIdKind::Sea};

void RegisterJapaneseNavalTables() {
  for (const AiPlanIdList* list :
       {&kJapaneseEscortSeas, &kRouteSeas, &kBlowTargets, &kBlowSources, &kCoverSeas, &kCoverLands, &kBombed,
        &kFleetTo213}) {
    AiRegisterPlanIdList(list);
  }
}

void JapaneseNavalCampaign() {
  gAiNationFilter = AI_NATION_JAPAN;
  for (uint32_t i = 0; i < kJapaneseEscortSeas.count; ++i) {
    if (AiPlanIdUsable(kJapaneseEscortSeas, i)) EscortSea(kJapaneseEscortSeas.ids[i]);
  }
}

// The old keys go first, as clearing them later would also remove the routes just laid. The supply
// network is updated after the route list but before the joint convoy, so that update does not
// take in the joint convoy.
void JapaneseRouteOrders() {
  Ops().ClearJapaneseConvoyKeys();
  JapaneseNavalCampaign();
  LayRouteList();
  Ops().UpdateSupplyNetwork(PLAYER_JAP);
  JointTargetConvoy();
}

// No result is checked: a move that sends nothing does not stop the attack that follows it. War is
// not tested here either, so the caller must pick the right moment.
void JapaneseDeployTransports() {
  Ops().AiSendUnits(207, kHomePort, PLAYER_JAP, UNIT_TRANSPORT_FLEET, 1);
  Ops().AiSendUnits(206, kHomePort, PLAYER_JAP, UNIT_TRANSPORT_FLEET, 1);
  for (const Entry& e : kFirstBlow) {
    if (!AiIdFits(e.to, AiIdKind::Any) || (e.from != 0 && !AiIdFits(e.from, AiIdKind::Any))) continue;
    Work(e);
  }
}

// A sea area is passed over if either id of its pair is unusable, if one Western Allied or Soviet
// combat unit is there, or if no Japanese transport is.
void JapaneseFleetAirCover() {
  if (!JapanAtWarWithWa()) return;
  for (uint32_t i = 0; i < std::size(kCoverSeaIds); ++i) {
    if (!AiPlanIdUsable(kCoverSeas, i) || !AiPlanIdUsable(kCoverLands, i)) continue;
    const uint32_t sea = kCoverSeaIds[i];
    if (AiCountCombatUnits(sea, PLAYER_UN) >= 1 || AiCountCombatUnits(sea, PLAYER_SOV) >= 1) continue;
    if (Count(sea, UNIT_TRANSPORT_FLEET, PLAYER_JAP) < 1) continue;
    Ops().AiFlyUnits(sea, kCoverLandIds[i], PLAYER_JAP, UNIT_HEAVY_BOMBER, 1);
  }
}

void JapaneseFleetTo213() {
  gAiNationFilter = AI_NATION_JAPAN;
  // Applies in every year before 1941, but during 1941 only while the posture is 75 or more.
  if (gYear < 1941 || (gYear == 1941 && JapanesePosture() > 74)) {
    Ops().AiDeployToSeaArea(kFleetStation, PLAYER_JAP, UNIT_CARRIER_FLEET, 4);
    Ops().AiDeployToSeaArea(kFleetStation, PLAYER_JAP, UNIT_HEAVY_FLEET, 4);
  }
  if (JapanHolds(kChinaFrontBase) && JapaneseAreaOwner(kChineseKeyArea) == PLAYER_CHI) {
    Ops().AiSendUnits(kChinaFrontBase, kHomePort, PLAYER_JAP, UNIT_TACTICAL_BOMBER, 4);
  }
  bool chineseLandForces = false;
  for (const uint32_t type : {UNIT_INFANTRY, UNIT_MILITIA, UNIT_AIRBORNE, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_FLAK}) {
    if (Count(kChineseKeyArea, type, PLAYER_CHI) > 0) chineseLandForces = true;
  }
  // 197 is bombed only while Chinese land units stand in it; the areas of kBombed need no such
  // condition.
  if (chineseLandForces) Ops().AiBombInstallations(kChineseKeyArea, PLAYER_JAP);
  for (uint32_t i = 0; i < kBombed.count; ++i) {
    if (AiPlanIdUsable(kBombed, i)) Ops().AiBombInstallations(kBombed.ids[i], PLAYER_JAP);
  }
}

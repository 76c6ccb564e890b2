/*
 * Carries out the Soviet naval stations in the west and the Far East war against Japan.
 * SovietFleetOperations and SovietFarEastAttacks are separate entries, and the latter also runs
 * SovietStrikesVsJapan once Germany is out. Small guards check map ids, ownership and war before
 * the work goes out through gSovietFleetOps. Ownership is read afresh between steps, because an
 * occupation or battle may change which branch applies next.
 */
#include "ai/sides/soviet/soviet_fleet_far_east.h"

#include <iterator>

#include "ai/shared/assault/assault.h"
#include "ai/shared/attack/air_strikes.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "rules/combat/battle_driver.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t kNorthStation = 118;
constexpr uint32_t kBalticSea = 107;
constexpr uint32_t kBalticPort = 108;
constexpr uint32_t kBlackSea = 370;
constexpr uint32_t kBlackSeaPort = 307;
constexpr uint32_t kBattleSea = 345;
constexpr uint32_t kJapanSea = 210;
constexpr uint32_t kJapanHome = 209;
constexpr uint32_t kSakhalin = 212;
constexpr uint32_t kFarEastBase = 201;
constexpr int32_t kAssaultDistance = 15;
constexpr int32_t kGarrisonDistance = 18;
constexpr int32_t kRailRepairSteps = 4;
constexpr uint32_t kLastStrikeTwiceMonth = 8;  // 212 is struck twice in months 1 to 8

// Order matters: an area taken early in the walk is already Soviet when later areas are tested for
// Japanese neighbours.
constexpr uint16_t kFarEast[] = {121, 120, 119, 124, 368, 125, 123, 162, 365, 163, 165, 366,
                                 166, 367, 164, 201, 203, 200, 308, 212, 209, 208, 199};
static_assert(std::size(kFarEast) == 23);
constexpr uint16_t kSeas[] = {kNorthStation, kBalticSea, kBlackSea, kBattleSea, kJapanSea};
constexpr uint16_t kPorts[] = {kBalticPort, kBlackSeaPort};

// This list and the next serve only the registration; the steps use the constants directly. A new
// sea or port id must be added here too, or it escapes the map check.
const AiPlanIdList kSeaList = {"Soviet fleet seas", kSeas, static_cast<uint32_t>(std::size(kSeas)), AiIdKind::Sea};
const AiPlanIdList kPortList = {"Soviet fleet ports", kPorts, static_cast<uint32_t>(std::size(kPorts)),
                                AiIdKind::Land};

// Filled by position, so the order must match the members of SovietFleetOps. Several members share
// a signature, for example AiStrikeEnemyFleet and AiAirAttackOnFleet, and swapping those would
// still compile.
constexpr SovietFleetOps kOperations = {
    AiGatherInRings,    AiClearSeaArea,         AiStrikeEnemyFleet, AiAirAttackOnFleet, AiAirStrikeOnArea,
    AiAirStrikeSequence, AiOccupyEmptyArea,     AiAssault,          AiComputeGarrisonNeeds,
    AiFillGarrison,     AiRepairRail,           AttackArea,         UpdateFrozenStatus,
};

// The map check comes first so that gAreas is not indexed with an id outside the map.
bool Held(uint32_t area, uint32_t player) { return IsMapArea(area) && gAreas[area].owner == player; }
bool Soviet(uint32_t area) { return Held(area, PLAYER_SOV); }
bool Japanese(uint32_t area) { return Held(area, PLAYER_JAP); }

// The Soviet Union's own view of a war with the player.
bool SovietsAtWarWith(uint32_t player) { return gNations[AI_NATION_SOVIET].atWar[player] != 0; }

// A fight at sea only against a player at war: a sea area holding only the
// ships of a player at peace counts as clear.
bool ClearSea(uint32_t sea, uint32_t enemy) {
  // An id that is no sea area reports false, so no fleet is stationed there.
  if (!AiIdFits(sea, AiIdKind::Sea)) return false;
  if (!SovietsAtWarWith(enemy)) return true;
  return gSovietFleetOps.AiClearSeaArea(sea, PLAYER_SOV, enemy) != 0;
}

void GatherShips(uint32_t sea, uint32_t type) {
  if (AiIdFits(sea, AiIdKind::Sea)) gSovietFleetOps.AiGatherInRings(sea, PLAYER_SOV, type, 1);
}

void StationTransportAndLightFleet(uint32_t sea) {
  GatherShips(sea, UNIT_TRANSPORT_FLEET);
  GatherShips(sea, UNIT_LIGHT_FLEET);
}

// Air strikes go to land the Soviet Union may attack: never its own.
bool MayStrike(uint32_t area) {
  // Besides Soviet land this rules out owners at peace, so callers may pass any area without
  // testing it first.
  return IsMapArea(area) && !Soviet(area) && AiAtWarOver(area, PLAYER_SOV, gAreas[area].owner);
}

void StrikeSequence(uint32_t area) {
  if (MayStrike(area)) gSovietFleetOps.AiAirStrikeSequence(area, PLAYER_SOV);
}

void AirAttackOnFleet(uint32_t area) {
  if (IsMapArea(area) && SovietsAtWarWith(PLAYER_JAP)) gSovietFleetOps.AiAirAttackOnFleet(area, PLAYER_SOV, PLAYER_JAP);
}

// Japanese land (types 5-10) or air (types 1-4) units in the area.
bool JapanDefends(uint32_t area) {
  // Starts at type 1 because row 0 holds the total of all units. Units beyond UNIT_FLAK do not
  // count, so an area holding only those is treated as undefended.
  for (uint32_t type = UNIT_CARRIER_AIRGROUP; type <= UNIT_FLAK; ++type) {
    if (gAreas[area].unitCount[type][PLAYER_JAP] > 0) return true;
  }
  return false;
}

// An assault on the Japanese-held area; the battle when the units stayed.
void AssaultJapaneseArea(uint32_t area, int32_t pass) {
  if (!gSovietFleetOps.AiAssault(area, PLAYER_SOV, pass, kAssaultDistance)) return;
  // Kept before the battle: a capture changes the owner, and the frozen status of the side that
  // defended must still be refreshed afterwards.
  const uint32_t defender = gAreas[area].owner;
  if (!AiAtWarOver(area, PLAYER_SOV, defender)) return;
  gSovietFleetOps.AttackArea(area, PLAYER_SOV, defender, 0);
  gSovietFleetOps.UpdateFrozenStatus(PLAYER_SOV);
  gSovietFleetOps.UpdateFrozenStatus(defender);
  if (Soviet(area)) gSovietFleetOps.AiRepairRail(area, PLAYER_SOV, kRailRepairSteps);
}

void FarEastArea(uint32_t area, int32_t pass) {
  // A successful occupation makes the next test fail, so the area drops to the Soviet branch and
  // can be garrisoned in the same visit.
  if (pass == 2 && Japanese(area) && !JapanDefends(area)) gSovietFleetOps.AiOccupyEmptyArea(area, PLAYER_SOV);
  if (Japanese(area)) {
    AssaultJapaneseArea(area, pass);
    // The strike follows the assault; if the assault took the area, MayStrike turns the strike
    // down.
    if (pass == 1) StrikeSequence(area);
    return;
  }
  if (Soviet(area) && pass == 2) {
    // Only areas touching Japanese land are garrisoned. The needs are computed first because they
    // set the wants that the fill works toward.
    if (AiBordersPlayerLand(area, PLAYER_JAP) != 0) {
      gSovietFleetOps.AiComputeGarrisonNeeds(area, PLAYER_SOV, PLAYER_JAP);
      gSovietFleetOps.AiFillGarrison(area, PLAYER_SOV, PLAYER_JAP, kGarrisonDistance);
    }
    return;
  }
  // Reached in pass 1 by areas Japan does not hold; MayStrike leaves those of an enemy at war.
  if (pass == 1) StrikeSequence(area);
}

}  // namespace

const AiPlanIdList kSovietFarEastList = {"Soviet Far East list", kFarEast, static_cast<uint32_t>(std::size(kFarEast)),
                                         AiIdKind::Land};

// A writable copy of the constant table, so replacing an entry leaves kOperations intact for the
// reset.
SovietFleetOps gSovietFleetOps = kOperations;

void ResetSovietFleetOperations() { gSovietFleetOps = kOperations; }

void RegisterSovietFleetTables() {
  AiRegisterPlanIdList(&kSovietFarEastList);
  AiRegisterPlanIdList(&kSeaList);
  AiRegisterPlanIdList(&kPortList);
}

void SovietFleetOperations() {
  GatherShips(kNorthStation, UNIT_TRANSPORT_FLEET);
  // The sea is cleared before the port is tested, so the battle for 107 may be fought even when
  // 108 is not Soviet. 370 is tried only when 107 fails either test, so at most one of the two
  // seas gets the fleets.
  if (ClearSea(kBalticSea, PLAYER_GER) && Soviet(kBalticPort)) {
    StationTransportAndLightFleet(kBalticSea);
  } else if (ClearSea(kBlackSea, PLAYER_GER) && Soviet(kBlackSeaPort)) {
    StationTransportAndLightFleet(kBlackSea);
  }
  ClearSea(kBattleSea, PLAYER_GER);
}

int32_t SovietFarEastAttacks(int32_t pass) {
  if (pass != 1 && pass != 2) return 0;
  if (!IsMapArea(kFarEastBase) || gAreas[kFarEastBase].frozen != 0) return 0;
  const bool germanyOut = IsPlayerOut(PLAYER_GER) != 0;
  // Japan's own war entry is tested here, while the fights below test the Soviet one. With Germany
  // out the pass goes on even in peace, and the later guards then hold back the actions against
  // Japan.
  if (gNations[AI_NATION_JAPAN].atWar[PLAYER_SOV] == 0 && !germanyOut) return 0;
  // Runs in both passes, ahead of the list, so its strikes come before the assaults on the same
  // areas.
  if (germanyOut) SovietStrikesVsJapan();
  // The sea is fought over first, then the fleet there is struck, then 209, all before the list is
  // walked.
  if (pass == 2 && SovietsAtWarWith(PLAYER_JAP)) {
    ClearSea(kJapanSea, PLAYER_JAP);
    gSovietFleetOps.AiStrikeEnemyFleet(kJapanSea, PLAYER_SOV, PLAYER_JAP);
    if (MayStrike(kJapanHome)) gSovietFleetOps.AiAirStrikeOnArea(kJapanHome, PLAYER_SOV);
  }
  for (uint32_t i = 0; i < kSovietFarEastList.count; ++i) {
    if (AiPlanIdUsable(kSovietFarEastList, i)) FarEastArea(kSovietFarEastList.ids[i], pass);
  }
  return 0;
}

void SovietStrikesVsJapan() {
  ClearSea(kJapanSea, PLAYER_JAP);
  AirAttackOnFleet(kSakhalin);
  AirAttackOnFleet(kJapanHome);
  // In month 8 the order is 212, 209, 212; in month 9 this first strike drops out and leaves 209,
  // 212.
  if (Japanese(kSakhalin) && gMonth <= kLastStrikeTwiceMonth) StrikeSequence(kSakhalin);
  if (Japanese(kJapanHome)) StrikeSequence(kJapanHome);
  if (Japanese(kSakhalin)) StrikeSequence(kSakhalin);
}

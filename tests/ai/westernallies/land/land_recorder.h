#pragma once
// The support recording extended to the land, front and campaign steps'
// own operations: every call logged as "name arg ...", assaults answered
// from the script (the areas in `falls` change hands), measures scripted.

#include <map>
#include <set>

#include "ai/westernallies/land/land_ops.h"
#include "tests/ai/westernallies/support/support_recorder.h"

struct WaLandScript {
  std::set<uint32_t> assaultsMoveIn;   // areas AiAssault reports it moved into
  std::map<uint32_t, int32_t> around;  // area -> AiCountLandAround
  std::map<uint32_t, int32_t> power;   // area -> each Western Allied power measure (German reach: 0)
  uint32_t staging = 0;                // AiAttackFromStaging's answer
  bool axisAt81 = false;
  bool adjacentLand = false;
  int32_t germanFleetReach77 = 0;
};
inline WaLandScript gWaLand;

namespace wa_land_recorder {

using wa_recorder::Rec;

inline int32_t Power(uint32_t a, uint32_t p) {
  if (p != PLAYER_UN) return 0;
  const auto it = gWaLand.power.find(a);
  return it == gWaLand.power.end() ? 0 : it->second;
}
inline void Fall(uint32_t a, uint32_t p) {
  if (gWaScript.falls.count(a) != 0) gAreas[a].owner = p;
}

inline void Install() {
  ResetWaLandOps();
  WaLandOps& o = gWaLandOps;
  o.AiAssault = [](uint32_t a, uint32_t p, int32_t m, int32_t d) {
    Rec("aiassault", {a, p, m, d});
    Fall(a, p);
    return gWaLand.assaultsMoveIn.count(a) != 0;
  };
  o.AiAssaultAreaFar = [](uint32_t a, uint32_t p) {
    Rec("far", {a, p});
    Fall(a, p);
    return gAreas[a].owner;
  };
  o.AiAirborneAssault = [](uint32_t a, uint32_t p) { Rec("airborne", {a, p}); };
  o.AiAttackFromStaging = [](uint32_t t, uint32_t p, uint32_t d, uint32_t r) {
    Rec("fromstaging", {t, p, d, r});
    return gWaLand.staging;
  };
  o.AiAttackAndConsolidate = [](uint32_t a, uint32_t p) {
    Rec("consolidate", {a, p});
    Fall(a, p);
  };
  o.AiStrikeEnemyPlayer = [](uint32_t p, uint32_t e) { Rec("strikeplayer", {p, e}); };
  o.AiStrikeEnemyFleet = [](uint32_t s, uint32_t p, uint32_t e) { Rec("strikefleet", {s, p, e}); };
  o.AiFightInArea = [](uint32_t a, uint32_t at, uint32_t d, uint32_t k) { Rec("fight", {a, at, d, k}); };
  o.AiCarrierStrike = [](uint32_t a, uint32_t p) { Rec("carrier", {a, p}); };
  o.UpdateFrozenStatus = [](uint32_t p) { Rec("frozen", {p}); };
  o.UpdateSupplyNetwork = [](uint32_t p) { Rec("network", {p}); };
  o.AiFillGarrisonInTheatre = [](uint32_t a, uint32_t p, uint32_t t) { Rec("filltheatre", {a, p, t}); };
  o.AiCoastalThreatWants = [](uint32_t a, uint32_t p, uint32_t e) { Rec("coastal", {a, p, e}); };
  o.AiFillReachLandAir = [](uint32_t a, uint32_t u, uint32_t p) { Rec("reachlandair", {a, u, p}); };
  o.AiAmphibiousMove = [](uint32_t to, uint32_t from, uint32_t s1, uint32_t s2, uint32_t p, uint32_t e) {
    Rec("amphibious", {to, from, s1, s2, p, e});
  };
  o.WaAssaultFromSea = [](uint32_t t, uint32_t ts, uint32_t s, uint32_t ss) { Rec("fromsea", {t, ts, s, ss}); };
  o.WaPrepareInvasionForce1945 = [](uint32_t t, uint32_t s) { Rec("prepare1945", {t, s}); };
  o.WaReleasePacificTransports = [] { Rec("releasepacific", {}); };
  o.WaAttackPair = [](uint32_t t, uint32_t s, uint32_t b) { Rec("pair", {t, s, b}); };
  o.WaAirDefenceArea25 = [] { Rec("airdefence25", {}); };
  o.WaAttack72And73 = [] { Rec("attack7273", {}); };
  o.WaConvoysTo25And99 = [](int32_t n) { Rec("lane6", {n}); };
  o.WaPacificPush = [] { Rec("push", {}); };
  o.WaStep1943 = [](int32_t m, uint32_t*) {
    Rec("step1943", {m});
    return 0;
  };
  o.WaAxisFleetsReach81 = [] { return gWaLand.axisAt81; };
  o.AiHasAdjacentLandForces = [](uint32_t, uint32_t) { return gWaLand.adjacentLand; };
  o.AiFleetSeaPowerReach = [](uint32_t, uint32_t) { return gWaLand.germanFleetReach77; };
  o.AiCountLandAround = [](uint32_t a, uint32_t) {
    const auto it = gWaLand.around.find(a);
    return it == gWaLand.around.end() ? 0 : it->second;
  };
  o.AiLandPower = Power;
  o.AiAirLandPower = Power;
  o.AiLandPowerReach = Power;
  o.AiAirLandPowerReach = Power;
  o.AiLandAirPower = Power;
  o.AiLandAirPowerReach = Power;
}

}  // namespace wa_land_recorder

// The support map with the land operations recorded; Germany and Japan at
// war with the Western Allies unless a test says otherwise.
class WaLandMap : public WaSupportMap {
 protected:
  void SetUp() override {
    WaSupportMap::SetUp();
    for (uint32_t s : {143u, 206u, 240u, 252u, 372u, 320u}) Area(s, PLAYER_NONE, AREA_KIND_SEA);
    gWaLand = WaLandScript{};
    wa_land_recorder::Install();
    AtWar(PLAYER_GER, PLAYER_UN);
    AtWar(PLAYER_JAP, PLAYER_UN);
  }
  void TearDown() override {
    ResetWaLandOps();
    AtWar(PLAYER_GER, PLAYER_UN, false);
    AtWar(PLAYER_JAP, PLAYER_UN, false);
    WaSupportMap::TearDown();
  }
  // The areas held by the player, under its own nation (Germany and Japan
  // are nations 1 and 2).
  static void Hold(std::initializer_list<uint32_t> areas, uint32_t owner) {
    for (uint32_t a : areas) {
      gAreas[a].owner = owner;
      gAreas[a].nation = owner == PLAYER_GER || owner == PLAYER_JAP ? owner : 0;
    }
  }
};

/*
 * Drives the Western Allied advance from 62, 63 and 65 into German-held land, and a separate fight
 * for 209. WaInvasionOfGermany and WaInvasionBuildUp each choose a block by which of these areas
 * is held. The blocks try attacks and bring up troops and supply, and the build-up blocks also
 * record garrison wants before calling AiFillOwnerGarrison. Ownership is read again after attacks,
 * since a success changes which area to reinforce. Calls go through gWaSupportOps and gWaLandOps,
 * and gAiNationFilter is global state that must be set before the calls that depend on it.
 */
#include "ai/westernallies/europe/germany_campaign.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/land/land_ops.h"
#include "ai/westernallies/support/support_ops.h"
#include "ai/westernallies/wa_counts.h"
#include "game/records/ai_tables.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "rules/war_end/surrender.h"

using wa::Own;
using wa::Units;
using wa::W;

namespace {

WaSupportOps& Ops() { return gWaSupportOps; }
WaLandOps& Land() { return gWaLandOps; }

using PortSeas = std::initializer_list<std::pair<uint32_t, uint32_t>>;  // port, its sea

bool Ours(uint32_t a) { return Own(a) == PLAYER_UN; }
int32_t G(uint32_t a, uint32_t t) { return Units(a, PLAYER_GER, t); }
// The loop takes in every unit type numbered from UNIT_CARRIER_AIRGROUP to UNIT_FIGHTER, so a type
// added between them is counted as air.
int32_t AirOf(uint32_t a, uint32_t player) {
  int32_t n = 0;
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FIGHTER; ++t) n += Units(a, player, t);
  return n;
}
int32_t LC(uint32_t a) { return AiCountLandCombat(a, PLAYER_GER); }
// This carries out the clearing and reports its result, so its place in a condition matters: after
// a failed call, && skips the ones behind it.
bool ClearVs(uint32_t sea, uint32_t enemy) { return Ops().AiClearSeaArea(sea, PLAYER_UN, enemy) != 0; }
bool GermanAtWar(uint32_t a) { return Own(a) == PLAYER_GER && WaEnemyAreaAtWar(a); }
void Attack(uint32_t a) {
  if (WaEnemyAreaAtWar(a)) Ops().AiAttackArea(a, PLAYER_UN);
}
void StrikeSequence(uint32_t a) {
  if (WaEnemyAreaAtWar(a)) Ops().AiAirStrikeSequence(a, PLAYER_UN);
}
void Occupy(uint32_t a) { Ops().AiOccupyEmptyArea(a, PLAYER_UN); }
// A gathering asks for nothing when its count is below 1.
void Gather(uint32_t area, uint32_t type, uint32_t enemy, int32_t count, int32_t distance) {
  if (count >= 1) Ops().AiGatherUnits(area, type, PLAYER_UN, enemy, count, distance);
}
void GatherG(uint32_t area, uint32_t type, int32_t count, int32_t distance) {
  Gather(area, type, PLAYER_GER, count, distance);
}
// Each pair names the source port and the second sea; sea1 is the same for all, and the ports are
// served in list order.
void Amphibious(uint32_t to, uint32_t sea1, PortSeas ports) {
  for (const auto& [port, sea2] : ports) Land().AiAmphibiousMove(to, port, sea1, sea2, PLAYER_UN, PLAYER_GER);
}
void Want(uint32_t a, uint32_t t, int32_t n) { SetAiGarrisonWant(a, t, n); }

// One supply for every five land and air units in the area: 14 units ask for 2, and fewer than 5
// ask for none.
void SupplyShare(uint32_t b) {
  const int32_t n = (AiCountLand(b, PLAYER_UN) + AirOf(b, PLAYER_UN)) / 5;
  if (n >= 1) Ops().AiSendUnits(b, 318, PLAYER_UN, UNIT_SUPPLY, n);
}
void FullShipment(uint32_t b) {
  if (Ours(b)) Ops().AiSendUnits(b, 318, PLAYER_UN, UNIT_SUPPLY, 80);
}
void Widen(uint32_t b) { Ops().AiOccupyEmptyNeighbours(b, PLAYER_UN, PLAYER_GER); }
void GermanReach(uint32_t b) { Land().AiFillReachLandAir(b, PLAYER_UN, PLAYER_GER); }
// True when our power exceeds three quarters of what Germany can bring: against 100, 76 is enough
// and 75 is not. Callers run GermanReach for the same area first.
bool StrongerAt(uint32_t b) {
  return 4 * Land().AiLandAirPower(b, PLAYER_UN) > 3 * Land().AiLandAirPowerReach(b, PLAYER_GER);
}

void Block65() {
  if (ClearVs(23, PLAYER_GER) && ClearVs(357, PLAYER_GER) && GermanAtWar(66)) {
    Land().AiAttackAndConsolidate(66, PLAYER_UN);
  }
  if (Own(62) == PLAYER_GER && ClearVs(59, PLAYER_GER)) Occupy(62);
  SupplyShare(65);
  Widen(65);
  gAiNationFilter = 0;
  Ops().AiDeployToSeaArea(23, PLAYER_UN, UNIT_TRANSPORT_FLEET, 2);
  StrikeSequence(66);
  Attack(66);
  GermanReach(65);
  const int32_t ours = Land().AiLandPower(65, PLAYER_UN) + Land().AiAirLandPower(65, PLAYER_UN);
  const int32_t theirs = Land().AiLandPowerReach(65, PLAYER_GER) + Land().AiAirLandPowerReach(65, PLAYER_GER);
  // The same three-quarters bar as StrongerAt, but over separate land and air sums: 50 + 30
  // against 100 gives 320 > 300, so 64 and 63 are tried.
  if (4 * ours > 3 * theirs) {
    Occupy(64);
    Occupy(63);
  }
  Occupy(62);
  // Counted after the attack on 66, to match the German fighters still there; with none left,
  // Gather asks for nothing.
  GatherG(65, UNIT_FIGHTER, G(66, UNIT_FIGHTER), 30);
  Land().AiAmphibiousMove(65, 57, 23, 27, PLAYER_UN, PLAYER_GER);
  GatherG(65, UNIT_TACTICAL_BOMBER, 6, 18);
  Ops().AiTransferForces(PLAYER_UN, 63, 65);
  Ops().AiTransferForces(PLAYER_UN, 62, 64);
  Amphibious(65, 23, {{50, 59}, {25, 23}, {317, 320}, {318, 320}, {319, 2}, {56, 27}});
  gAiNationFilter = 0;
  Ops().AiDeployToSeaArea(23, PLAYER_UN, UNIT_FIGHTER, 1);
  Ops().AiDeployToSeaArea(23, PLAYER_UN, UNIT_HEAVY_BOMBER, 1);
  // Applies to the two fleet deployments below, while the air units above went out under 0.
  // WaInvasionBuildUp sets the filter to 0 again before it gathers.
  gAiNationFilter = 37;
  Ops().AiDeployToSeaArea(23, PLAYER_UN, UNIT_HEAVY_FLEET, 3);
  Ops().AiDeployToSeaArea(23, PLAYER_UN, UNIT_LIGHT_FLEET, 3);
  FullShipment(65);
}

void Block63() {
  SupplyShare(63);
  Widen(63);
  StrikeSequence(65);
  GermanReach(63);
  if (Own(62) == PLAYER_GER && ClearVs(59, PLAYER_GER) && GermanAtWar(62)) {
    Land().AiAttackAndConsolidate(62, PLAYER_UN);
  }
  if (StrongerAt(63)) {
    Attack(65);
    Occupy(62);
    Occupy(64);
  }
  // If the attack took 65, the rest of the build-up in 63 is skipped.
  if (Ours(65)) return;
  GatherG(63, UNIT_FIGHTER, G(66, UNIT_FIGHTER), 30);
  Land().AiAmphibiousMove(63, 57, 26, 27, PLAYER_UN, PLAYER_GER);
  GatherG(63, UNIT_TACTICAL_BOMBER, 6, 18);
  Amphibious(63, 26, {{25, 26}, {317, 320}, {318, 320}, {319, 2}, {50, 59}, {56, 27}, {51, 371}, {53, 27}});
  FullShipment(63);
}

void Block62() {
  SupplyShare(62);
  Widen(62);
  StrikeSequence(63);
  GermanReach(62);
  if (StrongerAt(62)) Attack(63);
  if (Ours(63)) {
    GatherG(63, UNIT_TACTICAL_BOMBER, 6, 18);
    GatherG(63, UNIT_FIGHTER, 3, 18);
    Amphibious(63, 26, {{25, 26}, {317, 320}, {318, 320}, {319, 2}, {50, 59}, {56, 27}});
    FullShipment(63);
    return;
  }
  GatherG(62, UNIT_TACTICAL_BOMBER, 6, 18);
  GatherG(62, UNIT_FIGHTER, 3, 18);
  Amphibious(62, 59, {{25, 26}, {57, 27}, {317, 320}, {318, 320}, {319, 2}, {50, 59}, {56, 371}});
  FullShipment(62);
}

// Up to four transport fleets into the sea beside the held bridgehead.
int32_t GatherTransports() {
  if (Ours(63)) return Ops().AiGatherInRings(26, PLAYER_UN, UNIT_TRANSPORT_FLEET, 4);
  if (Ours(65)) return Ops().AiGatherInRings(23, PLAYER_UN, UNIT_TRANSPORT_FLEET, 4);
  return 0;
}

// Attacked once, and once more after an air strike while Germany holds it.
void AttackTwice(uint32_t a) {
  Attack(a);
  if (GermanAtWar(a)) {
    StrikeSequence(a);
    Attack(a);
  }
}

void Block66() {
  AttackTwice(66);
  if (Own(66) != PLAYER_GER) return;
  const int32_t lc = LC(66);
  const int32_t air = AirOf(66, PLAYER_GER);
  // Three infantry per German land combat unit plus 2, less W: with lc 5 and W at 6, 15 - 6 + 2
  // asks for 11. A result below 1 is dropped by Gather.
  GatherG(65, UNIT_INFANTRY, 3 * lc - W(65, UNIT_INFANTRY) + 2, 25);
  GatherG(65, UNIT_ARMOR, 4 - W(65, UNIT_ARMOR), 25);
  GatherG(65, UNIT_FIGHTER, air + 1 - W(65, UNIT_FIGHTER), 25);
  GatherG(65, UNIT_TACTICAL_BOMBER, 8 - W(65, UNIT_TACTICAL_BOMBER), 25);
  GatherG(65, UNIT_ARTILLERY, wa::WantOf(65, UNIT_INFANTRY) / 2, 25);
  Land().AiAmphibiousMove(65, 80, 23, 77, PLAYER_UN, PLAYER_GER);
  for (uint32_t from : {50u, 49u, 356u, 48u, 80u}) Ops().AiStratTransferForces(PLAYER_UN, from, 65);
  // The wants are set after the gathering and before AiFillOwnerGarrison. With lc 5 they come to
  // 12 infantry and 6 artillery.
  Want(65, UNIT_INFANTRY, 2 * lc + 2);
  Want(65, UNIT_FIGHTER, air + 1);
  Want(65, UNIT_ARMOR, 6);
  Want(65, UNIT_TACTICAL_BOMBER, 9);
  Want(65, UNIT_ARTILLERY, (2 * lc + 2) / 2);
  if (Ours(64)) {
    GatherG(64, UNIT_INFANTRY, 2 * lc + 2 - W(64, UNIT_INFANTRY), 25);
    GatherG(64, UNIT_ARMOR, 4 - W(64, UNIT_ARMOR), 25);
    Want(64, UNIT_INFANTRY, 2 * lc + 2);
    Want(64, UNIT_ARMOR, 4);
    if (AiCountLand(64, PLAYER_UN) > 0) {
      GatherG(64, UNIT_FIGHTER, air + 1 - W(64, UNIT_FIGHTER), 25);
      Want(64, UNIT_FIGHTER, air + 1);
    }
  }
  Ops().AiFillOwnerGarrison(65, 18);
  Ops().AiFillOwnerGarrison(64, 18);
}

void Block63BuildUp() {
  if (Ours(64)) return;
  const bool german62 = Own(62) == PLAYER_GER;
  GatherG(63, UNIT_INFANTRY, 3 * LC(65) - W(63, UNIT_INFANTRY) + 2, 25);
  GatherG(63, UNIT_ARMOR, 4 - W(63, UNIT_ARMOR), 25);
  GatherG(63, UNIT_FIGHTER,
          AirOf(65, PLAYER_GER) + AirOf(62, PLAYER_GER) + AirOf(64, PLAYER_GER) + 1 - W(63, UNIT_FIGHTER), 25);
  GatherG(63, UNIT_TACTICAL_BOMBER, 8 - W(63, UNIT_TACTICAL_BOMBER), 25);
  GatherG(63, UNIT_ARTILLERY, wa::WantOf(63, UNIT_INFANTRY) / 2, 25);
  // The infantry requests for 65, 64 and 62 don't stack: each subtracts W(63) as it reads at that
  // point, so only the shortfall against the larger need is asked.
  GatherG(63, UNIT_INFANTRY, 2 * LC(64) + 2 - W(63, UNIT_INFANTRY), 25);
  if (Own(62) == PLAYER_GER) GatherG(63, UNIT_INFANTRY, 2 * LC(62) + 2 - W(63, UNIT_INFANTRY), 25);
  Amphibious(63, 26, {{80, 77}, {50, 59}, {56, 27}, {51, 371}, {53, 27}, {25, 26}});
  // 50 to 62 comes before 62 to 63, so forces brought into 62 may be passed on.
  for (const auto& [from, to] : std::initializer_list<std::pair<uint32_t, uint32_t>>{
           {50, 63}, {50, 62}, {62, 63}, {49, 63}, {356, 63}, {48, 63}, {80, 63}}) {
    Ops().AiStratTransferForces(PLAYER_UN, from, to);
  }
  // Wants follow 62 if it was German when the block began, otherwise 64. Four land combat units
  // there give 10 infantry and 5 artillery.
  const uint32_t x = german62 ? 62 : 64;
  const int32_t infantry = 2 * AiCountLandCombat(x, PLAYER_GER) + 2;
  Want(63, UNIT_INFANTRY, infantry);
  Want(63, UNIT_ARMOR, 6);
  Want(63, UNIT_TACTICAL_BOMBER, 9);
  Want(63, UNIT_FIGHTER, AirOf(x, PLAYER_GER) + 1);
  Want(63, UNIT_ARTILLERY, infantry / 2);
  Ops().AiFillOwnerGarrison(63, 18);
}

// Area 209 is fought against whoever holds it (Japan's home area), and only
// while that side is at war with us.
void Area209() {
  if (Ours(212) && !Ours(209)) Attack(209);
  if (Ours(209) || !WaEnemyAreaAtWar(209)) return;
  const uint32_t d = Own(209);
  if (!ClearVs(206, d)) return;
  Gather(206, UNIT_TRANSPORT_FLEET, d, 8 - W(206, UNIT_TRANSPORT_FLEET), 25);
  const int32_t infantry = 2 * AiCountLandCombat(209, d) + 2;
  const int32_t air = AirOf(209, d) + 1;
  Gather(212, UNIT_INFANTRY, d, infantry - W(212, UNIT_INFANTRY), 25);
  Gather(212, UNIT_ARMOR, d, 4 - W(212, UNIT_ARMOR), 25);
  Gather(212, UNIT_FIGHTER, d, air - W(212, UNIT_FIGHTER), 25);
  Gather(212, UNIT_TACTICAL_BOMBER, d, 8 - W(212, UNIT_TACTICAL_BOMBER), 25);
  Want(212, UNIT_INFANTRY, infantry);
  Want(212, UNIT_ARMOR, 4);
  Want(212, UNIT_TACTICAL_BOMBER, 6);
  Want(212, UNIT_FIGHTER, air);
}

}  // namespace

void WaInvasionOfGermany() {
  if (gYear < 1942 || IsPlayerOut(PLAYER_GER) != 0) return;
  Land().WaAirDefenceArea25();
  // When both 65 and 63 are held, only the 65 block runs.
  if (Ours(65)) {
    Block65();
  } else if (Ours(63)) {
    Block63();
  }
  if (Ours(62) || Ours(72)) Ops().MoveTransportsBySea(PLAYER_UN, 59, 27, 20, false, 999);
  if (Ours(62) && !Ours(63) && !Ours(65)) Block62();
  Land().WaAttack72And73();
}

void WaInvasionBuildUp() {
  if (gYear < 1942) return;
  gAiTheatreFilter = 0;
  gAiNationFilter = 0;
  if (gYear >= 1943) {
    Land().WaPacificPush();
    Land().WaPacificPush();
  }
  // Transports already gathered let the lane ask for 2. Otherwise the lane runs with 1 and the
  // gathering is tried once more; without 63 or 65 both tries return 0.
  if (GatherTransports() >= 1) {
    Land().WaConvoysTo25And99(2);
  } else {
    Land().WaConvoysTo25And99(1);
    GatherTransports();
  }
  if (Ours(65) && Own(66) == PLAYER_GER) {
    Block66();
  } else if (Ours(63) && !Ours(65)) {
    // If this takes 65, the call goes straight on to 66 from there; if not, 63 is built up.
    AttackTwice(65);
    if (Ours(65)) {
      Block66();
    } else {
      Block63BuildUp();
    }
  }
  if (Ours(62) && !Ours(63)) Attack(63);
  Area209();
}

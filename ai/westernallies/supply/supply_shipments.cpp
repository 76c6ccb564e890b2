/*
 * Carries Western Allied supply units along fixed routes: a front chain, six rear-to-forward
 * routes, and legs towards China and the Soviet Union. The route functions test owners and stock,
 * then ship through WaShipSupplyCounted, which repeats ShipPass until the count is met or moves
 * dry up; the front chain also uses AiSendUnits. Stock is read again between legs, so their order
 * matters. Shipped units get their new owner at once, while AiHandOverSupply converts Western
 * units already standing at the destination.
 */
#include "ai/westernallies/supply/supply_shipments.h"

#include <algorithm>

#include "ai/shared/moves/group_moves.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/transport/transfers.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/movement/move_execution.h"
#include "rules/turn/main_loop.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t kWaitMs = 30000;
constexpr uint32_t kShipMode = 7;
constexpr uint32_t kGermanNation = 1;
constexpr uint32_t kSovietNation = 8;
constexpr uint32_t kFrontSupplyBase = 318;

uint32_t Owner(uint32_t area) { return IsMapArea(area) ? gAreas[area].owner : 0; }
int32_t W(uint32_t area, uint32_t type) { return IsMapArea(area) ? gAreas[area].unitCount[type][PLAYER_UN] : 0; }
// Supply units of every owner.
int32_t T(uint32_t area) { return IsMapArea(area) ? gAreas[area].unitCount[UNIT_SUPPLY][0] : 0; }
bool GermanyIn() { return IsPlayerOut(PLAYER_GER) == 0; }
bool GermanyFightsSoviets() { return gNations[kGermanNation].atWar[PLAYER_SOV] != 0; }
bool SovietsFightUs() { return gNations[kSovietNation].atWar[PLAYER_UN] != 0; }
bool SovietAttackHelpOff() { return gPlayers[PLAYER_SOV].words[OPTION_ATTACK_HELP] < 1; }

bool SpareLeft(uint32_t from) {
  int32_t spare = 0;
  SpareSupplyInArea(from, PLAYER_UN, 0, &spare);
  return spare >= 1;
}

// One pass; the units it moved. stopped is set when the spare ran out.
int32_t ShipPass(uint32_t from, uint32_t to, int32_t& count, uint32_t newOwner, bool& stopped) {
  uint32_t list[AI_PASS_UNITS];
  const uint32_t listed = UnitsInArea(from, list, AI_PASS_UNITS, PLAYER_UN, UNIT_SUPPLY);
  int32_t moved = 0;
  for (uint32_t i = 0; i < listed && count >= 1; ++i) {
    // Asked again before every unit, so the answer is never older than the last move. Running out
    // ends the whole shipment, not just this pass.
    if (!SpareLeft(from)) {
      stopped = true;
      return moved;
    }
    const uint32_t unit = list[i];
    // A reserved unit or a refused move is passed over without using up count, and a later pass
    // may try it again.
    if (AiUnitReserved(unit) || !MoveUnit(unit, from, to, kShipMode, AI_MOVE_FLAGS, 0)) continue;
    if (moved == 0) AiReportMovingTo(PLAYER_UN, UNIT_SUPPLY, to, count);
    ++moved;
    // Changed only after MoveUnit, so the unit travels as a Western one. Once given to another
    // owner it is no longer listed for later legs.
    gUnits[unit].theatre = gAreas[to].theatre;
    gUnits[unit].owner = newOwner;
    --count;
  }
  return moved;
}

// --- The front chain ---------------------------------------------------------------

struct FrontPair {
  uint16_t a;  // supplied
  uint16_t b;  // supplying
};
// Order matters: pairs 1 to 7 lead out from 80 as far as 55, 8 to 14 lead back to 80, and 15 to 20
// branch out through 83 and 85.
constexpr FrontPair kFrontChain[] = {
    {48, 80},  {356, 48}, {49, 356}, {50, 49},  {51, 49},  {53, 51},  {55, 53},  {53, 55},  {51, 53},  {50, 51},
    {49, 51},  {356, 49}, {48, 356}, {80, 48},  {83, 80},  {84, 83},  {85, 83},  {82, 83},  {127, 85}, {364, 85},
};
constexpr uint32_t kFrontPairs = sizeof kFrontChain / sizeof kFrontChain[0];

int32_t Combat(uint32_t area) { return AiCountLand(area, PLAYER_UN) + AiCountAir(area, PLAYER_UN); }
// One supply unit covers two land or air units: with 10 of those and 3 supply units, Need is 4 and
// Surplus is -4.
int32_t Need(uint32_t area) { return Combat(area) - 2 * W(area, UNIT_SUPPLY); }
int32_t Surplus(uint32_t area) { return 2 * W(area, UNIT_SUPPLY) - Combat(area); }

// Steps 2 to 7 of a pair: the rest of A's need from 318, 80 and 53.
void MeetFrontNeed(uint32_t a) {
  // Need is measured again between the sources, so 80 and 53 are asked only for what is still
  // open. AiSendUnits takes the destination first, WaShipSupply the source.
  int32_t d = Need(a);
  if (d > 0) AiSendUnits(a, kFrontSupplyBase, PLAYER_UN, UNIT_SUPPLY, d);
  d = Need(a);
  const int32_t s80 = Surplus(80);
  const int32_t m = std::min(d, s80);
  // When a is 80 itself, s80 is minus d, so both tests cannot hold and the area never sends to
  // itself; the same goes for 53 below.
  if (s80 > 0 && d > 0) AiSendUnits(a, 80, PLAYER_UN, UNIT_SUPPLY, m);
  const int32_t s53 = Surplus(53);
  d = Need(a);
  if (d <= 0) return;
  if (s53 > 0) AiSendUnits(a, 53, PLAYER_UN, UNIT_SUPPLY, std::min(d, s53));
  if (AiGroupSupplyBalance(PLAYER_UN) >= 0) return;
  if (Owner(80) == PLAYER_UN) {
    if (s53 >= d) return;
    int32_t shipped = 0;
    // Replaces what 80 was just asked to give. Without a surplus in 80, m is below 1, nothing is
    // shipped and 53 is tried instead.
    if (m >= 1) WaShipSupplyCounted(kFrontSupplyBase, 80, m, PLAYER_UN, &shipped);
    if (shipped >= 1) return;
  }
  if (Owner(53) != PLAYER_UN) return;
  const int32_t s = Surplus(53);
  const int32_t c = std::min(d, s);
  if (s > 0) AiSendUnits(a, 53, PLAYER_UN, UNIT_SUPPLY, c);
  // With d at 6 and a surplus of 4, 53 is asked for 4 and 318 then ships up to 4 to replace them.
  if (s < d && c >= 1) WaShipSupply(kFrontSupplyBase, 53, c, PLAYER_UN);
}

void FrontPairStep(uint32_t k) {
  const uint32_t a = kFrontChain[k - 1].a;
  const uint32_t b = kFrontChain[k - 1].b;
  if (Owner(a) != PLAYER_UN || Owner(b) != PLAYER_UN || gAreas[b].frozen != 0) return;
  int32_t n = Surplus(b);
  // Up to pair 13 the surplus of b moves on even when a needs nothing more; from pair 14 on, b
  // gives no more than a needs.
  if (k >= 14) n = std::min(n, Need(a));
  // 53 keeps about half its surplus here: 9 sends 4.
  if (a == 55) n /= 2;
  if (Surplus(b) > 0 && Need(a) >= 0) AiSendUnits(a, b, PLAYER_UN, UNIT_SUPPLY, n);
  MeetFrontNeed(a);
  // Forces go on to the next pair's a, so pairs 1 to 5 push along 48, 356, 49, 50, 51 and 53.
  // Before 1944 only the first two pushes are made, and only while Germany fights the Soviet
  // Union.
  const bool pushFar = k < 6 && gYear >= 1944;
  const bool pushNear = k < 3 && GermanyFightsSoviets();
  if ((pushFar || pushNear) && k < kFrontPairs) AiTransferForces(PLAYER_UN, a, kFrontChain[k].a);
}

// A leg of the convoy to the Soviet Union: shipped for the destination's
// owner, and only into an area of the Soviet Union, the West or China.
void SovietLeg(uint32_t from, uint32_t to, int32_t count) {
  const uint32_t owner = Owner(to);
  if (owner != PLAYER_SOV && owner != PLAYER_UN && owner != PLAYER_CHI) return;
  WaShipSupply(from, to, count, owner);
}

void SetSupplyWant(uint32_t area, int32_t n) { gAiGarrisonTable[area].words[UNIT_SUPPLY] = n; }

}  // namespace

bool WaShipSupplyCounted(uint32_t from, uint32_t to, int32_t count, uint32_t newOwner, int32_t* shipped) {
  int32_t total = 0;
  if (shipped != nullptr) *shipped = 0;
  if (!IsMapArea(from) || !IsMapArea(to) || from == to || count < 1) return false;
  for (uint32_t pass = 0;; ++pass) {
    bool stopped = false;
    const int32_t moved = ShipPass(from, to, count, newOwner, stopped);
    total += moved;
    if (shipped != nullptr) *shipped = total;
    if (stopped) return true;
    if (count <= 0) break;
    if (moved == 0 && pass != 0) break;
  }
  WaitForAnimations(kWaitMs);
  return false;
}

bool WaShipSupply(uint32_t from, uint32_t to, int32_t count, uint32_t newOwner) {
  return WaShipSupplyCounted(from, to, count, newOwner, nullptr);
}

void WaSupplyToFront() {
  if (Owner(58) != PLAYER_NEU) return;
  for (uint32_t k = 1; k <= kFrontPairs; ++k) FrontPairStep(k);
}

void WaSupplyDistribution() {
  struct Route {
    uint16_t to;
    uint16_t from;
  };
  constexpr Route kRoutes[] = {{267, 295}, {285, 295}, {319, 318}, {80, 158}, {18, 319}, {261, 230}};
  for (const Route& r : kRoutes) {
    if (Owner(r.to) != PLAYER_UN || Owner(r.from) != PLAYER_UN) continue;
    // Without max, a negative count would become a huge unsigned number and pass for ample supply.
    // The 30 is not cut to the gap: with 11 units against a demand of 12, up to 30 still go.
    if (static_cast<uint32_t>(std::max(W(r.to, UNIT_SUPPLY), 0)) >= gAreas[r.to].supplyDemand) continue;
    WaShipSupply(r.from, r.to, 30, PLAYER_UN);
  }
}

void WaSupplyToChina() {
  // Stock is checked only before shipping, so 9 units in 169 can grow to 19.
  if (T(170) < 1 || T(169) >= 10 || Owner(169) != PLAYER_CHI || Owner(170) != PLAYER_UN) return;
  if (gPlayers[PLAYER_CHI].words[OPTION_ADVANCED_SUPPLY] >= 1) return;
  WaShipSupply(170, 169, 10, PLAYER_CHI);
  AiHandOverSupply(169, PLAYER_UN, PLAYER_CHI);
}

void WaSupplyToSoviet() {
  if (!SovietAttackHelpOff() || SovietsFightUs()) return;
  const uint32_t hub = Owner(364);
  if (T(127) >= 1 && T(364) < 40 && Owner(127) == PLAYER_UN && (hub == PLAYER_UN || hub == PLAYER_SOV)) {
    WaShipSupply(127, 364, 40, hub);
  }
  if (T(364) >= 1) {
    if (T(119) < 40 && Owner(119) == PLAYER_SOV && Owner(364) == PLAYER_UN) WaShipSupply(364, 119, 40, PLAYER_SOV);
    // The leg to 307 is held back by what already stands in 307.
    if (T(364) >= 1 && T(307) < 40 && Owner(307) == PLAYER_SOV && Owner(364) == PLAYER_UN) {
      WaShipSupply(364, 307, 40, PLAYER_SOV);
    }
  }
  AiHandOverSupply(364, PLAYER_UN, PLAYER_SOV);
  AiHandOverSupply(119, PLAYER_UN, PLAYER_SOV);
  AiHandOverSupply(307, PLAYER_UN, PLAYER_SOV);
}

void WaConvoyToSoviet112() {
  if (!SovietAttackHelpOff() || !GermanyIn() || !GermanyFightsSoviets()) return;
  if (gAiPosture[PLAYER_UN] >= 99 || Owner(112) != PLAYER_SOV) return;
  // A bank of 50 is the least that pays, leaving 10. Payment replaces the first round of shipping,
  // but the legs further down still run.
  const bool banked = gPlayers[PLAYER_SOV].words[OPTION_ADVANCED_SUPPLY] >= 1 && gBankedSupply[PLAYER_UN] > 49;
  if (banked) {
    gBankedSupply[PLAYER_UN] -= 40;
    gBankedSupply[PLAYER_SOV] += 40;
  } else if (T(112) < 40) {
    RecomputeAreaStatus(319);
    if (T(319) < 40 && T(318) > 5) SovietLeg(318, 319, 40);
    if (T(319) < 40 && T(294) > 5) SovietLeg(294, 319, 40);
    SovietLeg(319, 112, 40);
  }
  if (T(1) < 5) SovietLeg(319, 1, 5);
  if (T(18) < 5) SovietLeg(319, 18, 5);
  // A second try after 1 and 18 have drawn on 319; in the banked case it is the first shipment to
  // 112.
  if (T(112) < 40) SovietLeg(319, 112, 40);
  SetSupplyWant(1, 5);
  SetSupplyWant(18, 5);
  SetSupplyWant(319, 50);
  AiHandOverSupply(112, PLAYER_UN, PLAYER_SOV);
}

void AiHandOverSupply(uint32_t area, uint32_t from, uint32_t to) {
  // Callers need no owner test of their own, since nothing happens unless the receiver holds the
  // area.
  if (!IsMapArea(area) || Owner(area) != to) return;
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    UnitRecord& u = gUnits[id];
    if (IsLiveUnit(id) && u.type == UNIT_SUPPLY && u.area == area && u.owner == from) u.owner = to;
  }
}

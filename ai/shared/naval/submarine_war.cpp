/*
 * Runs Germany's submarine attacks on Western Allied shipping at a stage from 1 to 3, where a
 * higher stage accepts more cover and worse odds. GermanNavalWar goes through six sections in a
 * fixed order; five of them walk a list of targets, send boats, then attack or take the boats
 * back, and the last only moves boats. The sections share the same boats: NavalWarDispatch takes
 * only those that have not moved this turn, so an earlier section can leave fewer for the later
 * ones. Spreading crowded boats over neighbouring seas works for any player.
 */
#include "ai/shared/naval/submarine_war.h"

#include <algorithm>
#include <iterator>

#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/sea/sea_control.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/area_status.h"
#include "rules/economy/research.h"
#include "rules/hooks/ai_hooks.h"
#include "game/state/state_queries.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/move_undo.h"
#include "rules/combat/battle_driver.h"
#include "rules/turn/main_loop.h"

namespace {

constexpr uint16_t kTargetsA[] = {27, 26, 29, 13};
constexpr uint16_t kTargetsB[] = {19, 349, 21, 20, 23, 357, 16, 2, 3, 14, 320};
constexpr uint16_t kBasesB[] = {17, 3, 4, 2, 19, 16, 14, 320, 13, 321, 27};
// The position in this list matters: from index 10 on, SectionCTarget sends batches instead of
// dispatching within a budget. 19 stands at index 7 and again at index 12, so it is tried once
// each way; an id inserted earlier would shift that boundary.
constexpr uint16_t kTargetsC[] = {357, 358, 96, 345, 23, 349, 20, 19, 21, 101, 16, 17, 19};
constexpr uint16_t kTargetsD[] = {333, 74, 59, 77, 351, 371, 81};
constexpr uint16_t kBasesD[] = {73, 72, 333};
constexpr uint16_t kTargetsE[] = {26, 14, 21, 27};

constexpr uint32_t kGermany = PLAYER_GER;
constexpr uint32_t kWesternAllies = PLAYER_UN;
constexpr uint32_t kSub = UNIT_SUBMARINE_FLEET;
constexpr uint32_t kAllOfThem = 99;
constexpr uint32_t kMoveMode = 7;
constexpr uint32_t kDispatchFlags = 2048;
constexpr uint32_t kMostMovement = 4;  // a boat that spends more to get there is turned back
constexpr uint32_t kWaitMs = 30000;
constexpr uint32_t kListSize = 500;
constexpr uint32_t kFirstFarTarget = 10;  // section C from here draws on 66 in batches

bool Frozen(uint32_t area) { return gAreas[area].frozen != 0; }
uint32_t OwnerOf(uint32_t area) { return IsMapArea(area) ? gAreas[area].owner : 0; }
bool German(uint32_t area) { return OwnerOf(area) == kGermany; }
int32_t Count(uint32_t area, uint32_t player, uint32_t type) { return AiUnitCountOf(area, player, type); }
int32_t GermanSubs(uint32_t area) { return Count(area, kGermany, kSub); }

// The Western Allied ships in a sea area and their anti-submarine cover.
struct Convoy {
  int32_t transports, light, subs, heavy, carriers, cover;
  int32_t Ships() const { return transports + light + subs + heavy + carriers; }
  bool Escorted() const { return light + subs + heavy + carriers > 0; }
  // Two transports and a light fleet make 3 ships, plus 1 for the escort, so a budget of 4; two
  // transports alone give 2. An empty area gives 0, which NavalWarDispatch refuses.
  int32_t FullBudget() const { return Ships() + (Escorted() ? 1 : 0); }
};

Convoy ConvoyIn(uint32_t area) {
  const uint32_t w = kWesternAllies;
  return Convoy{Count(area, w, UNIT_TRANSPORT_FLEET), Count(area, w, UNIT_LIGHT_FLEET), Count(area, w, kSub),
                Count(area, w, UNIT_HEAVY_FLEET),     Count(area, w, UNIT_CARRIER_FLEET),
                Count(area, w, UNIT_CARRIER_AIRGROUP) + Count(area, w, UNIT_HEAVY_BOMBER) +
                    Count(area, w, UNIT_LIGHT_FLEET)};
}

int32_t SubEvasion() { return GetUnitLevel(kGermany, kSub, ATTR_EVASION); }

// The target is worth a pass at the stage: transports there (at stage 3
// any ship; `anyShip` also lets any ship do), not frozen, and less cover
// than the stage accepts.
bool Qualifies(uint32_t target, uint32_t stage, bool anyShip = false) {
  if (!IsMapArea(target)) return false;
  const Convoy c = ConvoyIn(target);
  const bool prey = c.transports >= 1 || ((stage == 3 || anyShip) && c.Ships() >= 1);
  // Stage 1 accepts no cover at all, stage 3 up to 2. A light fleet adds to the cover, so one of
  // them rules the target out at stage 1.
  return prey && !Frozen(target) && c.cover < static_cast<int32_t>(stage);
}

// Germany attacking what stands in the target: favourable at stage k when
// the damage inflicted times k exceeds four times the damage suffered.
bool Favourable(uint32_t target, uint32_t stage) {
  int32_t inflicted = 0;
  int32_t suffered = 0;
  auto* estimate = gAiHooks.EstimateCombat != nullptr ? gAiHooks.EstimateCombat : EstimateCombat;
  estimate(kGermany, target, &inflicted, &suffered, 0, 0, nullptr, 0);
  // With 10 suffered, stage 1 needs more than 40 inflicted, stage 2 more than 20 and stage 3 at
  // least 14. An estimate of 0 on both sides is not favourable. The 64-bit products keep large
  // estimates from overflowing.
  return static_cast<int64_t>(inflicted) * stage > 4 * static_cast<int64_t>(suffered);
}

void TakeBack(uint32_t target) { AiTakeBackMovesOfType(target, kGermany, kSub, 1); }

void Attack(uint32_t target) { AttackArea(target, kGermany, kWesternAllies, 0); }

bool Unspent(uint32_t unit) { return gUnits[unit].movementUsed == 0; }

// Passes over the player's boats in `from` while something is wanted: a new
// pass after one that moved a boat, and once more after an empty first pass.
// `tryMove` moves one boat and says whether it counts.
template <typename F>
int32_t MovePasses(uint32_t from, uint32_t to, uint32_t player, int32_t wanted, F tryMove) {
  int32_t total = 0;
  for (uint32_t pass = 1; wanted > 0 && pass <= UNIT_SLOTS; ++pass) {
    uint32_t list[kListSize];
    const uint32_t listed = UnitsInArea(from, list, kListSize, player, kSub);
    int32_t moved = 0;
    for (uint32_t i = 0; i < listed && wanted > 0; ++i) {
      // tryMove may sail a boat and undo it again; returning false then leaves wanted, the theatre
      // and the report untouched.
      if (!tryMove(list[i])) continue;
      gUnits[list[i]].theatre = gAreas[to].theatre;
      if (moved == 0) AiReportMovingTo(player, kSub, to, wanted);
      --wanted;
      ++moved;
    }
    total += moved;
    if (moved == 0 && pass > 1) break;
  }
  WaitForAnimations(kWaitMs);
  return total;
}

// Sends Germany's boats from each base in turn into the target, each with
// what the budget leaves after the earlier bases.
int32_t DispatchFrom(const AiPlanIdList& bases, uint32_t target, int32_t budget) {
  int32_t sent = 0;
  for (uint32_t i = 0; i < bases.count; ++i) {
    // With a budget of 5 and 3 boats from the first base, the next is asked for 2; once the budget
    // is used up, the remaining calls get 0 and move nothing.
    if (AiPlanIdUsable(bases, i)) sent += NavalWarDispatch(bases.ids[i], target, budget - sent);
  }
  return sent;
}

// The attack when the odds favour it, followed by `after`; else the boats
// are taken back.
template <typename F>
void StrikeOrWithdraw(uint32_t target, uint32_t stage, F after) {
  if (Favourable(target, stage)) {
    Attack(target);
    after();
  } else {
    TakeBack(target);
  }
}

void SectionA(uint32_t stage) {
  if (!German(56)) return;
  for (uint32_t i = 0; i < kNavalWarTargetsA.count; ++i) {
    const uint32_t t = kNavalWarTargetsA.ids[i];
    if (!AiPlanIdUsable(kNavalWarTargetsA, i) || !Qualifies(t, stage)) continue;
    NavalWarDispatch(56, t, ConvoyIn(t).FullBudget());
    StrikeOrWithdraw(t, stage, [t] { AiSendUnits(371, t, kGermany, kSub, kAllOfThem); });
  }
  if (GermanSubs(72) + GermanSubs(73) > 0) {
    AiSendUnits(371, 72, kGermany, kSub, kAllOfThem);
    AiSendUnits(371, 73, kGermany, kSub, kAllOfThem);
  }
}

void SectionB(uint32_t stage) {
  const int32_t evasion = SubEvasion();
  // Evasion of 3 or more passes whatever the other side has; below it the boats must beat the
  // light fleets' attack level. Evasion 2 against level 1 goes on, against level 2 the section is
  // skipped.
  if (evasion <= GetUnitLevel(kWesternAllies, UNIT_LIGHT_FLEET, ATTR_SUBMARINE_ATTACK) && evasion < 3) return;
  for (uint32_t i = 0; i < kNavalWarTargetsB.count; ++i) {
    const uint32_t t = kNavalWarTargetsB.ids[i];
    if (!AiPlanIdUsable(kNavalWarTargetsB, i) || !Qualifies(t, stage)) continue;
    const Convoy c = ConvoyIn(t);
    // Up to stage 2 only transports set the budget. Two transports and a light fleet call for 2
    // boats at stage 2 and for 6 at stage 3.
    DispatchFrom(kNavalWarBasesB, t, stage < 3 ? c.transports : 2 * c.Ships());
    StrikeOrWithdraw(t, stage, [t] {
      // The move to 66 comes first, so the single boat for area 3 or 4 is taken from whatever is
      // still in the target.
      AiSendUnits(66, t, kGermany, kSub, kAllOfThem);
      const uint32_t watch = Count(319, kWesternAllies, UNIT_HEAVY_BOMBER) > 0 ? 4 : 3;
      AiSendUnits(watch, t, kGermany, kSub, 1);
    });
  }
}

// One target of section C; its index decides where the boats come from.
void SectionCTarget(uint32_t index, uint32_t t, uint32_t stage) {
  const int32_t budget = ConvoyIn(t).FullBudget();
  // Boats still in the target are pulled back to 66 before it is judged, so this happens for
  // targets that do not qualify as well.
  if (stage >= 2) AiSendUnits(66, t, kGermany, kSub, kAllOfThem);
  const bool far = index >= kFirstFarTarget;
  if (!Qualifies(t, stage, far && SubEvasion() >= 3)) return;
  if (!far) {
    if (NavalWarDispatch(66, t, budget) == 0) return;
  } else {
    const int32_t draw = RandomFromOne(gRandom, 2) + 2;
    // A batch starts only when 66 holds more boats than the draw, and up to 9 leave then.
    // NavalWarBatchMove has neither the unspent test nor the movement limit of a dispatch.
    if (GermanSubs(66) <= draw || NavalWarBatchMove(66, t, 9, kGermany) == 0) return;
    if (GermanSubs(t) > 0 && !Frozen(63)) NavalWarBatchMove(63, t, kAllOfThem, kGermany);
  }
  // Unlike in StrikeOrWithdraw, poor odds turn the boats back only while ships are still counted
  // in the target.
  if (!Favourable(t, stage) && ConvoyIn(t).Ships() >= 1) {
    TakeBack(t);
    return;
  }
  Attack(t);
  if (!far && !Frozen(t)) NavalWarBatchMove(t, 66, kAllOfThem, kGermany);
  if (far) AiSpreadSubmarinesFromArea(t, kGermany);
}

void SectionC(uint32_t stage) {
  for (uint32_t i = 0; i < kNavalWarTargetsC.count; ++i) {
    if (AiPlanIdUsable(kNavalWarTargetsC, i)) SectionCTarget(i, kNavalWarTargetsC.ids[i], stage);
  }
  if (GermanSubs(63) == 0) AiSendUnits(63, 66, kGermany, kSub, 1);
}

// Where section D's boats go home: 74 once it is clear, else the first of
// 73 and 72 that is German, else 333.
uint32_t SectionDHome() {
  if (AiClearSeaArea(74, kGermany, kWesternAllies) != 0) return 74;
  if (German(73)) return 73;
  if (German(72)) return 72;
  return 333;
}

void SectionD(uint32_t stage) {
  for (uint32_t i = 0; i < kNavalWarTargetsD.count; ++i) {
    const uint32_t t = kNavalWarTargetsD.ids[i];
    if (!AiPlanIdUsable(kNavalWarTargetsD, i)) continue;
    // Asked again for each target because the answer can change between them. Where target and
    // home are the same area, as can happen with 333 or 74, AiSendUnits moves nothing.
    const uint32_t home = SectionDHome();
    AiSendUnits(home, t, kGermany, kSub, kAllOfThem);
    if (!Qualifies(t, stage)) continue;
    DispatchFrom(kNavalWarBasesD, t, ConvoyIn(t).FullBudget());
    StrikeOrWithdraw(t, stage, [t, home] {
      if (!Frozen(t)) NavalWarBatchMove(t, home, kAllOfThem, kGermany);
    });
  }
}

void SectionE(uint32_t stage) {
  for (uint32_t i = 0; i < kNavalWarTargetsE.count; ++i) {
    const uint32_t t = kNavalWarTargetsE.ids[i];
    if (!AiPlanIdUsable(kNavalWarTargetsE, i)) continue;
    if (German(63) && stage >= 2) AiSendUnits(63, t, kGermany, kSub, kAllOfThem);
    if (!Qualifies(t, stage)) continue;
    NavalWarDispatch(63, t, ConvoyIn(t).FullBudget());
    StrikeOrWithdraw(t, stage, [t] {
      if (!Frozen(t)) NavalWarBatchMove(t, 63, kAllOfThem, kGermany);
    });
  }
}

void SectionF(uint32_t stage) {
  if (stage < 2) return;
  // Each pair is the target area, then the source. The order ranks the destinations: boats in 3
  // are offered 66, then 63, and those still there at the end 17.
  static constexpr uint16_t kHomeward[][2] = {{66, 3}, {63, 3}, {63, 4}, {66, 67}, {17, 4}, {17, 3}};
  for (const auto& m : kHomeward) AiSendUnits(m[0], m[1], kGermany, kSub, kAllOfThem);
  // While 56 is German, SectionA uses it as its base and sends boats on to 371, so this gathering
  // in 74 is for when it is not.
  if (German(56)) return;
  static constexpr uint16_t kToTheNorthSea[] = {371, 59, 77, 333, 351, 81};
  for (const uint16_t from : kToTheNorthSea) AiSendUnits(74, from, kGermany, kSub, kAllOfThem);
}

}  // namespace

const AiPlanIdList kNavalWarTargetsA = {"submarine targets A", kTargetsA, std::size(kTargetsA), AiIdKind::Sea};
const AiPlanIdList kNavalWarTargetsB = {"submarine targets B", kTargetsB, std::size(kTargetsB), AiIdKind::Sea};
const AiPlanIdList kNavalWarBasesB = {"submarine bases B", kBasesB, std::size(kBasesB), AiIdKind::SeaOrPort};
const AiPlanIdList kNavalWarTargetsC = {"submarine targets C", kTargetsC, std::size(kTargetsC), AiIdKind::Sea};
const AiPlanIdList kNavalWarTargetsD = {"submarine targets D", kTargetsD, std::size(kTargetsD), AiIdKind::Sea};
const AiPlanIdList kNavalWarBasesD = {"submarine bases D", kBasesD, std::size(kBasesD), AiIdKind::SeaOrPort};
const AiPlanIdList kNavalWarTargetsE = {"submarine targets E", kTargetsE, std::size(kTargetsE), AiIdKind::Sea};

int32_t NavalWarDispatch(uint32_t base, uint32_t target, int32_t budget) {
  if (budget < 1 || !IsMapArea(base) || !IsMapArea(target) || base == target || Frozen(base)) return 0;
  // A boat turned back once is not tried again in this dispatch: its
  // restored movement would let it sail and turn back on every pass.
  bool turnedBack[UNIT_SLOTS] = {};
  return MovePasses(base, target, kGermany, budget, [&](uint32_t unit) {
    if (turnedBack[unit] || !Unspent(unit) || NavalMoveCheck(unit, target) < 0) return false;
    if (!MoveUnit(unit, base, target, kMoveMode, kDispatchFlags, 0)) return false;
    // The cost is read after the move: a boat that spent 5 is undone and reported as not moved, so
    // it does not use up the budget.
    if (gUnits[unit].movementUsed > kMostMovement) {
      UndoUnitMove(unit, false, 0, false);
      turnedBack[unit] = true;
      return false;
    }
    return true;
  });
}

int32_t NavalWarBatchMove(uint32_t from, uint32_t to, int32_t n, uint32_t player) {
  if (n < 1 || !IsMapArea(from) || !IsMapArea(to) || from == to) return 0;
  return MovePasses(from, to, player, n, [&](uint32_t unit) { return MoveUnit(unit, from, to, kMoveMode, 0, 0); });
}

void GermanNavalWar(uint32_t stage) {
  if (stage < 1 || stage > 3) return;
  SectionA(stage);
  SectionB(stage);
  SectionC(stage);
  SectionD(stage);
  SectionE(stage);
  SectionF(stage);
}

void AiSpreadSubmarines(uint32_t player) {
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.type != kSub || u.owner != player || !IsMapArea(u.area)) continue;
    // A boat that has just been moved alone into a neighbour counts 1 there and is passed over, as
    // is the last one left behind.
    if (Count(u.area, player, kSub) > 1) AiSpreadSubmarinesFromArea(u.area, player);
  }
}

void AiSpreadSubmarinesFromArea(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || player >= PLAYER_COUNT) return;
  RecomputeAreaStatus(area);
  int32_t left = Count(area, player, kSub);
  for (const int16_t slot : gAreas[area].neighbours) {
    // If the moves succeed, four boats beside two empty sea areas send one to each and two stay;
    // two boats beside three send one and stop, so this loop never empties the area.
    if (left < 2) break;
    if (slot <= 0) continue;
    const uint32_t n = static_cast<uint32_t>(slot);
    if (!IsMapArea(n) || gAreas[n].kind != 1 || Count(n, player, kSub) > 0 || Frozen(area)) continue;
    left -= NavalWarBatchMove(area, n, 1, player);
  }
}

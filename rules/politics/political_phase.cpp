/*
 * Runs the political events of a game turn and applies the results of those that fire.
 * PoliticalPhase tests each event in list order, rolls a die against its probability and passes a
 * winner to Fire, which counts the occurrence and calls ApplyEventEffects. That function runs the
 * effect steps in a fixed order on the shared global tables of areas, units, nations and players.
 * ChangeLeanings fills the array left, which tells the surrender passes and BreakUpAlliances which
 * nations dropped out. Effects land at once, so later steps and later events work on the changed
 * state.
 */
#include "rules/politics/political_phase.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/math_util.h"
#include "engine/printf.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/politics/neutral_nations.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/politics/political_events.h"
#include "rules/politics/politics_util.h"
#include "rules/turn/phase_machine.h"

namespace {

using politics::Controller;
using politics::IsArea;
using politics::IsNation;
using politics::IsPlayer;
using politics::IsSea;
using politics::NationForOwner;

constexpr int32_t kEventVideoKind = 7;
// Once a nation holds this many rules, AddFactoryMultiplierRule leaves it unchanged.
constexpr uint32_t kFactoryMultiplierRules = 5;
constexpr int32_t kMaxLeaning = 6;
constexpr int32_t kHandoverDamage = 2;
constexpr int32_t kGarrisonUnits = 50;
constexpr uint16_t kSpecialSurrenderCondition = 4;
constexpr uint32_t kSideKindRail = 8;
constexpr int64_t kQuarterBase = 7756;
// Index of the one readiness threshold that is a calendar year; the other three are compared with
// readiness.
constexpr uint32_t kThresholdYear = 3;

// The order in which an interior area sends its free units into a handed-over one.
constexpr uint32_t kGarrisonOrder[] = {UNIT_CARRIER_AIRGROUP, UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER, UNIT_FIGHTER,
                                       UNIT_MILITIA,          UNIT_INFANTRY,        UNIT_ARMOR,        UNIT_ARTILLERY,
                                       UNIT_AIRBORNE,         UNIT_FLAK};

// Looked up anew by each step, since BreakUpAlliances may hand the nation to PLAYER_NEU halfway
// through an event. A value kept from an earlier step could be out of date.
uint32_t EventController(const PoliticalEvent& e) { return Controller(e.nation); }

bool Listed(const std::vector<int32_t>& list, int64_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The last land neighbour (in slot order) the player owns, 0 when none.
uint32_t LastOwnedLandNeighbour(uint32_t area, uint32_t player) {
  uint32_t last = 0;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int32_t n = gAreas[area].neighbours[k];
    if (IsArea(n) && !IsSea(static_cast<uint32_t>(n)) && gAreas[n].owner == player) last = static_cast<uint32_t>(n);
  }
  return last;
}

// The message goes out before the deletion, while the unit number still refers to a live record.
void DestroyUnit(uint32_t unit, bool recompute) {
  gGameHooks.NetSendUnitDestroyed(unit, 1);
  DeleteUnit(unit, recompute, true);
}

// --- A. Leaning changes --------------------------------------------------------

void ChangeLeanings(const PoliticalEvent& e, uint8_t left[NATION_SLOTS]) {
  // Entries apply in list order and each reads the current leaning, so two entries for one nation
  // build on each other.
  for (const NationStatusChange& c : e.statusChanges) {
    if (!IsNation(c.nation)) continue;
    uint32_t& leaning = gNeutralStatus.leaning[c.nation];
    const int32_t old = static_cast<int32_t>(leaning);
    if (old < c.minLeaning || old > c.maxLeaning) continue;
    int32_t now = old;
    // A change of -3 moves one step towards 0 and -1 one step towards 6; 0 to 6 sets the leaning
    // outright, and other codes are skipped. A leaning of 6 with change -1 stays at 6.
    if (c.change == -3) {
      now = std::max(old - 1, 0);
    } else if (c.change == -1) {
      now = std::min(old + 1, kMaxLeaning);
    } else if (c.change >= 0 && c.change <= kMaxLeaning) {
      now = c.change;
    } else {
      continue;
    }
    leaning = static_cast<uint32_t>(now);
    // Only a move from an end of the scale into 1-5 counts as leaving: 0 to 1 is marked, while 3
    // to 4 and 0 to 6 are not.
    if (now >= 1 && now <= 5 && (old == 0 || old == kMaxLeaning)) left[c.nation] = 1;
  }
}

// --- B. Surrender passes ---------------------------------------------------------

struct Handover {
  uint32_t area;
  uint32_t owner;
  // Neighbours still owned by the surrendering controller when the pass was planned; low scores
  // are carried out first.
  int32_t score;
  // Area whose frozen state the handed-over area takes on; 0 leaves its own state alone.
  uint32_t copySource;
};

// Controller 0 accepts an area of any owner. The test is made while a pass is planned and not
// repeated when the handover is carried out.
bool SurrenderCandidate(const PoliticalEvent& e, uint32_t area, uint32_t controller) {
  const AreaRecord& a = gAreas[area];
  if (controller != 0 && a.owner != controller) return false;
  if (a.frozen != 0 || IsSea(area)) return false;
  return !(e.surrenderNoLandUnits != 0 && AiCountLand(area, controller) > 0);
}

// The areas of one ordinary pass: those that border a player of the other
// side, each going to the player that borders it most.
std::vector<Handover> PlanPass(const PoliticalEvent& e, uint32_t controller, int32_t* maxScore) {
  // The whole pass is planned before any area changes hands, so an area gained now can draw in its
  // neighbours only in the next pass.
  std::vector<Handover> plan;
  const uint32_t end = politics::AreaEnd();
  for (uint32_t area = 1; area < end; ++area) {
    if (!SurrenderCandidate(e, area, controller)) continue;
    const bool listed = Listed(e.surrenderAreas, area);
    // Mode 0 spares the listed areas, mode 1 surrenders only the listed ones, and any other mode
    // ignores the list.
    if ((e.surrenderListMode == 0 && listed) || (e.surrenderListMode == 1 && !listed)) continue;
    uint32_t best = 0;
    uint32_t bestCount = 0;
    uint32_t copy = 0;
    for (uint32_t q = 1; q <= 5; ++q) {
      if (politics::Side(q) == politics::Side(controller)) continue;
      const uint32_t s = CountOwnedNeighbours(area, q);
      // The strict comparison leaves a tie with the lower player number: if players 2 and 4 each
      // own two neighbours, player 2 gets the area.
      if (s > bestCount) {
        best = q;
        bestCount = s;
        copy = LastOwnedLandNeighbour(area, q);
      }
    }
    if (best == 0) continue;
    const int32_t score = static_cast<int32_t>(CountOwnedNeighbours(area, controller));
    plan.push_back({area, best, score, copy});
    *maxScore = std::max(*maxScore, score);
    // War with the receiver is set while planning, once for each area it is due to get; repeats
    // change nothing.
    if (IsNation(e.nation)) gNations[e.nation].atWar[best] = 1;
  }
  return plan;
}

// The units standing in an area that changes hands: installations pass to
// the new owner, the others retreat or are destroyed.
void HandOverUnits(const PoliticalEvent& e, uint32_t area, uint32_t owner) {
  for (uint32_t u : politics::UnitsStandingIn(area)) {
    // The list is fetched once, before the loop. Retreating or deleting one unit may affect others
    // in it, so each is checked again before use.
    if (!IsLiveUnit(u) || gUnits[u].area != area) continue;
    UnitRecord& unit = gUnits[u];
    if (politics::IsInstallation(u)) {
      unit.owner = owner;
      unit.nation = NationForOwner(owner, area);
      if ((e.surrenderFlags & 1) != 0) unit.damage = kHandoverDamage;
      gNetHooks.NetBroadcastUnit(u);
      continue;
    }
    const bool supply = unit.type == UNIT_SUPPLY;
    // Runs while the area still has its old owner, as CarryOutHandover changes the owner
    // afterwards. A result of 0 means there is nowhere to go, and the unit is destroyed.
    const uint32_t to = gPoliticalEventHooks.ChooseRetreatArea(u, area, 0, !supply, false);
    if (to != 0) {
      PlaceUnit(u, to, true, true);
      gGameHooks.NetSendUnitMove(u, to);
    } else {
      gGameHooks.NetSendUnitDestroyed(u, 1);
      DeleteUnit(u, false, true);
    }
  }
}

// Sea areas and empty neighbour slots are ignored, so an area without land neighbours also counts
// as interior.
bool InteriorOf(uint32_t area, uint32_t owner) {
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int32_t n = gAreas[area].neighbours[k];
    if (IsArea(n) && !IsSea(static_cast<uint32_t>(n)) && gAreas[n].owner != owner) return false;
  }
  return true;
}

// Must run after the area has its new owner. Before that, the area itself would be a foreign
// neighbour of those around it, and InteriorOf would reject them as sources.
void GarrisonFromInterior(uint32_t area, uint32_t owner) {
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int32_t n = gAreas[area].neighbours[k];
    if (!IsArea(n) || gAreas[n].owner != owner || !InteriorOf(static_cast<uint32_t>(n), owner)) continue;
    for (uint32_t type : kGarrisonOrder) {
      // The unit figure is passed anew for each type and each source area; it is not a total for
      // the garrison.
      gPoliticalEventHooks.AiPlaceUnits(area, static_cast<uint32_t>(n), owner, type, kGarrisonUnits);
    }
  }
}

void CarryOutHandover(const PoliticalEvent& e, const Handover& h, uint32_t controller) {
  const bool special = e.freezeWrRule == 1;
  gPoliticalEventHooks.DestroySurroundedUnits(h.area, controller, special);
  // Skipped when the neutral player is the receiver, so that the new owner's own units are not the
  // target.
  if (h.owner != PLAYER_NEU) gPoliticalEventHooks.DestroySurroundedUnits(h.area, PLAYER_NEU, special);
  // The order matters: units are dealt with under the old owner, then ownership and frozen state
  // change, and only then can the garrison step see the area as the new owner's.
  HandOverUnits(e, h.area, h.owner);
  AreaRecord& a = gAreas[h.area];
  a.owner = h.owner;
  if (h.copySource != 0) {
    const AreaRecord& source = gAreas[h.copySource];
    a.frozen = source.frozen;
    a.frozenCount = source.frozenCount;
    std::memcpy(a.frozenConditions, source.frozenConditions, sizeof a.frozenConditions);
  }
  if ((e.surrenderFlags & 2) != 0) GarrisonFromInterior(h.area, h.owner);
}

void SurrenderPasses(const PoliticalEvent& e, const uint8_t left[NATION_SLOTS]) {
  // The loop runs passes + 1 times. With surrenderPasses 2, passes 0 and 1 give areas to bordering
  // enemies and pass 2 returns what is left to neutral; with 0 or less only the neutral pass runs.
  const int32_t passes = std::max(e.surrenderPasses, 0);
  for (int32_t pass = 0; pass <= passes; ++pass) {
    const uint32_t controller = EventController(e);
    std::vector<Handover> plan;
    int32_t maxScore = 0;
    if (pass == passes) {
      const uint32_t end = politics::UnitEnd();
      for (uint32_t u = 1; u < end; ++u) {
        if (IsLiveUnit(u) && gUnits[u].nation < NATION_SLOTS && left[gUnits[u].nation] != 0 &&
            !politics::IsInstallation(u)) {
          // Units of the departed nations turn neutral before the areas are tested, so that they
          // are not taken for the controller's land units. Installations wait for HandOverUnits.
          gUnits[u].owner = PLAYER_NEU;
        }
      }
      // Owners were written straight into the unit records, so area status is recomputed before
      // the areas are examined.
      gGameHooks.RecomputeAreaStatus(0);
      const uint32_t areas = politics::AreaEnd();
      for (uint32_t area = 1; area < areas; ++area) {
        if (!SurrenderCandidate(e, area, controller)) continue;
        if (gAreas[area].nation < NATION_SLOTS && left[gAreas[area].nation] != 0) {
          // No copy source, so an area that turns neutral keeps its frozen state. Score 0 puts all
          // of these in the single round below.
          plan.push_back({area, PLAYER_NEU, 0, 0});
        }
      }
    } else {
      plan = PlanPass(e, controller, &maxScore);
    }
    // Carries out the plan in rising score: scores 2, 0, 1 run as 0, 1, 2, and equal scores keep
    // area order. Areas with the fewest friendly neighbours therefore fall first.
    for (int32_t score = 0; score <= maxScore; ++score) {
      for (const Handover& h : plan) {
        if (h.score == score) CarryOutHandover(e, h, controller);
      }
    }
  }
}

// --- C. Nations that left their alliance -------------------------------------------

void BreakUpAlliances(const uint8_t left[NATION_SLOTS]) {
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
    if (left[n] == 0) continue;
    NationRecord& nation = gNations[n];
    // Must follow SurrenderPasses, which still needs the old controller to find the areas to give
    // up.
    nation.controller = PLAYER_NEU;
    nation.hostile = 0;
    for (uint32_t p = 1; p < PLAYER_COUNT; ++p) nation.atWar[p] = 0;
    const uint32_t end = politics::UnitEnd();
    for (uint32_t u = 1; u < end; ++u) {
      if (!IsLiveUnit(u) || gUnits[u].nation != n) continue;
      const uint32_t area = gUnits[u].area;
      if (!IsArea(area)) continue;
      if (IsSea(area)) {
        // Acts on the neutral player's units in the whole sea area, not just on the unit that led
        // here.
        gPoliticalEventHooks.DestroySurroundedUnits(area, PLAYER_NEU, true);
      } else if (gAreas[area].owner != PLAYER_NEU) {
        // On land not owned by the neutral player, an installation goes to the area's owner and
        // any other unit is destroyed. Units in neutral areas stay.
        if (politics::IsInstallation(u)) {
          gUnits[u].owner = gAreas[area].owner;
          gNetHooks.NetBroadcastUnit(u);
        } else {
          DestroyUnit(u, true);
        }
      }
    }
  }
}

// --- D. Special surrender at sea ---------------------------------------------------

void SurrenderAtSea(const PoliticalEvent& e) {
  // A freezeWrRule of 1 marks a special surrender; SurrenderAtHome and the handover steps use the
  // same test.
  if (e.freezeWrRule != 1) return;
  const uint32_t controller = EventController(e);
  if (controller == 0 || controller >= PLAYER_COUNT) return;
  const uint32_t end = politics::AreaEnd();
  for (uint32_t area = 1; area < end; ++area) {
    if (!IsSea(area) || CountUnits(static_cast<int32_t>(controller), area, 0) <= 0) continue;
    // In mode 0 a listed sea area is spared, but only if the count taken with the negated player
    // number is also zero.
    if (e.surrenderListMode == 0 && Listed(e.surrenderAreas, area) &&
        CountUnits(-static_cast<int32_t>(controller), area, 0) == 0) {
      continue;
    }
    gPoliticalEventHooks.DestroySurroundedUnits(area, controller, true);
  }
}

// --- E. Areas to a new controller --------------------------------------------------

uint32_t FirstControlConditionOwner(const PoliticalEvent& e) {
  for (const EventAreaCondition& c : e.controlConditions) {
    for (int32_t area : c.areas) {
      if (!IsArea(area)) continue;
      for (int32_t p : c.players) {
        // Compared as 64-bit values so that a negative list entry cannot match a large unsigned
        // owner. The first match in condition order wins.
        if (static_cast<int64_t>(gAreas[area].owner) == p) return gAreas[area].owner;
      }
    }
  }
  return 0;
}

void HandAreasToNewController(const PoliticalEvent& e) {
  if (e.controlAreas.empty() || !IsPlayer(e.newController)) return;
  // A newController of 0 stands for the player who currently satisfies one of the event's control
  // conditions.
  const uint32_t target = e.newController == 0 ? FirstControlConditionOwner(e) : static_cast<uint32_t>(e.newController);
  for (int32_t id : e.controlAreas) {
    if (!IsArea(id)) continue;
    const uint32_t area = static_cast<uint32_t>(id);
    const uint32_t controller = EventController(e);
    // Areas already passed on by the surrender passes no longer belong to the controller and are
    // skipped here.
    if (controller != 0 && gAreas[area].owner != controller) continue;
    if (AiCountLand(area, controller) > 0) continue;
    gPoliticalEventHooks.DestroySurroundedUnits(area, controller, e.freezeWrRule == 1);
    gAreas[area].owner = target;
    for (uint32_t u : politics::UnitsStandingIn(area)) {
      // Unlike HandOverUnits, nothing retreats here: installations and supply units change owner,
      // and other units are left as they are.
      if (!politics::IsInstallation(u) && gUnits[u].type != UNIT_SUPPLY) continue;
      gUnits[u].owner = target;
      gUnits[u].nation = NationForOwner(target, area);
      gNetHooks.NetBroadcastUnit(u);
    }
  }
}

// --- F-H. Units made by the event -----------------------------------------------------

void MakeUnits(uint32_t type, int64_t count, int64_t area, int64_t player, bool single) {
  // Invalid areas or players, player 0 and counts of zero or less make nothing, so callers can
  // pass event fields unchecked.
  if (count <= 0 || !IsArea(area) || !IsPlayer(player) || player == 0) return;
  const uint32_t a = static_cast<uint32_t>(area);
  const uint32_t p = static_cast<uint32_t>(player);
  for (int64_t i = 0; i < count; ++i) {
    // A result of 0 means the unit could not be made, and the remaining ones are not tried. The
    // nation follows the area's owner, not the player who gets the unit.
    if (CreateUnits(type, p, NationForOwner(gAreas[a].owner, a), a, false, single, 0) == 0) break;
  }
}

void AddEventUnits(const PoliticalEvent& e) {
  // The area test comes first because the owner lookup uses the same field as an index.
  if (IsArea(e.militiaArea)) MakeUnits(UNIT_MILITIA, e.militiaCount, e.militiaArea, gAreas[e.militiaArea].owner, false);
  if (IsArea(e.supplyArea)) MakeUnits(UNIT_SUPPLY, e.supplyCount, e.supplyArea, gAreas[e.supplyArea].owner, true);
  // Entries come in fours: area, player, type, count. So 12, 0, type, 3 makes three units in area
  // 12 for its owner; an incomplete group at the end is ignored.
  for (size_t i = 0; i + 4 <= e.addUnits.size(); i += 4) {
    const int32_t area = e.addUnits[i];
    int64_t player = e.addUnits[i + 1];
    const int32_t type = e.addUnits[i + 2];
    if (!IsArea(area) || !politics::IsUnitType(type)) continue;
    if (player == 0) player = gAreas[area].owner;
    // A named player must own the area at this point, after this event's handovers, or the group
    // is skipped.
    if (static_cast<int64_t>(gAreas[area].owner) != player) continue;
    MakeUnits(static_cast<uint32_t>(type), e.addUnits[i + 3], area, player, true);
  }
}

// --- I. Special surrender at home -----------------------------------------------------

void SurrenderAtHome(const PoliticalEvent& e) {
  if (e.freezeWrRule != 1) return;
  const uint32_t controller = EventController(e);
  if (controller == PLAYER_SOV) gPartitionViolated = 0;
  for (uint32_t n = 0; n < NATION_SLOTS; ++n) {
    // Hostility ends for every nation under the same controller, not just for the event's nation.
    if (gNations[n].controller == controller) gNations[n].hostile = 0;
  }
  const uint32_t end = politics::AreaEnd();
  for (uint32_t area = 1; area < end; ++area) {
    AreaRecord& a = gAreas[area];
    const bool sea = IsSea(area);
    const bool unitsThere = controller < PLAYER_COUNT && CountUnits(static_cast<int32_t>(controller), area, 0) > 0;
    // Freezes land the controller still owns and seas where it still has units. Existing
    // conditions are replaced by a single one naming the event's nation. Areas handed over in
    // earlier steps are no longer its own and stay out of this.
    if ((!sea && a.owner == controller) || (sea && unitsThere)) {
      a.frozenCount = 1;
      a.frozenConditions[0].kind = kSpecialSurrenderCondition;
      a.frozenConditions[0].values[0] = static_cast<uint16_t>(e.nation);
      a.frozen = 2;
    } else if (sea && a.owner == controller) {
      a.frozenCount = 0;
      a.frozen = 0;
    }
  }
}

// --- J-L. Factory multiplier and gifts ---------------------------------------------

void AddFactoryMultiplierRule(const PoliticalEvent& e) {
  if (!IsNation(e.facmultNation)) return;
  NationRecord& n = gNations[e.facmultNation];
  if (n.facMultCount < 0 || static_cast<uint32_t>(n.facMultCount) >= kFactoryMultiplierRules) return;
  const int16_t k = n.facMultCount;
  n.facMultValues[k] = e.facmultValue;
  n.facMultKinds[k] = 0;
  // Clears the slot's parameters so that nothing from an earlier use carries over into the new
  // rule.
  std::memset(n.facMultParams[k], 0, sizeof n.facMultParams[k]);
  n.facMultCount = static_cast<int16_t>(k + 1);
}

void ReplaceGiftRule(const PoliticalEvent& e) {
  if (e.giftValue1 == 0 || e.giftTarget == 0 || !IsPlayer(e.giftTarget)) return;
  GiftRule& g = gPlayerStates[e.giftTarget].gift;
  g.giver = static_cast<uint32_t>(e.giftValue1);
  g.amount = static_cast<uint32_t>(e.giftValue2);
  g.destArea = static_cast<uint32_t>(e.giftValue3);
  // The size comes from the destination, so the event's lists must be at least as long as those of
  // the gift rule.
  std::memcpy(g.stopNations, e.giftList1, sizeof g.stopNations);
  std::memcpy(g.stopAreas, e.giftList2, sizeof g.stopAreas);
  // Months counted from January of this year; a negative length ends by
  // floor division, so the end month stays 1-12.
  const int64_t t = static_cast<int64_t>(gMonth) - 1 + e.giftMonths;
  // November plus 3 months: t = 13, q = 1, so the end is month 2 of next year. February minus 4: t
  // = -3, q = -1, so it is month 10 of last year.
  int64_t q = t / 12;
  if (t % 12 < 0) --q;
  g.endMonth = static_cast<uint32_t>(t - 12 * q + 1);
  g.endYear = static_cast<uint32_t>(Clamp32(static_cast<int64_t>(gYear) + e.giftYears + q));
}

void AdjustGift(const PoliticalEvent& e) {
  if (e.giftAdjustPlayer == 0 || !IsPlayer(e.giftAdjustPlayer)) return;
  uint32_t& amount = gPlayerStates[e.giftAdjustPlayer].gift.amount;
  // Added in 64 bits and then clamped: an amount of 5 adjusted by -8 ends at 0 instead of
  // wrapping. If the same event replaced this player's gift rule, the new amount is adjusted.
  const int64_t now = static_cast<int64_t>(static_cast<int32_t>(amount)) + e.giftAdjustAmount;
  amount = static_cast<uint32_t>(std::clamp<int64_t>(now, 0, INT32_MAX));
}

// --- M-P. War readiness --------------------------------------------------------------

void ResetReadiness(uint32_t* wr, int32_t low, int32_t high) {
  // A negative low means the event sets no readiness. Otherwise the range is stored in slots 1 and
  // 2 and the drawn value in slot 0; a range of 10 to 14 has span 5, so rolls 1 to 5 give 10 to
  // 14.
  if (low < 0) return;
  high = std::max(high, low);
  wr[1] = static_cast<uint32_t>(low);
  wr[2] = static_cast<uint32_t>(high);
  const int64_t span = static_cast<int64_t>(high) - low + 1;
  const int32_t roll = RandomFromOne(gRandom, static_cast<int32_t>(std::min<int64_t>(span, INT32_MAX)));
  wr[0] = static_cast<uint32_t>(low + roll - 1);
}

void ChangeReadiness(const PoliticalEvent& e) {
  // Resets come before increases, so an increase adds to the newly drawn value. Both resets draw
  // from gRandom, so swapping them would change the random sequence.
  ResetReadiness(gWarReadinessUS, e.usWrSetLow, e.usWrSetHigh);
  ResetReadiness(gWarReadinessSoviet, e.sovWrSetLow, e.sovWrSetHigh);
  if (e.usWrIncreaseFixed != 0 || e.usWrIncreaseDie != 0) {
    gTurnHooks.ChangeUsWarReadiness(31, e.usWrIncreaseFixed, e.usWrIncreaseDie, 0, e.name.c_str());
  }
  if (e.sovWrIncreaseFixed != 0 || e.sovWrIncreaseDie != 0) {
    gTurnHooks.ChangeSovietWarReadiness(31, e.sovWrIncreaseFixed, e.sovWrIncreaseDie, 0, e.name.c_str());
  }
}

// --- Q, R. Readiness rules and strategic-move allowances ----------------------------

uint16_t Threshold(int64_t v) { return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, UINT16_MAX)); }
// Limits the value to the byte instead of letting it wrap: 300 becomes 255 and -3 becomes 0.
uint8_t Multiplier(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, UINT8_MAX)); }

// The event's own wrPlayer takes precedence over the controller of its nation. The result may be
// no valid player, so callers check it.
int32_t RulePlayer(const PoliticalEvent& e) {
  return e.wrPlayer != 0 ? e.wrPlayer : static_cast<int32_t>(EventController(e));
}

void ChangeReadinessRules(const PoliticalEvent& e) {
  if (e.freezeWrRule == 0 || e.wrThresholdValues.empty()) return;
  const int32_t player = RulePlayer(e);
  uint16_t* t = nullptr;
  uint8_t* m = nullptr;
  int64_t readiness = 0;
  if (player == static_cast<int32_t>(PLAYER_SOV)) {
    t = gWarReadinessRules.sov;
    m = gWarReadinessRules.sovBytes;
    readiness = static_cast<int32_t>(gWarReadinessSoviet[0]);
  } else if (player == static_cast<int32_t>(PLAYER_UN)) {
    t = gWarReadinessRules.usa;
    m = gWarReadinessRules.usaBytes;
    readiness = static_cast<int32_t>(gWarReadinessUS[0]);
  } else {
    return;
  }
  // Missing list entries read as 0. Modes 2 and 3 then add nothing, while mode 1 writes 0 as the
  // multiplier.
  auto v = [&](size_t k) -> int64_t { return k < e.wrThresholdValues.size() ? e.wrThresholdValues[k] : 0; };
  auto w = [&](size_t k) -> int64_t { return k < e.wrMultiplierValues.size() ? e.wrMultiplierValues[k] : 0; };
  const int64_t year = gYear;
  for (uint32_t k = 0; k < 4; ++k) {
    const bool isYear = k == kThresholdYear;
    // Rule 1 sets, rule 2 adds, and rule 3 first lifts the threshold to the current readiness or
    // year. With threshold 20, readiness 35 and value 5, rule 2 gives 25 and rule 3 gives 40.
    // Readiness already includes this event's own changes.
    switch (e.freezeWrRule) {
      case 1:
        t[k] = Threshold(v(k) + (isYear ? year : 0));
        m[k] = Multiplier(w(k));
        break;
      case 2:
        t[k] = Threshold(t[k] + v(k));
        m[k] = Multiplier(m[k] + w(k));
        break;
      case 3:
        t[k] = Threshold(std::max<int64_t>(t[k], isYear ? year : readiness) + v(k));
        m[k] = Multiplier(m[k] + w(k));
        break;
      default:
        return;
    }
  }
}

void AdjustStratMoveLimits(const PoliticalEvent& e) {
  if (e.stratLimitAdjust == 0) return;
  const int32_t player = RulePlayer(e);
  if (!IsPlayer(player)) return;
  for (int32_t& allowance : gStratMoveLimit.allowances[player]) {
    // Each point of adjustment is worth four in every allowance of the player: 10 adjusted by -3
    // would be -2 and is held at 0.
    allowance = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(allowance) + 4 * e.stratLimitAdjust, 0,
                                                         INT32_MAX));
  }
}

// --- S. Occupation garrisons ----------------------------------------------------------

using Rule = WarReadinessGarrison;

// Rates an area by three times its own supply value plus that of the bordering land the controller
// owns. Own value 4 with neighbours of 2 and 3 scores 17, or 5 if all those borders are of the
// rail kind. Without such a border the score is 0.
int32_t ChosenAreaScore(uint32_t area, uint32_t player, uint32_t controller) {
  int64_t sum = 0;
  bool any = false;
  bool allRail = true;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int32_t n = gAreas[area].neighbours[k];
    if (!IsArea(n) || IsSea(static_cast<uint32_t>(n)) || gAreas[n].owner != controller) continue;
    any = true;
    sum += AreaSupplyValue(static_cast<uint32_t>(n), 0, controller, true);
    if (gAreas[area].sideKinds[k] != kSideKindRail) allRail = false;
  }
  if (!any) return 0;
  int64_t score = 3 * static_cast<int64_t>(AreaSupplyValue(area, 0, player, true)) + sum;
  if (allRail) score /= 3;
  return Clamp32(score);
}

uint32_t ChooseGarrisonArea(uint32_t player, uint32_t controller, const std::vector<Rule>& list) {
  uint32_t best = 0;
  int32_t bestScore = 0;
  const uint32_t end = politics::AreaEnd();
  for (uint32_t area = 1; area < end; ++area) {
    if (IsSea(area) || gAreas[area].owner != player) continue;
    bool taken = false;
    // Areas already in the list are passed over, so two rules without an area do not choose the
    // same one.
    for (const Rule& r : list) taken = taken || r.words[WRG_AREA] == area;
    if (taken) continue;
    const int32_t score = ChosenAreaScore(area, player, controller);
    // Only a positive score can win, and a tie keeps the lower area number. Without a candidate
    // the result is 0, which SetOccupationGarrisons skips.
    if (score > bestScore) {
      best = area;
      bestScore = score;
    }
  }
  return best;
}

std::vector<Rule> GarrisonList(const PoliticalEvent& e, uint32_t controller) {
  std::vector<Rule> list;
  for (const Rule& rule : e.occupationRules) {
    const uint32_t area = rule.words[WRG_AREA];
    if (IsArea(area)) {
      if (gAreas[area].owner != rule.words[WRG_PLAYER]) continue;
      // Rules for the same area and side are merged into the first, each of the words below taking
      // the larger value. The first rule's deterring areas are kept.
      auto same = std::find_if(list.begin(), list.end(), [&](const Rule& r) {
        return r.words[WRG_AREA] == area && r.words[WRG_SIDE] == rule.words[WRG_SIDE];
      });
      if (same == list.end()) {
        list.push_back(rule);
      } else {
        for (uint32_t w : {WRG_WORD3, WRG_START_QUARTER, WRG_WORD5, WRG_DETERRING_WORDING, WRG_POINTS_PER_100}) {
          same->words[w] = std::max(same->words[w], rule.words[w]);
        }
      }
    } else {
      Rule chosen = rule;
      chosen.words[WRG_AREA] = ChooseGarrisonArea(rule.words[WRG_PLAYER], controller, list);
      list.push_back(chosen);
    }
  }
  return list;
}

// The player test guards the array index.
bool HasRailOf(uint32_t area, uint32_t player) {
  return player < PLAYER_COUNT && gAreas[area].unitCount[UNIT_RAIL_LINE][player] != 0;
}

void ChooseDeterringAreas(Rule& g, uint32_t controller) {
  const uint32_t area = g.words[WRG_AREA];
  uint32_t* slots = &g.words[WRG_DETERRING_AREAS];
  const uint32_t count = std::min<uint32_t>(g.words[WRG_DETERRING_COUNT], WR_GARRISON_DETERRING_AREAS);
  g.words[WRG_DETERRING_COUNT] = count;
  for (uint32_t i = 0; i < count; ++i) {
    // A positive slot names a fixed area; zero or negative asks for one to be chosen here.
    if (static_cast<int32_t>(slots[i]) > 0) continue;
    uint32_t best = 0;
    int32_t bestValue = 0;
    for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
      const int32_t n = gAreas[area].neighbours[k];
      if (!IsArea(n) || IsSea(static_cast<uint32_t>(n)) || gAreas[n].owner != controller) continue;
      // Checks only the slots before this one, so an area already chosen or named there is not
      // taken twice.
      if (std::find(slots, slots + i, static_cast<uint32_t>(n)) != slots + i) continue;
      if (!HasRailOf(static_cast<uint32_t>(n), controller)) continue;
      const int32_t value = AreaSupplyValue(static_cast<uint32_t>(n), 0, controller, true);
      if (value > bestValue) {
        best = static_cast<uint32_t>(n);
        bestValue = value;
      }
    }
    if (best == 0) {
      // With no candidate left, the list ends here and later slots no longer count.
      g.words[WRG_DETERRING_COUNT] = i;
      return;
    }
    slots[i] = best;
  }
}

// Closes the gaps in order and clears the tail: areas 7, 9, 12 with 7 frozen become 9, 12, 0 with
// a count of 2.
void DropFrozenDeterringAreas(Rule& g) {
  uint32_t* slots = &g.words[WRG_DETERRING_AREAS];
  uint32_t kept = 0;
  const uint32_t count = std::min<uint32_t>(g.words[WRG_DETERRING_COUNT], WR_GARRISON_DETERRING_AREAS);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t a = slots[i];
    if (IsArea(a) && gAreas[a].frozen != 0) continue;
    slots[kept++] = a;
  }
  for (uint32_t i = kept; i < count; ++i) slots[i] = 0;
  g.words[WRG_DETERRING_COUNT] = kept;
}

const char16_t* AreaName(uint32_t area) { return IsArea(area) ? gAreas[area].name : u""; }

// Needs at least one deterring area, since the first is printed outside the loop; the caller skips
// rules with none.
void ReportGarrison(const Rule& g) {
  char16_t text[FORMAT_BUFFER_SIZE] = {};
  const uint32_t* slots = &g.words[WRG_DETERRING_AREAS];
  AppendFormatted(text, nullptr, u"%s occupation garrison: ", PlayerNameText(g.words[WRG_PLAYER]));
  AppendFormatted(text, nullptr, u"%s ", AreaName(g.words[WRG_AREA]));
  AppendFormatted(text, nullptr, g.words[WRG_DETERRING_WORDING] != 0 ? u"(deterring forces in %s" : u"(deterring %s",
                  AreaName(slots[0]));
  for (uint32_t i = 1; i < g.words[WRG_DETERRING_COUNT]; ++i) AppendFormatted(text, nullptr, u",%s", AreaName(slots[i]));
  AppendFormatted(text, nullptr, u")");
  politics::Report(text, false);
}

void SetOccupationGarrisons(const PoliticalEvent& e) {
  if (e.occupationRules.empty()) return;
  const uint32_t controller = EventController(e);
  std::vector<Rule> list = GarrisonList(e, controller);
  for (Rule& g : list) {
    const uint32_t area = g.words[WRG_AREA];
    if (!IsArea(area)) continue;
    // Choosing comes before dropping, and it does not look at the frozen state. A frozen neighbour
    // chosen here is therefore removed without a replacement.
    ChooseDeterringAreas(g, controller);
    DropFrozenDeterringAreas(g);
    // April 1939 is quarter 0: 4 * 1939 + 0 - 7756. July 1939 gives 1. The result replaces any
    // start quarter the event carried.
    const int64_t quarter = 4 * static_cast<int64_t>(gYear) + (static_cast<int64_t>(gMonth) - 4) / 3 - kQuarterBase;
    g.words[WRG_START_QUARTER] = static_cast<uint32_t>(quarter);
    // A rule without deterring areas is not installed, and the area keeps the rule it had.
    if (g.words[WRG_DETERRING_COUNT] == 0) continue;
    std::memcpy(gAreas[area].garrisonRule, g.words, sizeof g.words);
    ReportGarrison(g);
  }
}

// --- The phase -----------------------------------------------------------------------

void Fire(PoliticalEvent& e) {
  // The notice is passed as an argument, not as the format, so percent signs in it are printed as
  // they are.
  char16_t text[FORMAT_BUFFER_SIZE] = {};
  AppendFormatted(text, nullptr, u"%s", e.notice.c_str());
  politics::Report(text, false);
  gInterfaceHooks.TriggerEventVideo(kEventVideoKind, e.id, 0);
  // The occurrence is counted before the effects run. With maxOccurrences 1 the event is exhausted
  // after its first firing.
  if (e.occurrences < INT32_MAX) ++e.occurrences;
  e.exhausted = e.occurrences >= e.maxOccurrences ? 1 : 0;
  uint8_t left[NATION_SLOTS] = {};
  ApplyEventEffects(e, left);
}

void UpdateBombingHistory(PoliticalEvent& e) {
  if (e.bombingFactor == 0) return;
  // A positive index counts the hits of that entry, a negative one subtracts them, and 0 or an
  // index beyond the table gives 0. Player 2 with 7 hits and nation -3 with 2 give a total of 5.
  auto entry = [](int32_t index, const auto& table) -> int64_t {
    const int64_t size = static_cast<int64_t>(std::size(table));
    if (index > 0 && index < size) return table[index];
    if (index < 0 && -static_cast<int64_t>(index) < size) return -static_cast<int64_t>(table[-index]);
    return 0;
  };
  const int32_t previous = e.bombingTotal;
  e.bombingTotal = Clamp32(entry(e.bombingPlayer, gFactoryHitsByPlayer) + entry(e.bombingNation, gFactoryHitsByNation));
  // The rotation and front() below need at least one element.
  if (e.bombingHistory.empty()) return;
  // Moves the oldest entry to the front, where the newest change overwrites it: history 4, 1, 0
  // with the total rising from 9 to 12 becomes 3, 4, 1.
  std::rotate(e.bombingHistory.rbegin(), e.bombingHistory.rbegin() + 1, e.bombingHistory.rend());
  e.bombingHistory.front() = Clamp32(static_cast<int64_t>(e.bombingTotal) - previous);
}

}  // namespace

// The caller must pass left zeroed, because ChangeLeanings only sets marks. Surrenders come before
// the alliance break-up, which erases the old controller; units are added after areas change
// hands; and ReplaceGiftRule precedes AdjustGift so that an adjustment applies to the new rule.
void ApplyEventEffects(const PoliticalEvent& e, uint8_t left[NATION_SLOTS]) {
  ChangeLeanings(e, left);
  SurrenderPasses(e, left);
  BreakUpAlliances(left);
  SurrenderAtSea(e);
  HandAreasToNewController(e);
  AddEventUnits(e);
  SurrenderAtHome(e);
  AddFactoryMultiplierRule(e);
  ReplaceGiftRule(e);
  AdjustGift(e);
  ChangeReadiness(e);
  ChangeReadinessRules(e);
  AdjustStratMoveLimits(e);
  SetOccupationGarrisons(e);
}

void PoliticalPhase() {
  if (gTurn == 1) return;
  // Brought up to date first because the prerequisites test victory points.
  gTurnHooks.ComputeVictoryPoints();
  bool firedThisPhase = false;
  for (PoliticalEvent& e : gPoliticalEvents) {
    const bool ok = CheckEventPrerequisites(gPoliticalEvents, e, false, gEventVerbose != 0);
    int32_t probability = 0;
    int32_t increments = 0;
    // Computed before UpdateBombingHistory, so the chance rests on the bombing record as the
    // previous phase left it.
    EventProbability(gPoliticalEvents, e, &probability, &increments, nullptr);
    UpdateBombingHistory(e);
    // Recorded whether or not the event fires.
    e.lastIncrement = increments;
    e.maxIncrement = std::max(e.maxIncrement, increments);
    // Rolled for every event, even one that cannot fire, so the number of these rolls does not
    // depend on the verdicts.
    const int32_t die = gTurnHooks.RollDieSlot(0);
    // A probability of 15 fires on 14 but not on 15. After one event has fired, only those with
    // ignorePrior set can still fire in this phase.
    if (die < probability && (!firedThisPhase || e.ignorePrior != 0) && ok) {
      firedThisPhase = true;
      Fire(e);
    }
  }
  // Sent once after the loop, even if nothing fired, since the bombing and increment records have
  // changed anyway.
  politics::SendPoliticalBlock();
}

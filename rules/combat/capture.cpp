/*
 * Works out what follows from an attack on an area and from its capture. ApplyAttackConsequences
 * runs at the attack: it raises instant units and militia, sets the war flags of areas and
 * nations, and supplies the defender's units. ChangeAreaOwner runs when an area changes hands: it
 * settles the pools, fort and units left there, and may offer the area to an allied controller
 * through OfferOccupation. CheckCountrySurrender and NeutralLeaningAfterBattle deal with the
 * political results of a battle. The state is shared through global tables such as gAreas,
 * gNations and gUnits, so most helpers change a record first and then send it to the other
 * players.
 */
#include "rules/combat/capture.h"

#include <algorithm>
#include <vector>

#include "engine/random.h"
#include "engine/screens.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/battle_state.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "rules/combat/combat_services.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/step_cost.h"
#include "rules/movement/supply_spending.h"
#include "rules/politics/alliances.h"
#include "rules/politics/neutral_nations.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/politics/politics_util.h"
#include "rules/politics/vichy.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/message_log.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"

using politics::IsArea;
using politics::IsNation;
using politics::IsSea;

namespace {

constexpr uint32_t kNation8 = 8;           // goes to war with the attacker alone
constexpr uint32_t kNation3 = 3;
constexpr uint32_t kNation10 = 10;
constexpr uint32_t kNation21 = 21;
constexpr uint32_t kNation22 = 22;          // never turned by an attack
constexpr uint32_t kResponseAreaA = 72;    // five infantry
constexpr uint32_t kResponseAreaB = 73;    // two infantry
constexpr uint32_t kEventPopupScreen = 27;
constexpr int32_t kPumpCaller = 6;
// The waiting notice goes out only while the popup still has more than this long to run.
constexpr uint32_t kHostPauseNoticeMs = 5000;
// Most units one accepted occupation offer sends home.
constexpr uint32_t kOccupationMoveLimit = 2000;
// Written to both damage fields of an installation when it changes hands.
constexpr int32_t kCapturedDamage = 2;
// TypeOfUnit value of the units that are captured instead of destroyed.
constexpr int32_t kInstallationKind = 5;

bool IsPlayer(uint32_t p) { return p >= 1 && p < PLAYER_COUNT; }

int32_t TypeOfUnit(uint32_t unit) { return GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT, false); }

// The nation becomes belligerent and at war with the player; sent.
void NationAtWarWith(uint32_t nation, uint32_t player) {
  // The player indexes atWar, so it must be below PLAYER_COUNT; as it is unsigned, a negative
  // value cast to it is refused too.
  if (!IsNation(nation) || player >= PLAYER_COUNT) return;
  gNations[nation].hostile = 1;
  gNations[nation].atWar[player] = 1;
  gNetHooks.NetSendNationRecord(nation);
}

// Every nation that belongs to the player (NATION_PLAYER) becomes hostile
// and at war with each of the players given.
void NationsOfPlayerAtWar(uint32_t owner, uint32_t first, uint32_t second) {
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
    if (gNationPlayer[n] != owner) continue;
    gNations[n].hostile = 1;
    // PLAYER_COUNT serves as "no player": a caller with only one enemy to name passes it for the
    // other, and that flag is skipped.
    if (first < PLAYER_COUNT) gNations[n].atWar[first] = 1;
    if (second < PLAYER_COUNT) gNations[n].atWar[second] = 1;
    gNetHooks.NetSendNationRecord(n);
  }
}

void SendArea(uint32_t area) { gNetHooks.NetSendAreaRecord(-1, area, 0); }

// First attack on a land area: the war flags of the attacker's side.
void MarkLandAreaAtWar(uint32_t area, uint32_t attacker) {
  // Three cases decide how far the war spreads. Nation 8 marks the attacker alone, an area held by
  // a player marks the attacker's whole side, and a Neutral area marks the attacker in each area
  // of the same nation. Setting atWar here is also what keeps ApplyAttackConsequences from calling
  // this again for the area.
  AreaRecord& a = gAreas[area];
  a.atWar = 1;
  if (a.owner != attacker) {
    if (a.nation == kNation8) {
      a.warFlags[attacker] = 1;
    } else if (a.owner != PLAYER_NEU) {
      for (uint32_t p = 1; p < PLAYER_COUNT; ++p) {
        if (SameSide(p, attacker)) a.warFlags[p] = 1;
      }
    } else {
      for (uint32_t b = 1; b < politics::AreaEnd(); ++b) {
        // The attacked area is left out because it gets its flag after the loop and is sent once
        // at the end.
        if (b == area || gAreas[b].nation != a.nation) continue;
        gAreas[b].warFlags[attacker] = 1;
        gAreas[b].atWar = 1;
        SendArea(b);
      }
      a.warFlags[attacker] = 1;
    }
  }
  SendArea(area);
}

// At sea the defender is the first unit of another owner, supply left out.
bool SeaDefender(uint32_t area, uint32_t attacker, uint32_t* owner, uint32_t* nation) {
  // The negated player number asks the walk for units not owned by the attacker, where
  // AttackerHasLandUnit passes it positive for the attacker's own. When no such unit is found,
  // owner and nation keep the caller's values.
  UnitWalk walk;
  InitUnitWalk(walk);
  while (uint32_t u = NextAreaUnit(walk, area, UNIT_WALK_NO_SUPPLY, -static_cast<int32_t>(attacker), 0)) {
    *owner = gUnits[u].owner;
    *nation = gUnits[u].nation;
    return true;
  }
  return false;
}

void ApplyGoHostile(uint32_t nation, uint32_t attacker) {
  if (!IsNation(nation)) return;
  const int32_t a = gGoHostileTable[nation][0];
  const int32_t b = gGoHostileTable[nation][1];
  // The second column names the attacker that sets the row off. It is tested for below 1 before
  // the cast, so an empty or negative entry cannot match a player.
  if (b < 1 || static_cast<uint32_t>(b) != attacker) return;
  NationAtWarWith(nation, attacker);
  // The first column names a player drawn in along with the nation. Without a valid one, only the
  // attacked nation itself has gone to war; otherwise that player's land areas and nations follow.
  if (a < 1 || a >= static_cast<int32_t>(PLAYER_COUNT)) return;
  for (uint32_t area = 1; area < politics::AreaEnd(); ++area) {
    if (IsSea(area) || gAreas[area].owner != static_cast<uint32_t>(a)) continue;
    gAreas[area].warFlags[attacker] = 1;
    SendArea(area);
  }
  NationsOfPlayerAtWar(static_cast<uint32_t>(a), attacker, PLAYER_COUNT);
}

void ApplyCauseWar(uint32_t area, uint32_t attacker, uint32_t owner) {
  const CauseWarTable& t = gCauseWarTable;
  const uint32_t count = std::min<uint32_t>(t.count, 16);
  for (uint32_t i = 0; i < count; ++i) {
    if (t.fields[1][i] != attacker || t.fields[2][i] != owner) continue;
    // An entry whose first field is 1 applies in any area, the others only where the area is
    // frozen.
    if (t.fields[0][i] != 1 && gAreas[area].frozen == 0) continue;
    const bool marks = std::any_of(std::begin(t.nationMarks[i]), std::end(t.nationMarks[i]),
                                   [](uint16_t m) { return m != 0; });
    // The marks only decide whether the entry counts. Once one of them is set, the nations of the
    // owner go to war with both the attacker and the player in the fourth field.
    if (!marks) continue;
    NationsOfPlayerAtWar(owner, t.fields[3][i], attacker);
  }
}

// The attacking units' nations go to war with the owner; the defender's
// units that pay supply are supplied, the first paying for them all.
void WarOfUnitsAndDefenderSupply(uint32_t area, uint32_t attacker, uint32_t owner) {
  bool sent[NATION_SLOTS] = {};
  bool checked = false;
  bool covered = false;
  UnitWalk walk;
  InitUnitWalk(walk);
  // Defenders are collected during the walk and supplied afterwards, so no supply is spent while
  // the unit list is still being walked.
  std::vector<uint32_t> defenders;
  while (uint32_t u = NextAreaUnit(walk, area, UNIT_WALK_NO_SUPPLY, 0, 0)) {
    const UnitRecord& unit = gUnits[u];
    if (unit.owner == attacker && owner < PLAYER_COUNT && IsNation(unit.nation)) {
      gNations[unit.nation].atWar[owner] = 1;
      // Many units may share a nation; the flag keeps its record from being sent once per unit.
      if (!sent[unit.nation]) gNetHooks.NetSendNationRecord(unit.nation);
      sent[unit.nation] = true;
    } else if (unit.owner == owner) {
      defenders.push_back(u);
    }
  }
  for (uint32_t u : defenders) {
    if (!IsLiveUnit(u) || UnitSupplyCost(u, true) <= 0) continue;
    if (!checked) {
      checked = true;
      // The call is made first with its fifth argument false, and repeated with it true only when
      // the first returned 0. With three paying defenders and a result of 0, SupplyUnit runs twice
      // for the first, and the other two are just marked supplied. With another result none of
      // them is supplied here.
      covered = SupplyUnit(u, area, 0, SUPPLY_MODE_SUPPLY, false, true, 0, true) == 0;
      if (covered) SupplyUnit(u, area, 0, SUPPLY_MODE_SUPPLY, true, true, 0, true);
      continue;
    }
    if (covered) gUnits[u].supplied = 2;
  }
}

// The militia of each MOBILIZE entry for the nation, once.
void Mobilize(uint32_t nation, uint32_t attacker) {
  const uint32_t controller = politics::Controller(nation);
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) {
    // The rule is worked on as a local value, so the cleared militia count takes effect only
    // through SetMobilizeRule below.
    MobilizeRule rule = GetMobilizeRule(p);
    if (rule.militiaPerPopulation <= 0 || rule.nation != static_cast<int32_t>(nation)) continue;
    if (rule.attacker != 0 && rule.attacker != static_cast<int32_t>(attacker)) continue;
    // No militia rises when the nation's controller has already attacked the attacker.
    // ApplyAttackConsequences keeps that record: attackedBy of the victim, indexed by the
    // aggressor.
    if (controller < PLAYER_COUNT && gPlayerStates[attacker].attackedBy[controller] == 0) {
      for (uint32_t area = 1; area < politics::AreaEnd(); ++area) {
        const AreaRecord& a = gAreas[area];
        if (a.owner != p || a.nation != nation || a.population == 0) continue;
        // Multiplied in 64 bits so that large values cannot overflow. A rule of 2 per population
        // gives 6 militia in an area with population 3.
        const int64_t n = static_cast<int64_t>(rule.militiaPerPopulation) * a.population;
        for (int64_t k = 0; k < n; ++k) {
          const uint32_t u = CreateUnits(UNIT_MILITIA, p, nation, area, true, false, 0);
          // A failed creation ends only this area; the next areas are still tried.
          if (u == 0) break;
          gUnits[u].buildRemaining = UINT32_MAX;  // ready at the next placement
        }
      }
    }
    // The rule is used up here even when no militia was raised, so a second attack cannot set it
    // off again.
    rule.militiaPerPopulation = 0;
    SetMobilizeRule(p, rule);
  }
}

// Decides whether instant units may rise when the caller has not waived the need for a land attack
// with withoutLand.
bool AttackerHasLandUnit(uint32_t area, uint32_t attacker) {
  UnitWalk walk;
  InitUnitWalk(walk);
  while (uint32_t u = NextAreaUnit(walk, area, 0, static_cast<int32_t>(attacker), 0)) {
    if (UnitCombatClass(u, 0) == COMBAT_CLASS_LAND) return true;
  }
  return false;
}

// The units the instant-unit rule raises in the area against the attacker;
// 0 when it raises none.
int32_t InstantRuleUnits(const InstantUnitRule& e, uint32_t nation, uint32_t attacker, uint32_t area,
                         bool withoutLand) {
  const AreaRecord& a = gAreas[area];
  if (e.unitsPerPopulation <= 0 || e.nation != static_cast<int32_t>(nation) || e.unitsRemaining <= 0) return 0;
  if (e.attacker != 0 && e.attacker != static_cast<int32_t>(attacker)) return 0;
  if (!politics::IsUnitType(e.unitType)) return 0;
  // A rule without a player of its own belongs to whoever controls the nation now. The area must
  // still be in that holder's hands, so a nation's areas held by someone else raise nothing.
  const uint32_t holder = e.player != 0 ? static_cast<uint32_t>(e.player) : politics::Controller(nation);
  if (a.owner != holder) return 0;
  if (!withoutLand && !AttackerHasLandUnit(area, attacker)) return 0;
  // The rule's remaining stock caps the result: 3 per population with population 4 asks for 12,
  // but with 5 units remaining the answer is 5.
  return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(e.unitsPerPopulation) * a.population,
                                                e.unitsRemaining));
}

void MakeInstantUnits(uint32_t nation, uint32_t attacker, uint32_t area, bool estimate, bool withoutLand) {
  AreaRecord& a = gAreas[area];
  if (a.population < 1 || a.nation != nation) return;
  const uint32_t count = std::min<uint32_t>(gInstantUnitRules.count, 60);
  for (uint32_t i = 0; i < count; ++i) {
    InstantUnitRule& e = gInstantUnitRules.entries[i];
    const int32_t n = InstantRuleUnits(e, nation, attacker, area, withoutLand);
    if (n <= 0) continue;
    // An estimate leaves the area's pool and the rule's stock alone, so the real attack can still
    // draw on them.
    if (!estimate) {
      a.instantUnitPool -= n;
      e.unitsRemaining -= n;
    }
    const auto type = static_cast<uint32_t>(e.unitType);
    gBattle.instantUnits[type] = static_cast<uint32_t>(n);
    for (int32_t k = 0; k < n; ++k) {
      const uint32_t u = CreateUnits(type, a.owner, nation, area, false, false, estimate ? 1 : 0);
      if (u == 0) break;
      // The new units count as supplied at once, with the same value the defenders get when the
      // first of them has paid.
      gUnits[u].supplied = 2;
      if (!estimate) gGameHooks.RecordReplayLogEvent3(u, area);
    }
  }
}

// n infantry of the Neutral player for the area, built and placed there.
void RaiseNeutralInfantry(uint32_t area, int32_t n, bool estimate) {
  if (!IsArea(area)) return;
  const uint32_t nation = gAreas[area].nation;
  for (int32_t k = 0; k < n; ++k) {
    const uint32_t u = CreateUnits(UNIT_INFANTRY, PLAYER_NEU, nation, area, true, true, estimate ? 1 : 0);
    if (u == 0) return;
    // PlaceBuiltUnit is given only the unit, so the area has to be in its record beforehand.
    gUnits[u].buildArea = area;
    gPoliticalEventHooks.PlaceBuiltUnit(u);
    if (!estimate) gGameHooks.RecordReplayLogEvent3(u, area);
  }
}

// Half of the pool goes to the old owner's first land neighbour of the
// same nation; the rest is lost.
void PassOnPopulationPool(uint32_t area, uint32_t oldOwner) {
  // Runs after the area has its new owner, which is why the old one is passed in and not read from
  // the record.
  AreaRecord& a = gAreas[area];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int32_t n = a.neighbours[k];
    // The neighbour list ends at the first 0.
    if (n == 0) break;
    if (!IsArea(n) || IsSea(static_cast<uint32_t>(n))) continue;
    AreaRecord& b = gAreas[n];
    if (b.owner != oldOwner || b.nation != a.nation) continue;
    // A pool of 10 gives the neighbour 5. Only the first match gets a share.
    b.popPool += a.popPool / 2;
    break;
  }
  // The pool is emptied even when no neighbour qualified, so the new owner never inherits it.
  a.popPool = 0;
}

// The nation a captured installation flies for its new owner.
uint32_t CapturedNation(uint32_t unit, uint32_t area, uint32_t newOwner) {
  uint32_t nation = gUnits[unit].nation;
  // A factory keeps its nation. Other installations take the area's nation when the new owner is
  // on the side of that nation's controller, else the new owner's active nation.
  if (gUnits[unit].type != UNIT_FACTORY) {
    const uint32_t areaNation = gAreas[area].nation;
    nation = SameSide(newOwner, politics::Controller(areaNation)) ? areaNation : PlayerActiveNation(newOwner);
  }
  const uint32_t entries = std::min<uint32_t>(gVichyTable.count, 8);
  for (uint32_t i = 0; i < entries; ++i) {
    const VichyEntry& v = gVichyTable.entries[i];
    // The loop goes on after a match, so entries can chain: if one turns nation A into B and a
    // later one turns B into C, the unit ends as C.
    if (v.player == newOwner && v.value == nation) nation = v.nation;
  }
  return nation;
}

void CaptureInstallation(uint32_t unit, uint32_t area, uint32_t newOwner) {
  UnitRecord& u = gUnits[unit];
  u.damage = kCapturedDamage;
  u.damage2 = kCapturedDamage;
  // The unit is logged as gone while it still has its old owner and logged again once owner and
  // nation have changed, so the replay shows the change of hands. Keep the two calls on either
  // side of the assignments.
  gGameHooks.RecordReplayLogUnitGone(unit);
  u.owner = newOwner;
  u.nation = CapturedNation(unit, area, newOwner);
  gGameHooks.RecordReplayLogEvent3(unit, area);
  gNetHooks.NetBroadcastUnit(unit);
}

void DestroyUnit(uint32_t unit) {
  // Sent before the deletion, while the unit's record still exists.
  gGameHooks.NetSendUnitDestroyed(unit, 1);
  DeleteUnit(unit, false, true);
}

// The units of other owners standing in the area or being built there;
// those of spared (the liberator who handed the area back) stay.
void TakeOverUnits(uint32_t area, uint32_t newOwner, uint32_t spared) {
  for (uint32_t u = 1; u < politics::UnitEnd(); ++u) {
    if (!IsLiveUnit(u)) continue;
    const UnitRecord& unit = gUnits[u];
    if (unit.owner == newOwner || (spared != 0 && unit.owner == spared)) continue;
    const bool installation = TypeOfUnit(u) == kInstallationKind;
    // The unit held in gSelection is passed over, neither captured nor destroyed.
    if (unit.area == area && u != gSelection.heldUnit) {
      if (installation) {
        CaptureInstallation(u, area, newOwner);
      } else {
        DestroyUnit(u);
      }
    } else if (unit.area == 0 && unit.buildArea == area) {
      if (installation && unit.type != UNIT_FACTORY) {
        gUnits[u].owner = newOwner;
        // An unfinished installation changes hands at the price of one more step of building.
        // Factories do not get this and fall to the test below.
        gUnits[u].buildRemaining += 1;
        gNetHooks.NetBroadcastUnit(u);
      } else if (static_cast<int32_t>(unit.buildRemaining) >= 1) {
        DestroyUnit(u);
      }
    }
  }
}

void WarReadinessOfCapture(uint32_t area, uint32_t newOwner, uint32_t oldOwner) {
  constexpr uint32_t kAreaSoviet = 25;
  constexpr uint32_t kAreaUs = 319;
  // This pair of players is settled first and for any area. The other cases need PLAYER_GER or
  // PLAYER_JAP taking one of two particular areas from PLAYER_UN.
  if (newOwner == PLAYER_JAP && oldOwner == PLAYER_CHI) {
    gTurnHooks.ChangeUsWarReadiness(17, 0, 0, 0, nullptr);
    return;
  }
  if (newOwner != PLAYER_GER && newOwner != PLAYER_JAP) return;
  if (oldOwner != PLAYER_UN) return;
  if (area == kAreaSoviet) {
    gTurnHooks.ChangeUsWarReadiness(11, 0, 0, 0, nullptr);
    gTurnHooks.ChangeSovietWarReadiness(11, 0, 0, 0, nullptr);
  } else if (area == kAreaUs) {
    gTurnHooks.ChangeUsWarReadiness(12, 0, 0, 0, nullptr);
  }
}

void RecordOwnerChange(uint32_t area, uint32_t newOwner, uint32_t oldOwner) {
  // Logged before the owner is overwritten; the turn replay event follows after it. The old owner
  // is passed by value, so both calls get the right pair.
  gGameHooks.RecordReplayLogEvent8(area, newOwner, oldOwner);
  gAreas[area].owner = newOwner;
  ReplayAppendEvent(area, newOwner, oldOwner);
}

// The order of steps matters: whatever depends on the old holder is read or counted first, then
// the owner changes, then the occupation offer may change it once more, and only then are units
// taken over for the final owner.
void ChangeLandAreaOwner(uint32_t area, uint32_t newOwner, bool restore) {
  AreaRecord& a = gAreas[area];
  const uint32_t oldOwner = a.owner;
  gCombatServiceHooks.FlagUnitsInTakenArea(area, newOwner);
  // Counted before TakeOverUnits can capture or destroy units in the area; it caps the resource
  // pool further down.
  const int32_t halfResources = CountUnits(0, area, UNIT_RESOURCE) / 2;
  WarReadinessOfCapture(area, newOwner, oldOwner);
  uint32_t liberator = 0;
  // Filled only at the first capture, so later changes of hands keep the first owner on record.
  if (a.originalOwner == 0) a.originalOwner = static_cast<uint16_t>(oldOwner);
  RecordOwnerChange(area, newOwner, oldOwner);
  if (restore) {
    if (IsNation(a.nation)) {
      gNations[a.nation].controller = newOwner;
      gNations[a.nation].originalController = newOwner;
    }
  } else if (OfferOccupation(area, newOwner)) {
    // The offer was accepted and the area already belongs to the controller. From here on that
    // player is the new owner, and the one who took the area is remembered so that its units are
    // spared.
    liberator = newOwner;
    newOwner = a.owner;
  }
  if (a.fort > 0) --a.fort;
  a.partisans = 0;
  a.ownerChangeWord = 0;
  PassOnPopulationPool(area, oldOwner);
  // What is left of the pool is a random draw, held to half the resource units. With 7 such units
  // the half is 3, so a draw of 12 leaves 3 and a draw of 2 leaves 2.
  const int32_t drawn = RandomBelow(gRandom, static_cast<int32_t>(std::min<uint32_t>(a.resPool, INT32_MAX)));
  a.resPool = static_cast<uint32_t>(std::max(0, std::min(drawn, halfResources)));
  // A liberator's unit that has no home to go to stays with its ally.
  TakeOverUnits(area, newOwner, liberator);
  CreateVichy();
}

// Kind 1 of a COUNTRY_SURRENDER_NATION entry.
void SurrenderUnitsOfNation(uint32_t defender, int32_t type, int32_t unitNation) {
  for (uint32_t u = 1; u < politics::UnitEnd(); ++u) {
    if (!IsLiveUnit(u)) continue;
    const UnitRecord& unit = gUnits[u];
    if (unit.owner != defender || unit.nation != static_cast<uint32_t>(unitNation)) continue;
    // Type 0 stands for any type, here and in SurrenderUnitsInAreas.
    if (type != 0 && unit.type != static_cast<uint32_t>(type)) continue;
    if (!IsArea(unit.area)) continue;
    const AreaRecord& a = gAreas[unit.area];
    // On land the unit goes only if the defender still holds the area and, when the entry names a
    // type, only if the area is also of the unit's nation. Units at sea skip both tests.
    if (!IsSea(unit.area)) {
      if (a.owner != defender) continue;
      if (type != 0 && a.nation != static_cast<uint32_t>(unitNation)) continue;
    }
    if (GetUnitAttribute(u, ATTR_CLASS, false) == 5) continue;
    DestroyUnit(u);
  }
}

// Kind 2 of a COUNTRY_SURRENDER_AREA entry.
void SurrenderUnitsInAreas(uint32_t defender, int32_t type, const int32_t* areas, uint32_t areaCount) {
  for (uint32_t k = 0; k < areaCount; ++k) {
    const int32_t area = areas[k];
    if (!IsArea(area)) continue;
    for (uint32_t u = 1; u < politics::UnitEnd(); ++u) {
      // Tested anew for each listed area, since units may have been destroyed for an earlier one.
      if (!IsLiveUnit(u)) continue;
      const UnitRecord& unit = gUnits[u];
      if (unit.owner != defender || (type != 0 && unit.type != static_cast<uint32_t>(type))) continue;
      const bool standing = unit.area == static_cast<uint32_t>(area);
      // Unlike the rule by nation, this one also takes units still being built for the area, and
      // it does not ask who owns the area.
      const bool building = unit.area == 0 && unit.buildArea == static_cast<uint32_t>(area);
      if (standing || building) DestroyUnit(u);
    }
  }
}

void ApplySurrenderEntries(uint32_t nation, uint32_t defender) {
  const uint32_t count = std::min<uint32_t>(gCountrySurrenderTable.count, 20);
  for (uint32_t i = 0; i < count; ++i) {
    // Entry layout: kind, surrendering nation and unit type come first. Kind 1 then reads the
    // units' nation from the fourth place, kind 2 reads fifteen areas from the fifth place on.
    const int32_t* e = gCountrySurrenderTable.entries[i];
    if (e[1] != static_cast<int32_t>(nation)) continue;
    if (e[0] == 1) SurrenderUnitsOfNation(defender, e[2], e[3]);
    if (e[0] == 2) SurrenderUnitsInAreas(defender, e[2], e + 4, 15);
  }
}

}  // namespace

void ApplyAttackConsequences(uint32_t area, uint32_t attacker, bool skipInstant) {
  if (!IsArea(area) || !IsPlayer(attacker)) return;
  // Nation and owner are copies because at sea SeaDefender replaces them with those of the
  // defending unit. They also keep the holder at the time of the attack for the later steps,
  // whatever the calls between do to the area.
  uint32_t nation = gAreas[area].nation;
  uint32_t owner = gAreas[area].owner;
  // Raised first, so that new defenders are already in the area when WarOfUnitsAndDefenderSupply
  // looks for units to supply.
  if (!skipInstant) CreateInstantUnits(nation, attacker, area, false, false);
  if (!IsSea(area)) {
    if (gAreas[area].atWar == 0) MarkLandAreaAtWar(area, attacker);
  } else if (!SeaDefender(area, attacker, &owner, &nation)) {
    // An attack at sea with nobody to defend has no political consequences.
    return;
  }
  ApplyGoHostile(nation, attacker);
  NeutralJoinsSide(area, attacker, owner, nation);
  NeutralAttackedEffects(attacker, area, nation);
  WaitForEventMessages();
  if (gAreas[area].frozen != 0 && owner != attacker) NationsOfPlayerAtWar(owner, attacker, PLAYER_COUNT);
  ApplyCauseWar(area, attacker, owner);
  if (owner >= 1 && owner < PLAYER_COUNT && owner != attacker) gPlayerStates[owner].attackedBy[attacker] = 1;
  // Must come before the block below, which sets the nation's war flags and would make this test
  // fail.
  if (nation == kNation21 && attacker == PLAYER_UN && gNations[kNation21].atWar[PLAYER_UN] == 0 &&
      gNations[kNation10].atWar[PLAYER_GER] == 0) {
    gTurnHooks.ChangeUsWarReadiness(14, 0, 0, 0, nullptr);
  }
  if (IsNation(nation) && nation != kNation22 && owner < PLAYER_COUNT) {
    NationRecord& n = gNations[nation];
    // Nothing changes when the nation is already at war with the attacker, or is at war with the
    // very player who owns the area.
    if (n.atWar[attacker] == 0 && owner != attacker && n.atWar[owner] == 0) {
      n.hostile = 1;
      if (nation == kNation8) {
        n.atWar[attacker] = 1;
      } else {
        for (uint32_t p = 1; p < PLAYER_COUNT; ++p) {
          if (SameSide(p, attacker)) n.atWar[p] = 1;
        }
      }
      gNetHooks.NetSendNationRecord(nation);
    }
  }
  WarOfUnitsAndDefenderSupply(area, attacker, owner);
}

void CreateInstantUnits(uint32_t nation, uint32_t attacker, uint32_t area, bool estimate, bool withoutLand) {
  if (!IsArea(area) || !IsPlayer(attacker) || gAreas[area].owner == attacker) return;
  // The battle driver raises the fixed response itself before a real battle.
  if (estimate) {
    NeutralInvasionResponse(nation, attacker, area, true);
  } else {
    // Mobilize uses up its rules, so it is left out of an estimate.
    Mobilize(nation, attacker);
  }
  MakeInstantUnits(nation, attacker, area, estimate, withoutLand);
}

// Lists the units an attack would raise without creating them or touching any counter. It repeats
// the conditions of NeutralInvasionResponse and shares InstantRuleUnits with MakeInstantUnits, so
// a change to the response must be made here too. Mobilized militia is not part of the plan.
std::vector<InstantUnitOrder> PlanInstantUnits(uint32_t nation, uint32_t attacker, uint32_t area, bool withoutLand) {
  std::vector<InstantUnitOrder> plan;
  if (!IsArea(area) || !IsPlayer(attacker) || gAreas[area].owner == attacker) return plan;
  if (attacker == PLAYER_UN && nation == kNation3 && gAreas[area].owner == PLAYER_NEU && gNeutral3Response == 0) {
    for (const auto& [at, n] : {std::pair{kResponseAreaA, 5u}, std::pair{kResponseAreaB, 2u}}) {
      if (IsArea(at)) plan.push_back({UNIT_INFANTRY, PLAYER_NEU, gAreas[at].nation, at, n});
    }
  }
  const AreaRecord& a = gAreas[area];
  if (a.population < 1 || a.nation != nation) return plan;
  const uint32_t count = std::min<uint32_t>(gInstantUnitRules.count, 60);
  for (uint32_t i = 0; i < count; ++i) {
    const InstantUnitRule& e = gInstantUnitRules.entries[i];
    const int32_t n = InstantRuleUnits(e, nation, attacker, area, withoutLand);
    const auto type = static_cast<uint32_t>(e.unitType);
    if (n <= 0) continue;
    // Supply units are left out of the plan when supplies are not required or the owner banks its
    // supply.
    if (type == UNIT_SUPPLY && (PlayerOptionWord(PLAYER_NONE, OPTION_NO_SUPPLIES_REQUIRED) != 0 ||
                                PlayerBanksSupply(a.owner))) {
      continue;
    }
    plan.push_back({type, a.owner, nation, area, static_cast<uint32_t>(n)});
  }
  return plan;
}

void NeutralInvasionResponse(uint32_t nation, uint32_t attacker, uint32_t area, bool estimate) {
  if (attacker != PLAYER_UN || nation != kNation3 || !IsArea(area)) return;
  if (gAreas[area].owner != PLAYER_NEU || gNeutral3Response != 0) return;
  // The response comes once per game state: gNeutral3Response blocks the next one. An estimate
  // leaves the flag at 0, so the real response can still follow.
  if (!estimate) {
    gNeutralStatus.leaning[kNation3] = 0;
    gNeutral3Response = 1;
  }
  RaiseNeutralInfantry(kResponseAreaA, 5, estimate);
  RaiseNeutralInfantry(kResponseAreaB, 2, estimate);
  if (!estimate) gTurnHooks.ChangeUsWarReadiness(13, 0, 0, 0, nullptr);
}

void ChangeAreaOwner(uint32_t area, uint32_t newOwner, bool restore) {
  if (!IsArea(area) || newOwner >= PLAYER_COUNT || gAreas[area].owner == newOwner) return;
  // For a sea area the recorded owner is not changed; only the updates below run.
  if (!IsSea(area)) ChangeLandAreaOwner(area, newOwner, restore);
  ClearDistancesAfterOwnerChange(area);
  // Sent after the land change is complete, so the others receive the final owner even when the
  // area was handed on to an ally.
  SendArea(area);
  politics::SendPoliticalBlock();
  gInterfaceHooks.TriggerEventVideo(1, static_cast<int32_t>(area), 0);
  gGameHooks.RecomputeAreaStatus(0);
}

bool OfferOccupation(uint32_t area, uint32_t newOwner) {
  if (!IsArea(area)) return false;
  const uint32_t nation = gAreas[area].nation;
  if (!IsNation(nation)) return false;
  const uint32_t c = gNations[nation].originalController;
  // The offer is made only to an ally of the nation's original controller, never to that
  // controller itself.
  if (newOwner == c || !IsPlayer(c) || !SameSide(newOwner, c)) return false;
  if (PlayerOptionWord(newOwner, OPTION_COMPUTER_CONTROLLED) != 0) return false;
  // Only the answer 0 hands the area back; any other leaves it with newOwner, as do the refusals
  // above.
  if (gPoliticalEventHooks.AskYesNoNetworked(u"@20@Occupy Area") != 0) return false;
  const uint32_t controller = gNations[nation].controller;
  // The capture itself was recorded before this call, so an accepted offer adds a second change of
  // owner to the replay.
  RecordOwnerChange(area, controller, gAreas[area].owner);
  uint32_t moved = 0;
  for (uint32_t u : politics::UnitsStandingIn(area)) {
    if (moved >= kOccupationMoveLimit) break;
    // Units aboard a carrier are not sent home on their own.
    if (!IsLiveUnit(u) || gUnits[u].owner != newOwner || CarrierOf(u) != 0) continue;
    const uint32_t home = UnitHomeArea(u);
    // A unit without a home elsewhere stays rather than leave the map.
    if (!IsArea(home) || home == area) continue;
    PlaceUnit(u, home, false, false);
    gGameHooks.NetSendUnitMove(u, home);
    ++moved;
  }
  return true;
}

void CheckCountrySurrender(uint32_t area, uint32_t defender) {
  bool surrendered = false;
  const uint32_t count = std::min<uint32_t>(gSurrenderTargetTable.count, 8);
  for (uint32_t i = 0; i < count; ++i) {
    SurrenderTarget& t = gSurrenderTargetTable.entries[i];
    if (t.player < 1 || static_cast<uint32_t>(t.player) != defender) continue;
    int32_t listed = 0;
    // Starts at 1 because the area just fought over counts as lost, whoever its record names as
    // owner.
    int32_t lost = 1;
    bool names = false;
    for (int32_t a : t.areas) {
      // A 0 is an unused place and not the end of the list.
      if (a == 0) continue;
      ++listed;
      if (static_cast<uint32_t>(a) == area) {
        names = true;
      } else if (!IsArea(a) || gAreas[a].owner != defender) {
        ++lost;
      }
    }
    // The country gives in when at most one listed area is left to it. With four listed, this area
    // and one more lost give 4 - 2 = 2 and it fights on; a third loss gives 1 and it surrenders.
    if (!names || listed - lost >= 2) continue;
    // Ends the text at its last place, so that neither the message log nor the network call can
    // read past the array.
    t.text[127] = 0;
    AddMessage(t.text);
    gNetHooks.NetSendLogLine(t.text, 0);
    if (t.nation > 0) ApplySurrenderEntries(static_cast<uint32_t>(t.nation), defender);
    // Retires the entry: the player test at the top of the loop skips it from now on, so a country
    // surrenders once.
    t.player = 0;
    surrendered = true;
  }
  if (!surrendered) return;
  gGameHooks.RecomputeAreaStatus(0);
  MarkAllAreasDirty();
  gMapDirty = 1;
}

void NeutralLeaningAfterBattle(uint32_t attacker, uint32_t defender, uint32_t nation) {
  if (defender != PLAYER_NEU || !IsNation(nation) || nation == kNation22 || !IsPlayer(attacker)) return;
  const uint32_t side = gAllyList[attacker];
  if (side >= PLAYER_COUNT) return;
  const int32_t p = gJoinAllianceTable[nation][side];
  // The table gives the player this nation would join because of the attacker's side. One on the
  // attacker's own side is of no use and ends it here.
  if (p < 1 || p >= static_cast<int32_t>(PLAYER_COUNT) || SameSide(static_cast<uint32_t>(p), attacker)) return;
  const auto partner = static_cast<uint32_t>(p);
  // The partner needs at least one nation under its control; the first one found stands for it in
  // the test of hostility below.
  uint32_t first = 0;
  for (uint32_t n = 1; n < NATION_SLOTS && first == 0; ++n) {
    if (gNations[n].controller == partner) first = n;
  }
  if (first == 0) return;
  // While the partner is not yet hostile, a single nation of one of its allies is put under its
  // control; the break stops after the first.
  if (gNations[first].hostile == 0) {
    for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
      const uint32_t c = gNations[n].controller;
      if (c == partner || c == 0 || !SameSide(c, partner)) continue;
      gNations[n].controller = partner;
      gNetHooks.NetSendNationRecord(n);
      break;
    }
  }
  gNeutralStatus.leaning[nation] = (partner == PLAYER_GER || partner == PLAYER_JAP) ? 0 : 6;
  politics::SendPoliticalBlock();
}

// Holds up the caller until the popup is closed, while PumpFrame keeps the program running. With
// no message queued it returns at once.
void WaitForEventMessages() {
  if (gMessageList.count == 0) return;
  if (GetScreenLayerById(kEventPopupScreen) <= 0) ShowScreen(kEventPopupScreen);
  bool noticeSent = false;
  // gRunning is tested as well, so that quitting the game ends the wait even with the popup open.
  while (gRunning != 0 && GetScreenLayerById(kEventPopupScreen) > 0) {
    PumpFrame(kPumpCaller);
    if (!noticeSent && gNetGameActive && gNetHost) {
      const uint32_t close = gScreenTimers.eventPopupCloseTime;
      const uint32_t now = gGameHooks.Milliseconds();
      // With a close time of 12000, at 6000 the sum 11000 lies before it and the notice is sent;
      // at 8000 the sum 13000 does not. A close time of 0 sends none.
      if (close != 0 && TimeBefore(now + kHostPauseNoticeMs, close)) {
        gNetHooks.NetSendLogLine(u"@4085@Host has paused combat please wait.", 0);
        noticeSent = true;
      }
    }
  }
}

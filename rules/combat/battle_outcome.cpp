/*
 * Settles a fought battle: it tallies the losses, compares the strength left on both sides, hands
 * over the area and clears out units that may not stay. DecideBattleOutcome leads, sending
 * aircraft to their bases and then passing the loser's units through DestroySurroundedUnits to
 * RetreatUnit, which takes its destination from ChooseRetreatArea. Aircraft whose base is no
 * longer valid join the same retreat path. These steps change the live unit records, and one
 * unit's move can remove another, so loops work on copied id lists and check each unit again.
 */
#include "rules/combat/battle_outcome.h"

#include <algorithm>
#include <vector>

#include "engine/printf.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/battle_state.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "rules/combat/battle_object.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/movement/combat_support.h"
#include "rules/movement/move_check.h"
#include "rules/movement/step_cost.h"
#include "rules/politics/neutral_nations.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/phase_machine.h"

// Start time given to the latest retreat animation; it lies in the future while several units wait
// their turn.
uint32_t gLastRetreatAnimTime = 0;

namespace {

constexpr uint32_t kMaxAreaUnits = 2000;

bool IsSea(uint32_t area) { return area > 0 && area < AREA_SLOTS && gAreas[area].kind == AREA_KIND_SEA; }
// Not the opposite of IsSea: both are false for area 0 and for numbers out of range.
bool IsLand(uint32_t area) { return area > 0 && area < AREA_SLOTS && gAreas[area].kind != AREA_KIND_SEA; }

const char16_t* TypeName(uint32_t unit) {
  const uint32_t type = gUnits[unit].type;
  return gUnitTypeNames[type < UNIT_TYPE_SLOTS ? type : 0];
}

// Every unit standing in the area (any owner), in id order.
std::vector<uint32_t> UnitsOfArea(uint32_t area, uint32_t player = 0) {
  std::vector<uint32_t> ids(kMaxAreaUnits);
  const uint32_t n = UnitsInArea(area, ids.data(), kMaxAreaUnits, player, 0);
  ids.resize(n);
  // The list is a snapshot, so callers may move or delete units while looping over it; sorting
  // makes the order of their effects independent of the area's own unit order.
  std::sort(ids.begin(), ids.end());
  return ids;
}

void Popup(const char16_t* text) { gInterfaceHooks.ShowMessagePopupLogged(text); }

void Destroy(uint32_t unit, bool recompute) {
  gGameHooks.NetSendUnitDestroyed(unit, 1);
  DeleteUnit(unit, recompute, true);
}

// Glides the unit to the area and places it there.
void MoveUnitTo(uint32_t unit, uint32_t to, int32_t delay) {
  // Read before PlaceUnit changes the record, as the animation needs both ends of the move.
  const uint32_t from = gUnits[unit].area;
  gInterfaceHooks.StartMoveAnimation(0, unit, from, to, -delay, 0, nullptr);
  gNetHooks.NetSendMoveAnimation(unit, from, to, -delay, 0);  // message 15
  PlaceUnit(unit, to, false, true);
  gGameHooks.NetSendUnitMove(unit, to);
}

// Counts undamaged units only. At sea a heavy and a light fleet make 2 + 1 = 3, on land the same
// two make 0, and types not listed, aircraft among them, add nothing.
int32_t Strength(uint32_t area, uint32_t player) {
  const bool sea = IsSea(area);
  int32_t strength = 0;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (const uint32_t unit = NextAreaUnit(walk, area, 0, static_cast<int32_t>(player), 0)) {
    const UnitRecord& u = gUnits[unit];
    if (u.damage != 0) continue;
    switch (u.type) {
      case UNIT_INFANTRY:
      case UNIT_MILITIA:
      case UNIT_AIRBORNE:
      case UNIT_ARMOR: strength += 1; break;
      case UNIT_HEAVY_FLEET: strength += sea ? 2 : 0; break;
      case UNIT_LIGHT_FLEET: strength += sea ? 1 : 0; break;
      case UNIT_CARRIER_FLEET:
        if (sea) {
          const uint32_t fleet = CarrierFleetOf(unit);
          // A carrier fleet is worth 2 when the unit CarrierFleetOf names for it stands in this
          // same area, otherwise 1.
          strength += fleet != 0 && gUnits[fleet].area == area ? 2 : 1;
        }
        break;
      default: break;
    }
  }
  return strength;
}

bool FortCountsForOwner(uint32_t area) {
  const AreaRecord& a = gAreas[area];
  if (a.fort == 0) return false;
  const uint32_t n = std::min<uint32_t>(gNoFortTable.count, 8);
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t other = gNoFortTable.entries[i][1];
    if (gNoFortTable.entries[i][0] != static_cast<int32_t>(area)) continue;
    // A table row cancels the fort while its second area belongs to someone other than the fort's
    // owner. At most eight rows are looked at, whatever the count says.
    if (other > 0 && other < static_cast<int32_t>(AREA_SLOTS) && gAreas[other].owner != a.owner) return false;
  }
  return true;
}

void RecordReplay(uint32_t area) {
  gGameHooks.RecordReplayLogBattle(area);
  gGameHooks.RecordReplayLogBattle(0);
}

// Class 3 units of the owner in the area (records).
int32_t SurfaceShips(uint32_t owner, uint32_t area) {
  return CountUnitsWithAttribute(static_cast<int32_t>(owner), area, ATTR_CLASS, 3);
}

bool NavalRetreatBlocked(uint32_t unit, uint32_t sea) {
  const uint32_t own = gUnits[unit].owner;
  const int32_t mine = SurfaceShips(own, sea);
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) {
    // Rivals are compared one at a time and a tie does not block: with 2 ships of one's own, two
    // others holding 2 each leave the sea open.
    if (p != own && SurfaceShips(p, sea) > mine) return true;
  }
  return false;
}

}  // namespace

void TallyBattleLosses(BattleObject& battle) {
  if (battle.simulated != 0) return;
  for (const Combatant& c : battle.combatants) {
    if (c.unit < 1 || c.unit >= UNIT_SLOTS) continue;
    UnitRecord& u = gUnits[c.unit];
    if (c.owner >= PLAYER_COUNT || c.type >= UNIT_TYPE_SLOTS) continue;
    if (u.owner == battle.attacker && IsLiveUnit(c.unit) && UnitCombatClass(c.unit, 0) == COMBAT_CLASS_NAVAL) {
      u.takenAreaFlag = 1;
    }
    // Static units enter the tally only when the attack was aimed at factories, rail or resources.
    if (c.unitClass == 5 && gAttackKind != ATTACK_FACTORIES && gAttackKind != ATTACK_RAIL &&
        gAttackKind != ATTACK_RESOURCES) {
      continue;
    }
    // A record that now holds another type means the listed unit is gone. Damage that has reached
    // the capacity counts as destroyed even while the record is still live.
    const bool alive = IsLiveUnit(c.unit) && u.type == c.type && u.damage < c.capacity;
    if (alive) {
      if (c.type >= UNIT_RAIL_LINE && c.type <= UNIT_RESOURCE) {
        // These types count damage levels gained in this battle: 1 at the start and 3 now adds 2.
        // Other types count once per damaged unit.
        const int32_t gained = u.damage - static_cast<int32_t>(u.damageAtBattleStart);
        if (gained >= 1) gBattle.damaged[c.owner][c.type] = static_cast<uint16_t>(gBattle.damaged[c.owner][c.type] + gained);
      } else if (u.damage >= 1) {
        ++gBattle.damaged[c.owner][c.type];
      }
    } else {
      ++gBattle.destroyed[c.owner][c.type];
    }
  }
}

void CountBattleCargoLoss(uint32_t player, uint32_t type, bool wasDamaged, uint32_t count) {
  if (player >= PLAYER_COUNT || type >= UNIT_TYPE_SLOTS) return;
  gBattle.destroyed[player][type] = static_cast<uint16_t>(gBattle.destroyed[player][type] + count);
  // A unit already tallied as damaged moves over to destroyed instead of counting twice; the
  // damaged count stops at 0.
  if (wasDamaged) {
    const uint16_t d = gBattle.damaged[player][type];
    gBattle.damaged[player][type] = static_cast<uint16_t>(d > count ? d - count : 0);
  }
}

void DecideBattleOutcome(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t replayArea) {
  if (area < 1 || area >= AREA_SLOTS) return;
  const AreaRecord& a = gAreas[area];
  const bool sea = IsSea(area);
  const int32_t attack = Strength(area, attacker);
  const int32_t defence = Strength(area, defender);
  // The attacker needs this many times the defender's strength. A fort and an area of kind 4
  // together make it 4, so a defence of 2 holds against 7 and falls to 8.
  int32_t ratio = 2;
  if (FortCountsForOwner(area)) ++ratio;
  if (a.kind == 4 || a.kind == 5) ++ratio;
  // The attacker's aircraft go back to base whichever side wins.
  RebaseAirUnitsInArea(area, attacker);
  const int32_t submarines = CountUnits(static_cast<int32_t>(attacker), area, UNIT_SUBMARINE_FLEET);

  bool wins;
  const uint32_t tutorial = gCombatHooks.TutorialBattleOutcome();
  // Bit 8 outranks bit 1, so a value of 9 is still a defeat.
  if ((tutorial & 8) != 0) {
    wins = false;
  } else if ((tutorial & 1) != 0) {
    wins = true;
  } else {
    const uint32_t firedAt = defender < PLAYER_COUNT ? gPlayerStates[defender].firedAtCount : 0;
    // Against a defence of 0, any attack strength suffices; otherwise the defender must also have
    // been fired at. At sea, submarines alone win against a defence of 0.
    wins = (attack >= 1 && attack >= ratio * defence && (defence == 0 || firedAt > 0)) ||
           (sea && defence == 0 && (attack > 0 || submarines > 0));
  }

  if (wins) {
    // A sea won by nothing but submarines does not change hands and goes on to the undecided
    // ending below.
    if (!(sea && CountCombatUnits(static_cast<int32_t>(attacker), area) <= submarines)) {
      gBattle.loser = static_cast<uint16_t>(defender);
      RecordReplay(area);
      // Ownership changes only after the retreats. A defending aircraft based in this very area
      // therefore still finds its base valid, stays put, and is sent off by the next call.
      RebaseAirUnitsInArea(area, defender);
      DestroySurroundedUnits(area, defender, false);
      if (attacker == gCurrentPlayer) DiplomaticEffects(attacker, area);
      gPoliticalEventHooks.ChangeAreaOwner(area, attacker, false);
      gCombatHooks.NetSendPoliticalBlock();
      return;
    }
  } else if (!(a.owner == attacker && !sea)) {
    // At sea the defender holds only with combat units besides submarines. On land the attacker is
    // thrown back, unless the area was already the attacker's.
    if (!sea || CountCombatUnits(static_cast<int32_t>(defender), area) >
                    CountUnits(static_cast<int32_t>(defender), area, UNIT_SUBMARINE_FLEET)) {
      gBattle.loser = static_cast<uint16_t>(attacker);
      RecordReplay(replayArea);
      DestroySurroundedUnits(area, attacker, false);
      gPoliticalEventHooks.ChangeAreaOwner(area, defender, false);
      gCombatHooks.NetSendPoliticalBlock();
      return;
    }
  }
  // Undecided: no owner changes, nobody retreats and the loser field is left as it was.
  RecordReplay(replayArea);
  gCombatHooks.NetSendPoliticalBlock();
}

// Sends the player's units out of the area and destroys those that cannot leave. Supply units and
// units of type-of-unit 5 stay, as do submarines at sea unless allowSea is set.
void DestroySurroundedUnits(uint32_t area, uint32_t player, bool allowSea) {
  if (area < 1 || area >= AREA_SLOTS) return;
  const bool sea = IsSea(area);
  for (const uint32_t unit : UnitsOfArea(area)) {
    if (!IsLiveUnit(unit) || gUnits[unit].area != area) continue;
    const UnitRecord& u = gUnits[unit];
    const bool leaves = u.owner == player && u.type != UNIT_SUPPLY &&
                        GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT) != 5 &&
                        !(u.type == UNIT_SUBMARINE_FLEET && sea && !allowSea);
    if (leaves) {
      const uint32_t to = RetreatUnit(unit, area, allowSea);
      if (to == 0 || !IsLiveUnit(unit)) continue;  // destroyed with its own message
      // u refers to the live record, so this is the area after the retreat. A unit still here is
      // lost, unless it belongs to a carrier fleet.
      if ((u.area == area || u.area == 0) && CarrierFleetOf(unit) == 0) {
        char16_t text[1536];
        FormatN(1536, text, u"@141@%s %s is surrounded and DESTROYED.", PlayerNameText(player), TypeName(unit));
        Popup(text);
        Destroy(unit, false);
      }
      continue;
    }
    const uint32_t fleet = CarrierFleetOf(unit);
    // Reached by units that need not leave, other owners' included: airgroups catch up with their
    // fleet, and the current player's aircraft return to base.
    if (u.type == UNIT_CARRIER_AIRGROUP && fleet != 0) {
      if (gUnits[fleet].area != u.area) MoveUnitTo(unit, gUnits[fleet].area, 0);
    } else if (u.owner == gCurrentPlayer && GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT) == 1 && u.baseArea != 0 &&
               u.baseArea < AREA_SLOTS && u.baseArea != u.area) {
      MoveUnitTo(unit, u.baseArea, 0);
    }
  }
}

uint32_t RetreatUnit(uint32_t unit, uint32_t area, bool allowSea) {
  if (!IsLiveUnit(unit)) return 0;
  uint32_t destination = ChooseRetreatArea(unit, area, 0, false, allowSea);
  // The second search also admits frozen areas, so they are used only when nothing else is found.
  if (destination == 0) destination = ChooseRetreatArea(unit, area, 0, true, allowSea);
  UnitRecord& u = gUnits[unit];
  if (destination == 0) {
    char16_t text[1536];
    FormatN(1536, text, u"@177@%s is unable to retreat and is destroyed.", TypeName(unit));
    Popup(text);
    Destroy(unit, true);
    return 0;
  }
  bool forced = false;
  if (GetUnitAttribute(unit, ATTR_CLASS) == 2 && !(destination == 58 && u.area == 56)) {
    int32_t mode = MOVE_MODE_LAND;
    // When no land move is possible the unit still gets away, but pays with damage once it has
    // been placed. The move from area 56 to 58 is exempt.
    if (!CanMoveUnit(unit, u.area, destination, &mode, nullptr, nullptr, 0x3801, nullptr)) {
      char16_t text[1536];
      FormatN(1536, text, u"@4088@%s is forced to retreat across the sea and is damaged.", TypeName(unit));
      Popup(text);
      forced = true;
    }
  }
  const uint32_t now = gGameHooks.Milliseconds();
  int32_t delay = 0;
  const uint32_t due = gLastRetreatAnimTime + RETREAT_ANIMATION_GAP_MS;
  // Spaces the animations out. If the last starts at 5000, the gap were 300 and now is 4900, the
  // delay is 400 and the new mark 5300. The signed difference keeps working when the clock wraps.
  if (static_cast<int32_t>(due - now) > 0) delay = static_cast<int32_t>(due - now);
  gLastRetreatAnimTime = now + static_cast<uint32_t>(delay);
  // Carrier and damage are read before the move, since placing the unit may change them.
  const uint32_t carrier = CarrierOf(unit);
  const bool carriedOther = carrier != 0 && gUnits[carrier].type != UNIT_CARRIER_FLEET;
  const bool wasUndamaged = u.damage == 0;
  MoveUnitTo(unit, destination, delay);
  if (forced || (carriedOther && wasUndamaged)) u.damage = 1;
  const uint32_t cls = UnitCombatClass(unit, 0);
  // Without the new base, the next RebaseAirUnit would send the aircraft back towards the old one.
  if (cls == COMBAT_CLASS_AIR && CarrierFleetOf(unit) == 0) u.baseArea = destination;
  if (cls == COMBAT_CLASS_LAND || cls == COMBAT_CLASS_NONFIGHTING) u.movementUsed = 999;
  return destination;
}

uint32_t ChooseRetreatArea(uint32_t unit, uint32_t area, int32_t unused, bool allowFrozen, bool allowSea) {
  (void)area;
  (void)unused;
  if (!IsLiveUnit(unit)) return 0;
  const UnitRecord& u = gUnits[unit];
  const uint32_t cls = UnitCombatClass(unit, 0);
  uint32_t answer = 0;
  // A unit of the current player that has moved goes back the way it came, latest step first. With
  // steps from areas 12, 15 and 20, it tries 20, then 15, then 12.
  if (u.owner == gCurrentPlayer && u.moveSteps > 0) {
    const uint32_t steps = std::min<uint32_t>(u.moveSteps, UNIT_MAX_MOVE_STEPS);
    if (cls != COMBAT_CLASS_AIR) {
      for (int32_t k = static_cast<int32_t>(steps) - 1; k >= 0 && answer == 0; --k) {
        const uint32_t c = u.stepFrom[k];
        if (c < 1 || c >= AREA_SLOTS) continue;
        if (cls == COMBAT_CLASS_LAND) {
          // Land units may return to a sea only if their move began there, and to land only if
          // their owner holds it.
          if (IsSea(c) && k != 0) continue;
          if (IsLand(c) && gAreas[c].owner != u.owner) continue;
        } else if (cls == COMBAT_CLASS_NAVAL && IsSea(c) && NavalRetreatBlocked(unit, c)) {
          continue;
        }
        answer = c;
      }
    } else {
      const uint32_t fleet = CarrierFleetOf(unit);
      if (fleet != 0) {
        answer = gUnits[fleet].area;
      } else if (u.stepFrom[0] > 0 && u.stepFrom[0] < AREA_SLOTS && gAreas[u.stepFrom[0]].owner == u.owner) {
        answer = u.stepFrom[0];
      }
    }
  }
  if (answer == 0 && u.type == UNIT_CARRIER_AIRGROUP) {
    const uint32_t fleet = CarrierFleetOf(unit);
    if (fleet != 0) answer = gUnits[fleet].area;
  }
  if (answer != 0) return answer;
  struct Try {
    uint32_t mode;
    uint32_t flags;
  };
  // Searches in order of preference: the first that finds an area decides, so reordering the rows
  // changes where units go. Classes without a list get 0.
  static constexpr Try kAir[] = {{5, 257}, {1, 258}, {1, 256}, {1, 56}, {1, 544}, {1, 272}};
  static constexpr Try kNaval[] = {{2, 4}, {2, 0}, {2, 48}, {2, 256}, {2, 384}, {2, 448}, {2, 2320}};
  static constexpr Try kLand[] = {{5, 1}, {5, 0}, {3, 48}, {5, 1024}};
  const Try* tries = nullptr;
  size_t n = 0;
  if (cls == COMBAT_CLASS_AIR) {
    tries = kAir;
    n = std::size(kAir);
  } else if (cls == COMBAT_CLASS_NAVAL) {
    tries = kNaval;
    n = std::size(kNaval);
  } else if (cls == COMBAT_CLASS_LAND) {
    tries = kLand;
    n = std::size(kLand);
  }
  for (size_t i = 0; i < n; ++i) {
    const uint32_t found = FindRetreatArea(unit, tries[i].mode, tries[i].flags, allowFrozen, allowSea);
    if (found != 0) return found;
  }
  return 0;
}

void RebaseAirUnit(uint32_t unit) {
  if (!IsLiveUnit(unit)) return;
  UnitRecord& u = gUnits[unit];
  if (GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT) != 1 || u.buildRemaining != 0) return;
  const uint32_t fleet = CarrierFleetOf(unit);
  if (fleet == 0) {
    const uint32_t base = u.baseArea;
    // A base at sea is valid only for a unit that has a carrier; a base on land must still belong
    // to the unit's owner.
    const bool valid = base > 0 && base < AREA_SLOTS && (CarrierOf(unit) != 0 || IsLand(base)) &&
                       (IsSea(base) || gAreas[base].owner == u.owner);
    if (!valid) {
      u.baseArea = 0;
      // RetreatUnit also records the new base, or destroys the unit if there is nowhere to go.
      RetreatUnit(unit, u.area, false);
      return;
    }
  }
  if (fleet != 0) {
    if (gUnits[fleet].area != u.area) MoveUnitTo(unit, gUnits[fleet].area, 0);
    return;
  }
  // Aircraft aboard some other carrier stay with it.
  if (CarrierOf(unit) == 0 && u.area != u.baseArea) MoveUnitTo(unit, u.baseArea, 0);
}

void RebaseAirUnitsInArea(uint32_t area, uint32_t player) {
  if (area < 1 || area >= AREA_SLOTS) return;
  for (const uint32_t unit : UnitsOfArea(area, player)) {
    if (IsLiveUnit(unit) && gUnits[unit].owner == player && UnitCombatClass(unit, 0) == COMBAT_CLASS_AIR) {
      RebaseAirUnit(unit);
    }
  }
}

// Goes through the unit records instead of one area, so aircraft anywhere on the map that have
// lost their base are caught too.
void RebasePlayerAirUnits(uint32_t player) {
  const uint32_t limit = UnitLimit();
  for (uint32_t unit = 2; unit < limit; ++unit) {
    if (IsLiveUnit(unit) && gUnits[unit].owner == player) RebaseAirUnit(unit);
  }
}

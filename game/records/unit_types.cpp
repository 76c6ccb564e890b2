/*
 * Holds the unit-type table and works out the attribute values that units and players have in
 * effect. GetUnitAttribute starts from the value stored for the unit's owner, adds the transport
 * bonus and the capability offset of its nation, and passes transport capacity on to be adjusted
 * for place and Transport Level. UnitTypeLevel has a player but no unit, so it stops after the
 * bonus; the picture choice and the atomic bomb test build on it. Sums are made in 64 bits and
 * clamped at the end, so large stored values cannot wrap.
 */
#include "game/records/unit_types.h"

#include <algorithm>
#include <limits>

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"

UnitTypeTable gUnitTypes[UNIT_TYPE_SLOTS];
UnitImageVariantTable gUnitImageVariantTable;

// Indexed by unit type, so the order must follow the type ids. Slots 0 and 22 have no name.
char16_t gUnitTypeNames[UNIT_TYPE_SLOTS][32] = {
    u"",
    u"@390@Carrier Airgroup",
    u"@391@Tactical Bomber",
    u"@392@Heavy Bomber",
    u"@393@Fighter",
    u"@394@Infantry",
    u"@395@Militia",
    u"@396@Airborne",
    u"@397@Armor",
    u"@398@Artillery",
    u"@399@Flak",
    u"@400@Supply",
    u"@401@Carrier Fleet",
    u"@402@Heavy Fleet",
    u"@403@Light Fleet",
    u"@404@Transport Fleet",
    u"@405@Submarine Fleet",
    u"@406@Rail line",
    u"@407@Factory",
    u"@408@Resource",
    u"@409@Population",
    u"@410@Research Point",
    u"",
};

char16_t gAttributeNames[ATTRIBUTE_COUNT][32] = {
    u"@442@Type of unit",
    u"@443@Air attack",
    u"@444@Ship Attack",
    u"@445@Submarine attack",
    u"@446@Land attack",
    u"@447@Torpedo attack",
    u"@448@Speed",
    u"@449@Range",
    u"@450@Evasion",
    u"@451@Armor",
    u"@452@Durability",
    u"@453@Transport capacity",
    u"@454@Amphibious capacity",
    u"@455@Cost",
    u"@456@Class",
    u"@457@Supply use",
    u"@458@Fuel use",
};

// Returns a reference, so a caller can write the word as well as read it. Arguments out of range
// get a shared scratch word that is set to 0 on each such call, so a value written there does not
// last.
int32_t& CapabilityMinimumOffset(uint32_t type, uint32_t capabilitySet) {
  static int32_t scratch;
  if (type >= UNIT_TYPE_SLOTS || capabilitySet < 1 || capabilitySet >= CAPABILITY_SETS) {
    scratch = 0;
    return scratch;
  }
  // Counts through the sets as one run of 17-word rows. Capability set 1 gives word 1106 = 65 * 17
  // + 1, which is sets[65][1]; set 49 gives 1154 = 67 * 17 + 15, which is sets[67][15].
  uint32_t word = 1105 + capabilitySet;
  return gUnitTypes[type].sets[word / ATTRIBUTE_COUNT][word % ATTRIBUTE_COUNT];
}

namespace {

constexpr uint32_t kTransportBonus = 5;

bool IsTransportCarrierType(uint32_t type) {
  return type == UNIT_RAIL_LINE || type == UNIT_TRANSPORT_FLEET;
}

int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// True when the area's port opens on the sea area.
bool AreaPortOpensOn(const AreaRecord& area, uint32_t seaArea) {
  // The stored count is held to the array size, so a larger one cannot read past ports.
  uint32_t ports = std::min<uint32_t>(area.portCount, AREA_PORTS);
  for (uint32_t i = 0; i < ports; ++i) {
    if (area.ports[i] == seaArea) return true;
  }
  return false;
}

// Transport capacity of a transport fleet standing in a sea area: the penalty
// for a costly sea area, and the first port bonus, two-step port bonus and
// hostile-coast penalty that its neighbours give, each at most once.
int64_t AdjustForSeaArea(int64_t v, uint32_t seaId, uint32_t owner) {
  const AreaRecord& sea = gAreas[seaId];
  if (sea.moveCost > 1) v -= gTransportRules[TRANSPORT_PENALTY_2MP];
  int64_t bonus1 = gTransportRules[TRANSPORT_BONUS_PORT1];
  int64_t bonus2 = gTransportRules[TRANSPORT_BONUS_PORT2];
  int64_t penalty = gTransportRules[TRANSPORT_PENALTY_HOSTILE];
  for (uint32_t i = 0; i < AREA_NEIGHBOURS; ++i) {
    int32_t n = sea.neighbours[i];
    // An unused or off-map neighbour is skipped and does not end the list.
    if (n < 1 || !IsMapArea(static_cast<uint32_t>(n))) continue;
    const AreaRecord& neighbour = gAreas[n];
    if (AreaPortOpensOn(neighbour, seaId) && SameSide(neighbour.owner, owner)) {
      v += bonus1;
      bonus1 = 0;
      bonus2 = 0;
    } else if (bonus2 != 0 && neighbour.kind == AREA_KIND_SEA) {
      for (uint32_t j = 0; j < AREA_NEIGHBOURS; ++j) {
        int32_t m = neighbour.neighbours[j];
        if (m < 1 || !IsMapArea(static_cast<uint32_t>(m))) continue;
        const AreaRecord& coast = gAreas[m];
        // The port must open on the sea area between, n, and not on the one the fleet stands in.
        if (AreaPortOpensOn(coast, static_cast<uint32_t>(n)) && SameSide(coast.owner, owner)) {
          v += bonus2;
          // Keeps the result independent of neighbour order. With bonuses 10 and 4, a two-step
          // port found first adds 4 and leaves 6 for a direct port, 10 in total; a direct port
          // found first adds 10 and clears both.
          bonus1 -= bonus2;
          bonus2 = 0;
          break;
        }
      }
    }
    if (neighbour.kind != AREA_KIND_SEA && !SameSide(neighbour.owner, owner) &&
        neighbour.owner != PLAYER_NEU && neighbour.kind != AREA_KIND_SPECIAL) {
      v -= penalty;
      penalty = 0;
    }
  }
  return v;
}

// Step 4 of the transport capacity of a unit on the map: the sea-area
// adjustments of transport fleets and the owner's Transport Level.
[[gnu::noinline]] int32_t AdjustTransportCapacity(int32_t value, const UnitRecord& u, uint32_t type,
                                                  uint32_t owner) {
  int64_t v = value;
  if (type == UNIT_TRANSPORT_FLEET && IsMapArea(u.area) && gAreas[u.area].kind == AREA_KIND_SEA) {
    v = AdjustForSeaArea(v, u.area, owner);
  }
  int32_t level = gPlayers[owner].words[OPTION_TRANSPORT_LEVEL];
  // The level is a percentage applied after the sea-area amounts, so it scales them too. Level 150
  // turns 15 into 22, as the division drops the fraction; a level of 0 or less changes nothing.
  if (level > 0 && IsTransportCarrierType(type)) v = v * level / 100;
  return ClampToInt32(v);
}

}  // namespace

int32_t GetUnitAttribute(uint32_t unit, uint32_t attribute, bool baseOnly) {
  if (attribute >= ATTRIBUTE_COUNT) return 0;
  if (unit >= UNIT_SLOTS) unit = 0;
  const UnitRecord& u = gUnits[unit];
  // A type or owner out of range falls back to row 0, which keeps the table reads below in bounds.
  const uint32_t type = u.type < UNIT_TYPE_SLOTS ? u.type : 0;
  const uint32_t owner = u.owner < PLAYER_COUNT ? u.owner : 0;
  const UnitTypeTable& table = gUnitTypes[type];
  const bool transport = attribute == ATTR_TRANSPORT_CAPACITY && unit != 0;

  int64_t v = table.sets[owner][attribute];
  if (transport && IsTransportCarrierType(type) && PlayerKeepsSupplyUnits(owner)) v += kTransportBonus;

  // The national capability offset: a positive offset is never capped; a
  // negative one may not take the value below the limit, nor below the value
  // itself when that is already below the limit.
  const uint32_t nation = u.nation < NATION_SLOTS ? u.nation : 0;
  const uint32_t set = static_cast<uint32_t>(gNationCapabilitySet[nation]);
  // The subtraction is unsigned, so set 0 wraps to a huge number and this one test admits just
  // sets 1 to 49.
  if (!baseOnly && set - 1 < CAPABILITY_SETS - 1) {
    const int64_t offset = table.sets[UNIT_SET_CAPABILITY + set][attribute];
    const int64_t limit = table.sets[UNIT_SET_LIMIT][attribute];
    // With limit 2, value 5 and offset -4 give max(1, 2) = 2, while value 1 and offset -1 give
    // max(0, 1) = 1. Offset +3 on value 5 gives 8.
    v = std::max(v + offset, std::min(v, limit));
  }

  if (transport) return AdjustTransportCapacity(ClampToInt32(v), u, type, owner);
  return ClampToInt32(v);
}

uint32_t UnitCombatClass(uint32_t unit, uint32_t type) {
  // Indexed by the stored class attribute: 3 and 4 both become naval, 0 and 5 both non-fighting.
  static constexpr uint32_t kClassOf[6] = {5, 1, 3, 2, 2, 5};
  int32_t cls;
  if (unit > 0) {
    cls = GetUnitAttribute(unit, ATTR_CLASS, false);
  } else if (type > 0 && type < UNIT_TYPE_SLOTS) {
    // A bare type has no owner, so its class is read from the row of PLAYER_GER.
    cls = gUnitTypes[type].sets[PLAYER_GER][ATTR_CLASS];
  } else {
    return COMBAT_CLASS_LAND;
  }
  if (cls < 0 || cls > 5) return COMBAT_CLASS_LAND;
  return kClassOf[cls];
}

// Repeats the first steps of GetUnitAttribute; a change to the transport bonus there has to be
// made here too.
int32_t UnitTypeLevel(uint32_t player, uint32_t type, uint32_t attribute) {
  if (player >= PLAYER_COUNT || type >= UNIT_TYPE_SLOTS || attribute >= ATTRIBUTE_COUNT) return 0;
  int64_t v = gUnitTypes[type].sets[player][attribute];
  if (attribute == ATTR_TRANSPORT_CAPACITY && IsTransportCarrierType(type) &&
      PlayerKeepsSupplyUnits(player)) {
    v += kTransportBonus;
  }
  return ClampToInt32(v);
}

namespace {

bool LevelReached(uint32_t player, uint32_t type, int32_t attribute, int32_t level) {
  // UnitTypeLevel answers 0 for a bad attribute, which would meet a required level of 0 or less,
  // so such a rule is refused here.
  if (attribute < 0 || attribute >= static_cast<int32_t>(ATTRIBUTE_COUNT)) return false;
  return UnitTypeLevel(player, type, static_cast<uint32_t>(attribute)) >= level;
}

}  // namespace

int32_t UnitImageVariant(uint32_t player, uint32_t type, int32_t state) {
  if (type < 1 || type >= UNIT_TYPE_SLOTS || state < 0 || state > 2 || player >= PLAYER_COUNT) {
    return state;
  }
  const UnitImageVariantRules& rules = gUnitImageVariantTable.rules[player][type];
  // State 0 takes pictures 6 to 9, states 1 and 2 take 10 to 13. A rule with a picture outside the
  // range is passed over.
  const int32_t low = state == 0 ? 6 : 10;
  const int32_t high = state == 0 ? 9 : 13;
  for (uint32_t i = 0; i < 20; ++i) {
    const int32_t attribute1 = rules.attribute1[i];
    // Rules are tried in order and the first match wins. A zero attribute ends the list, while a
    // negative one skips just that rule.
    if (attribute1 == 0) break;
    if (attribute1 < 0) continue;
    const int32_t picture = rules.pictureState[i];
    if (picture < low || picture > high) continue;
    if (!LevelReached(player, type, attribute1, rules.level1[i])) continue;
    // The second condition is optional: an attribute of 0 or less means there is none.
    if (rules.attribute2[i] > 0 && !LevelReached(player, type, rules.attribute2[i], rules.level2[i])) {
      continue;
    }
    return picture;
  }
  return state;
}

int32_t UnitImageVariantOfUnit(uint32_t unit, int32_t state) {
  if (!IsLiveUnit(unit) || state < 0 || state > 2) return state;
  return UnitImageVariant(gUnits[unit].owner, gUnits[unit].type, state);
}

bool HasAtomicBomb(uint32_t player) {
  const int32_t type = gAtomicBombRule[0];
  const int32_t attribute = gAtomicBombRule[1];
  const int32_t threshold = gAtomicBombRule[2];
  // Checked while still signed, before the casts below. A zero type means no rule, and without
  // this test a threshold of 0 would count as met.
  if (type < 1 || type > static_cast<int32_t>(UNIT_RESEARCH_POINT)) return false;
  if (attribute < 0 || attribute >= static_cast<int32_t>(ATTRIBUTE_COUNT)) return false;
  if (player >= PLAYER_COUNT) return false;
  return UnitTypeLevel(player, static_cast<uint32_t>(type), static_cast<uint32_t>(attribute)) >= threshold;
}

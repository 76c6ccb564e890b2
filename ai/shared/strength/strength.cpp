/*
 * Turns the unit counts and reach numbers in an area's record into the sums and weighted powers
 * that decisions compare. The public functions check the area and player, giving 0 for a bad id,
 * and then use unchecked helpers that index the record directly. Powers multiply each number by
 * the player's unit levels, and the wider ones are built by adding narrower ones or by walking the
 * player's land neighbours. Nothing is written or cached, so a result holds until units, levels or
 * reach change, and the reach variants are as current as the last filling of aiReach.
 */
#include "ai/shared/strength/strength.h"

#include <initializer_list>

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "rules/economy/research.h"

namespace {

constexpr uint32_t kSovietNation = 8;

bool Valid(uint32_t area, uint32_t player) { return IsMapArea(area) && player < PLAYER_COUNT; }

// C(t) and R(t); callers have checked the area and the player.
int32_t C(uint32_t area, uint32_t player, uint32_t type) { return gAreas[area].unitCount[type][player]; }
int32_t R(uint32_t area, uint32_t player, uint32_t type) { return gAreas[area].aiReach[type][player]; }
int32_t L(uint32_t player, uint32_t type, uint32_t attribute) { return GetUnitLevel(player, type, attribute); }

int32_t SumC(uint32_t area, uint32_t player, std::initializer_list<uint32_t> types) {
  int32_t n = 0;
  for (uint32_t t : types) n += C(area, player, t);
  return n;
}
int32_t SumR(uint32_t area, uint32_t player, std::initializer_list<uint32_t> types) {
  int32_t n = 0;
  for (uint32_t t : types) n += R(area, player, t);
  return n;
}

constexpr std::initializer_list<uint32_t> kAir = {UNIT_CARRIER_AIRGROUP, UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER,
                                                  UNIT_FIGHTER};

// Sum over the air types of count x the sum of the levels of the attributes.
template <typename Count>
int32_t AirWeighted(uint32_t player, Count count, std::initializer_list<uint32_t> attributes) {
  // The levels of one type are added up before its count multiplies them: 2 fighters with torpedo
  // attack 1 and ship attack 3 add 2 * 4 = 8.
  int32_t n = 0;
  for (uint32_t t : kAir) {
    int32_t level = 0;
    for (uint32_t a : attributes) level += L(player, t, a);
    n += count(t) * level;
  }
  return n;
}

int32_t SeaLevel(uint32_t player, uint32_t type) {
  return L(player, type, ATTR_TORPEDO_ATTACK) + L(player, type, ATTR_SHIP_ATTACK);
}

// The player's own land neighbours of the area, each handed to visit.
template <typename Visit>
void ForEachOwnLandNeighbour(uint32_t area, uint32_t player, Visit visit) {
  const AreaRecord& a = gAreas[area];
  // A zero neighbour ends the list, while a negative or off-map one is skipped. The area itself is
  // not visited, so callers add its share themselves.
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && a.neighbours[k] != 0; ++k) {
    const int16_t n = a.neighbours[k];
    if (n <= 0 || !IsMapArea(static_cast<uint32_t>(n))) continue;
    const AreaRecord& b = gAreas[n];
    if (b.owner != player || b.kind == AREA_KIND_SEA) continue;
    visit(static_cast<uint32_t>(n));
  }
}

// The player's Land attack weights of types 1..10 as the land and air
// powers use them (militia halved, airborne 0), read once for a sum over
// several areas.
struct LandAirWeights {
  int32_t weight[UNIT_FLAK + 1];
};

LandAirWeights WeightsOf(uint32_t player) {
  LandAirWeights w{};
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FLAK; ++t) {
    if (t != UNIT_AIRBORNE) w.weight[t] = L(player, t, ATTR_LAND_ATTACK);
  }
  // Halving the level instead of the product drops the fraction for each unit: at level 3 the
  // weight is 1, so 5 militia add 5 and not 7. Airborne keeps the 0 from the zeroed struct.
  w.weight[UNIT_MILITIA] /= 2;
  return w;
}

int32_t LandAirPowerWith(uint32_t area, uint32_t player, const LandAirWeights& w) {
  int32_t n = 0;
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FLAK; ++t) n += C(area, player, t) * w.weight[t];
  return n;
}

int32_t LandAroundSum(uint32_t area, uint32_t player) {
  return SumC(area, player, {UNIT_INFANTRY, UNIT_MILITIA, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_FLAK});
}

}  // namespace

bool AiWinterHalves(uint32_t area, uint32_t player) {
  // The halving applies to one player, in month 1 of the year held in gWinter, and in areas of one
  // nation with kind 3 or 4. An id off the map gives false before the record is read.
  if (!IsMapArea(area) || player != PLAYER_GER || gMonth != 1 || gYear != gWinter) return false;
  const AreaRecord& a = gAreas[area];
  return a.nation == kSovietNation && (a.kind == 3 || a.kind == 4);
}

int32_t AiCountLandCombat(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  const int32_t n = SumC(area, player, {UNIT_INFANTRY, UNIT_MILITIA, UNIT_AIRBORNE, UNIT_ARMOR});
  // The halving is done on the total and rounds down, so 7 units count as 3. AiUnitHeldByGarrison
  // compares this reduced number with the garrison requirement.
  return AiWinterHalves(area, player) ? n / 2 : n;
}

int32_t AiCountLandAround(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  // Artillery and flak count here and airborne does not, unlike in AiCountLandCombat, and the
  // winter halving is not applied. The two counts are therefore not interchangeable.
  int32_t n = LandAroundSum(area, player);
  ForEachOwnLandNeighbour(area, player, [&](uint32_t b) { n += LandAroundSum(b, player); });
  return n;
}

int32_t AiLandWeightPlusReach(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  auto both = [&](uint32_t t) { return R(area, player, t) + C(area, player, t); };
  // In effect armor weighs 1.5, infantry and airborne 1, and militia 0.5. Dividing once at the end
  // keeps the halves until then: one armor and one militia give (3 + 1) / 2 = 2, while one armor
  // alone gives 1.
  return (3 * both(UNIT_ARMOR) + 2 * (both(UNIT_INFANTRY) + both(UNIT_AIRBORNE)) + both(UNIT_MILITIA)) / 2;
}

int32_t AiCountAir(uint32_t area, uint32_t player) { return Valid(area, player) ? SumC(area, player, kAir) : 0; }

int32_t AiCountAirReach(uint32_t area, uint32_t player) { return Valid(area, player) ? SumR(area, player, kAir) : 0; }

int32_t AiBomberWeightReach(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  // Three airgroups or tactical bombers weigh as much as one heavy bomber, and both types are
  // pooled before the division: 2 and 3 of them give 5 / 3 = 1, to which the heavy bombers are
  // added in full.
  return SumR(area, player, {UNIT_CARRIER_AIRGROUP, UNIT_TACTICAL_BOMBER}) / 3 + R(area, player, UNIT_HEAVY_BOMBER);
}

int32_t AiCountWarships(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  return SumC(area, player, {UNIT_CARRIER_FLEET, UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_SUBMARINE_FLEET});
}

int32_t AiCountFleets(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  return SumC(area, player,
              {UNIT_CARRIER_FLEET, UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_TRANSPORT_FLEET, UNIT_SUBMARINE_FLEET});
}

int32_t AiCountSurfaceWarships(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  return SumC(area, player, {UNIT_CARRIER_FLEET, UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET});
}

int32_t AiCountSurfaceWarshipsReach(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  return SumR(area, player, {UNIT_CARRIER_FLEET, UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET});
}

int32_t AiCountCombatUnitsNoSubs(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  // Transports are left out along with submarines; AiCountCombatUnits adds both back.
  int32_t n = SumC(area, player, {UNIT_CARRIER_FLEET, UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET});
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FLAK; ++t) n += C(area, player, t);
  return n;
}

int32_t AiCountCombatUnits(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  return AiCountCombatUnitsNoSubs(area, player) + SumC(area, player, {UNIT_TRANSPORT_FLEET, UNIT_SUBMARINE_FLEET});
}

int32_t AiLandPower(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  const auto land = [&](uint32_t t) { return L(player, t, ATTR_LAND_ATTACK); };
  return C(area, player, UNIT_INFANTRY) * land(UNIT_INFANTRY) + C(area, player, UNIT_MILITIA) * (land(UNIT_MILITIA) / 2) +
         C(area, player, UNIT_ARMOR) * land(UNIT_ARMOR) + C(area, player, UNIT_ARTILLERY) * land(UNIT_ARTILLERY) +
         C(area, player, UNIT_FLAK) * land(UNIT_FLAK);
}

int32_t AiLandPowerReach(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  const auto land = [&](uint32_t t) { return L(player, t, ATTR_LAND_ATTACK); };
  // Militia enter by their count in the area, the other types by reach, so militia elsewhere do
  // not raise this number.
  return R(area, player, UNIT_INFANTRY) * land(UNIT_INFANTRY) + C(area, player, UNIT_MILITIA) * (land(UNIT_MILITIA) / 2) +
         R(area, player, UNIT_ARMOR) * land(UNIT_ARMOR) + R(area, player, UNIT_ARTILLERY) * land(UNIT_ARTILLERY) +
         R(area, player, UNIT_FLAK) * land(UNIT_FLAK);
}

int32_t AiAirLandPower(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  return AirWeighted(player, [&](uint32_t t) { return C(area, player, t); }, {ATTR_LAND_ATTACK});
}

int32_t AiAirLandPowerReach(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  return AirWeighted(player, [&](uint32_t t) { return R(area, player, t); }, {ATTR_LAND_ATTACK});
}

int32_t AiAntiAirPower(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  // Flak is added by itself because kAir, which AirWeighted walks, holds aircraft types alone.
  return AirWeighted(player, [&](uint32_t t) { return C(area, player, t); }, {ATTR_AIR_ATTACK}) +
         C(area, player, UNIT_FLAK) * L(player, UNIT_FLAK, ATTR_AIR_ATTACK);
}

int32_t AiAirAntiSubPower(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  return AirWeighted(player, [&](uint32_t t) { return C(area, player, t); }, {ATTR_SUBMARINE_ATTACK});
}

int32_t AiAntiSubPower(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  int32_t n = 0;
  // Transports take part with their own Submarine attack level. Aircraft are not included;
  // AiAirAntiSubPower gives their share.
  for (uint32_t t : {UNIT_CARRIER_FLEET, UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_TRANSPORT_FLEET}) {
    n += C(area, player, t) * L(player, t, ATTR_SUBMARINE_ATTACK);
  }
  return n;
}

int32_t AiAirSeaPower(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  return AirWeighted(player, [&](uint32_t t) { return C(area, player, t); }, {ATTR_TORPEDO_ATTACK, ATTR_SHIP_ATTACK});
}

int32_t AiAirSeaPowerReach(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  return AirWeighted(player, [&](uint32_t t) { return R(area, player, t); }, {ATTR_TORPEDO_ATTACK, ATTR_SHIP_ATTACK});
}

int32_t AiFleetSeaPower(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  // Carrier and submarine fleets add nothing here, so an area holding just those has a fleet sea
  // power of 0.
  return C(area, player, UNIT_HEAVY_FLEET) * SeaLevel(player, UNIT_HEAVY_FLEET) +
         C(area, player, UNIT_LIGHT_FLEET) * SeaLevel(player, UNIT_LIGHT_FLEET);
}

int32_t AiFleetSeaPowerReach(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  return R(area, player, UNIT_HEAVY_FLEET) * SeaLevel(player, UNIT_HEAVY_FLEET) +
         R(area, player, UNIT_LIGHT_FLEET) * SeaLevel(player, UNIT_LIGHT_FLEET);
}

int32_t AiLandAirPower(uint32_t area, uint32_t player) {
  return Valid(area, player) ? LandAirPowerWith(area, player, WeightsOf(player)) : 0;
}

int32_t AiLandAirPowerReach(uint32_t area, uint32_t player) {
  // No check is needed here, since both parts give 0 for a bad area or player.
  return AiLandPowerReach(area, player) + AiAirLandPowerReach(area, player);
}

int32_t AiLandAirPowerAround(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return 0;
  const LandAirWeights w = WeightsOf(player);
  int32_t n = LandAirPowerWith(area, player, w);
  ForEachOwnLandNeighbour(area, player, [&](uint32_t b) {
    const int32_t power = LandAirPowerWith(b, player, w);
    // The area's own power above goes in unhalved; winter is tested for each neighbour. Each
    // halving rounds down by itself, so two such neighbours with power 5 add 2 + 2 = 4.
    n += AiWinterHalves(b, player) ? power / 2 : power;
  });
  return n;
}

int32_t AiSeaPower(uint32_t area, uint32_t player) { return AiAirSeaPower(area, player) + AiFleetSeaPower(area, player); }

int32_t AiSeaPowerReach(uint32_t area, uint32_t player) {
  return AiAirSeaPowerReach(area, player) + AiFleetSeaPowerReach(area, player);
}

bool AiUnitHeldByGarrison(uint32_t unit, uint32_t area) {
  if (unit == 0 || unit >= UNIT_SLOTS || !IsMapArea(area)) return false;
  const UnitRecord& u = gUnits[unit];
  if (u.type < UNIT_INFANTRY || u.type > UNIT_ARMOR) return false;
  const AreaRecord& a = gAreas[area];
  // This rule comes first because it holds militia whatever the garrison requirement says. The
  // range tests on nation and owner must stay ahead of the atWar lookup, which they index. The
  // militia count compared is the one in player slot 0, and a count equal to the population still
  // holds the unit.
  if (u.type == UNIT_MILITIA && a.nation < NATION_SLOTS && u.owner < PLAYER_COUNT &&
      gNations[a.nation].atWar[u.owner] != 0 && a.unitCount[UNIT_MILITIA][0] <= static_cast<int64_t>(a.population)) {
    return true;
  }
  // The count is that of the area's owner, who need not own the unit. Equality holds the unit,
  // because moving it would drop the garrison below the requirement: with 3 required, 3 units are
  // held and 4 are not. Where winter halves the count, 7 units count as 3 and are held too.
  return a.owner < PLAYER_COUNT && AiCountLandCombat(area, a.owner) <= a.garrisonReq;
}

#include "rules/war_end/intelligence.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/state/supply.h"
#include "game/records/unit_slots.h"
#include "rules/economy/economy_util.h"

namespace {

int32_t DrawBelow(int64_t n) {
  return RandomBelow(gRandom, static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX)));
}

// The player holding the area: its owner for land, at sea the owner of the
// first unit standing there. 0 when none, or when the unit list was damaged
// (and has been repaired).
uint32_t AreaHolder(uint32_t area) {
  if (gAreas[area].kind != AREA_KIND_SEA) return gAreas[area].owner;
  const uint32_t damageBefore = gUnitListDamageCount;
  UnitWalk walk;
  InitUnitWalk(walk);
  const uint32_t unit = NextAreaUnit(walk, area, 0, 0, 0);
  if (gUnitListDamageCount != damageBefore) return 0;
  return unit != 0 ? gUnits[unit].owner : 0;
}

// One roll of an intelligence value against four times the holder's
// security; the intelligence draw comes first.
bool RollReveals(int64_t intelligence, int64_t security) {
  const int32_t roll = DrawBelow(intelligence);
  const int32_t guard = DrawBelow(4 * security);
  return roll > guard;
}

}  // namespace

void IntelligenceRolls(uint32_t p, int32_t clear) {
  if (p >= PLAYER_COUNT) return;
  const uint32_t areas = economy::AreaEnd();
  if (clear != 0) {
    for (uint32_t a = 0; a < areas; ++a) gAreas[a].spyRevealed[p] = 0;
    return;
  }
  for (uint32_t a = 1; a < areas; ++a) {
    const uint32_t o = AreaHolder(a);
    if (o == 0 || o == p || o >= PLAYER_COUNT) continue;
    if (RollReveals(gSpies[p][o], gSecurity[o])) gAreas[a].spyRevealed[p] = 1;
    if (RollReveals(gSigint[p], gSecurity[o])) gAreas[a].spyRevealed[p] = 1;
  }
}

namespace {

int32_t gSupplyBalance[AREA_SLOTS];

// The area with spare supply to give: the first with the greatest balance,
// an area of the player's own nations weighing 3 x balance + 10 against the
// balance of the donor found so far. 0 when none has any to spare.
uint32_t FindDonor(uint32_t p, uint32_t areas) {
  uint32_t donor = 0;
  int32_t kept = 0;
  for (uint32_t j = 1; j < areas; ++j) {
    const int32_t balance = gSupplyBalance[j];
    if (balance <= 0) continue;
    const uint32_t nation = gAreas[j].nation;
    const bool ownNation = nation < NATION_SLOTS && gNationPlayer[nation] == p;
    const int64_t weight = ownNation ? 3 * static_cast<int64_t>(balance) + 10 : balance;
    if (weight > kept) {
      donor = j;
      kept = balance;
    }
  }
  return donor;
}

}  // namespace

void AiRedistributeSupply(uint32_t p) {
  if (p >= PLAYER_COUNT || gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] == 0) return;
  const uint32_t areas = economy::AreaEnd();
  const uint32_t option = gPlayers[p].words[OPTION_AREA_SUPPLY];
  gPlayers[p].words[OPTION_AREA_SUPPLY] = 2;
  UpdateSupplyNetwork(p);
  std::fill_n(gSupplyBalance, AREA_SLOTS, 0);
  std::vector<uint32_t> touched;
  for (uint32_t a = 1; a < areas; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.kind == AREA_KIND_SEA || r.owner != p || r.isolatedMask != 0) continue;
    int32_t spare = 0;
    SpareSupplyInArea(a, p, 0, &spare);
    gSupplyBalance[a] = spare;
  }
  for (uint32_t i = 1; i < areas; ++i) {
    while (gSupplyBalance[i] < 0) {
      const uint32_t donor = FindDonor(p, areas);
      if (donor == 0) break;
      UnitWalk walk;
      InitUnitWalk(walk);
      const uint32_t unit = NextAreaUnit(walk, donor, 0, static_cast<int32_t>(p), UNIT_SUPPLY);
      if (unit == 0) {
        gSupplyBalance[donor] = 0;
        continue;
      }
      ++gSupplyBalance[i];
      --gSupplyBalance[donor];
      PlaceUnit(unit, i, false, true);
      touched.push_back(donor);
      touched.push_back(i);
    }
  }
  gPlayers[p].words[OPTION_AREA_SUPPLY] = 1;
  // The spare supply the areas show depends on the option: every area's
  // when it has changed, else those recounted above with it at 2.
  if (option != 1) {
    RefreshMoverFigures();
    return;
  }
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  for (uint32_t a : touched) gGameHooks.RecomputeAreaStatus(a);
}

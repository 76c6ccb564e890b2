/*
 * Starts a game by setting defaults, loading the scenario, creating its units and only then
 * computing the area figures that depend on those units. It also serves stored percentile rolls,
 * where a call returns the value drawn earlier and draws the next one. The rest fills the attack
 * selection and target, two globals that successive calls build up. Adding units records the
 * attacker, and the search for a defender at sea relies on that attacker, so it has to be known
 * before the target is set.
 */
#include "game/state/new_game.h"

#include "game/startup/art_file.h"
#include "game/startup/load_progress.h"
#include "game/startup/map_geometry.h"

#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/scenario/scenario.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"

AttackSelection gAttackSelection;
AttackTarget gAttackTarget;

namespace {

// Starts at nation 1, so the row of nation 0 keeps what it held.
void SetDefaultBuildLimits() {
  for (uint32_t nation = 1; nation < NATION_SLOTS; ++nation) {
    for (uint32_t type = UNIT_CARRIER_AIRGROUP; type <= UNIT_FREE_SLOT; ++type) {
      const bool none = type == UNIT_RAIL_LINE || type == UNIT_RESOURCE || type == UNIT_POPULATION;
      gBuildRestrict[nation][type] = none ? 0 : 2;
    }
  }
}

// The first player whose auto flag is 0 is taken; when every flag is set, PLAYER_GER stays.
void ChooseViewingPlayer() {
  gViewingPlayer = PLAYER_GER;
  for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) {
    if (gPlayerAutoFlag[p] == 0) {
      gViewingPlayer = p;
      return;
    }
  }
}

}  // namespace

bool NewGame() {
  gMapZoom = gZoomLevels[0];
  ChooseViewingPlayer();
  for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) {
    gAiPosture[p] = static_cast<uint8_t>(RandomBelow(gRandom, 100));
  }
  SetDefaultBuildLimits();
  gAreaDataFileName[0] = 0;
  gRegionLocFileName[0] = 0;
  gPopMultiplier = 1;
  // Distances and kept paths belong to the map and units of the last game.
  gGameHooks.ClearMovementCaches();

  LoadProgressTick();
  // A failed load returns with the defaults above already changed, but before the turn, the die
  // slots and gLoadSucceeded are touched.
  if (!LoadScenario()) return false;

  PopulateScenarioUnits();
  LoadProgressTick();

  gTurn = 1;
  // The recount reads the units, so it has to follow their creation.
  RecomputeAreaStatus(0);
  gGameHooks.EvaluateFrozenAreas();
  gGameHooks.ApplyFactoryMultipliers();
  LoadProgressTick();

  gGameHooks.ResetReplayTimeIndex();

  // The returned rolls are dropped; the calls serve to leave a new value in each slot.
  for (uint32_t slot = 0; slot < DIE_SLOT_COUNT; ++slot) RollDieSlot(slot);
  // A game that is set up, new or loaded, is marked so: the word is saved
  // with the game, and the game and a load of its own save hold the same.
  gLoadSucceeded = 1;
  return true;
}

int32_t RollDieSlot(uint32_t slot) {
  if (slot >= DIE_SLOT_COUNT) return RandomBelow(gRandom, 100);
  const uint8_t stored = gDieSlots[slot];
  // Slots hold the roll plus one so that 0 can mean empty: a stored 37 returns 36.
  const int32_t result = stored != 0 ? stored - 1 : RandomBelow(gRandom, 100);
  gDieSlots[slot] = static_cast<uint8_t>(RandomFromOne(gRandom, 100));
  return result;
}

uint32_t AddAreaUnitsToSelection(uint32_t area, uint32_t player, uint32_t flags, uint32_t type, uint32_t,
                                 bool clearFirst) {
  if (clearFirst) gAttackSelection.count = 0;
  // The count bounds the duplicate search below, so it is brought into range before ids is read.
  if (gAttackSelection.count > ATTACK_SELECTION_MAX) gAttackSelection.count = ATTACK_SELECTION_MAX;
  gAttackTarget.attacker = player;
  if (!IsMapArea(area) || player >= PLAYER_COUNT) return 0;
  uint32_t added = 0;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (const uint32_t unit = NextAreaUnit(walk, area, flags, static_cast<int32_t>(player), type)) {
    if (gAttackSelection.count >= ATTACK_SELECTION_MAX) break;
    bool chosen = false;
    // Units already chosen are skipped, so adding the same area twice returns 0 the second time.
    for (uint32_t i = 0; i < gAttackSelection.count && !chosen; ++i) chosen = gAttackSelection.ids[i] == unit;
    if (chosen) continue;
    gAttackSelection.ids[gAttackSelection.count++] = unit;
    ++added;
  }
  return added;
}

void SetAttackTarget(uint32_t area, int32_t attacker, int32_t defender) {
  gAttackTarget.area = area;
  // Set before the defender is looked for, because the search at sea leaves out this player's
  // units.
  if (attacker > 0) gAttackTarget.attacker = static_cast<uint32_t>(attacker);
  if (defender >= 1) {
    gAttackTarget.defender = static_cast<uint32_t>(defender);
    return;
  }
  gAttackTarget.defender = 0;
  if (!IsMapArea(area)) return;
  if (gAreas[area].kind != AREA_KIND_SEA) {
    gAttackTarget.defender = gAreas[area].owner;
    return;
  }
  UnitWalk walk;
  InitUnitWalk(walk);
  const uint32_t first = NextAreaUnit(walk, area, 0, -static_cast<int32_t>(gAttackTarget.attacker), 0);
  if (first != 0) gAttackTarget.defender = gUnits[first].owner;
}

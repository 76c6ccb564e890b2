/*
 * Runs a computer player's movement phase in slices. AiTakeTurn zeroes the slice's work count,
 * picks the player's script and calls it with the state array, which must be kept between calls:
 * word 0 is 0 before the first slice and again once the phase is done. AiRunScript carries a
 * script through its list of steps and notes in the same array where to resume, while AiSliceSpent
 * tells a step when it has examined enough units for one call.
 */
#include "ai/shared/frame/turn_entry.h"

#include "ai/shared/frame/side_plans.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/scratch/turn_scratch.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/theatres/theatres.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/save/save_game.h"
#include "game/state/area_status.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"

namespace {

constexpr int32_t kMoveModePanel = 25;
constexpr int32_t kUnitBox2 = 10;
constexpr int32_t kUnitBox1 = 9;
constexpr uint32_t kWaitMs = 30000;
constexpr uint32_t kSovietNation = 8;
constexpr uint32_t kUsNation = 10;

uint32_t gSliceWork = 0;

bool PostWarGame() { return gNations[kSovietNation].atWar[PLAYER_UN] != 0; }

AiTurnScriptFn ScriptOf(uint32_t player) {
  switch (player) {
    case PLAYER_GER:
      return gAiSidePlans.GermanTurnScript;
    case PLAYER_JAP:
      return gAiSidePlans.JapaneseTurnScript;
    case PLAYER_SOV:
      return PostWarGame() ? gAiSidePlans.SovietTurnScriptVsWa : gAiSidePlans.SovietTurnScript;
    case PLAYER_UN:
      return PostWarGame() ? gAiSidePlans.WaTurnScriptVsSoviet : gAiSidePlans.WaTurnScript;
    case PLAYER_CHI:
      return gAiSidePlans.ChineseTurnScript;
    default:
      return nullptr;
  }
}

// One automatic save a game turn, after the Western Allied movement phase.
// The save is written as the phase machine will stand once the phase is
// over: the areas cleaned up after the moves (the machine's own clean-up
// then finds nothing left) and the next phase, production, recorded, so
// that loading it never gives the Western Allies a second movement phase.
// The generator goes into the file as it stands; nothing reseeds it.
void AutoSaveAfterWesternAllies() {
  char16_t name[FORMAT_BUFFER_SIZE];
  // Turn 7 gives Aisave007, so the names sort by turn up to 999.
  FormatN(FORMAT_BUFFER_SIZE, name, u"Aisave%3.3d", static_cast<int64_t>(gTurn));
  gTurnHooks.CleanUpAreasAfterMoves(PLAYER_UN);
  const uint32_t phase = gPhase;
  gPhase = PHASE_PRODUCTION_START;
  SaveGame(name);  // the save adds its extension
  // The machine is still in the movement phase, so the production phase may stand only while the
  // file is written.
  gPhase = phase;
}

bool AirgroupFitsCarrier(uint32_t airgroup, uint32_t carrier, bool anyNation) {
  const UnitRecord& a = gUnits[airgroup];
  if (a.area == 0 || CarrierFleetOf(airgroup) != 0) return false;
  return anyNation || a.nation == gUnits[carrier].nation;
}

uint32_t FirstFreeAirgroup(uint32_t player, uint32_t carrier, bool anyNation) {
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    const UnitRecord& a = gUnits[id];
    if (a.type != UNIT_CARRIER_AIRGROUP || a.owner != player) continue;
    if (AirgroupFitsCarrier(id, carrier, anyNation)) return id;
  }
  return 0;
}

// Asks for no list, only for the returned id; callers take 0 as an empty carrier.
uint32_t FirstCarried(uint32_t carrier) { return ListCarriedUnits(carrier, nullptr, nullptr, true, nullptr, 0, nullptr); }

}  // namespace

// Once the limit is reached this stays true, even for 0 further units, until the next AiTakeTurn
// resets the count.
bool AiSliceSpent(uint32_t examined) {
  gSliceWork += examined;
  return gSliceWork >= AI_SLICE_UNITS;
}

uint32_t AiSliceWork() { return gSliceWork; }

void AiScriptHead(uint32_t homeArea) {
  AiResetSteeringGlobals();
  if (IsMapArea(homeArea)) gInterfaceHooks.CenterViewOnRegion(homeArea, 1, -1);
  RecomputeAreaStatus(0);
  AiClearTurnScratch();
  ClearAiGarrisonTable();
}

// Runs the steps in order until one returns false, then leaves the rest to a later call. The head
// runs only when word 0 is 0, so a resumed slice keeps the scratch data and garrison table built
// so far.
void AiRunScript(uint32_t player, uint32_t homeArea, uint32_t state[10], const AiScriptStepFn* steps,
                 uint32_t count) {
  uint32_t first = 0;
  if (state[0] == 0) {
    AiScriptHead(homeArea);
    state[AI_WORD_RESUME_STEP] = 0;
  } else if (state[AI_WORD_RESUME_STEP] >= 1) {
    first = state[AI_WORD_RESUME_STEP] - 1;
  }
  for (uint32_t i = first; i < count; ++i) {
    if (!steps[i](player, state)) {
      state[0] = AI_STEP_PENDING;
      // Stored one higher than the index, so that 0 can mean no step. If the step at index 2
      // returns false, 3 is stored and the next call starts at index 2 again, repeating that step.
      state[AI_WORD_RESUME_STEP] = i + 1;
      return;
    }
    // The next step thus finds word 0 at 0 on its first entry, but nonzero when it is resumed, and
    // can tell the two apart.
    state[0] = 0;
  }
  state[0] = 0;
  state[AI_WORD_RESUME_STEP] = 0;
}

bool AiReloadCarriersStep(uint32_t player, uint32_t[10]) {
  AiReloadCarriers(player);
  return true;
}

bool AiEndOfTurnCleanupStep(uint32_t player, uint32_t[10]) {
  AiEndOfTurnCleanup(player);
  return true;
}

// Gives each empty carrier fleet on the map the free airgroup with the lowest id, and brings
// airgroups already aboard to their carrier's area. Airgroups of another nation are accepted only
// while the nation record kUsNation is at war with PLAYER_JAP.
void AiReloadCarriers(uint32_t player) {
  const bool anyNation = gNations[kUsNation].atWar[PLAYER_JAP] != 0;
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    const UnitRecord& c = gUnits[id];
    if (c.type != UNIT_CARRIER_FLEET || c.owner != player || c.area == 0) continue;
    const uint32_t carried = FirstCarried(id);
    if (carried == 0) {
      const uint32_t airgroup = FirstFreeAirgroup(player, id, anyNation);
      if (airgroup == 0) continue;
      // The airgroup may stand in a different area, so it is moved to the carrier's before it is
      // loaded.
      PlaceUnit(airgroup, c.area, false, true);
      LoadOnto(id, airgroup);
      continue;
    }
    if (IsLiveUnit(carried) && gUnits[carried].type == UNIT_CARRIER_AIRGROUP && gUnits[carried].buildArea == 0) {
      PlaceUnit(carried, c.area, false, true);
    }
  }
}

uint32_t AiTakeTurn(uint32_t player, uint32_t state[10]) {
  gSliceWork = 0;
  WaitForAnimations(kWaitMs);
  SetScreenLayerById(kMoveModePanel, 0);
  SetScreenLayerById(kUnitBox2, 0);
  SetScreenLayerById(kUnitBox1, 0);
  gInterfaceHooks.ClearHoveredUnit();
  // Word 0 is still 0 only on the first slice, so this check and the theatre assignment below are
  // not repeated when a phase resumes.
  if (state[0] == 0) AiCheckPlanTablesOnce();
  if (gTurn == 1 && state[0] == 0) AssignAiTheatres();
  const AiTurnScriptFn script = ScriptOf(player);
  // Without a script word 0 comes back unchanged, which on a first call is 0 and ends the phase.
  if (script == nullptr) return state[0];
  script(state);
  // Tested after the script has run: 0 now means finished, so slices that stop midway write no
  // save.
  if (player == PLAYER_UN && gAiAutoSave != 0 && state[0] == 0) AutoSaveAfterWesternAllies();
  return state[0];
}

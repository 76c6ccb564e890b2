#pragma once
// The set-up of the computer opponent's benchmarks: the program's own hook
// installation and a new July 1939 game of the build's data set with every
// side at the computer's controls, in one side's movement phase.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/political_event.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "game/startup/preferences.h"
#include "game/state/hooks.h"
#include "game/state/new_game.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"
#include "ui/frame/ui_hooks.h"

namespace ai_bench {

// Every hook table at its stand-ins, then what the program installs (the
// interface's services only when asked).
inline void InstallProgramHooks(bool interfaceServices) {
  ResetGameHooks();
  ResetTurnHooks();
  ResetInterfaceHooks();
  ResetAiHooks();
  ResetNetHooks();
  ResetPoliticalEventHooks();
  InstallRulesHooks();
  if (interfaceServices) InstallInterfaceServices();
  InstallAiServices();
}

// A new July 1939 game with every side at the computer's controls, in the
// player's movement phase; false without the scenario.
inline bool StartComputer1939(uint32_t player) {
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(&gTurnState, 0, sizeof gTurnState);
  std::memset(gUnits, 0, sizeof gUnits);
  std::memset(gAreas, 0, sizeof gAreas);
  std::memset(gNations, 0, sizeof gNations);
  std::memset(gPlayerStates, 0, sizeof gPlayerStates);
  std::memset(gUnitTypes, 0, sizeof gUnitTypes);
  std::memset(&gSelection, 0, sizeof gSelection);
  ClearPoliticalEvents();
  ClearMessages();
  InitReplayRecorder();
  gUnitCount = 0;
  gUnitFreeHead = 0;
  gPopMultiplier = 1;
  const std::filesystem::path dat = OSTRAVO_MAP_DAT;
  WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, std::filesystem::absolute(dat).parent_path().u16string().c_str());
  gScenarioHooks.AddMessage = AddMessage;
  gPoliticalEventHooks.AddMessage = AddMessage;
  std::memset(gScenarioFiles, 0, sizeof gScenarioFiles);
  gScenarioCount = 0;
  LoadScenarioList();
  if (gScenarioCount == 0) return false;
  gAreaCount = AREA_SLOTS;
  std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
  SetDefaultPlayerSetup();
  std::memcpy(gPlayers, gPlayerSetup, sizeof gPlayerSetup);
  for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 1;
  const uint32_t order[] = {1, 2, 3, 4, 5, 6, 0};
  std::memcpy(gPlayerOrder, order, sizeof gPlayerOrder);
  gSelectedScenario = 0;
  if (!NewGame()) return false;
  gCurrentPlayer = player;
  gPhase = PHASE_MOVEMENT;
  return true;
}

// The estimates the computer opponent asks for, counted: CountEstimates()
// wraps the estimate installed now (call it after each installation of the
// hooks; a second call on the same installation changes nothing).
inline uint64_t gEstimates = 0;
inline decltype(gAiHooks.EstimateCombat) gCountedEstimate = nullptr;

inline int32_t CountedEstimate(uint32_t attacker, uint32_t area, int32_t* dealt, int32_t* taken, uint32_t from,
                               int32_t extra, const uint32_t* list, int32_t stop) {
  ++gEstimates;
  return gCountedEstimate(attacker, area, dealt, taken, from, extra, list, stop);
}

inline void CountEstimates() {
  if (gAiHooks.EstimateCombat == CountedEstimate) return;
  gCountedEstimate = gAiHooks.EstimateCombat;
  gAiHooks.EstimateCombat = CountedEstimate;
}

// Where every unit slot stands, and how many units stand elsewhere since.
inline std::vector<uint32_t> UnitAreas() {
  std::vector<uint32_t> areas(UNIT_SLOTS);
  for (uint32_t id = 1; id < UNIT_SLOTS; ++id) areas[id] = gUnits[id].area;
  return areas;
}

}  // namespace ai_bench

/*
 * Rewrites a running game into a contest between PLAYER_SOV and PLAYER_UN. Each step changes the
 * live records and marks their ids in one shared set of flags; the last step walks those flags and
 * sends the marked records. The flags must therefore be cleared before the first step, and sending
 * must follow every change.
 */
#include "rules/war_end/post_war.h"

#include <algorithm>
#include <cstring>

#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/startup/rules_script.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "rules/economy/economy_util.h"
#include "rules/turn/main_loop.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/replay_recorder.h"
#include "rules/movement/area_distance.h"

namespace {

constexpr uint32_t kChinaNation = 13;
constexpr uint32_t kBalanced = 3;

// Records changed by the switch, sent to the peers afterwards.
struct ChangedRecords {
  // Indexed by record id, so a record changed several times is still sent once.
  bool units[UNIT_SLOTS];
  bool areas[AREA_SLOTS];
  bool nations[NATION_SLOTS];
};
ChangedRecords gChanged;

void ChinaToNeutral() {
  for (uint32_t u = 1; u < economy::UnitEnd(); ++u) {
    if (!IsLiveUnit(u) || gUnits[u].owner != PLAYER_CHI) continue;
    gUnits[u].owner = PLAYER_NEU;
    gChanged.units[u] = true;
  }
  for (uint32_t a = 1; a < economy::AreaEnd(); ++a) {
    if (gAreas[a].owner != PLAYER_CHI) continue;
    gAreas[a].owner = PLAYER_NEU;
    // Runs after the new owner is written, as the call concerns distances that depended on the old
    // one.
    ClearDistancesAfterOwnerChange(a);
    ReplayAppendEvent(a, PLAYER_NEU, PLAYER_CHI);
    gChanged.areas[a] = true;
  }
}

void SetNations() {
  NationRecord& china = gNations[kChinaNation];
  std::memset(china.atWar, 0, sizeof china.atWar);
  china.hostile = 0;
  gNeutralStatus.leaning[kChinaNation] = kBalanced;
  gChanged.nations[kChinaNation] = true;
  // The count is capped at the table size, so a larger stored count can't run past the arrays.
  const uint32_t count = std::min<uint32_t>(gNationCount, NATION_SLOTS);
  for (uint32_t n = 1; n < count; ++n) {
    NationRecord& r = gNations[n];
    r.originalController = 0;
    // War is stored per nation against a player, so each camp's nations need their own mark;
    // setting one side alone would leave the war one-sided.
    if (gNationPlayer[n] == PLAYER_UN) r.atWar[PLAYER_SOV] = 1;
    if (gNationPlayer[n] == PLAYER_SOV) r.atWar[PLAYER_UN] = 1;
    gChanged.nations[n] = true;
  }
  // Goes over all slots and picks by controller, unlike the loop above, which stops at the nation
  // count and picks by gNationPlayer.
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
    if (gNations[n].controller == PLAYER_NEU) gNeutralStatus.leaning[n] = kBalanced;
  }
}

void SendChanges() {
  // Any machine in a network game sends its marked records, but only the host sends the game-state
  // block.
  if (gNetGameActive == 0) return;
  for (uint32_t u = 1; u < UNIT_SLOTS; ++u) {
    if (gChanged.units[u]) gNetHooks.NetBroadcastUnit(u);
  }
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    if (gChanged.areas[a]) gNetHooks.NetSendAreaRecord(-1, a, 0);
  }
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
    if (gChanged.nations[n]) gNetHooks.NetSendNationRecord(n);
  }
  // The sides, the victory entries, the leanings and whatever the rules file
  // set live in the game-state block.
  if (gNetHost != 0) gNetHooks.SendToAll(NET_MSG_GAME_STATE, 0, &gGameState, sizeof gGameState);
}

}  // namespace

void StartPostWarGame() {
  std::memset(&gChanged, 0, sizeof gChanged);
  std::memset(gPlayerOrder, 0, sizeof gPlayerOrder);
  gPlayerOrder[0] = PLAYER_SOV;
  gPlayerOrder[1] = PLAYER_UN;
  gPlayerOrder[2] = PLAYER_NEU;
  gAllyList[PLAYER_SOV] = 1;
  gAllyList[PLAYER_CHI] = 3;
  // Emptied before the rules file is read, so that entries the file sets are not wiped afterwards.
  gVictoryRules.count = 0;
  ChinaToNeutral();
  SetNations();
  // Read through the data-folder name check of the rules-script reader.
  LoadRulesScript(POST_WAR_RULES_FILE, false);
  gGameHooks.RecomputeAreaStatus(0);
  MarkAllAreasDirty();
  SendChanges();
}

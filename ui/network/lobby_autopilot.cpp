#include "ui/network/lobby_autopilot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/screens.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "game/records/sync_records.h"
#include "game/records/ids.h"
#include "platform/clock.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/turn/lobby_settings.h"
#include "rules/turn/phase_machine.h"
#include "ui/frame/screen_ids.h"
#include "ui/front_end/main_menu.h"
#include "ui/map/combat_window.h"
#include "ui/map/game_bar.h"
#include "ui/network/chat_window.h"
#include "ui/network/online_setup.h"

namespace {

struct Assignment {
  int32_t side;
  int32_t index;
};

struct Autopilot {
  bool host = false;
  uint32_t port = 0;
  int32_t scenario = 0;
  int32_t clients = 0;
  std::vector<Assignment> sides;
  int32_t step = 0;
  uint32_t nextReport = 0;
  uint32_t nextSearch = 0;
  // A client that plays its sides' phases (join:PORT:play).
  bool play = false;
  uint32_t phaseKey = 0;     // turn, side and phase of the phase being played
  uint32_t phaseSeen = 0;    // when it began here
  int32_t attacks = 0;       // attacks ordered in it
  bool moved = false;
};
Autopilot gPilot;
bool (*gNextPass)() = nullptr;

void Say(const char* line) {
  std::fprintf(stdout, "lobby %s\n", line);
  std::fflush(stdout);
}

bool Shown(int32_t id) { return GetScreenLayerById(id) > 0; }

// A number of the script: digits only, at most max.
bool Number(const std::string& text, int64_t max, int32_t* out) {
  if (text.empty() || text.size() > 9) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > max) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(by, from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

uint32_t Fold(uint32_t sum, uint32_t value) { return (sum << 5 | sum >> 27) ^ value; }

void ReportSums() {
  uint32_t units = 0;
  const uint32_t unitCount = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
  // Free slots are left out: where the slots in use end differs between
  // machines that allocated and freed differently, and means nothing.
  for (uint32_t u = 1; u < unitCount; ++u) {
    const uint32_t sum = UnitSyncChecksum(u);
    if (sum != 0) units = Fold(Fold(units, u), sum);
  }
  uint32_t areas = 0;
  const uint32_t areaCount = gAreaCount < AREA_SLOTS ? gAreaCount : AREA_SLOTS;
  for (uint32_t a = 1; a < areaCount; ++a) areas = Fold(areas, AreaSyncChecksum(a));
  char line[160];
  std::snprintf(line, sizeof line, "sums units=%08x areas=%08x phase=%u state=%u turn=%u side=%u netphase=%u", units,
                areas, gPhase, gNetState, static_cast<uint32_t>(gTurn), gNetGameState.side, gNetGameState.phase);
  Say(line);
}

// --- Playing a client's phases ------------------------------------------------------
// Each phase of a side this machine plays is held for a while first, so that
// every machine reports its sums while none changes anything; then a movement
// phase moves one unit into an enemy's land area next to it, fights the
// battle there (through the combat window's order, as a person would) and
// moves one more unit at home; every phase then ends through the game bar.

constexpr uint32_t kPhaseHoldMs = 3000;
constexpr int32_t kMostAttacks = 6;

bool LandCombatUnit(uint32_t id) {
  const uint32_t type = gUnits[id].type;
  return IsLiveUnit(id) && (type == UNIT_INFANTRY || type == UNIT_ARMOR) && UnitCanAct(id) &&
         gUnits[id].supplyReservedFor == 0 && IsMapArea(gUnits[id].area);
}

// Moves a unit of the side into a neighbouring land area whose owner the
// test of `wanted` accepts; the area moved to, 0 when no unit could move.
template <typename Wanted>
uint32_t MoveOneUnit(uint32_t side, Wanted wanted) {
  for (uint32_t id = 2; id < gUnitCount && id < UNIT_SLOTS; ++id) {
    if (gUnits[id].owner != side || !LandCombatUnit(id)) continue;
    const uint32_t from = gUnits[id].area;
    for (uint32_t k = 0; k < AREA_NEIGHBOURS && gAreas[from].neighbours[k] != 0; ++k) {
      const int32_t n = gAreas[from].neighbours[k];
      if (n <= 0 || !IsMapArea(static_cast<uint32_t>(n)) || !IsLandArea(static_cast<uint32_t>(n))) continue;
      const uint32_t to = static_cast<uint32_t>(n);
      if (!wanted(gAreas[to].owner)) continue;
      int32_t mode = 0;
      int32_t budget = 0;
      int32_t interceptors = 0;
      if (!CanMoveUnit(id, from, to, &mode, &budget, &interceptors, 0, nullptr)) continue;
      if (!MoveUnit(id, from, to, static_cast<uint32_t>(mode), 0, 0)) continue;
      char line[96];
      std::snprintf(line, sizeof line, "moved unit %u from %u to %u", id, from, to);
      Say(line);
      return to;
    }
  }
  return 0;
}

uint32_t PendingBattle(uint32_t side) {
  for (uint32_t a = 1; a < gAreaCount && a < AREA_SLOTS; ++a) {
    if (gGameHooks.IsCombatPending(side, a)) return a;
  }
  return 0;
}

void PlayMovement(uint32_t side) {
  if (!gPilot.moved) {
    gPilot.moved = true;
    MoveOneUnit(side, [side](uint32_t owner) {
      return owner >= 1 && owner < PLAYER_COUNT && owner != side && !SameSide(owner, side);
    });
    MoveOneUnit(side, [side](uint32_t owner) { return owner == side; });
  }
  const uint32_t battle = PendingBattle(side);
  if (battle != 0 && gPilot.attacks < kMostAttacks) {
    ++gPilot.attacks;
    char line[64];
    std::snprintf(line, sizeof line, "attacked area %u", battle);
    Say(line);
    gCombatControlArea = battle;
    OrderAttack(1);  // a general attack; the host fights it and answers
    return;
  }
  ConfirmEndPhase(BAR_FORCED_END);
}

// A question put to this machine while it plays (a declaration of war the
// attack needs, the host's question for the side) is answered yes.
int32_t AnswerYes(const char16_t*) {
  Say("answered yes");
  return 1;
}

void PlayPhase(uint32_t now) {
  const uint32_t side = gCurrentPlayer;
  if (gNetState != 0 || side < 1 || side >= PLAYER_COUNT) return;
  if (gPhase != PHASE_MOVEMENT && gPhase != PHASE_PRODUCTION) return;
  if (gNetHooks.IsLocallyControlled(side, 0) == 0 || !Shown(SCREEN_MAP)) return;
  const uint32_t key = static_cast<uint32_t>(gTurn) << 16 | side << 8 | gPhase;
  if (key != gPilot.phaseKey) {
    gPilot.phaseKey = key;
    gPilot.phaseSeen = now;
    gPilot.attacks = 0;
    gPilot.moved = false;
    char line[96];
    std::snprintf(line, sizeof line, "playing turn=%u side=%u phase=%u", static_cast<uint32_t>(gTurn), side, gPhase);
    Say(line);
    return;
  }
  if (now - gPilot.phaseSeen < kPhaseHoldMs) return;
  if (gPhase == PHASE_MOVEMENT) {
    PlayMovement(side);
  } else {
    ConfirmEndPhase(BAR_FORCED_END);
  }
}

// From the main menu to the online set-up screen, as the menu's network
// button and start do.
bool OpenLobby() {
  if (!Shown(SCREEN_MAIN_MENU)) return false;
  gMenuSelection = static_cast<uint32_t>(gPilot.scenario);
  if (gGameKind != 2) ToggleGameKind(MENU_NETWORK);
  StartSelectedGame(MENU_START);
  return Shown(SCREEN_ONLINE_SETUP);
}

void HostStep() {
  switch (gPilot.step) {
    case 0:
      if (OpenLobby()) gPilot.step = 1;
      return;
    case 1:
      gNetPort = gPilot.port;
      SetLobbyText(gNetPlayerName, u"Host");
      HostGameRow(SETUP_HOST);
      if (!Shown(SCREEN_CHAT)) return;
      Say("hosting");
      gPilot.step = 2;
      return;
    case 2:
      if (gNetHooks.CountConnectedPlayers() < gPilot.clients + 1) return;
      for (const Assignment& a : gPilot.sides) {
        ChatControllerRow(CHAT_PLAYER_FIRST + a.index);
        ChatControllerRow(CHAT_SIDE_FIRST + a.side);
      }
      ChatStartRow(CHAT_START);
      Say("started");
      gPilot.step = 3;
      return;
    default:
      return;
  }
}

void JoinStep() {
  switch (gPilot.step) {
    case 0:
      if (OpenLobby()) gPilot.step = 1;
      return;
    case 1: {
      const uint32_t now = PlatformMilliseconds();
      if (static_cast<int32_t>(now - gPilot.nextSearch) < 0) return;
      gPilot.nextSearch = now + 500;
      gNetPort = gPilot.port;
      SetLobbyText(gNetHostAddress, u"127.0.0.1");
      SetLobbyText(gNetPlayerName, u"Client");
      SearchForGames(SETUP_SEARCH);
      char16_t name[64];
      if (!gNetHooks.GetEnumeratedHost(0, name, 64)) return;
      JoinGameRow(SETUP_JOIN_FIRST);
      if (!Shown(SCREEN_CHAT)) return;
      Say("joined");
      gPilot.step = 3;
      return;
    }
    default:
      return;
  }
}

bool Pass() {
  if (gPilot.host) {
    HostStep();
  } else {
    JoinStep();
  }
  const uint32_t now = PlatformMilliseconds();
  if (gPilot.step == 3 && gNetGameActive != 0 && static_cast<int32_t>(now - gPilot.nextReport) >= 0) {
    gPilot.nextReport = now + 1000;
    ReportSums();
  }
  if (gPilot.play && gPilot.step == 3 && gNetGameActive != 0) PlayPhase(now);
  return gNextPass != nullptr ? gNextPass() : false;
}

bool Parse(const std::string& script) {
  const std::vector<std::string> parts = Split(script, ':');
  if ((parts.size() == 2 || parts.size() == 3) && parts[0] == "join") {
    int32_t port = 0;
    if (!Number(parts[1], NET_HIGHEST_PORT, &port) || port == 0) return false;
    if (parts.size() == 3 && parts[2] != "play") return false;
    gPilot.port = static_cast<uint32_t>(port);
    gPilot.play = parts.size() == 3;
    return true;
  }
  if (parts.size() != 5 || parts[0] != "host") return false;
  int32_t port = 0;
  if (!Number(parts[1], NET_HIGHEST_PORT, &port) || port == 0) return false;
  if (!Number(parts[2], 999, &gPilot.scenario) || !Number(parts[3], 6, &gPilot.clients)) return false;
  for (const std::string& pair : Split(parts[4], ',')) {
    const std::vector<std::string> kv = Split(pair, '=');
    Assignment a{};
    if (kv.size() != 2 || !Number(kv[0], 6, &a.side) || !Number(kv[1], 6, &a.index) || a.side < 1) return false;
    gPilot.sides.push_back(a);
  }
  gPilot.host = true;
  gPilot.port = static_cast<uint32_t>(port);
  return true;
}

}  // namespace

bool InstallLobbyAutopilot(const char* script) {
  gPilot = Autopilot{};
  if (script == nullptr || !Parse(script)) return false;
  gNextPass = gInterfaceHooks.UpdateHistoryPlayback;
  gInterfaceHooks.UpdateHistoryPlayback = Pass;
  if (gPilot.play) gInterfaceHooks.AskYesNo = AnswerYes;
  return true;
}

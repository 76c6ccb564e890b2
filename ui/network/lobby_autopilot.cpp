#include "ui/network/lobby_autopilot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/screens.h"
#include "game/records/records.h"
#include "game/records/sync_records.h"
#include "game/records/ids.h"
#include "platform/clock.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/lobby_settings.h"
#include "ui/frame/screen_ids.h"
#include "ui/front_end/main_menu.h"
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
  for (uint32_t u = 1; u < unitCount; ++u) units = Fold(units, UnitSyncChecksum(u));
  uint32_t areas = 0;
  const uint32_t areaCount = gAreaCount < AREA_SLOTS ? gAreaCount : AREA_SLOTS;
  for (uint32_t a = 1; a < areaCount; ++a) areas = Fold(areas, AreaSyncChecksum(a));
  char line[128];
  std::snprintf(line, sizeof line, "sums units=%08x areas=%08x phase=%u state=%u", units, areas, gPhase, gNetState);
  Say(line);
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
  return gNextPass != nullptr ? gNextPass() : false;
}

bool Parse(const std::string& script) {
  const std::vector<std::string> parts = Split(script, ':');
  if (parts.size() == 2 && parts[0] == "join") {
    int32_t port = 0;
    if (!Number(parts[1], NET_HIGHEST_PORT, &port) || port == 0) return false;
    gPilot.port = static_cast<uint32_t>(port);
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
  return true;
}

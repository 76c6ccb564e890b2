#include "ui/interface_hooks.h"

#include "engine/fatal.h"
#include "engine/screens.h"
#include "engine/wide.h"
#include "game/area_record.h"
#include "game/records.h"
#include "game/scenario_hooks.h"
#include "game/startup_data.h"
#include "platform/clock.h"
#include "rules/political_event_hooks.h"
#include "ui/message_popup.h"
#include "ui/music_video.h"

uint8_t gInterfaceRedrawWanted = 0;

namespace {

int32_t gStandInPumpCode = 0;

void StandInPumpFrame(int32_t callerCode) {
  gStandInPumpCode = callerCode;
  RunInputFrame(0, 1);
  DispatchMouse(0, 1);
  DispatchKeys();
  if (gInterfaceRedrawWanted) {
    // Cleared before drawing, so a request made during the redraw survives until the next step.
    gInterfaceRedrawWanted = 0;
    RedrawScreens(0, 1);
  }
  PlatformSleep(10);
}
int32_t StandInPumpCode() { return gStandInPumpCode; }
void StandInRedraw() { gInterfaceRedrawWanted = 1; }
void NoGameBar(int32_t, int32_t) {}
void NoReplay() {}
bool ReplayNotShown() { return false; }
void NoReplayText(const char16_t*) {}
void NoChipLayout(uint32_t) {}
bool NoNetGame() { return false; }
int32_t NetIdle() { return 0; }
bool NoSend(int32_t, int32_t, const void*, int32_t) { return false; }
void NoChatWindow() {}
// The player is ignored. The subtraction is signed: 5 units with 7 used give -2.
int32_t AreaResourcesLeft(uint32_t area, uint32_t) {
  if (area >= AREA_SLOTS) return 0;
  return static_cast<int32_t>(gAreas[area].resourceUnits) - static_cast<int32_t>(gAreas[area].resourcePointsUsed);
}
int32_t AreaFactoriesLeft(uint32_t area, uint32_t) {
  if (area >= AREA_SLOTS) return 0;
  return static_cast<int32_t>(gAreas[area].factoryPoints) - static_cast<int32_t>(gAreas[area].factoryPointsUsed);
}
int32_t NoResearchPoints(uint32_t) { return 0; }
bool PersonByOptions(uint32_t player) { return PlayerOptionWord(player, 0) == 0; }

// The entries are positional and must follow the member order of InterfaceHooks; NoNetGame serves
// both NetGameActive and IsNetHost.
constexpr InterfaceHooks kStandIns = {
    StandInPumpFrame,  StandInPumpCode, StandInRedraw,     NoGameBar,         NoReplay,
    ReplayNotShown,    NoReplayText,    NoChipLayout,      NoNetGame,         NoNetGame,
    NetIdle,           NoSend,          NoChatWindow,      AreaResourcesLeft, AreaFactoriesLeft,
    NoResearchPoints,  PersonByOptions,
};

// The lower layers hand over a finished text.
void ShowMessageText(const char16_t* text) { ShowMessagePopup(u"%s", text); }

int32_t LoadTextureListNamingMissing(char16_t* missing) {
  const int32_t result = LoadTextureList();
  // A positive result is a one-based index: 3 copies the file name of entry 2. Otherwise the
  // buffer stays untouched.
  if (result > 0 && missing != nullptr) WideCopyN(missing, 256, kStartupTextures[result - 1].file);
  return result;
}

}  // namespace

InterfaceHooks gInterfaceHooks = kStandIns;

// Drops every installed owner function, but leaves what InstallInterfaceServices set in the other
// tables.
void ResetInterfaceHooks() {
  gInterfaceHooks = kStandIns;
  gStandInPumpCode = 0;
  gInterfaceRedrawWanted = 0;
}

void InstallInterfaceServices() {
  gScenarioHooks.ShowMessagePopup = ShowMessageText;
  gPoliticalEventHooks.ShowMessagePopup = ShowMessageText;
  gStartupHooks.LoadTextureList = LoadTextureListNamingMissing;
  SetButtonClickHook(PlayClickSound);
}

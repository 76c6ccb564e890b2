/*
 * Connects the interface to the layers below it through tables of function pointers.
 * InstallInterfaceServices writes the interface's functions into the scenario, political event,
 * start-up and rules hook tables and then runs the installer of each interface part. Where a
 * hook's signature differs from the function behind it, a small adapter in the unnamed namespace
 * converts the arguments. In the other direction gUiHooks holds the calls the frame makes; it
 * starts out filled with kStandIns, and ResetUiHooks restores that state.
 */
#include "ui/frame/ui_hooks.h"

#include <cstring>

#include "engine/fatal.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "game/startup/startup_data.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/politics/political_event_hooks.h"
#include "ui/battle/battle_info.h"
#include "ui/battle/combat_animation.h"
#include "ui/battle/combat_report.h"
#include "ui/front_end/credits_language.h"
#include "ui/screens/event_popup.h"
#include "ui/screens/lend_lease.h"
#include "ui/screens/military_forces.h"
#include "ui/screens/political_events.h"
#include "ui/screens/political_status.h"
#include "ui/screens/victory_screen.h"
#include "ui/screens/production_screen.h"
#include "ui/screens/production_summary.h"
#include "ui/screens/repair_screen.h"
#include "ui/screens/research_screen.h"
#include "ui/screens/unit_characteristics.h"
#include "ui/frame/screen_ids.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_install.h"
#include "ui/map/move_mode_panel.h"
#include "ui/map/move_paths.h"
#include "ui/map/strategic_map.h"
#include "ui/front_end/game_options.h"
#include "ui/frame/interface_frame.h"
#include "ui/front_end/main_menu.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/music_video.h"
#include "ui/frame/popup_art.h"
#include "ui/front_end/preferences_screen.h"
#include "ui/front_end/save_load.h"
#include "ui/replay/replay_log.h"
#include "ui/replay/replay_screen.h"
#include "ui/frame/key_commands.h"
#include "ui/network/chat_window.h"
#include "ui/network/online_setup.h"
#include "ui/tutorial/tutorial_interpreter.h"

namespace {

// These two do nothing, so that the frame can call the hooks without testing for null.
void NoChipLayout(uint32_t) {}
void NoChatWindow() {}

// Filled by position, so the ten entries must follow the member order of UiHooks. Some neighbours
// share a signature: ResourcePointsLeft and FactoryPointsLeft could be swapped without a compile
// error.
constexpr UiHooks kStandIns = {
    PumpFrame,         StopReplayPlayback, ReplayScreenShowing,
    RecordReplayText,  NoChipLayout,       NoChatWindow,
    ResourcePointsLeft, FactoryPointsLeft, ResearchPointsHeld,
    PlayerIsPerson,
};

// The lower layers hand over a finished text.
void ShowMessageText(const char16_t* text) { ShowMessagePopup(u"%s", text); }
// The text is passed as the argument of %s, so a percent sign inside it is shown and not read as a
// format.
void ShowAiMessageText(const char16_t* text) { ShowAiMessagePopup(u"%s", text); }
void SetMoveMode(uint32_t choice) { gMoveModeChoice = choice; }
void ClearHoveredUnit() { gHoverUnit = 0; }
int32_t AskYesNoText(const char16_t* text) { return static_cast<int32_t>(AskYesNo(u"%s", text)); }
// The comparison maps every non-zero flag to 1; a plain cast to uint8_t would turn 256 into 0.
void SwitchScreen(int32_t id, int32_t flag) { SwitchToScreen(id, static_cast<uint8_t>(flag != 0)); }
void TriggerVideo(int32_t kind, int32_t id, int32_t force) {
  TriggerEventVideo(static_cast<uint32_t>(kind), static_cast<uint32_t>(id), force != 0);
}

// sizeof covers the whole log as long as gChatLog is declared as an array.
void ClearChatLog() { std::memset(gChatLog, 0, sizeof gChatLog); }

// A network game the host started: its scenario or its saved game, started
// as the lobby's start button starts one. False when the scenario is not in
// the list or the saved game was refused by the loader.
bool StartNetworkGameHere(int32_t scenario, const char16_t* saveName) {
  // A null saveName means a new game from the scenario list; otherwise scenario is ignored and the
  // saved game is loaded.
  if (saveName == nullptr) {
    // Valid indexes run from 0 to gScenarioCount - 1, so an empty list refuses every scenario.
    // Nothing has been changed yet when this returns.
    if (scenario < 0 || static_cast<uint32_t>(scenario) >= gScenarioCount) return false;
    gMenuSelection = static_cast<uint32_t>(scenario);
    gLoadSavedGame = 0;
  } else {
    WideCopyN(gSaveName, MENU_TEXT_CHARACTERS, saveName);
    gLoadSavedGame = 1;
  }
  // Cleared before the start, so that the result of an earlier load cannot pass for this one.
  gLoadSucceeded = 0;
  StartSelectedGame(MENU_LOBBY_START);
  // A scenario counts as started once it was found in the list; only a saved game depends on the
  // loader's flag.
  return saveName == nullptr || gLoadSucceeded != 0;
}

int32_t LoadTextureListNamingMissing(char16_t* missing) {
  const int32_t result = LoadTextureList();
  // A positive result is the one-based position of the texture that failed: 3 names
  // kStartupTextures[2]. The caller's buffer must hold 256 characters.
  if (result > 0 && missing != nullptr) WideCopyN(missing, 256, kStartupTextures[result - 1].file);
  return result;
}

}  // namespace

UiHooks gUiHooks = kStandIns;

// Also drops whatever functions the owners had installed; they have to be installed again
// afterwards.
void ResetUiHooks() { gUiHooks = kStandIns; }

void InstallInterfaceServices() {
  gScenarioHooks.ShowMessagePopup = ShowMessageText;
  gPoliticalEventHooks.ShowMessagePopup = ShowMessageText;
  // The adapter is needed here because this hook also reports the name of the missing file, which
  // LoadTextureList alone does not return.
  gStartupHooks.LoadTextureList = LoadTextureListNamingMissing;

  gInterfaceHooks.AskYesNo = AskYesNoText;
  gInterfaceHooks.ShowMessagePopup = ShowMessageText;
  gInterfaceHooks.SwitchToScreen = SwitchScreen;
  gInterfaceHooks.PlayPendingEventVideo = PlayPendingEventVideo;
  gInterfaceHooks.UpdateMusic = UpdateMusic;
  gInterfaceHooks.StartMusicFadeOut = StartMusicFadeOut;
  gInterfaceHooks.TriggerEventVideo = TriggerVideo;
  gInterfaceHooks.ResetCursor = ResetCursor;
  gInterfaceHooks.InitFontFaces = InitFontFaces;
  gInterfaceHooks.PlayClickSound = PlayClickSound;
  gInterfaceHooks.SetArrowCursor = SetArrowCursor;
  gInterfaceHooks.AddChatLine = AddChatLine;
  gInterfaceHooks.ShowAiMessagePopup = ShowAiMessageText;
  gInterfaceHooks.SetMoveModeChoice = SetMoveMode;
  gInterfaceHooks.ClearHoveredUnit = ClearHoveredUnit;
  gInterfaceHooks.ClearChatLog = ClearChatLog;
  gInterfaceHooks.StartNetworkGame = StartNetworkGameHere;
  gInterfaceHooks.ReceiveEventVideo = ReceiveEventVideo;
  // From here on each part registers itself; a screen's installer fills its own entry of
  // gScreenCallbacks, as InstallGameOptionsScreen does. A new screen needs its installer called
  // here.
  InstallScreenCallbacks();
  InstallCreditsAndLanguageScreens();
  InstallMainMenu();
  InstallGameBar();
  InstallMapView();
  InstallSaveLoadScreens();
  InstallGameOptionsScreen();
  InstallPreferencesScreen();
  InstallEventPopup();
  InstallProductionScreen();
  InstallResearchScreens();
  InstallLendLeasePopup();
  InstallProductionSummary();
  InstallRepairScreen();
  InstallUnitCharacteristics();
  InstallMilitaryForces();
  InstallPoliticalStatus();
  InstallPoliticalEvents();
  InstallVictoryScreen();
  InstallReplayLog();
  InstallReplayScreen();
  InstallStrategicMap();
  InstallBattleInfoScreen();
  InstallCombatReport();
  InstallCombatAnimation();
  InstallTutorial();
  InstallKeyCommands();
  InstallOnlineSetupScreen();
  InstallChatWindow();
}

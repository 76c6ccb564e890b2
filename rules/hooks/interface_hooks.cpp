#include "rules/hooks/interface_hooks.h"

#include <cstring>

#include "rules/turn/message_log.h"

namespace {

int32_t AnswerYes(const char16_t*) { return 1; }
void NoText(const char16_t*) {}
void NoScreenSwitch(int32_t, int32_t) {}
void NoGameStart(int32_t) {}
bool NothingChanged() { return false; }
void NoStep() {}
int32_t NoAnimations(int32_t) { return 0; }
// Shares its name with the two-argument version further down; the type of the table member picks
// the right one.
int32_t NoVideo() { return -1; }
void NoMusic(int32_t, int32_t, int32_t) {}
bool NoScroll(int32_t, int32_t, int32_t) { return false; }
void NoCode(int32_t) {}
void NoCentre(uint32_t, int32_t, int32_t) {}
void NoVideoQueued(int32_t, int32_t, int32_t) {}
void NoPlayer(uint32_t) {}
void NoButtons(int32_t, int32_t) {}
void NoCursor(bool) {}
void NoChat(const char16_t*, const char16_t*) {}
void NoChoice(uint32_t) {}
bool NoGameStarted(int32_t, const char16_t*) { return false; }
bool NoVideo(const void*, int32_t) { return false; }
void PlainPopup(const char16_t* text);
int32_t NoMoveAnimation(int32_t, uint32_t, uint32_t, uint32_t, int32_t, int32_t, const int16_t*) { return 0; }

// Filled by position, so the order must match the struct. Neighbours of the same type, such as the
// two playback entries, could be swapped without a compile error.
constexpr InterfaceHooks kStandIns = {
    AnswerYes,        // AskYesNo
    NoText,           // ShowMessagePopup
    NoScreenSwitch,   // SwitchToScreen
    NoGameStart,      // StartOrLoadGame
    NothingChanged,   // UpdateHistoryPlayback
    NothingChanged,   // RunReplayLogPlayback
    NoStep,           // UpdateReplaySlider
    NoAnimations,     // UpdateMoveAnimations
    NoStep,           // ClearMoveAnimations
    NoVideo,          // PlayPendingEventVideo
    NoStep,           // UpdateTutorial
    NoMusic,          // UpdateMusic
    NoStep,           // CalibrateScrollSpeed
    NoScroll,         // ScrollMapView
    NoCode,           // ConfirmEndPhase
    NoCode,           // ConfirmExitToMainMenu
    NoCentre,         // CenterViewOnRegion
    NoCode,           // StartMusicFadeOut
    NoVideoQueued,    // TriggerEventVideo
    NoPlayer,         // DropReplayLogEventsOfPlayer
    NoPlayer,         // TakeReplayLogSnapshot
    NoStep,           // StopReplayLogRecording
    NoCode,           // CaptureSaveThumbnail
    NoButtons,        // UpdateGameBarButtons
    NoCursor,         // ResetCursor
    NoStep,           // InitFontFaces
    NoStep,           // PlayClickSound
    NoStep,           // SetArrowCursor
    NoChat,           // AddChatLine
    NothingChanged,   // MoveOrderPending
    PlainPopup,       // ShowMessagePopupLogged
    NoMoveAnimation,  // StartMoveAnimation
    NoText,           // ShowAiMessagePopup
    NoChoice,         // SetMoveModeChoice
    NoStep,           // ClearHoveredUnit
    NoStep,           // ClearChatLog
    NoGameStarted,    // StartNetworkGame
    NoVideo,          // ReceiveEventVideo
};

// The pop-up, its text also written to the message log.
void PlainPopup(const char16_t* text) {
  // Goes through the table rather than calling NoText, so a pop-up function installed on its own
  // is used here as well. A null text is still passed on but not logged.
  gInterfaceHooks.ShowMessagePopup(text);
  if (text != nullptr) AddLogLine(text);
}

}  // namespace

ScreenCallbackSet gScreenCallbacks[GAME_SCREEN_IDS];
// The initial value is a compile-time constant, so the hooks are ready before any start-up code
// runs.
InterfaceHooks gInterfaceHooks = kStandIns;
// The two -999 values lie below -998, which marks the production drag position as still unset.
ScreenGeometry gScreenGeometry{{}, {}, {}, {}, -999, -999, 0, false};
ScreenTimers gScreenTimers;
HoverText gHoverText;
char16_t gChosenSaveName[CHOSEN_SAVE_NAME_CHARACTERS];

void ResetInterfaceHooks() {
  gInterfaceHooks = kStandIns;
  // Zero bytes make every callback null, so screens have to be given their callbacks again after a
  // reset.
  std::memset(gScreenCallbacks, 0, sizeof gScreenCallbacks);
}

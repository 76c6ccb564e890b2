#pragma once
// What the start-up, the main loop and the phase machine need of the user
// interface, which sits above the rules: the screen callbacks registered at
// start-up, the operations they call, and the values of the interface that
// they read or write. The interface fills gScreenCallbacks by screen id and
// installs its functions in gInterfaceHooks before the screens are
// registered, for example
//     gInterfaceHooks.AskYesNo = AskYesNo;
// Until then each pointer holds a stand-in with the least behaviour the
// interface promises (no screen to show: questions are answered yes,
// pop-ups are dropped, nothing plays or animates). A pointer is never null:
// ResetInterfaceHooks() puts every stand-in back and empties the callbacks.

#include <cstdint>

#include "engine/rect.h"
#include "engine/screens.h"

// The callbacks of one screen; null members are passed as they are (no
// callback), except where the registration table gives a default.
struct ScreenCallbackSet {
  ScreenDrawFn OnDraw;
  ScreenMouseFn OnMouseOver;
  ScreenMouseFn OnMouseButton;
  ScreenNotifyFn OnOpen;
  ScreenNotifyFn OnClose;
  ScreenPointFn OnMouseAway;
  ScreenPointFn OnDrag;
  ScreenKeyFn OnKey;
};

inline constexpr int32_t GAME_SCREEN_IDS = 49;  // screens 1-48
extern ScreenCallbackSet gScreenCallbacks[GAME_SCREEN_IDS];

struct InterfaceHooks {
  // The modal yes/no question on screen 28: 1 yes, 0 no. Stand-in: 1.
  int32_t (*AskYesNo)(const char16_t* text);
  // The timed message pop-up (screen 12). Stand-in: nothing.
  void (*ShowMessagePopup)(const char16_t* text);
  void (*SwitchToScreen)(int32_t id, int32_t flag);
  // Starts the main menu's chosen scenario or loads gChosenSaveName.
  void (*StartOrLoadGame)(int32_t fullPath);
  bool (*UpdateHistoryPlayback)();                  // stand-in: false
  bool (*RunReplayLogPlayback)();                   // stand-in: false
  void (*UpdateReplaySlider)();                     // the replay screen's slider to the current frame
  int32_t (*UpdateMoveAnimations)(int32_t arg);     // stand-in: 0 (nothing runs)
  void (*ClearMoveAnimations)();                    // the active word of every move-animation record
  int32_t (*PlayPendingEventVideo)();               // stand-in: -1 (none queued)
  void (*UpdateTutorial)();
  void (*UpdateMusic)(int32_t a, int32_t b, int32_t c);
  void (*CalibrateScrollSpeed)();
  bool (*ScrollMapView)(int32_t view, int32_t dx, int32_t dy);  // stand-in: false
  void (*ConfirmEndPhase)(int32_t code);
  void (*ConfirmExitToMainMenu)(int32_t code);
  void (*CenterViewOnRegion)(uint32_t area, int32_t flag, int32_t view);
  void (*StartMusicFadeOut)(int32_t ms);
  void (*TriggerEventVideo)(int32_t kind, int32_t id, int32_t force);
  void (*DropReplayLogEventsOfPlayer)(uint32_t player);
  void (*TakeReplayLogSnapshot)(uint32_t player);
  void (*StopReplayLogRecording)();
  void (*CaptureSaveThumbnail)(int32_t arg);
  void (*UpdateGameBarButtons)(int32_t a, int32_t b);
  void (*ResetCursor)(bool destroy);
  void (*InitFontFaces)();
  void (*PlayClickSound)();
  void (*SetArrowCursor)();
  void (*AddChatLine)(const char16_t* sender, const char16_t* text);
  // A move order waits to be carried out (the network time limit waits).
  bool (*MoveOrderPending)();                       // stand-in: false
  // The message pop-up, then the text goes to the turn replay log and unit
  // box 3 is refreshed. Stand-in: the plain message pop-up.
  void (*ShowMessagePopupLogged)(const char16_t* text);
  // Starts the map's glide of one move step; the slot, 0 when none started.
  // sync (may be null) holds nation, type and owner of a peer's unit.
  // Stand-in: 0 (no animation).
  int32_t (*StartMoveAnimation)(int32_t screen, uint32_t unit, uint32_t fromArea, uint32_t toArea, int32_t delaySteps,
                                int32_t staggerSteps, const int16_t* sync);
  // --- what the computer opponent, above the rules beside the interface,
  // needs of it ---
  // The computer opponent's timed message pop-up (the delay of its own
  // preference word); the text is shown as it stands. Stand-in: nothing.
  void (*ShowAiMessagePopup)(const char16_t* text);
  // The move-mode panel's choice: 1 strategic movement for automatic
  // paths, 0 normal. Stand-in: nothing.
  void (*SetMoveModeChoice)(uint32_t choice);
  // The unit boxes forget the unit under the mouse. Stand-in: nothing.
  void (*ClearHoveredUnit)();
  // --- what network play, above the rules beside the interface, needs of
  // it ---
  // Empties the chat log. Stand-in: nothing.
  void (*ClearChatLog)();
  // Starts the game the host started on this machine: scenario (a row of
  // the scenario list) when saveName is null, else the saved game of that
  // name in the saved-game folder. False when nothing was started (a
  // scenario the list lacks). Stand-in: false.
  bool (*StartNetworkGame)(int32_t scenario, const char16_t* saveName);
  // The event video a peer named (message 41): queued only when the payload
  // names an entry of the game's own video table. Stand-in: false.
  bool (*ReceiveEventVideo)(const void* payload, int32_t size);
};

extern InterfaceHooks gInterfaceHooks;

// The interface's geometry that LayoutScreens reads.
struct ScreenGeometry {
  Rect productionInset;     // x, y, width, height of the production summary's inset view
  Rect unitBoxes[3];        // x1, y1, x2, y2 of unit boxes 1-3
  Rect jumpMap;             // x1, y1, x2, y2
  Rect chatWindow;          // x1, y1, x2, y2; all 0 = not placed yet
  int32_t productionDragX;  // below -998: still at its initial value
  int32_t productionDragY;
  int32_t combatControlTexture;  // 0 = not loaded
  bool splitView;
};
extern ScreenGeometry gScreenGeometry;

// The interface's timers and counters that the main loop and the frame pump
// test.
struct ScreenTimers {
  uint32_t eventPopupCloseTime;
  uint32_t combatReportCloseTime;
  int32_t mapHighlight;
  int32_t combatIconCount;
  int32_t tutorialPointer;
  uint8_t rebuildScreens;   // set at a turn start
  uint8_t musicChange;      // set at a turn start
  uint32_t combatDisplayWords[6];  // the attack order's display words, cleared each turn
};
extern ScreenTimers gScreenTimers;

// Hover help: the pump moves the waiting text to the shown text when its
// times pass.
inline constexpr int32_t HOVER_TEXT_CHARACTERS = 1536;
struct HoverText {
  uint32_t startTime;  // 0 = none
  uint32_t showTime;   // 0 = none
  uint32_t popupDelay;
  char16_t waiting[HOVER_TEXT_CHARACTERS];
  char16_t shown[HOVER_TEXT_CHARACTERS];
};
extern HoverText gHoverText;

// The saved game chosen in the main menu (a full path for "-load").
inline constexpr int32_t CHOSEN_SAVE_NAME_CHARACTERS = 512;
extern char16_t gChosenSaveName[CHOSEN_SAVE_NAME_CHARACTERS];

void ResetInterfaceHooks();

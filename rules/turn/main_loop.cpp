/*
 * Drives the program between player actions: RunMainLoop advances the phase machine, playback and
 * timed screens, then hands each pass to PumpFrame, which handles network messages, input,
 * pop-ups, animations and redraws. Waits such as WaitForAnimations call PumpFrame directly, so
 * whatever must go on during a wait belongs there, while game phases advance from RunMainLoop. The
 * two share gMapDirty: code that changes the picture raises it, and a later redraw shows the
 * gathered changes together. Deadlines are millisecond times compared through TimeReached, because
 * a plain comparison would fail when the clock wraps.
 */
#include "rules/turn/main_loop.h"
#include "game/startup/map_geometry.h"

#include <cstring>
#include <vector>

#include "engine/animations.h"
#include "engine/engine_dx9.h"
#include "engine/entry_dialog.h"
#include "engine/language.h"
#include "engine/list_widget.h"
#include "engine/media.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/startup/preferences.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/system_info.h"
#include "platform/utf8.h"
#include "rules/economy/economy_util.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/lobby_settings.h"
#include "rules/turn/message_log.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/hooks/turn_hooks.h"

uint8_t gMapDirty;
uint8_t gPumpRedraw;
uint8_t gPumpRedrawAgain;
uint32_t gNextFrameTime;
int32_t gPumpCaller;
uint32_t gFrameCounter;
uint32_t gFramesLastSecond;
int32_t gAnimationCount;

namespace {

constexpr int32_t kMapScreen = 2;
constexpr int32_t kInsetMapScreen = 4;
constexpr int32_t kUnitBox1 = 9;
constexpr int32_t kUnitBox2 = 10;
constexpr int32_t kJumpMapScreen = 13;
constexpr int32_t kResearchScreen = 16;
constexpr int32_t kUnitCharacteristicsScreen = 24;
constexpr int32_t kEventPopupScreen = 27;
constexpr int32_t kYesNoScreen = 28;
constexpr int32_t kCombatReportScreen = 34;
constexpr int32_t kLanguageScreen = 42;
constexpr int32_t kChatScreen = 44;
constexpr int32_t kChatEntryScreen = 46;
constexpr int32_t kMaxAnimations = 512;

// Timers of the main loop and the pump (ms).
struct FrameTimers {
  uint32_t frameRateMark;
  uint32_t frameRateSecond;
  uint32_t highlightMark;
  uint32_t iconMark;
  uint32_t busyMark;
  uint32_t turnTimerTick;
  uint32_t keepAlive;
  uint32_t timeoutCheck;
  // Not a time: the count of connected players at the last refresh of the chat screen. PumpFrame
  // refreshes that screen when the count differs.
  int32_t chatPlayersSeen;
};
FrameTimers gTimers;

uint32_t Now() { return gGameHooks.Milliseconds(); }

// A screen is up while its layer is above 0; setting the layer to 0 takes it down.
bool Shown(int32_t id) { return GetScreenLayerById(id) > 0; }

void RefreshUnitBoxes() {
  RefreshScreen(kUnitBox1, false);
  RefreshScreen(kUnitBox2, false);
}

void NoteMoveAnimations() {
  // One running animation only marks the map for redraw; from two on the unit boxes are refreshed
  // as well.
  const int32_t n = gInterfaceHooks.UpdateMoveAnimations(0);
  if (n != 0) gMapDirty = 1;
  if (n > 1) RefreshUnitBoxes();
}

// The caller-chosen id of a texture number; 0 for a number that is no texture.
uint32_t TextureIdOf(int32_t number) {
  if (number < 1 || number >= gEngine.textureCount || gTextureRecords == nullptr) return 0;
  return gTextureRecords[number].id;
}

bool SpriteAnimationRuns() { return gAnimationManager.activeCount > 0; }

// Every cell of the list's rows picked by `wanted` whose texture's chosen id
// is 59037..59040 takes the texture of the next id (59040 wraps to 59037)
// when that texture exists.
template <typename RowTest>
void CycleIcons(ListWidget* widget, RowTest wanted) {
  if (widget == nullptr) return;
  const int32_t rows = GetListRowCount(widget);
  for (int32_t r = 0; r < rows; ++r) {
    ListRow* row = GetListRow(widget, r);
    if (row == nullptr || !wanted(row->value)) continue;
    for (int32_t c = 0; c < row->cellCount; ++c) {
      ListCell& cell = row->cells[c];
      const uint32_t id = TextureIdOf(cell.picture);
      if (id < 59037 || id > 59040) continue;
      // Id 59038 leads to 59039. If that texture is not loaded the cell keeps its picture, and the
      // next tick tries the same step again.
      const uint32_t next = id == 59040 ? 59037 : id + 1;
      const int32_t texture = FindTexture(next);
      if (texture > 0) cell.picture = texture;
    }
  }
}

ListWidget* FirstWidgetOfScreen(int32_t id) {
  const int32_t index = FindScreen(id);
  for (ListWidget* w = gWidgetChain; w != nullptr; w = w->next) {
    if (w->screen == index) return w;
  }
  return nullptr;
}

// RunMainLoop calls this at most every 250 ms, so a full cycle through four existing textures
// takes about a second. The two screens pick their rows differently: a range of row values on the
// first, one exact value on the second.
void AnimateIcons() {
  CycleIcons(FirstWidgetOfScreen(kResearchScreen),
             [](int32_t value) { return value >= 2000000 && value <= 3000000; });
  CycleIcons(FirstWidgetOfScreen(kUnitCharacteristicsScreen), [](int32_t value) { return value == 2000000; });
  gMapDirty = 1;
}

// Entry index of the session's player table, read under the session lock;
// false when there is none.
bool ReadNetPlayer(int32_t index, NetPlayerInfo* info) {
  gNetHooks.LockNetSession();
  const bool known = gNetHooks.GetNetPlayer(index, info);
  gNetHooks.UnlockNetSession();
  return known;
}

void SendChat() {
  NetGameState& net = gNetGameState;
  // The chat window's entry dialog reports a finished line (Enter) once.
  if (gChatEntryDialog.confirmed != 0 && !Shown(kChatEntryScreen)) {
    gChatEntryDialog.confirmed = 0;
    net.chatEntered = 1;
  }
  if (!Shown(kChatScreen) || !net.chatEntered || net.chatInput[0] == 0) return;
  char16_t text[FORMAT_BUFFER_SIZE];
  // Works on a copy, so the prefix can be cut off and the tag added without touching the input,
  // which is cleared only once the line has been sent.
  WideCopyN(text, FORMAT_BUFFER_SIZE, net.chatInput);
  const char16_t* teamPrefix = ResolveTextId(gLanguageTable, u"@2004@/team", true);
  const char16_t* allPrefix = ResolveTextId(gLanguageTable, u"@2005@/all", true);
  const int32_t teamLength = WideLength(teamPrefix);
  const int32_t allLength = WideLength(allPrefix);
  // The prefix is cut and the rest moved down with its terminator: "/team hi" has 8 characters and
  // the prefix 5, so 4 units move and " hi" remains, space included. The mode outlasts this line:
  // later lines without a prefix go to the team too, until "/all" resets it.
  if (teamLength > 0 && std::memcmp(text, teamPrefix, sizeof(char16_t) * teamLength) == 0) {
    net.chatTeamMode = 1;
    std::memmove(text, text + teamLength, sizeof(char16_t) * (WideLength(text) - teamLength + 1));
  } else if (allLength > 0 && std::memcmp(text, allPrefix, sizeof(char16_t) * allLength) == 0) {
    net.chatTeamMode = 0;
    std::memmove(text, text + allLength, sizeof(char16_t) * (WideLength(text) - allLength + 1));
  }
  // A bare "/team" or "/all" only switches the mode: nothing is sent and
  // the input stays as it was.
  if (text[0] == 0) {
    net.chatEntered = 0;
    return;
  }
  if (net.chatTeamMode) {
    char16_t tagged[FORMAT_BUFFER_SIZE];
    FormatN(FORMAT_BUFFER_SIZE, tagged, u"@2006@[Team]%s", text);
    WideCopyN(text, FORMAT_BUFFER_SIZE, tagged);
  }
  {
    // The byte count includes the terminator, so the receiver gets a complete string: "hi" is 3
    // units, 6 bytes.
    const uint32_t bytes = static_cast<uint32_t>(sizeof(char16_t) * (WideLength(text) + 1));
    if (net.chatTeamMode) {
      const int32_t players = gNetHooks.GetNetPlayerCount();
      // Entries are copied one at a time under the session lock, so the lock is not held by this
      // loop while the messages below are sent.
      std::vector<NetPlayerInfo> table;
      for (int32_t i = 0; i < players; ++i) {
        NetPlayerInfo info{};
        if (ReadNetPlayer(i, &info)) table.push_back(info);
      }
      // The local side: the first side this machine's player controls.
      uint32_t local = 1;
      for (const NetPlayerInfo& info : table) {
        if (!info.isLocal) continue;
        for (uint32_t s = 1; s <= 5; ++s) {
          if (NetSideControllerId(s) == info.id) {
            local = s;
            break;
          }
        }
        break;
      }
      // A player may control several sides. Leaving the side loop after the first match with the
      // local side sends the line once to each such player, not once per side.
      for (const NetPlayerInfo& info : table) {
        if (info.isLocal || !info.connected) continue;
        for (uint32_t s = 1; s <= 5; ++s) {
          if (SameSide(s, local) && NetSideControllerId(s) == info.id) {
            gNetHooks.SendToPlayerId(info.id, NET_MSG_CHAT, 0, text, bytes);
            break;
          }
        }
      }
    } else {
      gNetHooks.SendToAll(NET_MSG_CHAT, 0, text, bytes);
    }
  }
  const char16_t* sent = text;
  net.chatInput[0] = 0;
  net.chatEntered = 0;
  // The sender sees the line as it went out, "[Team]" tag included.
  gInterfaceHooks.AddChatLine(gNetPlayerName, sent);
}

void EdgeScroll() {
  if (!(Shown(kMapScreen) || Shown(kInsetMapScreen)) || SpriteAnimationRuns()) return;
  int32_t x = 0;
  int32_t y = 0;
  PlatformGetCursorPosition(&x, &y);
  int32_t dx = 0;
  int32_t dy = 0;
  if (x <= 0) dx = -1;
  if (x >= gScreenWidth - 1) dx = 1;
  // Horizontal scrolling wins in a corner: at x = 0, y = 0 the result is dx = -1, dy = 0. The
  // vertical edges count only while the cursor touches neither side edge.
  if (dx == 0) {
    if (y >= gScreenHeight - 1) dy = 1;
    if (y <= 0) dy = -1;
  }
  if (dx == 0 && dy == 0) return;
  uint32_t* prefs = gPrefs.words;
  // A step below 1 means none has been set yet, so the calibration runs first and the preference
  // is read again afterwards.
  if (static_cast<int32_t>(prefs[PREF_SCROLL_STEP]) < 1) gInterfaceHooks.CalibrateScrollSpeed();
  const int32_t step = static_cast<int32_t>(prefs[PREF_SCROLL_STEP]);
  // The inset map is tried first and redrawn at once when it moved; the main view is scrolled in
  // either case and only marks the map for the next redraw.
  if (Shown(kInsetMapScreen) && gInterfaceHooks.ScrollMapView(2, step * dx, step * dy)) {
    RedrawAllScreens(0, 1, -1, nullptr);
  }
  if (gInterfaceHooks.ScrollMapView(-1, step * dx, step * dy)) gMapDirty = 1;
}

}  // namespace

void StopEverySound() {
  StopAllSounds(gMediaPlayer);
  StopAllSounds(gMusicPlayer);
}

bool MainWindowInFront() {
  if (PlatformIsWindowInFront()) return true;
  return PlatformHeadlessVideo() && gEngine.window && !gEngine.minimised;
}

void ResetFrameTimers() {
  gTimers = FrameTimers{};
  gNextFrameTime = 0;
}

// The order matters: network messages and input come first, so the changes they make are part of
// this step's redraw. A window that is not in front still gets all of that, but neither scrolling
// nor drawing.
void PumpFrame(int32_t callerCode) {
  HeedStopSignal();
  const uint32_t now = Now();
  gPumpCaller = callerCode;
  // Called too early, the step only sleeps and returns without handling input or messages, so a
  // caller has to call again in a loop. The sleep is shorter while a redraw or an animation is
  // pending.
  if (TimeBefore(now, gNextFrameTime)) {
    PlatformSleep(gMapDirty || gAnimationCount > 0 ? 1 : 5);
    return;
  }
  const bool inFront = MainWindowInFront();
  NetGameState& net = gNetGameState;
  if (gNetGameActive) {
    // The wait cursor needs both a nonzero gNetState and a current player controlled on this
    // machine; otherwise the arrow is set again on every step of a network game.
    const bool waiting = gNetState != 0 && gNetHooks.IsLocallyControlled(gCurrentPlayer, 0);
    SetMouseCursor(waiting ? IDC_WAIT : IDC_ARROW, true);
  }
  if (net.chatBlinkOn && Shown(kChatScreen) && TimeReached(now, net.chatBlinkTime)) {
    net.chatBlinkState = net.chatBlinkState ? 0 : 1;
    net.chatBlinkTime = now + 1000;
    gMapDirty = 1;
  }
  if (gNetHooks.GetReceivedCount() > 0) gNetHooks.NetDispatchMessages();

  RunInputFrame(0, 1);
  DispatchMouse(0, 1);
  DispatchKeys();
  // Taken from a fresh clock reading after the input handlers, so a slow handler does not use up
  // the 10 ms pause before the next step.
  gNextFrameTime = Now() + 10;
  gInterfaceHooks.UpdateTutorial();
  NoteMoveAnimations();

  // However many requests arrived since the last step, the areas are recomputed once. The request
  // is dropped only after the work, so one raised during it is covered by this run.
  if (net.areaRefresh) {
    gGameHooks.RecomputeAreaStatus(0);
    gTurnHooks.UpdateSpotting(0, 0, 1, 0);
    MarkAllAreasDirty();
    net.areaRefresh = 0;
  }
  gNetHooks.NetFlushPendingUnits(0);
  if (Shown(kChatScreen)) {
    const int32_t players = gNetHooks.CountConnectedPlayers();
    if (players != gTimers.chatPlayersSeen) {
      RefreshScreen(kChatScreen, false);
      gMapDirty = 1;
      gTimers.chatPlayersSeen = players;
    }
  }
  if (Shown(kChatEntryScreen) || net.chatEntered || gChatEntryDialog.confirmed != 0) SendChat();

  uint32_t checkTime = now;
  // On a network client with no animations and an empty message list, the pop-up and hover
  // deadlines below are tested against a time 5 seconds ahead: a pop-up due to close in 4000 ms
  // closes now.
  if (gNetGameActive && !gNetHost && gAnimationCount < 1 && gMessageList.count == 0) checkTime = Now() + 5000;

  if (gMessageList.count > 0 && !Shown(kCombatReportScreen) && !Shown(kEventPopupScreen) && !SpriteAnimationRuns()) {
    ShowScreen(kEventPopupScreen);
    gMapDirty = 1;
  }
  // A close time of 0 means that no timer closes the pop-up.
  if (Shown(kEventPopupScreen) && gScreenTimers.eventPopupCloseTime != 0 &&
      TimeReached(checkTime, gScreenTimers.eventPopupCloseTime)) {
    SetScreenLayerById(kEventPopupScreen, 0);
    gMapDirty = 1;
  }
  HoverText& hover = gHoverText;
  // Hover text passes two deadlines, each 0 while not armed: startTime arms showTime after
  // popupDelay, but only if a text is waiting, and showTime then copies the waiting text into the
  // shown one.
  if (hover.startTime != 0 && TimeReached(checkTime, hover.startTime)) {
    hover.startTime = 0;
    gMapDirty = 1;
    if (hover.waiting[0] != 0) hover.showTime = Now() + hover.popupDelay;
  }
  if (hover.showTime != 0 && TimeReached(checkTime, hover.showTime)) {
    hover.showTime = 0;
    gMapDirty = 1;
    WideCopyN(hover.shown, HOVER_TEXT_CHARACTERS, hover.waiting);
  }
  // These displays change without raising gMapDirty themselves, so a redraw is forced for them at
  // most every 20 ms.
  if ((Shown(kCombatReportScreen) || gScreenTimers.combatIconCount > 0 || gScreenTimers.tutorialPointer > 0) &&
      TimeReached(now, gTimers.busyMark + 20)) {
    gTimers.busyMark = now;
    gMapDirty = 1;
  }
  if (UpdateAnimations()) gMapDirty = 1;
  if (gNetGameActive) gNetHooks.NetPumpDuties(now);

  // Returning here leaves gMapDirty set, so the gathered changes are drawn once the window is in
  // front again.
  if (!inFront) {
    StopEverySound();
    PlatformSleep(50);
    return;
  }
  gInterfaceHooks.UpdateMusic(0, 0, 0);
  EdgeScroll();

  // While a video plays no screen is drawn over it; the raised flag makes sure the screens are
  // repainted when it ends.
  if (IsVideoPlaying()) {
    PollVideo();
    gMapDirty = 1;
    PlatformSleep(1);
  } else if (gMapDirty) {
    ProcessScreenSwitches();
    gPumpRedraw = 1;
    gPumpRedrawAgain = 0;
    RedrawAllScreens(0, 1, -1, nullptr);
    gPumpRedraw = 0;
    ++gFrameCounter;
    // The flag is replaced, not merged: a screen that needs another frame must set
    // gPumpRedrawAgain, since a gMapDirty raised during this redraw is overwritten.
    gMapDirty = gPumpRedrawAgain;
    PlatformSleep(1);
  } else {
    PlatformSleep(5);
  }
}

void RunMainLoop() {
  RedrawAllScreens(0, 1, -1, nullptr);
  if (gLoadOnStart[0] != 0) {
    WideCopyN(gChosenSaveName, CHOSEN_SAVE_NAME_CHARACTERS, Utf8ToUtf16(gLoadOnStart).c_str());
    // Cleared before the load starts, so the name is used only once.
    gLoadOnStart[0] = 0;
    gInterfaceHooks.StartOrLoadGame(1);
  }
  for (HeedStopSignal(); gRunning && gEngine.windowAlive; HeedStopSignal()) {
    if (PreferenceWord(PREF_LANGUAGE_CHOSEN) == 0 && !Shown(kLanguageScreen)) {
      ShowScreenAndRedraw(kLanguageScreen);
      gMapDirty = 1;
    }
    if (gInterfaceHooks.UpdateHistoryPlayback()) gMapDirty = 1;
    const uint32_t now = Now();
    // With the frame-rate preference on, the map is marked every 5 ms to keep frames coming, and
    // once a second the count is published and restarted. Redraws from the pump and from this loop
    // both count.
    if (PreferenceWord(PREF_FRAME_RATE) != 0 && TimeReached(now, gTimers.frameRateMark)) {
      if (TimeReached(now, gTimers.frameRateSecond)) {
        gTimers.frameRateSecond = now + 1000;
        gFramesLastSecond = gFrameCounter;
        gFrameCounter = 0;
      }
      gMapDirty = 1;
      gTimers.frameRateMark = now + 5;
    }
    // Phases advance only while the map screen is up; other screens stop the game's progress but
    // not the rest of the loop.
    if (Shown(kMapScreen)) UpdateGamePhase();
    if (gInterfaceHooks.RunReplayLogPlayback()) {
      gMapDirty = 1;
      gInterfaceHooks.UpdateReplaySlider();
    }
    NoteMoveAnimations();
    if (Shown(kCombatReportScreen) && TimeReached(now, gScreenTimers.combatReportCloseTime)) {
      SetScreenLayerAndRedraw(FindScreen(kCombatReportScreen), 0, true);
    }
    const bool jumpMapWanted = PreferenceWord(PREF_JUMP_MAP) != 0;
    if (jumpMapWanted && !Shown(kJumpMapScreen) && Shown(kMapScreen)) {
      ShowScreen(kJumpMapScreen);
      gMapDirty = 1;
    } else if (!jumpMapWanted && Shown(kJumpMapScreen)) {
      SetScreenLayerById(kJumpMapScreen, 0);
      gMapDirty = 1;
    }
    if (gScreenTimers.mapHighlight > 0 && TimeReached(now, gTimers.highlightMark + 50)) {
      gTimers.highlightMark = now;
      gMapDirty = 1;
    }
    if ((Shown(kResearchScreen) || Shown(kUnitCharacteristicsScreen)) && TimeReached(now, gTimers.iconMark + 250)) {
      gTimers.iconMark = now;
      AnimateIcons();
    }
    PumpFrame(0);
    ProcessScreenSwitches();
    int32_t video = -1;
    if (!Shown(kCombatReportScreen) && !Shown(kEventPopupScreen)) {
      video = gInterfaceHooks.PlayPendingEventVideo();
      // The admission waits until no video plays and neither the report nor the event pop-up is
      // up. The flag is cleared before the call, so frames pumped during it cannot start the
      // admission again.
      if (!IsVideoPlaying() && gPendingItalyAdmission) {
        gPendingItalyAdmission = 0;
        gTurnHooks.AdmitNationToAlliance(3, 1, false);
      }
    }
    // Draws what is still marked after PumpFrame, for example when that returned early. Here the
    // flag is cleared before the redraw, so a mark raised while drawing survives to the next pass.
    if (gMapDirty && !IsVideoPlaying()) {
      if (video != -1) ReleaseChannel(gMediaPlayer, video);
      ++gFrameCounter;
      gMapDirty = 0;
      gPumpRedraw = 1;
      gPumpRedrawAgain = 0;
      RedrawAllScreens(0, 1, -1, nullptr);
      gPumpRedraw = 0;
      if (gPumpRedrawAgain != 0) gMapDirty = 1;
    }
  }
}

namespace {

// The event messages wait for a reader only when the interface draws the
// event pop-up and it shows them or will: it is up with a close time, or the
// message delay lets it open. Messages nobody will see hold no wait.
bool MessagesAwaitReader() {
  if (gMessageList.count <= 0) return false;
  if (gScreenCallbacks[kEventPopupScreen].OnDraw == nullptr || FindScreen(kEventPopupScreen) < 0) return false;
  // An open pop-up without a close time would hold the wait until the time-out, so it does not
  // count.
  if (Shown(kEventPopupScreen)) return gScreenTimers.eventPopupCloseTime != 0;
  return static_cast<int32_t>(gPrefs.words[PREF_MESSAGE_DELAY]) > 0;
}

}  // namespace

void WaitForAnimations(uint32_t maxMs) {
  const uint32_t start = Now();
  bool timedOut = false;
  while (gAnimationCount >= 1 || MessagesAwaitReader()) {
    // The limit is tested before each frame, so maxMs = 0 pumps none and stops running animations
    // at once. It must stay below 2^31, or the signed comparison takes the end as already past.
    if (TimeReached(Now(), start + maxMs)) {
      timedOut = true;
      break;
    }
    PumpFrame(10);
  }
  // A time-out with only messages left changes nothing. Otherwise the units' end times are cleared
  // along with the animations, so that no unit keeps an end time of a stopped one.
  if (timedOut && gAnimationCount >= 1) {
    gInterfaceHooks.ClearMoveAnimations();
    gAnimationCount = 0;
    const uint32_t count = economy::UnitEnd();
    for (uint32_t unit = 0; unit < count; ++unit) gUnits[unit].animationEnd = 0;
  }
}

int32_t NextAnimationSlot() {
  if (gAnimationCount >= kMaxAnimations) return 0;
  return gAnimationCount < 1 ? 1 : gAnimationCount;
}

int32_t WrapDeltaX(int32_t view, int32_t x) { return WrapMapDeltaX(view, x); }

void MarkAllAreasDirty() {
  const uint32_t count = economy::AreaEnd();
  for (uint32_t area = 0; area < count; ++area) gGameHooks.MarkAreaForRedraw(area);
  gMapDirty = 1;
}

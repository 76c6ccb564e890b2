/*
 * Runs the replay control panel, a list widget whose rows are the buttons, the progress knob, the
 * frame number and the players' turn starts. Row callbacks either move through the replay log at
 * once or only set gReplayPlayMode for continuous playback. No position is kept here: the knob and
 * the frame text are worked out from the log head's frame and count. InstallReplayScreen has to
 * run before the screen opens, because it enters the build, paint and close functions in the
 * callback table. Building sets gReplayScreenOpen; closing clears it and stops playback.
 */
#include "ui/replay/replay_screen.h"

#include <algorithm>

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/menu_buttons.h"
#include "engine/screens.h"
#include "engine/textures.h"
#include "game/records/records.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/state/hooks.h"
#include "platform/clock.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/map_paint.h"
#include "ui/replay/replay_log.h"

ListWidget gReplayList;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kBackgroundId = 50000;
constexpr uint32_t kSheetId = 50001;
constexpr uint32_t kPlayerFrames = 50010;
constexpr uint32_t kControlFrames = 50100;
constexpr uint32_t kSliderId = 50100;
constexpr uint32_t kCloseFrames = 67020;
constexpr int32_t kFont = 5;
constexpr uint32_t kButtonFlags = ROW_HAS_PICTURES | ROW_SELECTABLE;
constexpr int32_t kFallbackWidth = 500;
constexpr int32_t kFallbackHeight = 200;
constexpr uint32_t kCombatPauseMs = 500;
constexpr int32_t kPausePumpCode = SCREEN_REPLAY;

int32_t gBackground = 0;
int32_t gSlider = 0;

int32_t Count() { return gReplayLog.head.count; }
int32_t Frame() { return gReplayLog.head.frame; }
// An empty log is outside at any frame, and so is -1, the position before the first event.
// Building and painting both rewind the log in that case.
bool FrameOutside() { return Frame() < 0 || Frame() >= Count(); }

// Can be called at every build: handles already held are kept, and the button sheets are cut up
// only while the first player picture is missing. A failed load is tried again at the next build.
void LoadArt() {
  if (gBackground == 0) gBackground = LoadTextureFile(u"gui/replay.tga", kBackgroundId, kColourKey, 0, true);
  if (FindTexture(kPlayerFrames) == 0) {
    const int32_t sheet = LoadTextureFile(u"gui/replay-but.tga", kSheetId, kColourKey, 0, true);
    if (sheet > 0) {
      MakeSubTextureFrames(sheet, 44, 30, 42, 0, 0, 435, kPlayerFrames, 0, 0, 0);
      MakeSubTextureColumns(sheet, 50, 50, 50, 0, 135, 395, kControlFrames, 0, 0, 135);
    }
  }
  // The knob shares its id with the first control picture, which is made
  // first: the row keeps the knob's own number.
  if (gSlider == 0 || TextureRecordOf(gSlider) == nullptr || TextureRecordOf(gSlider)->texture == nullptr) {
    gSlider = LoadTextureFile(u"gui/replay-slider.tga", kSliderId, kColourKey, 0, false);
    if (TextureRecord* r = TextureRecordOf(gSlider)) {
      r->drawOffsetX = r->width / 2;
      r->drawOffsetY = r->height / 2;
    }
  }
}

void StartRow(int32_t x, int32_t y, int32_t value, uint32_t flags, ListRowClick onClick) {
  ListWidget* w = &gReplayList;
  SetRowColours(w, GetCurrentRow(w), x, y);
  SetCurrentRowFlags(w, flags);
  SetCurrentRowValue(w, value);
  if (onClick != nullptr) SetCurrentRowCallback(w, onClick);
}

// The row's value is both what onClick receives and the key of the help text, so it has to be
// unique on this screen. The text goes through "%s" so that a percent sign in it is not read as a
// format.
void AddButton(int32_t screen, int32_t x, int32_t y, uint32_t frames, int32_t value, ListRowClick onClick,
               const char16_t* help) {
  StartRow(x, y, value, kButtonFlags, onClick);
  AddPictureCells(&gReplayList, MinusId(frames), 5, 0, 0);
  SetHelpText(screen, value, u"%s", help);
}

// Takes a row index, not a row value, unlike the callbacks and help texts.
void SetState(int32_t row, int32_t state) { SetRowState(&gReplayList, row, state); }

// Rows 2 (play), 3 (pause) and 8 (rewind) show which play mode runs.
void SetModeStates() {
  switch (gReplayPlayMode) {
    case REPLAY_STOPPED: SetState(3, 2), SetState(2, 0), SetState(8, 0); break;
    case REPLAY_PLAY: SetState(2, 2), SetState(3, 0), SetState(8, 0); break;
    case REPLAY_PLAY_BACKWARD: SetState(8, 2), SetState(2, 0), SetState(3, 0); break;
    default: break;
  }
}

// Scales the frame to the track in 64 bits. With 1000 events, frame 250 lies a quarter of the way
// along. Frame -1 counts as 0, and the last frame, 999, stays just short of the right end.
int32_t SliderX() {
  if (Count() <= 0) return REPLAY_SLIDER_LEFT;
  return REPLAY_SLIDER_LEFT + static_cast<int32_t>(int64_t{REPLAY_SLIDER_RANGE} * std::max(0, Frame()) / Count());
}

void MoveSlider() {
  if (Count() <= 0) return;
  ListWidget* w = &gReplayList;
  // The knob is found by its value because its row exists only when its picture could be loaded.
  for (int32_t r = 0; r < GetListRowCount(w); ++r) {
    const ListRow* row = GetListRow(w, r);
    if (row != nullptr && row->value == REPLAY_SLIDER_ROW) SetRowPosition(w, r, SliderX(), REPLAY_SLIDER_Y);
  }
}

void RedrawAll() { RedrawScreens(0, 1); }

// Back to the battle before the current one: its marker is presented, and
// the steps up to its result present the result and the combat report.
void RewindToLastCombat() {
  const int32_t f = Frame();
  const ReplayLogEvent* current = ReplayLogEventAt(f);
  // When standing on a battle's result, that battle's own marker is the first one met going back
  // and has to be passed over. With markers at 10 and 20 and results at 14 and 25, frame 25 leads
  // to marker 10, while frame 30, no battle event, leads to 20.
  int32_t skip = current != nullptr && current->kind == REPLAY_BATTLE ? 1 : 0;
  int32_t marker = -1;
  for (int32_t i = f - 1; i >= 0 && marker < 0; --i) {
    const ReplayLogEvent* e = ReplayLogEventAt(i);
    if (e == nullptr || e->kind != REPLAY_BATTLE || e->area < 1) continue;
    if (skip-- > 0) continue;
    marker = i;
  }
  // The pause below pumps frames, so another click can enter this function before the first call
  // is done; the flag turns that call away.
  static bool rewinding = false;
  if (marker < 0 || gReplayLog.head.stepInProgress != 0 || rewinding) return;
  // Stops one event short so that the marker itself is applied by the next step, the only one of
  // the two that presents it. A marker at index 0 gives -1, the position before the first event.
  GoToReplayLogFrame(marker - 1);
  if (Frame() != marker - 1) return;  // the walk was refused
  StepReplayLog(1, true, false);
  RedrawAll();
  // The battle's start stays up for a while; frames go on meanwhile (its
  // marker is animated), and a click that closes the screen ends the rewind.
  rewinding = true;
  const uint32_t until = gGameHooks.Milliseconds() + kCombatPauseMs;
  // The signed difference keeps the wait right when the millisecond counter wraps: from 0xFFFFFF00
  // the end is 0x000000F4, and the difference is still -500.
  while (static_cast<int32_t>(gGameHooks.Milliseconds() - until) < 0 && IsScreenShown(SCREEN_REPLAY) &&
         gEngine.windowAlive) {
    gUiHooks.PumpFrame(kPausePumpCode);
  }
  rewinding = false;
  if (!IsScreenShown(SCREEN_REPLAY)) return;
  // Ends once the result (a battle event with area 0) has been applied, at the last event, or when
  // a step leaves the frame unchanged, which would otherwise loop forever.
  for (;;) {
    const ReplayLogEvent* e = ReplayLogEventAt(Frame());
    if (e == nullptr || (e->kind == REPLAY_BATTLE && e->area == 0) || Frame() >= Count() - 1) break;
    const int32_t before = Frame();
    StepReplayLog(1, true, false);
    if (Frame() == before) break;
  }
}

}  // namespace

void BuildReplayScreen(int32_t screen) {
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  LoadArt();
  const int32_t width = gBackground > 0 ? PictureWidth(gBackground) : kFallbackWidth;
  const int32_t height = gBackground > 0 ? PictureHeight(gBackground) : kFallbackHeight;
  // Only a screen still at x 0 is placed, so a rebuild leaves an already placed panel where it is.
  // At a screen width of 1024 and a panel width of 500, x is 574, and the right 50 pixels lie
  // beyond the edge.
  if (const ScreenRecord* s = ScreenAt(screen); s != nullptr && s->x == 0) {
    SetScreenPosition(SCREEN_REPLAY, gScreenWidth - width + 50, 25);
    SetScreenSize(SCREEN_REPLAY, width, height);
  }
  SetCurrentScreen(screen);
  ListWidget* w = &gReplayList;
  PrepareList(w, screen, ScreenRectOf(screen), 32, 0xFFFFFFFFu);
  SelectFont(kFont, true);

  StartRow(0, 0, 0, ROW_HAS_PICTURES, nullptr);
  if (gBackground > 0) AddPictureCell(w, gBackground);
  StartRow(416, 33, EXIT_BUTTON_VALUE, kButtonFlags, ExitReplayScreen);
  AddPictureCells(w, MinusId(kCloseFrames), 5, 0, 0);
  SetCurrentRowData(w, 27);
  SetHelpText(screen, EXIT_BUTTON_VALUE, u"%s", u"@973@Exit replay");
  if (FrameOutside()) RewindReplayLog();
  const bool combatOnly = PreferenceWord(PREF_REPLAY_COMBAT_ONLY) != 0;
  // Each control owns five consecutive pictures, hence the steps of 5. The combat switch picks one
  // of two such groups, from the preference as it stands during the build.
  const struct {
    int32_t x, y, value;
    uint32_t frames;
    const char16_t* help;
  } buttons[] = {
      {49, 26, REPLAY_BUTTON_PLAY, kControlFrames, u"@974@Play"},
      {97, 28, REPLAY_BUTTON_PAUSE, kControlFrames + 5, u"@975@Pause replay"},
      {117, 48, REPLAY_STEP_FORWARD, kControlFrames + 10, u"@976@Play next frame and stop"},
      {117, 96, REPLAY_BUTTON_FAST, kControlFrames + 15, u"@977@Fast forward"},
      {96, 117, REPLAY_LAST_COMBAT, kControlFrames + 20, u"@978@Rewind to the last combat."},
      {49, 117, REPLAY_TO_BEGINNING, kControlFrames + 25, u"@979@Rewind to the beginning"},
      {28, 96, REPLAY_BUTTON_REWIND, kControlFrames + 30, u"@980@Rewind"},
      {28, 48, REPLAY_STEP_BACK, kControlFrames + 35, u"@981@Rewind one frame."},
      {72, 72, REPLAY_COMBAT_SWITCH, kControlFrames + (combatOnly ? 40u : 45u),
       combatOnly ? u"@982@Replay combats only, press for all" : u"@983@Replay all, press for combat only"},
  };
  for (const auto& b : buttons) AddButton(screen, b.x, b.y, b.frames, b.value, HandleReplayButton, b.help);

  if (gSlider > 0) {
    StartRow(SliderX(), REPLAY_SLIDER_Y, REPLAY_SLIDER_ROW, ROW_HAS_PICTURES | ROW_SELECTABLE, nullptr);
    AddPictureCell(w, gSlider);
    SetCurrentRowBox(w, REPLAY_SLIDER_RANGE, 0, DragReplaySlider);
    // The drag range starts at the track's left end, wherever the knob is.
    if (ListRow* row = GetListRow(w, GetCurrentRow(w) - 1)) {
      row->minX = REPLAY_SLIDER_LEFT;
      row->maxX = REPLAY_SLIDER_LEFT + REPLAY_SLIDER_RANGE;
    }
  }
  StartRow(195, 97, REPLAY_FRAME_ROW, ROW_HAS_TEXT, nullptr);
  if (ListCell* cell = AddTextCell(w, u"@984@Frame: %d", Frame())) cell->font = kFont;

  const bool british = PreferenceWord(PREF_BRITISH_GRAPHICS) == 0;
  // Buttons stand in display order, 43 pixels apart from x 183, but their values carry the player
  // number, which GoToReplayTurnStart takes back out.
  for (uint32_t position = 0; position < 5; ++position) {
    const uint32_t player = PlayerInOrder(position);
    if (player == 0 || player >= 6) continue;
    const int32_t shown = DisplayPosOfPlayer(player);
    if (shown < 0 || shown > 4) continue;
    // Five times the set number gives a picture id, and 5 x 10002 is kPlayerFrames, so the two
    // must change together. At display position 3 the usual group starts at 50025; player 4's
    // alternative starts one group later, at 50030.
    const uint32_t set = player == 4 && british ? 10003u : 10002u;
    const int32_t value = REPLAY_PLAYER_ROW_BASE + static_cast<int32_t>(player);
    StartRow(183 + 43 * shown, 43, value, kButtonFlags, GoToReplayTurnStart);
    AddPictureCells(w, MinusId(5 * (set + static_cast<uint32_t>(shown))), 5, 0, 0);
    SetHelpText(screen, value, u"@985@Start of %s turn", PlayerNameText(player));
  }
  gReplayScreenOpen = 1;
  SetModeStates();
}

// Brings the frame number and the highlighted player up to date before drawing, both taken from
// the event at the current frame.
void PaintReplayScreen(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  SelectFont(kFont, true);
  ListWidget* w = &gReplayList;
  if (FrameOutside()) RewindReplayLog();
  const int32_t textRow = FindRowByValue(w, REPLAY_FRAME_ROW);
  if (textRow >= 0) SetRowText(w, textRow, u"@972@Frame: %d", Frame());
  const ReplayLogEvent* e = ReplayLogEventAt(Frame());
  const int32_t current = e != nullptr && e->player >= 1 && e->player <= 6 ? REPLAY_PLAYER_ROW_BASE + e->player : -1;
  for (int32_t r = 0; r < GetListRowCount(w); ++r) {
    const ListRow* row = GetListRow(w, r);
    if (row == nullptr || row->value <= REPLAY_PLAYER_ROW_BASE || row->value > REPLAY_PLAYER_ROW_BASE + 6) continue;
    if (row->value == current) {
      SetRowState(w, r, 2);
    } else if (row->state == 2) {
      SetRowState(w, r, 0);
    }
  }
  DrawListWidget(w, false);
}

int32_t HoverReplayScreen(int32_t screen, int32_t x, int32_t y, int32_t arg) {
  ShowHoverHelp(screen, x, y, arg);
  return 1;
}

int32_t ClickReplayScreen(int32_t, int32_t, int32_t, int32_t) {
  PumpMessages();
  return 0;
}

// While the flag is set the map draws the playback slot, so after clearing it all areas are marked
// dirty to be drawn again from the live game.
void CloseReplayScreen(int32_t screen) {
  SetScreenLayerById(SCREEN_UNIT_BOX_3, 0);
  SetScreenLayerById(SCREEN_UNIT_BOX_1, 0);
  SetScreenLayerById(SCREEN_UNIT_BOX_2, 0);
  gReplayScreenOpen = 0;
  gReplayPlayMode = REPLAY_STOPPED;
  MarkAllAreasDirty();
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
}

// Only takes the panel's layer away and redraws; stopping playback and clearing the open flag are
// left to CloseReplayScreen.
void ExitReplayScreen(int32_t) {
  SetScreenLayerById(SCREEN_REPLAY, 0);
  RedrawAll();
}

// Play, pause, fast forward and rewind only set the mode here, while the other buttons act before
// the function returns. Without an event array nothing beyond the switch to the map happens.
void HandleReplayButton(int32_t value) {
  SetScreenLayerById(SCREEN_UNIT_BOX_3, 0);
  SwitchToScreen(SCREEN_MAP, 0);
  if (!gReplayLog.events) return;
  switch (value) {
    case REPLAY_STEP_FORWARD: StepReplayLog(1, true, false); break;
    case REPLAY_BUTTON_PLAY: gReplayPlayMode = REPLAY_PLAY; break;
    case REPLAY_STEP_BACK: StepReplayLog(-1, true, false); break;
    case REPLAY_TO_BEGINNING:
      if (gReplayLog.head.stepInProgress == 0) RewindReplayLog();
      break;
    case REPLAY_BUTTON_FAST: gReplayPlayMode = REPLAY_FAST_FORWARD; break;
    case REPLAY_COMBAT_SWITCH:
      gPrefs.words[PREF_REPLAY_COMBAT_ONLY] = PreferenceWord(PREF_REPLAY_COMBAT_ONLY) != 0 ? 0 : 1;
      // The switch's picture and help text are chosen while the screen is built, so the new
      // preference shows only after a refresh.
      RefreshScreen(SCREEN_REPLAY, true);
      gReplayPlayMode = REPLAY_STOPPED;
      break;
    case REPLAY_BUTTON_PAUSE: gReplayPlayMode = REPLAY_STOPPED; break;
    case REPLAY_BUTTON_REWIND: gReplayPlayMode = REPLAY_PLAY_BACKWARD; break;
    case REPLAY_LAST_COMBAT: RewindToLastCombat(); break;
    default: break;
  }
  SetModeStates();
  // These buttons may have changed the frame or rebuilt the row, so the knob is set again at once.
  if (value == REPLAY_STEP_FORWARD || value == REPLAY_STEP_BACK || value == REPLAY_TO_BEGINNING ||
      value == REPLAY_COMBAT_SWITCH || value == REPLAY_LAST_COMBAT) {
    MoveSlider();
  }
  gMapDirty = 1;
}

// Refused while a step is in progress. The event's index can serve as the number of steps only
// because the log has just been rewound; nothing is presented on the way.
void GoToReplayTurnStart(int32_t value) {
  const int32_t player = value - REPLAY_PLAYER_ROW_BASE;
  if (gReplayLog.head.stepInProgress != 0) return;
  RewindReplayLog();
  const int32_t start = FindReplayLogEvent(player, 0, 1, REPLAY_TURN_START);
  StepReplayLog(start, false, false);
  MoveSlider();
  RedrawAll();
}

// The reverse of SliderX: with a range of 200 and 1000 events, a knob 50 pixels from the left end
// means frame 250, and from frame 240 that is 10 steps forward. Playback is stopped first so that
// it does not pull against the drag.
void DragReplaySlider(ListWidget* widget, int32_t row, int32_t, int32_t) {
  const ListRow* r = GetListRow(widget, row);
  if (r == nullptr || r->rangeX <= 0) return;
  gReplayPlayMode = REPLAY_STOPPED;
  if (widget == &gReplayList) {
    SetState(3, 2);
    SetState(2, 0);
    SetState(8, 0);
  }
  const int32_t target =
      static_cast<int32_t>(int64_t{r->posX - REPLAY_SLIDER_LEFT} * Count() / std::max(1, r->rangeX));
  if (target != Frame()) StepReplayLog(target - Frame(), false, false);
  gMapDirty = 1;
}

// Reached through gInterfaceHooks, so that code outside this screen can have the knob follow the
// frame; does nothing while the panel is hidden.
void UpdateReplaySlider() {
  if (IsScreenShown(SCREEN_REPLAY)) MoveSlider();
}

void InstallReplayScreen() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_REPLAY];
  set.OnDraw = PaintReplayScreen;
  set.OnMouseOver = HoverReplayScreen;
  set.OnMouseButton = ClickReplayScreen;
  set.OnOpen = BuildReplayScreen;
  set.OnClose = CloseReplayScreen;
  gInterfaceHooks.UpdateReplaySlider = UpdateReplaySlider;
}

// The picture handles are forgotten, not released here; zero makes the next LoadArt fetch them
// again.
void ResetReplayScreen() {
  DestroyListWidget(&gReplayList);
  gBackground = 0;
  gSlider = 0;
}

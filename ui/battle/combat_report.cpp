/*
 * Shows the short report after a battle and takes it down when its time is over. BuildCombatReport
 * turns gBattle into three lists, one for buttons and texts and two for damaged and destroyed
 * units, and PaintCombatReport draws them inside gReportRect. The close time in gScreenTimers ties
 * the rest together: building sets it, hovering and two of the buttons push it back, and the loop
 * in ShowCombatReport compares it with the clock. Closing returns the player to the map.
 */
#include "ui/battle/combat_report.h"

#include <algorithm>

#include "engine/fonts.h"
#include "engine/menu_buttons.h"
#include "engine/engine_dx9.h"
#include "engine/primitives.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_types.h"
#include "game/save/battle_state.h"
#include "game/startup/preferences.h"
#include "platform/clock.h"
#include "rules/combat/battle_driver.h"
#include "rules/combat/battle_display.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "ui/battle/battle_summary.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/game_bar.h"

ListWidget gCombatReportList;
ListWidget gCombatReportDamaged;
ListWidget gCombatReportDestroyed;
char16_t gCombatReportCreated[512] = {};

namespace {

constexpr uint32_t kPictureId = 70000;
constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr int32_t kFallbackW = 400, kFallbackH = 320;
constexpr uint32_t kOneHour = 3600000;
constexpr int32_t kPumpCode = 34;

// Screen coordinates, worked out by BuildCombatReport at each opening and read again when
// painting.
Rect gReportRect{};

// A negative preference counts as no delay, which also keeps the casts to unsigned from producing
// a huge time.
int32_t Delay() { return std::max(0, PreferenceWord(PREF_COMBAT_REPORT_DELAY)); }
uint32_t Now() { return PlatformMilliseconds(); }

// A person plays one of the battle's sides.
bool PersonsBattle() {
  // The range is checked first, so PlayerIsPerson is never asked about side 0 or a side beyond the
  // player slots.
  for (uint32_t side : {gBattle.attacker, gBattle.defender}) {
    if (side >= 1 && side < PLAYER_COUNT && PlayerIsPerson(side)) return true;
  }
  return false;
}

const char16_t* NameOfPlayer(uint32_t player) {
  return BattlePlayerInRange(player) ? PlayerNameText(player) : u"none";
}

// The help text has to come last: SetHelpText looks up the row by its value and appends a label
// for the key stored in it. Key 0 means the button has no key. The close button's key 27 lies
// between the ranges that FormatKeyLabel handles, so its help text gets no label.
void AddButton(int32_t screen, int32_t x, uint32_t pictures, int32_t value, int32_t key, ListRowClick click,
               const char16_t* help) {
  ListWidget* w = &gCombatReportList;
  SetRowColours(w, GetCurrentRow(w), x, 0);
  AddPictureCells(w, MinusId(pictures), 5, 0, 0);
  SetCurrentRowFlags(w, ROW_HAS_PICTURES | ROW_SELECTABLE);
  SetCurrentRowValue(w, value);
  SetCurrentRowCallback(w, click);
  if (key != 0) SetCurrentRowData(w, key);
  SetHelpText(screen, value, u"%s", help);
}

void AddText(int32_t x, int32_t y, int32_t font, int32_t value, const char16_t* text) {
  ListWidget* w = &gCombatReportList;
  // Despite the function's name, the two numbers passed here are the row's x and y.
  SetRowColours(w, GetCurrentRow(w), x, y);
  SetCurrentRowFlags(w, ROW_HAS_TEXT);
  SetCurrentRowValue(w, value);
  if (ListCell* c = AddTextCell(w, u"%s", text)) c->font = font;
  // The cell was added before its font was set, so the row has to be measured again.
  RemeasureRow(w);
}

void AddCentredText(int32_t left, int32_t width, int32_t y, int32_t font, const char16_t* text) {
  // TextWidth measures in the selected font, so the font must be chosen before the position is
  // worked out. With left 200, width 200 and a text 60 wide, x is 200 + 140 / 2 = 270.
  SelectFont(font, true);
  AddText(left + (width - TextWidth(text, -1)) / 2, y, font, 0, text);
}

// Builds a text such as "A x 2, B x 1 created." from the counts per unit type and leaves it empty
// when there are none. Each part is appended at the current end with the remaining room as its
// limit, so the 512 characters are not overrun.
void BuildCreatedText() {
  gCombatReportCreated[0] = 0;
  bool any = false;
  for (uint32_t type = 1; type < UNIT_TYPE_SLOTS; ++type) {
    const uint32_t n = gBattle.instantUnits[type];
    // Counts above 100000 are treated as invalid and left out, as is a negative count, which turns
    // into a huge unsigned number.
    if (n == 0 || n > 100000) continue;
    char16_t part[96];
    FormatN(96, part, any ? u", %s x %d" : u"%s x %d", gUnitTypeNames[type], static_cast<int32_t>(n));
    const int32_t used = WideLength(gCombatReportCreated);
    WideCopyN(gCombatReportCreated + used, 512 - used, part);
    any = true;
  }
  if (any) {
    const int32_t used = WideLength(gCombatReportCreated);
    WideCopyN(gCombatReportCreated + used, 512 - used, u" created.");
  }
}

}  // namespace

// Chooses the line by the loser's number: above 0 names the retreating player, 0 with a positive
// range gives the naval range, and -1 gives opportunity fire. Anything else leaves the text empty.
// The capacity must be at least 1, because the terminator is written first.
void FormatCombatReportLine(char16_t* out, int32_t capacity) {
  out[0] = 0;
  // The cast to 16 bits makes a stored 65535 read as -1.
  const int16_t retreat = static_cast<int16_t>(gBattle.loser);
  const int32_t range = gBattle.surfaceRange;
  if (retreat > 0) {
    const char16_t* name = NameOfPlayer(static_cast<uint32_t>(retreat));
    if (range != 0) {
      FormatN(capacity, out, u"@4244@Naval range %d. %s is forced to retreat.", range, name);
    } else {
      FormatN(capacity, out, u"@1086@%s is forced to retreat from battle.", name);
    }
  } else if (retreat == 0 && range > 0) {
    FormatN(capacity, out, u"@4245@Naval range of %d.", range);
  } else if (retreat == -1) {
    FormatN(capacity, out, u"@4246@Oppfire.");
  }
}

void BuildCombatReport(int32_t screen) {
  if (FindTexture(kPictureId) <= 0) LoadTextureFile(u"gui/combatpopup.bmp", kPictureId, kColourKey, 0, true);
  const bool art = FindTexture(kPictureId) > 0;
  const int32_t W = art ? PictureWidth(MinusId(kPictureId)) : kFallbackW;
  const int32_t H = art ? PictureHeight(MinusId(kPictureId)) : kFallbackH;
  int32_t sx = 0, sy = 0, sw = 0, sh = 0;
  GetScreenGeometry(screen, &sx, &sy, &sw, &sh);
  // Centred across the screen and flush with its bottom. On a 1024 x 768 screen at the origin, the
  // fallback size of 400 x 320 gives left 312, right 712, top 448 and bottom 768.
  gReportRect.left = sx + (sw - W) / 2;
  gReportRect.right = gReportRect.left + W;
  gReportRect.bottom = sy + sh;
  gReportRect.top = gReportRect.bottom - H;
  SetCurrentScreen(screen);
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  PrepareList(&gCombatReportList, screen, gReportRect, 32, 0xFFFFFFFFu);
  const int32_t middle = gReportRect.left + W / 2;
  const Rect damaged{gReportRect.left + 3, gReportRect.top + 140, middle, gReportRect.bottom};
  const Rect destroyed{middle + 3, gReportRect.top + 140, gReportRect.right, gReportRect.bottom};
  PrepareList(&gCombatReportDamaged, screen, damaged, 64, 0xFFFFFFFFu);
  PrepareList(&gCombatReportDestroyed, screen, destroyed, 64, 0xFFFFFFFFu);

  AddButton(screen, 361, 67020, COMBAT_REPORT_CLOSE, 27, CloseCombatReportButton, u"@1083@Exit combat report screen.");
  AddButton(screen, 324, 67030, COMBAT_REPORT_KEEP, 0, KeepCombatReportOpen, u"@1084@Keep this screen up until closed.");
  char16_t line[256];
  FormatCombatReportLine(line, 256);
  SelectFont(5, true);
  // Placed one text height plus 65 below the top, so the font must be selected before TextExtent
  // is asked.
  if (line[0] != 0) AddText(14, TextExtent(u"Ag", -1) + 65, 5, COMBAT_REPORT_LINE, line);
  AddCentredText(0, W / 2, 120, 5, u"@1087@Damaged");
  AddCentredText(W / 2, W / 2, 120, 5, u"@1088@Destroyed");
  AddButton(screen, 287, 67040, COMBAT_REPORT_INFO, 0, OpenBattleInfoFromReport, u"@1089@Show the battle report.");
  const uint32_t area = gBattle.area < AREA_SLOTS ? gBattle.area : 0;
  const char16_t* name = area != 0 ? gAreas[area].name : u"none";
  SelectFont(2, true);
  AddText(20, std::max(0, (30 - TextExtent(name, -1)) / 2), 2, 0, name);

  SelectFont(4, true);
  const CountListStyle style{W / 4 - 11, 30, 1333, 36, 32, 4};
  AddCountEntries(&gCombatReportDamaged, gBattle, gBattle.damaged, style);
  AddCountEntries(&gCombatReportDestroyed, gBattle, gBattle.destroyed, style);
  for (ListWidget* w : {&gCombatReportDamaged, &gCombatReportDestroyed}) {
    Rect r{};
    r = w == &gCombatReportDamaged ? damaged : destroyed;
    SetListScrollMode(w, LIST_SCROLL_VERTICAL);
    // A left edge of -1 lets SetWidgetFrame place the scroll bar against the right edge by the
    // width of its arrow picture.
    SetWidgetFrame(-1, r.top, r.right, r.bottom, w, 0, 1);
  }
  BuildCreatedText();
  // A person's own battle stays up long enough to read (its lines, and a
  // line per four units listed), or the delay when that is longer; a battle
  // between computer players only for the delay.
  const int32_t entries = GetListRowCount(&gCombatReportDamaged) + GetListRowCount(&gCombatReportDestroyed);
  // The division drops the remainder, so 11 listed entries count as 3 + 2 = 5 lines of reading
  // time.
  gScreenTimers.combatReportCloseTime =
      Now() + (PersonsBattle() ? ReadingTimeMs(3 + entries / 4, Delay()) : static_cast<uint32_t>(Delay()));
}

void PaintCombatReport(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  SelectFont(4, true);
  if (FindTexture(kPictureId) > 0) {
    DrawSpriteById(MinusId(kPictureId), static_cast<float>(gReportRect.left), static_cast<float>(gReportRect.top),
                   &gClipRect, 0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  } else {
    FillRectangle(&gReportRect, 0xA0A0A0A0u, &gClipRect);
  }
  DrawListWidget(&gCombatReportList, false);
  DrawListWidget(&gCombatReportDamaged, false);
  DrawListWidget(&gCombatReportDestroyed, false);
}

// Hovering can only lengthen the report's life. At time 10000 with a delay of 3000, a close time
// of 11000 moves to 13000, while the hour granted by the keep button stays as it is.
int32_t HoverCombatReport(int32_t screen, int32_t x, int32_t y, int32_t arg) {
  const uint32_t pushed = Now() + static_cast<uint32_t>(Delay());
  if (TimeBefore(gScreenTimers.combatReportCloseTime, pushed)) {
    gScreenTimers.combatReportCloseTime = pushed;
  }
  return ShowHoverHelp(screen, x, y, arg);
}

void CloseCombatReport(int32_t screen) {
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  SwitchToScreen(SCREEN_MAP, 0);
  UpdateGameBarButtons(0, 0);
  RedrawScreens(0, 1);
}

void CloseCombatReportButton(int32_t) {
  SetScreenLayerById(SCREEN_COMBAT_REPORT, 0);
  RedrawScreens(0, 1);
}

// The close time is moved an hour ahead instead of being switched off, so the loop in
// ShowCombatReport needs no special case.
void KeepCombatReportOpen(int32_t) { gScreenTimers.combatReportCloseTime = Now() + kOneHour; }

void OpenBattleInfoFromReport(int32_t) {
  SwitchToScreen(SCREEN_BATTLE_INFO, 0);
  // Must follow SwitchToScreen, which updates the bar with 0, 0 itself and would undo these
  // values.
  UpdateGameBarButtons(1, 30);
  // SwitchToScreen does not hide the report, so its timer goes on running under the battle
  // information; the hour keeps it from closing while the player reads.
  gScreenTimers.combatReportCloseTime = Now() + kOneHour;
  RedrawScreens(0, 1);
}

// Without waitForClose it returns right after showing the report, and the timer is not watched
// here.
void ShowCombatReport(bool waitForClose) {
  ShowScreen(SCREEN_COMBAT_REPORT);
  RedrawScreens(0, 1);
  if (!waitForClose) return;
  while (IsScreenShown(SCREEN_COMBAT_REPORT) && gEngine.windowAlive) {
    gUiHooks.PumpFrame(kPumpCode);
    // Asked again because the pumped frame may already have closed the report through its button.
    if (IsScreenShown(SCREEN_COMBAT_REPORT) && TimeReached(Now(), gScreenTimers.combatReportCloseTime)) {
      SetScreenLayerById(SCREEN_COMBAT_REPORT, 0);
      RedrawScreens(0, 1);
    }
  }
}

void InstallCombatReport() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_COMBAT_REPORT];
  set.OnDraw = PaintCombatReport;
  set.OnMouseOver = HoverCombatReport;
  set.OnOpen = BuildCombatReport;
  set.OnClose = CloseCombatReport;
  gCombatHooks.ShowCombatReport = ShowCombatReport;
}

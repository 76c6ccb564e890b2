/*
 * Provides what the game's screens share: default callbacks, help texts and the tooltip, the
 * switch between main screens, scroll-bar frames, a busy test and the chat log. A screen stores
 * its help texts under its rows' values when it is built and clears them when it closes.
 * ShowHoverHelp finds the row under the mouse, FindHelpText fills the hover texts, and
 * DrawHoverText paints them once gHoverShowTime is 0, as long as the same screen stays under the
 * mouse. InstallScreenCallbacks fills the callback table without touching the slots it has nothing
 * for.
 */
#include "ui/frame/interface_frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/engine_dx9.h"
#include "engine/entry_dialog.h"
#include "engine/fonts.h"
#include "engine/text_draw.h"
#include "engine/list_widget.h"
#include "engine/menu_buttons.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "engine/animations.h"
#include "game/records/area_record.h"
#include "game/startup/game_data.h"
#include "game/state/hooks.h"
#include "game/startup/preferences.h"
#include "game/startup/rule_conditions.h"
#include "game/records/unit_slots.h"
#include "platform/clock.h"
#include "rules/turn/main_loop.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/startup.h"
#include "ui/frame/ui_hooks.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/popup_art.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"

// An entry with rowValue 0 is free, though it may still own its text buffer. The buffers come from
// realloc and are released only by FreeHelpTexts.
HelpTextTable gHelpTexts{};
// The tooltip text last drawn. ShowHoverHelp compares with it, so a text already shown does not
// start the delay again.
char16_t gHoverShownText[HOVER_TEXT_CHARACTERS];
int32_t gHoverX = 0;
int32_t gHoverY = 0;
// Area the tooltip must not cover; a rectangle without width or height sets no limit.
Rect gHoverKeepClear{0, 0, 0, 0};
// Filled from the top; a line whose first character is 0 is free.
char16_t gChatLog[CHAT_LINES][CHAT_LINE_CHARACTERS];

namespace {

constexpr int32_t kPrefDiagnosticIds = 14;
constexpr int32_t kPrefPopupDelay = 16;
constexpr uint32_t kHoverFont = 4;

// The callbacks of one screen, in the order of the screen record (without
// OnScreenEvent, which no screen of the game has).
struct ScreenCallbacks {
  ScreenDrawFn onDraw;
  ScreenMouseFn onMouseOver;
  ScreenMouseFn onMouseButton;
  ScreenNotifyFn onOpen;
  ScreenNotifyFn onClose;
  ScreenPointFn onMouseAway;
  ScreenPointFn onDrag;
  ScreenKeyFn onKey;
};

// What the frame itself provides; the screens whose own parts are built
// elsewhere are filled in by them (SetScreenCallbacks after registration).
ScreenCallbacks CallbacksOf(int32_t id) {
  // Everything starts as null, and null means that InstallScreenCallbacks leaves that slot alone.
  ScreenCallbacks c{};
  switch (id) {
    case SCREEN_MAIN_MENU: case SCREEN_TEST_MENU: case SCREEN_GAME_BAR:
    case SCREEN_GAME_OPTIONS: case SCREEN_SAVE: case SCREEN_LOAD:
    case SCREEN_POLITICAL_EVENTS:
      c.onMouseOver = ShowHoverHelp;
      c.onClose = CloseScreenDefault;
      break;
    case SCREEN_MAP:
    case SCREEN_MAP_SECOND:
    case SCREEN_MAP_INSET:
      c.onMouseAway = NoOp;
      c.onDrag = NoOp;
      break;
    case SCREEN_DEBUG_OVERLAY:
      c.onMouseButton = ClickDebugOverlay;
      c.onClose = CloseScreenDefault;
      break;
    case SCREEN_MESSAGE_POPUP:
      c = {PaintMessagePopup, ShowHoverHelp, nullptr, BuildMessagePopup, CloseScreenDefault, nullptr, nullptr,
           nullptr};
      break;
    case SCREEN_YES_NO:
      c = {PaintYesNoPopup, ShowHoverHelp, nullptr, BuildYesNoPopup, CloseScreenDefault, nullptr, nullptr,
           HandleYesNoKey};
      break;
    case SCREEN_RESEARCH:
      c.onMouseOver = PassMouseMove;
      c.onMouseAway = NoOp;
      break;
    case SCREEN_PREFERENCES:
      c.onMouseOver = PassMouseMove;
      c.onClose = CloseScreenDefault;
      c.onMouseAway = NoOp;
      break;
    case SCREEN_REPAIR:
      c.onMouseOver = ShowHoverHelp;
      c.onMouseAway = NoOp;
      break;
    case SCREEN_BATTLE_INFO:
    case SCREEN_COMBAT_REPORT:
      c.onMouseAway = NoOp;
      break;
    case SCREEN_PRODUCTION_SUMMARY: case SCREEN_MILITARY_FORCES: case SCREEN_VICTORY:
    case SCREEN_UNIT_CHARACTERISTICS: case SCREEN_EVENT_POPUP: case SCREEN_LEND_LEASE:
    case SCREEN_POLITICAL_STATUS: case SCREEN_COMBAT_ANIMATION: case SCREEN_CREDITS:
    case SCREEN_LANGUAGE: case SCREEN_ONLINE_SETUP: case SCREEN_SIGINT:
      c.onMouseOver = ShowHoverHelp;
      break;
    case SCREEN_RESEARCH_ALLOCATION:
      c.onClose = CloseScreenDefault;
      break;
    case SCREEN_ANIMATION_LAYER:
      c.onClose = CloseScreenDefault;
      break;
    case SCREEN_CHAT:
      c.onMouseOver = ShowHoverHelp;
      c.onMouseButton = StopMouse;
      break;
    default:
      break;
  }
  return c;
}

void CopyHover(char16_t* to, const char16_t* from) { WideCopyN(to, HOVER_TEXT_CHARACTERS, from); }

}  // namespace

// Only callbacks that are set get copied, so a screen's own installer may run before this one. The
// combat report, for example, gets just OnMouseAway here and keeps its own hover function. The two
// text input screens are left out altogether.
void InstallScreenCallbacks() {
  for (int32_t id = 1; id < GAME_SCREEN_IDS; ++id) {
    if (id == SCREEN_TEXT_INPUT || id == SCREEN_TEXT_INPUT_2) continue;
    const ScreenCallbacks c = CallbacksOf(id);
    ScreenCallbackSet& set = gScreenCallbacks[id];
    if (c.onDraw) set.OnDraw = c.onDraw;
    if (c.onMouseOver) set.OnMouseOver = c.onMouseOver;
    if (c.onMouseButton) set.OnMouseButton = c.onMouseButton;
    if (c.onOpen) set.OnOpen = c.onOpen;
    if (c.onClose) set.OnClose = c.onClose;
    if (c.onMouseAway) set.OnMouseAway = c.onMouseAway;
    if (c.onDrag) set.OnDrag = c.onDrag;
    if (c.onKey) set.OnKey = c.onKey;
  }
}

// --- shared callbacks ---

void CloseScreenDefault(int32_t screen) {
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
}

void NoOp(int32_t, int32_t, int32_t) {}

int32_t StopMouse(int32_t, int32_t, int32_t, int32_t) { return 0; }

int32_t PassMouseMove(int32_t screen, int32_t x, int32_t y, int32_t) {
  ShowHoverHelp(screen, x, y, 0);
  return 0;
}

// Returns 1 without doing anything while the chat entry is not open; otherwise it closes the entry
// and returns 0.
int32_t ClickDebugOverlay(int32_t, int32_t, int32_t, int32_t) {
  if (!IsScreenShown(SCREEN_TEXT_INPUT_2)) return 1;
  CloseEntryDialog(&gChatEntryDialog, true);
  PumpMessages();
  return 0;
}

// Works out the tooltip for the row under the mouse. Row value 0 means there is nothing to
// explain, which is why help texts cannot be stored under it. Every path returns 0.
int32_t ShowHoverHelp(int32_t screen, int32_t x, int32_t y, int32_t) {
  const int32_t value = ListWidgetHitTest(x, y, false, false, screen, false).value;
  if (value == 0) {
    // The map is marked for redrawing only if a tooltip was there to remove, so moving over empty
    // ground costs nothing.
    if (gHoverMainText[0] != 0) {
      ClearHoverTexts();
      gMapDirty = 1;
    }
    return 0;
  }
  gHoverX = x + 20;
  gHoverY = y + 20;
  static char16_t kept[HOVER_TEXT_CHARACTERS];
  CopyHover(kept, gHoverMainText);
  FindHelpText(screen, value, gHoverMainText, gHoverSecondText);
  gHoverText.popupDelay = gLiveTextExtraTime;
  // When the text on show was already the row's second one, it is put back. Otherwise each small
  // mouse move would jump back to the first text.
  if (gHoverSecondText[0] != 0 && WideCompare(gHoverSecondText, kept) == 0) CopyHover(gHoverMainText, kept);
  if (PreferenceWord(kPrefDiagnosticIds) > 0) {
    const ScreenRecord* record = ScreenAt(screen);
    char16_t extra[HELP_TEXT_CHARACTERS];
    FormatN(HELP_TEXT_CHARACTERS, extra, u"%s ~ Wid = %d, ButId = %d", gHoverMainText, record ? record->id : 0, value);
    CopyHover(gHoverMainText, extra);
  }
  const int32_t delay = PreferenceWord(kPrefPopupDelay);
  // No new waiting time starts without a delay or for the text last drawn. Otherwise a delay of
  // 400 at time 5000 sets the show time to 5400.
  if (delay < 1 || WideCompare(gHoverMainText, gHoverShownText) == 0) {
    gMapDirty = 1;
    return 0;
  }
  gHoverShowTime = PlatformMilliseconds() + static_cast<uint32_t>(delay);
  gMapDirty = 1;
  return 0;
}

// Looks through the debug and live overlays by searching on from each one that is hit, so the
// result is the screen the player really points at. Returns the id from the screen's record, or 0
// when there is none.
int32_t ScreenUnderMouse() {
  int32_t s = FindScreenAtPoint(gMouseX, gMouseY, SCREEN_HIT_TRANSPARENT, 0);
  while (s > 0 && ScreenAt(s) != nullptr &&
         (ScreenAt(s)->id == SCREEN_DEBUG_OVERLAY || ScreenAt(s)->id == SCREEN_LIVE_OVERLAY)) {
    s = FindScreenAtPoint(gMouseX, gMouseY, SCREEN_HIT_TRANSPARENT, s);
  }
  const ScreenRecord* record = s > 0 ? ScreenAt(s) : nullptr;
  return record != nullptr ? record->id : 0;
}

namespace {

// The screen that was under the mouse when the tooltip's text was set, and
// that text: a tooltip lives only as long as its screen stays under the
// mouse (a screen opened or closed under a still mouse takes it away).
int32_t gHoverOwner = 0;
char16_t gHoverOwnedText[HOVER_TEXT_CHARACTERS];

// False (and the tooltip gone) when the screen under the mouse is no
// longer the one the tooltip came from.
bool HoverOwnerStillThere() {
  const int32_t under = ScreenUnderMouse();
  // A changed text is a new tooltip, so the screen now under the mouse becomes its owner.
  if (WideCompare(gHoverMainText, gHoverOwnedText) != 0) {
    WideCopyN(gHoverOwnedText, HOVER_TEXT_CHARACTERS, gHoverMainText);
    gHoverOwner = under;
    return true;
  }
  if (under == gHoverOwner) return true;
  ClearHoverTexts();
  return false;
}

}  // namespace

void PlaceClearOf(const Rect& keepClear, int32_t width, int32_t height, int32_t* x, int32_t* y) {
  // An empty area leaves the box where it is, as does a box that does not overlap it.
  if (keepClear.right <= keepClear.left || keepClear.bottom <= keepClear.top) return;
  // The comparisons are strict, so a box that only touches the edge does not count as covering.
  const auto covers = [&](int32_t bx, int32_t by) {
    return bx < keepClear.right && bx + width > keepClear.left && by < keepClear.bottom && by + height > keepClear.top;
  };
  if (!covers(*x, *y)) return;
  constexpr int32_t kGap = 6;
  // Tries below, then above, then to the left. For an area from (100,100) to (300,200) and a box
  // 40 high at y 150, the new y is 200 + 6 = 206 if 246 still fits on the screen. The move to the
  // left stops at 0.
  if (keepClear.bottom + kGap + height <= gScreenHeight) {
    *y = keepClear.bottom + kGap;
  } else if (keepClear.top - kGap - height >= 0) {
    *y = keepClear.top - kGap - height;
  } else {
    *x = std::max(0, keepClear.left - kGap - width);
  }
}

void DrawHoverText() {
  // The owner test stands before the time test, so the owner is recorded, or the tooltip dropped,
  // while the delay is still running.
  if (gHoverMainText[0] == 0 || !HoverOwnerStillThere() || gHoverShowTime != 0) return;
  static WrapLine lines[WRAP_MAX_LINES];
  if (SelectFont(kHoverFont, true) < 0) return;
  const int32_t count = WrapText(gHoverMainText, lines, gScreenWidth / 2);
  // From here on each way out has to call PopFont to match the SelectFont above.
  if (count <= 0) {
    PopFont();
    return;
  }
  WideCopyN(gHoverShownText, HOVER_TEXT_CHARACTERS, gHoverMainText);
  int32_t widest = 0;
  for (int32_t i = 0; i < count; ++i) widest = std::max(widest, TextWidth(lines[i], -1));
  const int32_t lineHeight = TextExtent(nullptr, -1);
  int32_t x = gHoverX + 20;
  // Keeps 7 pixels free at the right. On a screen 1024 wide with a text 300 wide, an x of 820
  // would end at 1120, so it becomes 1024 - 300 - 7 = 717.
  if (x + widest > gScreenWidth - 7) x = gScreenWidth - widest - 7;
  int32_t y = gHoverY + 25;
  // Tooltips stay in about the upper nine tenths: 691 of 768 pixels. Three lines of height 15 need
  // 48, so a y that is too low becomes 691 - 48 + 4 = 647.
  const int32_t bottom = gScreenHeight * 9 / 10;
  if (y + count * (lineHeight + 1) > bottom) y = bottom - count * (lineHeight + 1) + 4;
  // The frame drawn around the text reaches a few pixels beyond it.
  constexpr int32_t kFrameMargin = 12;
  int32_t fx = x - kFrameMargin, fy = y - kFrameMargin;
  // The box tested includes the frame's margin, which is taken off again afterwards to get the
  // text's position.
  PlaceClearOf(gHoverKeepClear, widest + 2 * kFrameMargin, count * (lineHeight + 1) + 2 * kFrameMargin, &fx, &fy);
  x = fx + kFrameMargin;
  y = fy + kFrameMargin;
  Rect frame{x, y, x + widest, y + count * (lineHeight + 1)};
  DrawPopupFrame(&frame);
  const Rect whole{0, 0, gScreenWidth, gScreenHeight};
  SetFontColour(0xFFFFFFFFu);
  for (int32_t i = 0; i < count; ++i) DrawTextAt(x, y + (lineHeight + 1) * i, lines[i], &whole);
  RestoreFontColour();
  PopFont();
}

// The owned text is cleared along with the shown one. If it stayed, the same text coming up again
// would look unchanged and be dropped for having the wrong owner. gHoverShownText is kept, so
// going back to the same row starts no new delay.
void ClearHoverTexts() {
  gHoverMainText[0] = 0;
  gHoverSecondText[0] = 0;
  gHoverSecondTime = 0;
  gHoverOwnedText[0] = 0;
  gHoverOwner = 0;
}

// --- the main-screen switch ---

void SwitchToScreen(int32_t id, uint8_t redraw) {
  // Screens that exclude one another: opening one hides the others in this list.
  static constexpr int32_t kMainScreens[] = {15, 16, 17, 18, 19, 37, 2, 24, 31, 30, 21, 14, 29, 36, 20, 23, 47, 48};
  // A replay keeps running when the map is shown, or when the battle information is opened from a
  // combat report still on screen; any other switch stops it.
  if (id != SCREEN_MAP && !(id == SCREEN_BATTLE_INFO && IsScreenShown(SCREEN_COMBAT_REPORT))) {
    gUiHooks.StopReplayPlayback();
  }
  // An id below 1 switches nothing and only updates the game bar and removes the tooltip.
  if (id >= 1) {
    if (!IsScreenShown(id)) ShowScreen(id);
    if (id == SCREEN_MAP) {
      if (!IsScreenShown(SCREEN_MAP_SECOND)) ShowScreen(SCREEN_MAP_SECOND);
    } else if (gSelection.heldUnit != 0) {
      // Leaving the map puts a held unit down. Its path is invalidated first, while gSelection
      // still names the unit.
      gGameHooks.InvalidateUnitPath(gSelection.heldUnit);
      DropHeldUnit(gSelection.heldArea, false);
    }
    // Lend-lease opens over whatever is there, so nothing is hidden for it.
    if (id != SCREEN_LEND_LEASE) {
      for (int32_t member : kMainScreens) {
        if (member == id || !IsScreenShown(member)) continue;
        SetScreenLayerById(member, 0);
        if (member == SCREEN_PREFERENCES) {
          // Every area's chips are marked for a new layout once the preferences close. The loop
          // stops at both the area count and the size of the array.
          for (uint32_t area = 1; area < gAreaCount && area < AREA_SLOTS; ++area) gUiHooks.MarkChipLayout(area);
        }
        // The allocation screen belongs to research and is not in the list, so it has to be hidden
        // along with it.
        if (member == SCREEN_RESEARCH && IsScreenShown(SCREEN_RESEARCH_ALLOCATION)) {
          SetScreenLayerById(SCREEN_RESEARCH_ALLOCATION, 0);
        }
      }
    }
  }
  gInterfaceHooks.UpdateGameBarButtons(0, 0);
  gHoverMainText[0] = 0;
  gHoverX = 0;
  gHoverY = 0;
  if (redraw) RedrawScreens(0, 1);
}

// --- help texts ---

void FormatKeyLabel(int32_t screen, int32_t rowValue, char16_t* text) {
  // Appends the row's key to its help text in place, so the buffer must hold HELP_TEXT_CHARACTERS.
  // The text stays as it is when the screen, the row or a key that can be shown is not found.
  if (text == nullptr || text[0] == 0) return;
  const ScreenRecord* record = ScreenAt(screen);
  if (record == nullptr) return;
  ListWidget* widget = nullptr;
  const int32_t row = FindRowOfScreen(record->id, rowValue, &widget);
  if (row < 0 || widget == nullptr) return;
  const ListRow* r = GetListRow(widget, row);
  if (r == nullptr) return;
  const int32_t code = r->data;
  char16_t label[32] = {};
  // Three ranges of key codes: 114 gives " [r]", 3 gives " [^C]" because 3 + 64 is the letter C,
  // and function keys hold their key number times 256, so 28672 / 256 - 111 gives F1 and 31488
  // gives F12.
  if (code >= 32 && code <= 122) {
    FormatN(32, label, u" [%c]", code);
  } else if (code >= 1 && code <= 26) {
    FormatN(32, label, u" [^%c]", code + 64);
  } else if (code >= 28672 && code <= 31488) {
    FormatN(32, label, u" [F%d]", code / 256 - 111);
  } else {
    return;
  }
  const int32_t length = WideLength(text);
  WideCopyN(text + length, HELP_TEXT_CHARACTERS - length, label);
}

// Stores or replaces the text of one row and returns its index, or -1 when the value is 0, the
// text is empty or too long, or the table is full. Call it after the row has its value and key, or
// no key label is added. The static buffer is shared by all calls.
int32_t SetHelpTextV(int32_t screen, int32_t rowValue, const char16_t* format, FormatArgs args) {
  static char16_t text[HELP_TEXT_CHARACTERS + 64];
  FormatWide(HELP_TEXT_CHARACTERS, text, format, args);
  if (rowValue == 0 || text[0] == 0) return -1;
  FormatKeyLabel(screen, rowValue, text);
  const int32_t length = WideLength(text);
  if (length >= HELP_TEXT_CHARACTERS) return -1;
  int32_t index = -1;
  for (int32_t i = 0; i < gHelpTexts.count; ++i) {
    const HelpTextEntry& e = gHelpTexts.entries[i];
    if (e.rowValue == static_cast<uint32_t>(rowValue) && e.screen == static_cast<uint32_t>(screen)) index = i;
  }
  // A new pair goes to the end of the table; entries freed further down are not searched for.
  if (index < 0) {
    if (gHelpTexts.count >= HELP_TEXT_ENTRIES) return -1;
    index = gHelpTexts.count++;
  }
  HelpTextEntry& e = gHelpTexts.entries[index];
  e.rowValue = static_cast<uint32_t>(rowValue);
  e.screen = static_cast<uint32_t>(screen);
  // Buffers only grow, so a shorter text reuses the old one.
  if (e.capacity < length + 1) {
    auto* grown = static_cast<char16_t*>(std::realloc(e.text, sizeof(char16_t) * static_cast<size_t>(length + 1)));
    // The old pointer is replaced only after realloc succeeds, because on failure the old block
    // still exists and still belongs to the entry.
    if (grown == nullptr) return index;
    e.text = grown;
    e.capacity = length + 1;
  }
  WideCopyN(e.text, e.capacity, text);
  return index;
}

namespace {

// Live texts are keyed by screen id, row value and kind, where 0 is the main text and 1 the
// second. The pointer returned belongs to the list entry and is good only until that entry
// changes.
const char16_t* FindLiveText(int32_t screenId, int32_t rowValue, int32_t kind) {
  for (int32_t i = 0; i < gLiveTextList.count && i < static_cast<int32_t>(gLiveTextList.entries.size()); ++i) {
    const KeyedText& t = gLiveTextList.entries[static_cast<size_t>(i)];
    if (t.keys[0] == screenId && t.keys[1] == rowValue && t.keys[2] == kind) return t.text.c_str();
  }
  return nullptr;
}

}  // namespace

// A live text takes the place of the stored one, which is not even searched for then. The result
// is the stored text, or textOut when a live text was copied there, or null; both outputs are
// emptied when there is nothing for them.
const char16_t* FindHelpText(int32_t screen, int32_t rowValue, char16_t* textOut, char16_t* secondOut) {
  const char16_t* live = nullptr;
  const char16_t* liveSecond = nullptr;
  if (gScreenManager != nullptr) {
    const ScreenRecord* record = ScreenAt(screen);
    const int32_t id = record != nullptr ? record->id : 0;
    live = FindLiveText(id, rowValue, 0);
    liveSecond = FindLiveText(id, rowValue, 1);
  }
  const char16_t* found = nullptr;
  if (live == nullptr) {
    for (int32_t i = 0; i < gHelpTexts.count; ++i) {
      const HelpTextEntry& e = gHelpTexts.entries[i];
      if (e.rowValue == static_cast<uint32_t>(rowValue) && rowValue != 0 && e.screen == static_cast<uint32_t>(screen) &&
          e.text != nullptr) {
        found = e.text;
      }
    }
  }
  if (textOut != nullptr) {
    if (found != nullptr && WideLength(found) < HELP_TEXT_ENTRIES) {
      WideCopyN(textOut, HOVER_TEXT_CHARACTERS, found);
    } else {
      textOut[0] = 0;
    }
  }
  if (secondOut != nullptr) secondOut[0] = 0;
  if (live != nullptr && WideLength(live) < 1024 && textOut != nullptr) {
    WideCopyN(textOut, HOVER_TEXT_CHARACTERS, live);
    found = textOut;
  }
  if (liveSecond != nullptr && WideLength(liveSecond) < 1024 && secondOut != nullptr) {
    WideCopyN(secondOut, HOVER_TEXT_CHARACTERS, liveSecond);
  }
  return found;
}

// A screen below 1 clears the whole table and ignores rowValue; with a real screen, rowValue 0
// clears all its rows.
void ClearHelpTexts(int32_t screen, int32_t rowValue) {
  for (int32_t i = 0; i < gHelpTexts.count; ++i) {
    HelpTextEntry& e = gHelpTexts.entries[i];
    if (e.rowValue == 0) continue;
    if (screen >= 1 && e.screen != static_cast<uint32_t>(screen)) continue;
    if (screen >= 1 && rowValue != 0 && e.rowValue != static_cast<uint32_t>(rowValue)) continue;
    // Only marks the entry free and keeps its buffer for later use. The loop that follows drops
    // free entries at the end alone: row values 5, 0, 7, 0, 0 leave a count of 3, since the
    // indexes of entries in use must not move.
    e.rowValue = 0;
  }
  while (gHelpTexts.count > 0 && gHelpTexts.entries[gHelpTexts.count - 1].rowValue == 0) --gHelpTexts.count;
}

void FreeHelpTexts() {
  // Goes through every slot, not just those below count, because entries trimmed by ClearHelpTexts
  // still own their buffers.
  for (HelpTextEntry& e : gHelpTexts.entries) {
    std::free(e.text);
    e = HelpTextEntry{};
  }
  gHelpTexts.count = 0;
}

// --- list frames, busy test, chat ---

void SetWidgetFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, ListWidget* widget, int32_t step,
                    uint8_t interfaceArt) {
  if (widget == nullptr) return;
  int32_t base = 0;
  if (interfaceArt) {
    // The interface art's scroll-bar parts (up, down, thumb, track) follow
    // its base number: the start-up cuts them from the scroll-bar sheet.
    const int32_t up = FindTexture(58001);
    // The base is one below the first picture, so the four parts are base + 1 to base + 4: if the
    // up arrow is texture 120, down is 121, the thumb 122 and the track 123. A base of 0 means the
    // art was not found, and the widget then gets an empty set of pictures.
    base = up > 0 ? up - 1 : 0;
  } else {
    const int32_t first = FindTexture(58011);
    base = first > 0 ? first - 1 : 0;
  }
  ListBarPictures pictures{};
  if (base > 0) {
    pictures.track = base + 4;
    pictures.thumb = base + 3;
    pictures.upArrow = base + 1;
    pictures.downArrow = base + 2;
    // A negative left asks for a bar as wide as its arrow: with right at 712 and an arrow 16 wide,
    // left becomes 696.
    if (left < 0) {
      const TextureRecord* arrow = TextureRecordOf(base + 1);
      left = right - (arrow != nullptr ? arrow->width : 0);
    }
    pictures.fixedBar = Rect{left, top, right, bottom};
    pictures.snapStep = step;
  }
  SetListFrames(widget, &pictures);
}

// Pumps messages before testing, so a caller must expect input to be handled during this call.
bool IsInterfaceBusy() {
  PumpMessages();
  if (gPumpCaller > 0) return true;
  for (int32_t id : {SCREEN_YES_NO, SCREEN_EVENT_POPUP, SCREEN_TEXT_INPUT, SCREEN_SAVE, SCREEN_LOAD, SCREEN_MAIN_MENU,
                     SCREEN_MESSAGE_POPUP, SCREEN_COMBAT_REPORT}) {
    if (IsScreenShown(id)) return true;
  }
  if (gAnimationManager.activeCount > 0) return true;
  return gNetState == 5;
}

// Adds a line such as "A->hi", or just the text when the sender is empty.
void AddChatLine(const char16_t* sender, const char16_t* text) {
  int32_t line = -1;
  for (int32_t i = 0; i < CHAT_LINES; ++i) {
    if (gChatLog[i][0] == 0) {
      line = i;
      break;
    }
  }
  if (line < 0) {
    // With the log full, all lines move up one and the oldest is lost. The two ranges overlap,
    // which is why memmove is used.
    std::memmove(gChatLog[0], gChatLog[1], sizeof(gChatLog[0]) * (CHAT_LINES - 1));
    line = CHAT_LINES - 1;
  }
  char16_t* out = gChatLog[line];
  FormatN(CHAT_LINE_CHARACTERS, out, u"%s", LiteralText{sender});
  if (text != nullptr) {
    const int32_t have = WideLength(out);
    const int32_t arrow = have > 0 ? 2 : 0;
    // A text that does not fit whole, with the arrow and the terminator, is left out, and the line
    // keeps only the sender.
    if (have + arrow + WideLength(text) < CHAT_LINE_CHARACTERS) {
      if (arrow) WideCopyN(out + have, CHAT_LINE_CHARACTERS - have, u"->");
      WideCopyN(out + have + arrow, CHAT_LINE_CHARACTERS - have - arrow, text);
    }
  }
  gUiHooks.ChatLineAdded();
  RefreshScreen(SCREEN_CHAT, false);
  gMapDirty = 1;
}

/*
 * Builds, paints and resizes the network game's chat window, whose contents are rows of one list,
 * gChatList. BuildChatWindow refills that list from gNetGameState and gNetHooks when the screen
 * opens, while PaintChatWindow draws only the frame, the input box and the finished list. A click
 * comes back through a row callback carrying the row's value, which tells a side, a time limit and
 * a player apart by its base constant; the callbacks pass game changes on to gNetHooks. The
 * minimised flag, the expanded rectangle and the scroll position are globals, so they outlive a
 * rebuild of the list.
 */
#include "ui/network/chat_window.h"

#include <cstring>

#include "engine/entry_dialog.h"
#include "engine/fonts.h"
#include "engine/language.h"
#include "engine/list_widget.h"
#include "engine/menu_buttons.h"
#include "engine/primitives.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/records.h"
#include "game/startup/preferences.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/frame/ui_hooks.h"
#include "ui/front_end/main_menu.h"

uint32_t gChatWindowMinimized;
// Recorded by expanded builds only, so it still holds the full size when ToggleChatWindowSize
// restores the window.
Rect gChatWindowRect;
// A one-time request set by NoteChatLineAdded and cleared by the next expanded build; a minimised
// build leaves it pending.
uint32_t gChatScrollToEnd;
uint32_t gChatScrollPos;
// An index for GetNetPlayer. It persists between clicks: the host picks a player first, and a
// later click on a side sends this player along.
uint32_t gSelectedNetPlayer;
int32_t gChatBarTexture;
ListWidget gChatList;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kLightGreen = 0xFF80FF00u;
constexpr uint32_t kBlack = 0xFF000000u;
// White with alpha 0xC0, that is 192 of 255 or about three quarters opaque.
constexpr uint32_t kDefaultOpacityColour = 0xC0FFFFFFu;
constexpr uint32_t kRowButton = ROW_HAS_TEXT | ROW_SELECTABLE;
constexpr uint32_t kRowPictureButton = ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE;
constexpr int32_t kFont = 4;
constexpr int32_t kMargin = 24;         // left and right of the rows, inside the frame
constexpr int32_t kTopMargin = 10;
constexpr int32_t kInputMargin = 20;    // the input row from the right and bottom edges
constexpr int32_t kBarWidth = 19;       // the list's scroll bar
constexpr int32_t kPlayersColumn = 270;  // the right column, from the window's left edge
constexpr int32_t kLimitColumn = 190;    // a side's time limit, from the window's left edge
constexpr int32_t kLongButtonWidth = 217;
constexpr int32_t kLongButtonHeight = 25;
constexpr int32_t kSmallButton = 23;
constexpr int32_t kControlNameChars = 18;

// The network game's codes as the turn-control record holds them.
constexpr uint32_t NET_STATE_RUNNING_VALUE = 0;
constexpr uint32_t NET_STATE_HOLD_VALUE = 8;
constexpr uint32_t NET_TABLE_SIDES = 7;  // sides 1..6, players-table indexes 0..6
// moveController holds either a players-table index below NET_TABLE_SIDES or one of these two
// codes, so the codes must stay above the index range.
constexpr uint32_t NET_CODE_AI = 100;
constexpr uint32_t NET_CODE_NOBODY = 101;
constexpr int32_t NET_NAME_CHARS = 64;
constexpr int32_t kChatOpacityWord = 46;

// Clockwise from the top left. The position in this list is added to CHAT_FRAME_PIECES to form the
// texture id, and DrawChatFrame relies on the same numbering.
const char16_t* const kFramePieces[8] = {u"tl", u"t", u"tr", u"r", u"br", u"b", u"bl", u"l"};

int32_t LineHeight() { return TextExtent(nullptr, -1); }

// Plain substring search, case-sensitive. An empty part matches nothing; otherwise an empty team
// tag would colour every chat line.
bool Contains(const char16_t* text, const char16_t* part) {
  if (part[0] == 0) return false;
  for (; *text != 0; ++text) {
    // The comparison cannot run past the end of text, because its terminator differs from any
    // non-zero character of part.
    int32_t i = 0;
    while (part[i] != 0 && text[i] == part[i]) ++i;
    if (part[i] == 0) return true;
  }
  return false;
}

void LoadOnce(const char16_t* file, uint32_t id) {
  if (FindTexture(id) <= 0) LoadTextureFile(file, id, kColourKey, 0, false);
}

// The minimise frames stand for the whole set: once they exist, nothing is cut again. Without a
// loaded sheet it returns, and a later build tries again.
void CutButtons() {
  if (FindTexture(CHAT_MINIMISE_FRAMES) > 0) return;
  const int32_t sheet = FindTexture(CHAT_BUTTON_SHEET);
  const TextureRecord* r = sheet > 0 ? TextureRecordOf(sheet) : nullptr;
  if (r == nullptr) return;
  const uint32_t small[4] = {CHAT_MINIMISE_FRAMES, CHAT_EXPAND_FRAMES, CHAT_HOLD_FRAMES, CHAT_RESUME_FRAMES};
  for (int32_t k = 0; k < 4; ++k) {
    // The small buttons' strips start at y 0, 24, 48 and 72, each 23 high with one spare line,
    // which puts the long button's strip at 96. The order of the ids must match the sheet from top
    // to bottom.
    MakeSubTextureFrames(sheet, kSmallButton, kSmallButton, 5, 0, 24 * k, r->width, small[k], 0, 0, 0);
  }
  MakeSubTextureFrames(sheet, kLongButtonWidth, kLongButtonHeight, 5, 0, 96, r->width, CHAT_LONG_BUTTON_FRAMES, 0, 0,
                       0);
}

// The chat-box opacity preference as a colour: white with the chosen alpha.
uint32_t OpacityColour() {
  // A zero word counts as no choice made and gives the default colour.
  const uint32_t colour = static_cast<uint32_t>(PreferenceWord(kChatOpacityWord));
  return colour != 0 ? colour : kDefaultOpacityColour;
}

void Redraw() {
  RefreshScreen(SCREEN_CHAT, false);
  gMapDirty = 1;
}

// A picture button of five state frames with a text centred on it.
void LongButton(ListWidget* w, int32_t screen, int32_t x, int32_t y, int32_t value, ListRowClick onClick,
                const char16_t* label, const char16_t* help) {
  // Using the row count as the index starts a new row; the SetCurrentRow calls that follow then
  // apply to it.
  SetRowColours(w, GetListRowCount(w), x, y);
  AddPictureCells(w, MinusId(CHAT_LONG_BUTTON_FRAMES), 5, 0, 0);
  char16_t text[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, text, u"%s", label);
  ListCell* cell = AddTextCell(w, u"%s", LiteralText{text});
  if (cell != nullptr) {
    // Centres the text using the same string the cell received. A text 100 pixels wide starts at
    // (217 - 100) / 2 = 58.
    cell->x = (kLongButtonWidth - TextWidth(text, -1)) / 2;
    cell->y = (kLongButtonHeight - LineHeight()) / 2;
  }
  SetCurrentRowFlags(w, kRowPictureButton);
  SetCurrentRowValue(w, value);
  SetCurrentRowCallback(w, onClick);
  RemeasureRow(w);
  SetHelpText(screen, value, u"%s", help);
}

// Unlike a long button it has no text, and it carries ROW_EXTRA_FIXED as the input row does.
void SmallButton(ListWidget* w, int32_t screen, int32_t x, int32_t y, uint32_t frames, int32_t value,
                 ListRowClick onClick, const char16_t* help) {
  SetRowColours(w, GetListRowCount(w), x, y);
  AddPictureCells(w, MinusId(frames), 5, 0, 0);
  SetCurrentRowFlags(w, ROW_HAS_PICTURES | ROW_SELECTABLE);
  SetCurrentRowValue(w, value);
  SetCurrentRowCallback(w, onClick);
  SetCurrentRowExtra(w, ROW_EXTRA_FIXED);
  RemeasureRow(w);
  SetHelpText(screen, value, u"%s", help);
}

// Leaves the new row current, so that MakeButton or SetCurrentRowState can follow, and returns the
// cell for recolouring.
ListCell* TextRow(ListWidget* w, int32_t x, int32_t y, const char16_t* text) {
  SetRowColours(w, GetListRowCount(w), x, y);
  ListCell* cell = AddTextCell(w, u"%s", LiteralText{text});
  SetCurrentRowFlags(w, ROW_HAS_TEXT);
  return cell;
}

// Works on the current row, so it must come straight after the TextRow call that made it.
void MakeButton(ListWidget* w, int32_t value, ListRowClick onClick) {
  SetCurrentRowFlags(w, kRowButton);
  SetCurrentRowValue(w, value);
  SetCurrentRowCallback(w, onClick);
}

// Holds the session lock only while copying one entry, so rows are built from the caller's copy
// without the lock. Returns false when the index has no entry.
bool ReadEntry(int32_t index, NetPlayerInfo* out) {
  gNetHooks.LockNetSession();
  const bool known = gNetHooks.GetNetPlayer(index, out);
  gNetHooks.UnlockNetSession();
  return known;
}

// The name of the machine whose id is given; empty when none has it.
void NameOfId(uint32_t id, char16_t* out, int32_t maxChars) {
  out[0] = 0;
  const int32_t players = gNetHooks.GetNetPlayerCount();
  for (int32_t i = 0; i < players; ++i) {
    NetPlayerInfo entry{};
    // Id 0 never matches, so an unused table entry cannot lend its name. An entry that disappears
    // between the count and the read is skipped.
    if (ReadEntry(i, &entry) && entry.id == id && id != 0) {
      WideCopyN(out, maxChars, entry.name);
      return;
    }
  }
}

bool Running() { return gNetGameActive != 0; }
bool Host() { return gNetHost != 0; }

// The side lines of the left column; returns the y below them.
int32_t SideRows(ListWidget* w, int32_t screen, int32_t y) {
  const int32_t step = LineHeight() + 2;
  // Control can be reassigned by the host alone, and only before the game starts or while it is on
  // hold.
  const bool buttons = Host() && (!Running() || gNetState == NET_STATE_HOLD_VALUE);
  for (uint32_t position = 0; position < 5; ++position) {
    const uint32_t side = PlayerInOrder(position);
    // A skipped position does not advance y, so the remaining sides close up without a gap.
    if (side == 0 || side >= NET_TABLE_SIDES) continue;
    // This is a reference into gNetGameState: the check below changes the shared record itself,
    // not just the text shown, so merely building the window can release a side.
    uint32_t& controller = gNetGameState.moveController[side];
    // A side whose machine has left is nobody's.
    if (Host() && controller < NET_TABLE_SIDES) {
      NetPlayerInfo entry{};
      if (!ReadEntry(static_cast<int32_t>(controller), &entry) || entry.connected == 0) controller = NET_CODE_NOBODY;
    }
    const char16_t* sideName = PlayerNameText(side);
    char16_t text[FORMAT_BUFFER_SIZE];
    char16_t machine[NET_NAME_CHARS] = {};
    if (controller >= NET_CODE_NOBODY) {
      FormatN(FORMAT_BUFFER_SIZE, text, u"@2122@%s not assigned", sideName);
    } else if (controller == NET_CODE_AI) {
      FormatN(FORMAT_BUFFER_SIZE, text, u"@2123@%s AI", sideName);
    } else {
      // The controller is an index, which playerId turns into a machine id; the name is then
      // looked up by that id. The line shows at most 18 characters of it.
      NameOfId(gNetGameState.playerId[controller], machine, NET_NAME_CHARS);
      FormatN(FORMAT_BUFFER_SIZE, text, u"%s %.18s", sideName, LiteralText{machine});
    }
    TextRow(w, kMargin, y, text);
    const int32_t sideValue = CHAT_SIDE_FIRST + static_cast<int32_t>(side);
    if (buttons) {
      MakeButton(w, sideValue, ChatControllerRow);
      if (controller < NET_CODE_AI && Running()) {
        SetHelpText(screen, sideValue, u"@2124@Move control for %s by %s. Press right mouse button to restart a player.",
                    sideName, LiteralText{machine});
      } else if (controller < NET_CODE_AI) {
        SetHelpText(screen, sideValue, u"@2124@Move control for %s by %s", sideName, LiteralText{machine});
      } else {
        SetHelpText(screen, sideValue, u"@2125@Move control for %s by AI", sideName);
      }
    }
    // Limits are stored in milliseconds. A value of 125000 gives 125 seconds and is shown as 2:05,
    // the seconds padded to two digits.
    const uint32_t seconds = gNetGameState.turnLimit[side] / 1000;
    char16_t limit[32];
    FormatN(32, limit, u"%d:%2.2d", static_cast<int32_t>(seconds / 60), static_cast<int32_t>(seconds % 60));
    TextRow(w, kLimitColumn, y, limit);
    // The host can edit limits in any state, unlike control of a side, which needs the game
    // stopped or held.
    if (Host()) {
      const int32_t limitValue = CHAT_LIMIT_FIRST + static_cast<int32_t>(side);
      MakeButton(w, limitValue, EditTurnTimeLimitRow);
      SetHelpText(screen, limitValue, u"@2126@Change the Maximum time for %s to complete a turn.", sideName);
    }
    y += step;
  }
  return y;
}

// The players of the right column; returns the y below them.
int32_t PlayerRows(ListWidget* w, int32_t screen, int32_t y) {
  const int32_t step = LineHeight() + 2;
  const int32_t players = gNetHooks.GetNetPlayerCount();
  // At most seven players are listed, the size of the controller index range.
  for (int32_t i = 0; i < players && i < static_cast<int32_t>(NET_TABLE_SIDES); ++i) {
    NetPlayerInfo entry{};
    if (!ReadEntry(i, &entry)) continue;
    char16_t name[NET_NAME_CHARS];
    WideCopyN(name, NET_NAME_CHARS, entry.name);
    TextRow(w, kPlayersColumn, y, name);
    if (Host()) {
      // The value carries the table index, not the line number, so it stays right when unreadable
      // entries above were skipped.
      const int32_t value = CHAT_PLAYER_FIRST + i;
      MakeButton(w, value, ChatControllerRow);
      SetHelpText(screen, value, u"@2127@Player %s, left press to change control.", LiteralText{name});
    }
    // BuildChatWindow gives state 2 the green text colour, which marks the selected player.
    if (static_cast<uint32_t>(i) == gSelectedNetPlayer) SetCurrentRowState(w, 2);
    y += step;
  }
  return y;
}

// Adds the filled log slots in order and returns the row value of the last one, or 0 when the log
// is empty, so the caller knows where to scroll.
int32_t ChatLineRows(ListWidget* w, int32_t y) {
  const int32_t step = LineHeight() + 1;
  const char16_t* team = ResolveTextId(gLanguageTable, u"@2109@[Team]", true);
  int32_t newest = 0;
  for (int32_t slot = 0; slot < CHAT_LINES; ++slot) {
    const char16_t* line = gChatLog[slot];
    if (line[0] == 0) continue;
    ListCell* cell = TextRow(w, kMargin, y, line);
    // These rows have no callback and are not selectable; the value exists so that ScrollToRow can
    // find the line.
    SetCurrentRowValue(w, CHAT_LINE_FIRST + slot);
    if (Contains(line, team)) InkCell(cell, kYellow);
    newest = CHAT_LINE_FIRST + slot;
    y += step;
  }
  return newest;
}

void InputRow(ListWidget* w, int32_t screen, const Rect& rect) {
  const int32_t lh = LineHeight();
  const int32_t width = rect.right - rect.left - 2 * kInputMargin;
  // Row positions are relative to the window. With a height of 300 and a line height of 16 the row
  // sits at 300 - 20 - 16 = 264. InputBox works out the same line in screen coordinates, so the
  // two must change together.
  const int32_t y = rect.bottom - rect.top - kInputMargin - lh;
  const int32_t n = GetListRowCount(w);
  SetRowColours(w, n, kInputMargin, y);
  const char16_t* input = gNetGameState.chatInput;
  // The team prefix is only displayed; it is not part of chatInput.
  if (gNetGameState.chatTeamMode) {
    AddTextCell(w, u"@2107@Team>%s", LiteralText{input});
  } else {
    AddTextCell(w, u"%s", LiteralText{input});
  }
  SetCurrentRowFlags(w, kRowButton);
  SetCurrentRowValue(w, CHAT_INPUT_ROW);
  SetCurrentRowCallback(w, OpenChatInput);
  SetCurrentRowExtra(w, ROW_EXTRA_FIXED);
  RemeasureRow(w);
  // The whole line takes the click, however short the typed text.
  ListRow* row = GetListRow(w, n);
  if (row != nullptr) row->content = Rect{row->posX, row->posY, row->posX + width, row->posY + lh};
  SetHelpText(screen, CHAT_INPUT_ROW, u"@2108@Send a message to other players.");
}

// The black box behind the input row.
Rect InputBox(const Rect& rect) {
  // Reaches 2 pixels beyond the input row on every side.
  const int32_t lh = LineHeight();
  return Rect{rect.left + kInputMargin - 2, rect.bottom - kInputMargin - lh - 2, rect.right - kInputMargin + 2,
              rect.bottom - kInputMargin + 2};
}

}  // namespace

void LoadChatWindowArt() {
  LoadOnce(u"gui/chat window/chatwin_bg.bmp", CHAT_BACKGROUND);
  LoadOnce(u"gui/chat window/chatwinbut.bmp", CHAT_BUTTON_SHEET);
  // Must follow the loading of the button sheet, which it cuts up.
  CutButtons();
  // The first piece stands for all eight, so they are loaded together or not at all.
  if (FindTexture(CHAT_FRAME_PIECES) <= 0) {
    for (uint32_t k = 0; k < 8; ++k) {
      char16_t file[64];
      FormatN(64, file, u"gui/chat window/chatwin_%s.tga", kFramePieces[k]);
      LoadTextureFile(file, CHAT_FRAME_PIECES + k, kColourKey, 0, false);
    }
  }
  LoadOnce(u"gui/chat window/chatwinhead.bmp", CHAT_HEAD);
  LoadOnce(u"gui/chat window/chatwinbar.bmp", CHAT_BAR);
}

void DrawChatFrame(const Rect& rect, uint32_t colour) {
  const int32_t background = FindTexture(CHAT_BACKGROUND);
  if (background > 0) {
    DrawSpriteById(background, static_cast<float>(rect.left), static_cast<float>(rect.top), &gClipRect, colour, 0.0f,
                   4000, 0, nullptr);
  }
  const int32_t first = FindTexture(CHAT_FRAME_PIECES);
  const TextureRecord* corner = first > 0 ? TextureRecordOf(first) : nullptr;
  // A zero width or height would keep the tiling loops below from ever advancing.
  if (corner == nullptr || corner->width <= 0 || corner->height <= 0) return;
  // The top-left corner's size serves for all eight pieces, so the art must share one size.
  const int32_t w = corner->width;
  const int32_t h = corner->height;
  auto piece = [&](int32_t k, int32_t x, int32_t y) {
    DrawSpriteById(first + k, static_cast<float>(x), static_cast<float>(y), &gClipRect, colour, 0.0f, 4000, 0,
                   nullptr);
  };
  // Edges are tiled from the top left over the full length. A width of 100 with 32-pixel pieces
  // gives starts at 0, 32, 64 and 96; the last tile overruns and is limited only by gClipRect.
  for (int32_t x = rect.left; x - rect.left < rect.right - rect.left; x += w) {
    piece(1, x, rect.top);
    piece(5, x, rect.bottom - h);
  }
  for (int32_t y = rect.top; y - rect.top < rect.bottom - rect.top; y += h) {
    piece(3, rect.right - w, y);
    piece(7, rect.left, y);
  }
  // Corners come last because the edge tiles also run through the corner areas.
  piece(0, rect.left, rect.top);
  piece(2, rect.right - w, rect.top);
  piece(4, rect.right - w, rect.bottom - h);
  piece(6, rect.left, rect.bottom - h);
}

// Adds a separator and returns the height it takes, with one pixel above and one below, or 0 when
// nothing was added, so callers can add the result to y unconditionally.
int32_t AddChatBarRow(int32_t texture, int32_t x, int32_t y, const Rect& listRect) {
  const TextureRecord* bar = texture >= 1 ? TextureRecordOf(texture) : nullptr;
  if (bar == nullptr || bar->width <= 0) return 0;
  const int32_t width = listRect.right - listRect.left - 2 * x;
  if (width < bar->width) return 0;
  ListWidget* w = &gChatList;
  SetRowColours(w, GetListRowCount(w), x, y + 1);
  // Whole bars are laid from the left, then one more is aligned to the right end. For a width of
  // 100 and a bar of 40 the cells are at 0, 40 and 60, the last overlapping by 20 instead of
  // sticking out.
  for (int32_t at = 0; at + bar->width < width; at += bar->width) {
    ListCell* cell = AddPictureCell(w, texture);
    if (cell != nullptr) cell->x = at;
  }
  ListCell* last = AddPictureCell(w, texture);
  if (last != nullptr) last->x = width - bar->width;
  SetCurrentRowFlags(w, ROW_HAS_PICTURES);
  RemeasureRow(w);
  return bar->height + 2;
}

void BuildChatWindow(int32_t screen) {
  LoadChatWindowArt();
  if (gChatBarTexture <= 0) gChatBarTexture = LoadTextureFile(u"gui/chat window/chatwinbar.bmp", 0, kColourKey, 0, false);
  SetCurrentScreen(screen);
  const Rect rect = ScreenRectOf(screen);
  // Old buttons and help texts go first, since the rows added below register their own again.
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  SelectFont(kFont, true);
  const int32_t lh = LineHeight();
  ListWidget* w = &gChatList;
  PrepareList(w, screen, rect, 160, kWhite, 4);
  SetStateTextColour(w, 1, kYellow);
  SetStateTextColour(w, 2, kGreen);
  SetStateTextColour(w, 3, kLightGreen);
  if (gChatWindowMinimized == 0) {
    gChatWindowRect = rect;
    // An expanded window shows the new lines, so the blink request ends here.
    gNetGameState.chatBlinkOn = 0;
  } else {
    // The input row does not exist in the minimised window, so an open entry is closed. The early
    // return below leaves gChatScrollToEnd and gChatScrollPos untouched for the next expanded
    // build.
    CloseEntryDialog(&gChatEntryDialog, true);
    SmallButton(w, screen, (CHAT_MINIMISED_SIZE - kSmallButton) / 2, (CHAT_MINIMISED_SIZE - kSmallButton) / 2,
                CHAT_EXPAND_FRAMES, CHAT_EXPAND, ToggleChatWindowSize, u"@2110@Expand the chat window.");
    return;
  }
  const int32_t width = rect.right - rect.left;
  InputRow(w, screen, rect);
  SmallButton(w, screen, width - 43, kTopMargin, CHAT_MINIMISE_FRAMES, CHAT_MINIMISE, ToggleChatWindowSize,
              u"@2111@Minimize the chat window.");
  if (Host() && (gNetState == NET_STATE_RUNNING_VALUE || gNetState == NET_STATE_HOLD_VALUE)) {
    // One callback toggles the hold both ways; only the picture and the help text follow the
    // state.
    const bool held = gNetState == NET_STATE_HOLD_VALUE;
    SmallButton(w, screen, width - 67, kTopMargin, held ? CHAT_RESUME_FRAMES : CHAT_HOLD_FRAMES, CHAT_HOLD, ChatHoldRow,
                held ? u"@2113@Take the game off hold." : u"@2112@Put the game on hold.");
  }
  int32_t y = kTopMargin;
  LongButton(w, screen, kMargin, y, CHAT_DISCONNECT, ChatDisconnectRow, u"@2117@Disconnect from game",
             u"@2118@Disconnect from game - end communications with all players");
  y += kLongButtonHeight + 2;
  y += AddChatBarRow(gChatBarTexture, kMargin, y, rect);
  if (Host()) {
    char16_t addresses[3072];
    gNetHooks.ListLocalAddresses(addresses, 3072);
    char16_t text[FORMAT_BUFFER_SIZE];
    FormatN(FORMAT_BUFFER_SIZE, text, u"@2114@Host Address: %s", LiteralText{addresses});
    TextRow(w, kMargin, y, text);
    y += lh + 4;
    if (!Running()) {
      LongButton(w, screen, kMargin, y, CHAT_START, ChatStartRow, u"@2115@Start Game", u"@2116@Start the game.");
      y += kLongButtonHeight + 2;
      y += AddChatBarRow(gChatBarTexture, kMargin, y, rect);
    }
  }
  char16_t heading[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, heading, u"@2120@Control");
  TextRow(w, kMargin, y, heading);
  FormatN(FORMAT_BUFFER_SIZE, heading, u"@2121@Players");
  TextRow(w, kPlayersColumn, y, heading);
  y += lh + 4;
  const int32_t sidesEnd = SideRows(w, screen, y);
  const int32_t playersEnd = PlayerRows(w, screen, y);
  // Both columns start at the same y and grow separately, so the next row goes below the longer
  // one.
  y = (sidesEnd > playersEnd ? sidesEnd : playersEnd) + 2;
  y += AddChatBarRow(gChatBarTexture, kMargin, y, rect);
  const int32_t newest = ChatLineRows(w, y);
  // The rows scroll between the top buttons' line and the input row.
  SetListInnerRect(w, Rect{rect.left, rect.top + kTopMargin, rect.right - kMargin - kBarWidth,
                           rect.bottom - kInputMargin - lh - 8});
  SetListScrollMode(w, LIST_SCROLL_VERTICAL);
  // Runs after all rows and the inner rectangle are set, since scrolling to a row depends on both.
  // The position reached is read back so that the SetListScrollValue call below keeps it; without
  // a new line that call restores the saved position.
  if (gChatScrollToEnd != 0) {
    gChatScrollToEnd = 0;
    if (newest != 0) ScrollToRow(w, newest);
    gChatScrollPos = static_cast<uint32_t>(GetListScrollValue(w));
  }
  SetListScrollValue(w, static_cast<int32_t>(gChatScrollPos));
  // The bar shares its left edge with the minimise button, width - 43, and starts 10 + 23 + 4 = 37
  // pixels down, just beneath it.
  SetWidgetFrame(rect.right - kMargin - kBarWidth, rect.top + kTopMargin + kSmallButton + 4, rect.right - kMargin,
                 rect.bottom - kInputMargin - lh - 8, w, 0, 1);
}

// Adds no rows, so changed names, limits or chat lines show only after BuildChatWindow has run
// again.
void PaintChatWindow(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  const Rect rect = ScreenRectOf(screen);
  if (FindTexture(CHAT_BACKGROUND) <= 0) {
    Rect whole = rect;
    FillRectangle(&whole, kBlack, &gClipRect);
  } else {
    // The blink colour needs a minimised window and a line added since the last expanded build,
    // with chatBlinkState set as well.
    const bool blink = gNetGameState.chatBlinkState != 0 && gChatWindowMinimized != 0 && gNetGameState.chatBlinkOn != 0;
    DrawChatFrame(rect, blink ? CHAT_BLINK_COLOUR : OpacityColour());
  }
  // Drawn before the list so that the input text lies on top of the box.
  if (gChatWindowMinimized == 0) {
    Rect box = InputBox(rect);
    FillRectangle(&box, kBlack, &gClipRect);
  }
  DrawListWidget(&gChatList, false);
}

void CloseChatWindow(int32_t screen) {
  CloseEntryDialog(&gChatEntryDialog, true);
  // Saved here because the next build refills the list and takes its scroll position from this
  // global.
  gChatScrollPos = static_cast<uint32_t>(GetListScrollValue(&gChatList));
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
}

void OpenChatInput(int32_t) {
  const Rect rect = ScreenRectOf(FindScreen(SCREEN_CHAT));
  SelectFont(kFont, true);
  const int32_t lh = LineHeight();
  const Rect box{rect.left + 8, rect.bottom - 8 - (lh + 1), rect.right - 8, rect.bottom - 8};
  SetDialogRects(&gChatEntryDialog, box, box);
  SetDialogFont(&gChatEntryDialog, kFont);
  gChatEntryDialog.textColour = static_cast<int32_t>(kBlack);
  gChatEntryDialog.caretColour = kBlack;
  // One character less than the buffer holds, leaving room for the terminator.
  SetDialogMaxLength(&gChatEntryDialog, CHAT_INPUT_CHARS - 1);
  OpenEntryDialog(&gChatEntryDialog, gNetGameState.chatInput, gNetGameState.chatInput, SCREEN_CHAT, CHAT_INPUT_CHARS,
                  0);
}

// Ignores its argument and flips the current state. The flag changes before Redraw because
// building and painting both choose their layout by it.
void ToggleChatWindowSize(int32_t) {
  if (gChatWindowMinimized == 0) {
    gChatWindowMinimized = 1;
    SetScreenPosition(SCREEN_CHAT, CHAT_MINIMISED_X, CHAT_MINIMISED_Y);
    SetScreenSize(SCREEN_CHAT, CHAT_MINIMISED_SIZE, CHAT_MINIMISED_SIZE);
    SetScreenFlags(SCREEN_CHAT, CHAT_FLAGS_MINIMISED);
  } else {
    gChatWindowMinimized = 0;
    const Rect& r = gChatWindowRect;
    SetScreenPosition(SCREEN_CHAT, r.left, r.top);
    SetScreenSize(SCREEN_CHAT, r.right - r.left, r.bottom - r.top);
    SetScreenFlags(SCREEN_CHAT, CHAT_FLAGS_EXPANDED);
  }
  Redraw();
}

void ChatHoldRow(int32_t) { gNetHooks.ToggleNetHold(); }

void ChatStartRow(int32_t) { gNetHooks.StartNetworkGame(gLoadSavedGame); }

void ChatDisconnectRow(int32_t) { gNetHooks.LeaveNetworkGame(0); }

void ChatControllerRow(int32_t value) {
  // Values from CHAT_PLAYER_FIRST up are player rows and change the selection; lower ones are side
  // rows and keep it. Either way the hook gets the raw value as well.
  if (value >= CHAT_PLAYER_FIRST) gSelectedNetPlayer = static_cast<uint32_t>(value - CHAT_PLAYER_FIRST);
  // Counts as a right click only when the left button is not recorded too.
  const bool right = gClickRecord.right != 0 && gClickRecord.left == 0;
  gNetHooks.ChangeSideController(value, gSelectedNetPlayer, right ? 1 : 0);
  // The player set-up follows the new controllers.
  ChangeDifficultyLevel(0);
}

void EditTurnTimeLimitRow(int32_t value) {
  // A value below the base wraps to a huge unsigned number, which the range check rejects along
  // with side 0.
  const uint32_t side = static_cast<uint32_t>(value - CHAT_LIMIT_FIRST);
  if (side < 1 || side >= NET_TABLE_SIDES) return;
  char16_t prompt[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, prompt, u"@2106@Enter time in seconds for %s to complete a turn.", PlayerNameText(side));
  const int32_t seconds =
      AskInteger(&gTextEntryDialog, prompt, static_cast<int32_t>(gNetGameState.turnLimit[side] / 1000));
  // A non-zero result leaves the limit as it was. The hook takes seconds, although the record
  // holds milliseconds.
  if (gTextEntryDialog.result != 0) return;
  gNetHooks.EditTurnTimeLimit(side, seconds);
}

void ShowChatWindowExpanded() {
  ShowScreen(SCREEN_CHAT);
  // The test is needed because the call toggles: without it an already expanded window would
  // shrink.
  if (gChatWindowMinimized != 0) ToggleChatWindowSize(CHAT_EXPAND);
  gMapDirty = 1;
}

// Only raises flags: the painter uses the first for blinking, and the next expanded build uses the
// second to scroll to the newest line.
void NoteChatLineAdded() {
  gNetGameState.chatBlinkOn = 1;
  gChatScrollToEnd = 1;
}

void InstallChatWindow() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_CHAT];
  set.OnDraw = PaintChatWindow;
  set.OnOpen = BuildChatWindow;
  set.OnClose = CloseChatWindow;
  set.OnMouseOver = ShowHoverHelp;
  gUiHooks.ChatLineAdded = NoteChatLineAdded;
}

void ResetChatWindow() {
  DestroyListWidget(&gChatList);
  gChatWindowMinimized = 0;
  gChatWindowRect = Rect{};
  gChatScrollToEnd = 0;
  gChatScrollPos = 0;
  gSelectedNetPlayer = 0;
  // With the handle at zero, the next build loads the bar texture again.
  gChatBarTexture = 0;
}

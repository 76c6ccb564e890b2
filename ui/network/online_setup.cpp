/*
 * Builds and paints the screen on which a network game is set up, with one column for hosting and
 * one for joining. Opening the screen fills gOnlineSetupList with rows, and painting draws that
 * list over a picture, the chat window's frame or plain black. The settings themselves live in the
 * shared lobby globals, so a row action changes a global and then refreshes the screen to show it.
 * Hosting or joining with success closes this screen and opens the chat window; a refusal leaves
 * the player here. InstallOnlineSetupScreen has to run first, since the screen is reached through
 * the callback table.
 */
#include "ui/network/online_setup.h"

#include "engine/entry_dialog.h"
#include "engine/fonts.h"
#include "engine/language.h"
#include "engine/list_widget.h"
#include "engine/primitives.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/lobby_settings.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/startup.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/front_end/main_menu.h"
#include "ui/network/chat_window.h"

ListWidget gOnlineSetupList;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kRowButton = ROW_HAS_TEXT | ROW_SELECTABLE;
constexpr int32_t kFont = 6;
constexpr int32_t kPromptFont = 4;
// The two columns of the picture: hosting on the left, joining on the right.
constexpr int32_t kHostX = 90;
constexpr int32_t kJoinX = 630;
constexpr int32_t kTop = 110;
constexpr int32_t kStep = 40;
// The stars get a buffer as long as a lobby setting, so a password of full length fits with its
// terminator.
constexpr int32_t kPasswordShown = NET_LOBBY_TEXT_CHARS;

// Texture handle; 0 or less means that no picture is loaded, which the paint function takes as the
// sign to draw a plainer background.
int32_t gSetupPicture = 0;

int32_t LineHeight() { return TextExtent(nullptr, -1); }

// The password as stars, one a character.
void Masked(const char16_t* password, char16_t (&out)[kPasswordShown]) {
  // The loop stops one short of the buffer, so the terminator written after it stays inside the
  // array.
  int32_t n = 0;
  for (; n < kPasswordShown - 1 && password[n] != 0; ++n) out[n] = u'*';
  out[n] = 0;
}

// A row without ROW_SELECTABLE, so it cannot be clicked. The row count passed as the index is one
// past the last row, which puts the text on a new row.
void Heading(ListWidget* w, int32_t x, int32_t y, const char16_t* text) {
  SetRowColours(w, GetListRowCount(w), x, y);
  AddTextCell(w, u"%s", text);
  SetCurrentRowFlags(w, ROW_HAS_TEXT);
}

// Makes the current row clickable, so the caller must have added the row and its text before. The
// value is both what the click action receives and the key of the help text, so two rows of this
// screen must not share one.
void Button(ListWidget* w, int32_t screen, int32_t x, int32_t y, int32_t value, ListRowClick onClick,
            const char16_t* help) {
  SetCurrentRowFlags(w, kRowButton);
  SetCurrentRowValue(w, value);
  SetCurrentRowCallback(w, onClick);
  SetRowPosition(w, GetCurrentRow(w), x, y);
  SetHelpText(screen, value, u"%s", help);
}

// A setting: its label and its value (a peer's texts only as text).
void SettingRow(ListWidget* w, int32_t screen, int32_t x, int32_t y, int32_t value, const char16_t* label,
                const char16_t* shown, const char16_t* help) {
  SetRowColours(w, GetListRowCount(w), x, y);
  AddTextCell(w, u"%s %s", label, LiteralText{shown});
  Button(w, screen, x, y, value, EditLobbySetting, help);
}

void PortRow(ListWidget* w, int32_t screen, int32_t x, int32_t y, int32_t value, const char16_t* label,
             const char16_t* help) {
  SetRowColours(w, GetListRowCount(w), x, y);
  AddTextCell(w, u"%s %d", label, static_cast<int32_t>(gNetPort));
  Button(w, screen, x, y, value, EditLobbySetting, help);
}

void ActionRow(ListWidget* w, int32_t screen, int32_t x, int32_t y, int32_t value, ListRowClick onClick,
               const char16_t* label, const char16_t* help) {
  SetRowColours(w, GetListRowCount(w), x, y);
  AddTextCell(w, u"%s", label);
  Button(w, screen, x, y, value, onClick, help);
}

void HostColumn(ListWidget* w, int32_t screen) {
  Heading(w, kHostX, kTop, u"@2079@Online Game options:");
  Heading(w, kHostX, kTop + kStep, u"@2080@Local address:");
  PortRow(w, screen, kHostX, kTop + 2 * kStep, SETUP_PORT, u"@2081@Port:", u"@2082@The port number for hosting a game.");
  SettingRow(w, screen, kHostX, kTop + 3 * kStep, SETUP_GAME_NAME, u"@2083@Game Name:", gNetSessionName,
             u"@2084@The name of the game to be hosted.");
  char16_t stars[kPasswordShown];
  // The row is given the stars, so the password itself never enters the list.
  Masked(gNetPassword, stars);
  SettingRow(w, screen, kHostX, kTop + 4 * kStep, SETUP_PASSWORD, u"@2085@Password:", stars,
             u"@2086@The password to host the game.");
  SettingRow(w, screen, kHostX, kTop + 5 * kStep, SETUP_PLAYER_NAME, u"@2087@Player name:", gNetPlayerName,
             u"@2088@Player name for the game.");
  ActionRow(w, screen, kHostX, kTop + 7 * kStep, SETUP_HOST, HostGameRow, u"@2101@Host a game", u"@2102@Host a game.");
}

// The port and password rows edit the same globals as their twins in the host column. They carry
// row values of their own because help texts are registered by value.
void JoinColumn(ListWidget* w, int32_t screen) {
  Heading(w, kJoinX, kTop, u"@2089@Information on joining a game:");
  SettingRow(w, screen, kJoinX, kTop + kStep, SETUP_HOST_ADDRESS, u"@2090@Host Address:", gNetHostAddress,
             u"@2091@Address of the host game.");
  PortRow(w, screen, kJoinX, kTop + 2 * kStep, SETUP_JOIN_PORT, u"@2092@Port:",
          u"@2093@The port number for hosting a game.");
  char16_t stars[kPasswordShown];
  Masked(gNetPassword, stars);
  SettingRow(w, screen, kJoinX, kTop + 3 * kStep, SETUP_JOIN_PASSWORD, u"@2094@Password:", stars,
             u"@2095@The password to connect to the game.");
  ActionRow(w, screen, kJoinX, kTop + 5 * kStep, SETUP_SEARCH, SearchForGames, u"@2096@Look for a game",
            u"@2097@Look for a game.");
  // Measured without naming a font, so the build function must have selected the screen's font
  // before it calls this.
  const int32_t lineStep = LineHeight() + 8;
  int32_t y = kTop + 7 * kStep;
  for (int32_t i = 0; i < SETUP_FOUND_MAX; ++i) {
    char16_t name[NET_LOBBY_TEXT_CHARS * 2];
    // The first index without a session ends the list; the sessions are therefore expected at
    // consecutive indexes from 0.
    if (!gNetHooks.GetEnumeratedHost(i, name, static_cast<int32_t>(sizeof name / sizeof name[0]))) break;
    // The heading is added only once a first session is known, so an empty search leaves no
    // heading over nothing.
    if (i == 0) {
      Heading(w, kJoinX, y, u"@2098@Available games:");
      y += lineStep;
    }
    // The third session, index 2, gets the value 102, and JoinGameRow hands that value on with the
    // offset still in it.
    const int32_t value = SETUP_JOIN_FIRST + i;
    SetRowColours(w, GetListRowCount(w), kJoinX + 16, y);
    AddTextCell(w, u"@2099@Join %s", LiteralText{name});
    SetCurrentRowFlags(w, kRowButton);
    SetCurrentRowValue(w, value);
    SetCurrentRowCallback(w, JoinGameRow);
    SetHelpText(screen, value, u"@2100@Join the game %s.", LiteralText{name});
    y += lineStep;
  }
}

// Rows hold text formatted when the screen was built, so a changed setting or a new search result
// needs this to become visible.
void Refresh() {
  RefreshScreen(SCREEN_ONLINE_SETUP, false);
  gMapDirty = 1;
}

// The text prompt of a setting: unless cancelled the answer becomes the
// setting (cut as every lobby text is).
void AskSetting(char16_t (&field)[NET_LOBBY_TEXT_CHARS], const char16_t* prompt, bool masked) {
  // The dialog object is shared with other prompts, so its font, and masking when used, are put
  // back whether the answer was accepted or cancelled.
  char16_t answer[ENTRY_TEXT_CHARACTERS] = {};
  const int32_t font = gTextEntryDialog.font;
  SetDialogFont(&gTextEntryDialog, kPromptFont);
  if (masked) SetDialogMasked(&gTextEntryDialog, true);
  const bool accepted = AskText(&gTextEntryDialog, answer, prompt, field, ENTRY_TEXT_CHARACTERS);
  if (masked) {
    SetDialogMasked(&gTextEntryDialog, false);
    // Clears the typed password out of the shared dialog, where it would otherwise remain after
    // the prompt.
    WipeEntryText(&gTextEntryDialog);
  }
  gTextEntryDialog.font = font;
  if (accepted) SetLobbyText(field, answer);
}

void AskPort() {
  const int32_t font = gTextEntryDialog.font;
  SetDialogFont(&gTextEntryDialog, kPromptFont);
  const int32_t answer = AskInteger(&gTextEntryDialog, u"@2074@Enter port number:", static_cast<int32_t>(gNetPort));
  gTextEntryDialog.font = font;
  // A result other than 0 leaves the port as it was.
  if (gTextEntryDialog.result != 0) return;
  // Answers outside 0 to NET_HIGHEST_PORT are ignored without a message. The check for a negative
  // number comes first because the cast would turn it into a huge one. A port of 0 is accepted
  // here, and SearchForGames later replaces it by the default.
  if (answer >= 0 && static_cast<uint32_t>(answer) <= NET_HIGHEST_PORT) gNetPort = static_cast<uint32_t>(answer);
}

}  // namespace

void BuildOnlineSetupScreen(int32_t screen) {
  // The chat window's pictures are needed here too, as the paint function frames the screen with
  // them when the set-up picture fails to load.
  LoadChatWindowArt();
  if (gSetupPicture <= 0) {
    gSetupPicture = LoadTextureFile(u"gui/tcpipsetup.bmp", SETUP_PICTURE, kColourKey, 0, false);
  }
  SetCurrentScreen(screen);
  const Rect rect = ScreenRectOf(screen);
  ListWidget* w = &gOnlineSetupList;
  PrepareList(w, screen, rect, 96, kWhite, 4);
  SetStateTextColour(w, 1, kYellow);
  SetStateTextColour(w, 2, kGreen);
  SetStateTextColour(w, 3, kGreen);
  SelectFont(kFont, true);
  AddExitRow(w, 974, 0, EXIT_PICTURE_BOTTOM, ROW_HAS_PICTURES | ROW_SELECTABLE, ExitOnlineSetup);
  SetHelpText(screen, EXIT_BUTTON_VALUE, u"@2078@Exit Online Game screen.");
  HostColumn(w, screen);
  // With a saved game chosen the screen offers hosting only.
  if (gLoadSavedGame == 0) JoinColumn(w, screen);
  char16_t addresses[8];
  // CreatePeer is tried only when the local addresses cannot be listed. If both fail there is no
  // network to play over, and the screen closes itself straight away.
  if (!gNetHooks.ListLocalAddresses(addresses, 8) && !gNetHooks.CreatePeer()) {
    SetScreenLayerById(SCREEN_ONLINE_SETUP, 0);
  }
}

void PaintOnlineSetup(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  const Rect rect = ScreenRectOf(screen);
  if (gSetupPicture > 0) {
    // First choice is the screen's own picture. Without it comes the chat frame, and plain black
    // when the frame's background texture is missing as well.
    DrawTextureScaled(gSetupPicture, rect.left, rect.top, &gClipRect, 0.0f, 4000);
  } else if (FindTexture(CHAT_BACKGROUND) <= 0) {
    Rect whole = rect;
    FillRectangle(&whole, 0xFF000000u, &gClipRect);
  } else {
    DrawChatFrame(rect, 0xFFFFFFFFu);
  }
  DrawListWidget(&gOnlineSetupList, false);
}

void CloseOnlineSetup(int32_t screen) {
  if (gSetupPicture > 0) FreeTexture(gSetupPicture);
  // Zeroing the handle makes the next build load the picture again and keeps a later reset from
  // freeing it twice.
  gSetupPicture = 0;
  CloseScreenDefault(screen);
}

void EditLobbySetting(int32_t value) {
  switch (value) {
    case SETUP_PORT:
    case SETUP_JOIN_PORT:
      AskPort();
      break;
    case SETUP_GAME_NAME:
      AskSetting(gNetSessionName, u"@2075@Name for online game:", false);
      break;
    case SETUP_PASSWORD:
    case SETUP_JOIN_PASSWORD:
      AskSetting(gNetPassword, u"@2073@Password for online game:", true);
      break;
    case SETUP_PLAYER_NAME:
      AskSetting(gNetPlayerName, u"@2076@Name for online game:", false);
      break;
    case SETUP_HOST_ADDRESS:
      AskSetting(gNetHostAddress, u"@2077@Address of the host:", false);
      break;
    default:
      // An unknown value changes nothing, so the refresh is skipped.
      return;
  }
  Refresh();
}

void SearchForGames(int32_t) {
  // The default is written back to the setting, so the port row shows it after the refresh and
  // hosting uses it as well.
  if (gNetPort == 0) gNetPort = NET_DEFAULT_PORT;
  gNetHooks.EnumerateHosts(gNetPort, gNetHostAddress);
  Refresh();
}

// The set-up screen is closed only after the hook has succeeded; on failure the settings stay in
// view to be corrected.
void HostGameRow(int32_t) {
  if (!gNetHooks.HostNetworkGame()) {
    Refresh();
    return;
  }
  SetScreenLayerById(SCREEN_ONLINE_SETUP, 0);
  ShowChatWindowExpanded();
}

void JoinGameRow(int32_t value) {
  if (!gNetHooks.JoinNetworkGame(value)) {
    Refresh();
    return;
  }
  SetScreenLayerById(SCREEN_ONLINE_SETUP, 0);
  ShowChatWindowExpanded();
}

void ExitOnlineSetup(int32_t) {
  SetScreenLayerById(SCREEN_ONLINE_SETUP, 0);
  RedrawScreens(0, 1);
}

void InstallOnlineSetupScreen() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_ONLINE_SETUP];
  set.OnDraw = PaintOnlineSetup;
  set.OnOpen = BuildOnlineSetupScreen;
  set.OnClose = CloseOnlineSetup;
  set.OnMouseOver = ShowHoverHelp;
}

void ResetOnlineSetup() {
  if (gSetupPicture > 0) FreeTexture(gSetupPicture);
  gSetupPicture = 0;
  DestroyListWidget(&gOnlineSetupList);
}

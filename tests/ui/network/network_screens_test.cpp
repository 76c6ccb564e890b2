// The online set-up screen (43) and the chat window (44) through the real
// window, with screenshots: the rows each shows, the prompts of the lobby
// settings, the found sessions and joining, the host's controls, the chat
// log with its team lines, and the minimised box.
#include <cstring>
#include <string>
#include <vector>

#include "engine/entry_dialog.h"
#include "game/records/records.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/lobby_settings.h"
#include "tests/ui/ui_fixture.h"
#include "ui/network/chat_window.h"
#include "ui/network/online_setup.h"

namespace {

// Drives the set-up screen and the chat window against a stubbed network: the fixture fills
// gNetHooks with lambdas that give fixed sessions and players and record calls in gNet. A test
// seeds the lobby globals, shows a screen, clicks rows by their value, then checks row texts,
// screen layers and the recorded calls. Rows depend on globals such as gNetHost and
// gLoadSavedGame, so these are set before the screen is shown or refreshed. The globals outlive a
// test, so SetUp and TearDown between them put them back.
struct NetCalls {
  std::vector<int32_t> joined;
  int hosted = 0;
  int searches = 0;
  std::vector<int32_t> sideButtons;
  std::vector<uint32_t> selected;
  std::vector<int32_t> rights;
  int starts = 0;
  int leaves = 0;
};
// The hook lambdas capture nothing, so they reach their counters through this global. SetUp
// assigns a fresh NetCalls, which keeps one test's clicks out of the next test's expectations.
NetCalls gNet;

class NetworkScreensTest : public UiTest {
 protected:
  NetworkScreensTest() {
    width_ = 1024;
    height_ = 768;
  }
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseTestFont3AndLayOutScreens());
    // The chat art names carry a subfolder, so that folder is made before the files are copied.
    std::filesystem::create_directories(root_ / "dat" / "art" / "gui" / "chat window");
    CopyGeneratedArt({"exitbuttons.bmp", "tcpipsetup.bmp", "chat window/chatwin_bg.bmp", "chat window/chatwinbut.bmp",
                      "chat window/chatwin_tl.tga", "chat window/chatwin_t.tga", "chat window/chatwin_tr.tga",
                      "chat window/chatwin_r.tga", "chat window/chatwin_br.tga", "chat window/chatwin_b.tga",
                      "chat window/chatwin_bl.tga", "chat window/chatwin_l.tga", "chat window/chatwinhead.bmp",
                      "chat window/chatwinbar.bmp"});
    // Comes after the copy, since exitbuttons.bmp is among the files placed there.
    ASSERT_TRUE(LoadExitButtons());
    gNet = NetCalls{};
    // The reset has to precede the assignments below; done later it would throw the stubs away.
    ResetNetHooks();
    gNetHooks.CreatePeer = [] { return true; };
    gNetHooks.ListLocalAddresses = [](char16_t* out, int32_t n) {
      WideCopyN(out, n, u"192.168.1.20:2501");
      return true;
    };
    gNetHooks.EnumerateHosts = [](uint32_t, const char16_t*) {
      ++gNet.searches;
      return 3;
    };
    // Finds nothing until a search has been counted, so the set-up screen starts without join
    // rows. The accepted indexes 0 to 2 must agree with the 3 that EnumerateHosts reports. The
    // middle name is shaped like a text id to prove that it is shown literally.
    gNetHooks.GetEnumeratedHost = [](int32_t i, char16_t* name, int32_t n) {
      if (gNet.searches == 0 || i < 0 || i > 2) return false;
      const char16_t* names[3] = {u"Blitz", u"@2103@Fake id", u"Pacific"};
      WideCopyN(name, n, names[i]);
      return true;
    };
    gNetHooks.HostNetworkGame = [] {
      ++gNet.hosted;
      return true;
    };
    // The id is recorded before the outcome is decided, so a failed join shows up in gNet.joined
    // too. Id 102 belongs to the third session found (row SETUP_JOIN_FIRST + 2) and is the one
    // that fails.
    gNetHooks.JoinNetworkGame = [](int32_t id) {
      gNet.joined.push_back(id);
      return id != 102;
    };
    gNetHooks.StartNetworkGame = [](uint8_t) { ++gNet.starts; };
    // The stub itself closes the chat, so a test that sees layer 0 after a disconnect is seeing
    // the effect of this hook.
    gNetHooks.LeaveNetworkGame = [](int32_t) {
      ++gNet.leaves;
      SetScreenLayerById(SCREEN_CHAT, 0);
    };
    // The three vectors grow together: the same index in each describes one call.
    gNetHooks.ChangeSideController = [](int32_t id, uint32_t selected, int32_t right) {
      gNet.sideButtons.push_back(id);
      gNet.selected.push_back(selected);
      gNet.rights.push_back(right);
      RefreshScreen(SCREEN_CHAT, false);
    };
    gNetHooks.GetNetPlayerCount = [] { return 3; };
    gNetHooks.GetNetPlayer = [](int32_t i, NetPlayerInfo* out) {
      if (i < 0 || i > 2) return false;
      const char16_t* names[3] = {u"Chief", u"Anna", u"@2002@Bo"};
      *out = NetPlayerInfo{};
      // Gives ids 1, 5 and 6 for indexes 0, 1 and 2. OpenHostChat writes the same ids into
      // playerId, and the two must stay in step for the names to appear beside the sides.
      out->id = static_cast<uint32_t>(i == 0 ? 1 : 4 + i);
      out->connected = 1;
      out->isLocal = i == 0;
      WideCopyN(out->name, 194, names[i]);
      return true;
    };
    SetLobbyText(gNetPlayerName, u"Chief");
    SetLobbyText(gNetSessionName, u"Winter War");
    SetLobbyText(gNetPassword, u"sesame");
    SetLobbyText(gNetHostAddress, u"127.0.0.1");
    gNetPort = 2501;
    gLoadSavedGame = 0;
    const uint32_t order[5] = {1, 2, 3, 4, 5};
    std::memset(gPlayerOrder, 0, sizeof gPlayerOrder);
    for (int k = 0; k < 5; ++k) gPlayerOrder[k] = order[k];
    // An empty log makes the first line a test adds land on row CHAT_LINE_FIRST + 0.
    std::memset(gChatLog, 0, sizeof gChatLog);
    gNetGameState = NetGameState{};
  }
  void TearDown() override {
    for (int32_t id : {SCREEN_ONLINE_SETUP, SCREEN_CHAT}) {
      // The screens are closed while the stubs are still installed; the hooks are reset further
      // down.
      if (GetScreenLayerById(id) > 0) SetScreenLayerById(id, 0);
    }
    ResetOnlineSetup();
    ResetChatWindow();
    ResetNetHooks();
    // SetUp does not touch these three, so clearing them here is what lets the next test start as
    // a client with no running game.
    gNetHost = 0;
    gNetGameActive = 0;
    gNetState = 0;
    SetLobbyText(gNetPlayerName, u"");
    SetLobbyText(gNetSessionName, u"");
    SetLobbyText(gNetPassword, u"");
    SetLobbyText(gNetHostAddress, u"");
    gNetPort = 0;
    UiTest::TearDown();
  }
  // Joins the texts of a row's cells from left to right, skipping cells without text. A missing
  // row gives "(none)", so a failed comparison names the cause instead of dereferencing null.
  static std::u16string RowText(ListWidget* w, int32_t value) {
    ListRow* row = RowOf(w, value);
    if (row == nullptr) return u"(none)";
    std::u16string out;
    for (int32_t c = 0; c < row->cellCount; ++c) {
      if (row->cells[c].text != nullptr) out += row->cells[c].text;
    }
    return out;
  }
  void OpenSetup() {
    ShowScreen(SCREEN_ONLINE_SETUP);
    RedrawScreens(0, 1);
  }
  // The chat window of a host with Anna on side 2 and Bo on side 4.
  void OpenHostChat() {
    // Set before the window is shown, because the host's controls are left out when this is 0.
    gNetHost = 1;
    // Sides that keep 100 are shown as played by the AI, as the Germany row later confirms; sides
    // 2 and 4 are overwritten below.
    for (uint32_t& code : gNetGameState.moveController) code = 100;
    gNetGameState.playerId[0] = 1;
    gNetGameState.playerId[1] = 5;
    gNetGameState.playerId[2] = 6;
    // Side 2 gets value 1: slot 1 of playerId holds 5, the id the stub gives Anna. Side 4 gets 2,
    // which leads to id 6 and Bo in the same way.
    gNetGameState.moveController[2] = 1;
    gNetGameState.moveController[4] = 2;
    // Limits are in milliseconds: 90000 is 90 seconds, shown as 1:30, and 900000 is 900 seconds,
    // shown as 15:00. The other sides stay at 0 from SetUp and show 0:00.
    gNetGameState.turnLimit[2] = 90000;
    gNetGameState.turnLimit[4] = 900000;
    AddChatLine(u"Anna", u"hello everyone");
    AddChatLine(u"@2002@Bo", u"[Team]hold the line");
    AddChatLine(u"Chief", u"@2104@not a text id");
    ShowChatWindowExpanded();
    RedrawScreens(0, 1);
  }
};

TEST_F(NetworkScreensTest, TheSetUpScreenShowsTheSettingsAndBothColumns) {
  OpenSetup();
  ASSERT_GT(GetScreenLayerById(SCREEN_ONLINE_SETUP), 0);
  ListWidget* w = &gOnlineSetupList;
  EXPECT_EQ(RowText(w, SETUP_PORT), u"Port: 2501");
  EXPECT_EQ(RowText(w, SETUP_GAME_NAME), u"Game Name: Winter War");
  // Six asterisks for the six letters of "sesame".
  EXPECT_EQ(RowText(w, SETUP_PASSWORD), u"Password: ******");
  EXPECT_EQ(RowText(w, SETUP_PLAYER_NAME), u"Player name: Chief");
  EXPECT_EQ(RowText(w, SETUP_HOST_ADDRESS), u"Host Address: 127.0.0.1");
  EXPECT_EQ(RowText(w, SETUP_JOIN_PASSWORD), u"Password: ******");
  EXPECT_EQ(RowText(w, SETUP_HOST), u"Host a game");
  EXPECT_EQ(RowText(w, SETUP_SEARCH), u"Look for a game");
  EXPECT_EQ(RowOf(w, SETUP_JOIN_FIRST), nullptr) << "nothing found before a search";
  SaveScreenshot("online_setup");

  // Loading a saved game leaves only the hosting column.
  SetScreenLayerById(SCREEN_ONLINE_SETUP, 0);
  // Changed while the screen is closed, so that the next showing builds its rows from the new
  // value.
  gLoadSavedGame = 1;
  OpenSetup();
  for (int32_t value : {SETUP_HOST_ADDRESS, SETUP_JOIN_PORT, SETUP_JOIN_PASSWORD, SETUP_SEARCH}) {
    EXPECT_EQ(RowOf(w, value), nullptr) << value;
  }
  EXPECT_NE(RowOf(w, SETUP_HOST), nullptr);
  SaveScreenshot("online_setup_saved_game");
  // Put back so that the last case differs from the first in its peer hooks alone.
  gLoadSavedGame = 0;

  // Without a peer the screen closes at once.
  SetScreenLayerById(SCREEN_ONLINE_SETUP, 0);
  gNetHooks.ListLocalAddresses = [](char16_t* out, int32_t) {
    out[0] = 0;
    return false;
  };
  gNetHooks.CreatePeer = [] { return false; };
  OpenSetup();
  EXPECT_EQ(GetScreenLayerById(SCREEN_ONLINE_SETUP), 0);
}

TEST_F(NetworkScreensTest, TheSearchListsTheSessionsAsTextAndJoiningMovesOnToTheChat) {
  OpenSetup();
  ClickValue(SETUP_SEARCH);
  EXPECT_EQ(gNet.searches, 1);
  ListWidget* w = &gOnlineSetupList;
  EXPECT_EQ(RowText(w, SETUP_JOIN_FIRST), u"Join Blitz");
  EXPECT_EQ(RowText(w, SETUP_JOIN_FIRST + 1), u"Join @2103@Fake id") << "a session name is never a text id";
  EXPECT_EQ(RowText(w, SETUP_JOIN_FIRST + 2), u"Join Pacific");
  SaveScreenshot("online_setup_found");
  // A join that fails leaves the screen up; one that works opens the chat.
  ClickValue(SETUP_JOIN_FIRST + 2);
  EXPECT_GT(GetScreenLayerById(SCREEN_ONLINE_SETUP), 0);
  ClickValue(SETUP_JOIN_FIRST + 1);
  // The failed attempt comes first, because the third session was clicked before the second.
  EXPECT_EQ(gNet.joined, (std::vector<int32_t>{102, 101}));
  EXPECT_EQ(GetScreenLayerById(SCREEN_ONLINE_SETUP), 0);
  EXPECT_GT(GetScreenLayerById(SCREEN_CHAT), 0);
}

TEST_F(NetworkScreensTest, ASettingPromptStoresItsAnswerCutTo31Characters) {
  OpenSetup();
  // The answer typed into the text-input box once it is drawn (from inside
  // its modal wait), replacing the prefilled setting.
  static std::u16string answer;
  // Static, like the answer, because the draw callback captures nothing. It is cleared before each
  // click so that every prompt gets its answer once.
  static bool typed;
  ScreenRecord* dialog = ScreenAt(FindScreen(SCREEN_TEXT_INPUT));
  ASSERT_NE(dialog, nullptr);
  // Wraps the normal painting, so the dialog is drawn before any key arrives. The flag is raised
  // before the text is injected, which keeps a further repaint from typing the answer again.
  dialog->OnDraw = [](int32_t index, int32_t level) {
    PaintEntryDialog(index, level);
    if (typed) return;
    typed = true;
    ASSERT_TRUE(PlatformInjectText(answer.c_str()));
    TypeKey(VK_RETURN, nullptr);
  };
  answer = u"A very long name for an online game of war";
  typed = false;
  ClickValue(SETUP_GAME_NAME);
  EXPECT_TRUE(typed);
  // The cut falls after the space that follows "online": 30 characters up to the end of that word,
  // and the space is the 31st.
  EXPECT_EQ(std::u16string(gNetSessionName), u"A very long name for an online ");
  answer = u"70000";
  typed = false;
  ClickValue(SETUP_PORT);
  // The old port stays: 70000 is rejected outright, not clamped to 65535 or wrapped to 4464.
  EXPECT_EQ(gNetPort, 2501u) << "no port above 65535";
  answer = u"2600";
  typed = false;
  ClickValue(SETUP_JOIN_PORT);
  // The join column's port prompt writes the same gNetPort as the hosting column's.
  EXPECT_EQ(gNetPort, 2600u);
  gPumpStep = nullptr;
  EXPECT_EQ(RowText(&gOnlineSetupList, SETUP_GAME_NAME), u"Game Name: A very long name for an online ");
}

TEST_F(NetworkScreensTest, TheHostsChatWindowShowsSidesPlayersLimitsAndTheLog) {
  OpenHostChat();
  ListWidget* w = &gChatList;
  ASSERT_GT(GetScreenLayerById(SCREEN_CHAT), 0);
  EXPECT_EQ(RowText(w, CHAT_DISCONNECT), u"Disconnect from game");
  EXPECT_EQ(RowText(w, CHAT_START), u"Start Game");
  EXPECT_NE(RowOf(w, CHAT_HOLD), nullptr);
  EXPECT_NE(RowOf(w, CHAT_MINIMISE), nullptr);
  EXPECT_EQ(RowText(w, CHAT_SIDE_FIRST + 2), u"Japan Anna");
  EXPECT_EQ(RowText(w, CHAT_SIDE_FIRST + 4), u"Western Allies @2002@Bo");
  EXPECT_EQ(RowText(w, CHAT_SIDE_FIRST + 1), u"Germany AI");
  EXPECT_EQ(RowText(w, CHAT_LIMIT_FIRST + 2), u"1:30");
  EXPECT_EQ(RowText(w, CHAT_LIMIT_FIRST + 4), u"15:00");
  EXPECT_EQ(RowText(w, CHAT_LIMIT_FIRST + 3), u"0:00");
  EXPECT_EQ(RowText(w, CHAT_PLAYER_FIRST + 2), u"@2002@Bo");
  EXPECT_EQ(RowText(w, CHAT_LINE_FIRST + 0), u"Anna->hello everyone");
  EXPECT_EQ(RowText(w, CHAT_LINE_FIRST + 1), u"@2002@Bo->[Team]hold the line");
  EXPECT_EQ(RowText(w, CHAT_LINE_FIRST + 2), u"Chief->@2104@not a text id");
  ListRow* team = RowOf(w, CHAT_LINE_FIRST + 1);
  ASSERT_NE(team, nullptr);
  // The colour is ARGB: full alpha, red and green with no blue. The "[Team]" at the start of the
  // stored text is what sets this line apart from Anna's plain one.
  EXPECT_EQ(team->cells[0].textColour, 0xFFFFFF00u) << "a team line is yellow";
  EXPECT_EQ(RowOf(w, CHAT_LINE_FIRST + 0)->cells[0].stateMask, 0u);
  SaveScreenshot("chat_window_host");

  // Picking a player, then a side, goes to the controls with that player.
  ClickValue(CHAT_PLAYER_FIRST + 1);
  ClickValue(CHAT_SIDE_FIRST + 3);
  // Clicking the player row passes 91 and the side row 63. Both calls carry 1 as the selected
  // player, which shows that the first click's choice is still held when the side is clicked.
  EXPECT_EQ(gNet.sideButtons, (std::vector<int32_t>{91, 63}));
  EXPECT_EQ(gNet.selected, (std::vector<uint32_t>{1, 1}));
  EXPECT_EQ(gNet.rights, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(RowOf(&gChatList, CHAT_PLAYER_FIRST + 1)->state, 2) << "the picked player is green";
  ClickValue(CHAT_START);
  EXPECT_EQ(gNet.starts, 1);
}

TEST_F(NetworkScreensTest, AClientSeesNoControlsAndAGameOnHoldShowsTheResumeButton) {
  OpenHostChat();
  SetScreenLayerById(SCREEN_CHAT, 0);
  gNetHost = 0;
  ShowChatWindowExpanded();
  ListWidget* w = &gChatList;
  // The rows are checked straight after showing, as the list is already built then; the redraw
  // below serves the screenshot and the click.
  for (int32_t value : {CHAT_START, CHAT_HOLD, CHAT_SIDE_FIRST + 2, CHAT_LIMIT_FIRST + 2, CHAT_PLAYER_FIRST + 1}) {
    ListRow* row = RowOf(w, value);
    EXPECT_EQ(row, nullptr) << value;
  }
  EXPECT_NE(RowOf(w, CHAT_DISCONNECT), nullptr);
  RedrawScreens(0, 1);
  SaveScreenshot("chat_window_client");
  ClickValue(CHAT_DISCONNECT);
  EXPECT_EQ(gNet.leaves, 1);
  EXPECT_EQ(GetScreenLayerById(SCREEN_CHAT), 0);

  // The host's running game on hold: no start button, side buttons back.
  gNetHost = 1;
  gNetGameActive = 1;
  gNetState = 8;
  ShowChatWindowExpanded();
  EXPECT_EQ(RowOf(w, CHAT_START), nullptr);
  EXPECT_NE(RowOf(w, CHAT_HOLD), nullptr);
  EXPECT_NE(RowOf(w, CHAT_SIDE_FIRST + 2), nullptr);
  gNetState = 5;  // a unit check: neither hold nor the side buttons
  // The state changed while the window was open, so the rows are stale until this refresh rebuilds
  // them.
  RefreshScreen(SCREEN_CHAT, false);
  EXPECT_EQ(RowOf(w, CHAT_HOLD), nullptr);
  EXPECT_EQ(RowOf(w, CHAT_SIDE_FIRST + 2), nullptr);
}

TEST_F(NetworkScreensTest, TheMinimisedBoxBlinksForANewLineUntilExpanded) {
  OpenHostChat();
  // Copied before minimising, since the expanded window must return to the same left and right
  // edges.
  const Rect expanded = gChatWindowRect;
  ClickValue(CHAT_MINIMISE);
  ASSERT_EQ(gChatWindowMinimized, 1u);
  Rect r{};
  ASSERT_TRUE(GetScreenRect(FindScreen(SCREEN_CHAT), &r));
  EXPECT_EQ(r.right - r.left, CHAT_MINIMISED_SIZE);
  EXPECT_EQ(r.left, CHAT_MINIMISED_X);
  EXPECT_EQ(GetListRowCount(&gChatList), 1) << "only the expand button";
  AddChatLine(u"Anna", u"are you there?");
  EXPECT_EQ(gNetGameState.chatBlinkOn, 1);
  // Sets the blink phase by hand so that the screenshot does not depend on timing.
  gNetGameState.chatBlinkState = 1;
  RedrawScreens(0, 1);
  SaveScreenshot("chat_window_minimised_blinking");
  ClickValue(CHAT_EXPAND);
  EXPECT_EQ(gChatWindowMinimized, 0u);
  EXPECT_EQ(gNetGameState.chatBlinkOn, 0) << "expanding clears the mark";
  ASSERT_TRUE(GetScreenRect(FindScreen(SCREEN_CHAT), &r));
  EXPECT_EQ(r.left, expanded.left);
  EXPECT_EQ(r.right, expanded.right);
  // Row 3 is the fourth line, after the three from OpenHostChat: a line that arrives while
  // minimised is kept in the log.
  EXPECT_EQ(RowText(&gChatList, CHAT_LINE_FIRST + 3), u"Anna->are you there?");
}

TEST_F(NetworkScreensTest, TheInputRowOpensTheEntryDialogOnTheTypedLineAndShowsTheTeamMark) {
  OpenHostChat();
  ClickValue(CHAT_INPUT_ROW);
  ASSERT_GT(GetScreenLayerById(SCREEN_TEXT_INPUT_2), 0);
  // One less than the buffer's size leaves room for the terminating zero.
  EXPECT_EQ(gChatEntryDialog.maxLength, CHAT_INPUT_CHARS - 1);
  EXPECT_EQ(gChatEntryDialog.resultBuffer, gNetGameState.chatInput) << "the dialog edits the chat's input";
  // Closed before the input is written directly below, because the dialog edits that very buffer.
  CloseEntryDialog(&gChatEntryDialog, true);
  WideCopyN(gNetGameState.chatInput, 256, u"hi all");
  gNetGameState.chatTeamMode = 1;
  RefreshScreen(SCREEN_CHAT, false);
  // The "Team>" mark comes from chatTeamMode when the row is built; the typed text itself stays
  // "hi all".
  EXPECT_EQ(RowText(&gChatList, CHAT_INPUT_ROW), u"Team>hi all");
  RedrawScreens(0, 1);
  SaveScreenshot("chat_window_typed_line");
}

}  // namespace

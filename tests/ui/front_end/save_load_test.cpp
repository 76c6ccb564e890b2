// The save and load screens through the real window: a game started from a
// small fixture scenario is saved under a typed name, listed, loaded back and
// deleted after the question; refused names, the file list's names, sorting
// and the auto-save filter, unreadable files and pictures, the play-by-e-mail
// password and the viewing load.

#include "ui/front_end/save_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/entry_dialog.h"
#include "engine/list_widget.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/save/pbem.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "game/save/save_game.h"
#include "game/scenario/scenario_list.h"
#include "game/startup/startup_data.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/gzip_memory.h"
#include "platform/texture.h"
#include "tests/game/game_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/map/game_bar.h"

namespace {

namespace fs = std::filesystem;

// The wording is compared in full, so a change to the message the save screen shows for a refused
// name has to be made here as well.
constexpr char16_t kRefused[] = u"This name cannot be used for a saved game.";

// The draw hook and the pump step installed by SetUp capture nothing, so what they share with a
// test lives in static members. Those outlast a test: SetUp clears the question lists, and
// ClickAndType sets the typing ones before each use.
class SaveLoadTest : public UiTest {
 protected:
  // The size is set in the constructor so that it is already there when UiTest::SetUp runs. The
  // captured picture test counts on it: 1024 by 768 scaled to 256 wide is 192 lines high.
  SaveLoadTest() {
    width_ = 1024;
    height_ = 768;
  }

  void SetUp() override {
    UiTest::SetUp();
    for (uint32_t id : {1u, 3u}) {
      const int32_t font = AddFixedWidthTestFont(root_);
      ASSERT_GE(font, 0);
      SetFontId(font, id);
    }
    ASSERT_TRUE(LayoutScreens());
    CopyGeneratedArt();
    LoadGuiArt();
    // The scenario line names the regions file written after it. All three files have to be in
    // place before LoadScenarioList, which must then find exactly one scenario.
    WriteData("ostravoscenario.txt",
              "Scenario(0, \"ostravoregions39.txt\", \"Poland 1939\")\n"
              "ScenarioText(0, \"Germany strikes first.\")\n"
              "ScenarioPlayerOrder(0, 1, 2, 3, 4, 5)\n");
    WriteData("ostravoregions39.txt", kSmallScenarioRegions);
    WriteData("ostravoareadata.txt", "PORT,1,3\nPORT,4,3\n");
    saves_ = root_ / "saves";
    fs::create_directories(saves_);
    // The folder is an absolute path inside this test's own root with its slash at the end.
    // TearDown empties it again, so no later test is left pointing at this directory.
    WideCopyN(gSaveFolder, SAVE_FOLDER_CHARS, (saves_.u16string() + u"/").c_str());
    LoadScenarioList();
    ASSERT_EQ(gScenarioCount, 1u);
    InstallUnitTypes();
    // The game's globals outlast a test, so each one a save, a load or the list depends on gets a
    // known value here: no passwords, an ordinary game, auto-saves shown, sorting by the first
    // column ascending.
    std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
    std::memset(gPbemPasswords, 0, sizeof gPbemPasswords);
    gPrefs.words[PREF_MESSAGE_DELAY] = 0;
    gMenuSelection = 0;
    gGameKind = 0;
    gRunning = 1;
    // A phase other than 1, so that StartGame's check for phase 1 proves that the start really
    // took place.
    gPhase = 7;
    gSaveListSelection = 0;
    gShowAutoSaves = 1;
    gSaveSortColumn = 1;
    gSaveSortDescending = 0;
    gViewModeLoad = 0;
    SetCapturedThumbnail(nullptr, 0);
    // Answers typed into the text-input box once it is drawn (from inside
    // its modal wait).
    ScreenRecord* dialog = ScreenAt(FindScreen(SCREEN_TEXT_INPUT));
    ASSERT_NE(dialog, nullptr);
    // The box is painted by its usual routine first, then answered from within the draw. The click
    // that opened the box does not return until it is closed, so the test has no later moment to
    // type in.
    dialog->OnDraw = [](int32_t index, int32_t level) {
      PaintEntryDialog(index, level);
      // The box may be drawn many times while it is open. The flag is set before any key goes in,
      // so the answer is typed once and not again at each redraw.
      if (gTyped) return;
      gTyped = true;
      // The box's settings are copied while it is open. They are reset when it closes, as the
      // tests check for the mask and the filter, so looking at them afterwards would tell nothing
      // about this prompt.
      gDialogMasked = gTextEntryDialog.masked != 0;
      gDialogMaxLength = gTextEntryDialog.maxLength;
      gDialogPrompt = gTextEntryDialog.prompt;
      if (gPaste) {
        // Control is held down around the V and released before Return, so that the text comes
        // from the clipboard instead of through typed characters.
        ASSERT_TRUE(PlatformInjectKey(VK_CONTROL, true));
        TypeKey('V', nullptr);
        ASSERT_TRUE(PlatformInjectKey(VK_CONTROL, false));
      } else if (!gAnswer.empty()) {
        ASSERT_TRUE(PlatformInjectText(gAnswer.c_str()));
      }
      // Return goes in even when the answer is empty, which is how a test hands in a blank
      // password.
      TypeKey(VK_RETURN, nullptr);
    };
    gYesNoAnswers.clear();
    gQuestions.clear();
    // Answers the yes-or-no question from within the frame pump, since the code that asks waits
    // there for its answer. The question's text is recorded before the click, while it is still
    // the one shown.
    gPumpStep = [](int32_t) {
      // The flag keeps the step from entering itself: if the click below pumps frames, the same
      // question would otherwise be recorded twice and use up two answers.
      if (GetScreenLayerById(SCREEN_YES_NO) == 0 || gAnswering) return;
      gAnswering = true;
      gQuestions.push_back(gYesNoQuestion);
      // A question no test has prepared for gets a no. The test then goes on and can find it in
      // gQuestions, instead of waiting forever.
      const int32_t answer = gYesNoAnswers.empty() ? YES_NO_NO : gYesNoAnswers.front();
      if (!gYesNoAnswers.empty()) gYesNoAnswers.erase(gYesNoAnswers.begin());
      int32_t x = 0, y = 0;
      if (FindValue(answer, &x, &y)) Click(x, y);
      gAnswering = false;
    };
    ShowScreen(SCREEN_MAIN_MENU);
    RedrawScreens(0, 1);
  }

  void TearDown() override {
    gRunning = 1;
    gSaveFolder[0] = 0;
    gLoadSavedGame = 0;
    gGameKind = 0;
    gViewModeLoad = 0;
    SetCapturedThumbnail(nullptr, 0);
    std::memset(gPbemPasswords, 0, sizeof gPbemPasswords);
    // The screens are closed before their state is reset and before the base class tears down, so
    // neither is still shown while what it displays goes away.
    for (int32_t id : {SCREEN_SAVE, SCREEN_LOAD}) {
      if (GetScreenLayerById(id) > 0) SetScreenLayerById(id, 0);
    }
    ResetSaveLoadScreens();
    UiTest::TearDown();
  }

  // A point of the topmost of the save, load and main menu screens shown
  // (or of the question) where a row has the value.
  static bool FindValue(int32_t value, int32_t* x, int32_t* y) {
    int32_t screen = 0;
    // The order is from bottom to top and the last one shown wins. With the menu behind the load
    // screen and a question over both, the question's rows are searched, so equal values on the
    // screens below cannot be hit.
    for (int32_t id : {SCREEN_MAIN_MENU, SCREEN_SAVE, SCREEN_LOAD, SCREEN_YES_NO}) {
      if (GetScreenLayerById(id) > 0) screen = FindScreen(id);
    }
    return FindRowPoint(value, x, y, screen, 2);
  }

  // The frame pump paces its frames: pump for as long as n frames take.
  void Frames(int32_t n) {
    // Counts 20 ms a frame, so Frames(3) pumps for 60 ms. The difference is read as signed so that
    // the clock may wrap: with the end at 0x0000000A and the clock at 0xFFFFFFF6 it is still 20.
    const uint32_t until = PlatformMilliseconds() + static_cast<uint32_t>(n) * 20;
    while (static_cast<int32_t>(until - PlatformMilliseconds()) > 0) standInPump_(0);
  }

  // Clicks the row the way a player would and then pumps a few frames, so that what the click set
  // off is done before the caller checks it. A value without a row on the topmost screen fails the
  // test.
  void ClickValue(int32_t value) {
    int32_t x = 0, y = 0;
    ASSERT_TRUE(FindValue(value, &x, &y)) << value;
    Click(x, y);
    Frames(3);
  }

  // Clicks a row that opens the text-input box, which gets the answer.
  void ClickAndType(int32_t value, const std::u16string& answer, bool paste = false) {
    // All three are set before the click, because the draw hook reads them while the click is
    // still being handled. Clearing gTyped arms the hook for one answer.
    gAnswer = answer;
    gPaste = paste;
    gTyped = false;
    ClickValue(value);
    EXPECT_TRUE(gTyped) << "the text-input box was not shown";
    EXPECT_EQ(GetScreenLayerById(SCREEN_TEXT_INPUT), 0);
  }

  void StartGame() {
    ClickValue(MENU_START);
    ASSERT_EQ(gPhase, 1u);
    ASSERT_EQ(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
  }

  // Opens the screen directly, not by the game bar's button, so no map picture is captured on the
  // way. A test that wants one in its saves captures it beforehand.
  void OpenSaveScreen() {
    ShowScreen(SCREEN_SAVE);
    RedrawScreens(0, 1);
    Frames(2);
  }

  // Leaves for the menu without discarding the game in memory, which is why tests can still check
  // the running game after a refused load.
  void OpenLoadScreenFromMenu() {
    ConfirmExitToMainMenu(-1);
    ClickValue(MENU_SAVED_GAMES);
    ASSERT_GT(GetScreenLayerById(SCREEN_LOAD), 0);
  }

  // A saved game of the running game under the name (an exact file name).
  void SaveAs(const std::u16string& fileName) {
    // Saves under a fixed name and renames the file afterwards. This gives files the save screen
    // would refuse to write, such as "a..b.sav", or an extension in capitals. The extension looked
    // for follows the kind of game, .psv for play-by-e-mail and .sav otherwise.
    ASSERT_TRUE(SaveGame(u"plain")) << static_cast<int>(gLastSaveLoadError);
    const fs::path from = saves_ / (gGameKind == 1 ? "plain.psv" : "plain.sav");
    fs::rename(from, saves_ / fs::path(fileName));
  }

  // Rewrites the format version in the signature of a saved game's file.
  void SetFormatVersion(const std::u16string& fileName, uint32_t version) {
    SetSignatureWord(fileName, offsetof(SaveSignature, formatVersion), version);
  }

  // Rewrites a word of the signature of a saved game's file.
  void SetSignatureWord(const std::u16string& fileName, size_t offset, uint32_t version) {
    // The file is a plain header followed by a gzip body, so the word cannot be changed in place:
    // the body is inflated, patched and packed again. The offset counts from the start of
    // SaveSignature.
    const fs::path path = saves_ / fs::path(fileName);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_GT(file.size(), SAVE_HEADER_BYTES);
    std::vector<uint8_t> body;
    ASSERT_EQ(PlatformGunzip(file.data() + SAVE_HEADER_BYTES, file.size() - SAVE_HEADER_BYTES, SAVE_BODY_MAX_BYTES,
                             &body),
              GunzipResult::OK);
    SaveChunkHeader head;
    ASSERT_GE(body.size(), sizeof head + sizeof(SaveSignature));
    std::memcpy(&head, body.data(), sizeof head);
    // The patch below assumes the signature's data right behind the first chunk header. With
    // another chunk in front it would quietly damage that one instead.
    ASSERT_EQ(head.id, CHUNK_SIGNATURE) << "the signature comes first";
    std::memcpy(body.data() + sizeof head + offset, &version, sizeof version);
    std::vector<uint8_t> packed;
    ASSERT_TRUE(PlatformGzipCompress(body.data(), body.size(), 1, &packed));
    // The header is kept byte for byte and just the body is replaced, so the file differs from a
    // good save in the one word.
    file.resize(SAVE_HEADER_BYTES);
    file.insert(file.end(), packed.begin(), packed.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
  }

  // A larger number makes an older file. Dates set this way decide the order by date, since saves
  // made within one test would lie too close together.
  void SetDate(const std::u16string& fileName, int32_t daysAgo) {
    fs::last_write_time(saves_ / fs::path(fileName),
                        fs::file_time_type::clock::now() - std::chrono::hours(24 * daysAgo));
  }

  // The listed names from top to bottom.
  static std::vector<std::u16string> ListedNames() {
    // Rows are sorted by their height on the screen, so the result is what the player sees
    // whatever order the widget holds them in. Rows with a value below SAVE_ROW are not saves and
    // are passed over.
    std::vector<std::pair<int32_t, std::u16string>> rows;
    for (int32_t i = 0; i < GetListRowCount(&gSaveListWidget); ++i) {
      const ListRow* r = GetListRow(&gSaveListWidget, i);
      if (r == nullptr || r->value < SAVE_ROW || r->cellCount == 0 || r->cells[0].text == nullptr) continue;
      rows.emplace_back(r->posY, r->cells[0].text);
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::u16string> names;
    for (const auto& r : rows) names.push_back(r.second);
    return names;
  }

  // The states the tests look for are 4 for a button that has no save to work on, 2 for a ticked
  // box and 0 for a plain button or an unticked box. Null means no row has the value.
  static const ListRow* ButtonRowOf(int32_t value) {
    for (int32_t i = 0; i < GetListRowCount(&gSaveLoadButtons); ++i) {
      const ListRow* r = GetListRow(&gSaveLoadButtons, i);
      if (r != nullptr && r->value == value) return r;
    }
    return nullptr;
  }

  // Whether a text row of the buttons list starts with the text.
  static bool ShowsText(const std::u16string& start) {
    for (int32_t i = 0; i < GetListRowCount(&gSaveLoadButtons); ++i) {
      const ListRow* r = GetListRow(&gSaveLoadButtons, i);
      if (r == nullptr || r->cellCount == 0 || r->cells[0].text == nullptr) continue;
      // Searching backwards from position 0 can match just at the very start, which makes this a
      // prefix test.
      if (std::u16string(r->cells[0].text).rfind(start, 0) == 0) return true;
    }
    return false;
  }

  // Takes the name as listed, without its extension, and clicks its row. The check on gSaveName
  // makes sure the click really moved the selection, since the buttons act on that name.
  void SelectListed(const std::u16string& name) {
    for (int32_t i = 0; i < GetListRowCount(&gSaveListWidget); ++i) {
      const ListRow* r = GetListRow(&gSaveListWidget, i);
      if (r != nullptr && r->value >= SAVE_ROW && r->cells[0].text != nullptr && name == r->cells[0].text) {
        ClickValue(r->value);
        ASSERT_EQ(std::u16string(gSaveName), name);
        return;
      }
    }
    FAIL() << "not listed";
  }

  fs::path saves_;
  static inline std::u16string gAnswer;
  static inline bool gPaste = false;
  // Starts as true so that a text box drawn outside ClickAndType is painted and nothing more.
  static inline bool gTyped = true;
  static inline bool gDialogMasked = false;
  static inline int32_t gDialogMaxLength = 0;
  static inline std::u16string gDialogPrompt;
  // Taken from the front, one for each question, so a test lists its answers in the order the
  // questions come.
  static inline std::vector<int32_t> gYesNoAnswers;
  static inline std::vector<std::u16string> gQuestions;
  static inline bool gAnswering = false;
};

TEST_F(SaveLoadTest, AGameIsSavedUnderATypedNameListedAndLoadedBack) {
  StartGame();
  const uint32_t year = gYear;
  const uint32_t mover = gCurrentPlayer;
  gInterfaceHooks.CaptureSaveThumbnail(0);  // what the game bar's save button does first
  OpenSaveScreen();
  EXPECT_TRUE(ListedNames().empty());
  EXPECT_EQ(ButtonRowOf(SAVE_OVER_GAME)->state, 4) << "nothing to save over";
  EXPECT_EQ(ButtonRowOf(SAVE_DELETE_GAME)->state, 4);
  SaveScreenshot("save_screen_empty");

  ClickAndType(SAVE_NEW_GAME, u"First game");
  EXPECT_EQ(gDialogPrompt, u"@1094@Enter name for save game:");
  EXPECT_FALSE(gDialogMasked);
  EXPECT_EQ(gDialogMaxLength, SAVE_NAME_MAX_CHARACTERS);
  EXPECT_EQ(gTextEntryDialog.filter, ENTRY_FILTER_NONE) << "the prompt's filter ends with it";
  EXPECT_EQ(std::u16string(gPopupText), u"Saved game First game");
  EXPECT_TRUE(fs::exists(saves_ / "First game.sav"));
  EXPECT_EQ(GetScreenLayerById(SCREEN_SAVE), 0);
  EXPECT_GT(GetScreenLayerById(SCREEN_GAME_BAR), 0);

  OpenSaveScreen();
  EXPECT_EQ(ListedNames(), std::vector<std::u16string>{u"First game"});
  EXPECT_EQ(std::u16string(gSaveName), u"First game");
  EXPECT_TRUE(ShowsText(u"Saved as v1.040."));
  EXPECT_TRUE(ShowsText(u"Fall 1939"));
  EXPECT_GT(FindTexture(65006), 0) << "the captured map picture is previewed";
  // A 128-byte DDS header and 256 by 256 pixels of four bytes, 262272 bytes in all.
  EXPECT_EQ(LoadedThumbnail().size(), 128u + 256u * 256u * 4u);
  SaveScreenshot("save_screen");

  // A changed game, left for the menu, and the saved one loaded back.
  gYear = 1950;
  gCurrentPlayer = PLAYER_CHI;
  // Writes a single zero byte over the low byte of the first character. The high byte of a Latin
  // letter is zero already, so the name now reads as empty.
  std::strcpy(reinterpret_cast<char*>(gAreas[1].name), "");
  OpenLoadScreenFromMenu();
  EXPECT_EQ(ListedNames(), std::vector<std::u16string>{u"First game"});
  EXPECT_EQ(ButtonRowOf(LOAD_GAME)->state, 0);
  SaveScreenshot("load_screen");
  ClickValue(LOAD_GAME);
  EXPECT_EQ(gLoadSucceeded, 1u);
  EXPECT_EQ(gYear, year);
  EXPECT_EQ(gCurrentPlayer, mover);
  EXPECT_EQ(gSideToMove, mover);
  EXPECT_EQ(std::u16string(gAreas[1].name), u"Berlin");
  EXPECT_EQ(std::u16string(gPopupText), u"First game loaded");
  EXPECT_EQ(GetScreenLayerById(SCREEN_LOAD), 0);
  EXPECT_EQ(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
  EXPECT_GT(GetScreenLayerById(SCREEN_GAME_BAR), 0);
}

// The save screen's name prompt comes with the selected save's name
// selected: what is typed replaces it.
TEST_F(SaveLoadTest, TypingIntoThePrefilledNamePromptReplacesTheName) {
  StartGame();
  OpenSaveScreen();
  ClickAndType(SAVE_NEW_GAME, u"Pbem One");
  OpenSaveScreen();
  ASSERT_EQ(std::u16string(gSaveName), u"Pbem One") << "the listed save is selected";
  ClickAndType(SAVE_NEW_GAME, u"Pbem Two");
  EXPECT_TRUE(fs::exists(saves_ / "Pbem Two.sav"));
  EXPECT_FALSE(fs::exists(saves_ / "Pbem OnePbem Two.sav"));
  OpenSaveScreen();
  // Two entries show that the second name made a new save and did not rename or replace the first.
  EXPECT_EQ(ListedNames().size(), 2u);
}

// Without network play's set-up screen the load screen's network box says
// so and the screen goes on answering.
TEST_F(SaveLoadTest, TheNetworkBoxSaysNetworkPlayIsMissingAndTheScreenStaysLive) {
  ScreenRecord* setup = ScreenAt(FindScreen(SCREEN_ONLINE_SETUP));
  ASSERT_NE(setup, nullptr);
  // Taking away both handlers leaves the set-up screen with nothing to open or draw, which is the
  // condition this test is about.
  setup->OnOpen = nullptr;
  setup->OnDraw = nullptr;
  ConfirmExitToMainMenu(-1);
  ClickValue(MENU_SAVED_GAMES);
  ASSERT_GT(GetScreenLayerById(SCREEN_LOAD), 0);
  ClickValue(LOAD_NETWORK_GAME);
  EXPECT_EQ(gGameKind, 0);
  EXPECT_EQ(std::u16string(gPopupText), kNoNetworkPlay);
  EXPECT_EQ(GetScreenLayerById(SCREEN_ONLINE_SETUP), 0);
  // The click has a visible effect, the game kind going from 0 to 1, and so proves that the screen
  // still handles input after the message.
  ClickValue(LOAD_PBEM_SAVES);
  EXPECT_EQ(gGameKind, 1) << "the screen still answers";
  ClickValue(EXIT_BUTTON_VALUE);
  EXPECT_EQ(GetScreenLayerById(SCREEN_LOAD), 0);
  EXPECT_GT(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
}

TEST_F(SaveLoadTest, DeletingAsksFirstAndDeletesOnlyOnYes) {
  StartGame();
  SaveAs(u"Keep me.sav");
  OpenSaveScreen();
  ASSERT_EQ(std::u16string(gSaveName), u"Keep me");
  // The answer has to be queued before the click, because the question is asked and answered while
  // the click is handled.
  gYesNoAnswers = {YES_NO_NO};
  ClickValue(SAVE_DELETE_GAME);
  ASSERT_EQ(gQuestions.size(), 1u);
  EXPECT_NE(gQuestions[0].find(u"Delete the saved game Keep me?"), std::u16string::npos);
  EXPECT_TRUE(fs::exists(saves_ / "Keep me.sav")) << "no keeps the file";
  gYesNoAnswers = {YES_NO_YES};
  ClickValue(SAVE_DELETE_GAME);
  EXPECT_FALSE(fs::exists(saves_ / "Keep me.sav"));
  EXPECT_TRUE(ListedNames().empty());
  EXPECT_EQ(ButtonRowOf(SAVE_DELETE_GAME)->state, 4);
}

TEST_F(SaveLoadTest, NamesThatLeaveTheSaveFolderAreRefusedHoweverTheyCome) {
  StartGame();
  // A listed file whose name a save or a delete must not use, and names
  // that reach gSaveName from elsewhere.
  SaveAs(u"a..b.sav");
  SaveAs(u"ok.sav");
  // The size taken here shows at the end that the file was not written over.
  const auto size = fs::file_size(saves_ / "a..b.sav");
  OpenSaveScreen();
  // Each case selects a listed file first, which enables the buttons, and then puts the bad name
  // into gSaveName. The names cover two dots in a row, a step up, a subfolder with either slash
  // and a drive prefix.
  struct Case {
    const char16_t* listed;
    const char16_t* name;
  } cases[] = {{u"a..b", u"a..b"}, {u"ok", u"../ok"}, {u"ok", u"sub/ok"}, {u"ok", u"sub\\ok"}, {u"ok", u"C:ok"}};
  for (const Case& c : cases) {
    SelectListed(c.listed);
    WideCopyN(gSaveName, MENU_TEXT_CHARACTERS, c.name);
    gPopupText[0] = 0;
    ClickValue(SAVE_OVER_GAME);
    EXPECT_EQ(std::u16string(gPopupText), kRefused) << std::string(c.name, c.name + WideLength(c.name)).c_str();
    EXPECT_GT(GetScreenLayerById(SCREEN_SAVE), 0) << "the save screen stays for another name";
    // The name is put in again so that the delete does not depend on what the refused save left in
    // gSaveName.
    WideCopyN(gSaveName, MENU_TEXT_CHARACTERS, c.name);
    gQuestions.clear();
    ClickValue(SAVE_DELETE_GAME);
    EXPECT_TRUE(gQuestions.empty()) << "a refused name is not offered for deletion";
    EXPECT_EQ(std::u16string(gPopupText), kRefused);
  }
  EXPECT_EQ(fs::file_size(saves_ / "a..b.sav"), size);
  EXPECT_TRUE(fs::exists(saves_ / "ok.sav"));
  // Just the two files saved at the start. The count would catch a stray file under whatever name
  // a refused save might have made up.
  EXPECT_EQ(std::distance(fs::directory_iterator(saves_), fs::directory_iterator()), 2);
  // Where "../ok" would have landed, one level above the save folder.
  EXPECT_FALSE(fs::exists(root_ / "ok.sav"));
  EXPECT_FALSE(fs::exists(saves_ / "sub"));

  // A pasted name passes the typing filter; it is checked all the same.
  if (PlatformSetClipboardText(u"../escaped")) {
    gPopupText[0] = 0;
    ClickAndType(SAVE_NEW_GAME, u"", true);
    EXPECT_EQ(std::u16string(gPopupText), kRefused);
    EXPECT_FALSE(fs::exists(root_ / "escaped.sav"));
    EXPECT_EQ(std::distance(fs::directory_iterator(saves_), fs::directory_iterator()), 2);
  }

  // Loading checks the name too.
  OpenLoadScreenFromMenu();
  // The file itself is a good save, so its name is the one reason for the load to fail.
  SelectListed(u"a..b");
  ClickValue(LOAD_GAME);
  EXPECT_EQ(gLoadSucceeded, 1u) << "the running game is kept";
  EXPECT_EQ(std::u16string(gPopupText), u"ERROR loading save file a..b failed!");
}

TEST(SaveNames, OnlyPlainNamesOfOneToSixtyFourCharactersPass) {
  struct Case {
    const char16_t* name;
    bool safe;
  } cases[] = {
      {u"First game", true},      {u"a.savings", true},  {u"x", true},         {u"", false},
      {u"..", false},             {u"a..b", false},      {u"../up", false},    {u"a/b", false},
      {u"a\\b", false},           {u"C:game", false},    {u"tab\there", false}, {u"bell\x7f", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeSaveName(c.name), c.safe) << std::string(c.name, c.name + WideLength(c.name)).c_str();
  // The limit is tested from both sides: a name of exactly the maximum length passes, and one
  // character more fails.
  const std::u16string longest(SAVE_NAME_MAX_CHARACTERS, u'a');
  EXPECT_TRUE(IsSafeSaveName(longest.c_str()));
  EXPECT_FALSE(IsSafeSaveName((longest + u"a").c_str()));
}

TEST_F(SaveLoadTest, TheListStripsOnlyATrailingExtension) {
  StartGame();
  const uint32_t year = gYear;
  // Holds ".sav" twice. Cut at the first one the name would be "a"; cut at the end it is
  // "a.savings".
  SaveAs(u"a.savings.sav");
  SaveAs(u"upper.SAV");
  std::ofstream(saves_ / "notes.txt") << "not a save";
  // Has the extension in the middle but ends in another, so it must not be listed.
  std::ofstream(saves_ / "old.sav.bak") << "not a save";
  OpenLoadScreenFromMenu();
  EXPECT_EQ(ListedNames(), (std::vector<std::u16string>{u"a.savings", u"upper"}));
  SelectListed(u"a.savings");
  gYear = 1999;
  ClickValue(LOAD_GAME);
  EXPECT_EQ(gLoadSucceeded, 1u);
  EXPECT_EQ(gYear, year);
  EXPECT_EQ(std::u16string(gPopupText), u"a.savings loaded");
}

// A name the player typed is shown as it stands, never looked up as a text
// id, and a long one is cut between whole characters.
TEST_F(SaveLoadTest, NamesAreShownAsTypedAndCutOnWholeCharacters) {
  StartGame();
  // The name is 32 units long. A cut after 30 units would keep half of the pair, so the listed
  // name has to stop at the 29 letters before it.
  const std::u16string longName = std::u16string(29, u'a') + u"\U0001F600" + u"b";  // a pair at units 30 and 31
  // Has the form of the text ids that the game's own strings carry, like the 1094 in front of the
  // save prompt.
  SaveAs(u"@858@.sav");
  SaveAs(longName + u".sav");
  OpenLoadScreenFromMenu();
  const std::vector<std::u16string> names = ListedNames();
  EXPECT_NE(std::find(names.begin(), names.end(), u"@858@"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), std::u16string(29, u'a')), names.end())
      << "the pair that does not fit whole is left out";
  SaveScreenshot("save_list_player_names");
  SelectListed(u"@858@");
  ClickValue(LOAD_GAME);
  EXPECT_EQ(gLoadSucceeded, 1u);
  EXPECT_EQ(std::u16string(gPopupText), u"@858@ loaded");
}

TEST_F(SaveLoadTest, SortingByNameAndDateAndTheAutoSaveFilter) {
  StartGame();
  SaveAs(u"Charlie.sav");
  SaveAs(u"alpha.sav");
  SaveAs(u"Bravo.sav");
  SaveAs(u"AutoSave Germany 3.sav");
  SetDate(u"Charlie.sav", 1);
  SetDate(u"alpha.sav", 30);
  SetDate(u"Bravo.sav", 10);
  SetDate(u"AutoSave Germany 3.sav", 20);
  OpenSaveScreen();
  using Names = std::vector<std::u16string>;
  // Capitals have lower codes than small letters, so "alpha" comes after "Charlie".
  EXPECT_EQ(ListedNames(), (Names{u"AutoSave Germany 3", u"Bravo", u"Charlie", u"alpha"})) << "by character codes";
  // A click on the column already in use turns the order round; a click on another one switches to
  // it.
  ClickValue(SAVE_SORT_BY_NAME);
  EXPECT_EQ(gSaveSortDescending, 1u);
  EXPECT_EQ(ListedNames(), (Names{u"alpha", u"Charlie", u"Bravo", u"AutoSave Germany 3"}));
  EXPECT_EQ(ButtonRowOf(SAVE_SORT_BY_NAME)->cells[0].picture, FindTexture(65020)) << "the descending arrow";
  ClickValue(SAVE_SORT_BY_DATE);
  EXPECT_EQ(gSaveSortColumn, 2u);
  EXPECT_EQ(gSaveSortDescending, 0u) << "a new column starts ascending";
  // Ascending means oldest first: 30, 20, 10 and 1 days ago.
  EXPECT_EQ(ListedNames(), (Names{u"alpha", u"AutoSave Germany 3", u"Bravo", u"Charlie"}));
  SaveScreenshot("save_screen_by_date");
  ClickValue(SAVE_SORT_BY_DATE);
  EXPECT_EQ(ListedNames(), (Names{u"Charlie", u"Bravo", u"AutoSave Germany 3", u"alpha"}));

  // The selection is the listing index; without auto-saves the others move up.
  SelectListed(u"Bravo");
  const uint32_t withAutoSaves = gSaveListSelection;
  ClickValue(SAVE_SHOW_AUTOSAVES);
  EXPECT_EQ(gShowAutoSaves, 0u);
  EXPECT_EQ(ListedNames(), (Names{u"Charlie", u"Bravo", u"alpha"}));
  EXPECT_EQ(ButtonRowOf(SAVE_SHOW_AUTOSAVES)->state, 0) << "not ticked";
  SelectListed(u"Bravo");
  // Bravo is the second row on the screen both times, yet its index drops by one because the
  // auto-save no longer counts ahead of it. The selection therefore must not be taken for a
  // position on the screen.
  EXPECT_EQ(gSaveListSelection + 1, withAutoSaves);
  ClickValue(SAVE_SHOW_AUTOSAVES);
  EXPECT_EQ(ListedNames().size(), 4u);
}

TEST_F(SaveLoadTest, AnUnreadableFileOrPictureShowsNoPreview) {
  StartGame();
  std::ofstream(saves_ / "broken.sav", std::ios::binary) << std::string(9000, 'x');
  OpenSaveScreen();
  SelectListed(u"broken");
  EXPECT_TRUE(ShowsText(u"Save file is unreadable"));
  EXPECT_FALSE(ShowsText(u"Turn:"));
  EXPECT_EQ(FindTexture(65006), 0);

  // A save whose picture chunk is not a picture the preview takes.
  const uint8_t junk[200] = {'D', 'D', 'S', ' ', 124};
  SetCapturedThumbnail(junk, sizeof junk);
  SaveAs(u"bad picture.sav");
  // The file was added while the screen was open, so the list has to be read again before the save
  // can be selected.
  RefreshScreen(SCREEN_SAVE, false);
  SelectListed(u"bad picture");
  EXPECT_TRUE(ShowsText(u"Saved as v1.040."));
  EXPECT_TRUE(ShowsText(u"Turn:"));
  EXPECT_EQ(FindTexture(65006), 0) << "no picture";

  // A save of another format version: its version line with the reason,
  // nothing else of it.
  SaveAs(u"old format.sav");
  // Changes the format version alone. The version shown to the player is left as it was, which is
  // why both lines below still say v1.040.
  SetFormatVersion(u"old format.sav", SAVE_FORMAT_VERSION - 1);
  SaveAs(u"new format.sav");
  SetFormatVersion(u"new format.sav", SAVE_FORMAT_VERSION + 1);
  RefreshScreen(SCREEN_SAVE, false);
  SelectListed(u"old format");
  EXPECT_TRUE(ShowsText(u"Saved as v1.040. Incompatible save format, from older version."));
  EXPECT_FALSE(ShowsText(u"Save file is unreadable"));
  EXPECT_FALSE(ShowsText(u"Turn:"));
  SelectListed(u"new format");
  EXPECT_TRUE(ShowsText(u"Saved as v1.040. Incompatible save format, from newer version."));

  // A file whose loading fails leaves the menu up with the message.
  OpenLoadScreenFromMenu();
  SelectListed(u"broken");
  ClickValue(LOAD_GAME);
  EXPECT_EQ(gLoadSucceeded, 1u) << "the running game is kept";
  EXPECT_EQ(std::u16string(gPopupText), u"ERROR loading save file broken failed!");
  EXPECT_GT(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
}

// A save refused by the load, one with a bit flipped inside its compressed
// body or one of a newer version, leaves the running game behind the menu
// exactly as it was: its tables, the unit in hand, the combat window's area
// and which view is current.
TEST_F(SaveLoadTest, ARefusedSaveLeavesTheRunningGameAsItWas) {
  StartGame();
  SaveAs(u"damaged.sav");
  SaveAs(u"newer.sav");
  // This raises the minor version, not the format version changed in the preview test. It is
  // packed again properly, so the version is the one reason for refusing it.
  SetSignatureWord(u"newer.sav", offsetof(SaveSignature, minorVersion), SAVE_MINOR_VERSION + 1);
  {
    const fs::path path = saves_ / "damaged.sav";
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_GT(file.size(), SAVE_HEADER_BYTES + 64);
    // A bit flipped in the middle of the compressed body (the first from
    // there whose flip changes what the body inflates to).
    std::vector<uint8_t> inflated;
    // Starts halfway through the body, so the damage turns up after a good part of the data has
    // been inflated.
    size_t at = SAVE_HEADER_BYTES + (file.size() - SAVE_HEADER_BYTES) / 2;
    // Flips one bit and tries to inflate. While that still succeeds, the bit is put back and the
    // same one is flipped in the next byte, so the file ends up with a single changed bit that the
    // gzip check notices.
    for (file[at] ^= 0x10; PlatformGunzip(file.data() + SAVE_HEADER_BYTES, file.size() - SAVE_HEADER_BYTES,
                                          SAVE_BODY_MAX_BYTES, &inflated) == GunzipResult::OK;) {
      file[at++] ^= 0x10;
      file[at] ^= 0x10;
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
  }
  // Values a fresh start would not be likely to leave, set so that a load which resets anything
  // before it refuses the file is caught.
  gSelection.heldUnit = 2;
  gCombatControlArea = 3;
  gViewIsCurrent = 0;
  OpenLoadScreenFromMenu();
  // Taken after the load screen is open, so that leaving for the menu does not count as a change.
  // Both refused files are compared with this one snapshot, so the second round would also show a
  // trace left by the first.
  std::vector<uint8_t> running;
  ASSERT_TRUE(WriteSaveBody(&running));
  const SelectionBlock selection = gSelection;
  const uint32_t phase = gPhase;
  for (const char16_t* name : {u"damaged", u"newer"}) {
    const std::u16string shown(name);
    SelectListed(shown);
    ClickValue(LOAD_GAME);
    EXPECT_EQ(std::u16string(gPopupText), u"ERROR loading save file " + shown + u" failed!");
    EXPECT_GT(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
    std::vector<uint8_t> after;
    ASSERT_TRUE(WriteSaveBody(&after));
    // Compares the complete body a save would write now with the one from before the load, which
    // covers the tables without naming them one by one.
    EXPECT_TRUE(after == running) << "the running game's tables";
    EXPECT_EQ(std::memcmp(&gSelection, &selection, sizeof selection), 0) << "the unit in hand";
    EXPECT_EQ(gCombatControlArea, 3u);
    EXPECT_EQ(gViewIsCurrent, 0);
    EXPECT_EQ(gPhase, phase);
    EXPECT_EQ(gLoadSucceeded, 1u);
  }
}

TEST(SavePictures, OnlyWholeUncompressedPicturesOfASaneSizePass) {
  // Builds an uncompressed 32-bit DDS picture with as many pixel bytes as asked for, which need
  // not fit the size the header claims. The rest of the header stays zero.
  auto dds = [](uint32_t w, uint32_t h, size_t pixels) {
    std::vector<uint8_t> b(128 + pixels, 0);
    auto put = [&b](size_t at, uint32_t v) {
      // Stores the number lowest byte first, as the format wants, so 0x20534444 becomes the
      // letters "DDS" and a space.
      for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(0, 0x20534444);
    put(4, 124);
    // The height comes before the width in a DDS header, the reverse of the order of the
    // parameters.
    put(12, h);
    put(16, w);
    put(76, 32);
    put(80, 0x41);
    put(88, 32);
    return b;
  };
  int32_t w = 0, h = 0;
  EXPECT_TRUE(SavePictureFits(dds(256, 256, 256 * 256 * 4), &w, &h));
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 256);
  // One byte short of the 262144 that 256 by 256 pixels need.
  EXPECT_FALSE(SavePictureFits(dds(256, 256, 256 * 256 * 4 - 1), &w, &h)) << "pixels cut short";
  EXPECT_FALSE(SavePictureFits(dds(100000, 1, 400), &w, &h)) << "a claimed size beyond the limit";
  EXPECT_FALSE(SavePictureFits(dds(0, 16, 0), &w, &h));
  // A picture that would pass as it stands, so that the one field changed next is what gets it
  // refused.
  std::vector<uint8_t> packed = dds(16, 16, 16 * 16 * 4);
  packed[80] = 0x4;  // a compressed format
  EXPECT_FALSE(SavePictureFits(packed, &w, &h));
  std::vector<uint8_t> foreign = dds(16, 16, 16 * 16 * 4);
  foreign[0] = 'B';
  EXPECT_FALSE(SavePictureFits(foreign, &w, &h));
  // Shorter than the 128-byte header, so the fields must not be read at all.
  EXPECT_FALSE(SavePictureFits(std::vector<uint8_t>(64, 0), &w, &h));
}

TEST_F(SaveLoadTest, APbemLoadAsksTheMoversPasswordMaskedAndChecksIt) {
  ClickValue(MENU_PBEM);
  StartGame();
  ASSERT_EQ(gGameKind, 1);
  const uint32_t mover = gCurrentPlayer;
  // Set in the running game before it is saved, so that the password travels in the file.
  ASSERT_TRUE(SetPbemPassword(mover, u"secret"));
  SaveAs(u"mail.psv");
  OpenLoadScreenFromMenu();
  EXPECT_EQ(ButtonRowOf(LOAD_PBEM_SAVES)->state, 2) << "PBEM saves are shown";
  EXPECT_EQ(ListedNames(), std::vector<std::u16string>{u"mail"});
  EXPECT_TRUE(ShowsText(u"Console: 0"));

  ClickAndType(LOAD_GAME, u"guess");
  EXPECT_TRUE(gDialogMasked) << "the password is typed masked";
  EXPECT_EQ(gDialogMaxLength, PASSWORD_MAX_CHARACTERS);
  EXPECT_NE(gDialogPrompt.find(u"Enter password for"), std::u16string::npos);
  EXPECT_EQ(std::u16string(gPopupText), u"Wrong password!");
  // A wrong password clears the flag, whereas an unreadable file leaves it at 1 with the running
  // game kept.
  EXPECT_EQ(gLoadSucceeded, 0u);
  EXPECT_GT(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
  EXPECT_EQ(GetScreenLayerById(SCREEN_GAME_BAR), 0);
  EXPECT_EQ(gTextEntryDialog.text[0], 0) << "the typed password is not kept";

  // The password cut at 15 characters is not the password either.
  ASSERT_TRUE(SetPbemPassword(mover, u"secret"));
  // The answer has 18 characters. The box keeps the first 15, "secretsecretsec", which must not
  // pass because it begins with the right password.
  ClickAndType(LOAD_GAME, u"secretsecretsecret");
  EXPECT_EQ(std::u16string(gPopupText), u"Wrong password!");

  ClickAndType(LOAD_GAME, u"secret");
  EXPECT_EQ(gLoadSucceeded, 1u);
  EXPECT_EQ(std::u16string(gPopupText).rfind(u"mail loaded", 0), 0u);
  // Two refused attempts came before, yet the mover's counter stands at 1.
  EXPECT_EQ(gSaveSummary.words[SUMMARY_COUNTERS + mover], 1u) << "the load counter went up";
  EXPECT_GT(GetScreenLayerById(SCREEN_GAME_BAR), 0);
  EXPECT_FALSE(gTextEntryDialog.masked) << "later prompts are not masked";
}

TEST_F(SaveLoadTest, TheMaskedPromptShowsStarsOnly) {
  // A font whose glyphs differ, so that what is drawn tells the text.
  const int32_t font = AddTestBitmapFont(root_, "varied.tga", 0, 32, 126, [](uint32_t code) {
    return code == 32 ? TestGlyph{0, 0, 0} : TestGlyph{static_cast<int32_t>(code % 6) + 1, static_cast<int32_t>(code % 3), 8};
  });
  ASSERT_GE(font, 0);
  SetFontId(font, 9);
  ASSERT_GT(SetDialogFont(&gTextEntryDialog, 9), -1);
  WideCopyN(gTextEntryDialog.prompt, ENTRY_TEXT_CHARACTERS, u"Password");
  // Shows the box by setting its layer, without the modal wait, and returns the pixels of its text
  // area. The draw hook just paints here, since gTyped is still true and no answer is due.
  auto textBox = [&](const char16_t* text, bool masked) {
    SetDialogMasked(&gTextEntryDialog, masked);
    SetEntryText(&gTextEntryDialog, text);
    SetScreenLayerById(SCREEN_TEXT_INPUT, ENTRY_DIALOG_LAYER);
    RedrawScreens(0, 1);
    const Rect box = gTextEntryDialog.textBox;
    EXPECT_GT(box.right, box.left);
    // An empty or reversed box would give a bad size for the buffer, so the failure is reported
    // and nothing is read.
    if (box.right <= box.left || box.bottom <= box.top) return std::vector<uint32_t>{};
    std::vector<uint32_t> px(static_cast<size_t>((box.right - box.left) * (box.bottom - box.top)));
    const PlatformRect r{box.left, box.top, box.right, box.bottom};
    EXPECT_TRUE(PlatformReadBackBuffer(&r, px.data(), (box.right - box.left) * 4));
    return px;
  };
  const std::vector<uint32_t> masked = textBox(u"hidden", true);
  SaveScreenshot("password_prompt_masked");
  EXPECT_EQ(masked, textBox(u"******", false)) << "one star a character";
  // Guards the comparison above: if the text were not drawn at all, the pictures would be equal
  // and that check would pass for nothing.
  EXPECT_NE(masked, textBox(u"hidden", false));
  SetScreenLayerById(SCREEN_TEXT_INPUT, 0);
  SetDialogMasked(&gTextEntryDialog, false);
  WipeEntryText(&gTextEntryDialog);
  EXPECT_EQ(gTextEntryDialog.text[0], 0);
}

TEST_F(SaveLoadTest, AViewingLoadOffersTheSidesWhosePasswordWasGiven) {
  ClickValue(MENU_PBEM);
  StartGame();
  // Germany and Japan get passwords and the other sides none, which decides who is offered for
  // each answer below.
  ASSERT_TRUE(SetPbemPassword(PLAYER_GER, u"gpass"));
  ASSERT_TRUE(SetPbemPassword(PLAYER_JAP, u"jpass"));
  SaveAs(u"viewed.psv");
  OpenLoadScreenFromMenu();
  ClickValue(LOAD_VIEW_MODE);
  EXPECT_EQ(gViewModeLoad, 1u);
  EXPECT_EQ(ButtonRowOf(LOAD_VIEW_MODE)->state, 2);

  // Japan's password offers Japan alone.
  gYesNoAnswers = {YES_NO_YES};
  ClickAndType(LOAD_GAME, u"jpass");
  EXPECT_TRUE(gDialogMasked);
  ASSERT_EQ(gQuestions.size(), 1u);
  EXPECT_EQ(gQuestions[0], u"Load in read only mode as player Japan");
  EXPECT_EQ(gCurrentPlayer, PLAYER_JAP);
  EXPECT_EQ(gPhase, 13u);
  EXPECT_EQ(gViewIsCurrent, 0) << "Japan is not the side to move";
  EXPECT_EQ(gLoadSucceeded, 1u);

  // An empty answer offers Neutral first, then the sides without a password.
  OpenLoadScreenFromMenu();
  gQuestions.clear();
  // The no to Neutral brings up the next side, and the yes to that one ends the questions.
  gYesNoAnswers = {YES_NO_NO, YES_NO_YES};
  ClickAndType(LOAD_GAME, u"");
  ASSERT_EQ(gQuestions.size(), 2u);
  EXPECT_EQ(gQuestions[0], u"Load in read only mode as player Neutral");
  EXPECT_EQ(gQuestions[1], u"Load in read only mode as player Soviet Union");
  EXPECT_EQ(gCurrentPlayer, PLAYER_SOV);

  // A password of no side offers nothing: refused.
  OpenLoadScreenFromMenu();
  gQuestions.clear();
  ClickAndType(LOAD_GAME, u"nobody");
  EXPECT_TRUE(gQuestions.empty());
  EXPECT_EQ(std::u16string(gPopupText), u"Wrong password!");
  EXPECT_EQ(gLoadSucceeded, 0u);
  EXPECT_GT(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
}

}  // namespace

namespace {

TEST_F(SaveLoadTest, TheCapturedPictureIsTheScreenScaledIntoTheTopOfTheImage) {
  RedrawScreens(0, 1);  // the main menu with its background
  CaptureSaveThumbnail(0);
  ASSERT_TRUE(SaveGame(u"picture")) << static_cast<int>(gLastSaveLoadError);
  ASSERT_TRUE(LoadGame(u"picture", true, nullptr, false));
  const std::vector<uint8_t>& dds = LoadedThumbnail();
  int32_t w = 0, h = 0;
  ASSERT_TRUE(SavePictureFits(dds, &w, &h));
  ASSERT_EQ(w, 256);
  ASSERT_EQ(h, 256);
  PlatformTexture* picture = PlatformLoadTextureMemory(dds.data(), dds.size(), 0, TEXTURE_FORMAT_A8R8G8B8);
  ASSERT_NE(picture, nullptr);
  PlatformLockedRect locked{};
  ASSERT_TRUE(PlatformLockTexture(picture, &locked, true));
  int32_t lit = 0, litBelow = 0;
  for (int32_t y = 0; y < 256; ++y) {
    // The pitch is in bytes and may be more than 256 pixels' worth, so the row is found by bytes
    // before it is read as pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) + y * locked.pitch);
    for (int32_t x = 0; x < 256; ++x) {
      // The mask drops the alpha byte, so an opaque black pixel counts as black too.
      const bool black = (row[x] & 0x00FFFFFFu) == 0;
      if (!black && y < 192) ++lit;
      if (!black && y >= 192) ++litBelow;
    }
  }
  PlatformUnlockTexture(picture);
  PlatformFreeTexture(picture);
  // At least half of the 49152 pixels in the top part, which leaves room for dark places in the
  // background.
  EXPECT_GT(lit, 256 * 192 / 2) << "the menu's picture fills the top";
  // The screen's 768 lines shrink by four, like its width, to 192, and 64 of the 256 lines are
  // left over.
  EXPECT_EQ(litBelow, 0) << "the bottom 64 lines stay black";
  // The capture leaves the back buffer as the target and its size alone.
  EXPECT_EQ(gScreenWidth, 1024);
  EXPECT_EQ(gScreenHeight, 768);
  OpenSaveScreen();
  EXPECT_GT(FindTexture(65006), 0);
  SaveScreenshot("save_screen_with_picture");
}

}  // namespace

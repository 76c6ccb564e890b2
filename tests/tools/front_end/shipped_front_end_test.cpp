// The whole program on the data set the build generates, driven through its
// window as a person would: the language screen of a first start, the main
// menu, a new game of the first scenario, the game bar's save button, a name
// typed at the save prompt, the way back to the menu, the saved game chosen
// on the load screen and loaded back. Input is injected from the frame pump
// (every step of the main loop and of every modal wait runs it) and from the
// text-input box's drawing (its own wait does not run the pump). Then the
// loaded game is played on with the game bar into the next turn.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/entry_dialog.h"
#include "engine/list_widget.h"
#include "engine/screens.h"
#include "engine/wide.h"
#include "game/startup/preferences.h"
#include "game/records/checksums.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "platform/render.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/tools/front_end/window_driver.h"
#include "ui/map/game_bar.h"
#include "ui/front_end/main_menu.h"
#include "ui/frame/message_popup.h"
#include "ui/front_end/save_load.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/ui_hooks.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDat = OSTRAVO_MAP_DAT;
constexpr uint32_t kGiveUpMs = 400000;  // generous: the sanitizer build is slow
const char16_t kSaveName[] = u"Shipped game";

fs::path gArtifacts;  // where the screenshots go: the folder the test starts in
std::string gShotPrefix;  // put before every screenshot's name

using window_driver::ClickValue;
using window_driver::FindValue;
using window_driver::Shown;

void Screenshot(const std::string& name) {
  window_driver::SavePng(window_driver::Frame(), gArtifacts / "front_end_artifacts", gShotPrefix + name);
}

// What the saved game must bring back.
struct GameSnapshot {
  uint32_t year = 0, month = 0, turn = 0, player = 0, phase = 0, units = 0, unitBytes = 0;
  bool operator==(const GameSnapshot&) const = default;
};

GameSnapshot Snapshot() {
  GameSnapshot s;
  s.year = gYear;
  s.month = gMonth;
  s.turn = gTurn;
  s.player = gCurrentPlayer;
  s.phase = gPhase;
  s.units = gUnitCount;
  s.unitBytes = Fletcher32Bytes(reinterpret_cast<const uint8_t*>(gUnits), sizeof gUnits);
  return s;
}

enum class Step {
  kFirstStart,     // the language screen of a first start
  kMenu,           // start the first scenario
  kPlaying,        // the person's movement phase: save
  kSaveScreen,     // save a new game under a typed name
  kSaved,          // back on the map: leave for the menu
  kMenuAgain,      // open the load screen
  kLoadScreen,     // choose the saved game
  kChosen,         // and load it
  kLoaded,         // compare
  kEndMovement,    // play on: the person's phases end until the next turn
  kDone,
};

struct Script {
  Step step = Step::kFirstStart;
  uint32_t started = 0;
  uint32_t waitUntil = 0;  // ms: input was injected, let it arrive
  bool typed = false;
  GameSnapshot saved;
  GameSnapshot loaded;
  GameSnapshot nextTurn;
  std::vector<uint32_t> endedPhases;
  std::vector<std::u16string> listed;
  std::string failure;
  std::vector<std::string> reached;
  // The main menu as it was first drawn: the window's size, and how many
  // pixels of the left band (left of the centred layout) and of the layout
  // are not black.
  int32_t menuWidth = 0;
  int32_t menuHeight = 0;
  int32_t litBandPixels = -1;
  int32_t litLayoutPixels = -1;
};
Script gScript;
ScreenDrawFn gPaintTextInput = nullptr;

void Fail(const std::string& why) {
  if (gScript.failure.empty()) gScript.failure = why;
  gScript.step = Step::kDone;
  gRunning = 0;
}

void Advance(Step next, const char* name) {
  gScript.step = next;
  gScript.reached.emplace_back(name);
  gScript.waitUntil = PlatformMilliseconds() + 100;
}

// The save prompt: the name typed and Enter, once per prompt.
void PaintTextInputAndAnswer(int32_t index, int32_t level) {
  if (gPaintTextInput != nullptr) gPaintTextInput(index, level);
  if (PlatformMilliseconds() - gScript.started > kGiveUpMs) {
    Fail("a prompt was never answered");
    SetScreenLayerById(SCREEN_TEXT_INPUT, 0);  // ends its wait
    return;
  }
  // The save button was clicked: its prompt takes the name.
  if (gScript.typed || gScript.step != Step::kSaved) return;
  gScript.typed = true;
  Screenshot("save_prompt");
  PlatformInjectText(kSaveName);
  PlatformInjectKey(VK_RETURN, true);
  PlatformInjectKey(VK_RETURN, false);
}

void ListSavedGames() {
  gScript.listed.clear();
  for (int32_t i = 0; i < GetListRowCount(&gSaveListWidget); ++i) {
    const ListRow* r = GetListRow(&gSaveListWidget, i);
    if (r != nullptr && r->value >= SAVE_ROW && r->cellCount > 0 && r->cells[0].text != nullptr) {
      gScript.listed.emplace_back(r->cells[0].text);
    }
  }
}

// One step of the script; runs in every frame pump call.
void MeasureMenu() {
  const int32_t w = gScreenWidth, h = gScreenHeight;
  std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (!PlatformReadBackBuffer(nullptr, px.data(), w * 4)) return;
  const int32_t band = (w - 1024) / 2;
  gScript.menuWidth = w;
  gScript.menuHeight = h;
  gScript.litBandPixels = 0;
  gScript.litLayoutPixels = 0;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < band + 1024 && x < w; ++x) {
      if (px[static_cast<size_t>(y * w + x)] == 0xFF000000u) continue;
      ++(x < band ? gScript.litBandPixels : gScript.litLayoutPixels);
    }
  }
}

int32_t ScriptStep() {
  const uint32_t now = PlatformMilliseconds();
  if (gScript.started == 0) {
    gScript.started = now;
    ScreenRecord* input = ScreenAt(FindScreen(SCREEN_TEXT_INPUT));
    if (input != nullptr && input->OnDraw != PaintTextInputAndAnswer) {
      gPaintTextInput = input->OnDraw;
      input->OnDraw = PaintTextInputAndAnswer;
    }
    PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED);
  }
  if (gScript.step == Step::kDone) return 0;
  if (now - gScript.started > kGiveUpMs) {
    std::string shown;
    for (int32_t id = 1; id < 49; ++id) {
      if (Shown(id)) shown += " " + std::to_string(id);
    }
    Fail("the script stopped after " + (gScript.reached.empty() ? std::string("nothing") : gScript.reached.back()) +
         " in phase " + std::to_string(gPhase) + " of player " + std::to_string(gCurrentPlayer) + ", screens" + shown);
    return 0;
  }
  if (static_cast<int32_t>(now - gScript.waitUntil) < 0) return 0;
  if (Shown(SCREEN_YES_NO)) {  // the exit question: yes
    ClickValue(&gYesNoList, YES_NO_YES);
    gScript.waitUntil = now + 100;
    return 0;
  }
  switch (gScript.step) {
    case Step::kFirstStart:
      if (Shown(SCREEN_LANGUAGE)) {
        Screenshot("language");
        PlatformInjectKey(VK_ESCAPE, true);
        PlatformInjectKey(VK_ESCAPE, false);
        Advance(Step::kMenu, "language screen");
      } else if (Shown(SCREEN_MAIN_MENU)) {
        Advance(Step::kMenu, "main menu");
      }
      break;
    case Step::kMenu:
      if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_LANGUAGE) && !Shown(SCREEN_MESSAGE_POPUP)) {
        Screenshot("main_menu");
        MeasureMenu();
        if (!ClickValue(&gMainMenuList, MENU_START)) return 0;
        Advance(Step::kPlaying, "main menu");
      }
      break;
    case Step::kPlaying:
      if (Shown(SCREEN_GAME_BAR) && gPhase == PHASE_MOVEMENT && gCurrentPlayer == PLAYER_GER &&
          !Shown(SCREEN_MESSAGE_POPUP)) {
        Screenshot("game");
        if (!ClickValue(&gGameBarList, BAR_SAVE)) return 0;
        Advance(Step::kSaveScreen, "the person's movement phase");
      }
      break;
    case Step::kSaveScreen:
      if (Shown(SCREEN_SAVE) && !gScript.typed) {
        Screenshot("save_screen");
        gScript.saved = Snapshot();
        if (!ClickValue(&gSaveLoadButtons, SAVE_NEW_GAME)) return 0;
        Advance(Step::kSaved, "the save screen");
      }
      break;
    case Step::kSaved:
      if (!Shown(SCREEN_SAVE) && Shown(SCREEN_GAME_BAR) && !Shown(SCREEN_MESSAGE_POPUP)) {
        if (!ClickValue(&gGameBarList, EXIT_BUTTON_VALUE)) return 0;  // the bar's way back to the menu
        Advance(Step::kMenuAgain, "saved");
      }
      break;
    case Step::kMenuAgain:
      if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_GAME_BAR) && !Shown(SCREEN_YES_NO)) {
        if (!ClickValue(&gMainMenuList, MENU_SAVED_GAMES)) return 0;
        Advance(Step::kLoadScreen, "back in the menu");
      }
      break;
    case Step::kLoadScreen:
      if (Shown(SCREEN_LOAD)) {
        ListSavedGames();
        Screenshot("load_screen");
        if (!ClickValue(&gSaveListWidget, SAVE_ROW)) return 0;  // the saved game, then the load button
        Advance(Step::kChosen, "the load screen");
      }
      break;
    case Step::kChosen:
      if (Shown(SCREEN_LOAD)) {
        Screenshot("load_screen_chosen");
        if (!ClickValue(&gSaveLoadButtons, LOAD_GAME)) return 0;
        Advance(Step::kLoaded, "the saved game chosen");
      }
      break;
    case Step::kLoaded:
      if (!Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_LOAD) && Shown(SCREEN_GAME_BAR)) {
        gScript.loaded = Snapshot();
        Screenshot("loaded");
        Advance(Step::kEndMovement, "loaded");
      }
      break;
    case Step::kEndMovement:  // the person ends the movement phase, then the production phase
      if (gPhase == PHASE_MOVEMENT || gPhase == PHASE_PRODUCTION) {
        if (gCurrentPlayer != PLAYER_GER) break;
        if (gPhase == PHASE_MOVEMENT && gTurn > gScript.loaded.turn) {
          gScript.reached.emplace_back("the next turn");
          gScript.nextTurn = Snapshot();
          gScript.step = Step::kDone;
          gRunning = 0;
          break;
        }
        if (!ClickValue(&gGameBarList, BAR_END_PHASE)) return 0;
        gScript.endedPhases.push_back(gPhase);
        gScript.waitUntil = now + 100;
      }
      break;
    case Step::kDone:
      break;
  }
  return 0;
}

fs::path MakeInstallFolder() { return window_driver::MakeInstallFolder(kDat, "ostravo_front_end"); }

TEST(ShippedFrontEnd, ANewGameIsStartedSavedAndLoadedBackThroughTheWindow) {
  ASSERT_TRUE(fs::exists(kDat / "ostravoscenario.txt")) << "the build makes the data set first";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path artifacts = fs::current_path();
  gArtifacts = artifacts;
  const fs::path install = MakeInstallFolder();
  fs::current_path(install);

  InstallInterfaceServices();
  gNetHooks.GetReceivedCount = ScriptStep;  // the pump asks it at every step
  // The offscreen driver's system libraries keep allocations the leak
  // checker cannot name; the whole run is left out of it.
  IgnoreLeaksOfTheSystemLibraries(true);
  const int code = RunGame({});
  IgnoreLeaksOfTheSystemLibraries(false);
  fs::current_path(artifacts);

  std::string path;
  for (const std::string& s : gScript.reached) path += s + " / ";
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gScript.failure.empty()) << gScript.failure << " (reached: " << path << ")";
  EXPECT_TRUE(fs::exists(install / "dat" / "save" / "Shipped game.sav"));
  EXPECT_EQ(gScript.listed, std::vector<std::u16string>{kSaveName});
  EXPECT_EQ(gScript.saved.year, 1939u);
  EXPECT_GT(gScript.saved.units, 100u) << "the scenario's forces";
  EXPECT_TRUE(gScript.loaded == gScript.saved) << "the loaded game is the saved one";
  // Play went on from the loaded game: the person ended the movement phase
  // with the game bar (the menu's default leaves Germany's production to the
  // computer), the computer's sides had their turns, and the calendar moved.
  EXPECT_EQ(gScript.endedPhases, (std::vector<uint32_t>{PHASE_MOVEMENT}));
  EXPECT_EQ(gScript.nextTurn.turn, gScript.saved.turn + 1);
  EXPECT_EQ(gScript.nextTurn.player, static_cast<uint32_t>(PLAYER_GER));
  EXPECT_TRUE(fs::exists(install / "dat" / "save" / "vunpref.dat")) << "preferences written at exit";
  ResetNetHooks();
  std::error_code ignored;
  fs::remove_all(install, ignored);
}

// The preference window size 1200,850: the front end's 1024 x 768 layout
// sits in the middle of the window with black bands around it, and the same
// walk through its screens (every click at a control's drawn place) works.
TEST(ShippedFrontEnd, ALargerWindowShowsTheFrontEndCentredAndItsControlsWork) {
  ASSERT_TRUE(fs::exists(kDat / "ostravoscenario.txt")) << "the build makes the data set first";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path artifacts = fs::current_path();
  gArtifacts = artifacts;
  gShotPrefix = "1200x850_";
  const fs::path install = MakeInstallFolder();
  SetDefaultPreferences();
  SetDefaultPreferences2();
  gPrefs.words[PREF_SCREEN_MODE] = 1;  // windowed
  gPrefs.words[PREF_WINDOW_SIZE] = 1200u | (850u << 16);
  std::ofstream(install / "dat" / "save" / "vunpref.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(gPrefs.words), sizeof gPrefs.words);
  fs::current_path(install);

  InstallInterfaceServices();
  gNetHooks.GetReceivedCount = ScriptStep;
  IgnoreLeaksOfTheSystemLibraries(true);
  const int code = RunGame({});
  IgnoreLeaksOfTheSystemLibraries(false);
  fs::current_path(artifacts);

  std::string path;
  for (const std::string& s : gScript.reached) path += s + " / ";
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gScript.failure.empty()) << gScript.failure << " (reached: " << path << ")";
  EXPECT_EQ(gScript.menuWidth, 1200);
  EXPECT_EQ(gScript.menuHeight, 850);
  EXPECT_EQ(gScript.litBandPixels, 0) << "the band left of the centred menu is black";
  EXPECT_GT(gScript.litLayoutPixels, 1024 * 768 / 2) << "the menu is drawn in the middle";
  EXPECT_EQ(gScript.listed, std::vector<std::u16string>{kSaveName});
  EXPECT_TRUE(gScript.loaded == gScript.saved) << "the loaded game is the saved one";
  EXPECT_EQ(gScript.nextTurn.turn, gScript.saved.turn + 1);
  ResetNetHooks();
  std::error_code ignored;
  fs::remove_all(install, ignored);
}

}  // namespace

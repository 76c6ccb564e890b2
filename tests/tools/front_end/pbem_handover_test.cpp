// A play-by-e-mail game of the whole program on the generated data set,
// driven through its window: the menu set to PBEM, a new game started, the
// first side's password prompt, its movement phase ended from the game bar,
// and the hand-over to the next person: the save screen, its name prompt,
// and what the window shows once the game is saved.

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
#include "game/records/records.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "platform/render.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/tools/front_end/window_driver.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/ui_hooks.h"
#include "ui/front_end/main_menu.h"
#include "ui/front_end/save_load.h"
#include "ui/map/game_bar.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDat = OSTRAVO_MAP_DAT;
constexpr uint32_t kGiveUpMs = 400000;  // generous: the sanitizer build is slow

fs::path gArtifacts;

using window_driver::ClickValue;
using window_driver::FindValue;
using window_driver::Shown;

void Screenshot(const std::string& name) {
  window_driver::SavePng(window_driver::Frame(), gArtifacts / "front_end_artifacts", name);
}

// The help text of a row of the game bar.
std::u16string BarHelp(int32_t value) {
  char16_t text[HOVER_TEXT_CHARACTERS] = {};
  FindHelpText(FindScreen(SCREEN_GAME_BAR), value, text, nullptr);
  return text;
}

enum class Step {
  kFirstStart,  // the language screen of a first start
  kMenu,        // a second person, then the menu set to PBEM
  kStart,       // start the first scenario
  kMovement,    // the first person's movement phase: end it
  kHandover,    // the save screen of the hand-over: save a new game
  kSaved,       // where the hand-over leaves the window: the bar's exit
  kBackInMenu,  // the menu again
  kDone,
};

struct Prompt {
  std::u16string prompt;
  bool masked = false;
  bool cancel = false;  // the cancel control takes clicks
  bool accept = false;
  std::u16string barPlayerHelp;
};

struct Script {
  Step step = Step::kFirstStart;
  uint32_t started = 0;
  uint32_t waitUntil = 0;
  std::vector<Prompt> prompts;
  uint32_t firstPlayer = 0;
  bool saveExitReachable = false;  // the save screen's exit takes clicks at the hand-over
  bool barOverSave = false;  // the game bar shown over the save screen
  std::vector<int32_t> shownAfterSave;
  uint32_t phaseAfterSave = 0;
  bool barHasSave = true, barHasEndPhase = true, barHasExit = false;
  std::u16string barPhaseHelp, barPlayerHelp;
  bool askedOnExit = false;
  bool backInMenu = false;
  std::string failure;
  std::vector<std::string> reached;
};
Script gScript;
ScreenDrawFn gPaintTextInput = nullptr;

void Fail(const std::string& why) {
  if (gScript.failure.empty()) gScript.failure = why;
  gScript.step = Step::kDone;
  gRunning = 0;
}

void Advance(Step next, const char* name, uint32_t waitMs = 100) {
  gScript.step = next;
  gScript.reached.emplace_back(name);
  gScript.waitUntil = PlatformMilliseconds() + waitMs;
}

// Every prompt is looked at once and answered: a password for the side, the
// hand-over's save name.
void PaintTextInputAndAnswer(int32_t index, int32_t level) {
  if (gPaintTextInput != nullptr) gPaintTextInput(index, level);
  if (PlatformMilliseconds() - gScript.started > kGiveUpMs) {
    Fail("a prompt was never answered");
    SetScreenLayerById(SCREEN_TEXT_INPUT, 0);
    return;
  }
  const std::u16string prompt = gTextEntryDialog.prompt;
  if (!gScript.prompts.empty() && gScript.prompts.back().prompt == prompt) return;
  Prompt p;
  p.prompt = prompt;
  p.masked = gTextEntryDialog.masked != 0;
  int32_t x = 0, y = 0;
  p.cancel = FindValue(&gTextEntryDialog.buttons, ENTRY_CANCEL_VALUE, &x, &y);
  p.accept = FindValue(&gTextEntryDialog.buttons, ENTRY_ACCEPT_VALUE, &x, &y);
  p.barPlayerHelp = BarHelp(1001);
  gScript.prompts.push_back(p);
  Screenshot(p.masked ? "pbem_password_prompt" : "pbem_handover_name_prompt");
  PlatformInjectText(p.masked ? u"secret" : u"Handover");
  PlatformInjectKey(VK_RETURN, true);
  PlatformInjectKey(VK_RETURN, false);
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
    Fail("the script stopped after " + (gScript.reached.empty() ? std::string("nothing") : gScript.reached.back()) +
         " in phase " + std::to_string(gPhase) + " of player " + std::to_string(gCurrentPlayer));
    return 0;
  }
  if (static_cast<int32_t>(now - gScript.waitUntil) < 0) return 0;
  if (Shown(SCREEN_YES_NO)) {  // "Exit this phase?": yes
    if (gScript.step == Step::kBackInMenu) gScript.askedOnExit = true;
    ClickValue(&gYesNoList, YES_NO_YES);
    gScript.waitUntil = now + 100;
    return 0;
  }
  switch (gScript.step) {
    case Step::kFirstStart:
      if (Shown(SCREEN_LANGUAGE)) {
        PlatformInjectKey(VK_ESCAPE, true);
        PlatformInjectKey(VK_ESCAPE, false);
        Advance(Step::kMenu, "language screen");
      } else if (Shown(SCREEN_MAIN_MENU)) {
        Advance(Step::kMenu, "main menu");
      }
      break;
    case Step::kMenu:  // a second person: the Soviet Union's movement
      if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_LANGUAGE) && !Shown(SCREEN_MESSAGE_POPUP)) {
        if (gPlayerSetup[PLAYER_SOV].words[OPTION_COMPUTER_CONTROLLED] == 0) {
          if (!ClickValue(&gMainMenuList, MENU_PBEM)) return 0;
          Advance(Step::kStart, "the menu");
        } else if (ClickValue(&gMainMenuList, PLAYER_SOV)) {
          gScript.waitUntil = now + 100;
        }
      }
      break;
    case Step::kStart:
      if (Shown(SCREEN_MAIN_MENU) && gGameKind == 1) {
        Screenshot("pbem_menu");
        if (!ClickValue(&gMainMenuList, MENU_START)) return 0;
        Advance(Step::kMovement, "the menu set to PBEM");
      }
      break;
    case Step::kMovement:
      if (Shown(SCREEN_GAME_BAR) && gPhase == PHASE_MOVEMENT && !Shown(SCREEN_MESSAGE_POPUP) &&
          !Shown(SCREEN_EVENT_POPUP)) {
        gScript.firstPlayer = gCurrentPlayer;
        Screenshot("pbem_first_movement");
        if (!ClickValue(&gGameBarList, BAR_END_PHASE)) return 0;
        Advance(Step::kHandover, "the first person's movement phase");
      }
      break;
    case Step::kHandover:
      if (Shown(SCREEN_SAVE) && !Shown(SCREEN_MESSAGE_POPUP) && !Shown(SCREEN_EVENT_POPUP)) {
        Screenshot("pbem_handover_save");
        int32_t x = 0, y = 0;
        gScript.saveExitReachable = FindValue(&gSaveLoadButtons, EXIT_BUTTON_VALUE, &x, &y);
        gScript.barOverSave = Shown(SCREEN_GAME_BAR);
        if (!ClickValue(&gSaveLoadButtons, SAVE_NEW_GAME)) return 0;
        Advance(Step::kSaved, "the hand-over's save screen", 1500);
      }
      break;
    case Step::kSaved:
      if (!Shown(SCREEN_SAVE) && !Shown(SCREEN_TEXT_INPUT) && !Shown(SCREEN_MESSAGE_POPUP) &&
          !Shown(SCREEN_EVENT_POPUP)) {
        for (int32_t id = 1; id < 49; ++id) {
          if (Shown(id)) gScript.shownAfterSave.push_back(id);
        }
        gScript.phaseAfterSave = gPhase;
        int32_t x = 0, y = 0;
        gScript.barHasSave = FindValue(&gGameBarList, BAR_SAVE, &x, &y);
        gScript.barHasEndPhase = FindValue(&gGameBarList, BAR_END_PHASE, &x, &y);
        gScript.barHasExit = FindValue(&gGameBarList, EXIT_BUTTON_VALUE, &x, &y);
        gScript.barPhaseHelp = BarHelp(1000);
        gScript.barPlayerHelp = BarHelp(1001);
        Screenshot("pbem_after_handover");
        if (!ClickValue(&gGameBarList, EXIT_BUTTON_VALUE)) {
          Fail("no exit on the bar after the hand-over");
          return 0;
        }
        Advance(Step::kBackInMenu, "saved");
      }
      break;
    case Step::kBackInMenu:
      if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_GAME_BAR)) {
        gScript.backInMenu = true;
        gScript.reached.emplace_back("back in the menu");
        gScript.step = Step::kDone;
        gRunning = 0;
      } else if (Shown(SCREEN_GAME_BAR) && !Shown(SCREEN_EVENT_POPUP) && !Shown(SCREEN_MESSAGE_POPUP)) {
        // The exit does nothing while the interface is busy (a pop-up, a
        // frame of a modal wait): as a person would, click it again.
        ClickValue(&gGameBarList, EXIT_BUTTON_VALUE);
        gScript.waitUntil = now + 1500;
      }
      break;
    case Step::kDone:
      break;
  }
  return 0;
}

fs::path MakeInstallFolder() { return window_driver::MakeInstallFolder(kDat, "ostravo_pbem"); }

bool Contains(const std::vector<int32_t>& ids, int32_t id) {
  for (int32_t i : ids) {
    if (i == id) return true;
  }
  return false;
}

TEST(ShippedPbemGame, TheHandOverShowsItsScreensWholeAndItsPromptsCanBeLeft) {
  ASSERT_TRUE(fs::exists(kDat / "ostravoscenario.txt")) << "the build makes the data set first";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path artifacts = fs::current_path();
  gArtifacts = artifacts;
  const fs::path install = MakeInstallFolder();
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
  ASSERT_GE(gScript.prompts.size(), 2u) << path;
  const Prompt& password = gScript.prompts.front();
  EXPECT_TRUE(password.masked);
  EXPECT_TRUE(password.cancel) << "a player without the password can leave the prompt";
  EXPECT_TRUE(password.accept);
  EXPECT_EQ(password.barPlayerHelp, u"It is Germany's turn.") << "the bar shows the new game's side";
  const Prompt& name = gScript.prompts.back();
  EXPECT_FALSE(name.masked);
  EXPECT_TRUE(name.cancel) << "the hand-over's name prompt has its controls";
  EXPECT_TRUE(name.accept);
  EXPECT_TRUE(gScript.saveExitReachable) << "the save screen's exit is not under the game bar";
  EXPECT_FALSE(gScript.barOverSave) << "the bar would hide the save screen's title and exit";
  EXPECT_TRUE(fs::exists(install / "dat" / "save" / "Handover.psv"));
  // Saved, the game waits in viewing mode for the person to leave: the bar
  // has no save and no end-of-phase button then, and its exit asks nothing.
  EXPECT_EQ(gScript.phaseAfterSave, static_cast<uint32_t>(PHASE_PBEM_HANDOVER));
  EXPECT_TRUE(Contains(gScript.shownAfterSave, SCREEN_GAME_BAR));
  EXPECT_FALSE(gScript.barHasSave);
  EXPECT_FALSE(gScript.barHasEndPhase);
  EXPECT_TRUE(gScript.barHasExit);
  EXPECT_EQ(gScript.barPhaseHelp, u"Viewing the Soviet Union turn.");
  EXPECT_EQ(gScript.barPlayerHelp, u"Viewing mode for Germany");
  EXPECT_TRUE(gScript.backInMenu);
  EXPECT_FALSE(gScript.askedOnExit);
  ResetNetHooks();
  std::error_code ignored;
  fs::remove_all(install, ignored);
}

}  // namespace

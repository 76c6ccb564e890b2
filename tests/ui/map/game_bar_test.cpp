// The game bar through the real window: its buttons and texts for the phase
// and the side to move, which rows are usable when, the display modes, the
// save button and the end of a phase with its question.

#include "ui/map/game_bar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/list_widget.h"
#include "engine/screens.h"
#include "engine/wide.h"
#include "game/startup/preferences.h"
#include "game/records/records.h"
#include "game/save/save_game.h"
#include "game/startup/startup_data.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/front_end/save_load.h"
#include "ui/frame/screen_ids.h"

namespace {

int gCaptures = 0;
void CountCapture(int32_t) { ++gCaptures; }

class GameBarTest : public UiTest {
 protected:
  GameBarTest() {
    width_ = 1024;
    height_ = 768;
  }

  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(LayoutScreens());
    CopyGeneratedArt();
    ASSERT_TRUE(LoadGuiArt());
    ResetGameState();
    std::memcpy(gPlayers, gPlayerSetup, sizeof gPlayers);
    for (uint32_t p = 1; p <= 5; ++p) {
      gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 0;
      gPlayers[p].words[OPTION_COMPUTER_PRODUCTION] = 0;
    }
    gCurrentPlayer = PLAYER_GER;
    gPhase = PHASE_MOVEMENT;
    gYear = 1940;
    gMonth = 1;
    gMapDisplayMode = 0;
    gPrefs.words[PREF_MESSAGE_DELAY] = 0;
    gCaptures = 0;
    gInterfaceHooks.CaptureSaveThumbnail = CountCapture;
    ShowScreen(SCREEN_MAP);
    ShowScreen(SCREEN_GAME_BAR);
    RedrawScreens(0, 1);
  }

  void TearDown() override {
    gMapDisplayMode = 0;
    gPhase = 7;
    DestroyListWidget(&gGameBarList);
    ResetSaveLoadScreens();
    ResetGameBarHooks();
    UiTest::TearDown();
  }

  void Rebuild() {
    RefreshScreen(SCREEN_GAME_BAR, false);
    RedrawScreens(0, 1);
  }

  bool FindValue(int32_t value, int32_t* x, int32_t* y) {
    for (int32_t py = 0; py < 60; ++py) {
      for (int32_t px = 0; px < width_; ++px) {
        if (ListWidgetHitTest(px, py, false, false, 0, false).value == value) {
          *x = px + 1;
          *y = py + 1;
          return true;
        }
      }
    }
    return false;
  }

  void ClickValue(int32_t value) {
    int32_t x = 0, y = 0;
    ASSERT_TRUE(FindValue(value, &x, &y)) << value;
    Click(x, y);
    Frames(3);
  }

  // Answers the yes/no question with the value whenever it is up.
  void AnswerQuestions(int32_t answer) {
    gPumpStep = [this, answer](int32_t) {
      if (GetScreenLayerById(SCREEN_YES_NO) == 0) return;
      int32_t x = 0, y = 0;
      for (int32_t py = 0; py < height_; py += 2) {
        for (int32_t px = 0; px < width_; px += 2) {
          if (ListWidgetHitTest(px, py, false, false, 0, false).value == answer) {
            x = px + 1;
            y = py + 1;
            Click(x, y);
            return;
          }
        }
      }
    };
  }

  const ListRow* Row(int32_t value) {
    for (int32_t i = 0; i < GetListRowCount(&gGameBarList); ++i) {
      const ListRow* r = GetListRow(&gGameBarList, i);
      if (r != nullptr && r->value == value) return r;
    }
    return nullptr;
  }
  int32_t State(int32_t value) {
    const ListRow* r = Row(value);
    return r == nullptr ? -1 : r->state;
  }
  std::u16string Help(int32_t value) {
    char16_t text[FORMAT_BUFFER_SIZE];
    char16_t second[FORMAT_BUFFER_SIZE];
    const char16_t* found = FindHelpText(FindScreen(SCREEN_GAME_BAR), value, text, second);
    return found == nullptr ? u"" : found;
  }
};

TEST_F(GameBarTest, TheBarShowsThePhaseTheSideAndTheDate) {
  for (int32_t value : {BAR_SAVE, BAR_END_PHASE, BAR_ZOOM, BAR_PREFERENCES, BAR_PRODUCTION, BAR_RESEARCH, BAR_REPAIR,
                        BAR_MAP, BAR_GAME_OPTIONS, BAR_PRODUCTION_SUMMARY, EXIT_BUTTON_VALUE, 1000, 1001, 1002}) {
    EXPECT_NE(Row(value), nullptr) << value;
  }
  EXPECT_EQ(Help(BAR_END_PHASE), u"End movement phase and proceed to production phase [n]");
  EXPECT_EQ(Help(EXIT_BUTTON_VALUE), u"Exit to start menu [x]");
  EXPECT_EQ(Help(1000), u"Movement phase for Germany.");
  EXPECT_EQ(Help(1001), u"It is Germany's turn.");
  EXPECT_EQ(Help(1002), u"It is Winter 1940.");
  const ListRow* date = Row(1002);
  ASSERT_NE(date, nullptr);
  ASSERT_GT(date->cellCount, 0);
  EXPECT_EQ(std::u16string(date->cells[0].text), u"W '40");
  EXPECT_EQ(State(BAR_MAP), 2) << "the map is up";
  SaveScreenshot("game_bar");

  struct Case {
    uint32_t month;
    const char16_t* text;
    const char16_t* help;
  } seasons[] = {{3, u"Sp '40", u"It is Spring 1940."}, {8, u"Su '40", u"It is Summer 1940."},
                 {11, u"F '40", u"It is Fall 1940."},   {12, u"W '40", u"It is Winter 1940."}};
  for (const Case& c : seasons) {
    gMonth = c.month;
    Rebuild();
    EXPECT_EQ(std::u16string(Row(1002)->cells[0].text), c.text) << c.month;
    EXPECT_EQ(Help(1002), c.help) << c.month;
  }

  gPhase = PHASE_PRODUCTION;
  gCurrentPlayer = PLAYER_SOV;
  Rebuild();
  EXPECT_EQ(Help(BAR_END_PHASE), u"End your turn [n]");
  EXPECT_EQ(Help(1000), u"Production phase for Soviet Union.");
}

TEST_F(GameBarTest, EndingThePhaseAsksFirstAndANoChangesNothing) {
  AnswerQuestions(YES_NO_NO);
  ClickValue(BAR_END_PHASE);
  EXPECT_EQ(gPhase, PHASE_MOVEMENT);
  AnswerQuestions(YES_NO_YES);
  ClickValue(BAR_END_PHASE);
  EXPECT_EQ(gPhase, PHASE_PRODUCTION_START) << "the movement phase ends";

  gPhase = PHASE_PRODUCTION;
  Rebuild();
  TypeKey('N', u"n");  // the row's key
  Frames(3);
  EXPECT_EQ(gPhase, PHASE_PRODUCTION_END) << "the key ends the production phase";

  gPhase = PHASE_PRODUCTION;
  ConfirmEndPhase(BAR_FORCED_END);  // forced: no question
  EXPECT_EQ(gPhase, PHASE_PRODUCTION_END);
}

TEST_F(GameBarTest, AtTheEndOfTheGameTheButtonLeadsToTheVictoryScreen) {
  gPhase = PHASE_CONNECTION_LOST;
  Rebuild();
  EXPECT_EQ(Help(BAR_END_PHASE), u"Exit to start menu or continue game [n]");
  ConfirmEndPhase(BAR_END_PHASE);
  EXPECT_EQ(gPhase, PHASE_GAME_OVER);
  EXPECT_GT(GetScreenLayerById(SCREEN_VICTORY), 0);
}

TEST_F(GameBarTest, ViewingModeHasNoSaveAndNoEndOfPhase) {
  gPhase = PHASE_PBEM_HANDOVER;
  gSideToMove = PLAYER_JAP;
  gCurrentPlayer = PLAYER_SOV;  // the side being viewed
  Rebuild();
  EXPECT_EQ(Row(BAR_SAVE), nullptr);
  EXPECT_EQ(Row(BAR_END_PHASE), nullptr);
  EXPECT_EQ(Help(1000), u"Viewing the Japan turn.");
  EXPECT_EQ(Help(1001), u"Viewing mode for Soviet Union");
}

TEST_F(GameBarTest, WhileTheComputerBuildsOnlyTheMapCanBeUsed) {
  gPhase = PHASE_PRODUCTION;
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_PRODUCTION] = 1;
  Rebuild();
  for (int32_t i = 0; i < GetListRowCount(&gGameBarList); ++i) {
    const ListRow* r = GetListRow(&gGameBarList, i);
    if ((r->flags & ROW_SELECTABLE) == 0 || r->value <= 0) continue;
    if (r->value == BAR_MAP) {
      EXPECT_NE(r->state, 4);
    } else {
      EXPECT_EQ(r->state, 4) << r->value;
    }
  }
  int32_t x = 0, y = 0;
  EXPECT_FALSE(FindValue(BAR_END_PHASE, &x, &y)) << "a disabled button takes no click";
  TypeKey('N', u"n");
  Frames(3);
  EXPECT_EQ(gPhase, PHASE_PRODUCTION) << "nor its key";
}

TEST_F(GameBarTest, DisplayModesLightTheirButtonAndASecondClickTurnsThemOff) {
  // Option word 0: the side plays with Advanced Supply (supply units on the
  // map, no bank to lend from).
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 0;
  Rebuild();
  EXPECT_EQ(State(BAR_LEND_LEASE), 4) << "no lend-lease with advanced supply";
  ASSERT_NE(Row(BAR_SUPPLY_UNITS), nullptr);
  ClickValue(BAR_SUPPLY_UNITS);
  EXPECT_EQ(gMapDisplayMode, 4u);
  EXPECT_EQ(State(BAR_SUPPLY_UNITS), 2);
  for (int32_t v : {BAR_VIEW_NATION, BAR_VIEW_COMBAT, BAR_VIEW_INFRASTRUCTURE}) EXPECT_NE(State(v), 2) << v;
  ClickValue(BAR_VIEW_COMBAT);
  EXPECT_EQ(gMapDisplayMode, 2u);
  EXPECT_EQ(State(BAR_VIEW_COMBAT), 2);
  EXPECT_NE(State(BAR_SUPPLY_UNITS), 2);
  ClickValue(BAR_VIEW_COMBAT);
  EXPECT_EQ(gMapDisplayMode, 0u);

  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;  // banked supplies
  Rebuild();
  EXPECT_EQ(Row(BAR_SUPPLY_UNITS), nullptr);
  EXPECT_EQ(State(BAR_LEND_LEASE), 0);
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 0;
  gPlayers[0].words[OPTION_NO_SUPPLIES_REQUIRED] = 1;
  Rebuild();
  EXPECT_EQ(Row(BAR_SUPPLY_UNITS), nullptr) << "no supplies are needed";
}

TEST_F(GameBarTest, SaveCapturesThePictureAndOpensTheSaveScreen) {
  ClickValue(BAR_SAVE);
  EXPECT_EQ(gCaptures, 1);
  EXPECT_EQ(gSaveListSelection, UINT32_MAX) << "nothing is marked for saving over";
  EXPECT_GT(GetScreenLayerById(SCREEN_SAVE), 0);
  EXPECT_EQ(GetScreenLayerById(SCREEN_GAME_BAR), 0);
}

TEST_F(GameBarTest, OnANetworkClientSavingIsNotPossible) {
  gNetGameActive = 1;
  gNetHost = 0;
  Rebuild();
  EXPECT_EQ(State(BAR_SAVE), 4);
  gNetGameActive = 0;
}

TEST_F(GameBarTest, TheExitButtonAsksAndGoesBackToTheMainMenu) {
  AnswerQuestions(YES_NO_YES);
  ClickValue(EXIT_BUTTON_VALUE);
  EXPECT_EQ(gPhase, PHASE_PARKED);
  EXPECT_GT(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
  EXPECT_EQ(GetScreenLayerById(SCREEN_GAME_BAR), 0);
}

}  // namespace

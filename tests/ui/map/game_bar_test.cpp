// The game bar through the real window: its buttons and texts for the phase
// and the side to move, which rows are usable when, the display modes, the
// save button and the end of a phase with its question.

#include "ui/map/game_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/list_widget.h"
#include "engine/primitives.h"
#include "engine/textures.h"
#include "platform/render.h"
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

// Drives the game bar in a window 1024 by 768 and checks what it shows, which buttons can be used
// and what a click or key does to the game. The fixture sets a known game state, builds the map
// and the bar, and offers helpers that look up rows, find a button by hit testing, click it,
// answer questions and count pixels. The bar's rows are built from global state, so a test that
// changes a phase, player or option calls Rebuild before it looks at the rows. Tests share those
// globals and start again from the values SetUp gives them.
int gCaptures = 0;
// Stands in for the thumbnail hook and only counts the calls; the argument is ignored.
void CountCapture(int32_t) { ++gCaptures; }

// Rows are told apart by their value. In their states, 0 is usable, 2 is lit and 4 is disabled.
class GameBarTest : public UiTest {
 protected:
  // The constructor runs before SetUp, so the size is in place when the base class sets up. The
  // pixel rectangles in the viewing test hold only for this width.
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
    // The copy comes after ResetGameState, so the reset cannot undo it. The size is that of
    // gPlayers, which gPlayerSetup must match.
    std::memcpy(gPlayers, gPlayerSetup, sizeof gPlayers);
    // Players 1 to 5 are made human in both respects, because a side whose production the computer
    // runs gets a bar with nearly every button disabled.
    for (uint32_t p = 1; p <= 5; ++p) {
      gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 0;
      gPlayers[p].words[OPTION_COMPUTER_PRODUCTION] = 0;
    }
    // Phase, side, date and display mode are set before ShowScreen, so that the first build of the
    // rows already reflects them.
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

  // What this fixture set up is released first and the base class comes last, the reverse of
  // SetUp.
  void TearDown() override {
    gMapDisplayMode = 0;
    gPhase = 7;
    DestroyListWidget(&gGameBarList);
    ResetSaveLoadScreens();
    UiTest::TearDown();
  }

  void Rebuild() {
    RefreshScreen(SCREEN_GAME_BAR, false);
    RedrawScreens(0, 1);
  }

  // Scans only the top 60 pixel lines, where the bar lies, and gives false for a row that the hit
  // test does not report, such as a disabled one. The scan runs from the top left, so the first
  // hit is on the button's edge; the point returned is one pixel further in both ways.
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

  // The assertion leaves only this helper when the button is not found; the calling test carries
  // on. The frames afterwards let the window handle the click.
  void ClickValue(int32_t value) {
    int32_t x = 0, y = 0;
    ASSERT_TRUE(FindValue(value, &x, &y)) << value;
    Click(x, y);
    Frames(3);
  }

  // Answers the yes/no question with the value whenever it is up.
  void AnswerQuestions(int32_t answer) {
    // The step stays installed after it has answered once, so it also answers later questions
    // until another call replaces it. A layer of 0 means the question is not up and there is
    // nothing to do.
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
  // An absent row gives -1, which matches no real state, so a check for 0, 2 or 4 fails instead of
  // reading through null.
  int32_t State(int32_t value) {
    const ListRow* r = Row(value);
    return r == nullptr ? -1 : r->state;
  }
  // The back buffer as drawn now.
  std::vector<uint32_t> ReadBack() {
    RedrawScreens(0, 0);
    std::vector<uint32_t> px(static_cast<size_t>(width_ * height_));
    // The last argument is the length of one line in bytes, 1024 * 4 = 4096. EXPECT is used
    // because ASSERT cannot return from a function that has a result.
    EXPECT_TRUE(PlatformReadBackBuffer(nullptr, px.data(), width_ * 4));
    return px;
  }
  // Pixels of the rectangle brighter than the bar's wells: a button's
  // pictogram and caption.
  int32_t BrightPixels(const std::vector<uint32_t>& px, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int32_t n = 0;
    for (int32_t y = top; y < bottom; ++y) {
      for (int32_t x = left; x < right; ++x) {
        const uint32_t p = px[static_cast<size_t>(y * width_ + x)];
        // Red, green and blue weigh 3, 6 and 1 tenths. Grey 150 gives exactly 150 and is not
        // counted, pure green gives 153 and is, pure red gives only 76.
        const int32_t luma = static_cast<int32_t>(((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
        if (luma > 150) ++n;
      }
    }
    return n;
  }
  std::u16string Help(int32_t value) {
    char16_t text[FORMAT_BUFFER_SIZE];
    char16_t second[FORMAT_BUFFER_SIZE];
    // The text found is copied into the returned string before the two local buffers go out of
    // scope; no text at all becomes an empty string.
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
    // The year stays 1940, so both month 1 and month 12 read as Winter 1940. The row is looked up
    // again after each rebuild rather than kept as a pointer.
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

  // Ending the movement phase stops at PHASE_PRODUCTION_START, so the test sets the production
  // phase itself before going on.
  gPhase = PHASE_PRODUCTION;
  Rebuild();
  // The yes installed for the click above is still in force and answers the question this key
  // brings up.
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
  // Two different sides are used so that a mix-up would show: the phase text names the side to
  // move, the turn text the side being viewed.
  gSideToMove = PLAYER_JAP;
  gCurrentPlayer = PLAYER_SOV;  // the side being viewed
  Rebuild();
  EXPECT_EQ(Row(BAR_SAVE), nullptr);
  EXPECT_EQ(Row(BAR_END_PHASE), nullptr);
  EXPECT_EQ(Help(1000), u"Viewing the Japan turn.");
  EXPECT_EQ(Help(1001), u"Viewing mode for Soviet Union");
  // Nothing in the window looks like the missing buttons: their slots in
  // the bar are empty, while the exit beside them shows its pictogram.
  const std::vector<uint32_t> px = ReadBack();
  // Each slot is at least 34 by 46 pixels, so fewer than 5 bright ones means it is practically
  // empty. The exit's count shows that the same measure does find a pictogram.
  EXPECT_LT(BrightPixels(px, 936, 2, 970, 48), 5) << "the save slot";
  EXPECT_LT(BrightPixels(px, 976, 2, 1022, 48), 5) << "the end-of-phase slot";
  EXPECT_GT(BrightPixels(px, 899, 2, 933, 48), 40) << "the exit";
  SaveScreenshot("game_bar_viewing");
}

// The side pictures at the bar's size: the flags of every two sides differ
// in at least a canton's worth of their pixels (the Soviet Union's and
// China's red flags included).
TEST_F(GameBarTest, EverySidesPictureIsToldApartFromTheOthers) {
  const char* names[6] = {"Western Allies", "Soviet Union", "Neutral", "Japan", "Germany", "China"};
  std::vector<std::vector<uint32_t>> pictures;
  for (uint32_t k = 0; k < 6; ++k) {
    Rect all{0, 0, width_, height_};
    // Filling with opaque black removes the previous picture, so see-through parts compare equal
    // between sides.
    FillRectangle(&all, 0xFF000000u, nullptr);
    DrawSpriteById(-static_cast<int32_t>(40020 + k), 100.0f, 100.0f, nullptr, 0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
    std::vector<uint32_t> px(static_cast<size_t>(width_ * height_));
    // Read directly, because ReadBack redraws the screens first and the sprite would not survive
    // that.
    ASSERT_TRUE(PlatformReadBackBuffer(nullptr, px.data(), width_ * 4));
    std::vector<uint32_t> cell;
    // the flag of the picture (34 x 21 at (6, 9))
    for (int32_t y = 109; y < 130; ++y) {
      for (int32_t x = 106; x < 140; ++x) cell.push_back(px[static_cast<size_t>(y * width_ + x)]);
    }
    pictures.push_back(cell);
  }
  // All six side by side, for a person to look at.
  Rect all{0, 0, width_, height_};
  FillRectangle(&all, 0xFF202020u, nullptr);
  for (uint32_t k = 0; k < 6; ++k) {
    DrawSpriteById(-static_cast<int32_t>(40020 + k), 20.0f + 56.0f * static_cast<float>(k), 20.0f, nullptr,
                   0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  }
  SaveScreenshot("side_pictures");
  auto channel = [](uint32_t p, int shift) { return static_cast<int32_t>((p >> shift) & 0xFF); };
  for (size_t a = 0; a < pictures.size(); ++a) {
    for (size_t b = a + 1; b < pictures.size(); ++b) {
      int32_t differing = 0;
      for (size_t i = 0; i < pictures[a].size(); ++i) {
        const uint32_t p = pictures[a][i], q = pictures[b][i];
        const int32_t d = std::abs(channel(p, 16) - channel(q, 16)) + std::abs(channel(p, 8) - channel(q, 8)) +
                          std::abs(channel(p, 0) - channel(q, 0));
        // The three channel differences are added up, so a shift of 30 in each gives 90 and does
        // not yet count.
        if (d > 90) ++differing;
      }
      // Whole-number division rounds down: of 714 pixels, 107 differing give 14 and fail, 108 give
      // 15 and pass.
      const int32_t percent = differing * 100 / static_cast<int32_t>(pictures[a].size());
      // two red fields may share the field: a canton's worth must differ
      EXPECT_GE(percent, 15) << names[a] << " and " << names[b] << ": " << percent << "%";
    }
  }
}

TEST_F(GameBarTest, WhileTheComputerBuildsOnlyTheMapCanBeUsed) {
  gPhase = PHASE_PRODUCTION;
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_PRODUCTION] = 1;
  Rebuild();
  for (int32_t i = 0; i < GetListRowCount(&gGameBarList); ++i) {
    const ListRow* r = GetListRow(&gGameBarList, i);
    // Rows that cannot be selected or have no positive value are not buttons, so their state says
    // nothing here.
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
  // The modes exclude each other: choosing combat replaces 4 with 2 and unlights the supply
  // button, and a second click on the lit button returns to 0.
  ClickValue(BAR_VIEW_COMBAT);
  EXPECT_EQ(gMapDisplayMode, 2u);
  EXPECT_EQ(State(BAR_VIEW_COMBAT), 2);
  EXPECT_NE(State(BAR_SUPPLY_UNITS), 2);
  ClickValue(BAR_VIEW_COMBAT);
  EXPECT_EQ(gMapDisplayMode, 0u);

  // Without supply units on the map the button stays in its slot and says
  // why, on hover and when pressed; the mode stays as it was.
  const auto expectExplained = [this](const char16_t* why) {
    ASSERT_NE(Row(BAR_SUPPLY_UNITS), nullptr);
    EXPECT_NE(Help(BAR_SUPPLY_UNITS).find(why), std::u16string::npos);
    ClickValue(BAR_SUPPLY_UNITS);
    EXPECT_EQ(gMapDisplayMode, 0u);
    EXPECT_NE(std::u16string(gPopupText).find(why), std::u16string::npos) << "the notice says why";
  };
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;  // banked supplies
  Rebuild();
  expectExplained(u"banked");
  EXPECT_EQ(State(BAR_LEND_LEASE), 0);
  // Set back to 0 so that the option in entry 0 is the only reason left for having no supply
  // units; that entry affects Germany's bar too.
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 0;
  gPlayers[0].words[OPTION_NO_SUPPLIES_REQUIRED] = 1;
  Rebuild();
  expectExplained(u"No supplies are needed");
}

TEST_F(GameBarTest, SaveCapturesThePictureAndOpensTheSaveScreen) {
  ClickValue(BAR_SAVE);
  // SetUp zeroed the counter, so exactly one click means exactly one capture.
  EXPECT_EQ(gCaptures, 1);
  EXPECT_EQ(gSaveListSelection, UINT32_MAX) << "nothing is marked for saving over";
  EXPECT_GT(GetScreenLayerById(SCREEN_SAVE), 0);
  EXPECT_EQ(GetScreenLayerById(SCREEN_GAME_BAR), 0);
}

TEST_F(GameBarTest, OnANetworkClientSavingIsNotPossible) {
  // An active network game with gNetHost at 0 makes this machine a client.
  gNetGameActive = 1;
  gNetHost = 0;
  Rebuild();
  EXPECT_EQ(State(BAR_SAVE), 4);
  // Put back here because this fixture's own TearDown leaves it alone.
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

#pragma once
// The economy screens' world: the window at 1024 x 768 with the generated
// art, and a small 1939 game (Germany with a factory and resources in Berlin,
// the Western Allies in London) started through the main menu's own start,
// in Germany's production phase.

#include <cstring>
#include <string>

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/scenario/scenario_list.h"
#include "game/startup/startup_data.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/economy/resources.h"
#include "rules/turn/startup.h"
#include "tests/game/game_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/front_end/main_menu.h"
#include "ui/frame/music_video.h"

class EconomyScreenTest : public UiTest {
 protected:
  EconomyScreenTest() {
    width_ = 1024;
    height_ = 768;
  }

  void SetUp() override {
    UiTest::SetUp();
    // No allowed-row filter left over from another test of the program.
    SetRowFilter(nullptr);
    for (uint32_t id : {1u, 3u}) {
      const int32_t font = AddFixedWidthTestFont(root_);
      ASSERT_GE(font, 0);
      SetFontId(font, id);
    }
    ASSERT_TRUE(LayoutScreens());
    CopyGeneratedArt();
    LoadGuiArt();
    LoadTextureList();
    WriteData("ostravoscenario.txt",
              "Scenario(0, \"ostravoregions39.txt\", \"Poland 1939\")\n"
              "ScenarioText(0, \"Germany strikes first.\")\n"
              "ScenarioPlayerOrder(0, 1, 2, 3, 4, 5)\n");
    std::string regions = kSmallScenarioRegions;
    // Berlin's resources and a second factory area, the Ruhr.
    regions.replace(regions.find("UNIT,17,1\nUNIT,5,2,1,0\n"), 0, "UNIT,19,2\n");
    regions.replace(regions.find("CONNECT,1\nUNIT,17,1\n"), 0, "");
    WriteData("ostravoregions39.txt", regions);
    WriteData("ostravoareadata.txt", "PORT,1,3\nPORT,4,3\n");
    LoadScenarioList();
    ASSERT_EQ(gScenarioCount, 1u);
    InstallRulesHooks();
    InstallUnitTypes();
    std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
    gPrefs.words[PREF_MESSAGE_DELAY] = 0;
    // The map's areas (the start-up reads their count from the map data).
    gAreaCount = 5;
    gSelectedScenario = 0;
    gLoadSavedGame = 0;
    gGameKind = 0;
    StartOrLoadGame(0);
    ASSERT_EQ(std::u16string(gAreas[1].name), u"Berlin");
    for (uint32_t p = 1; p <= 5; ++p) {
      gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 0;
      gPlayers[p].words[OPTION_COMPUTER_PRODUCTION] = 0;
    }
    gCurrentPlayer = PLAYER_GER;
    gViewingPlayer = PLAYER_GER;
    // The small scenario defines no unit types: the game fixture's.
    InstallUnitTypes();
    // Berlin's factory and resources.
    if (CountUnits(PLAYER_GER, 1, 18) == 0) {
      CreateUnits(18, PLAYER_GER, 1, 1, false, true, 0);
      CreateUnits(19, PLAYER_GER, 1, 1, false, true, 0);
      CreateUnits(19, PLAYER_GER, 1, 1, false, true, 0);
    }
    if (gNations[1].factoryMultiplier < 1) gNations[1].factoryMultiplier = 1;
    gAreas[1].population = 2;
    // The start of the game turn and of Germany's production, as the phase
    // machine runs them.
    UpdateAreaPools();
    UpdateSupplyNetwork(PLAYER_GER);
    ResetAreaFactoryPoints(PLAYER_GER);
    ResourcePhase(PLAYER_GER);
    RecomputeAreaStatus(0);
    CollectAreaResources(PLAYER_GER);
    gPhase = 4;
    RefreshScreen(SCREEN_GAME_BAR, false);
    // Answers every yes/no question with the next answer (no when none).
    gAnswers.clear();
    gQuestions.clear();
    gPumpStep = [this](int32_t) {
      if (GetScreenLayerById(SCREEN_YES_NO) == 0 || gAnswering) return;
      gAnswering = true;
      gQuestions.push_back(gYesNoQuestion);
      const int32_t answer = gAnswers.empty() ? YES_NO_NO : gAnswers.front();
      if (!gAnswers.empty()) gAnswers.erase(gAnswers.begin());
      int32_t x = 0, y = 0;
      if (FindRowPoint(answer, &x, &y, 0, 2)) Click(x, y);
      gAnswering = false;
    };
  }

  void TearDown() override {
    gPhase = 7;
    UiTest::TearDown();
  }

  // Clicks (left, or right) the row with the value on the screen with the
  // id, then runs three frames.
  void ClickOn(int32_t screenId, int32_t value, bool right = false) {
    int32_t x = 0, y = 0;
    ASSERT_TRUE(FindRowPoint(value, &x, &y, FindScreen(screenId), 2)) << value;
    if (right) {
      ASSERT_TRUE(PlatformInjectMouseMove(x, y));
      ASSERT_TRUE(PlatformInjectMouseButton(VK_RBUTTON, true, x, y));
      ASSERT_TRUE(PlatformInjectMouseButton(VK_RBUTTON, false, x, y));
    } else {
      Click(x, y);
    }
    Frames(3);
  }

  // The units of the player under construction.
  static int32_t UnitsUnderConstruction(uint32_t player, uint32_t type) {
    int32_t n = 0;
    for (uint32_t u = 1; u < gUnitCount && u < UNIT_SLOTS; ++u) {
      if (gUnits[u].owner == player && gUnits[u].type == type && gUnits[u].area == 0 && gUnits[u].buildArea != 0) ++n;
    }
    return n;
  }

  static inline std::vector<int32_t> gAnswers;
  static inline std::vector<std::u16string> gQuestions;
  static inline bool gAnswering = false;
};

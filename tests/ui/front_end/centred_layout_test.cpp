// The front-end screens in a window larger than their 1024 x 768 layout:
// the layout is drawn in the middle with black around it, and a click at
// the place where a control is drawn reaches that control.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/list_widget.h"
#include "game/records/records.h"
#include "game/scenario/scenario_list.h"
#include "game/startup/game_data.h"
#include "tests/ui/ui_fixture.h"
#include "ui/front_end/credits_language.h"
#include "ui/front_end/main_menu.h"
#include "ui/front_end/preferences_screen.h"

namespace {

// With the window set below, the margins are (1200 - 1024) / 2 = 88 pixels left and right and (850
// - 768) / 2 = 41 above and below.
constexpr int32_t kLayoutWidth = 1024;
constexpr int32_t kLayoutHeight = 768;
// Alpha is part of the value, because pixels read back are compared as whole 32-bit words.
constexpr uint32_t kBlack = 0xFF000000u;

class CentredLayoutTest : public UiTest {
 protected:
  // The size has to be in place before UiTest::SetUp runs, and GoogleTest constructs the fixture
  // before it calls SetUp.
  CentredLayoutTest() {
    width_ = 1200;
    height_ = 850;
  }

  void SetUp() override {
    UiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseTestFont3AndLayOutScreens());
    CopyGeneratedArt({"mainmenu.bmp", "mainmenu_but.bmp", "humop.tga", "compop.tga", "humop-ge.tga", "humop-jp.tga",
                      "humop-su.tga", "humop-us.tga", "humop-ch.tga", "preferencesmenu.bmp", "prefmenubutton.bmp",
                      "blackbar.tga", "exitbuttons.bmp", "StrategicMapButton.bmp", "creditscreen.bmp"});
    ASSERT_TRUE(LoadExitButtons()) << "the generated art is missing";
    // The scenarios differ in text and number of sides, so the description shown after a click
    // tells which one was chosen.
    WriteData("ostravoscenario.txt",
              "Scenario(0, \"ostravoregions39.txt\", \"Poland 1939\")\n"
              "Scenario(1, \"ostravoregions39.txt\", \"Three fronts\")\n"
              "ScenarioText(0, \"Germany strikes first.\")\n"
              "ScenarioText(1, \"Only three sides take part in this war.\")\n"
              "ScenarioPlayerOrder(0, 1, 2, 3, 4, 5)\n"
              "ScenarioPlayerOrder(1, 4, 1, 3)\n");
    WriteData("ostravoregions39.txt", kSmallScenarioRegions);
    WriteData("ostravocredits.txt", "Font(6)\nCreditText(100, 200, \"Centred credits\")\n");
    std::filesystem::create_directories(root_ / "dat" / "save");
    // Reads the files written above, so it has to come after them; a count other than 2 stops the
    // set-up here.
    LoadScenarioList();
    ASSERT_EQ(gScenarioCount, 2u);
    // The count is a global that outlives the test, so TearDown puts the old value back.
    savedLanguageCount_ = gLanguageCount;
    gLanguageCount = 0;
    std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
    // Starting on scenario 0 makes the later click on scenario 1 a visible change.
    gMenuSelection = 0;
    gGameKind = 0;
    gRunning = 1;
    gPhase = 7;
    ShowScreen(SCREEN_MAIN_MENU);
    RedrawScreens(0, 1);
  }

  void TearDown() override {
    for (int32_t id : {SCREEN_PREFERENCES, SCREEN_CREDITS, SCREEN_MAIN_MENU}) {
      if (GetScreenLayerById(id) > 0) SetScreenLayerById(id, 0);
    }
    ResetPreferencesScreen();
    ResetCreditsAndLanguage();
    gLanguageCount = savedLanguageCount_;
    gRunning = 1;
    UiTest::TearDown();
  }

  // Every front-end screen drawn at the window's top-left, as a window of
  // the layout's own size shows it.
  static void PlaceAtTopLeft() {
    // This lasts until the next LayoutScreens call, which centres the screens again; the tests
    // pair the two calls.
    for (int32_t id : {1, 18, 36, 38, 41, 42}) ASSERT_TRUE(SetScreenOrigin(id, 0, 0));
  }

  std::vector<uint32_t> Picture() {
    RedrawScreens(0, 0);
    std::vector<uint32_t> px(static_cast<size_t>(width_ * height_));
    // EXPECT is needed here, since a fatal ASSERT cannot be used in a function that returns a
    // value. The row pitch is in bytes, four for each pixel.
    EXPECT_TRUE(PlatformReadBackBuffer(nullptr, px.data(), width_ * 4));
    return px;
  }

  // The layout drawn at (ox, oy) of `centred` is the one drawn at the
  // top-left of `topLeft`, and everything around it is black.
  void ExpectSameLayoutMoved(const std::vector<uint32_t>& topLeft, const std::vector<uint32_t>& centred, int32_t ox,
                             int32_t oy) {
    // Differences are counted and reported once at the end; a separate check per pixel could print
    // about a million failures for a 1200 x 850 window.
    int32_t moved = 0, bands = 0;
    for (int32_t y = 0; y < height_; ++y) {
      for (int32_t x = 0; x < width_; ++x) {
        const uint32_t got = centred[static_cast<size_t>(y * width_ + x)];
        // The right and bottom edges are exclusive: at origin (88, 41) the layout covers x 88 to
        // 1111 and y 41 to 808. Centred pixel (88, 41) is then compared with top-left pixel (0,
        // 0).
        const bool inside = x >= ox && x < ox + kLayoutWidth && y >= oy && y < oy + kLayoutHeight;
        if (!inside) {
          if (got != kBlack) ++bands;
        } else if (got != topLeft[static_cast<size_t>((y - oy) * width_ + (x - ox))]) {
          ++moved;
        }
      }
    }
    EXPECT_EQ(moved, 0) << "pixels of the layout that did not move with it";
    EXPECT_EQ(bands, 0) << "pixels around the layout that are not black";
  }

  // Where the row of the value is hit while the screens sit at the top-left
  // (the window point is then the layout point).
  static void LayoutPointOf(int32_t id, int32_t value, int32_t* x, int32_t* y) {
    PlaceAtTopLeft();
    ASSERT_TRUE(FindRowPoint(value, x, y, FindScreen(id), 2)) << value;
    // Centres the screens again, so the caller has to add the origin to the point before clicking.
    ASSERT_TRUE(LayoutScreens());
  }

  uint32_t savedLanguageCount_ = 0;
};

TEST_F(CentredLayoutTest, TheMainMenuIsCentredAndAClickAtADrawnRowChoosesIt) {
  const int32_t menu = FindScreen(SCREEN_MAIN_MENU);
  int32_t ox = -1, oy = -1;
  GetScreenOrigin(menu, &ox, &oy);
  EXPECT_EQ(ox, (1200 - 1024) / 2);
  EXPECT_EQ(oy, (850 - 768) / 2);
  Rect whole{};
  ASSERT_TRUE(GetScreenRect(menu, &whole));
  EXPECT_EQ(whole.right, 1200) << "the screen still covers the window";

  PlaceAtTopLeft();
  const std::vector<uint32_t> topLeft = Picture();
  ASSERT_TRUE(LayoutScreens());
  const std::vector<uint32_t> centred = Picture();
  ExpectSameLayoutMoved(topLeft, centred, ox, oy);
  SaveScreenshot("centred_main_menu_1200x850");

  int32_t x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(LayoutPointOf(SCREEN_MAIN_MENU, MENU_SCENARIO_ROW + 1, &x, &y));
  // The screens are centred again here, so the point without the origin added must miss the row.
  EXPECT_NE(ListWidgetHitTest(x, y, false, false, 0, false).value, MENU_SCENARIO_ROW + 1)
      << "the old top-left place is no longer the row";
  Click(x + ox, y + oy);
  Frames(3);
  EXPECT_EQ(gMenuSelection, 1u) << "the second scenario, clicked where it is drawn";
  EXPECT_EQ(std::u16string(gScenarioDescription), u"Only three sides take part in this war.");
  SaveScreenshot("centred_main_menu_second_scenario");
}

TEST_F(CentredLayoutTest, PreferencesAndCreditsAreCentredAndTheirExitIsWhereItIsDrawn) {
  int32_t ox = 0, oy = 0;
  // The main menu's origin serves for both screens below, so the test also requires that they are
  // centred at the same place.
  GetScreenOrigin(FindScreen(SCREEN_MAIN_MENU), &ox, &oy);
  for (int32_t id : {SCREEN_PREFERENCES, SCREEN_CREDITS}) {
    SCOPED_TRACE(id);
    ShowScreen(id);
    PlaceAtTopLeft();
    const std::vector<uint32_t> topLeft = Picture();
    ASSERT_TRUE(LayoutScreens());
    const std::vector<uint32_t> centred = Picture();
    ExpectSameLayoutMoved(topLeft, centred, ox, oy);
    SaveScreenshot("centred_screen_" + std::to_string(id));

    int32_t x = 0, y = 0;
    ASSERT_NO_FATAL_FAILURE(LayoutPointOf(id, EXIT_BUTTON_VALUE, &x, &y));
    Click(x + ox, y + oy);
    Frames(3);
    // Layer 0 means the screen is closed, which also leaves the window free for the next screen in
    // the loop.
    EXPECT_EQ(GetScreenLayerById(id), 0) << "the exit button, clicked where it is drawn";
  }
}

}  // namespace

// The load progress bar with its timing file, and the whole start-up load on
// a small data set written by the test.
#include "tests/game/startup_fixture.h"
#include "tests/game/startup_data_set.h"

#include "engine/screens.h"
#include "game/startup/preferences.h"

namespace {

uint32_t gClock;

class Startup : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    gClock = 1000;
    gGameHooks.Milliseconds = [] { return gClock += 10; };
  }

  // The pictures the start-up cannot go without, and a small map.
  void WriteDataSet() { ASSERT_TRUE(startup_data_set::Write(root_ / "dat")); }

  int64_t TimingFileSize() const {
    std::error_code error;
    const auto size = std::filesystem::file_size(Dat("splashTime.dat"), error);
    return error ? -1 : static_cast<int64_t>(size);
  }
};

TEST_F(Startup, TheBarStaysEmptyOnTheFirstRunAndGrowsOnTheNext) {
  LoadProgressTimes();
  gLoadProgress.left = 0;
  gLoadProgress.right = 400;
  for (int i = 0; i < 5; ++i) LoadProgressTick();
  EXPECT_EQ(gLoadProgress.barWidth, 0u);
  SaveProgressTimes();
  EXPECT_EQ(gPopupFlag, 1);
  ASSERT_EQ(TimingFileSize(), 16432);

  std::memset(&gLoadProgress, 0, sizeof gLoadProgress);
  LoadProgressTimes();
  EXPECT_EQ(gLoadProgress.storedCount, 5u);
  EXPECT_EQ(gLoadProgress.count, 0u);
  std::vector<uint32_t> widths;
  for (int i = 0; i < 5; ++i) {
    LoadProgressTick();
    widths.push_back(gLoadProgress.barWidth);
  }
  // Ticks 10 ms apart: the bar steps a quarter at a time.
  EXPECT_EQ(widths, std::vector<uint32_t>({0, 100, 200, 300, 400}));
}

// Many quick steps: every step pumps a frame and takes its time, but the
// splash and the bar are shown again only when the bar has grown by a tenth
// or 100 ms have passed; an uncalibrated bar is shown every 100 ms.
TEST_F(Startup, TheBarIsShownAgainOnlyWhenItHasMovedOrAMomentHasPassed) {
  static int pumps;
  static int shown;
  pumps = 0;
  shown = 0;
  gLoadProgressHooks.PumpFrame = [] { ++pumps; };
  gLoadProgressHooks.DrawSplash = [] {};
  gLoadProgressHooks.PresentFrame = [] { ++shown; };
  struct Case {
    const char* what;
    bool calibrated;
    uint32_t stepMs;
    int shownAtMost;
    int shownAtLeast;
  };
  // 400 steps over a stored run of 400 steps: the bar moves 1 pixel a step.
  const Case cases[] = {
      {"1 ms steps, calibrated: the tenths", true, 1, 1 + 10 + 4, 10},
      {"1 ms steps, uncalibrated: every 100 ms", false, 1, 1 + 4, 4},
      {"30 ms steps: every 100 ms or tenth", true, 30, 1 + 10 + 120, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(&gLoadProgress, 0, sizeof gLoadProgress);
    LoadProgressTimes();
    gLoadProgress.left = 0;
    gLoadProgress.right = 400;
    if (c.calibrated) {
      gLoadProgress.storedCount = 401;
      for (uint32_t i = 0; i <= 400; ++i) gLoadProgress.storedTicks[i] = i;
      gLoadProgress.storedDuration = 400;
    }
    static uint32_t step;
    step = c.stepMs;
    gGameHooks.Milliseconds = [] { return gClock += step; };
    pumps = 0;
    shown = 0;
    for (int i = 0; i <= 400; ++i) LoadProgressTick();
    EXPECT_EQ(pumps, 401);
    EXPECT_EQ(gLoadProgress.count, 401u);
    EXPECT_LE(shown, c.shownAtMost);
    EXPECT_GE(shown, c.shownAtLeast);
    EXPECT_EQ(gLoadProgress.barWidth, c.calibrated ? 400u : 0u);
  }
  ResetLoadProgressHooks();
}

TEST_F(Startup, OnlyTheFirstTicksAreKeptAndADamagedTimingFileIsBounded) {
  LoadProgressTimes();
  for (int i = 0; i < 2100; ++i) LoadProgressTick();
  EXPECT_EQ(gLoadProgress.count, LOAD_PROGRESS_TICKS);
  EXPECT_EQ(gLoadProgress.index, 2100u);
  SaveProgressTimes();
  EXPECT_EQ(gLoadProgress.storedCount, LOAD_PROGRESS_TICKS);

  // A file of the right size whose stored count is far too large.
  LoadProgress damaged{};
  damaged.right = 400;
  damaged.storedCount = 0x7fffffff;
  damaged.storedDuration = 5;
  std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(&damaged), reinterpret_cast<uint8_t*>(&damaged) + sizeof damaged);
  WriteBytes("splashTime.dat", bytes);
  LoadProgressTimes();
  EXPECT_EQ(gLoadProgress.storedCount, LOAD_PROGRESS_TICKS);
  for (int i = 0; i < 2100; ++i) LoadProgressTick();  // reads stay inside the tables

  // A file of another size leaves the bar uncalibrated.
  WriteBytes("splashTime.dat", std::vector<uint8_t>(100, 1));
  std::memset(&gLoadProgress, 0, sizeof gLoadProgress);
  LoadProgressTimes();
  EXPECT_EQ(gLoadProgress.storedCount, 0u);
}

// The timing file gives the times; the bar's place is the program's, so a
// file with a rectangle across the whole 32-bit range draws the usual bar.
TEST_F(Startup, TheBarKeepsItsOwnPlaceWhateverTheTimingFileHolds) {
  LoadProgress stored{};
  stored.left = INT32_MIN;
  stored.top = INT32_MIN;
  stored.right = INT32_MAX;
  stored.bottom = INT32_MAX;
  stored.storedCount = 5;
  for (uint32_t i = 0; i < 5; ++i) stored.storedTicks[i] = 100 + 10 * i;
  stored.firstStoredTick = 100;
  stored.storedDuration = 40;
  WriteBytes("scenloadtime.dat", std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&stored),
                                                      reinterpret_cast<uint8_t*>(&stored) + sizeof stored));
  std::memset(&gLoadProgress, 0, sizeof gLoadProgress);
  gLoadProgress.mode = LOAD_MODE_SCENARIO;
  LoadProgressTimes();
  EXPECT_EQ(gLoadProgress.left, LOAD_BAR_LEFT);
  EXPECT_EQ(gLoadProgress.top, LOAD_BAR_TOP);
  EXPECT_EQ(gLoadProgress.right, LOAD_BAR_RIGHT);
  EXPECT_EQ(gLoadProgress.bottom, LOAD_BAR_BOTTOM);
  EXPECT_EQ(gLoadProgress.storedCount, 5u);
  std::vector<uint32_t> widths;
  for (int i = 0; i < 5; ++i) {
    LoadProgressTick();
    widths.push_back(gLoadProgress.barWidth);
  }
  EXPECT_EQ(widths, std::vector<uint32_t>({0, 100, 200, 300, 400}));
}

TEST_F(Startup, TheWholeLoadRunsInOrderAndKeepsItsTimes) {
  WriteDataSet();
  std::vector<std::string> order;
  static std::vector<std::string>* log = &order;
  gStartupHooks.InitRegionLabelDefaults = [] { log->push_back("labels " + std::to_string(gRegionLocations[1].labelX)); };
  gStartupHooks.LoadTextureList = [](char16_t*) { log->push_back("textures " + std::to_string(gAreaCount)); return 0; };
  LoadStartupData();
  EXPECT_TRUE(gFatals.empty()) << (gFatals.empty() ? "" : Narrow(gFatals[0]));
  EXPECT_EQ(order, std::vector<std::string>({"textures 3", "labels 11"}));
  EXPECT_EQ(gAreaCount, 3u);
  EXPECT_EQ(gZoomLevels[1], 2000);
  EXPECT_EQ(gMapWidth, static_cast<uint32_t>(MAP_WIDTH_PIXELS));
  EXPECT_EQ(RegionAtMapPixel(50, 10), 2u);
  EXPECT_EQ(gRegionLocations[2].portX, 70);
  EXPECT_EQ(gPlayerOrder[3], 5u);
  EXPECT_EQ(gScenarioCount, 1u);
  EXPECT_GT(gPairChipTable[1][3], 0u);
  EXPECT_EQ(gPairChipTable[3][1], gPairChipTable[1][3]);
  EXPECT_GT(gPairChipTable[11][2], 0u);
  EXPECT_GT(FindTexture(39010), 0);
  EXPECT_GT(FindTexture(45035), 0);
  EXPECT_GT(FindTexture(52003), 0);
  EXPECT_EQ(gPrefs.words[10], 2000u);  // no preference file: the defaults
  EXPECT_EQ(gScreensLive, 0u);
  EXPECT_EQ(TimingFileSize(), 16432);
  EXPECT_GT(gLoadProgress.storedCount, 30u);
}

// The program reads the preference file before its window; what it changes
// in the words after that (the window size it settled on) is what the load
// leaves, and so what is written back at exit.
TEST_F(Startup, PreferencesReadEarlierInTheRunAreNotReadAgain) {
  WriteDataSet();
  LoadPreferences(true);
  gPrefs.words[PREF_WINDOW_SIZE] = 1600u | (1200u << 16);
  LoadStartupData();
  EXPECT_TRUE(gFatals.empty());
  EXPECT_EQ(gPrefs.words[PREF_WINDOW_SIZE], 1600u | (1200u << 16));

  LoadPreferences(false);  // every default: the next load reads the files again
  gPrefs.words[PREF_WINDOW_SIZE] = 1600u | (1200u << 16);
  LoadStartupData();
  EXPECT_EQ(gPrefs.words[PREF_WINDOW_SIZE], 1024u | (768u << 16));
}

TEST_F(Startup, AMissingChipStopsTheLoadAndClosingTheWindowSkipsTheRest) {
  WriteDataSet();
  std::filesystem::remove(Dat("art/Japan-China.tga"));
  LoadStartupData();
  ASSERT_EQ(gFatals.size(), 1u);
  EXPECT_EQ(gFatals[0], u"Fatal Error : Can't load Japan-China.tga");
  EXPECT_EQ(FindTexture(39000), 0);  // the interface pictures come later
  EXPECT_EQ(TimingFileSize(), -1);

  gFatals.clear();
  gLoadProgressHooks.Running = [] { return false; };
  ClearArtTables();
  gAreaCount = 0;
  LoadStartupData();
  EXPECT_EQ(gAreaCount, 0u);
  EXPECT_EQ(gScenarioCount, 1u);  // from the first run; not read again
  EXPECT_TRUE(gFatals.empty());
}

TEST_F(Startup, AMissingListedTextureNamesItsFile) {
  WriteDataSet();
  gStartupHooks.LoadTextureList = [](char16_t* missing) {
    WideCopyN(missing, 256, u"gui/cursor.tga");
    return 3;
  };
  LoadStartupData();
  ASSERT_EQ(gFatals.size(), 1u);
  EXPECT_EQ(gFatals[0], u"Fatal Error : file gui/cursor.tga not loaded");
  EXPECT_EQ(gScenarioCount, 0u);
}

}  // namespace

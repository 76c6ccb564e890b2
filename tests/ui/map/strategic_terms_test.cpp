// The strategic map's bottom-bar lines on how the war ends, read from the
// scenario's VICTORY entries: end dates shown three months early, the
// victory-level thresholds and the automatic-victory points.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/records/records.h"
#include "ui/map/strategic_map.h"

namespace {

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 128 ? static_cast<char>(c) : '?');
  return out;
}

struct Entry {
  int32_t type;
  int32_t p2, p3;
};

class StrategicTerms : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&gVictoryRules, 0, sizeof gVictoryRules);
    std::memset(gAllyList, 0, sizeof gAllyList);
    gAllyList[PLAYER_SOV] = 2;
    gPlayers[0].words[OPTION_NO_END_DATE] = 0;
    gPlayers[0].words[OPTION_NO_AUTO_VICTORY] = 0;
  }
  void TearDown() override { SetUp(); }

  static void Rules(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) {
      const uint32_t i = gVictoryRules.count++;
      gVictoryRules.sides[i] = 1;
      gVictoryRules.values[i][1] = e.type;
      gVictoryRules.values[i][2] = e.p2;
      gVictoryRules.values[i][3] = e.p3;
    }
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const std::u16string& line : StrategicVictoryTerms()) out.push_back(Narrow(line));
    return out;
  }
};

using TextLines = std::vector<std::string>;

// A grand campaign's entries: an end date for each side (type 3, year and
// month; the same date is shown once), a points-and-date entry (type 6,
// -(year x 100 + month)), two level thresholds (type 5) and the automatic
// victory (type 0).
TEST_F(StrategicTerms, EndDatesComeThreeMonthsEarlyThenTheThresholds) {
  Rules({{0, 500, 0}, {3, 1945, 8}, {5, 1, 120}, {3, 1945, 8}, {5, 1, 90}, {6, -194602, 300}});
  EXPECT_EQ(Lines(), (TextLines{"End: Spring 1945", "End: Fall 1945", "(90-121-500)"}));
}

TEST_F(StrategicTerms, TheGameOptionsAndThePostWarGameChangeTheLines) {
  struct Case {
    const char* name;
    bool noEndDate, noAutoVictory, postWar;
    TextLines want;
  } cases[] = {
      {"no end date", true, false, false, {"(90-121-500)"}},
      {"no automatic victory", false, true, false, {"End: Fall 1944", "(90-121)"}},
      {"post-war game", false, false, true, {"End: Fall 1944", "(500)"}},
      {"post-war game without automatic victory", false, true, true, {"End: Fall 1944"}},
  };
  Rules({{0, 500, 0}, {3, 1945, 2}, {5, 1, 120}, {5, 1, 90}});
  for (const Case& c : cases) {
    gPlayers[0].words[OPTION_NO_END_DATE] = c.noEndDate ? 1 : 0;
    gPlayers[0].words[OPTION_NO_AUTO_VICTORY] = c.noAutoVictory ? 1 : 0;
    gAllyList[PLAYER_SOV] = c.postWar ? 1 : 2;
    EXPECT_EQ(Lines(), c.want) << c.name;
  }
}

}  // namespace

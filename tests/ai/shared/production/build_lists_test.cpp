// The computer opponent's build and research lists: the restriction test,
// the scenario keywords that fill the lists and the save chunks that keep
// them, all through the program's own hook installation.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/production/build_lists.h"
#include "ai/shared/production/computer_research.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/scenario/scenario.h"
#include "rules/combat/combat_services.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/politics/political_event_hooks.h"
#include "tests/game/save_fixture.h"

namespace {

// The lists are globals, so both are emptied before and after each test, and the hooks are reset
// so that later tests do not run with them.
class AiBuildLists : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    InstallAiServices();
    ClearAiBuildList();
    ClearAiResearchList();
  }
  void TearDown() override {
    ClearAiBuildList();
    ClearAiResearchList();
    ResetAiHooks();
    ResetPoliticalEventHooks();
    ResetCombatServiceHooks();
    SaveTest::TearDown();
  }

  static void Parse(const std::string& text) {
    ParseScenarioData(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), nullptr);
  }

  // The defaults, player 2 and type 5, match the queries of the restriction table. A failed
  // ASSERT_GE leaves just this helper, not the calling test.
  static void Restrict(uint32_t kind, std::vector<uint16_t> values, uint16_t player = 2, uint32_t type = 5) {
    const int32_t entry = AddAiBuildEntry(player, type, kind);
    ASSERT_GE(entry, 0);
    // The zeros that fill the record up to eight values also end an area list, so {6, 7} is read
    // as two areas.
    values.resize(8);
    SetAiBuildValues(entry, values.data());
  }
};

TEST_F(AiBuildLists, TheRestrictionsTableDecidesWhichRecordForbids) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, std::vector<uint16_t>>> records;  // kind, values (player 2, type 5)
    uint32_t area;
    uint32_t year;
    uint32_t tally, building;
    bool forbidden;
  };
  // Kind 1 forbids an area in its list, kind 2 an area outside it; both ignore area 0. Of several
  // kind 2 records the last decides, but it cannot lift a ban by kind 1. Kind 3 compares units in
  // play plus construction with its value, so 3 + 2 reaches 5 and 3 + 1 does not. Kind 4 forbids
  // while the year is below its value, and kind 5 counts construction alone.
  const std::vector<Case> cases = {
      {"no records", {}, 7, 1941, 0, 0, false},
      {"kind 1 lists the area", {{1, {6, 7}}}, 7, 1941, 0, 0, true},
      {"kind 1 list ends at 0", {{1, {6, 0, 7}}}, 7, 1941, 0, 0, false},
      {"kind 1 without an area", {{1, {6, 7}}}, 0, 1941, 0, 0, false},
      {"kind 2 outside its areas", {{2, {66, 67}}}, 68, 1941, 0, 0, true},
      {"kind 2 inside its areas", {{2, {66, 67}}}, 66, 1941, 0, 0, false},
      {"kind 2 without an area", {{2, {66, 67}}}, 0, 1941, 0, 0, false},
      {"last kind 2 allows", {{2, {66}}, {2, {68}}}, 68, 1941, 0, 0, false},
      {"last kind 2 forbids", {{2, {68}}, {2, {66}}}, 68, 1941, 0, 0, true},
      {"kind 1 forbids before a later kind 2 allows", {{1, {68}}, {2, {68}}}, 68, 1941, 0, 0, true},
      {"kind 3 reached by in play and building", {{3, {5}}}, 7, 1941, 3, 2, true},
      {"kind 3 below", {{3, {5}}}, 7, 1941, 3, 1, false},
      {"kind 4 before the year", {{4, {1942}}}, 7, 1941, 0, 0, true},
      {"kind 4 in the year", {{4, {1942}}}, 7, 1942, 0, 0, false},
      {"kind 5 reached by building alone", {{5, {2}}}, 7, 1941, 0, 2, true},
      {"kind 5 ignores units in play", {{5, {2}}}, 7, 1941, 9, 1, false},
      {"a build order restricts nothing", {{6, {1, 1, 7}}}, 7, 1941, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearAiBuildList();
    for (const auto& [kind, values] : c.records) Restrict(kind, values);
    gYear = c.year;
    gAiUnitTally[2][5] = c.tally;
    gBuiltCount[2][5] = c.building;
    EXPECT_EQ(AiBuildRestricted(2, 5, c.area), c.forbidden);
    // Records of another player or type never apply.
    EXPECT_FALSE(AiBuildRestricted(3, 5, c.area));
    EXPECT_FALSE(AiBuildRestricted(2, 6, c.area));
  }
}

TEST_F(AiBuildLists, ScenarioKeywordsReachTheListsAndBadValuesAreLeftOut) {
  // After player and type, AI_BUILD takes the eight values, while AI_BUILD_RESTRICT has the kind
  // first. AI_RESEARCH gives player, priority, posture, top level, type and attribute, then groups
  // of four for the conditions: player, type, attribute and value.
  Parse(
      "AI_BUILD,2,5,1,2,3,4,5,66,2565,40\n"
      "AI_BUILD_RESTRICT,3,8,2,66,67\n"
      "AI_RESEARCH,1,20,0,6,4,9,2,4,9,3\n"
      // Out of range: player 7, type 23, kind 7, area 500, attribute 17.
      "AI_BUILD,7,5,1\nAI_BUILD,2,23,1\nAI_BUILD_RESTRICT,2,5,7,1\nAI_BUILD_RESTRICT,2,5,1,12,500\n"
      "AI_BUILD,2,5,1,1,0,0,0,500\nAI_RESEARCH,1,20,0,6,4,17\n"
      // A condition with attribute 17 is dropped; the reader passes four at most.
      "AI_RESEARCH,2,10,25,3,7,1,1,1,1,1,1,7,17,1,1,2,2,2,1,3,3,3,1,4,4,4,1,5,5,5\n");
  // Two of the seven build lines are valid; a bad line adds no record rather than a shortened or
  // corrected one.
  ASSERT_EQ(gAiBuildList.count, 2u);
  const AiBuildRecord& order = gAiBuildList.records[0];
  EXPECT_EQ(order.player, 2);
  EXPECT_EQ(order.unitType, 5u);
  EXPECT_EQ(order.kind, static_cast<uint32_t>(AI_BUILD_ORDER));
  EXPECT_EQ(std::vector<uint16_t>(order.values, order.values + 8), (std::vector<uint16_t>{1, 2, 3, 4, 5, 66, 2565, 40}));
  const AiBuildRecord& restrict = gAiBuildList.records[1];
  EXPECT_EQ(restrict.player, 3);
  EXPECT_EQ(restrict.kind, static_cast<uint32_t>(AI_RESTRICT_OUTSIDE_AREAS));
  EXPECT_TRUE(AiBuildRestricted(3, 8, 68));
  EXPECT_FALSE(AiBuildRestricted(3, 8, 67));

  ASSERT_EQ(gAiResearchList.count, 2u);
  const AiResearchRecord& r = gAiResearchList.records[0];
  EXPECT_EQ(r.player, 1);
  EXPECT_EQ(r.priority, 20);
  EXPECT_EQ(r.posture, 0);
  EXPECT_EQ(r.maxLevel, 6);
  EXPECT_EQ(r.unitType, 4u);
  EXPECT_EQ(r.attribute, 9u);
  ASSERT_EQ(r.conditionCount, 1);
  EXPECT_EQ(r.conditions[0].player, 2);
  EXPECT_EQ(r.conditions[0].unitType, 4u);
  EXPECT_EQ(r.conditions[0].attribute, 9u);
  EXPECT_EQ(r.conditions[0].value, 3);
  // The reference looks into the list itself, so the conditions added below show through it.
  const AiResearchRecord& full = gAiResearchList.records[1];
  // The line has six condition groups. The reader takes the first four, the second of these is
  // dropped for attribute 17, and groups 1, 3 and 4 remain with attributes 1, 2 and 3.
  ASSERT_EQ(full.conditionCount, 3);
  EXPECT_EQ(full.conditions[0].attribute, 1u);
  EXPECT_EQ(full.conditions[1].attribute, 2u) << "the condition with attribute 17 is left out";
  EXPECT_EQ(full.conditions[2].attribute, 3u);
  // One slot is still free in record 1, so this call fills the fourth and the next finds the
  // record full.
  AddAiResearchCondition(1, 1, 6, 6, 1);
  EXPECT_EQ(full.conditions[3].attribute, 6u);
  AddAiResearchCondition(1, 1, 7, 7, 1);
  EXPECT_EQ(full.conditionCount, 4) << "a fifth condition is ignored";
  AddAiResearchCondition(2, 1, 6, 6, 1);  // no record 2: nothing happens
  AddAiResearchCondition(-1, 1, 6, 6, 1);
}

// The calls build on each other's capacity. Growth adds 100 or, if that is too little, goes to
// index + 1: from 200, index 450 does not fit in 300 and gives 451.
TEST_F(AiBuildLists, GrowthAlwaysCoversTheNewIndex) {
  EXPECT_EQ(GrowAiBuildList(0), 100u);
  EXPECT_EQ(GrowAiBuildList(99), 100u);
  EXPECT_EQ(GrowAiBuildList(100), 200u);
  EXPECT_EQ(GrowAiBuildList(450), 451u) << "an index past capacity + 100 still fits";
  // Entries added one at a time get consecutive indices while the array is enlarged under them.
  for (int i = 0; i < 460; ++i) ASSERT_EQ(AddAiResearchEntry(1, 1, 1, 1, 0, 1), i);
  EXPECT_GE(gAiResearchList.capacity, 460u);
  EXPECT_EQ(gAiResearchList.records[459].player, 1);
}

TEST_F(AiBuildLists, BothListsComeBackFromASaveAndANewGameEmptiesThem) {
  Populate(5);
  Parse("AI_BUILD,2,5,1,2,3,4,5,66,2565,40\nAI_BUILD_RESTRICT,3,8,2,66,67\n"
        "AI_RESEARCH,1,20,0,6,4,9,2,4,9,3\n");
  for (int i = 0; i < 150; ++i) AddAiBuildEntry(4, 7, 4);  // past one growth step
  // The bytes are copied before the reset below empties the lists. The range ends at count,
  // because the capacity can be larger than the number of records.
  const std::vector<uint8_t> build(reinterpret_cast<const uint8_t*>(gAiBuildList.records),
                                   reinterpret_cast<const uint8_t*>(gAiBuildList.records + gAiBuildList.count));
  const std::vector<uint8_t> research(
      reinterpret_cast<const uint8_t*>(gAiResearchList.records),
      reinterpret_cast<const uint8_t*>(gAiResearchList.records + gAiResearchList.count));
  ASSERT_TRUE(SaveGame(u"lists"));

  ResetGameState();
  EXPECT_EQ(gAiBuildList.count, 0u);
  EXPECT_EQ(gAiResearchList.count, 0u);
  Populate(5);
  // A different record stands in the list before the load, so 152 records (2 parsed and 150 added)
  // show that loading replaces the list and does not append to it.
  Parse("AI_BUILD,6,1,1\n");
  ASSERT_TRUE(LoadGame(u"lists", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  ASSERT_EQ(gAiBuildList.count, 152u);
  ASSERT_EQ(gAiResearchList.count, 1u);
  EXPECT_EQ(std::memcmp(gAiBuildList.records, build.data(), build.size()), 0);
  EXPECT_EQ(std::memcmp(gAiResearchList.records, research.data(), research.size()), 0);
  EXPECT_TRUE(AiBuildRestricted(3, 8, 68));
}

// A chunk holding a record out of range is refused and the running game,
// lists included, stays as it was.
TEST_F(AiBuildLists, ADamagedListChunkIsRefused) {
  struct Damage {
    const char* what;
    uint32_t chunk;
    size_t offset;  // into the first record
    uint8_t value;
  };
  // Offsets follow the record layout: in a build record player at 0, type at 4, kind at 8 and the
  // values from 12, two bytes each. The area is values[5], so 12 + 2 * 5 + 1 is its high byte, and
  // writing 2 there turns 66 into 2 * 256 + 66 = 578.
  const std::vector<Damage> damages = {
      {"build player 7", CHUNK_AI_BUILD_LIST, 0, 7},
      {"build type 23", CHUNK_AI_BUILD_LIST, 4, 23},
      {"build kind 9", CHUNK_AI_BUILD_LIST, 8, 9},
      {"build order area 600", CHUNK_AI_BUILD_LIST, 12 + 2 * 5 + 1, 2},
      {"research attribute 17", CHUNK_AI_RESEARCH_LIST, 8, 17},
      {"research five conditions", CHUNK_AI_RESEARCH_LIST, 16, 5},
      {"research condition player 9", CHUNK_AI_RESEARCH_LIST, 20 + 10, 9},
  };
  Populate(5);
  Parse("AI_BUILD,2,5,1,2,3,4,5,66,2565,40\nAI_RESEARCH,1,20,0,6,4,9,2,4,9,3\n");
  ASSERT_TRUE(SaveGame(u"good"));
  const std::vector<uint8_t> good = BodyOfFile(ReadBytes(SavePath("good")));
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> body = good;
    const Chunk chunk = FindChunk(body, d.chunk);
    // The first record begins 12 bytes after the chunk header; the check keeps the write below
    // inside the chunk.
    ASSERT_GT(chunk.head.total, 12 + d.offset);
    body[chunk.offset + sizeof(SaveChunkHeader) + 12 + d.offset] = d.value;
    WriteBytes(SavePath("bad"), FileOf(body));
    ClearAiBuildList();
    ClearAiResearchList();
    // The running game gets lists that differ from the saved ones, players 4 and 3 instead of 2
    // and 1, so a partly applied load would show.
    Parse("AI_BUILD_RESTRICT,4,9,4,1943\nAI_RESEARCH,3,1,0,1,1,1\n");
    EXPECT_FALSE(LoadGame(u"bad", false, nullptr, false));
    EXPECT_EQ(gLastSaveLoadError, SaveLoadError::HANDLER_FAILED);
    ASSERT_EQ(gAiBuildList.count, 1u);
    EXPECT_EQ(gAiBuildList.records[0].player, 4);
    ASSERT_EQ(gAiResearchList.count, 1u);
    EXPECT_EQ(gAiResearchList.records[0].player, 3);
  }
}

}  // namespace

// The construction balance's cancel-once marks are the game's own: a load
// brings back those of the saved game, a new game clears them. The research
// priorities are not saved: a new game and a load forget them.
TEST_F(AiBuildLists, TheProductionSessionMarksBelongToTheGame) {
  Populate(5);
  gAiCancelDone = 0x3e;
  ASSERT_TRUE(SaveGame(u"marks"));
  // Changed after saving, so that 0x3e can come just from the file.
  gAiCancelDone = 0x02;
  gAiResearchPriority[2][5][4] = 4099;
  ASSERT_TRUE(LoadGame(u"marks", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  EXPECT_EQ(gAiCancelDone, 0x3e);
  EXPECT_EQ(gAiResearchPriority[2][5][4], 0);
  // The load has cleared the priority, so it is set again to give the reset something to clear.
  gAiResearchPriority[2][5][4] = 4099;
  ResetGameState();
  EXPECT_EQ(gAiCancelDone, 0);
  EXPECT_EQ(gAiResearchPriority[2][5][4], 0);
}

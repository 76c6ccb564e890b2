// Japan's sea-lane defence and island garrisons against a recording of its
// operations: the front wants facing China, the additive garrison tables and
// their skipped rows, the island convoys, the guards against Western Allied
// and Chinese neighbours, and the late-war amphibious form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/sides/japanese/japanese_sea_lanes.h"
#include "tests/ai/sides/japanese/japanese_recorder.h"

namespace {

using japanese_test::gScript;
using Log = std::vector<std::string>;

constexpr uint32_t kSeaLaneRows[] = {200, 194, 347, 198, 255, 218, 241, 373, 239, 189, 176, 216, 171, 208,
                                     212, 209, 170, 308, 186, 174, 219, 352, 220, 253, 237, 259};

// A test in this fixture shapes the map through gAreas and the recorder's answers through gScript,
// runs one step, and then checks two separate results: the wants left in the garrison table, read
// with W, and the logged operations, read with Only. Raising a want logs nothing by itself, so a
// check of one result does not cover the other.
class JapaneseSeaLanes : public japanese_test::JapaneseMap {
 protected:
  void SetUp() override {
    JapaneseMap::SetUp();
    // The year has to stay below 1945 here, because in 1945 JapaneseSeaLaneDefence gives the same
    // result as JapaneseAmphibiousPairs and the tests could not tell the two forms apart.
    gYear = 1943;
    // Every land area of the plan has a land neighbour (no island convoys)
    // unless a test cuts it off; 197 is Japanese, so no front wants.
    for (uint32_t id = 161; id <= 373; ++id) {
      if (!japanese_test::IsPlanSea(id)) AddNeighbour(id, 160, 0);
    }
  }
  // Clears the first neighbour entry, which holds the link to 160. It has to follow SetUp, which
  // adds that link again.
  static void MakeIsland(uint32_t area) { gAreas[area].neighbours[0] = 0; }
  static Log Garrisons() { return Only({"needs", "fill", "fillany", "convoy", "clearroute", "toward", "transfer"}); }
};

TEST_F(JapaneseSeaLanes, WithoutBoth174And186OnlyThe373AndFrontWants) {
  // Losing 186 alone is enough to keep the table rows out, even though 174 is still Japanese.
  gAreas[186].owner = PLAYER_UN;
  gAreas[241].owner = PLAYER_UN;
  gAreas[199].owner = PLAYER_CHI;
  gAreas[197].owner = PLAYER_CHI;
  gAreas[198].population = 5;
  // The counts of every player together (slot 0) are read.
  gAreas[197].unitCount[UNIT_INFANTRY][0] = 4;
  gAreas[197].unitCount[UNIT_MILITIA][0] = 2;
  gAreas[199].unitCount[UNIT_MILITIA][PLAYER_CHI] = 9;  // not read
  // Had the Chinese player's own 9 militia been read instead of these 3, the wants of 200 would
  // come out as 9 militia and 9 / 2 + 2 = 6 infantry.
  gAreas[199].unitCount[UNIT_MILITIA][0] = 3;
  gAreas[199].unitCount[UNIT_INFANTRY][0] = 2;
  gAreas[199].unitCount[UNIT_ARTILLERY][0] = 1;
  gAiGarrisonTable[200].words[UNIT_INFANTRY] = 7;
  JapaneseSeaLaneDefence();
  // Only 198 is filled for the China front; the wants of 200 are set without any operation being
  // logged for it.
  EXPECT_EQ(Garrisons(), (Log{"fillany 373 2 4", "fill 198 2 5 9"}));
  EXPECT_EQ(W(373, UNIT_FIGHTER), 9);
  EXPECT_EQ(W(200, UNIT_INFANTRY), 3) << "3 militia / 2 + 2 infantry, set in place of the 7";
  EXPECT_EQ(W(200, UNIT_MILITIA), 3);
  EXPECT_EQ(W(200, UNIT_ARTILLERY), 1);
  // Unlike 200, 198 takes the 4 infantry of 197 as they are, without half of the militia on top,
  // which would make 5.
  EXPECT_EQ(W(198, UNIT_INFANTRY), 4);
  EXPECT_EQ(W(198, UNIT_MILITIA), 2 + 5) << "militia of 197 and the population of 198";
  // With 174 and 186 held, the table gives 171 infantry and 308 militia, so zeros here show that
  // its rows were not applied.
  for (const uint32_t a : {171u, 308u, 259u}) EXPECT_EQ(W(a, UNIT_INFANTRY) + W(a, UNIT_MILITIA), 0) << a;
}

TEST_F(JapaneseSeaLanes, The199InfantryWantDiffersBetweenTheTwoForms) {
  gAreas[195].owner = PLAYER_CHI;
  gAreas[199].population = 2;
  gAreas[195].unitCount[UNIT_MILITIA][0] = 5;
  gAreas[195].unitCount[UNIT_INFANTRY][0] = 3;
  gAreas[195].unitCount[UNIT_ARTILLERY][0] = 2;
  gAreas[186].owner = PLAYER_UN;  // no table rows in the sea-lane form
  JapaneseSeaLaneDefence();
  // The halving drops the remainder: 5 / 2 gives 2, and with the 3 infantry of 195 the want is 5.
  EXPECT_EQ(W(199, UNIT_INFANTRY), 5 / 2 + 3);
  EXPECT_EQ(W(199, UNIT_MILITIA), 5 + 2);
  EXPECT_EQ(W(199, UNIT_ARTILLERY), 2);
  // A fresh map is needed before the second form, since wants left over from the first run would
  // mix with the ones checked below.
  SetUp();
  gAreas[195].owner = PLAYER_CHI;
  gAreas[199].population = 2;
  gAreas[195].unitCount[UNIT_MILITIA][0] = 5;
  gAreas[195].unitCount[UNIT_INFANTRY][0] = 3;
  JapaneseAmphibiousPairs();
  EXPECT_EQ(W(199, UNIT_INFANTRY), 3);
  // The order matters: the front want of 5 + 2 = 7 is set first and the table then adds 2 to reach
  // 9. A front want set after the table would replace those 2 and leave 7.
  EXPECT_EQ(W(199, UNIT_MILITIA), 5 + 2 + 2) << "the front want, then the table's 2 added";
}

TEST_F(JapaneseSeaLanes, TheTableAddsItsWantsAndGuardsAgainstNeighbours) {
  gAiGarrisonTable[171].words[UNIT_INFANTRY] = 1;  // set by an earlier step
  // The three areas are listed out of table order on purpose: the log below runs 194, 209, 352, so
  // its order cannot come from this list.
  gScript.landForces = {{352, PLAYER_UN}, {194, PLAYER_CHI}, {209, PLAYER_UN}};
  JapaneseSeaLaneDefence();
  EXPECT_EQ(W(171, UNIT_INFANTRY), 1 + 2) << "171 stands twice in the table";
  EXPECT_EQ(W(171, UNIT_ARTILLERY), 1);
  EXPECT_EQ(W(171, UNIT_TACTICAL_BOMBER), 2);
  EXPECT_EQ(W(373, UNIT_SUPPLY), 20);
  EXPECT_EQ(W(259, UNIT_HEAVY_BOMBER), 1);
  EXPECT_EQ(W(308, UNIT_MILITIA), 1);
  EXPECT_EQ(W(198, UNIT_MILITIA), 2) << "the Soviet Union is not at war with Germany";
  // A guarded row logs its needs first and the fill after it, both naming the neighbour's player:
  // 5 for China at 194, 4 for the Western Allies at 209 and 352.
  EXPECT_EQ(Garrisons(), (Log{"needs 194 2 5", "fillany 194 2 5", "needs 209 2 4", "fillany 209 2 4",
                              "needs 352 2 4", "fillany 352 2 4"}))
      << "the table's order; no islands, no convoys";
}

TEST_F(JapaneseSeaLanes, TheChinaRowsArePassedOverWhileTheSovietUnionFightsGermany) {
  struct Case {
    bool sovietWar;
    uint8_t posture;
    int32_t wants;  // militia of 198 (both forms) and of 199 (late-war form)
  };
  // The rows are skipped only when both conditions meet: the war with Germany, and a posture such
  // as 12 or 50. Posture 101 brings them back during that war, and without the war posture 50 does
  // not matter.
  const Case cases[] = {{true, 50, 0}, {true, 12, 0}, {true, 101, 2}, {false, 50, 2}};
  for (const Case& c : cases) {
    for (const bool late : {false, true}) {
      SetUp();
      gNations[8].atWar[PLAYER_GER] = c.sovietWar ? 1 : 0;
      gAiPosture[PLAYER_JAP] = c.posture;
      // Chinese forces are reported beside both areas, so a row that is applied must log a guard;
      // otherwise a missing "needs 198" would prove nothing.
      gScript.landForces = {{198, PLAYER_CHI}, {199, PLAYER_CHI}};
      late ? JapaneseAmphibiousPairs() : JapaneseSeaLaneDefence();
      EXPECT_EQ(W(198, UNIT_MILITIA), c.wants) << "posture " << int{c.posture} << (late ? " late" : "");
      if (late) {
        EXPECT_EQ(W(199, UNIT_MILITIA), c.wants) << "posture " << int{c.posture};
      }
      const bool guarded = !Only({"needs 198"}).empty();
      EXPECT_EQ(guarded, c.wants != 0) << "a skipped row is not guarded either";
      // Set back by hand so that the war does not carry over into whatever runs next.
      gNations[8].atWar[PLAYER_GER] = 0;
      TearDown();
    }
  }
}

TEST_F(JapaneseSeaLanes, IslandsGetTheirGarrisonsByConvoyFromSea211) {
  struct Case {
    const char* name;
    // The recorder's answers for the legs 211 to 191 and 191 to the island's sea. Zero means not
    // laid and stops the work there; a negative answer counts as laid, just like a positive one.
    int32_t toHub, toIsland;
    uint32_t sea;
    Log expected;
  };
  // The full course for island 219: a convoy to the hub 191, a search for the sea beside the
  // island, a second convoy from the hub to that sea (346), the route cleared, and only then the
  // garrison filled.
  const Log laid = {"convoy 2 211 191 20 0 999 0", "toward 219 206 2", "convoy 2 191 346 20 0 999 0",
                    "clearroute 2 346 191", "fillany 219 2 4"};
  const Case cases[] = {
      {"both legs laid", 1, 1, 346, laid},
      {"a short second leg still counts", 1, -3, 346,
       {"convoy 2 211 191 20 0 999 0", "toward 219 206 2", "convoy 2 191 346 20 0 999 0", "clearroute 2 346 191",
        "fillany 219 2 4"}},
      {"a short first leg still counts", -2, 1, 346, laid},
      {"the first leg not laid", 0, 1, 346, {"convoy 2 211 191 20 0 999 0"}},
      {"the second leg not laid", 1, 0, 346,
       {"convoy 2 211 191 20 0 999 0", "toward 219 206 2", "convoy 2 191 346 20 0 999 0"}},
      {"no sea beside the island", 1, 1, 0, {"convoy 2 211 191 20 0 999 0", "toward 219 206 2"}},
  };
  for (const Case& c : cases) {
    SetUp();
    MakeIsland(219);
    gScript.convoy[{211, 191}] = c.toHub;
    gScript.convoy[{191, 346}] = c.toIsland;
    // With a sea of 0 nothing is scripted, so the search finds no sea and the second leg is never
    // tried.
    if (c.sea != 0) gScript.seaToward[219] = c.sea;
    JapaneseSeaLaneDefence();
    EXPECT_EQ(Garrisons(), c.expected) << c.name;
    TearDown();
  }
  SetUp();
  MakeIsland(219);
  // The island is still cut off by land, but its owner decides: it is treated as a guarded row,
  // with needs and a fill, instead of being supplied by sea.
  gAreas[219].owner = PLAYER_UN;
  gScript.landForces = {{219, PLAYER_UN}};
  JapaneseSeaLaneDefence();
  EXPECT_EQ(Garrisons(), (Log{"needs 219 2 4", "fillany 219 2 4"})) << "a lost island gets no convoy";
}

TEST_F(JapaneseSeaLanes, TheLateWarFormTransfersAndGuardsTheHomeIslands) {
  MakeIsland(352);
  gScript.seaToward[352] = 346;
  JapaneseAmphibiousPairs();
  EXPECT_EQ(Only({"transfer"}),
            (Log{"transfer 2 255 373 254 372", "transfer 2 259 241 258 240", "transfer 2 237 216 236 215",
                 "transfer 2 253 373 252 372", "transfer 2 239 241 238 240", "transfer 2 176 212 175 211",
                 "transfer 2 186 212 175 211", "transfer 2 174 212 355 211"}));
  // No land forces are scripted, so the guards on 209 and 212 do not depend on a neighbour. The
  // island is reached in one leg from 206, without the hub 191 that the other form uses.
  EXPECT_EQ(Only({"needs", "fillany", "convoy", "clearroute"}),
            (Log{"needs 209 2 4", "fillany 209 2 4", "needs 212 2 4", "fillany 212 2 4",
                 "convoy 2 206 346 20 0 999 0", "clearroute 2 346 206", "fillany 352 2 4"}))
      << "209 and 212 guarded with no Western Allies beside them; the island convoy runs from 206 to the island's sea";
  EXPECT_EQ(W(209, UNIT_FIGHTER), 2);
  // 199 is Japanese here, so these 3 infantry come from the table and not from a front want.
  EXPECT_EQ(W(200, UNIT_INFANTRY), 3);
}

TEST_F(JapaneseSeaLanes, In1945TheSeaLaneDefenceIsTheLateWarForm) {
  // Runs one form on a freshly built map and copies out the log and the wants of areas 160 to 373.
  // The copies are taken before TearDown, so the second run cannot disturb the first result.
  const auto run = [&](void (*step)()) {
    SetUp();
    gYear = 1945;
    gAreas[186].owner = PLAYER_UN;  // the sea-lane table would stop here; the late-war one does not
    gAreas[197].owner = PLAYER_CHI;
    gAreas[241].owner = PLAYER_UN;
    MakeIsland(220);
    gScript.seaToward[220] = 346;
    gScript.landForces = {{219, PLAYER_UN}, {347, PLAYER_CHI}};
    step();
    std::vector<int32_t> wants;
    for (uint32_t a = 160; a <= 373; ++a) {
      for (uint32_t t = 0; t < AI_GARRISON_WORDS; ++t) wants.push_back(gAiGarrisonTable[a].words[t]);
    }
    std::pair<Log, std::vector<int32_t>> out{japanese_log::gLog, wants};
    TearDown();
    return out;
  };
  const auto late = run(JapaneseAmphibiousPairs);
  const auto lanes = run(JapaneseSeaLaneDefence);
  EXPECT_EQ(lanes.first, late.first);
  EXPECT_EQ(lanes.second, late.second);
  // Two empty logs would also compare equal, so this makes sure the late-war form did something on
  // this map.
  EXPECT_FALSE(late.first.empty());
}

}  // namespace

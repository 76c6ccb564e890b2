// Japan's turn script against a recording of the operations and steps it
// calls: the posture rewrite, the order of its steps by year, war and
// posture, its early ends (each still closing the turn), the draws from the
// main generator, and its own small steps: the island strikes, the
// peacetime convoys, the cancelled builds, the garrisons and the attack on
// 197.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/sides/japanese/japanese_plan.h"
#include "game/records/unit_slots.h"
#include "tests/ai/sides/japanese/japanese_recorder.h"

namespace {

using japanese_test::gScript;
using japanese_test::Record;
using Log = std::vector<std::string>;

// Builds a step table in which each entry only logs its name, plus its mode where it takes one, so
// a turn's log shows which steps the script chose and in what order. Nothing a real step would
// change is changed, which means area owners and unit counts stay as the test set them for the
// whole turn. Tests of a single small step call its function directly and so run the real code,
// not these entries.
JapaneseScriptSteps RecordingSteps() {
  JapaneseScriptSteps s{};
  s.JapaneseOpening1939 = [] { Record("Opening1939", {}); };
  s.JapaneseChinaFront = [](int32_t mode) { Record("ChinaFront", {mode}); };
  s.JapaneseOffensiveVsChina = [](uint32_t*) {
    Record("OffensiveVsChina", {});
    return 0;
  };
  s.JapaneseDeployTransports = [] { Record("DeployTransports", {}); };
  s.JapaneseRouteOrders = [] { Record("RouteOrders", {}); };
  s.JapaneseFleetAirCover = [] { Record("FleetAirCover", {}); };
  s.JapaneseFleetTo213 = [] { Record("FleetTo213", {}); };
  s.JapaneseSeaLaneDefence = [] { Record("SeaLaneDefence", {}); };
  s.JapaneseAmphibiousPairs = [] { Record("AmphibiousPairs", {}); };
  s.JapaneseAttackWaAreas = [] { Record("AttackWaAreas", {}); };
  // Answers 1, which is also what the real step returns when all its routes are answered with 1.
  s.JapaneseConvoyRoutes = [] {
    Record("ConvoyRoutes", {});
    return 1;
  };
  s.JapaneseCancelBuilds = [] { Record("CancelBuilds", {}); };
  s.JapaneseGarrison198 = [] { Record("Garrison198", {}); };
  s.JapaneseGarrisons = [] { Record("Garrisons", {}); };
  s.JapaneseAttackArea197 = [] { Record("AttackArea197", {}); };
  s.JapaneseReinforce193 = [] { Record("Reinforce193", {}); };
  s.JapaneseMovesTo1943 = [] { Record("MovesTo1943", {}); };
  s.JapaneseSouthernFrontPass = [](int32_t mode) { Record("SouthernFrontPass", {mode}); };
  s.JapaneseOffensiveVsWa = [] {
    Record("OffensiveVsWa", {});
    return 0u;
  };
  s.JapanesePerimeterPass = [](int32_t mode) { Record("PerimeterPass", {mode}); };
  s.JapaneseReinforceVsWa = [] { Record("ReinforceVsWa", {}); };
  s.JapaneseAttackFromNeighbours = [] { Record("AttackFromNeighbours", {}); };
  return s;
}

// The closing actions of a turn: carriers, builds, repairs, clean-up.
const Log kClosing = {"reload 2", "CancelBuilds", "repairpass 2", "end 2"};

// Adds the recorded steps and a quiet starting position to the recording map. A turn run here logs
// both the operations the script calls itself and the names of the larger steps it hands work to.
class JapanesePlan : public japanese_test::JapaneseMap {
 protected:
  // The base must run first: it gives the land areas to Japan, so the change of owner for 197
  // would be lost if it came earlier. The readiness of 10 lies below both limits the preparation
  // tests use, 32 and the threshold of 60, so readiness alone does not start the preparation.
  // Posture 12 is left as it is by the rewrite.
  void SetUp() override {
    JapaneseMap::SetUp();
    gJapaneseScriptSteps = RecordingSteps();
    gInterfaceHooks.CenterViewOnRegion = [](uint32_t area, int32_t, int32_t) { Record("view", {area}); };
    gAreas[197].owner = PLAYER_CHI;
    gWarReadinessUS[0] = 10;
    gWarReadinessRules.usa[1] = 60;
    gAiPosture[PLAYER_JAP] = 12;
  }
  // Puts back the globals this fixture set before the base clears the war flags and the posture.
  // Several tests call this themselves once per case, so it has to work when run repeatedly.
  void TearDown() override {
    ResetJapaneseScriptSteps();
    gWarReadinessUS[0] = 0;
    gWarReadinessRules.usa[1] = 0;
    gPlayerSetup[PLAYER_JAP] = PlayerRecord{};
    JapaneseMap::TearDown();
  }
  // Plays one whole turn and leaves only that turn's calls in the log. The date and the log are
  // the only things reset: posture, owners, war flags and the position in the scripted draws carry
  // over from an earlier call in the same test.
  static void Turn(uint32_t year, uint32_t month, uint32_t turn) {
    gYear = year;
    gMonth = month;
    gTurn = turn;
    japanese_log::gLog.clear();
    uint32_t state[10] = {};
    JapaneseTurnScript(state);
    EXPECT_EQ(state[0], 0u) << "the phase ends after one call";
  }
  // The last n calls, for checking how a turn closes without spelling out all of it. The log must
  // hold at least n entries, since the start is found by stepping back from the end.
  static Log Tail(size_t n) { return Log(japanese_log::gLog.end() - static_cast<long>(n), japanese_log::gLog.end()); }
  static size_t Draws() { return Only({"draw"}).size(); }
};

// Calls the rewrite as a plain function over a table of cases, then runs two turns to show that
// the script feeds it from Japan's set-up record and stores the result.
TEST_F(JapanesePlan, ThePostureRewrite) {
  struct Case {
    uint8_t posture;
    uint32_t year;
    bool sovietWar;
    uint32_t supplyHelp, attackHelp;
    uint8_t after;
  };
  // The cases sit on both sides of each limit. Postures 45 to 54 become 50 with supply help of at
  // least 50 or with attack help, otherwise 12: 47 with supply help 50 gives 50, with 49 gives 12.
  // The neighbours 44 and 55 give 12 even with help. 99 and 255 stay. Postures up to 10 stay
  // through 1941 and become 12 from 1942, unless the Soviet war is on.
  const Case cases[] = {
      {47, 1941, false, 50, 0, 50},  {47, 1941, false, 49, 0, 12},  {47, 1941, false, 0, 1, 50},
      {47, 1941, false, 0, 0, 12},   {45, 1940, false, 50, 0, 50},  {54, 1940, false, 50, 0, 50},
      {55, 1940, false, 50, 0, 12},  {44, 1940, false, 50, 0, 12},  {11, 1940, false, 0, 0, 12},
      {98, 1940, false, 0, 0, 12},   {99, 1943, false, 50, 1, 99},  {255, 1943, false, 0, 0, 255},
      {5, 1941, false, 0, 0, 5},     {5, 1942, false, 0, 0, 12},    {5, 1942, false, 50, 0, 12},
      {5, 1942, true, 0, 0, 5},      {0, 1944, false, 0, 0, 12},    {10, 1939, false, 0, 0, 10},
      {50, 1942, false, 0xFFFFFFFF, 0, 50},  // a word read as unsigned: far above 49
  };
  for (const Case& c : cases) {
    EXPECT_EQ(int{JapaneseRewrittenPosture(c.posture, c.year, c.sovietWar, c.supplyHelp, c.attackHelp)},
              int{c.after})
        << int{c.posture} << " in " << c.year << (c.sovietWar ? " with the Soviet war" : "") << ", help "
        << c.supplyHelp << "/" << c.attackHelp;
  }
  // The script writes it back from Japan's set-up record.
  gPlayerSetup[PLAYER_JAP].words[OPTION_ATTACK_HELP] = 2;
  gAiPosture[PLAYER_JAP] = 52;
  Turn(1940, 4, 3);
  EXPECT_EQ(gAiPosture[PLAYER_JAP], 50);
  // The posture is not set again here, so the second turn starts from the 50 the first one wrote.
  // That shows the rewrite runs each turn on its own earlier result.
  gPlayerSetup[PLAYER_JAP].words[OPTION_ATTACK_HELP] = 0;
  Turn(1940, 7, 4);
  EXPECT_EQ(gAiPosture[PLAYER_JAP], 12) << "50 lies in 45-54, but with no help it becomes 12";
}

// Covers the short form of the turn, where the script sets its filter and target globals, takes
// the first draw, runs the opening and goes straight to the end pass. There is no carrier reload,
// build cancelling or repair in it, unlike the later early ends.
TEST_F(JapanesePlan, TheFirstTwoTurnsOf1939AreTheOpeningAndTheEndPass) {
  for (const uint32_t turn : {1u, 2u}) {
    Turn(1939, 1, turn);
    EXPECT_EQ(japanese_log::gLog, (Log{"view 209", "draw 100", "theatres", "Opening1939", "end 2"})) << "turn " << turn;
    EXPECT_EQ(gAiNationFilter, 2u);
    EXPECT_EQ(gAiReturnArea, 209u);
    EXPECT_EQ(gAiFocusArea, 211u);
    EXPECT_EQ(gAiJointTargets[0], 211u);
    EXPECT_EQ(gAiJointTargets[1], 212u);
  }
  // Turn 3 still runs the opening step once, but then goes on through the rest of the script to
  // the full closing sequence.
  Turn(1939, 7, 3);
  EXPECT_EQ(Draws(), 2u) << "the full script from turn 3: two draws";
  EXPECT_EQ(Only({"Opening1939"}).size(), 1u);
  EXPECT_EQ(Tail(7), (Log{"filltheatre 2 6", "filltheatre 2 5", "FleetAirCover", "reload 2", "CancelBuilds",
                          "repairpass 2", "end 2"}));
}

// The one test that compares a complete turn call by call, so a step added, dropped or moved in
// the peacetime path shows up here first.
TEST_F(JapanesePlan, ASpring1940TurnAtPeace) {
  gAreas[198].owner = PLAYER_JAP;
  gAreas[199].owner = PLAYER_JAP;
  Turn(1940, 1, 1);
  EXPECT_EQ(japanese_log::gLog,
            (Log{"view 209", "draw 100", "theatres",
                 // steps 8-11: 197 is Chinese but Japan is at peace
                 "partisans 2", "needs 199 2 5", "needs 193 2 5", "fill 200 2 3 9", "send 347 209 2 9 1",
                 "send 193 212 2 5 1", "send 193 192 2 7 1",
                 // step 12, second case: before 1941
                 "Garrison198", "FleetTo213", "ChinaFront 1",
                 // steps 13-14: no preparation yet
                 "partisans 2", "draw 100", "ConvoyRoutes", "OffensiveVsChina",
                 // steps 15-18 with posture 12
                 "ChinaFront 1", "ChinaFront 2", "MovesTo1943", "allneeds 2 4", "allneeds 2 5", "filltheatre 2 6",
                 "filltheatre 2 5",
                 // the closing sequence
                 "FleetAirCover", "reload 2", "CancelBuilds", "repairpass 2", "end 2"}));
  // The plan writes garrison wants straight into the table, and such writes leave no trace in the
  // log, so they are checked separately. The single units sent to 193 and 347 are matched by wants
  // of one there.
  EXPECT_EQ(W(200, UNIT_INFANTRY), 3);
  EXPECT_EQ(W(193, UNIT_AIRBORNE), 1);
  EXPECT_EQ(W(193, UNIT_INFANTRY), 1);
  EXPECT_EQ(W(347, UNIT_ARTILLERY), 1);
  Turn(1940, 4, 2);
  EXPECT_TRUE(Only({"send"}).empty()) << "the moves of the first turn of 1940 only";
  EXPECT_EQ(Draws(), 2u);
}

// Both draws must be taken even when their results are not used, because they come from the main
// generator and a skipped draw would shift whatever is drawn later.
TEST_F(JapanesePlan, TheDrawsAreTakenWhateverTheWarAndRepairOnlyWhileTheUsFights) {
  struct Case {
    bool usWar;
    std::vector<int32_t> draws;
    size_t repairs;  // the closing pass's included
  };
  // With the US at war, a first draw below 50 adds one repair pass and a second below 95 adds
  // another. So 49 and 94 give two plus the closing one, 50 and 95 give only the closing one, and
  // 10 and 99 give two in all. At peace, draws of 0 and 0 add nothing.
  const Case cases[] = {{false, {0, 0}, 1}, {true, {49, 94}, 3}, {true, {50, 95}, 1}, {true, {10, 99}, 2}};
  for (const Case& c : cases) {
    // A fresh set-up for each case rewinds the scripted draws to their start, which Turn does not
    // do. Without it the second case would read on from where the first stopped.
    SetUp();
    gNations[10].atWar[PLAYER_JAP] = c.usWar ? 1 : 0;
    gScript.draws = c.draws;
    Turn(1940, 4, 2);
    EXPECT_EQ(Draws(), 2u);
    EXPECT_EQ(Only({"repairpass"}).size(), c.repairs) << c.draws[0] << " " << c.draws[1];
    TearDown();
  }
}

// Checks the early end taken at peace, where the preparation replaces the rest of the script. The
// closing actions must still follow, and the end pass must run exactly once.
TEST_F(JapanesePlan, AtPeaceFrom1942EveryTurnEndsWithThePreparationAndStillCloses) {
  for (const uint8_t posture : {12, 50}) {
    for (const uint32_t month : {1u, 10u}) {
      // Set again for each turn because the script writes its rewritten posture back. A 50 without
      // help has become 12 by the end of the turn, so the next month would otherwise start from
      // 12.
      gAiPosture[PLAYER_JAP] = posture;
      Turn(1942, month, 5);
      EXPECT_EQ(Tail(6), (Log{"DeployTransports", "SeaLaneDefence", "reload 2", "CancelBuilds", "repairpass 2",
                              "end 2"}))
          << "posture " << int{posture} << ", month " << month;
      EXPECT_TRUE(Only({"OffensiveVsChina", "filltheatre", "allneeds", "FleetAirCover"}).empty());
      EXPECT_EQ(Only({"end"}).size(), 1u);
    }
  }
}

// Finds out whether the preparation ran by what is missing: a peacetime turn that goes its full
// length calls FleetAirCover just before closing, while one that prepares ends earlier.
TEST_F(JapanesePlan, ThePreparationTests) {
  struct Case {
    const char* name;
    uint32_t year, month;
    uint8_t posture;
    uint32_t readiness;
    bool sovietWar;
    bool prepares;
  };
  // For posture 12 in spring 1940, readiness 32 does not prepare and 33 does. Autumn 1941 prepares
  // with posture 12 but not with 5. The Soviet war holds the preparation back in spring 1942 but
  // no longer in autumn, even for postures 5 and 99, which the rewrite leaves alone in those
  // cases.
  const Case cases[] = {
      {"spring 1941, posture 12", 1941, 4, 12, 10, false, false},
      {"autumn 1941, posture 12", 1941, 10, 12, 10, false, true},
      {"autumn 1941, posture 5", 1941, 10, 5, 10, false, false},
      {"1942, the Soviet Union at war, posture 12", 1942, 4, 12, 10, true, false},
      {"readiness above 32", 1940, 4, 12, 33, false, true},
      {"readiness 32", 1940, 4, 12, 32, false, false},
      {"autumn 1942, Soviet war, posture 5", 1942, 10, 5, 10, true, true},
      {"autumn 1942, Soviet war, posture 99", 1942, 10, 99, 10, true, true},
      {"readiness at the second threshold", 1940, 4, 99, 60 - 28, false, false},
  };
  for (const Case& c : cases) {
    SetUp();
    // 197 goes to Japan so that the attack on it and the holding of its front stay out of these
    // turns.
    gAreas[197].owner = PLAYER_JAP;
    gAiPosture[PLAYER_JAP] = c.posture;
    gWarReadinessUS[0] = c.readiness;
    gNations[8].atWar[PLAYER_JAP] = c.sovietWar ? 1 : 0;
    Turn(c.year, c.month, 5);
    EXPECT_EQ(Only({"FleetAirCover"}).empty(), c.prepares) << c.name;
    TearDown();
  }
  // TearDown has cleared the readiness values, so the position is built once more. Readiness 20 is
  // well under the limit of 32, which leaves the threshold, lowered to 20, as the only reason to
  // prepare; meeting it exactly is enough.
  SetUp();
  gWarReadinessRules.usa[1] = 20;
  gWarReadinessUS[0] = 20;
  Turn(1940, 4, 5);
  EXPECT_TRUE(Only({"FleetAirCover"}).empty()) << "readiness at the second threshold prepares";
}

TEST_F(JapanesePlan, AtWarInTheAutumnOf1942TheMiddleBranchEndsTheTurn) {
  AtWarWithWa(true);
  // 99 passes through the rewrite unchanged, so the branch sees exactly this value.
  gAiPosture[PLAYER_JAP] = 99;
  gAreas[197].owner = PLAYER_JAP;
  Turn(1942, 10, 8);
  EXPECT_EQ(Tail(8), (Log{"ChinaFront 1", "FleetTo213", "ChinaFront 2", "SeaLaneDefence", "reload 2", "CancelBuilds",
                          "repairpass 2", "end 2"}));
  EXPECT_TRUE(Only({"Garrison198", "FleetAirCover", "filltheatre"}).empty()) << "at war: no Garrison198";
  EXPECT_EQ(Only({"partisans"}).size(), 1u) << "step 13 is not reached";
  EXPECT_EQ(Draws(), 1u) << "the turn ended before the second draw";
}

// The step that attacks 197 is only recorded here, so the area stays Chinese after it and the
// script goes on to hold the front from 196 and 198.
TEST_F(JapanesePlan, A197StillChineseIsAttackedAndItsFrontHeld) {
  gAiPosture[PLAYER_JAP] = 99;
  Turn(1941, 4, 2);
  // The entries "fill 198" and "fill 196" pick out the fills of those two areas and leave out
  // other fills of the same turn. The expected list pins the order: attack, moves, strategic
  // transfers, then doubling the wants before the garrisons are filled.
  const Log middle = Only({"AttackArea197", "send", "strat", "double", "fill 198", "fill 196", "FleetTo213"});
  EXPECT_EQ(middle, (Log{"AttackArea197", "send 196 347 2 5 1", "send 198 199 2 5 1", "strat 2 209 198",
                         "strat 2 212 198", "double 198", "double 196", "fill 198 2 5 30", "fill 196 2 5 30",
                         "FleetTo213"}));
}

TEST_F(JapanesePlan, AtWarIn1942TheWarStepRunsInOrder) {
  AtWarWithWa(true);
  gNations[10].atWar[PLAYER_JAP] = 1;
  gAreas[197].owner = PLAYER_JAP;
  Turn(1942, 4, 6);
  // ConvoyRoutes, DeployTransports and release are asked for but do not appear in the expected
  // list, so this also proves that a turn at war in 1942 with this posture calls none of them.
  const Log war = Only({"SeaLaneDefence", "RouteOrders", "airnaval", "strike", "Garrisons", "AttackWaAreas",
                        "ConvoyRoutes", "DeployTransports", "return", "jointreinforce", "OffensiveVsWa",
                        "Reinforce193", "PerimeterPass", "SouthernFrontPass", "ReinforceVsWa", "release"});
  EXPECT_EQ(war, (Log{"AttackWaAreas", "OffensiveVsWa", "SeaLaneDefence", "RouteOrders", "airnaval 2 4",
                      "strike 2 4 0", "Reinforce193", "SeaLaneDefence", "PerimeterPass 1", "PerimeterPass 2",
                      "Garrisons", "strike 2 4 6", "SouthernFrontPass 1", "SouthernFrontPass 2", "ReinforceVsWa",
                      "return 2", "jointreinforce"}));
  // The last number of a strike entry is the theatre filter at the moment of the call: 0 for the
  // first strike, 6 for the second. The filter must be back at 0 by the end of the turn, or later
  // passes would be limited to one theatre.
  EXPECT_EQ(gAiTheatreFilter, 0u);
  EXPECT_EQ(gAiReturnArea, 209u);
  EXPECT_EQ(Tail(3), (Log{"CancelBuilds", "repairpass 2", "end 2"}));
}

TEST_F(JapanesePlan, AtWarWithTheAggressivePostureTheMiddleBranchReleasesTheTransportsAndPasses) {
  AtWarWithWa(true);
  gAiPosture[PLAYER_JAP] = 50;
  gPlayerSetup[PLAYER_JAP].words[OPTION_SUPPLY_HELP] = 60;  // keeps 50 through the rewrite
  gAreas[197].owner = PLAYER_JAP;
  Turn(1943, 4, 6);
  const Log middle = Only({"release", "PerimeterPass", "SouthernFrontPass", "partisans", "ChinaFront", "FleetTo213"});
  // PerimeterPass 1 and SouthernFrontPass 1 come twice: first in the middle branch, after the
  // transports are released, and again after the second partisan pass, where mode 2 follows as
  // well.
  EXPECT_EQ(middle, (Log{"partisans 2", "release 2", "PerimeterPass 1", "SouthernFrontPass 1", "partisans 2",
                         "PerimeterPass 1", "PerimeterPass 2", "SouthernFrontPass 1", "SouthernFrontPass 2",
                         "ChinaFront 1", "ChinaFront 2"}));
  gYear = 1944;
  // The supply help of 60 is still set, so the posture is 50 again and the year is what makes the
  // difference.
  Turn(1944, 4, 6);
  EXPECT_TRUE(Only({"release"}).empty()) << "from 1944 the second case applies";
}

// The script has to leave before its first action: even the view change and the end pass are
// absent from the log.
TEST_F(JapanesePlan, AJapanOutOfTheGameDoesNothing) {
  gPlayerOut[PLAYER_JAP] = 1;
  Turn(1942, 4, 6);
  EXPECT_TRUE(japanese_log::gLog.empty());
  gPlayerOut[PLAYER_JAP] = 0;
}

// --- The script's own steps -------------------------------------------------------

TEST_F(JapanesePlan, TheIslandStrikes) {
  for (const uint32_t a : {186u, 176u, 220u, 352u, 189u, 173u, 219u, 187u, 188u}) gAreas[a].owner = PLAYER_JAP;
  AtWarWithWa(true);
  JapaneseAttackWaAreas();
  EXPECT_TRUE(japanese_log::gLog.empty()) << "all nine islands Japanese";
  gAreas[188].owner = PLAYER_UN;
  AtWarWithWa(false);
  JapaneseAttackWaAreas();
  EXPECT_TRUE(japanese_log::gLog.empty()) << "at peace";

  AtWarWithWa(true);
  for (const uint32_t a : {186u, 187u, 189u, 173u}) gAreas[a].owner = PLAYER_UN;
  Count(174, UNIT_INFANTRY, PLAYER_JAP, 1);
  JapaneseAttackWaAreas();
  EXPECT_EQ(gAiJointTargets[0], 238u);
  EXPECT_EQ(gAiJointTargets[1], 239u);
  // A recorded send reports that all units went, so each attack follows its send. The recorded
  // attack leaves the owner unchanged, which is why 187, 189 and 173 are each tried twice from
  // different areas, for example 187 from 188 and then from 219.
  EXPECT_EQ(Only({"send", "attack"}),
            (Log{"send 175 355 2 15 3", "send 346 353 2 15 2", "send 188 219 2 5 1", "attack 188 2 4 0",
                 "send 190 217 2 15 1", "send 187 188 2 5 1", "send 187 188 2 7 1", "attack 187 2 4 0",
                 "send 187 219 2 5 1", "attack 187 2 4 0", "send 189 218 2 5 1", "attack 189 2 4 0",
                 "send 189 176 2 5 1", "attack 189 2 4 0", "send 173 186 2 5 1", "attack 173 2 4 0",
                 "send 173 174 2 5 1", "attack 173 2 4 0"}))
      << "186 with one infantry in 174 is not attacked; the recorded attacks take nothing";
  EXPECT_EQ(W(174, UNIT_INFANTRY), 2);
  EXPECT_EQ(W(219, UNIT_INFANTRY), 2) << "176 and 352 are Japanese";
  EXPECT_EQ(W(175, UNIT_HEAVY_FLEET), 2);
  EXPECT_EQ(W(175, UNIT_LIGHT_FLEET), 1);
  // The two fills come after all the attacks, once the wants for 174 and 219 have been written.
  EXPECT_EQ(Tail(2), (Log{"fillany 174 2 4", "fillany 219 2 4"}));
}

TEST_F(JapanesePlan, ThePeacetimeConvoysStopAtTheFirstShortRouteButTheFirst) {
  struct Case {
    int32_t r355, r217, r238;
    size_t routes;
    int32_t result;
  };
  // The step returns the answer of the last route it tried. A 0 on the first route is passed over
  // and all four are run. A -5 on the second stops it there with -5, and a 0 on the third stops it
  // after three with 0.
  const Case cases[] = {{1, 1, 1, 4, 1}, {0, 1, 1, 4, 1}, {1, -5, 1, 2, -5}, {1, 1, 0, 3, 0}};
  for (const Case& c : cases) {
    SetUp();
    gScript.convoy[{211, 355}] = c.r355;
    gScript.convoy[{206, 217}] = c.r217;
    gScript.convoy[{372, 238}] = c.r238;
    EXPECT_EQ(JapaneseConvoyRoutes(), c.result);
    const Log convoys = Only({"convoy"});
    EXPECT_EQ(convoys.size(), c.routes);
    EXPECT_EQ(japanese_log::gLog.front(), "clearkeys");
    EXPECT_EQ(Only({"reach"}).size(), 5u) << "the naval campaign runs first";
    TearDown();
  }
}

// Each case sets up one Japanese build and a foreign one in the same state, so a cancel entry for
// the wrong owner would fail the comparison.
TEST_F(JapanesePlan, BuildsThatCannotBeFinishedAreCancelled) {
  struct Case {
    uint32_t type;
    uint32_t counter;
    int32_t seasons;
    bool cancelled;
  };
  // Infantry with 3 on the counter and 2 seasons left is cancelled, with 2 and 2 it stays; a light
  // fleet at 20 goes with 13 left. Carrier fleets are judged more strictly: at counter 4 one is
  // cancelled with 12 seasons left and kept with 13, while a transport fleet at 4 and 12 is kept.
  const Case cases[] = {
      {UNIT_CARRIER_FLEET, 4, 12, true},   {UNIT_CARRIER_FLEET, 4, 13, false}, {UNIT_HEAVY_FLEET, 3, 12, false},
      {UNIT_LIGHT_FLEET, 20, 13, true},    {UNIT_INFANTRY, 3, 2, true},        {UNIT_INFANTRY, 2, 2, false},
      {UNIT_CARRIER_FLEET, 30, 999, false}, {UNIT_TRANSPORT_FLEET, 4, 12, false},
  };
  for (const Case& c : cases) {
    SetUp();
    const uint32_t built = AllocUnit(PLAYER_JAP, c.type);
    gUnits[built].buildRemaining = c.counter;
    gUnits[built].buildArea = 209;
    const uint32_t other = AllocUnit(PLAYER_UN, c.type);  // not Japan's
    gUnits[other].buildRemaining = c.counter;
    gScript.seasons = c.seasons;
    JapaneseCancelBuilds();
    const Log expected = c.cancelled ? Log{"cancel " + std::to_string(built)} : Log{};
    EXPECT_EQ(Only({"cancel"}), expected) << c.type << " counter " << c.counter << ", " << c.seasons << " seasons";
    TearDown();
  }
}

TEST_F(JapanesePlan, ACancelledBuildIsRefundedToItsBuildArea) {
  // Puts the game's own operations back in place of the recorder, whose CancelBuild only logs and
  // would leave the unit alive.
  ResetJapaneseOperations();
  const uint32_t unit = AllocUnit(PLAYER_JAP, UNIT_CARRIER_FLEET);
  gUnits[unit].buildRemaining = 20;
  gUnits[unit].buildArea = 209;
  gAreas[209].resPool = 7;
  gJapaneseOperations.CancelBuild(unit);
  EXPECT_FALSE(IsLiveUnit(unit));
  EXPECT_GE(gAreas[209].resPool, 7u);
}

TEST_F(JapanesePlan, TheJointTargetsGarrisonFollowsTheWesternAlliesReach) {
  gAiJointTargets[1] = 239;
  // The reach values are written by hand because the recorded AiFillReachAll only logs its call
  // and does not overwrite them.
  gAreas[239].aiReach[UNIT_FIGHTER][PLAYER_UN] = 3;
  gAreas[239].aiReach[UNIT_CARRIER_AIRGROUP][PLAYER_UN] = 2;
  gAreas[239].aiReach[UNIT_HEAVY_BOMBER][PLAYER_UN] = 1;
  gAreas[239].aiReach[UNIT_TACTICAL_BOMBER][PLAYER_UN] = 1;
  gAreas[237].owner = PLAYER_UN;
  gYear = 1943;
  JapaneseGarrisons();
  EXPECT_EQ(W(239, UNIT_FIGHTER), 4);
  EXPECT_EQ(W(239, UNIT_HEAVY_BOMBER), 6);
  EXPECT_EQ(W(239, UNIT_SUPPLY), 10);
  EXPECT_EQ(W(239, UNIT_CARRIER_AIRGROUP), 1);
  EXPECT_EQ(japanese_log::gLog, (Log{"reachall 239 4", "fill 239 2 4 18", "fill 189 2 4 9", "fill 176 2 4 9"}))
      << "237 is lost";
  EXPECT_EQ(W(189, UNIT_SUPPLY), 10);
  EXPECT_EQ(W(176, UNIT_HEAVY_BOMBER), 1);
  japanese_log::gLog.clear();
  // With the same map a year later only the joint target is filled; 189 and 176 drop out.
  gYear = 1944;
  JapaneseGarrisons();
  EXPECT_EQ(japanese_log::gLog, (Log{"reachall 239 4", "fill 239 2 4 18"}));
}

TEST_F(JapanesePlan, The197AttackGoesInOnlyWhenTheEstimateFavoursIt) {
  struct Case {
    int32_t chance, defenderLosses, attackerLosses;
    bool attack;
  };
  // A chance of 81 is enough by itself, whatever the losses. At 80 the losses decide: 3 for the
  // defender against 1 goes in, 2 against 1 does not.
  const Case cases[] = {{81, 0, 5, true}, {80, 3, 1, true}, {80, 2, 1, false}, {10, 0, 0, false}};
  for (const Case& c : cases) {
    SetUp();
    gScript.chance = c.chance;
    gScript.defenderLosses = c.defenderLosses;
    gScript.attackerLosses = c.attackerLosses;
    gNations[2].atWar[PLAYER_CHI] = 1;
    JapaneseAttackArea197();
    // The units are moved in before the estimate is asked for, so a refusal has to take those
    // moves back or they would stay committed to 197.
    const Log last = c.attack ? Log{"attack 197 2 5 0"} : Log{"takeback 197 2 1"};
    EXPECT_EQ(japanese_log::gLog, (Log{"advance 2 198 197", "advance 2 196 197", "send 197 213 2 1 5", "estimate 2 197",
                                last[0]}))
        << c.chance;
    gNations[2].atWar[PLAYER_CHI] = 0;
    TearDown();
  }
}

}  // namespace

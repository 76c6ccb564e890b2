// The Western Allied turn scripts: the order of their steps by year, Vichy,
// war state and holder as a recording of the operations they call; the
// post-war script's first turn; the posture byte and the cancelling of
// builds; the return-pass focus of the Pacific.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/fleet/fleet_control.h"
#include "ai/westernallies/script/wa_turn_script.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

// Holds the names of the operations in the order the script called them. The recorders append to
// it, SetUp empties it, and the tests read counts and positions from it, so one extra entry
// anywhere can break an exact comparison.
std::vector<std::string> gLog;
void Rec(const std::string& s) { gLog.push_back(s); }

// The field name is both the assignment target and, through the # operator, the logged string, so
// a log entry matches its operation's name exactly. The lambda captures nothing.
#define REC0(field) gWaScriptOps.field = [] { Rec(#field); }
// For operations that return a value: decltype takes the return type without calling the
// operation, and the recorder returns zero converted to that type.
#define REC0R(field) gWaScriptOps.field = [] { Rec(#field); return decltype(gWaScriptOps.field())(0); }

// Swaps the entries of the script's operation table for recorders, so a turn script runs its own
// decisions while the work it would start is only logged. A test sets year, wars and owners, runs
// a script, then checks the log.
class WaScript : public AiMap {
 protected:
  // Some tests also call this in mid-test to start a fresh case. It empties the log and puts back
  // the recorders, the two switches and the date, but leaves state_ as the last run left it.
  void SetUp() override {
    AiMap::SetUp();
    gLog.clear();
    REC0(WaSetPosture);
    REC0(WaEspionageSpending);
    REC0(WaHoldBuilds1939);
    REC0(WaCancelBuilds);
    REC0(WaFixedGarrisonWants);
    // The argument goes into the entry, as in "Focus6", because the closing sequence sets several
    // focuses and only the number tells them apart.
    gWaScriptOps.WaSetRegroupFocus = [](uint32_t t) { Rec("Focus" + std::to_string(t)); };
    REC0(WaConvoyPlan);
    REC0(WaPreVichyCampaign);
    REC0(WaGuardAreas24And25);
    REC0(WaCampaignBefore1944);
    REC0(WaNavalCampaignVsGermany);
    REC0(WaTransportShuffle);
    REC0(WaShipToAreaGroup);
    REC0(WaFleetControl);
    REC0R(WaPacificInvasions1944);
    REC0(WaInvadeArea73);
    REC0(WaInvadeArea62);
    REC0(WaPacificWithdrawal);
    REC0(WaPacificDeployment);
    REC0(WaInvadeAreas63And65);
    REC0R(WaPacificInvasions1943);
    gWaScriptOps.WaCarrierRaid = [](uint32_t, uint32_t) { Rec("WaCarrierRaid"); };
    REC0(WaShipToJointTarget);
    REC0(WaInvadeAreas58And57);
    REC0(WaAirDefenceArea25);
    gWaScriptOps.WaPacificCampaign = [](uint32_t*) { Rec("WaPacificCampaign"); return 0u; };
    REC0(WaGuardAgainstSoviet);
    REC0(WaGatherTransportsAt158);
    REC0(WaAttackArea56);
    REC0(WaAttackArea46);
    REC0(WaTransferPairs);
    REC0(WaAttacks56And58);
    REC0(WaSupplyToFront);
    REC0(WaLandingPlan);
    gWaScriptOps.WaPacificReinforcement = [](uint32_t*) { Rec("WaPacificReinforcement"); return 0u; };
    REC0(WaForwardMoves);
    REC0(WaTheatre5Routes);
    REC0(WaForwardMovesTheatre5);
    REC0(WaHeavyBomberMoves);
    // A query with a fixed answer that logs nothing, like WaSovietFarEastStrength and
    // SpendSupplies below. A test that compares the whole log therefore needs no entry for it.
    gWaScriptOps.WaHoldsNoGermanCoreArea = [] { return true; };
    REC0(WaSubmarineDeployment);
    REC0(WaFleetsToBases);
    REC0(WaLateRoutes);
    REC0(WaTransportUpkeep);
    REC0(WaSupplyDistribution);
    REC0(WaInvasionBuildUp);
    REC0(WaDefendAgainstJapan);
    REC0(WaReinforceFrontAreas);
    REC0(WaOperations46);
    REC0(WaInvasionOfGermany);
    REC0(WaAttackArea127);
    gWaScriptOps.WaFrontSteps = [](uint32_t*) { Rec("WaFrontSteps"); return 0; };
    REC0(WaPacificPush);
    REC0(WaPostwarRedeployment);
    REC0(WaPostwarOperations);
    gWaScriptOps.WaSovietFarEastStrength = [] { return 0; };
    REC0(WaGuardFarEastAreas);
    gWaScriptOps.WaCarrierRaidsVsEnemy = [](uint32_t) { Rec("WaCarrierRaidsVsEnemy"); };
    REC0(WaPostwarAttacks);
    REC0(WaPostwarArea46);
    REC0(WaPostwarDefence);
    gWaScriptOps.WaFrontPassVsSoviet = [](uint32_t m) { Rec("WaFrontPassVsSoviet" + std::to_string(m)); };
    REC0R(WaFleetMovesEast);
    REC0R(WaFleetMovesWest);
    REC0(AiInitUnitTheatresWesternAllies);
    gWaScriptOps.AiSendUnits = [](uint32_t, uint32_t, uint32_t, uint32_t, int32_t) { Rec("AiSendUnits"); return 0; };
    // Reports success for the single sea named in clearSea_ and failure for the others, which lets
    // a test steer the branches that depend on a cleared sea. The attempt is logged either way.
    gWaScriptOps.AiClearSeaArea = [](uint32_t sea, uint32_t, uint32_t) {
      Rec("Clear" + std::to_string(sea));
      return static_cast<uint8_t>(sea == clearSea_ ? 1 : 0);
    };
    gWaScriptOps.AiSeaOperation = [](uint32_t t, uint32_t, uint32_t, uint32_t, uint32_t) {
      Rec("SeaOp" + std::to_string(t));
    };
    gWaScriptOps.AiSeaOperationPostwar = [](uint32_t t, uint32_t, uint32_t, uint32_t, uint32_t) {
      Rec("SeaOpPostwar" + std::to_string(t));
    };
    gWaScriptOps.AiAttackAndConsolidate = [](uint32_t a, uint32_t) { Rec("Attack" + std::to_string(a)); };
    // Logs enemy and mode as "Front<enemy>.<mode>". The war script test counts these entries by
    // their leading "Front".
    gWaScriptOps.AiFrontPass = [](uint32_t, uint32_t e, uint32_t m) {
      Rec("Front" + std::to_string(e) + "." + std::to_string(m));
    };
    gWaScriptOps.AiStrikeEnemyPlayer = [](uint32_t, uint32_t e) { Rec("Strike" + std::to_string(e)); };
    // The result comes from assaultOk_, which SetUp sets to false, so assaults fail unless a test
    // changes it after SetUp.
    gWaScriptOps.AiAmphibiousAssault = [](uint32_t s, uint32_t l, uint32_t, uint32_t) {
      Rec("Assault" + std::to_string(s) + "." + std::to_string(l));
      return assaultOk_;
    };
    gWaScriptOps.AiReloadCarriers = [](uint32_t) { Rec("Reload"); };
    gWaScriptOps.AiReturnUnits = [](uint32_t) { Rec("Return"); };
    REC0(AiReinforceJointTarget);
    gWaScriptOps.AiSpreadSubmarines = [](uint32_t) { Rec("Spread"); };
    gWaScriptOps.AiRepairPass = [](uint32_t) { Rec("Repair"); };
    gWaScriptOps.AiEndOfTurnCleanup = [](uint32_t) { Rec("EndPass"); };
    gWaScriptOps.SpendSupplies = [](uint32_t, int32_t, uint32_t, int32_t) { return 0; };
    // No sea is cleared and no assault succeeds by default. A test must set its own values after
    // SetUp, since a repeated call overwrites them.
    clearSea_ = 0;
    assaultOk_ = false;
    gYear = 1939;
    gMonth = 9;
    gTurn = 1;
  }
  void TearDown() override {
    // Puts the operation table back before the base fixture is torn down, so the recorders do not
    // stay installed for later tests in the same process.
    ResetWaScriptOperations();
    AiMap::TearDown();
  }
  static int Count(const std::string& s) { return static_cast<int>(std::count(gLog.begin(), gLog.end(), s)); }
  static bool Has(const std::string& s) { return Count(s) > 0; }
  // Gives the first occurrence, so an operation that runs several times is placed by its first
  // run. A name that was not logged gets gLog.size(), past the last entry: as the left side of a
  // less-than check it fails, but as the right side it does not.
  static int Pos(const std::string& s) {
    return static_cast<int>(std::find(gLog.begin(), gLog.end(), s) - gLog.begin());
  }
  uint32_t state_[10] = {};
  // Static, as is assaultOk_, because the recorders capture nothing and so cannot reach members of
  // the fixture object.
  static inline uint32_t clearSea_ = 0;
  static inline bool assaultOk_ = false;
};

// One row of conditions and the number of log entries they should give. The seaOps count covers
// 53, 51 and 50 together; 66 and 72 are checked apart from it.
struct ScriptCase {
  const char* name;
  uint32_t year;
  uint8_t vichy;
  bool usAtWarWithGermany;
  bool italyAtWar;
  uint8_t posture;  // as WaSetPosture (recorded, not run) leaves it
  // Expected counts of operations.
  int fleetControl;
  int invasions1944;
  int preVichy;
  int frontPasses;
  int landingPlan;
  int seaOps;
};

TEST_F(WaScript, TheWarScriptRunsItsStepsByYearVichyAndWar) {
  const ScriptCase cases[] = {
      // 1939, no Vichy: the pre-Vichy campaign, no front passes, step 29 before 1944.
      {"1939", 1939, 0, false, false, 70, 3, 1, 1, 0, 1, 0},
      // 1942, Vichy, the US at war with Germany, Italy at war: three more sea operations and 72.
      {"1942 Vichy", 1942, 1, true, true, 70, 3, 1, 0, 6, 1, 3},
      // 1944 (September, 63 not ours): the 1944 invasions at steps 8, 26 and 34; step 29 only.
      {"1944", 1944, 1, false, false, 80, 3, 3, 0, 6, 1, 0},
      // Germany out (posture 99): step 29 is skipped.
      {"1945 Germany out", 1945, 1, false, false, 99, 3, 3, 0, 6, 0, 0},
  };
  for (const ScriptCase& c : cases) {
    // Each row starts from a new map and an empty log; otherwise the counts would add up from row
    // to row.
    SetUp();
    gYear = c.year;
    gVichyCreated = c.vichy;
    Area(66, PLAYER_GER, 2);
    Area(72, PLAYER_GER, 2);
    Area(53, PLAYER_GER, 2);
    Area(51, PLAYER_GER, 2);
    Area(50, PLAYER_GER, 2);
    gNations[1].atWar[PLAYER_UN] = 1;
    gNations[10].atWar[PLAYER_GER] = c.usAtWarWithGermany ? 1 : 0;
    gNations[3].atWar[PLAYER_UN] = c.italyAtWar ? 1 : 0;
    gNations[2].atWar[PLAYER_UN] = 1;
    gWaScriptOps.WaSetPosture = [] { Rec("WaSetPosture"); };
    // The recorder in place of WaSetPosture writes no posture, so the value set here is the one
    // the script finds. With 99 the landing plan count drops to 0.
    gAiPosture[PLAYER_UN] = c.posture;
    // Any value other than 27 would do: the check after the run then shows that the script itself
    // wrote 27.
    gWaFleetSeaArea = 74;
    WaTurnScript(state_);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(state_[0], 0u);
    EXPECT_EQ(gWaFleetSeaArea, 27u) << "set at the start of the turn";
    EXPECT_EQ(Count("WaFleetControl"), c.fleetControl);
    EXPECT_EQ(Count("WaPacificInvasions1944"), c.invasions1944);
    EXPECT_EQ(Count("WaPreVichyCampaign"), c.preVichy);
    int fronts = 0;
    // rfind with position 0 tests for a prefix. "WaFrontSteps" contains "Front" but does not start
    // with it, so only the AiFrontPass entries count.
    for (const auto& s : gLog) fronts += s.rfind("Front", 0) == 0 ? 1 : 0;
    EXPECT_EQ(fronts, c.frontPasses);
    EXPECT_EQ(Count("WaLandingPlan"), c.landingPlan);
    EXPECT_EQ(Count("SeaOp53") + Count("SeaOp51") + Count("SeaOp50"), c.seaOps);
    EXPECT_EQ(Has("SeaOp72"), c.italyAtWar);
    EXPECT_TRUE(Has("SeaOp66")) << "66 is German and at war with us";
    EXPECT_EQ(Count("WaConvoyPlan"), 2);
    EXPECT_EQ(Count("WaReinforceFrontAreas"), 2);
    EXPECT_EQ(Count("WaInvasionBuildUp"), 1);
    // The land, front and campaign steps in their places.
    EXPECT_LT(Pos("WaFleetControl"), Pos("WaInvasionBuildUp"));
    EXPECT_LT(Pos("WaInvasionBuildUp"), Pos("WaPacificInvasions1944"));
    EXPECT_LT(Pos("WaPacificInvasions1943"), Pos("WaDefendAgainstJapan"));
    EXPECT_LT(Pos("WaAirDefenceArea25"), Pos("WaReinforceFrontAreas"));
    EXPECT_LT(Pos("WaGatherTransportsAt158"), Pos("WaOperations46"));
    EXPECT_LT(Pos("WaOperations46"), Pos("WaAttackArea56"));
    EXPECT_LT(Pos("WaInvasionOfGermany"), Pos("WaAttackArea127"));
    EXPECT_LT(Pos("WaAttackArea127"), Pos("WaFixedGarrisonWants"));
    EXPECT_LT(Pos("WaForwardMovesTheatre5"), Pos("WaFrontSteps"));
    EXPECT_LT(Pos("WaFrontSteps"), Pos("WaHeavyBomberMoves"));
    EXPECT_LT(Pos("WaHeavyBomberMoves"), Pos("WaPacificPush"));
    EXPECT_LT(Pos("WaPacificPush"), Pos("WaSubmarineDeployment"));
    // The head's set-up comes first, the closing sequence last and in order.
    EXPECT_EQ(gLog.front(), "WaSetPosture");
    // Each of the five focuses is followed by a return pass, with the joint target reinforced
    // between the first pass and Focus2. The WaConvoyPlan here is the second of the two counted
    // above.
    const std::vector<std::string> tail = {"Reload", "Focus6", "Return", "AiReinforceJointTarget", "Focus2",
                                           "Return", "Focus4", "Return", "Focus5", "Return", "Focus0", "Return",
                                           "Spread", "WaTransportUpkeep", "WaConvoyPlan", "Repair", "EndPass",
                                           "WaCancelBuilds", "WaSupplyDistribution"};
    // Must stop the test on failure, because the slice below would otherwise begin before the
    // start of a shorter log.
    ASSERT_GE(gLog.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(gLog.end() - static_cast<long>(tail.size()), gLog.end()), tail);
    EXPECT_EQ(gAiNationFilter, 37u) << "the last return pass is of the British units";
  }
}

TEST_F(WaScript, SeaClearsChooseTheInvasionAndAttacksOnlyAtWar) {
  // 74 clear: 73 is invaded twice (steps 9 and 11); 59 is not tried.
  gNations[1].atWar[PLAYER_UN] = 1;
  clearSea_ = 74;
  WaTurnScript(state_);
  EXPECT_EQ(Count("WaInvadeArea73"), 2);
  EXPECT_FALSE(Has("Clear59"));
  EXPECT_LT(Pos("Clear74"), Pos("WaInvadeArea73"));
  // At peace with Germany: no sea battle and no operation on 66.
  SetUp();
  // SetUp has set clearSea_ back to 0, but the check is on the log entry: "Clear74" would appear
  // even for a failed attempt, so its absence shows that none was made.
  Area(66, PLAYER_GER, 2);
  gNations[1].atWar[PLAYER_UN] = 0;
  WaTurnScript(state_);
  EXPECT_FALSE(Has("Clear74"));
  EXPECT_FALSE(Has("SeaOp66"));
  EXPECT_FALSE(Has("Attack285")) << "285 is no enemy's";
}

TEST_F(WaScript, ThePostwarScriptsFirstTurnEndsAfterTheRedeployment) {
  gNations[8].atWar[PLAYER_UN] = 1;
  gTurn = 1;
  gYear = 1946;
  WaTurnScriptVsSoviet(state_);
  // Compares the whole log, so this also proves that the first turn does not reach the closing
  // sequence.
  EXPECT_EQ(gLog, (std::vector<std::string>{"AiInitUnitTheatresWesternAllies", "WaEspionageSpending",
                                            "WaPostwarRedeployment"}));
  EXPECT_EQ(state_[0], 0u);

  // A later turn: one draw of the generator whatever the year, the sea chain
  // up to the first sea not cleared, the closing sequence.
  SetUp();
  gNations[8].atWar[PLAYER_UN] = 1;
  gTurn = 2;
  gYear = 1946;
  // Sea 357 is cleared, so the chain goes on to 358; that one fails, so 96 is not reached.
  clearSea_ = 357;
  // A copy of the generator's state before the run. Advancing the copy by one draw below 6 should
  // bring it level with gRandom; the next number from both is then compared, and a script that
  // drew more or less often would leave them out of step.
  MersenneTwister before = gRandom;
  WaTurnScriptVsSoviet(state_);
  MersenneTwister expected = before;
  RandomBelow(expected, 6);
  EXPECT_EQ(RandomBelow(gRandom, 1000000), RandomBelow(expected, 1000000)) << "exactly one draw";
  EXPECT_TRUE(Has("Clear357"));
  EXPECT_TRUE(Has("Clear358"));
  EXPECT_FALSE(Has("Clear96"));
  EXPECT_TRUE(Has("Strike3"));
  EXPECT_EQ(Count("WaFrontPassVsSoviet4"), 1);
  EXPECT_FALSE(Has("SeaOpPostwar201")) << "not before 1948";
  // The post-war turn closes with the end pass, whereas the war script still cancels builds and
  // distributes supplies after it.
  EXPECT_EQ(gLog.back(), "EndPass");
  EXPECT_FALSE(Has("WaCancelBuilds"));
}

// Calls the real WaSetPosture directly, not through the recorded table. The first two rows differ
// only in the year, which moves the posture from 33 to 73; the third keeps 1944 but changes both
// the holder of 62 and the war with Japan, giving 3.
TEST_F(WaScript, PostureByTurnHoldersAndWar) {
  struct Case {
    uint32_t year;
    bool holds62;
    bool usJapanWar;
    uint8_t expected;
  };
  const Case cases[] = {{1943, false, true, 33}, {1944, false, true, 73}, {1944, true, false, 3}};
  for (const Case& c : cases) {
    for (uint32_t a : {63u, 65u, 66u, 72u}) Area(a, PLAYER_GER, 2);
    // There is no SetUp between rows, so everything that varies is written again in each one,
    // including the owner of 62 when it is not German.
    Area(62, c.holds62 ? PLAYER_GER : PLAYER_UN, 2);
    gYear = c.year;
    gTurn = 7;
    gNations[10].atWar[PLAYER_JAP] = c.usJapanWar ? 1 : 0;
    WaSetPosture();
    EXPECT_EQ(gAiPosture[PLAYER_UN], c.expected) << c.year;
  }
}

}  // namespace

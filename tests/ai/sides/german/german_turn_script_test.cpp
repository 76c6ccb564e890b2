// Germany's turn script against a recording of its steps and operations:
// the order of its steps in 1939, in 1940 before and after Vichy, in the
// emergency at home, with Germany out, and the posture's choice of the
// operations from 73; then the script's own steps on the small map (the
// air theatre, the espionage purchases and the cancelling of builds).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/shared/plans/side_frame.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/german/german_turn_script.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "rules/hooks/net_hooks.h"
#include "rules/war_end/surrender.h"
#include "tests/ai/sides/german/german_plan_recorder.h"

namespace {

using Lines = std::vector<std::string>;

// The lines expected at the very end of a turn, both after Vichy and in the emergency at home. The
// tests compare the whole log, so an extra, missing or reordered line here fails both.
const Lines kClosing = {"submarines 1", "fleetto74", "return 1 66 66 1 0", "clear 74 1 4", "return 1 74 74 3 0",
                        "reload 1",     "aircover",  "cancelbuilds",       "repairpass 1", "endpass 1"};

// Sets a peaceful July 1939 with Germany holding its home areas, a neutral west and one Soviet
// area, 200, which becomes a threat only when a test links it and puts a unit there. The tests
// change the date through Turn and the rest through the globals.
class GermanScript : public GermanPlanMap {
 protected:
  void SetUp() override {
    GermanPlanMap::SetUp();
    Areas({63, 64, 65, 66, 67, 68, 70, 72, 73, 97}, PLAYER_GER);
    Areas({49, 50, 51, 53, 56, 58}, PLAYER_NEU);
    Areas({74, 27}, PLAYER_NONE, AREA_KIND_SEA);
    Area(200, PLAYER_SOV, 2);
    gYear = 1939;
    gMonth = 7;
    gTurn = 1;
    gVichyCreated = 0;
    // Above 65, so that with 49 neutral and no war the operations from 73 stay out of the logs the
    // other tests compare in full.
    gAiPosture[PLAYER_GER] = 80;
  }
  // Puts back the globals that tests of this fixture change. A war flag or a player left out of
  // the game would send the next test's turn down another path.
  void TearDown() override {
    gVichyCreated = 0;
    gAiPosture[PLAYER_GER] = 0;
    gPlayerOut[PLAYER_GER] = 0;
    gNations[AI_NATION_GERMANY].atWar[PLAYER_SOV] = 0;
    gNations[AI_NATION_SOVIET].atWar[PLAYER_GER] = 0;
    GermanPlanMap::TearDown();
  }
  // Runs one whole turn at the given date and returns a copy of its log, which stays valid when
  // the next turn clears the live one.
  static Lines Turn(uint32_t year, uint32_t month, uint32_t turn) {
    gYear = year;
    gMonth = month;
    gTurn = turn;
    // Only the log starts afresh. Owners, wars and other map state carry over, so a test can run
    // several turns and change one thing between them.
    gStep.log.clear();
    // A zeroed state starts the script at its beginning. It has to leave slot 0 at zero again,
    // otherwise the phase would be taken as unfinished.
    uint32_t state[10] = {};
    GermanTurnScript(state);
    EXPECT_EQ(state[0], 0u) << "the phase ends after one call";
    return Log();
  }
  static Lines Join(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
};

// The opening lines of a first turn. In the second and third turns tested here "partisans 1"
// stands between the home defence and the espionage, so those tests spell the list out.
const Lines kFront = {"homedefence", "espionage", "coastaldefence"};
// Expected in full turns in this order, but not in the emergency, where only the reinforcement of
// the west remains.
const Lines kMiddle = {"airtheatre", "coregarrisons", "reinforcewest"};

TEST_F(GermanScript, In1939TheOpeningsAndTheEndPassAlone) {
  // With 68 in Allied hands the turn stops after opening1939. Two things differ in the next turn:
  // 68 is German again, which lets the western opening follow, and the turn number is 2, which
  // brings in the partisans.
  gAreas[68].owner = PLAYER_UN;
  EXPECT_EQ(Turn(1939, 7, 1), Join({kFront, kMiddle, {"opening1939", "endpass 1"}}));
  gAreas[68].owner = PLAYER_GER;
  EXPECT_EQ(Turn(1939, 10, 2),
            Join({{"homedefence", "partisans 1", "espionage", "coastaldefence"}, kMiddle,
                  {"opening1939", "openingwest", "attack63and64", "endpass 1"}}))
      << "with 68 German the western opening follows in the same turn";
  EXPECT_EQ(gAiFocusArea, 66u);
  EXPECT_EQ(gAiReturnArea, 66u);
}

TEST_F(GermanScript, In1940BeforeVichyTheWesternOpeningAndTheEndPassAlone) {
  // The turn number alone makes the difference in 1940 as well: turn 1 has neither the partisans
  // nor the attack on 63 and 64, turn 2 has both.
  const Lines partisans = {"homedefence", "partisans 1", "espionage", "coastaldefence"};
  EXPECT_EQ(Turn(1940, 1, 1), Join({kFront, kMiddle, {"openingwest", "endpass 1"}}));
  EXPECT_EQ(Turn(1940, 4, 2), Join({partisans, kMiddle, {"openingwest", "attack63and64", "endpass 1"}}));
}

TEST_F(GermanScript, AfterVichyTheWholeTurnAndTheClosingSequence) {
  gVichyCreated = 1;
  // An enemy-held 65, owned by a nation at war with Germany, is what puts "attack 65 1" between
  // the coastal defence and the western campaign.
  gAreas[65].owner = PLAYER_UN;
  gAreas[65].nation = 9;
  gNations[9].atWar[PLAYER_GER] = 1;
  const Lines turn = Turn(1940, 7, 3);
  // TearDown resets the war flags of Germany and the Soviet Union only, so nation 9's flag is
  // cleared here. The log is already copied, so this does not touch the result.
  gNations[9].atWar[PLAYER_GER] = 0;
  // The western campaign and both invasions are expected twice, once before the air theatre and
  // once after the reinforcement of the west.
  EXPECT_EQ(turn, Join({{"homedefence", "postvichy", "partisans 1", "espionage", "coastaldefence", "attack 65 1",
                         "westcampaign", "invade25", "invade24", "westerndefence"},
                        kMiddle,
                        {"westcampaign", "invade25", "invade24", "seacontrol", "navalwar 1", "strikes", "fleetto371", "fleetdeployment", "navalwar 2",
                         "navalwar 3"},
                        kClosing}));
}

TEST_F(GermanScript, TheEmergencyAtHomeGoesStraightToTheClosingSequence) {
  // Soviet infantry next to both 66 and 67 makes the emergency. The turn then skips the espionage,
  // the campaign and the air theatre, and gathers to 67 before 66.
  Link(200, 66);
  Link(200, 67);
  Unit(UNIT_INFANTRY, PLAYER_SOV, 200);
  gVichyCreated = 1;
  EXPECT_EQ(Turn(1942, 4, 2),
            Join({{"homedefence", "reinforcewest", "repairpass 1", "seacontrol", "navalwar 1", "strikes",
                   "fleetdeployment", "navalwar 2", "navalwar 3", "gathertoarea 67", "gathertoarea 66",
                   "wait 30000"},
                  kClosing}));
}

TEST_F(GermanScript, GermanyOutRunsNothing) {
  gPlayerOut[PLAYER_GER] = 1;
  // Not even the end pass is logged, yet Turn still checks that the phase ends, so a defeated
  // Germany does not hold up the game.
  EXPECT_TRUE(Turn(1941, 4, 2).empty());
}

TEST_F(GermanScript, ThePostureAndTheWestChooseTheOperationsFrom73) {
  // The rows sit on both sides of the limit. Posture 65 gives operations73 alone, even with 49
  // lost. Posture 66 gives nothing, unless 49 is Allied or Germany is at war with the Soviet Union
  // in 1943; then both strike and assault passes follow.
  struct Case {
    const char* name;
    uint32_t posture;
    bool wa49;
    uint32_t year;
    bool atWar;
    Lines ops;
  };
  const Lines both = {"operations73", "strikeandassault 1", "strikeandassault 2"};
  const Case cases[] = {
      {"posture 25", 25, false, 1941, false, {"operations73"}},
      {"posture 65, even with 49 lost", 65, true, 1941, false, {"operations73"}},
      {"posture 66", 66, false, 1941, false, {}},
      {"posture 66 with 49 lost", 66, true, 1941, false, both},
      {"at war with the Soviet Union in 1943", 80, false, 1943, true, both},
      {"at war in 1942", 80, false, 1942, true, {}},
  };
  gVichyCreated = 1;
  for (const Case& c : cases) {
    gAiPosture[PLAYER_GER] = static_cast<uint8_t>(c.posture);
    gAreas[49].owner = c.wa49 ? PLAYER_UN : PLAYER_NEU;
    gNations[AI_NATION_GERMANY].atWar[PLAYER_SOV] = c.atWar ? 1 : 0;
    Turn(c.year, 10, 2);
    Lines ops;
    for (const std::string& s : Log()) {
      // The rest of the turn changes with the war and the year, so only the lines under test are
      // compared. The prefix catches both numbered passes.
      if (s == "operations73" || s.rfind("strikeandassault", 0) == 0) ops.push_back(s);
    }
    EXPECT_EQ(ops, c.ops) << c.name;
  }
}

TEST_F(GermanScript, TheFrontPassesRunOnceTheSovietUnionFightsGermanyAfterVichy) {
  gVichyCreated = 1;
  // The flag in the Soviet row, towards Germany, is the one set here; the other tests of this war
  // set the German row.
  gNations[AI_NATION_SOVIET].atWar[PLAYER_GER] = 1;
  Turn(1941, 10, 2);
  // The last number is the round, 1 to 3, and within each round the pass for 3 comes before the
  // pass for 4.
  EXPECT_EQ(Calls("frontpass"), (Lines{"frontpass 1 3 1", "frontpass 1 4 1", "frontpass 1 3 2", "frontpass 1 4 2",
                                       "frontpass 1 3 3", "frontpass 1 4 3"}));
}

TEST_F(GermanScript, TheLaterYearsFollowTheWarAndTheBalkans) {
  struct Case {
    const char* name;
    bool atWar;
    bool balkans;  // 88 and 89 German
    uint32_t year;
    uint32_t month;
    Lines before;  // the fronts before the air theatre
    Lines after;   // after the reinforcement of the west, before the sea control and the naval war
  };
  const Lines west = {"westcampaign", "invade25", "invade24", "westerndefence"};
  const Lines east = {"eastattacks", "westerndefence", "eastfront 2", "eastfront 3", "eastfront 4",
                      "eastfront 5", "invade25",       "invade24",    "eastsea"};
  const Lines quiet = {"fleetto371", "invade25", "invade24", "armourmoves"};
  // The two rows at war differ only before the air theatre: in January 1944 the western defence
  // comes first, in July 1942 it waits for two eastern fronts. With the Balkans held in peace,
  // July 1941 and April 1942 give the eastern list, April 1941 and January 1942 the quiet one.
  const Case cases[] = {
      {"at war in 1942",
       true,
       true,
       1942,
       7,
       {"eastfront 1", "eastfront 2", "westerndefence", "eastsea"},
       {"eastsea", "seacontrol", "wait 30000", "eastfront 3", "eastfront 4", "eastfront 5"}},
      {"at war in 1944, January",
       true,
       true,
       1944,
       1,
       {"westerndefence", "eastfront 1", "eastfront 2", "eastsea"},
       {"eastsea", "seacontrol", "wait 30000", "eastfront 3", "eastfront 4", "eastfront 5"}},
      {"the Balkans held, July 1941", false, true, 1941, 7, {}, east},
      {"the Balkans held, April 1942", false, true, 1942, 4, west, east},
      {"the Balkans held, April 1941", false, true, 1941, 4, west, quiet},
      {"the Balkans held, January 1942", false, true, 1942, 1, west, quiet},
      {"the Balkans not held", false, false, 1942, 7, {}, {"westcampaign", "invade25", "invade24"}},
  };
  gVichyCreated = 1;
  Area(88, PLAYER_GER, 2);
  Area(89, PLAYER_GER, 2);
  for (const Case& c : cases) {
    gNations[AI_NATION_GERMANY].atWar[PLAYER_SOV] = c.atWar ? 1 : 0;
    // 88 stays German throughout, so losing 89 alone is enough for the Balkans to count as not
    // held.
    gAreas[89].owner = c.balkans ? PLAYER_GER : PLAYER_SOV;
    const Lines turn = Turn(c.year, c.month, 2);
    const int coastal = Index("coastaldefence");
    const int air = Index("airtheatre");
    const int reinforce = Index("reinforcewest");
    // The turns at war log a sea control of their own earlier on, so there the after list contains
    // one and a second stands directly before the naval war.
    const int naval = Index("navalwar 1");
    // Fatal on purpose: with a line absent or out of order, the iterator ranges below would run
    // backwards or start outside the log.
    ASSERT_TRUE(coastal >= 0 && air > coastal && reinforce > air && naval > reinforce) << c.name;
    EXPECT_EQ(Lines(turn.begin() + coastal + 1, turn.begin() + air), c.before) << c.name;
    // Step 11's sea control stands right before the naval war.
    EXPECT_EQ(Lines(turn.begin() + reinforce + 1, turn.begin() + naval - 1), c.after) << c.name;
  }
}

// --- The script's own steps ---------------------------------------------------------------

class GermanScriptOwnSteps : public GermanScript {};

TEST_F(GermanScriptOwnSteps, EveryGermanFighterAndCarrierAirgroupFliesInTheatre2) {
  const uint32_t fighter = Unit(UNIT_FIGHTER, PLAYER_GER, 66);
  const uint32_t airgroup = Unit(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 66);
  const uint32_t bomber = Unit(UNIT_TACTICAL_BOMBER, PLAYER_GER, 66);
  const uint32_t allied = Unit(UNIT_FIGHTER, PLAYER_UN, 200);
  // All four start in theatre 4, so a change and the lack of one both show. The bomber has the
  // wrong type and the Allied fighter the wrong owner.
  for (const uint32_t u : {fighter, airgroup, bomber, allied}) gUnits[u].theatre = 4;
  GermanAssignAirTheatre();
  EXPECT_EQ(gUnits[fighter].theatre, 2);
  EXPECT_EQ(gUnits[airgroup].theatre, 2);
  EXPECT_EQ(gUnits[bomber].theatre, 4);
  EXPECT_EQ(gUnits[allied].theatre, 4);
}

// Espionage bought from the bank of supply: each threshold read once at the
// start of its block, four more purchases when rich, none that is not paid.
TEST_F(GermanScriptOwnSteps, EspionageBuysWhatFallsBehindAndOnlyWhatIsPaid) {
  struct Case {
    const char* name;
    uint32_t bank;
    uint32_t tally;  // Germany's supply units as last tallied
    uint32_t security, spies, sigint;
    uint32_t bankLeft;
  };
  // The results fit prices of 5 for security, 3 for a spy and 3 for signals. Poor: 20 - 5 - 3 - 3
  // = 9. Rich: 30 - 25 - 3 = 2, too little for a second spy or for signals. A tally of 150 is
  // still poor, 151 is rich.
  const Case cases[] = {
      {"poor: one of each", 20, 150, 3, 1, 1, 9},
      {"rich: five security, then what is left", 30, 151, 7, 1, 0, 2},
      {"nothing paid without the bank", 2, 151, 2, 0, 0, 2},
  };
  for (const Case& c : cases) {
    // The state is written anew for every case, because the case before has spent the bank and
    // raised the levels.
    gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;
    gBankedSupply[PLAYER_GER] = c.bank;
    gAiUnitTally[PLAYER_GER][UNIT_SUPPLY] = c.tally;
    gSecurity[PLAYER_GER] = 2;                // half of it is 1
    gSpies[PLAYER_UN][PLAYER_GER] = 2;        // above 1: security is bought
    gSecurity[PLAYER_UN] = 2;                 // half of it is 1
    gSpies[PLAYER_GER][PLAYER_UN] = 0;        // below 1: a spy is bought
    gSigint[PLAYER_GER] = 0;                  // below 1: signals are bought
    GermanEspionageSpending();
    EXPECT_EQ(gSecurity[PLAYER_GER], c.security) << c.name;
    EXPECT_EQ(gSpies[PLAYER_GER][PLAYER_UN], c.spies) << c.name;
    EXPECT_EQ(gSigint[PLAYER_GER], c.sigint) << c.name;
    EXPECT_EQ(gBankedSupply[PLAYER_GER], c.bankLeft) << c.name;
  }
  // The TearDown of GermanScript does not touch this option, so the test switches it off itself.
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 0;
}

TEST_F(GermanScriptOwnSteps, CancelledBuildsRefundTheirBuildAreaAndReachThePeers) {
  // Static because the hook is a lambda without captures, which can reach only static storage. It
  // outlives the test body, hence the clear when the test is repeated.
  static std::vector<uint32_t> sent;
  sent.clear();
  gNetHooks.NetSendAreaRecord = [](int32_t, uint32_t area, int32_t) { sent.push_back(area); };
  const auto building = [](uint32_t type, uint32_t remaining) {
    const uint32_t id = Unit(type, PLAYER_GER, 66);
    gUnits[id].buildArea = 66;
    gUnits[id].buildRemaining = remaining;
    return id;
  };
  // The two fleets sit on either side of the limit: 5 turns left is cancelled, 4 is kept. The
  // infantry with 900 left shows that the fleets' limit does not apply to it.
  const uint32_t longFleet = building(UNIT_HEAVY_FLEET, 5);
  const uint32_t shortFleet = building(UNIT_HEAVY_FLEET, 4);
  const uint32_t infantry = building(UNIT_INFANTRY, 900);
  gAreas[66].resPool = 0;
  GermanCancelBuilds();  // no end date on this map: 999 seasons
  // The hooks go back as soon as the step is done, so nothing after it, the teardown included,
  // adds to the list.
  ResetNetHooks();
  EXPECT_FALSE(IsUnitType(gUnits[longFleet].type)) << "more than 4 turns of construction left";
  EXPECT_EQ(gUnits[shortFleet].type, UNIT_HEAVY_FLEET);
  EXPECT_EQ(gUnits[infantry].type, UNIT_INFANTRY) << "within the 999 seasons";
  // One cancelled build gives one record sent, for the area it was being built in.
  EXPECT_EQ(sent, (std::vector<uint32_t>{66}));
}

}  // namespace

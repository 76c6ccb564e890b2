// The turn entry: the dispatch to the side scripts, players without one,
// the resumed passes of a script that spreads its work, the theatres of the
// first turn, the "-a" save, and the carriers' reload.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ai/shared/frame/side_plans.h"
#include "ai/shared/frame/turn_entry.h"
#include "engine/random.h"
#include "game/save/save_game.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

std::vector<std::string> gScripts;

class TurnEntry : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    gScripts.clear();
    gAiSidePlans.GermanTurnScript = [](uint32_t s[10]) { Ran("German", s); };
    gAiSidePlans.JapaneseTurnScript = [](uint32_t s[10]) { Ran("Japanese", s); };
    gAiSidePlans.SovietTurnScript = [](uint32_t s[10]) { Ran("Soviet", s); };
    gAiSidePlans.SovietTurnScriptVsWa = [](uint32_t s[10]) { Ran("Soviet vs WA", s); };
    gAiSidePlans.WaTurnScript = [](uint32_t s[10]) { Ran("WA", s); };
    gAiSidePlans.WaTurnScriptVsSoviet = [](uint32_t s[10]) { Ran("WA vs Soviet", s); };
    gAiSidePlans.ChineseTurnScript = [](uint32_t s[10]) { Ran("Chinese", s); };
  }
  static void Ran(const char* name, uint32_t state[10]) {
    gScripts.emplace_back(name);
    state[0] = 0;
  }
  uint32_t state_[10] = {};
};

TEST_F(TurnEntry, EachPlayerGoesToItsSidesScript) {
  struct Case {
    uint32_t player;
    bool postWar;
    const char* script;  // null: none
  };
  const Case cases[] = {
      {PLAYER_GER, false, "German"},  {PLAYER_JAP, false, "Japanese"},   {PLAYER_SOV, false, "Soviet"},
      {PLAYER_SOV, true, "Soviet vs WA"}, {PLAYER_UN, false, "WA"},      {PLAYER_UN, true, "WA vs Soviet"},
      {PLAYER_CHI, false, "Chinese"}, {PLAYER_NONE, false, nullptr},     {PLAYER_NEU, false, nullptr},
      {9, false, nullptr},
  };
  for (const Case& c : cases) {
    gScripts.clear();
    gNations[8].atWar[PLAYER_UN] = c.postWar ? 1 : 0;
    state_[0] = 0;
    EXPECT_EQ(AiTakeTurn(c.player, state_), 0u) << c.player;
    if (c.script == nullptr) {
      EXPECT_TRUE(gScripts.empty()) << c.player;
    } else {
      EXPECT_EQ(gScripts, std::vector<std::string>{c.script}) << c.player;
    }
  }
  // A player without a script returns its word 0 as it stands.
  state_[0] = 4;
  EXPECT_EQ(AiTakeTurn(PLAYER_NEU, state_), 4u);
}

// A script of three steps whose second stops once: the first pass runs the
// head, step 1 and step 2 up to its stop; the second pass only step 2 (which
// finishes) and step 3.
std::vector<std::string> gSteps;
bool gSecondStops = true;

TEST_F(TurnEntry, AResumedPassRunsTheStoppedStepAndTheStepsAfterItOnce) {
  static constexpr AiScriptStepFn kSteps[] = {
      [](uint32_t, uint32_t[10]) {
        gSteps.emplace_back("first");
        return true;
      },
      [](uint32_t, uint32_t s[10]) {
        gSteps.emplace_back(s[0] == 0 ? "second" : "second resumed at " + std::to_string(s[1]));
        if (!gSecondStops) return true;
        gSecondStops = false;
        s[1] = 17;  // the step's own resume point
        return false;
      },
      [](uint32_t, uint32_t s[10]) {
        gSteps.emplace_back(s[0] == 0 ? "third" : "third with word 0 set");
        return true;
      },
  };
  gAiSidePlans.GermanTurnScript = [](uint32_t s[10]) { AiRunScript(PLAYER_GER, 0, s, kSteps, 3); };
  gSteps.clear();
  gSecondStops = true;
  gAiGarrisonTable[5].words[UNIT_INFANTRY] = 3;
  EXPECT_EQ(AiTakeTurn(PLAYER_GER, state_), AI_STEP_PENDING);
  EXPECT_EQ(gAiGarrisonTable[5].words[UNIT_INFANTRY], 0) << "the head cleared the wants";
  EXPECT_EQ(gSteps, (std::vector<std::string>{"first", "second"}));
  // The wants written before the stop survive the next pass: the head does
  // not run again.
  gAiGarrisonTable[5].words[UNIT_INFANTRY] = 2;
  EXPECT_EQ(AiTakeTurn(PLAYER_GER, state_), 0u);
  EXPECT_EQ(gSteps, (std::vector<std::string>{"first", "second", "second resumed at 17", "third"}));
  EXPECT_EQ(gAiGarrisonTable[5].words[UNIT_INFANTRY], 2);
  EXPECT_EQ(state_[AI_WORD_RESUME_STEP], 0u);
}

TEST_F(TurnEntry, TheFirstTurnsTheatresAreAssignedOnceEvenOverResumedPasses) {
  gAreaCount = AREA_SLOTS;
  gTurn = 1;
  static uint32_t passes = 0;
  passes = 0;
  gAiSidePlans.SovietTurnScript = [](uint32_t s[10]) { s[0] = ++passes < 3 ? AI_STEP_PENDING : 0; };
  EXPECT_EQ(AiTakeTurn(PLAYER_SOV, state_), AI_STEP_PENDING);
  EXPECT_EQ(gAreas[290].theatre, 6);
  gAreas[290].theatre = 0;  // so a second assignment would show
  EXPECT_EQ(AiTakeTurn(PLAYER_SOV, state_), AI_STEP_PENDING);
  EXPECT_EQ(AiTakeTurn(PLAYER_SOV, state_), 0u);
  EXPECT_EQ(gAreas[290].theatre, 0);
  gTurn = 2;
  state_[0] = 0;
  AiTakeTurn(PLAYER_SOV, state_);
  EXPECT_EQ(gAreas[290].theatre, 0) << "not after the first turn";
}

TEST_F(TurnEntry, TheAutomaticSaveFollowsTheWesternAlliedPhaseNamedOnce) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ai_autosave_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::u16string folder = (dir / "").u16string();
  WideCopyN(gSaveFolder, SAVE_FOLDER_CHARS, folder.c_str());
  gAiAutoSave = 1;
  gTurn = 7;
  for (uint32_t p : {PLAYER_GER, PLAYER_JAP, PLAYER_SOV, PLAYER_CHI}) AiTakeTurn(p, state_);
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "only after the Western Allies";
  static bool pending = true;
  pending = true;
  gAiSidePlans.WaTurnScript = [](uint32_t s[10]) { s[0] = pending ? AI_STEP_PENDING : 0; };
  AiTakeTurn(PLAYER_UN, state_);
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "not while the phase goes on";
  pending = false;
  AiTakeTurn(PLAYER_UN, state_);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"Aisave007.sav"});
  gAiAutoSave = 0;
  gSaveFolder[0] = 0;
  std::filesystem::remove_all(dir);
}

// The "-a" save written at the end of a Western Allied movement phase:
// loading it goes on with production (no second movement phase) and the
// generator in it is the one the game goes on with, not a fresh seed.
TEST_F(TurnEntry, TheAutomaticSaveResumesAfterTheMovementPhaseWithTheSameGenerator) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ai_autosave_resume_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::u16string folder = (dir / "").u16string();
  WideCopyN(gSaveFolder, SAVE_FOLDER_CHARS, folder.c_str());
  gAiAutoSave = 1;
  gTurn = 3;
  gPhase = PHASE_MOVEMENT;
  SeedTwister(gRandom, 1234);
  RandomBelow(gRandom, 100);
  AiTakeTurn(PLAYER_UN, state_);
  EXPECT_EQ(gPhase, static_cast<uint32_t>(PHASE_MOVEMENT)) << "the running game stays in its phase";
  std::vector<int32_t> expected;
  for (int i = 0; i < 8; ++i) expected.push_back(RandomBelow(gRandom, 1000000));
  gPhase = PHASE_MOVEMENT;
  ASSERT_TRUE(LoadGame(u"Aisave003", false, nullptr, false));
  EXPECT_EQ(gPhase, static_cast<uint32_t>(PHASE_PRODUCTION_START)) << "the movement phase is over in the file";
  EXPECT_EQ(gAiTurnState[0], 0u);
  std::vector<int32_t> drawn;
  for (int i = 0; i < 8; ++i) drawn.push_back(RandomBelow(gRandom, 1000000));
  EXPECT_EQ(drawn, expected) << "the loaded game draws what the saving game drew";
  gAiAutoSave = 0;
  gSaveFolder[0] = 0;
  std::filesystem::remove_all(dir);
}

// Carrier fleets at sea 10: an empty German one, a German one carrying an
// airgroup, an empty US one; airgroups in land area 1.
TEST_F(TurnEntry, EmptyCarriersTakeOneAirgroupOfTheirNation) {
  Area(1, PLAYER_UN, 2);
  Area(10, PLAYER_NONE, AREA_KIND_SEA);
  Link(1, 10, 3);
  const uint32_t carrier = Unit(UNIT_CARRIER_FLEET, PLAYER_UN, 10);
  gUnits[carrier].nation = 10;
  const uint32_t british = Unit(UNIT_CARRIER_AIRGROUP, PLAYER_UN, 1);  // nation 9
  const uint32_t usFirst = Unit(UNIT_CARRIER_AIRGROUP, PLAYER_UN, 1);
  const uint32_t usSecond = Unit(UNIT_CARRIER_AIRGROUP, PLAYER_UN, 1);
  for (uint32_t a : {usFirst, usSecond}) gUnits[a].nation = 10;
  const uint32_t loaded = Unit(UNIT_CARRIER_FLEET, PLAYER_UN, 10);
  const uint32_t aboard = Unit(UNIT_CARRIER_AIRGROUP, PLAYER_UN, 10);
  LoadOnto(loaded, aboard);

  AiReloadCarriers(PLAYER_UN);
  EXPECT_EQ(CarrierFleetOf(usFirst), carrier) << "the first free airgroup of its nation, in id order";
  EXPECT_EQ(gUnits[usFirst].area, 10u);
  EXPECT_EQ(CarrierFleetOf(usSecond), 0u);
  EXPECT_EQ(CarrierFleetOf(british), 0u) << "another nation's, while the United States is not at war with Japan";
  EXPECT_EQ(CarrierFleetOf(aboard), loaded) << "a carrier that carries gets no second airgroup";

  // At war with Japan any nation's airgroup will do.
  const uint32_t second = Unit(UNIT_CARRIER_FLEET, PLAYER_UN, 10);
  gUnits[second].nation = 10;
  gNations[10].atWar[PLAYER_JAP] = 1;
  AiReloadCarriers(PLAYER_UN);
  EXPECT_EQ(CarrierFleetOf(british), second);
}

TEST_F(TurnEntry, APassSpendsItsBudgetByUnitsExamined) {
  state_[0] = 0;
  AiTakeTurn(PLAYER_NEU, state_);
  EXPECT_EQ(AiSliceWork(), 0u);
  EXPECT_FALSE(AiSliceSpent(AI_SLICE_UNITS - 1));
  EXPECT_TRUE(AiSliceSpent(1));
  AiTakeTurn(PLAYER_NEU, state_);
  EXPECT_EQ(AiSliceWork(), 0u) << "every pass starts with the whole budget";
}

}  // namespace

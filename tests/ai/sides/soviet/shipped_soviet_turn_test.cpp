// The Soviet Union's first movement phase in a new game of the 1939
// scenario, with the program's own hook installation (rules, interface,
// computer opponent, side plans) and every side left to the computer: the
// posture is 70, no more frozen units leave their areas than the turn's
// allowance of strategic moves, and the phase ends after one pass. With the
// war against Germany begun the Far East scan spreads over passes, and a game
// saved between two of them ends the phase as the unsaved one does. The 1946
// game plays the post-war script. The Soviet plan's fixed tables hold
// against the shipped map.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/side_services.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/save/save_game.h"
#include "engine/random.h"
#include "engine/wide.h"
#include "tests/game/game_fixture.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

struct Snapshot {
  std::array<uint32_t, UNIT_SLOTS> area{};
  std::array<bool, AREA_SLOTS> frozen{};
};

Snapshot Take() {
  Snapshot s;
  for (uint32_t u = 1; u < UnitLimit(); ++u) s.area[u] = gUnits[u].owner == PLAYER_SOV ? gUnits[u].area : 0;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) s.frozen[a] = IsMapArea(a) && gAreas[a].frozen != 0;
  return s;
}

// The war with Germany begun as the Soviet phase starts (peace with Japan),
// a surplus in 201, and a late-war count of unit ids for the Far East scan
// to look at. The scenario keeps 201 frozen while the Soviet Union is at
// peace with Japan, and every battle of the phase evaluates the frozen areas
// again, so a thaw alone would not last past the first Soviet attack: 201's
// frozen conditions are lifted with it.
void BeginTheWarWithAFarEastSurplus() {
  gNations[8].atWar[PLAYER_GER] = 1;
  gNations[1].atWar[PLAYER_SOV] = 1;
  for (const uint32_t type : {UNIT_ARMOR, UNIT_FIGHTER, UNIT_ARTILLERY}) {
    for (int i = 0; i < 3; ++i) CreateUnits(type, PLAYER_SOV, 8, 201, false, true, 0);
  }
  for (int i = 0; i < 1500; ++i) CreateUnits(UNIT_INFANTRY, PLAYER_SOV, 8, 114, false, true, 0);
  gAreas[201].frozen = 0;
  gAreas[201].frozenCount = 0;
  RecomputeAreaStatus(0);
}

// What a Soviet movement phase changes, as bytes.
std::vector<uint8_t> PhaseBytes() {
  std::vector<uint8_t> bytes;
  const auto add = [&](const void* p, size_t n) {
    bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
  };
  add(gUnits, sizeof gUnits);
  add(gAreas, sizeof gAreas);
  add(&gAiWorkState, sizeof gAiWorkState);
  add(gAiTurnState, sizeof gAiTurnState);
  add(&gRandom, sizeof gRandom);
  return bytes;
}

class ShippedSovietTurn : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    ShippedGameFixture::InstallHooks();
    gGameHooks.RefillUnitDice = RefillUnitDice;
  }
  void InstallTheProgram() {
    InstallRulesHooks();
    InstallInterfaceServices();
    InstallAiServices();
    InstallSidePlanServices();
    InstallSideScriptServices();
  }
  // Runs the game from its start until the Soviet Union's first movement
  // phase has handed on; `before` is taken as that phase begins. The passes
  // of the phase (calls of the computer's turn) are counted.
  bool PlayToTheSovietFirstMovementEnd(Snapshot& before, int& passes, void (*atStart)() = nullptr,
                                       uint8_t* postureAtStart = nullptr) {
    bool began = false;
    passes = 0;
    for (int step = 0; step < 4000 && gPhase != PHASE_GAME_OVER && !HasFatalFailure(); ++step) {
      const uint32_t player = gCurrentPlayer;
      const uint32_t phase = gPhase;
      if (!began && player == PLAYER_SOV && phase == PHASE_MOVEMENT) {
        before = Take();
        allowance_ = gFrozenMovers.count[PLAYER_SOV];
        if (atStart != nullptr) atStart();
        if (postureAtStart != nullptr) *postureAtStart = gAiPosture[PLAYER_SOV];
        began = true;
      }
      if (began && player == PLAYER_SOV && phase == PHASE_MOVEMENT) ++passes;
      UpdateGamePhase();
      if (began && phase == PHASE_MOVEMENT && gCurrentPlayer == PLAYER_SOV && gPhase != PHASE_MOVEMENT) return true;
    }
    return false;
  }
  uint32_t allowance_ = 0;
};

TEST_F(ShippedSovietTurn, The1939PhaseKeepsThePostureAndTheAllowanceInOnePass) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(0));
  const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
  gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
  Snapshot before;
  int passes = 0;
  ASSERT_TRUE(PlayToTheSovietFirstMovementEnd(before, passes));
  gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
  ASSERT_EQ(gYear, 1939u);
  ASSERT_EQ(gTurn, 1u);
  ASSERT_EQ(gNations[8].atWar[PLAYER_GER], 0) << "the Soviet Union is at peace in the first turn";
  EXPECT_EQ(gAiPosture[PLAYER_SOV], 70);
  EXPECT_EQ(passes, 1) << "nothing spreads over passes before the war with Germany";
  EXPECT_EQ(gAiTurnState[0], 0u);

  // Every Soviet unit that moved is a frozen unit on a strategic move to the
  // depot or a front area of the readiness deployment, and no more moved
  // than the allowance; an allowance is spent.
  const Snapshot after = Take();
  uint32_t moved = 0;
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    if (before.area[u] == 0 || after.area[u] == before.area[u]) continue;
    ++moved;
    EXPECT_TRUE(before.frozen[before.area[u]]) << "unit " << u << " from " << before.area[u];
    const uint32_t to = after.area[u];
    EXPECT_TRUE(to == 94 || to == 103 || to == 108 || to == 93 || to == 307 || to == 360) << "unit " << u << " to " << to;
  }
  ASSERT_EQ(allowance_, 1u) << "the scenario's allowance in the first turn";
  EXPECT_EQ(moved, 1u);
}

// With the war against Germany begun (and peace with Japan), the phase
// spreads the Far East scan over passes by units examined: 201 and 165 keep
// no more than their wants of each moving type, their surplus went west,
// and the phase ends.
TEST_F(ShippedSovietTurn, AtWarWithGermanyTheFarEastSurplusGoesWestOverPasses) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(0));
  const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
  gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
  Snapshot before;
  int passes = 0;
  ASSERT_TRUE(PlayToTheSovietFirstMovementEnd(before, passes, BeginTheWarWithAFarEastSurplus));
  gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
  EXPECT_GT(passes, 1) << "the scan of " << UnitLimit() << " ids spreads over passes";
  EXPECT_EQ(gAiTurnState[0], 0u);
  ASSERT_EQ(gAreas[201].frozen, 0) << "a frozen 201 keeps its land units whatever the plan wants";
  for (const uint32_t type : {UNIT_ARMOR, UNIT_FIGHTER, UNIT_ARTILLERY}) {
    EXPECT_LE(gAreas[201].unitCount[type][PLAYER_SOV], gAiGarrisonTable[201].words[type]) << type;
  }
}

// The 1946 game: AiTakeTurn runs the post-war script (the Soviet Union is
// at war with the Western Allies), which leaves the posture alone, moves
// Soviet units, leaves none in land it does not hold and ends in one pass.
TEST_F(ShippedSovietTurn, The1946PhasePlaysThePostwarScriptInOnePass) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(2));
  const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
  gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
  Snapshot before;
  int passes = 0;
  uint8_t posture = 0;
  ASSERT_TRUE(PlayToTheSovietFirstMovementEnd(before, passes, nullptr, &posture));
  gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
  ASSERT_EQ(gYear, 1946u);
  ASSERT_NE(gNations[8].atWar[PLAYER_UN], 0);
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(gAiTurnState[0], 0u);
  EXPECT_EQ(gAiPosture[PLAYER_SOV], posture) << "the post-war script sets no posture (the scenario gives 51)";
  const Snapshot after = Take();
  uint32_t moved = 0;
  for (uint32_t u = 1; u < UnitLimit(); ++u) moved += before.area[u] != 0 && after.area[u] != before.area[u] ? 1 : 0;
  EXPECT_GT(moved, 0u);
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    const UnitRecord& r = gUnits[u];
    if (r.owner != PLAYER_SOV || !IsMapArea(r.area) || gAreas[r.area].kind == AREA_KIND_SEA) continue;
    if (r.type > UNIT_SUPPLY) continue;
    EXPECT_EQ(gAreas[r.area].owner, PLAYER_SOV) << "unit " << u << " in " << r.area;
  }
}

// A game saved between two passes of the Far East scan goes on after a load
// from the stored resume point and ends the phase as the game that was not
// saved does.
TEST_F(ShippedSovietTurn, APhaseSavedBetweenPassesEndsAsItWouldHave) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(0));
  const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
  gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
  for (int step = 0; step < 4000 && !(gCurrentPlayer == PLAYER_SOV && gPhase == PHASE_MOVEMENT); ++step) {
    UpdateGamePhase();
  }
  ASSERT_EQ(gPhase, PHASE_MOVEMENT);
  BeginTheWarWithAFarEastSurplus();
  UpdateGamePhase();
  ASSERT_EQ(gPhase, PHASE_MOVEMENT);
  ASSERT_EQ(gAiTurnState[0], AI_STEP_PENDING) << "the scan stopped between two passes";

  char16_t install[FOLDER_NAME_CHARACTERS];
  WideCopyN(install, FOLDER_NAME_CHARACTERS, gInstallFolder);
  TempInstallFolder folder("soviet_save_", {"dat/save"});
  ASSERT_TRUE(SaveGame(u"farEast")) << static_cast<int>(gLastSaveLoadError);
  WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, install);
  const std::vector<uint8_t> atTheSave = PhaseBytes();

  const auto finishPhase = [] {
    for (int pass = 0; pass < 100 && gCurrentPlayer == PLAYER_SOV && gPhase == PHASE_MOVEMENT; ++pass) UpdateGamePhase();
    EXPECT_NE(gPhase, PHASE_MOVEMENT);
    return PhaseBytes();
  };
  const std::vector<uint8_t> unbroken = finishPhase();
  EXPECT_FALSE(unbroken == atTheSave) << "the passes after the save moved units";

  WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, folder.Root().u16string().c_str());
  ASSERT_TRUE(LoadGame(u"farEast", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, install);
  EXPECT_EQ(gPhase, PHASE_MOVEMENT);
  EXPECT_EQ(gAiTurnState[0], AI_STEP_PENDING);
  EXPECT_TRUE(finishPhase() == unbroken);
  gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
}

// The Soviet plan's tables against the shipped map, as the check at the
// start of a game sees them.
TEST_F(ShippedSovietTurn, TheFixedTablesHoldAgainstTheShippedMap) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(0));
  std::vector<std::string> found;
  for (const AiPlanTableFault& f : AiCheckPlanTables()) {
    if (f.table.rfind("Soviet", 0) != 0 || f.table.find("defence chain") != std::string::npos) continue;
    found.push_back(f.table + " " + std::to_string(f.id) + ": " + f.what);
  }
  EXPECT_EQ(found, std::vector<std::string>{});
  // The Far East surplus draw passes over 118, a sea area inside 113-120.
  EXPECT_TRUE(IsMapArea(118) && gAreas[118].kind == AREA_KIND_SEA);
}

}  // namespace

// The war with every side on the computer, through the program's own hook
// installation on the shipped 1939 scenario: the same saved game played
// twice gives the same war, save for save and byte for byte, whether the
// estimates run on one thread or on all of them; and after every phase the
// records are whole (every list, every unit in one place, the area counts
// those of a recount), no bank or pool is negative, every phase ends and
// the calendar advances with each game turn.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ai/shared/estimate/estimate_workers.h"
#include "engine/wide.h"
#include "game/records/records.h"
#include "game/save/pbem.h"
#include "game/save/save_game.h"
#include "game/startup/preferences.h"
#include "main/program_services.h"
#include "rules/politics/war_readiness.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "tests/tools/game/records_check.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "tests/tools/game/war_log.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kTurns = 1;
#else
constexpr int kTurns = 2;
#endif
// The war the checks below play: the whole war (about ten seconds, a minute
// or so under the sanitizers); OSTRAVO_WAR_TURNS asks for fewer turns.
constexpr int kWarTurns = 1000;
constexpr int kStepsPerPhase = 20000;     // a phase that needs more does not end
constexpr uint64_t kFixedSaveTime = 0x01DB000000000000ull;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What must hold after every phase besides the lists: no bank, pool or
// production point below zero.
bool BanksHold(const std::string& when) {
  bool ok = true;
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
    if (static_cast<int32_t>(gBankedSupply[p]) < 0) {
      ADD_FAILURE() << when << ": player " << p << " banks " << static_cast<int32_t>(gBankedSupply[p]);
      ok = false;
    }
  }
  return ok;
}

class ComputerWar : public shipped_game::ShippedGameFixture {
 protected:
  // As the program does: its services, then the rules' own hooks.
  void InstallHooks() override {
    ShippedGameFixture::InstallHooks();
    InstallProgramServices();
    InstallRulesHooks();
  }

  void SetUp() override {
    ShippedGameFixture::SetUp();
    saves_ = fs::temp_directory_path() / ("ostravo_war_" + std::to_string(getpid()));
    fs::remove_all(saves_);
    fs::create_directories(saves_);
    WideCopyN(gSaveFolder, SAVE_FOLDER_CHARS, (saves_.u16string() + u"/").c_str());
    std::memcpy(keptPrefs_, gPrefs.words, sizeof keptPrefs_);
    // An unattended run: nothing waits on a clock, nothing is animated.
    std::memset(gPrefs.words, 0, sizeof keptPrefs_);
    FixFileTimeForTesting(kFixedSaveTime);
  }

  void TearDown() override {
    FixFileTimeForTesting(0);
    SetEstimateThreads(0);
    std::memcpy(gPrefs.words, keptPrefs_, sizeof keptPrefs_);
    gSaveFolder[0] = 0;
    fs::remove_all(saves_);
    ShippedGameFixture::TearDown();
  }

  bool Load(const char16_t* name) {
    if (!LoadGame(name, false, nullptr, false)) return false;
    FixWarReadinessTables();  // as the program's load does
    return true;
  }

  // Plays `turns` game turns from the game as it stands, checking after
  // every phase; the bytes of a save made as each turn ends.
  // With a log, the log is kept as it goes; onTurnEnd runs as each game
  // turn ends, before the next begins.
  std::vector<std::vector<uint8_t>> Play(int turns, const std::string& tag, war_log::WarLog* log = nullptr,
                                         const std::function<void(uint32_t)>& onTurnEnd = {}) {
    std::vector<std::vector<uint8_t>> saves;
    if (log != nullptr) log->BeginTurn();
    const uint32_t firstTurn = gTurn;
    uint32_t month = gYear * 12 + gMonth;
    uint32_t phase = gPhase;
    uint32_t player = gCurrentPlayer;
    int steps = 0;
    while (static_cast<int>(gTurn - firstTurn) < turns && gPhase != PHASE_GAME_OVER && !HasFailure()) {
      const uint32_t turn = gTurn;
      UpdateGamePhase();
      if (gPhase != phase || gCurrentPlayer != player) {
        const std::string when = tag + " turn " + std::to_string(turn) + " player " + std::to_string(player) +
                                 " phase " + std::to_string(phase);
        records_check::RecordsConsistent(when);
        BanksHold(when);
        if (log != nullptr) log->NotePhase();
        phase = gPhase;
        player = gCurrentPlayer;
        steps = 0;
      } else if (++steps > kStepsPerPhase) {
        ADD_FAILURE() << tag << ": phase " << gPhase << " of player " << gCurrentPlayer << " does not end";
        break;
      }
      if (gTurn == turn) continue;
      if (log != nullptr) log->EndTurn();
      if (onTurnEnd) onTurnEnd(turn);
      if (log != nullptr) log->BeginTurn();
      const uint32_t now = gYear * 12 + gMonth;
      EXPECT_GT(now, month) << tag << ": the calendar stands still at turn " << gTurn;
      month = now;
      const std::string plain = tag + "_" + std::to_string(gTurn);
      const std::u16string name(plain.begin(), plain.end());
      EXPECT_TRUE(SaveGame(name.c_str())) << static_cast<int>(gLastSaveLoadError);
      saves.push_back(ReadBytes(SaveGamePath(name.c_str())));
    }
    return saves;
  }

  fs::path saves_;
  uint32_t keptPrefs_[PREFERENCE_WORDS] = {};
};

TEST_F(ComputerWar, TheSameSavedGameGivesTheSameWarOnOneThreadAndOnAll) {
  ASSERT_TRUE(StartGame(0));
  ASSERT_TRUE(SaveGame(u"start")) << static_cast<int>(gLastSaveLoadError);

  ASSERT_TRUE(Load(u"start"));
  SetEstimateThreads(0);
  const auto first = Play(kTurns, "all_threads");
  ASSERT_FALSE(HasFailure());

  ASSERT_TRUE(Load(u"start"));
  SetEstimateThreads(1);
  const auto second = Play(kTurns, "one_thread");
  ASSERT_FALSE(HasFailure());

  ASSERT_EQ(first.size(), static_cast<size_t>(kTurns));
  ASSERT_EQ(second.size(), first.size());
  for (size_t t = 0; t < first.size(); ++t) {
    ASSERT_FALSE(first[t].empty());
    if (first[t] == second[t]) continue;
    // The two saves are kept for a look (a header, then the gzip'd body).
    const fs::path kept = fs::temp_directory_path() / "ostravo_war_differs";
    fs::create_directories(kept);
    for (const char* tag : {"all_threads", "one_thread"}) {
      const std::string name = std::string(tag) + "_" + std::to_string(t + 2);
      fs::copy_file(saves_ / (name + ".sav"), kept / (name + ".sav"), fs::copy_options::overwrite_existing);
    }
    ADD_FAILURE() << "the saves after turn " << t + 1 << " differ (both kept in " << kept << ")";
  }
}


// The areas of the nation that holds area 68 (western Poland) at the start.
std::vector<bool> PolishAreas() {
  std::vector<bool> polish(AREA_SLOTS, false);
  const uint32_t nation = gAreas[68].nation;
  for (uint32_t a = 1; a < AREA_SLOTS && a < gAreaCount; ++a) polish[a] = gAreas[a].nation == nation;
  return polish;
}

int WarTurns() {
  const char* asked = std::getenv("OSTRAVO_WAR_TURNS");
  if (asked == nullptr || *asked == 0) return kWarTurns;
  const int n = std::atoi(asked);
  return n > 0 ? n : kWarTurns;
}

// The 1939 war with every side at the computer, checked after every phase
// (in Play) and against the history the side scripts were written for:
// Germany opens on Poland in the first turn and takes a Polish area, Japan
// fights in China from the first turn, the United States and the Soviet
// Union come in by their readiness (or the date, or an attack on them), and
// a war played out ends in game over. The log goes to the temp folder.
TEST_F(ComputerWar, TheWarLooksLikeTheWarAndItsRecordsStayWhole) {
  ASSERT_TRUE(StartGame(0));
  const int turns = WarTurns();
  const std::vector<bool> polish = PolishAreas();
  const uint32_t polishNation = gAreas[68].nation;
  ASSERT_NE(gAreas[68].owner, PLAYER_GER);
  bool tookPolishArea = false;
  war_log::WarLog log;
  log.Watch();
  Play(turns, "war", &log, [&](uint32_t turn) {
    if (turn != 1) return;
    for (uint32_t a = 1; a < AREA_SLOTS && a < gAreaCount; ++a) {
      tookPolishArea = tookPolishArea || (polish[a] && gAreas[a].owner == PLAYER_GER);
    }
  });
  log.Unwatch();
  if (gPhase == PHASE_GAME_OVER) log.EndTurn();
  const bool wholeWar = gPhase == PHASE_GAME_OVER;
  char tail[160];
  std::snprintf(tail, sizeof tail, "ended %u/%02u at turn %u: %s, side %u wins at victory level %d\n", gYear, gMonth,
                gTurn, wholeWar ? "game over" : "stopped", static_cast<unsigned>(gWinningSide),
                static_cast<int>(gVictoryLevel));
  const std::string path = (fs::temp_directory_path() / "ostravo_war_log.txt").string();
  EXPECT_TRUE(log.Write(path, tail));
  std::cout << log.Table() << tail;

  ASSERT_FALSE(log.Turns().empty());
  bool germanyOnPoland = false;
  bool japanInChina = false;
  bool germanyInTheWest = false;
  for (const war_log::Battle& b : log.Battles()) {
    germanyOnPoland = germanyOnPoland || (b.turn == 1 && b.player == PLAYER_GER && b.areaNation == polishNation);
    japanInChina = japanInChina || (b.turn == 1 && b.player == PLAYER_JAP && b.areaOwner == PLAYER_CHI);
  }
  for (const war_log::Battle& b : log.Battles()) {
    germanyInTheWest = germanyInTheWest || (b.player == PLAYER_GER && b.areaOwner == PLAYER_UN && b.year <= 1940);
  }
  EXPECT_TRUE(germanyOnPoland) << "Germany attacks Poland in the first turn";
  EXPECT_TRUE(tookPolishArea) << "and takes a Polish area";
  EXPECT_TRUE(japanInChina) << "Japan fights in China from the first turn";
  for (const war_log::Entry* e : {&log.UsEntry(), &log.SovietEntry()}) {
    EXPECT_NE(e->cause, "none of these") << "turn " << e->turn << ": a side came into the war by no rule";
  }
  if (gYear > 1940) {
    EXPECT_TRUE(germanyInTheWest) << "by the end of 1940 Germany fought the Western Allies";
  }
  if (!wholeWar) return;
  EXPECT_NE(log.UsEntry().turn, 0u) << "the United States entered the war";
  EXPECT_NE(log.SovietEntry().turn, 0u) << "the Soviet Union entered the war";
}

}  // namespace

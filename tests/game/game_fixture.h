#pragma once
// A small hand-made world for the game-state tests: cleared tables, unit
// types with classes and costs, a handful of areas, and hooks that record
// what the unit operations told the rest of the program.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"

struct HookLog {
  std::vector<uint32_t> destroyed;   // NetSendUnitDestroyed
  std::vector<uint32_t> moved;       // NetSendUnitMove
  std::vector<uint32_t> synced;      // NetSyncUnit
  std::vector<uint32_t> gone;        // RecordReplayLogUnitGone
  std::vector<uint32_t> replayMoves; // RecordReplayLogMove (unit)
  std::vector<uint32_t> recomputed;  // RecomputeAreaStatus
  std::vector<uint32_t> sounds;      // PlaySoundEntry (category)
  std::vector<uint32_t> battleLosses;  // CountBattleCargoLoss (count)
  uint32_t now = 1000;
  bool editMode = false;
  uint32_t mouseArea = 0;
};

inline HookLog gHookLog;

inline void ClearGameTables() {
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(gUnits, 0, sizeof gUnits);
  std::memset(gAreas, 0, sizeof gAreas);
  std::memset(gNations, 0, sizeof gNations);
  std::memset(gPlayerStates, 0, sizeof gPlayerStates);
  std::memset(gUnitTypes, 0, sizeof gUnitTypes);
  std::memset(&gUnitImageVariantTable, 0, sizeof gUnitImageVariantTable);
  std::memset(&gTurnState, 0, sizeof gTurnState);
  std::memset(&gSelection, 0, sizeof gSelection);
  std::memset(gPlayerOrder, 0, sizeof gPlayerOrder);
  gUnitCount = 0;
  gUnitFreeHead = 0;
  gAreaCount = 0;
  gUnitListDamageCount = 0;
}

inline void InstallRecordingHooks() {
  ResetGameHooks();
  gHookLog = HookLog{};
  gGameHooks.NetSendUnitDestroyed = [](uint32_t u, int32_t) { gHookLog.destroyed.push_back(u); };
  gGameHooks.NetSendUnitMove = [](uint32_t u, uint32_t) { gHookLog.moved.push_back(u); };
  gGameHooks.NetSyncUnit = [](uint32_t u) { gHookLog.synced.push_back(u); };
  gGameHooks.RecordReplayLogUnitGone = [](uint32_t u) { gHookLog.gone.push_back(u); };
  gGameHooks.RecordReplayLogMove = [](uint32_t u, uint32_t, uint32_t) { gHookLog.replayMoves.push_back(u); };
  gGameHooks.RecomputeAreaStatus = [](uint32_t a) { gHookLog.recomputed.push_back(a); };
  gGameHooks.PlaySoundEntry = [](int32_t c, int32_t, int32_t, int32_t, int32_t) {
    gHookLog.sounds.push_back(static_cast<uint32_t>(c));
  };
  gGameHooks.CountBattleCargoLoss = [](uint32_t, uint32_t, bool, uint32_t n) { gHookLog.battleLosses.push_back(n); };
  gGameHooks.Milliseconds = []() { return gHookLog.now; };
  gGameHooks.EditModeActive = []() { return gHookLog.editMode; };
  gGameHooks.AreaUnderMouse = []() { return gHookLog.mouseArea; };
}

// Unit-type values for every player's level: Type of unit, Class and Cost,
// so that walks, carriers and damage capacity behave as in play.
inline void SetTypeValue(uint32_t type, uint32_t attribute, int32_t value) {
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) gUnitTypes[type].sets[p][attribute] = value;
}

inline void InstallUnitTypes() {
  for (uint32_t t = 1; t <= 21; ++t) {
    int32_t kind = 2;     // land
    int32_t cls = 2;      // land combat class
    if (t <= 4) { kind = 1; cls = 1; }                  // air
    if (t >= 12 && t <= 16) { kind = 3; cls = 3; }      // naval
    if (t == UNIT_SUPPLY) cls = 0;                      // not a fighting unit
    if (t >= 17) { kind = 5; cls = 0; }                 // static assets
    SetTypeValue(t, ATTR_TYPE_OF_UNIT, kind);
    SetTypeValue(t, ATTR_CLASS, cls);
    SetTypeValue(t, ATTR_COST, 3);
    SetTypeValue(t, ATTR_SPEED, 4);
  }
  SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_TRANSPORT_CAPACITY, 4);
  SetTypeValue(UNIT_CARRIER_FLEET, ATTR_TRANSPORT_CAPACITY, 2);
  SetTypeValue(UNIT_INFANTRY, ATTR_TRANSPORT_CAPACITY, 1);
  SetTypeValue(UNIT_ARMOR, ATTR_TRANSPORT_CAPACITY, 2);
}

inline void MakeArea(uint32_t id, uint32_t owner, uint32_t kind, uint32_t nation = 1) {
  AreaRecord& a = gAreas[id];
  a.owner = owner;
  a.kind = kind;
  a.nation = nation;
  a.moveCost = 1;
  a.node = ListNode{id, LIST_KIND_AREA};
}

inline void SetNeighbours(uint32_t id, std::initializer_list<int16_t> ids) {
  AreaRecord& a = gAreas[id];
  std::memset(a.neighbours, 0, sizeof a.neighbours);
  uint32_t i = 0;
  for (int16_t n : ids) a.neighbours[i++] = n;
}

inline void SetPorts(uint32_t id, std::initializer_list<uint16_t> seas) {
  AreaRecord& a = gAreas[id];
  a.portCount = 0;
  for (uint16_t s : seas) a.ports[a.portCount++] = s;
}

// The units a walk over the area returns, in walk order.
inline std::vector<uint32_t> WalkArea(uint32_t area, uint32_t flags = 0, int32_t owner = 0, uint32_t type = 0) {
  std::vector<uint32_t> out;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (uint32_t u = NextAreaUnit(walk, area, flags, owner, type)) {
    out.push_back(u);
    if (out.size() > UNIT_SLOTS + 2) break;
  }
  return out;
}

inline std::vector<uint32_t> WalkCargo(uint32_t carrier) {
  std::vector<uint32_t> out;
  UnitWalk walk;
  InitUnitWalk(walk);
  const ListNode node{carrier, LIST_KIND_UNIT};
  while (uint32_t u = NextUnit(walk, node, 0, 0, 0, 0, LIST_SLOT_ABOARD)) {
    out.push_back(u);
    if (out.size() > UNIT_SLOTS + 2) break;
  }
  return out;
}

// Every link of the area's list agrees with its neighbours and container.
inline void ExpectAreaListConsistent(uint32_t area) {
  const ListLink& head = gAreas[area].link[0];
  uint32_t prev = area;
  uint16_t prevKind = LIST_KIND_AREA;
  uint32_t at = head.next;
  uint32_t steps = 0;
  while (at != 0 && steps++ < UNIT_SLOTS) {
    const ListLink& l = gUnits[at].link[0];
    EXPECT_EQ(l.prev, prev) << "unit " << at;
    EXPECT_EQ(l.prevKind, prevKind) << "unit " << at;
    EXPECT_EQ(l.container, area) << "unit " << at;
    EXPECT_EQ(gUnits[at].area, area) << "unit " << at;
    prev = at;
    prevKind = LIST_KIND_UNIT;
    at = l.next;
  }
}

// An empty folder of its own under the system's temporary folder, named for
// the running test, with the given subfolders, made the install folder while
// it lives; then removed, with the former install folder put back.
class TempInstallFolder {
 public:
  TempInstallFolder(const std::string& prefix, std::initializer_list<std::filesystem::path> folders) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() /
            (prefix + info->test_suite_name() + "_" + info->name() + "_" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(root_);
    for (const std::filesystem::path& folder : folders) std::filesystem::create_directories(root_ / folder);
    WideCopyN(saved_, FOLDER_NAME_CHARACTERS, gInstallFolder);
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, root_.u16string().c_str());
  }
  ~TempInstallFolder() {
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, saved_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempInstallFolder(const TempInstallFolder&) = delete;
  TempInstallFolder& operator=(const TempInstallFolder&) = delete;

  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
  char16_t saved_[FOLDER_NAME_CHARACTERS] = {};
};

// The usual sides: Germany and Japan, the Soviet Union, the Western Allies
// and China, the neutrals.
inline void SetStandardSides() {
  gAllyList[PLAYER_GER] = 1;
  gAllyList[PLAYER_JAP] = 1;
  gAllyList[PLAYER_SOV] = 2;
  gAllyList[PLAYER_UN] = 3;
  gAllyList[PLAYER_CHI] = 3;
  gAllyList[PLAYER_NEU] = 4;
}

// A cleared world with unit types and seven areas:
//   1, 2  German land (2 holds a port on 3)   3, 6  sea, connected
//   4     Japanese land                       5     Western Allied land
//   7     Neutral land
class GameWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGameTables();
    InstallRecordingHooks();
    InstallUnitTypes();
    gAreaCount = 8;
    MakeArea(1, PLAYER_GER, 2);
    MakeArea(2, PLAYER_GER, 2);
    MakeArea(3, PLAYER_NONE, AREA_KIND_SEA);
    MakeArea(4, PLAYER_JAP, 2, 2);
    MakeArea(5, PLAYER_UN, 2, 4);
    MakeArea(6, PLAYER_NONE, AREA_KIND_SEA);
    MakeArea(7, PLAYER_NEU, 2, 9);
    SetNeighbours(3, {2, 6});
    SetNeighbours(6, {3});
    SetPorts(2, {3});
    SetStandardSides();
    gPlayerList[PLAYER_GER] = 1;
    gPlayerList[PLAYER_JAP] = 2;
    gPlayerList[PLAYER_UN] = 4;
    gYear = 1939;
    gMonth = 9;
  }

  void TearDown() override { ResetGameHooks(); }

  // One placed unit.
  uint32_t Make(uint32_t type, uint32_t owner, uint32_t area, uint32_t nation = 1) {
    uint32_t id = AllocUnit(owner, type);
    EXPECT_NE(id, 0u);
    gUnits[id].nation = nation;
    PlaceUnit(id, area, true, false);
    return id;
  }
};

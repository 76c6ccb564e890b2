// The turn replay log on the small game world, with the log installed where
// the program installs it: units moved and deleted by the game state's own
// unit operations are recorded through the hooks, then played forward and
// backward on the playback slot and compared with what the map held after
// each event; sections of two players; the saved-game chunk written, read
// back and refused when damaged.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "game/records/unit_slots.h"
#include "game/save/battle_state.h"
#include "game/save/save_game.h"
#include "game/state/state_queries.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/startup.h"
#include "tests/game/game_fixture.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/map_paint.h"
#include "ui/replay/replay_log.h"

namespace {

// Counts per (area, owner, type) of the units that can act, as a snapshot
// takes them.
using Counts = std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t>;

Counts LiveCounts() {
  Counts c;
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    if (UnitCanAct(u)) c[{gUnits[u].area, gUnits[u].owner, gUnits[u].type}] += static_cast<uint32_t>(UnitMultiplicity(u));
  }
  return c;
}

Counts ReplayCounts(const Counts& keys) {
  Counts c;
  for (const auto& [k, n] : keys) {
    (void)n;
    const uint32_t v = GetReplayLogUnitCount(std::get<0>(k), std::get<1>(k), std::get<2>(k));
    if (v != 0) c[k] = v;
  }
  return c;
}

std::vector<uint32_t> LiveOwners() {
  std::vector<uint32_t> o;
  for (uint32_t a = 1; a < gAreaCount; ++a) o.push_back(gAreas[a].owner);
  return o;
}
std::vector<uint32_t> ReplayOwners() {
  std::vector<uint32_t> o;
  for (uint32_t a = 1; a < gAreaCount; ++a) o.push_back(GetReplayLogAreaOwner(a));
  return o;
}

struct Picture {
  Counts counts;
  std::vector<uint32_t> owners;
};

class ReplayLogTest : public GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    ResetInterfaceHooks();
    ResetUiHooks();
    ResetSaveHooks();
    ClearReplayLog();
    std::memset(&gReplayLog.head, 0, sizeof gReplayLog.head);
    gNoReplay = 0;
    gReplayPlayMode = REPLAY_STOPPED;
    gReplayShownPlayer = 0;
    gReplayScreenOpen = 0;
    InstallReplayLog();
    gUiHooks.PumpFrame = [](int32_t) {};
  }
  void TearDown() override {
    ClearReplayLog();
    gNoReplay = 0;
    ResetInterfaceHooks();
    ResetUiHooks();
    ResetSaveHooks();
    GameWorld::TearDown();
  }

  // What the map holds now, over every key seen so far.
  void Remember() {
    Picture p{LiveCounts(), LiveOwners()};
    for (const auto& [k, n] : p.counts) keys_[k] = n;
    pictures_.push_back(p);
  }
  void ExpectFrameShows(size_t picture, const std::string& where) {
    Counts want = pictures_[picture].counts;
    EXPECT_EQ(ReplayCounts(keys_), want) << where;
    EXPECT_EQ(ReplayOwners(), pictures_[picture].owners) << where;
  }

  void ChangeOwner(uint32_t area, uint32_t owner) {
    const uint32_t before = gAreas[area].owner;
    gAreas[area].owner = owner;
    gGameHooks.RecordReplayLogEvent8(area, owner, before);
  }

  Counts keys_;
  std::vector<Picture> pictures_;  // after each event, from the turn start
};

TEST_F(ReplayLogTest, ATurnOfMovesBattlesAndCapturesPlaysBackEventByEvent) {
  const uint32_t inf = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t armor = Make(UNIT_ARMOR, PLAYER_GER, 1);
  const uint32_t defender = Make(UNIT_INFANTRY, PLAYER_UN, 5, 4);
  gUnits[armor].multiplicity = 3;
  gCurrentPlayer = PLAYER_GER;

  gInterfaceHooks.DropReplayLogEventsOfPlayer(PLAYER_GER);
  gInterfaceHooks.TakeReplayLogSnapshot(PLAYER_GER);
  Remember();
  PlaceUnit(inf, 2, true, false);
  Remember();
  PlaceUnit(armor, 2, true, false);
  Remember();
  // The attack on area 5: the marker, the defender lost, the result, the
  // area taken and the armour moving in.
  gGameHooks.RecordReplayLogBattle(5);
  Remember();
  DeleteUnit(defender, false, true);
  Remember();
  gBattle.area = 5;
  gGameHooks.RecordReplayLogBattle(0);
  Remember();
  ChangeOwner(5, PLAYER_GER);
  Remember();
  PlaceUnit(armor, 5, true, false);
  Remember();
  gInterfaceHooks.StopReplayLogRecording();
  PlaceUnit(inf, 1, true, false);  // after the movement phase: not part of the turn

  ASSERT_EQ(gReplayLog.head.count, static_cast<int32_t>(pictures_.size()));
  ASSERT_NE(ReplayLogBattleCopy(5), nullptr);
  EXPECT_EQ(ReplayLogBattleCopy(5)->area, 5);
  EXPECT_EQ(ReplayLogBattleCopy(3), nullptr);

  RewindReplayLog();
  ExpectFrameShows(0, "after the rewind");
  for (size_t i = 1; i < pictures_.size(); ++i) {
    EXPECT_NE(StepReplayLog(1, false, false), 0);
    ExpectFrameShows(i, "forward to " + std::to_string(i));
  }
  EXPECT_EQ(StepReplayLog(1, false, false), 0) << "the last event is current";
  for (size_t i = pictures_.size() - 1; i-- > 0;) {
    EXPECT_NE(StepReplayLog(-1, false, false), 0);
    ExpectFrameShows(i, "back to " + std::to_string(i));
  }
  EXPECT_EQ(StepReplayLog(-1, false, false), 0) << "event 0 is never undone";
  EXPECT_EQ(GoToReplayLogFrame(6), 6);
  ExpectFrameShows(6, "jumped to 6");
}

TEST_F(ReplayLogTest, SectionsOfTwoPlayersStepBackAcrossTheirStartAndAreReplacedAtTheNextTurn) {
  const uint32_t ger = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t jap = Make(UNIT_INFANTRY, PLAYER_JAP, 4, 2);
  gCurrentPlayer = PLAYER_GER;
  TakeReplayLogSnapshot(PLAYER_GER);
  Remember();
  PlaceUnit(ger, 2, true, false);
  Remember();
  StopReplayLogRecording();
  Make(UNIT_ARMOR, PLAYER_GER, 1);  // built in the production phase: no event
  gCurrentPlayer = PLAYER_JAP;
  DropReplayLogEventsOfPlayer(PLAYER_JAP);
  TakeReplayLogSnapshot(PLAYER_JAP);
  Remember();
  PlaceUnit(jap, 7, true, false);
  Remember();
  StopReplayLogRecording();
  ASSERT_EQ(gReplayLog.head.count, 4);

  RewindReplayLog();
  ASSERT_EQ(GoToReplayLogFrame(3), 3);
  ExpectFrameShows(3, "Japan's move");
  StepReplayLog(-1, false, false);
  ExpectFrameShows(2, "Japan's section start");
  // Back across Japan's section start: Germany's section is re-applied
  // from its own snapshot (without the unit built after it) up to its last
  // event, then that event is undone.
  StepReplayLog(-1, false, false);
  EXPECT_EQ(gReplayShownPlayer, PLAYER_GER);
  ExpectFrameShows(1, "Germany's move");
  EXPECT_EQ(GetReplayLogUnitCount(1, PLAYER_GER, UNIT_ARMOR), 0u);
  StepReplayLog(-1, false, false);
  ExpectFrameShows(0, "Germany's section start");
  EXPECT_EQ(FindReplayLogEvent(PLAYER_JAP, 0, 1, REPLAY_TURN_START), 2);
  EXPECT_EQ(FindReplayLogEvent(-PLAYER_GER, 0, 1, 0), 2);
  EXPECT_EQ(FindReplayLogEvent(PLAYER_CHI, 0, 1, 0), -1);

  // Germany's next turn: its old section goes, Japan's stays first.
  gCurrentPlayer = PLAYER_GER;
  DropReplayLogEventsOfPlayer(PLAYER_GER);
  EXPECT_EQ(gReplayLog.head.count, 2);
  EXPECT_EQ(gReplayLog.head.frame, 0);
  EXPECT_EQ(ReplayLogEventAt(0)->player, PLAYER_JAP);
  EXPECT_EQ(ReplayLogEventAt(0)->kind, REPLAY_TURN_START);
}

// A log whose sections do not all begin with a turn start (a saved log may
// hold any order): stepping back shows at every frame what stepping forward
// showed, and costs no more than undoing the events passed and re-applying
// at most one section per section start passed.
TEST_F(ReplayLogTest, SectionsWithoutATurnStartStepBackEventByEvent) {
  const uint32_t ger = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t jap = Make(UNIT_INFANTRY, PLAYER_JAP, 4, 2);
  const uint32_t chi = Make(UNIT_INFANTRY, PLAYER_CHI, 6, 5);
  gCurrentPlayer = PLAYER_GER;
  TakeReplayLogSnapshot(PLAYER_GER);
  Remember();
  const auto move = [&](uint32_t player, uint32_t unit, uint32_t to) {
    gCurrentPlayer = player;
    PlaceUnit(unit, to, true, false);
    Remember();
  };
  // Japan and China move while Germany's section is recorded, turn after
  // turn, interleaved; then China's own section start and its moves.
  for (int32_t k = 0; k < 40; ++k) {
    move(PLAYER_GER, ger, k % 2 == 0 ? 2 : 1);
    move(PLAYER_JAP, jap, k % 2 == 0 ? 7 : 4);
    move(PLAYER_CHI, chi, k % 2 == 0 ? 4 : 6);
  }
  gCurrentPlayer = PLAYER_CHI;
  TakeReplayLogSnapshot(PLAYER_CHI);
  Remember();
  move(PLAYER_CHI, chi, 4);
  move(PLAYER_JAP, jap, 7);
  StopReplayLogRecording();
  const int32_t last = gReplayLog.head.count - 1;
  ASSERT_EQ(last + 1, static_cast<int32_t>(pictures_.size()));

  RewindReplayLog();
  ASSERT_EQ(GoToReplayLogFrame(last), last);
  ExpectFrameShows(static_cast<size_t>(last), "the last event");
  for (int32_t f = last - 1; f >= 0; --f) {
    StepReplayLog(-1, false, false);
    ASSERT_EQ(gReplayLog.head.frame, f);
    ExpectFrameShows(static_cast<size_t>(f), "back to " + std::to_string(f));
  }
  // The slider dragged from the end to the start in one go, then halfway.
  ASSERT_EQ(GoToReplayLogFrame(last), last);
  StepReplayLog(-last, false, false);
  ExpectFrameShows(0, "dragged to the start");
  StepReplayLog(last / 2, false, false);
  ExpectFrameShows(static_cast<size_t>(last / 2), "dragged halfway");
}

TEST_F(ReplayLogTest, WhatIsRecordedDependsOnTheMoveRecordingAndTheReplaySwitch) {
  const uint32_t u = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  gCurrentPlayer = PLAYER_GER;
  EXPECT_EQ(RecordReplayLogMove(u, 1, 2), -1) << "not recording";
  EXPECT_EQ(AddReplayLogText(u"not recording"), -1);
  EXPECT_GE(RecordReplayLogBattle(4), 0) << "battles are recorded always";
  TakeReplayLogSnapshot(PLAYER_GER);
  const struct {
    uint32_t from, to;
    bool recorded;
  } moves[] = {{0, 2, false}, {1, 1, false}, {1, 2, true}, {2, 0, true}};
  for (const auto& m : moves) {
    EXPECT_EQ(RecordReplayLogMove(u, m.from, m.to) >= 0, m.recorded) << m.from << " -> " << m.to;
  }
  const std::u16string longText(200, u'x');
  const int32_t text = AddReplayLogText(longText.c_str());
  ASSERT_GE(text, 0);
  EXPECT_EQ(std::u16string(ReplayLogEventAt(text)->text), longText.substr(0, 127));

  // A move to area 0 plays back without a glide.
  int32_t glides = 0;
  gInterfaceHooks.StartMoveAnimation = [](int32_t, uint32_t, uint32_t, uint32_t, int32_t, int32_t, const int16_t*) {
    return 1;
  };
  gGameHooks.PlaySoundEntry = [](int32_t, int32_t, int32_t, int32_t, int32_t) {};
  static int32_t* sGlides = &glides;
  gInterfaceHooks.StartMoveAnimation = [](int32_t, uint32_t, uint32_t, uint32_t, int32_t, int32_t, const int16_t*) {
    ++*sGlides;
    return 1;
  };
  gReplayLog.head.frame = 1;  // the section start
  StepReplayLog(1, true, false);
  EXPECT_EQ(glides, 1) << "1 -> 2";
  StepReplayLog(1, true, false);
  EXPECT_EQ(glides, 1) << "2 -> 0";

  // "-noreplay": no snapshot, nothing but battles, no step moves.
  ClearReplayLog();
  gNoReplay = 1;
  StopReplayLogRecording();
  TakeReplayLogSnapshot(PLAYER_GER);
  EXPECT_EQ(gReplayLog.head.recording, 0);
  EXPECT_EQ(RecordReplayLogMove(u, 1, 2), -1);
  EXPECT_EQ(RecordReplayLogBattle(2), 0);
  EXPECT_EQ(StepReplayLog(1, true, false), 0);
  gNoReplay = 0;
  DropReplayLogEventsOfPlayer(PLAYER_GER);
  EXPECT_EQ(gReplayLog.head.count, 0) << "battles recorded then go at the next turn start";
}

TEST_F(ReplayLogTest, CountsStopAtZeroForAUnitThatWasNotInTheSnapshot) {
  gCurrentPlayer = PLAYER_GER;
  TakeReplayLogSnapshot(PLAYER_GER);
  const uint32_t late = Make(UNIT_INFANTRY, PLAYER_GER, 2);  // not in the snapshot
  RecordReplayLogUnitGone(late);
  RewindReplayLog();
  StepReplayLog(1, false, false);
  EXPECT_EQ(GetReplayLogUnitCount(2, PLAYER_GER, UNIT_INFANTRY), 0u);
}

TEST_F(ReplayLogTest, PlaybackRunsToTheEndAndStopsByItself) {
  const uint32_t u = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  gCurrentPlayer = PLAYER_GER;
  TakeReplayLogSnapshot(PLAYER_GER);
  PlaceUnit(u, 2, true, false);
  PlaceUnit(u, 1, true, false);
  PlaceUnit(u, 2, true, false);
  StopReplayLogRecording();
  RewindReplayLog();
  for (uint32_t mode : {REPLAY_PLAY, REPLAY_FAST_FORWARD}) {
    RewindReplayLog();
    gReplayPlayMode = mode;
    int32_t passes = 0;
    while (gReplayPlayMode != REPLAY_STOPPED && passes < 50) {
      gHookLog.now += 60;
      RunReplayLogPlayback();
      ++passes;
    }
    EXPECT_EQ(gReplayPlayMode, REPLAY_STOPPED) << mode;
    EXPECT_EQ(gReplayLog.head.frame, 3) << mode;
  }
  gReplayPlayMode = REPLAY_PLAY_BACKWARD;
  for (int32_t passes = 0; gReplayPlayMode != REPLAY_STOPPED && passes < 50; ++passes) {
    gHookLog.now += 60;
    RunReplayLogPlayback();
  }
  EXPECT_EQ(gReplayLog.head.frame, 0);
  EXPECT_EQ(GetReplayLogUnitCount(1, PLAYER_GER, UNIT_INFANTRY), 1u);
}

// --- the saved-game chunk ----------------------------------------------------

std::vector<uint8_t> WriteChunk() {
  std::vector<uint8_t> out;
  SaveStream stream(&out);
  const SaveChunkHeader head{CHUNK_REPLAY_LOG, 4, 1, 4};
  EXPECT_EQ(gSaveHooks.ReplayLogChunk(0, stream, SAVE_CHUNK_WRITE, head), 1);
  return out;
}

int32_t ReadChunk(const std::vector<uint8_t>& bytes) {
  SaveChunkHeader head;
  std::memcpy(&head, bytes.data(), sizeof head);
  if (!SaveChunkFormatOk(head)) return -1;
  SaveStream stream(bytes.data() + sizeof head, bytes.size() - sizeof head);
  return gSaveHooks.ReplayLogChunk(0, stream, SAVE_CHUNK_READ, head);
}

class ReplayLogChunkTest : public ReplayLogTest {
 protected:
  void SetUp() override {
    ReplayLogTest::SetUp();
    const uint32_t u = Make(UNIT_INFANTRY, PLAYER_GER, 1);
    gCurrentPlayer = PLAYER_GER;
    TakeReplayLogSnapshot(PLAYER_GER);
    PlaceUnit(u, 2, true, false);
    RecordReplayLogBattle(2);
    gBattle.area = 2;
    gBattle.eventCount = 3;
    RecordReplayLogBattle(0);
    AddReplayLogText(u"Berlin holds");
    StopReplayLogRecording();
    RewindReplayLog();
    bytes_ = WriteChunk();
  }
  std::vector<uint8_t> bytes_;
};

TEST_F(ReplayLogChunkTest, ASavedLogReadsBackByteForByteAndPlays) {
  SaveChunkHeader head;
  std::memcpy(&head, bytes_.data(), sizeof head);
  EXPECT_EQ(head.elementSize, 111200u);
  EXPECT_EQ(head.count, 5u);
  EXPECT_EQ(head.total, 1296036u + 292u * 5 + 110908u);
  ClearReplayLog();
  ASSERT_EQ(ReadChunk(bytes_), 1);
  EXPECT_EQ(gReplayLog.head.count, 5);
  ASSERT_NE(ReplayLogBattleCopy(3), nullptr);
  EXPECT_EQ(ReplayLogBattleCopy(3)->eventCount, 3);
  const std::vector<uint8_t> again = WriteChunk();
  ASSERT_EQ(again.size(), bytes_.size());
  // The head's capacity word is the writer's array; everything else is kept.
  constexpr size_t kCapacityWord = sizeof(SaveChunkHeader) + 16;
  for (size_t i = 0; i < again.size(); ++i) {
    if ((i < kCapacityWord || i >= kCapacityWord + 4) && again[i] != bytes_[i]) {
      ADD_FAILURE() << "the chunk differs first at byte " << i;
      break;
    }
  }
  RewindReplayLog();
  GoToReplayLogFrame(1);
  EXPECT_EQ(GetReplayLogUnitCount(2, PLAYER_GER, UNIT_INFANTRY), 1u);
  EXPECT_EQ(GetReplayLogUnitCount(1, PLAYER_GER, UNIT_INFANTRY), 0u);
}

TEST_F(ReplayLogChunkTest, DamagedChunksAreRefusedAndTheOtherFormatIsDropped) {
  constexpr size_t kHead = sizeof(SaveChunkHeader);
  constexpr size_t kEvents = kHead + 1296036;
  const auto patchHead = [](std::vector<uint8_t>& b, size_t word, uint32_t value) {
    std::memcpy(b.data() + 4 * word, &value, 4);
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const std::vector<Case> cases = {
      {"a copy mark without its copy",
       [&](std::vector<uint8_t>& b) {
         const uint32_t one = 1;
         std::memcpy(b.data() + kEvents + 292 * 1 + 28, &one, 4);
       }},
      {"a copy without its mark",
       [&](std::vector<uint8_t>& b) {
         const uint32_t zero = 0;
         std::memcpy(b.data() + kEvents + 292 * 3 + 28, &zero, 4);
       }},
      {"a count the bytes do not hold", [&](std::vector<uint8_t>& b) { patchHead(b, 2, 6); }},
      {"a huge count", [&](std::vector<uint8_t>& b) { patchHead(b, 2, 0x7FFFFFFF); }},
      {"cut short",
       [&](std::vector<uint8_t>& b) {
         b.resize(b.size() - 100);
         patchHead(b, 3, static_cast<uint32_t>(b.size() - kHead));
       }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = bytes_;
    c.damage(b);
    EXPECT_LE(ReadChunk(b), 0) << c.what;
    EXPECT_EQ(gReplayLog.head.count, 0) << c.what << ": nothing half-read is kept";
  }
  // Another element size: skipped, and the loader told to rebuild the log.
  std::vector<uint8_t> other = bytes_;
  patchHead(other, 1, 292);
  gReplayLogDropped = false;
  EXPECT_EQ(ReadChunk(other), 1);
  EXPECT_TRUE(gReplayLogDropped);
  EXPECT_EQ(gReplayLog.head.count, 0);
  gReplayLogDropped = false;
}

}  // namespace

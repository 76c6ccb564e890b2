#include "rules/turn/replay_recorder.h"

#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "rules/hooks/turn_hooks.h"
#include "game/save/save_game.h"
#include "platform/gzip_memory.h"

#include <cstring>
#include <vector>

namespace {

int gPointComputations = 0;

class ReplayRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGameTables();
    ResetTurnHooks();
    InitReplayRecorder();
    gPointComputations = 0;
    gTurnHooks.ComputeVictoryPoints = [] {
      ++gPointComputations;
      gPlayerVictoryPoints[1] = 100 + gTurn;
      gVictoryPointTotals[3 * 7 + 2] = 7;  // area points of side 2
    };
    gAreaCount = 5;
    gAreas[1].owner = 1;
    gAreas[2].owner = 4;
    gAreas[3].owner = 6;
    gAreas[3].kind = AREA_KIND_SEA;  // sea areas are not recorded
    gAreas[4].owner = 1;
    gAreas[4].frozen = 2;
    gYear = 1939;
    gMonth = 9;
    gTurn = 1;
  }
  void TearDown() override {
    FreeReplayRecorder();
    ResetTurnHooks();
  }

  // Two player turns: Germany takes area 2 in its turn, the Western Allies
  // take it back in theirs after the date moved on.
  void RecordTwoTurns() {
    gCurrentPlayer = 1;
    RecordTurnStartHistory(1);
    gAreas[2].owner = 1;
    ReplayAppendEvent(2, 1, 0);
    gCurrentPlayer = 4;
    gTurn = 2;
    gMonth = 12;
    RecordTurnStartHistory(4);
    ReplayAppendEvent(2, 4, 5);
  }
};

TEST_F(ReplayRecorderTest, TurnStartsRecordOwnersByTime) {
  RecordTwoTurns();
  const ReplayRecorder& r = gReplayRecorder;
  // Three land areas at time 0, then per turn the turn event and a capture.
  ASSERT_EQ(r.eventCount, 7);
  EXPECT_EQ(r.events[0].area, 1);
  EXPECT_EQ(r.events[0].time, 0);
  EXPECT_EQ(r.events[2].area, 4);
  EXPECT_EQ(r.events[2].frozen, 2);
  EXPECT_EQ(r.events[3].area, 0);
  EXPECT_EQ(r.events[3].owner, 1);
  EXPECT_EQ(r.events[3].time, 1);
  EXPECT_EQ(r.events[6].extra, 5);
  EXPECT_EQ(r.events[6].time, 2);
  EXPECT_EQ(r.recordingTime, 2);
  EXPECT_EQ(r.snapshotCount, 3);
  EXPECT_EQ(r.snapshots[2].month, 12u);
  EXPECT_EQ(r.snapshots[2].player, 4u);
  EXPECT_EQ(r.snapshots[2].points[1], 102u);
  EXPECT_EQ(r.snapshots[2].points[21 + 2], 7u);
  EXPECT_EQ(gPointComputations, 7);

  // A later turn start does not record every area again.
  RecordTurnStartHistory(1);
  EXPECT_EQ(r.eventCount, 8);
}

TEST_F(ReplayRecorderTest, SeekingRebuildsOwnersDateAndPoints) {
  RecordTwoTurns();
  ReplayRecorder& r = ReplaySeek(1, false);
  EXPECT_EQ(r.shownTime, 1);
  EXPECT_EQ(r.shownOwner[2], 1u);
  EXPECT_EQ(r.shownMonth, 9u);
  EXPECT_EQ(r.shownPlayer, 1u);
  ReplaySeek(2, false);
  EXPECT_EQ(r.shownOwner[2], 4u);
  EXPECT_EQ(r.shownMonth, 12u);
  EXPECT_EQ(r.shownPoints[1], 102u);
  ReplaySeek(0, false);
  EXPECT_EQ(r.shownOwner[2], 4u);  // the owner at time 0
  EXPECT_EQ(r.shownTime, 0);
  EXPECT_EQ(ReplaySeekRelative(-5, false), 0);  // never below 0
  EXPECT_EQ(ReplaySeekRelative(2, false), 2);
}

TEST_F(ReplayRecorderTest, ForwardSeekToTheShownTimeMovesOn) {
  RecordTwoTurns();
  ReplaySeek(1, false);
  ReplayRecorder& r = ReplaySeek(1, true);
  EXPECT_EQ(r.shownTime, 2);
  EXPECT_EQ(r.shownOwner[2], 4u);
  ReplaySeek(2, true);  // nothing later: stays
  EXPECT_EQ(r.shownTime, 2);
}

TEST_F(ReplayRecorderTest, SeekBeforeAnyEventOnlyMarksTheSeek) {
  gReplayRecorder.recordingTime = 3;
  ReplayAppendEvent(2, 1, 0);
  ReplayRecorder& r = gReplayRecorder;
  r.shownOwner[2] = 6;
  r.shownMonth = 5;
  r.seeked = 0;
  ReplaySeek(1, true);
  EXPECT_EQ(r.shownOwner[2], 6u);
  EXPECT_EQ(r.shownMonth, 5u);
  EXPECT_EQ(r.shownTime, 0);
  EXPECT_EQ(r.seeked, 1);
}

TEST_F(ReplayRecorderTest, ListsGrowAheadOfNeed) {
  ReplayGrowEvents(1);
  EXPECT_EQ(gReplayRecorder.eventCapacity, 1001);
  ReplayGrowEvents(500);  // room enough
  EXPECT_EQ(gReplayRecorder.eventCapacity, 1001);
  ReplayGrowEvents(5000);
  EXPECT_EQ(gReplayRecorder.eventCapacity, 5000);
}

// The history records no more events than a saved game holds.
TEST_F(ReplayRecorderTest, NoMoreEventsAreRecordedThanASaveHolds) {
  const auto most = static_cast<int32_t>(SAVE_HISTORY_MAX_EVENTS);
  ReplayGrowEvents(most);
  ASSERT_GE(gReplayRecorder.eventCapacity, most);
  gReplayRecorder.eventCount = most - 1;
  EXPECT_EQ(ReplayAppendEvent(3, 1, 0), most - 1);
  EXPECT_EQ(ReplayAppendEvent(3, 2, 0), 0);
  EXPECT_EQ(gReplayRecorder.eventCount, most);
}

TEST_F(ReplayRecorderTest, SavedImageRestoresWithinTheListsGiven) {
  RecordTwoTurns();
  ReplaySeek(1, false);
  ReplayRecorderImage image;
  PackReplayRecorder(&image);
  EXPECT_EQ(image.eventCount, 7);
  EXPECT_EQ(image.eventsAddress, 0u);
  ReplayEvent events[7];
  std::memcpy(events, gReplayRecorder.events, sizeof events);
  ReplaySnapshot snapshots[3];
  std::memcpy(snapshots, gReplayRecorder.snapshots, sizeof snapshots);
  events[5].area = 900;  // a damaged event is dropped

  image.eventCount = 50;  // more than the file holds
  ASSERT_TRUE(RestoreReplayRecorder(image, events, 7, snapshots, 3));
  const ReplayRecorder& r = gReplayRecorder;
  EXPECT_EQ(r.eventCount, 6);
  EXPECT_EQ(r.snapshotCount, 3);
  EXPECT_EQ(r.recordingTime, 2);
  EXPECT_EQ(r.shownTime, 1);
  EXPECT_EQ(r.shownOwner[2], 1u);
  EXPECT_EQ(r.snapshots[2].month, 12u);
}

// The game as a saved file in memory: a header, then the packed body; empty
// when the body cannot be written.
std::vector<uint8_t> SaveFile() {
  std::vector<uint8_t> body;
  if (!WriteSaveBody(&body)) return {};
  std::vector<uint8_t> file(SAVE_HEADER_BYTES, 0);
  SaveHeader header{};
  header.turn = gTurn;
  header.year = gYear;
  header.currentPlayer = gCurrentPlayer;
  std::memcpy(file.data(), &header, sizeof header);
  std::vector<uint8_t> packed;
  if (!PlatformGzipCompress(body.data(), body.size(), 1, &packed)) return {};
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

}  // namespace

// The recorder goes into the saved game (its image, events and snapshots) and
// comes back whole when the game is loaded.
TEST_F(ReplayRecorderTest, ASavedGameKeepsTheHistory) {
  ResetGameState();
  gSaveHooks.ReplayRecorderChunk = ReplayRecorderChunk;
  gAreaCount = 5;
  gAreas[1].owner = 1;
  gAreas[2].owner = 4;
  gPhase = 2;
  gCurrentPlayer = 1;
  gYear = 1939;
  gMonth = 9;
  gTurn = 1;
  RecordTurnStartHistory(1);
  ReplayAppendEvent(2, 1, 7);
  ReplaySetTime(3);
  ReplayTakeSnapshot();
  const std::vector<ReplayEvent> events(gReplayRecorder.events, gReplayRecorder.events + gReplayRecorder.eventCount);
  const int32_t snapshots = gReplayRecorder.snapshotCount;
  ASSERT_GE(events.size(), 2u);

  const std::vector<uint8_t> file = SaveFile();
  ASSERT_FALSE(file.empty());

  InitReplayRecorder();
  ASSERT_TRUE(LoadGameFromMemory(file.data(), file.size(), false, nullptr)) << static_cast<uint32_t>(gLastSaveLoadError);
  ASSERT_EQ(gReplayRecorder.eventCount, static_cast<int32_t>(events.size()));
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(std::memcmp(&gReplayRecorder.events[i], &events[i], sizeof(ReplayEvent)), 0) << "event " << i;
  }
  EXPECT_EQ(gReplayRecorder.snapshotCount, snapshots);
  EXPECT_EQ(ReplayGetTime(), 3);
  ResetSaveHooks();
  ResetGameState();
}

// A game saved before anything was recorded loads with an empty history at
// time 0, whatever the game played before it had recorded: its turns are
// recorded from time 0 on, as in the game that made the save.
TEST_F(ReplayRecorderTest, ASaveMadeBeforeAnyEventStartsTheHistoryAfresh) {
  ResetGameState();
  gSaveHooks.ReplayRecorderChunk = ReplayRecorderChunk;
  gAreaCount = 5;
  gAreas[1].owner = 1;
  gAreas[2].owner = 4;
  gPhase = 2;
  gCurrentPlayer = 1;
  gYear = 1939;
  gMonth = 9;
  gTurn = 1;
  InitReplayRecorder();
  const std::vector<uint8_t> fresh = SaveFile();
  ASSERT_FALSE(fresh.empty());

  // Another game has run since and recorded up to time 3.
  RecordTurnStartHistory(1);
  ReplayAppendEvent(1, 1, 7);
  ReplaySetTime(3);
  ReplayTakeSnapshot();

  ASSERT_TRUE(LoadGameFromMemory(fresh.data(), fresh.size(), false, nullptr)) << static_cast<uint32_t>(gLastSaveLoadError);
  EXPECT_EQ(gReplayRecorder.eventCount, 0);
  EXPECT_EQ(gReplayRecorder.snapshotCount, 0);
  EXPECT_EQ(ReplayGetTime(), 0);
  RecordTurnStartHistory(1);
  ASSERT_GT(gReplayRecorder.eventCount, 0);
  EXPECT_EQ(gReplayRecorder.events[gReplayRecorder.eventCount - 1].time, 1) << "the first turn start after the load";
  ResetSaveHooks();
  ResetGameState();
}

// The turn-control state machine of a network game against a fake session
// and a clock the tests drive: handing out phases, the start-up sync, the
// phase timer, holds, time-outs, lost controllers, remote questions and the
// remote attack's unit request.

#include <cstring>

#include "game/records/records.h"
#include "game/records/sync_records.h"
#include "net/images/record_images.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "tests/net/turn/turn_control_fixture.h"

namespace turn_test {
namespace {

NetGameStateRecord SentRecord(const Sent& s) {
  NetGameStateRecord r{};
  EXPECT_EQ(s.payload.size(), sizeof r);
  if (s.payload.size() == sizeof r) std::memcpy(&r, s.payload.data(), sizeof r);
  return r;
}

const Sent* FirstOf(uint32_t type) {
  for (const Sent& s : gSent) {
    if (s.type == type) return &s;
  }
  return nullptr;
}

using Routes_t = std::vector<std::pair<uint32_t, uint32_t>>;

// --- Handing out a phase --------------------------------------------------------------

struct PhaseCase {
  const char* name;
  uint32_t side;
  uint32_t phase;
  uint32_t expectPhase;      // gPhase on the host afterwards
  uint32_t computerMoves;    // the side's computer options afterwards
  uint32_t computerBuilds;
  uint32_t controllerId;     // the record's controllerId
  Routes_t routes;           // what the host sends
};

class HostPhases : public TurnControl, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(HostPhases, TheHostHandsThePhaseToTheMachineThatPlaysIt) {
  const PhaseCase& c = GetParam();
  Give(PLAYER_SOV, NET_CONTROLLER_AI);
  Give(PLAYER_UN, NET_CONTROLLER_NOBODY);
  Make(UNIT_INFANTRY, PLAYER_GER, 1);
  NetNoteRecordsKnownToAll();  // every client knows the unit
  gCurrentPlayer = c.side;
  gPlayers[c.side].words[OPTION_COMPUTER_CONTROLLED] = 7;  // cleared or set by every phase start
  gPlayers[c.side].words[OPTION_COMPUTER_PRODUCTION] = 7;
  gNetState = NET_STATE_SYNC_DONE;

  NetNextPhase(c.phase);

  EXPECT_EQ(gPhase, c.expectPhase);
  EXPECT_EQ(gPlayers[c.side].words[OPTION_COMPUTER_CONTROLLED], c.computerMoves);
  EXPECT_EQ(gPlayers[c.side].words[OPTION_COMPUTER_PRODUCTION], c.computerBuilds);
  EXPECT_EQ(gNetState, NET_STATE_RUNNING);
  EXPECT_EQ(gNetGameState.side, c.side);
  EXPECT_EQ(gNetGameState.controllerId, c.controllerId);
  EXPECT_EQ(Routes(), c.routes);
  // The phase timer of the side starts now.
  EXPECT_EQ(gNetGameState.timerEnd, gNow + NET_DEFAULT_TURN_LIMIT_MS);
  if (const Sent* turn = FirstOf(NET_MSG_TURN_STATE)) {
    const NetGameStateRecord r = SentRecord(*turn);
    EXPECT_EQ(r.phase, c.phase);
    EXPECT_EQ(r.controllerId, c.controllerId);
    EXPECT_TRUE(NetGameStateValid(r));
  }
}

const uint32_t kAreasToAlice = 1001;  // the recorded areas sender's target: index 1

INSTANTIATE_TEST_SUITE_P(
    Table, HostPhases,
    ::testing::Values(
        // The computer's sides: the host plays them and tells nobody.
        PhaseCase{"ComputerMovement", PLAYER_SOV, PHASE_MOVEMENT, PHASE_MOVEMENT, 1, 0, 0, {}},
        PhaseCase{"LeftSideMovement", PLAYER_UN, PHASE_MOVEMENT, PHASE_MOVEMENT, 1, 0, 0, {}},
        PhaseCase{"ComputerProduction", PLAYER_SOV, PHASE_PRODUCTION, PHASE_PRODUCTION, 0, 1, 0, {}},
        // The host's own side: the phase runs here and is announced.
        PhaseCase{"HostMovement", PLAYER_JAP, PHASE_MOVEMENT, PHASE_MOVEMENT, 0, 0, kHostId,
                  {{kAll, NET_MSG_LOG_LINE}, {kAll, NET_MSG_TURN_STATE}}},
        // A client's movement: the host waits; the client gets its areas and
        // the unit checksums to catch up with, all the unit types and words.
        PhaseCase{"ClientMovement", PLAYER_GER, PHASE_MOVEMENT, PHASE_NET_WAIT, 0, 0, kAliceId,
                  {{kAll, NET_MSG_TURN_STATE},
                   {kAreasToAlice, NET_MSG_AREA},
                   {kAliceId, NET_MSG_UNIT_CHECKSUMS_45},
                   {kAll, NET_MSG_UNIT_TYPES},
                   {kAll, NET_MSG_STATE_BYTES},
                   {kAll, NET_MSG_LOG_LINE}}},
        // Production start runs on the host; the client is brought up to date
        // with the turn state and a go.
        PhaseCase{"ClientProductionStart", PLAYER_GER, PHASE_PRODUCTION_START, PHASE_PRODUCTION_START, 0, 0,
                  kAliceId,
                  {{kAll, NET_MSG_TURN_STATE},
                   {kAreasToAlice, NET_MSG_AREA},
                   {kAliceId, NET_MSG_TURN_STATE},
                   {kAliceId, NET_MSG_GO},
                   {kAll, NET_MSG_UNIT_TYPES},
                   {kAll, NET_MSG_STATE_BYTES},
                   {kAll, NET_MSG_LOG_LINE}}},
        PhaseCase{"ClientProduction", PLAYER_GER, PHASE_PRODUCTION, PHASE_NET_WAIT, 0, 0, kAliceId,
                  {{kAll, NET_MSG_TURN_STATE}}},
        PhaseCase{"ClientProductionEnd", PLAYER_GER, PHASE_PRODUCTION_END, PHASE_PRODUCTION_END, 0, 0, kAliceId,
                  {{kAll, NET_MSG_TURN_STATE}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TurnControl, TheCatchUpListHoldsEveryUnitSlotWithItsChecksum) {
  const uint32_t a = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t b = Make(UNIT_ARMOR, PLAYER_UN, 5);
  gCurrentPlayer = PLAYER_GER;
  NetNextPhase(PHASE_MOVEMENT);
  const Sent* list = FirstOf(NET_MSG_UNIT_CHECKSUMS_45);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->payload.size(), gUnitCount * sizeof(NetChecksumPair));
  for (uint32_t slot = 0; slot < gUnitCount; ++slot) {
    const NetChecksumPair pair = NetPairAt(list->payload.data(), slot);
    EXPECT_EQ(pair.id, slot);
    EXPECT_EQ(pair.checksum, UnitSyncChecksum(slot)) << slot;
  }
  EXPECT_NE(NetPairAt(list->payload.data(), a).checksum, 0u);
  EXPECT_NE(NetPairAt(list->payload.data(), b).checksum, 0u);
  EXPECT_EQ(NetPairAt(list->payload.data(), 0).checksum, 0u);
}

TEST_F(TurnControl, AClientOnlyTurnsTheNextPlayerPhaseIntoWaiting) {
  BeAlice();
  gPhase = PHASE_NEXT_PLAYER;
  NetNextPhase(PHASE_TURN_START);
  EXPECT_EQ(gPhase, PHASE_NET_WAIT);
  gPhase = PHASE_PRODUCTION_START;
  NetNextPhase(PHASE_PRODUCTION);
  EXPECT_EQ(gPhase, PHASE_PRODUCTION_START);
  EXPECT_TRUE(gSent.empty());
}

TEST_F(TurnControl, OutsideANetworkGameOnlyThePhaseIsSet) {
  gNetGameActive = 0;
  NetNextPhase(PHASE_PRODUCTION);
  EXPECT_EQ(gPhase, PHASE_PRODUCTION);
  EXPECT_TRUE(gSent.empty());
  EXPECT_EQ(IsLocallyControlled(PLAYER_SOV), 1);
}

// --- Who moves a side -----------------------------------------------------------------

TEST_F(TurnControl, OnlyTheMachineMovingAPlayedSideControlsIt) {
  struct Case {
    const char* name;
    uint32_t moveCode;      // of Germany
    uint32_t controllerId;  // the record's
    int32_t expect;
    uint32_t viewing;       // gViewingPlayer afterwards (starts at Japan)
  };
  const Case cases[] = {
      {"played here, moving now", 1, kAliceId, 1, PLAYER_JAP},
      {"played here, another machine moves", 1, kBobId, 0, PLAYER_GER},
      // A computer code is never a table index, even when the id matches.
      {"computer side", NET_CONTROLLER_AI, kAliceId, 0, PLAYER_GER},
      {"left side", NET_CONTROLLER_NOBODY, kAliceId, 0, PLAYER_GER},
  };
  BeAlice();
  for (const Case& c : cases) {
    gNetGameState.moveController[PLAYER_GER] = c.moveCode;
    gNetGameState.controllerId = c.controllerId;
    gNetGameState.sideHolderId[PLAYER_GER] = kAliceId;
    gNetGameState.sideHolderId[PLAYER_JAP] = kHostId;
    gViewingPlayer = PLAYER_JAP;
    EXPECT_EQ(IsLocallyControlled(PLAYER_GER), c.expect) << c.name;
    EXPECT_EQ(gViewingPlayer, c.viewing) << c.name;
  }
}

TEST_F(TurnControl, AReceivedTurnStateIsCheckedAndItsTimerMovedOntoThisClock) {
  BeAlice();
  NetGameStateRecord r = NetTurnRecord();
  r.side = PLAYER_GER;
  r.phase = PHASE_MOVEMENT;
  r.controllerId = kAliceId;
  r.timerStart = 50000;  // the host's clock
  r.timerEnd = 110000;
  gNow = 7000;
  ASSERT_TRUE(NetStoreTurnRecord(r, gNow));
  EXPECT_EQ(gNetGameState.controllerId, kAliceId);
  EXPECT_EQ(gNetGameState.timerStart, 7000u);
  EXPECT_EQ(gNetGameState.timerEnd, 67000u);

  NetGameStateRecord bad = r;
  bad.moveController[3] = 7;  // neither a table index nor a computer code
  bad.controllerId = kBobId;
  EXPECT_FALSE(NetStoreTurnRecord(bad, gNow));
  EXPECT_EQ(gNetGameState.controllerId, kAliceId);
  bad = r;
  bad.side = 7;
  EXPECT_FALSE(NetStoreTurnRecord(bad, gNow));
}

// --- Start-up sync --------------------------------------------------------------------

TEST_F(TurnControl, TheStartUpSyncWalksEachClientThroughAreasAndUnitsToTheEnd) {
  Make(UNIT_INFANTRY, PLAYER_GER, 1);
  gNetState = NET_STATE_HOST_STARTING;
  gNetSyncStep[1] = gNetSyncAck[1] = 1;  // Alice has started
  gNetSyncStep[2] = gNetSyncAck[2] = 4;  // Bob is done

  RunHostSyncCheck();
  EXPECT_EQ(Routes(), (Routes_t{{kAliceId, NET_MSG_AREA_CHECKSUMS}}));
  EXPECT_EQ(gSent[0].payload.size(), gAreaCount * sizeof(NetChecksumPair));
  EXPECT_EQ(gNetSyncStep[1], 3u);
  EXPECT_EQ(gNetState, NET_STATE_HOST_STARTING);

  gSent.clear();
  RunHostSyncCheck();  // no answer yet: nothing
  EXPECT_TRUE(gSent.empty());

  gNetSyncAck[1] = 3;  // 52 arrived
  RunHostSyncCheck();
  EXPECT_EQ(Routes(), (Routes_t{{kAliceId, NET_MSG_UNIT_CHECKSUMS_47}}));
  EXPECT_EQ(gSent[0].payload.size(), gUnitCount * sizeof(NetChecksumPair));
  EXPECT_EQ(gNetSyncStep[1], 4u);
  EXPECT_EQ(gNetState, NET_STATE_HOST_STARTING);

  gNetSyncAck[1] = 4;  // 48 arrived
  RunHostSyncCheck();
  EXPECT_EQ(gNetState, NET_STATE_SYNC_DONE);
}

// The areas a 56 sent to all carries, in order.
template <typename Image>
std::vector<Image> ImagesSentToAll(uint32_t type, uint32_t most) {
  std::vector<Image> images;
  for (const Sent& s : gSent) {
    if (s.type != type) continue;
    EXPECT_EQ(s.to, kAll);
    std::vector<uint8_t> list;
    EXPECT_TRUE(DecodeBulkList(s.payload.data(), s.payload.size(), s.subtype, sizeof(Image), most, &list));
    for (size_t at = 0; at + sizeof(Image) <= list.size(); at += sizeof(Image)) {
      Image image;
      std::memcpy(&image, list.data() + at, sizeof image);
      images.push_back(image);
    }
  }
  return images;
}
std::vector<AreaSyncRecord> AreasSentToAll() {
  return ImagesSentToAll<AreaSyncRecord>(NET_MSG_AREAS_BULK, NET_BULK_MAX_AREAS);
}
std::vector<UnitSyncRecord> UnitsSentToAll() {
  return ImagesSentToAll<UnitSyncRecord>(NET_MSG_UNITS_BULK, NET_BULK_MAX_UNITS);
}

TEST_F(TurnControl, WhatTheHostsOwnWorkChangesReachesEveryClientBeforeTheNextPhase) {
  // The sync is through: the clients hold the host's areas and units.
  const uint32_t tank = Make(UNIT_ARMOR, PLAYER_GER, 2);
  const uint32_t gone = Make(UNIT_INFANTRY, PLAYER_GER, 3);
  ForgetRecordsKnownToAll();
  gNetState = NET_STATE_HOST_STARTING;
  for (uint32_t i = 1; i <= 2; ++i) gNetSyncStep[i] = gNetSyncAck[i] = 4;
  RunHostSyncCheck();
  ASSERT_EQ(gNetState, NET_STATE_SYNC_DONE);

  // A new turn's pools and a unit's supply, worked out on the host alone; a
  // unit destroyed (sent as it happened) is not listed.
  gAreas[2].resPool = 7;
  gAreas[5].popPool = 3;
  gUnits[tank].supplied = 2;
  DeleteUnit(gone, false, false);
  gCurrentPlayer = PLAYER_SOV;  // the computer's side: nothing else is sent
  NetNextPhase(PHASE_MOVEMENT);
  EXPECT_EQ(Routes(), (Routes_t{{kAll, NET_MSG_AREAS_BULK}, {kAll, NET_MSG_UNITS_BULK}}));
  const std::vector<UnitSyncRecord> units = UnitsSentToAll();
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0].unit, tank);
  EXPECT_EQ(units[0].supplied, 2);
  std::vector<AreaSyncRecord> sent = AreasSentToAll();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].area, 2);
  EXPECT_EQ(sent[0].resPool, 7);
  EXPECT_EQ(sent[1].area, 5);
  EXPECT_EQ(sent[1].popPool, 3);

  // Told once: the next phase sends only what changed since.
  gSent.clear();
  NetNextPhase(PHASE_PRODUCTION);
  EXPECT_TRUE(gSent.empty());
  gAreas[5].popPool = 4;
  NetNextPhase(PHASE_PRODUCTION_END);
  sent = AreasSentToAll();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].popPool, 4);

  // A client never sends the map this way; a host that never synced sends it whole.
  gSent.clear();
  ForgetRecordsKnownToAll();
  BeAlice();
  NetSendChangedRecords();
  EXPECT_TRUE(gSent.empty());
  gNetHost = 1;
  NetSendChangedRecords();
  EXPECT_EQ(AreasSentToAll().size(), gAreaCount - 1);
  size_t live = 0;
  for (uint32_t u = 1; u < gUnitCount; ++u) live += UnitSyncChecksum(u) != 0 ? 1 : 0;
  EXPECT_EQ(UnitsSentToAll().size(), live);
}

TEST_F(TurnControl, TheSyncEndsAtOnceWithoutPlayersAndSkipsTheDisconnected) {
  gNetState = NET_STATE_HOST_STARTING;
  gTable.clear();
  RunHostSyncCheck();
  EXPECT_EQ(gNetState, NET_STATE_SYNC_DONE);

  TearDown();
  SetUp();
  gNetState = NET_STATE_HOST_STARTING;
  Entry(kAliceId).connected = false;
  Entry(kBobId).connected = false;
  RunHostSyncCheck();
  EXPECT_EQ(gNetState, NET_STATE_SYNC_DONE);
  EXPECT_TRUE(gSent.empty());
}

// The phase machine's switch: state 6 starts the game as it was begun (the
// saved game sent, or the sync check); state 9 holds the game once no player
// waits for the resent game.
TEST_F(TurnControl, ThePhaseMachinesSwitchStartsAndHoldsTheGame) {
  static int sends = 0;
  static int checks = 0;
  sends = checks = 0;
  gNetHooks.NetSendSavedGame = [](int32_t target, int32_t, int32_t) { sends += target == -1 ? 1 : 100; };
  gNetHooks.RunHostSyncCheck = [] { ++checks; };
  gNetState = NET_STATE_HOST_STARTING;
  gNetStartedFromSave = 1;
  UpdateGamePhase();
  gNetStartedFromSave = 0;
  UpdateGamePhase();
  EXPECT_EQ(sends, 1);
  EXPECT_EQ(checks, 1);

  gNetState = NET_STATE_RESENDING;
  gNetSyncStep[2] = 1;
  gNetSyncAck[2] = 0;
  UpdateGamePhase();
  EXPECT_EQ(gNetState, NET_STATE_RESENDING);
  gNetSyncAck[2] = 1;  // Bob has the game
  UpdateGamePhase();
  EXPECT_EQ(gNetState, NET_STATE_HOLD);
}

// --- The phase timer ------------------------------------------------------------------

// Pumps the network duties once a second for ms.
void RunFor(uint32_t ms) {
  for (uint32_t t = 0; t < ms; t += 1000) {
    gNow += 1000;
    for (Machine& m : gTable) m.lastHeard = gNow;
    NetPumpDuties(gNow);
  }
}

uint32_t LastTimeLeft() {
  for (auto it = gSent.rbegin(); it != gSent.rend(); ++it) {
    if (it->type == NET_MSG_TURN_TIMER) return it->subtype;
  }
  return 0xffffffffu;
}

TEST_F(TurnControl, TheTimerCountsDownOnTheControllerAndPausesWhileHeld) {
  gCurrentPlayer = PLAYER_JAP;  // the host's own side
  NetNextPhase(PHASE_MOVEMENT);
  RunFor(10000);
  EXPECT_EQ(LastTimeLeft(), NET_DEFAULT_TURN_LIMIT_MS - 10000);
  // Five minutes on hold cost the side nothing.
  gNetState = NET_STATE_HOLD;
  RunFor(300000);
  EXPECT_EQ(LastTimeLeft(), NET_DEFAULT_TURN_LIMIT_MS - 10000);
  gNetState = NET_STATE_RUNNING;
  RunFor(5000);
  EXPECT_EQ(LastTimeLeft(), NET_DEFAULT_TURN_LIMIT_MS - 15000);
  EXPECT_TRUE(gEndedPhases.empty());
}

TEST_F(TurnControl, AMachineThatDoesNotMoveTheSideSendsNoTime) {
  gCurrentPlayer = PLAYER_GER;  // Alice's
  NetNextPhase(PHASE_MOVEMENT);
  RunFor(5000);
  EXPECT_EQ(CountType(NET_MSG_TURN_TIMER), 0u);
}

TEST_F(TurnControl, AnExpiredTimerEndsThePhaseOnceButNotWhileTheQuestionIsShown) {
  ASSERT_TRUE(CreateScreenManager(SCREEN_CAPACITY, &gScreenManagerObject));
  RegisterGameScreens();
  gNetGameState.turnLimit[PLAYER_JAP] = 3000;
  gCurrentPlayer = PLAYER_JAP;
  NetNextPhase(PHASE_MOVEMENT);
  ClearMessages();
  ShowScreen(28);  // the yes/no question
  RunFor(6000);
  EXPECT_TRUE(gEndedPhases.empty());
  EXPECT_EQ(LastTimeLeft(), 0u);
  SetScreenLayerById(28, 0);
  RunFor(3000);
  EXPECT_EQ(gEndedPhases, (std::vector<int32_t>{9999}));
  ASSERT_EQ(gMessageList.count, 2u);
  DestroyScreenManager();
}

// --- Keep-alive and time-outs ---------------------------------------------------------

TEST_F(TurnControl, KeepAlivesGoEveryFiveSecondsFromTheHostToAllAndFromAClientToTheHost) {
  RunFor(10000);
  EXPECT_EQ(CountType(NET_MSG_KEEP_ALIVE), 2u);
  EXPECT_EQ(FirstOf(NET_MSG_KEEP_ALIVE)->to, kAll);
  gSent.clear();
  BeAlice();
  RunFor(5000);
  ASSERT_EQ(CountType(NET_MSG_KEEP_ALIVE), 1u);
  EXPECT_EQ(FirstOf(NET_MSG_KEEP_ALIVE)->to, kHostId);
}

// A machine last heard at 20000, the duties run at 20000 + silentMs (a
// silence of 0xffffffff: heard 1 ms after the pump read its clock, as a
// message the transport's thread stamps during the frame is).
struct TimeoutCase {
  const char* name;
  bool host;
  uint32_t state;
  uint32_t silentMs;
  bool lost;
};

class Timeouts : public TurnControl, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(Timeouts, ASilentMachineIsLostOnlyPastItsLimitInTheStatesThatCheck) {
  const TimeoutCase& c = GetParam();
  if (!c.host) BeAlice();
  gNetState = c.state;
  const uint32_t quiet = c.host ? kAliceId : kHostId;
  gNow = 20000 + c.silentMs;
  for (Machine& m : gTable) m.lastHeard = m.id == quiet ? 20000 : gNow;
  NetPumpDuties(gNow);

  if (c.host) {
    EXPECT_EQ(!gDestroyed.empty(), c.lost);
    EXPECT_EQ(gNetGameState.moveController[PLAYER_GER], c.lost ? NET_CONTROLLER_NOBODY : 1u);
    if (c.lost) {
      EXPECT_EQ(gDestroyed, (std::vector<uint32_t>{kAliceId}));
      ASSERT_EQ(gPopups.size(), 1u);
      EXPECT_EQ(gPopups[0], u"Error: Network connection timeout for Alice, disconnecting.");
      EXPECT_EQ(gNetGameState.moveController[PLAYER_JAP], 0u);  // the host's own side stays
      if (c.state == NET_STATE_RUNNING) {
        EXPECT_EQ(gNetState, NET_STATE_HOLD);
      }
    }
  } else {
    EXPECT_EQ(!gLeft.empty(), c.lost);
    // A client never marks a side as left.
    EXPECT_EQ(gNetGameState.moveController[PLAYER_GER], 1u);
    if (c.lost) {
      EXPECT_EQ(gLeft, (std::vector<int32_t>{999}));
      EXPECT_EQ(gPhase, 9u);
      ASSERT_EQ(gPopups.size(), 1u);
      EXPECT_EQ(gPopups[0], u"Error: Network connection timeout, disconnecting.");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Timeouts,
    ::testing::Values(TimeoutCase{"HostRunningMinute", true, NET_STATE_RUNNING, 60000, false},
                      TimeoutCase{"HostHeardAfterThePumpsClock", true, NET_STATE_RUNNING, 0xffffffffu, false},
                      TimeoutCase{"HostStartingHeardAfterThePumpsClock", true, NET_STATE_HOST_STARTING,
                                  0xffffffffu, false},
                      TimeoutCase{"HostRunningPastMinute", true, NET_STATE_RUNNING, 60001, true},
                      TimeoutCase{"HostStartingMinute", true, NET_STATE_HOST_STARTING, 60001, false},
                      TimeoutCase{"HostStartingPastFive", true, NET_STATE_HOST_STARTING, 300001, true},
                      TimeoutCase{"HostOnHold", true, NET_STATE_HOLD, 600000, false},
                      TimeoutCase{"HostInUnitCheck", true, NET_STATE_UNIT_CHECK, 600000, false},
                      TimeoutCase{"ClientRunningPastMinute", false, NET_STATE_RUNNING, 60001, true},
                      TimeoutCase{"ClientHeardAfterThePumpsClock", false, NET_STATE_RUNNING, 0xffffffffu, false},
                      // A client waiting for the host's answer gives up on a silent host.
                      TimeoutCase{"ClientAttackWaitPastMinute", false, NET_STATE_ATTACK_WAIT, 60001, true},
                      TimeoutCase{"ClientEndOfPhasePastMinute", false, NET_STATE_CLIENT_ENDED, 60001, true},
                      TimeoutCase{"ClientUnitCheckMinute", false, NET_STATE_UNIT_CHECK, 60000, false},
                      TimeoutCase{"ClientStartingMinute", false, NET_STATE_CLIENT_STARTING, 60001, false},
                      TimeoutCase{"ClientStartingPastFive", false, NET_STATE_CLIENT_STARTING, 300001, true},
                      TimeoutCase{"ClientOnHold", false, NET_STATE_HOLD, 600000, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TurnControl, AWaitCountsAMachineHeardAfterItsClockReadingAsAlive) {
  gNow = 50000;
  Entry(kAliceId).lastHeard = gNow + 3;
  EXPECT_TRUE(NetMachineAlive(kAliceId, gNow, NET_SILENCE_LIMIT_MS));
  EXPECT_EQ(NetSilenceMs(gNow, gNow + 3), 0u);
  // Across the wrap of the millisecond clock a silence is still measured.
  EXPECT_EQ(NetSilenceMs(5, 0xfffffff0u), 21u);
  Entry(kAliceId).lastHeard = gNow - NET_SILENCE_LIMIT_MS - 1;
  EXPECT_FALSE(NetMachineAlive(kAliceId, gNow, NET_SILENCE_LIMIT_MS));
}

TEST_F(TurnControl, AControllerWhoseConnectionDropsLeavesItsSidesAndHoldsTheGame) {
  gCurrentPlayer = PLAYER_GER;
  NetNextPhase(PHASE_MOVEMENT);  // the host waits for Alice
  ASSERT_EQ(gPhase, PHASE_NET_WAIT);
  gSent.clear();
  // Bob plays nothing: his leaving changes nothing.
  Entry(kBobId).connected = false;
  NetPumpDuties(gNow);
  EXPECT_TRUE(gPopups.empty());
  EXPECT_EQ(gNetState, NET_STATE_RUNNING);

  Entry(kAliceId).connected = false;
  NetPumpDuties(gNow);
  ASSERT_EQ(gPopups.size(), 1u);
  EXPECT_EQ(gPopups[0], u"Error: Network connection timeout for Alice, disconnecting.");
  EXPECT_EQ(gNetGameState.moveController[PLAYER_GER], NET_CONTROLLER_NOBODY);
  EXPECT_EQ(gNetGameState.productionController[PLAYER_GER], NET_CONTROLLER_NOBODY);
  EXPECT_EQ(gNetState, NET_STATE_HOLD);
  EXPECT_EQ(Routes(), (Routes_t{{kAll, NET_MSG_HOLD}, {kAll, NET_MSG_TURN_STATE}}));
  NetPumpDuties(gNow);
  EXPECT_EQ(gPopups.size(), 1u);  // reported once

  // The host gives the side to the computer and resumes: the game goes on.
  Give(PLAYER_GER, NET_CONTROLLER_AI);
  NetNextPhase(PHASE_MOVEMENT);
  EXPECT_EQ(gNetState, NET_STATE_RUNNING);
  EXPECT_EQ(gPhase, PHASE_MOVEMENT);
  EXPECT_EQ(gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED], 1u);
}

TEST_F(TurnControl, AClientLeavesWhenTheHostIsGoneFromTheSession) {
  BeAlice();
  Entry(kHostId).connected = false;
  gNow = 20000;
  NetPumpDuties(gNow);
  EXPECT_EQ(gLeft, (std::vector<int32_t>{999}));
}

// --- Remote yes/no questions ----------------------------------------------------------

TEST_F(TurnControl, AQuestionForASidePlayedHereIsAskedOnThisScreen) {
  gCurrentPlayer = PLAYER_JAP;
  gNetGameState.controllerId = kHostId;
  gLocalAnswer = 1;
  EXPECT_EQ(AskYesNoNetworked(u"Occupy Area"), 1);
  EXPECT_EQ(gLocalQuestions, (std::vector<std::u16string>{u"Occupy Area"}));
  EXPECT_TRUE(gSent.empty());
}

TEST_F(TurnControl, AQuestionForARemoteSideTakesTheAnswerOfTheMachineAskedOnly) {
  gCurrentPlayer = PLAYER_GER;
  gNetGameState.controllerId = kAliceId;
  gOnWait = [] {
    if (gWaitFrames == 2) {
      EXPECT_EQ(NetAskedMachine(), kAliceId);
      EXPECT_FALSE(NetTakeAnswer(kBobId, 1));  // not asked
      EXPECT_TRUE(NetTakeAnswer(kAliceId, 1));
      EXPECT_FALSE(NetTakeAnswer(kAliceId, 0));  // answered already
    }
  };
  EXPECT_EQ(AskYesNoNetworked(u"Have ships bombard?"), 1);
  ASSERT_EQ(Routes(), (Routes_t{{kAliceId, NET_MSG_ASK}}));
  std::u16string text(reinterpret_cast<const char16_t*>(gSent[0].payload.data()),
                      gSent[0].payload.size() / 2 - 1);
  EXPECT_EQ(text, u"Have ships bombard?");
  EXPECT_TRUE(gLocalQuestions.empty());
  EXPECT_EQ(NetAskedMachine(), 0u);
  EXPECT_FALSE(NetTakeAnswer(kAliceId, 1));  // nothing is asked now
}

TEST_F(TurnControl, AnUnansweredQuestionEndsAsNo) {
  struct Case {
    const char* name;
    bool aliceSpeaks;     // keeps sending keep-alives
    bool aliceConnected;
    uint32_t maxMs;       // the wait is over by then
  };
  const Case cases[] = {
      {"silent for a minute", false, true, NET_SILENCE_LIMIT_MS + 2000},
      {"gone", true, false, 2000},
      {"alive but never answers", true, true, NET_QUESTION_LIMIT_MS + 2000},
  };
  bool first = true;
  for (const Case& c : cases) {
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    gCurrentPlayer = PLAYER_GER;
    gNetGameState.controllerId = kAliceId;
    gWaitStepMs = 1000;
    Entry(kAliceId).lastHeard = gNow;
    static bool speaks;
    speaks = c.aliceSpeaks;
    gOnWait = [] {
      if (speaks) Entry(kAliceId).lastHeard = gNow;
    };
    Entry(kAliceId).connected = c.aliceConnected;
    const uint32_t start = gNow;
    EXPECT_EQ(AskYesNoNetworked(u"Declare war?"), 0) << c.name;
    EXPECT_LE(gNow - start, c.maxMs) << c.name;
    EXPECT_GE(gNow - start + 2000, c.maxMs) << c.name;
  }
}

TEST_F(TurnControl, NoQuestionGoesToAComputerSideOrOpensWhileOneIsOpen) {
  gCurrentPlayer = PLAYER_SOV;  // the computer's
  gNetGameState.controllerId = 0;
  EXPECT_EQ(AskYesNoNetworked(u"Accept?"), 0);
  EXPECT_TRUE(gSent.empty());
  EXPECT_TRUE(gLocalQuestions.empty());

  gCurrentPlayer = PLAYER_GER;
  gNetGameState.controllerId = kAliceId;
  static int32_t nested;
  nested = -1;
  gOnWait = [] {
    if (gWaitFrames == 1) nested = AskYesNoNetworked(u"Second?");
    if (gWaitFrames == 2) NetTakeAnswer(kAliceId, 1);
  };
  EXPECT_EQ(AskYesNoNetworked(u"First?"), 1);
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(CountType(NET_MSG_ASK), 1u);
}

// --- Remote attack --------------------------------------------------------------------

TEST_F(TurnControl, TheHostAsksTheOrderingMachineForTheBattlesUnitsAndWaitsForItsAnswer) {
  gCurrentPlayer = PLAYER_GER;
  gNetGameState.controllerId = kAliceId;
  const uint32_t order[5] = {PLAYER_GER, PLAYER_UN, 9, 0, kAliceId};
  std::memcpy(gNetAttackOrder, order, sizeof order);
  gOnWait = [] {
    Entry(kAliceId).lastHeard = gNow;
    if (gWaitFrames == 3) gNetState = NET_STATE_RUNNING;  // its 25
  };
  const uint32_t units[] = {5, 6};
  NetRequestUnitsFromController(2, units);
  EXPECT_EQ(Routes(), (Routes_t{{kAliceId, NET_MSG_UNIT_REQUEST},
                                {kAliceId, NET_MSG_UNIT_REQUEST},
                                {kAliceId, NET_MSG_UNIT_REQUEST_END}}));
  uint32_t second = 0;
  std::memcpy(&second, gSent[1].payload.data(), 4);
  EXPECT_EQ(second, 6u);
  EXPECT_EQ(gWaitFrames, 3);
  EXPECT_EQ(gNetState, NET_STATE_RUNNING);

  // An order naming a machine that does not move the side asks nobody.
  gSent.clear();
  gNetAttackOrder[4] = kBobId;
  NetRequestUnitsFromController(2, units);
  EXPECT_TRUE(gSent.empty());
}

TEST_F(TurnControl, AMachineLostDuringTheUnitRequestIsHandledAsItsTimeOut) {
  gCurrentPlayer = PLAYER_GER;
  gNetGameState.controllerId = kAliceId;
  gNetAttackOrder[4] = kAliceId;
  gOnWait = [] {
    if (gWaitFrames == 2) Entry(kAliceId).connected = false;
  };
  const uint32_t units[] = {5};
  NetRequestUnitsFromController(1, units);
  EXPECT_EQ(gWaitFrames, 2);
  EXPECT_EQ(gNetState, NET_STATE_HOLD);
  EXPECT_EQ(gNetGameState.moveController[PLAYER_GER], NET_CONTROLLER_NOBODY);
  EXPECT_EQ(gPopups.size(), 1u);
}

TEST_F(TurnControl, LeavingTellsTheOthersByNameAndClearsTheGame) {
  static int closed;
  closed = 0;
  gNetHooks.CloseSession = [] { ++closed; };
  gNetHooks.LeaveNetworkGame = LeaveNetworkGame;
  struct Case {
    bool host;
    uint32_t type;
    const char16_t* name;
  };
  for (const Case& c : {Case{true, NET_MSG_GAME_ENDED, u"Hans"}, Case{false, NET_MSG_DISCONNECTING, u"Alice"}}) {
    gSent.clear();
    gNetGameActive = 1;
    gNetState = NET_STATE_HOLD;
    gNetGameState.moveController[PLAYER_GER] = 1;
    gNetSyncStep[1] = 4;
    if (!c.host) BeAlice();
    gNetHooks.LeaveNetworkGame(999);
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].to, kAll);
    EXPECT_EQ(gSent[0].type, c.type);
    ASSERT_EQ(gSent[0].payload.size(), NET_NAME_BYTES);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(gSent[0].payload.data())), c.name);
    EXPECT_EQ(gNetGameActive, 0u);
    EXPECT_EQ(gNetState, NET_STATE_RUNNING);
    EXPECT_EQ(gNetGameState.moveController[PLAYER_GER], 0u);
    EXPECT_EQ(gNetSyncStep[1], 0u);
  }
  EXPECT_EQ(closed, 2);
  // Outside a game nothing is sent; the session still closes.
  gSent.clear();
  gNetHooks.LeaveNetworkGame(0);
  EXPECT_TRUE(gSent.empty());
  EXPECT_EQ(closed, 3);
}

TEST(FormatMinutesSeconds, ShowsMinutesAndTwoDigitSeconds) {
  EXPECT_EQ(std::u16string(FormatMinutesSeconds(900000)), u"15:00");
  EXPECT_EQ(std::u16string(FormatMinutesSeconds(61999)), u"1:01");
  EXPECT_EQ(std::u16string(FormatMinutesSeconds(0)), u"0:00");
}

}  // namespace
}  // namespace turn_test

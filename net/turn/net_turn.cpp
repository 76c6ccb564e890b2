/*
 * Runs turn control for a network game around one shared record, gNetGameState. The host chooses
 * each phase in NetNextPhase, fills in the record and sends it out; a received record passes
 * through NetStoreTurnRecord, which moves its timer onto the local clock. NetPumpDuties, called
 * again and again with the current time, drives the phase timer, the keep-alives and the search
 * for lost machines. Waits for another machine pump frames until a message changes the awaited
 * state, so these functions can be re-entered from inside a wait. Other modules reach the code
 * through the hooks that InstallNetTurnControl sets.
 */
#include "net/turn/net_turn.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/language.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/sync_records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/save_game.h"
#include "game/state/hooks.h"
#include "net/senders/net_senders.h"
#include "net/turn/pending_units.h"
#include "platform/input.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"

// The rules' network state carries the record of message 13 in its first
// bytes, field for field.
static_assert(sizeof(NetGameState) >= sizeof(NetGameStateRecord));
// NetTurnRecord and NetStoreTurnRecord copy the record with one memcpy, so a field moved in only
// one of the two structs would still compile and be read as another field. These checks stop the
// build instead.
static_assert(offsetof(NetGameState, side) == offsetof(NetGameStateRecord, side));
static_assert(offsetof(NetGameState, phase) == offsetof(NetGameStateRecord, phase));
static_assert(offsetof(NetGameState, controllerId) == offsetof(NetGameStateRecord, controllerId));
static_assert(offsetof(NetGameState, moveController) == offsetof(NetGameStateRecord, moveController));
static_assert(offsetof(NetGameState, productionController) ==
              offsetof(NetGameStateRecord, productionController));
static_assert(offsetof(NetGameState, sideHolderId) == offsetof(NetGameStateRecord, sideHolderId));
static_assert(offsetof(NetGameState, playerId) == offsetof(NetGameStateRecord, playerId));
static_assert(offsetof(NetGameState, turnLimit) == offsetof(NetGameStateRecord, turnLimit));
static_assert(offsetof(NetGameState, timerStart) == offsetof(NetGameStateRecord, timerStart));
static_assert(offsetof(NetGameState, timerEnd) == offsetof(NetGameStateRecord, timerEnd));
static_assert(NET_TABLE_ENTRIES == NET_TABLE_PLAYERS);

// The last known entry of each machine, at its index in the players table. A copy outlives the
// connection so that a loss can still be reported by name.
NetPlayerInfo gNetPlayerCopies[NET_PLAYER_COPIES];
// RunHostSyncCheck stays pending while a connected remote machine's gNetSyncAck is below this
// value.
uint32_t gNetSyncTarget = NET_SYNC_TARGET;
// The answer to the open remote question: -1 while none has come, 0 for no, 1 for yes.
int32_t gNetAnswer = -1;
// Element 4 holds the id of the machine that gave the order; NetRequestUnitsFromController
// compares it with the controller.
uint32_t gNetAttackOrder[5];
// WaitForMachine calls this between two looks at its condition. A replacement must let the awaited
// change happen, or the wait ends only by its limit, a lost machine or the end of the game.
void (*gNetWaitPump)(int32_t callerCode) = PumpFrame;

namespace {

// Sides run from 1 to 6, and the loops over the per-side arrays start at 1. Side 0 fails
// SideInRange.
constexpr uint32_t kLastSide = 6;
constexpr int32_t kNetWaitCaller = 78;  // the pump caller code of a wait for another machine
constexpr int32_t kMainMenuScreen = 1;
constexpr int32_t kEventPopupScreen = 27;
constexpr int32_t kYesNoScreen = 28;
constexpr uint32_t kTimerTickMs = 1000;
constexpr uint32_t kKeepAliveMs = 5000;
constexpr uint32_t kTimeoutCheckMs = 10000;
constexpr uint32_t kNoLimit = 0xffffffffu;
constexpr uint32_t kStateBytesOffset = 93056;  // the two sets of seven words the controller needs
constexpr uint32_t kStateBytesSize = 28;

// The pump's own timers.
struct DutyTimers {
  // tick counts only once ticked is set, because 0 is also a possible clock value. The first pass
  // of PhaseTimer therefore sees an elapsed time of 0 instead of the whole clock reading.
  uint32_t tick = 0;
  bool ticked = false;
  uint32_t keepAlive = 0;
  uint32_t timeoutCheck = 0;
};
DutyTimers gDuty;

// The remote question open now: the machine asked (0: none), and whether any
// question (local or remote) is open.
uint32_t gAskedMachine = 0;
// Also covers local questions, for which gAskedMachine stays 0, so neither variable can replace
// the other.
bool gQuestionOpen = false;

uint32_t Now() { return gGameHooks.Milliseconds(); }
// The signed difference keeps the comparison right when the millisecond counter wraps: now = 5 and
// t = 0xfffffffb give 10, so the time is reached. It holds for times less than about 24 days
// apart.
bool Reached(uint32_t now, uint32_t t) { return static_cast<int32_t>(now - t) >= 0; }
bool Shown(int32_t id) { return GetScreenLayerById(id) > 0; }

// The lock covers just the copying of one entry, so callers work on a snapshot and may show
// pop-ups or send without holding it. An unknown index returns false.
bool ReadEntry(int32_t index, NetPlayerInfo* info) {
  *info = NetPlayerInfo{};
  gNetHooks.LockNetSession();
  const bool known = gNetHooks.GetNetPlayer(index, info);
  gNetHooks.UnlockNetSession();
  return known;
}

int32_t TableSize() {
  const int32_t n = gNetHooks.GetNetPlayerCount();
  return n < 0 ? 0 : n;
}

// The entry of the machine with that id; false when the table has none.
bool EntryOfId(uint32_t id, NetPlayerInfo* out) {
  // Id 0 stands for no machine. After a failed search out holds the last entry read, not an empty
  // one, so callers must go by the result.
  if (id == 0) return false;
  const int32_t n = TableSize();
  for (int32_t i = 0; i < n; ++i) {
    if (ReadEntry(i, out) && out->id == id) return true;
  }
  return false;
}

uint32_t HostId() {
  const int32_t n = TableSize();
  NetPlayerInfo info;
  for (int32_t i = 0; i < n; ++i) {
    if (ReadEntry(i, &info) && info.isHost && info.connected) return info.id;
  }
  return 0;
}

bool SideInRange(uint32_t side) { return side >= 1 && side <= kLastSide; }

void SetOption(uint32_t player, uint32_t option, uint32_t value) {
  if (player < PLAYER_COUNT) gPlayers[player].words[option] = value;
}

void ClearComputerOptions(uint32_t player) {
  SetOption(player, OPTION_COMPUTER_CONTROLLED, 0);
  SetOption(player, OPTION_COMPUTER_PRODUCTION, 0);
}

bool ProductionPhase(uint32_t phase) { return phase == PHASE_PRODUCTION_START || phase == PHASE_PRODUCTION; }

// The controller code that plays the phase of the side.
uint32_t ControllerCode(uint32_t side, uint32_t phase) {
  // The result is an index into the record's playerId table. A value of NET_TABLE_ENTRIES or more
  // means that no machine plays the phase, and NetNextPhase then gives it to the computer.
  if (!SideInRange(side)) return NET_CONTROLLER_NOBODY;
  return ProductionPhase(phase) ? gNetGameState.productionController[side] : gNetGameState.moveController[side];
}

void RestartTimer(uint32_t side, uint32_t now) {
  NetGameState& n = gNetGameState;
  // A limit of 0 means untimed play. With a limit of 60000 and now = 10000 the timer runs from
  // 10000 to 70000.
  const uint32_t limit = SideInRange(side) ? n.turnLimit[side] : 0;
  if (limit > 0) {
    n.timerStart = now;
    n.timerEnd = now + limit;
    if (n.timerEnd == 0) n.timerEnd = 1;  // 0 means no timer
  } else {
    n.timerEnd = 0;
  }
}

bool SendRecordTo(uint32_t id) {
  // The record is a snapshot of gNetGameState taken here, so every field must be set before the
  // call. Id 0 addresses all other machines.
  const NetGameStateRecord record = NetTurnRecord();
  if (id == 0) return gNetHooks.SendToAll(NET_MSG_TURN_STATE, 0, &record, sizeof record);
  return gNetHooks.SendToPlayerId(id, NET_MSG_TURN_STATE, 0, &record, sizeof record);
}

// The side's name and the phase's name, as the phase lines show them.
const char16_t* PhaseName(uint32_t phase) {
  switch (phase) {
    case 0:
      return u"@2050@Movement";
    case 1:
      return u"@2051@Movement";
    case 2:
      return u"@2052@Movement";
    case 3:
      return u"@2053@Production";
    default:
      return u"@2054@Production";
  }
}

void AnnouncePhase(const char16_t* format, uint32_t side, uint32_t phase) {
  char16_t text[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, text, format, PlayerNameText(side), ResolveTextId(gLanguageTable, PhaseName(phase), true));
  AddMessage(text);
  gNetHooks.NetSendLogLine(text, 0);
}

// A line of this machine's own in the chat, under the name it plays by.
void LocalChatLine(const char16_t* text) {
  NetPlayerInfo self;
  gInterfaceHooks.AddChatLine(NetLocalEntry(&self) ? self.name : u"", text);
}

// Merges every side's free-standing supply units area by area, so that the
// record layouts compared by checksum are the ones both machines keep.
void RegroupSupplyUnits() {
  for (uint32_t side = 1; side <= kLastSide; ++side) {
    for (uint32_t area = 1; area < gAreaCount && area < AREA_SLOTS; ++area) {
      MergeSupplyUnitsInArea(side, area, UNIT_SUPPLY, 0);
    }
  }
}

std::vector<NetChecksumPair> UnitChecksumList() {
  // Merging supply units can change what is summed, so both senders of this list call
  // RegroupSupplyUnits before they build it.
  std::vector<NetChecksumPair> pairs;
  pairs.reserve(gUnitCount);
  for (uint32_t slot = 0; slot < gUnitCount && slot < UNIT_SLOTS; ++slot) {
    pairs.push_back({slot, UnitSyncChecksum(slot)});
  }
  return pairs;
}

std::vector<NetChecksumPair> AreaChecksumList() {
  std::vector<NetChecksumPair> pairs;
  pairs.reserve(gAreaCount);
  for (uint32_t area = 0; area < gAreaCount && area < AREA_SLOTS; ++area) {
    pairs.push_back({area, AreaSyncChecksum(area)});
  }
  return pairs;
}

bool SendPairs(uint32_t id, uint32_t type, const std::vector<NetChecksumPair>& pairs) {
  // An empty list sends nothing and counts as not sent.
  if (pairs.empty()) return false;
  return gNetHooks.SendToPlayerId(id, type, 0, pairs.data(),
                                  static_cast<uint32_t>(pairs.size() * sizeof(NetChecksumPair)));
}

// Pumps frames while done() is false. The wait ends early when the awaited
// machine (id above 0) is gone or silent for a minute, when the game or the
// program ends, or after limitMs. True when done() became true.
template <typename Done>
bool WaitForMachine(uint32_t id, uint32_t limitMs, Done done) {
  const uint32_t start = Now();
  // The condition is tested before the limits, so an answer that arrives during the last pumped
  // frame still counts even if the time ran out in that same frame.
  while (!done()) {
    const uint32_t now = Now();
    // The unsigned subtraction gives the true waiting time even when the clock wraps during the
    // wait.
    if (limitMs != kNoLimit && now - start >= limitMs) return false;
    if (id != 0 && !NetMachineAlive(id, now, NET_SILENCE_LIMIT_MS)) return false;
    if (gNetGameActive == 0 || gRunning == 0) return false;
    gNetWaitPump(kNetWaitCaller);
  }
  return true;
}

// The host lost the machine at players-table index (time-out or dropped
// connection): the pop-up with its name, then its sides are left.
void ReportLostPlayer(const NetPlayerInfo& info) {
  // Only the pop-up happens here. The callers give up the sides themselves with NetMarkPlayerLeft.
  char16_t text[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, text, u"@2002@Error: Network connection timeout for %s, disconnecting.", info.name);
  gInterfaceHooks.ShowMessagePopup(text);
}

void LeaveAfterHostLost() {
  gInterfaceHooks.ShowMessagePopup(
      ResolveTextId(gLanguageTable, u"@2003@Error: Network connection timeout, disconnecting.", true));
  // The game is left before the menu appears: this call clears the turn state and closes the
  // session, and the lines below only put the screens and the phase in order.
  gNetHooks.LeaveNetworkGame(999);
  gInterfaceHooks.SwitchToScreen(kMainMenuScreen, 0);
  gPhase = 9;
  for (int32_t id : {2, 3, 37, 22, 14, 8, 13, 9, 10}) SetScreenLayerById(id, 0);
  ShowScreen(kMainMenuScreen);
  gMapDirty = 1;
}

bool HoldsSide(uint32_t index) {
  // Compares table indices as stored in the controller arrays, not machine ids. Holding either
  // half of a side's turn is enough.
  for (uint32_t s = 1; s <= kLastSide; ++s) {
    if (gNetGameState.moveController[s] == index || gNetGameState.productionController[s] == index) return true;
  }
  return false;
}

void PhaseTimer(uint32_t now) {
  NetGameState& n = gNetGameState;
  // The host keeps the timer in every phase, a client only while its own phase is movement or
  // production.
  if (!(gNetHost || gPhase == PHASE_MOVEMENT || gPhase == PHASE_PRODUCTION)) return;
  if (gDuty.ticked && !Reached(now, gDuty.tick + kTimerTickMs)) return;
  // The real time since the last tick, which can be more than a second when frames are slow. A
  // paused timer is pushed back by exactly this amount.
  const uint32_t elapsed = gDuty.ticked ? now - gDuty.tick : 0;
  gDuty.tick = now;
  gDuty.ticked = true;
  // The timer pauses while the phase machine does not run.
  if (gNetState != NET_STATE_RUNNING && n.timerEnd != 0) n.timerEnd += elapsed;
  // Moving the start to now makes the end minus the start the time left: an end of 70000 at now =
  // 40000 leaves 30000.
  n.timerStart = now;
  gMapDirty = 1;
  if (!IsLocallyControlled(gCurrentPlayer)) return;
  const bool running = n.timerEnd != 0;
  const int32_t left = static_cast<int32_t>(n.timerEnd - n.timerStart);
  // The milliseconds left travel in the subtype, with no payload. 0 is sent both for a timer that
  // has run out and for no timer.
  gNetHooks.SendToAll(NET_MSG_TURN_TIMER, running && left > 0 ? static_cast<uint32_t>(left) : 0, nullptr, 0);
  // An unfinished move order or an open pop-up puts off the end of the phase. timerEnd stays set
  // meanwhile, so the next tick tries again.
  if (running && left <= 0 && !gInterfaceHooks.MoveOrderPending() && !Shown(kEventPopupScreen) &&
      !Shown(kYesNoScreen)) {
    AddMessage(u"@2000@You have run out of time.");
    AddMessage(u"@2001@This phase has ended.");
    // Cleared before the phase is ended, so that a later tick does not announce the same time-out
    // twice.
    n.timerEnd = 0;
    gInterfaceHooks.ConfirmEndPhase(9999);
  }
}

void KeepAlive(uint32_t now) {
  // Clients report only to the host, while the host reports to all. An accepted message renews
  // lastHeard at the receiver, and the silence checks read that value.
  if (gNetHost) {
    gNetHooks.SendToAll(NET_MSG_KEEP_ALIVE, 0, nullptr, 0);
    return;
  }
  const uint32_t host = HostId();
  if (host != 0) gNetHooks.SendToPlayerId(host, NET_MSG_KEEP_ALIVE, 0, nullptr, 0);
  (void)now;
}

// Host: every connected entry but this machine that has been silent too long
// is removed and its sides left.
void HostTimeouts(uint32_t now) {
  // A limit of 0 means no silence check, so in the other states, such as a hold, the host removes
  // nobody for being quiet.
  uint32_t limit = 0;
  if (gNetState == NET_STATE_RUNNING) limit = NET_SILENCE_LIMIT_MS;
  if (gNetState == NET_STATE_HOST_STARTING) limit = NET_START_SILENCE_LIMIT_MS;
  if (limit == 0) return;
  const int32_t count = TableSize();
  for (int32_t i = 0; i < count; ++i) {
    NetPlayerInfo info;
    if (!ReadEntry(i, &info) || info.isLocal || !info.connected) continue;
    if (NetSilenceMs(now, info.lastHeard) <= limit) continue;
    ReportLostPlayer(info);
    gNetHooks.DestroyPeer(info.id);
    // The controller arrays refer to the record's own table, so the index is looked up there by
    // id. The session's index i serves only when the record does not know the machine.
    const int32_t index = NetTableIndexOfId(info.id);
    NetMarkPlayerLeft(index >= 0 ? static_cast<uint32_t>(index) : static_cast<uint32_t>(i));
  }
}

// Client: the host silent too long, or gone from the session.
bool ClientLostHost(uint32_t now) {
  // The waits for the host's answer (end of phase, attack, unit check) end
  // like the running game when the host is gone.
  uint32_t limit = 0;
  switch (gNetState) {
    case NET_STATE_RUNNING:
    case NET_STATE_CLIENT_ENDED:
    case NET_STATE_ATTACK_WAIT:
    case NET_STATE_UNIT_CHECK:
      limit = NET_SILENCE_LIMIT_MS;
      break;
    case NET_STATE_CLIENT_STARTING:
      limit = NET_START_SILENCE_LIMIT_MS;
      break;
    default:
      return false;
  }
  const int32_t count = TableSize();
  bool hostSeen = false;
  for (int32_t i = 0; i < count; ++i) {
    NetPlayerInfo info;
    if (!ReadEntry(i, &info) || info.isLocal || !info.isHost) continue;
    // Should several remote entries be marked as host, the last one decides whether a host is
    // still there.
    hostSeen = info.connected != 0;
    if (hostSeen && NetSilenceMs(now, info.lastHeard) > limit) return true;
  }
  // An empty table, or one without a connected host, counts as a lost host at once, without
  // waiting for the silence limit.
  return !hostSeen;
}

// Keeps the copies in step: a copy whose machine is no longer in the session
// says not connected (its name stays for the reports), and a copy that says
// not connected takes the table's entry at its index.
void TrackPlayerCopies() {
  const int32_t count = TableSize();
  for (uint32_t i = 0; i < NET_PLAYER_COPIES; ++i) {
    NetPlayerInfo& copy = gNetPlayerCopies[i];
    if (copy.connected) {
      NetPlayerInfo live;
      if (!EntryOfId(copy.id, &live) || !live.connected) copy.connected = 0;
    }
    NetPlayerInfo fresh;
    if (!copy.connected && static_cast<int32_t>(i) < count && ReadEntry(static_cast<int32_t>(i), &fresh) &&
        fresh.connected) {
      // The last known name stays only until a connected entry appears at the same index; then the
      // newcomer takes its place.
      copy = fresh;
    }
  }
}

// What is known of the machine: its entry, else the last copy of it.
NetPlayerInfo KnownMachine(uint32_t id) {
  NetPlayerInfo info;
  if (EntryOfId(id, &info)) return info;
  for (const NetPlayerInfo& copy : gNetPlayerCopies) {
    if (id != 0 && copy.id == id) return copy;
  }
  // A machine that is not known at all gives an empty entry. Its id of 0 tells the caller that
  // nothing was found.
  return NetPlayerInfo{};
}

// Host: a machine that plays a side and whose connection dropped is handled
// as if it had timed out.
void HostDroppedControllers() {
  // During the start HostTimeouts, with its own limit for that state, watches the machines
  // instead.
  if (gNetState == NET_STATE_HOST_STARTING) return;
  const NetGameState& n = gNetGameState;
  const uint32_t self = NetLocalId();
  for (uint32_t i = 0; i < NET_TABLE_ENTRIES; ++i) {
    const uint32_t id = n.playerId[i];
    // NetMarkPlayerLeft takes the sides away, so HoldsSide is false on the next pass and one loss
    // brings up the pop-up once, although this runs on every pump.
    if (id == 0 || id == self || !HoldsSide(i)) continue;
    const NetPlayerInfo info = KnownMachine(id);
    if (info.id == id && info.connected) continue;
    ReportLostPlayer(info);
    NetMarkPlayerLeft(i);
  }
}

}  // namespace

// --- The turn-control record ---------------------------------------------------------

NetGameStateRecord NetTurnRecord() {
  NetGameStateRecord record;
  std::memcpy(&record, &gNetGameState, sizeof record);
  return record;
}

bool NetStoreTurnRecord(const NetGameStateRecord& record, uint32_t now) {
  // A record that fails the check leaves the present state untouched.
  if (!NetGameStateValid(record)) return false;
  uint32_t start = 0;
  uint32_t end = 0;
  // The timer values are worked out first and written after the memcpy, which brings in the
  // sender's own clock readings. In the other order the copy would overwrite the converted times.
  NetTimerOnLocalClock(record, now, &start, &end);
  std::memcpy(&gNetGameState, &record, sizeof record);
  gNetGameState.timerStart = start;
  gNetGameState.timerEnd = end;
  return true;
}

void NetSetTimeLeft(uint32_t msLeft, uint32_t now) {
  // A time left of 0 sets a timer that has already run out, not the absence of one. An end that
  // wraps to exactly 0 becomes 1, since 0 means no timer.
  gNetGameState.timerStart = now;
  gNetGameState.timerEnd = now + msLeft;
  if (gNetGameState.timerEnd == 0) gNetGameState.timerEnd = 1;
}

uint32_t NetControllerIdOf(uint32_t side, bool production) {
  if (!SideInRange(side)) return 0;
  // Goes from side to table index to machine id: with moveController[3] = 2 the result for side 3
  // is playerId[2]. A side that no machine plays gives 0.
  const uint32_t code = production ? gNetGameState.productionController[side] : gNetGameState.moveController[side];
  return code < NET_TABLE_ENTRIES ? gNetGameState.playerId[code] : 0;
}

int32_t NetTableIndexOfId(uint32_t id) {
  // Unused slots may hold 0, so searching for 0 could find a slot that belongs to nobody.
  if (id == 0) return -1;
  for (uint32_t i = 0; i < NET_TABLE_ENTRIES; ++i) {
    if (gNetGameState.playerId[i] == id) return static_cast<int32_t>(i);
  }
  return -1;
}

bool NetLocalEntry(NetPlayerInfo* out) {
  const int32_t n = TableSize();
  for (int32_t i = 0; i < n; ++i) {
    if (ReadEntry(i, out) && out->isLocal) return true;
  }
  *out = NetPlayerInfo{};
  return false;
}

uint32_t NetLocalId() {
  NetPlayerInfo info;
  return NetLocalEntry(&info) ? info.id : 0;
}

bool NetMachineAlive(uint32_t id, uint32_t now, uint32_t silenceMs) {
  NetPlayerInfo info;
  if (!EntryOfId(id, &info) || !info.connected) return false;
  // This machine's own entry is not judged by silence; being connected is enough.
  if (info.isLocal) return true;
  return NetSilenceMs(now, info.lastHeard) <= silenceMs;
}

uint32_t NetSilenceMs(uint32_t now, uint32_t lastHeard) {
  // The transport's thread can renew lastHeard after the caller has read the clock. With now =
  // 1000 and lastHeard = 1003 the difference is -3 and the silence 0; taken as unsigned it would
  // be over four billion and look like a time-out.
  const int32_t silent = static_cast<int32_t>(now - lastHeard);
  return silent > 0 ? static_cast<uint32_t>(silent) : 0;
}

const NetPlayerInfo& NetPlayerCopy(uint32_t index) {
  static const NetPlayerInfo kNone{};
  if (index >= NET_PLAYER_COPIES) return kNone;
  NetPlayerInfo& copy = gNetPlayerCopies[index];
  if (!copy.connected) {
    NetPlayerInfo fresh;
    // Unlike TrackPlayerCopies, this also takes over an entry that is not connected, so callers
    // must test connected. The reference points into the shared array and changes with later
    // updates.
    if (ReadEntry(static_cast<int32_t>(index), &fresh)) copy = fresh;
  }
  return copy;
}

// --- Operations --------------------------------------------------------------------

int32_t IsLocallyControlled(uint32_t side) {
  // Without a network game every side is played here.
  if (gNetGameActive == 0) return 1;
  const NetGameState& n = gNetGameState;
  const uint32_t self = NetLocalId();
  // The machine on turn is named by controllerId. The side passed in only has to be one whose
  // movement belongs to a machine.
  if (SideInRange(side) && n.moveController[side] < NET_TABLE_ENTRIES && self != 0 && n.controllerId == self) {
    return 1;
  }
  // This is more than a query: when the answer is no, the view switches to the first side this
  // machine holds. Calls cannot be added or dropped without regard to that.
  for (uint32_t s = 1; s <= kLastSide; ++s) {
    if (self != 0 && n.sideHolderId[s] == self) {
      gViewingPlayer = s;
      break;
    }
  }
  return 0;
}

void NetNextPhase(uint32_t phase) {
  if (gNetGameActive == 0) {
    gPhase = phase;
    return;
  }
  const uint32_t side = gCurrentPlayer;
  ClearComputerOptions(side);
  // A client does not choose the next phase. At the end of a player's turn it goes into the net
  // wait, and otherwise its phase stays as it is.
  if (!gNetHost) {
    if (gPhase == PHASE_NEXT_PLAYER) gPhase = PHASE_NET_WAIT;
    return;
  }
  NetGameState& n = gNetGameState;
  const uint32_t now = Now();
  TrackPlayerCopies();  // the names of the machines the phase goes to
  // What the host's own work changed (a new turn's pools, supply, the
  // computer's phases, a battle) reaches every client before the next phase.
  NetSendChangedRecords();
  n.side = side;
  // Set before the branches below, which compare it with this machine's id, and before the record
  // is sent. It is 0 when the computer plays the phase.
  n.controllerId = NetControllerIdOf(side, ProductionPhase(phase));
  gNetState = NET_STATE_RUNNING;
  SetMouseCursor(IDC_ARROW, true);
  LocalChatLine(ResolveTextId(gLanguageTable, u"@2055@Doing Next Phase", true));
  RestartTimer(side, now);

  const uint32_t code = ControllerCode(side, phase);
  switch (phase) {
    case PHASE_TURN_START:
    case PHASE_MOVEMENT:
      // No machine plays this side, so the host runs the phase with the computer. The return comes
      // before n.phase is set and before the record goes out.
      if (code >= NET_TABLE_ENTRIES) {
        gPhase = phase;
        SetOption(side, OPTION_COMPUTER_CONTROLLED, 1);
        return;
      }
      break;
    case PHASE_PRODUCTION_START:
    case PHASE_PRODUCTION:
      if (code >= NET_TABLE_ENTRIES) {
        SetOption(side, OPTION_COMPUTER_PRODUCTION, 1);
        gPhase = phase;
        return;
      }
      break;
    case PHASE_PRODUCTION_END:
    case PHASE_NEXT_PLAYER:
      ClearComputerOptions(side);
      gPhase = phase;
      break;
    default:
      break;
  }

  const uint32_t self = NetLocalId();
  const bool here = n.controllerId != 0 && n.controllerId == self;
  if (here) {
    gPhase = phase;
    if (phase == PHASE_MOVEMENT || phase == PHASE_PRODUCTION_START) {
      AnnouncePhase(u"@2056@%s %s phase", side, phase);
    }
  } else {
    // The host idles only while another machine plays movement or production. The remaining phases
    // of a remote side are still worked through here.
    gPhase = phase == PHASE_MOVEMENT || phase == PHASE_PRODUCTION ? PHASE_NET_WAIT : phase;
  }

  // Must precede both SendRecordTo and NetSendCatchUp, since the latter reads the phase from the
  // record to decide what to send.
  n.phase = phase;
  SendRecordTo(0);

  // When a phase begins for another machine, that machine gets the areas and the catch-up data;
  // the unit types and state bytes go to all. A side played on the host needs none of this.
  if ((phase == PHASE_MOVEMENT || phase == PHASE_PRODUCTION_START) && code < NET_TABLE_ENTRIES &&
      static_cast<int32_t>(code) < TableSize() && n.playerId[code] != 0 && n.playerId[code] != self) {
    gNetHooks.NetSendAreasOfPlayer(static_cast<int32_t>(code), side);
    NetSendCatchUp(code, side);
    gNetHooks.SendToAll(NET_MSG_UNIT_TYPES, 0, gUnitTypes, sizeof gUnitTypes);
    const auto* block = reinterpret_cast<const uint8_t*>(&gGameState);
    // The subtype carries the offset into the game state, so the receiver can tell where the 28
    // bytes belong.
    gNetHooks.SendToAll(NET_MSG_STATE_BYTES, kStateBytesOffset, block + kStateBytesOffset, kStateBytesSize);
    AnnouncePhase(u"@2057@%s %s phase", side, phase);
  }

  if (here) {
    gViewingPlayer = side;
    return;
  }
  for (uint32_t s = 1; s <= kLastSide; ++s) {
    if (self != 0 && NetControllerIdOf(s, false) == self) {
      gViewingPlayer = s;
      break;
    }
  }
}

void NetSendCatchUp(uint32_t index, uint32_t side) {
  if (gNetGameActive == 0 || !gNetHost || index >= NET_TABLE_ENTRIES) return;
  NetGameState& n = gNetGameState;
  const uint32_t id = n.playerId[index];
  if (id == 0) return;
  // For movement the checksums go out alone; neither the record nor the go message is sent on this
  // path. Without units there is nothing to compare, and the code below gives the go at once.
  if (n.phase == PHASE_MOVEMENT && gUnitCount > 0) {
    RegroupSupplyUnits();
    SendPairs(id, NET_MSG_UNIT_CHECKSUMS_45, UnitChecksumList());
    return;
  }
  if (n.phase == PHASE_MOVEMENT || n.phase == PHASE_PRODUCTION_START) {
    // The timer starts anew just before the go message, so the earlier transfers do not use up the
    // player's time. The record with the new timer is sent first.
    RestartTimer(n.side, Now());
    SendRecordTo(id);
    gNetHooks.SendToPlayerId(id, NET_MSG_GO, 0, nullptr, 0);
  }
  (void)side;
}

void RunHostSyncCheck() {
  if (!gNetHost) return;
  const int32_t count = TableSize();
  if (count == 0) {
    gNetState = NET_STATE_SYNC_DONE;
    return;
  }
  bool pending = false;
  for (int32_t k = 0; k < count && k < static_cast<int32_t>(NET_PLAYER_COPIES); ++k) {
    const uint32_t i = static_cast<uint32_t>(k);
    const NetPlayerInfo& copy = NetPlayerCopy(i);
    // Machines that have left and this machine itself are passed over, so they cannot hold up the
    // start.
    if (!copy.connected || copy.isLocal) continue;
    // Read before the steps below raise the acknowledgement, so a machine that moves on in this
    // pass may keep the check pending until the next call.
    if (gNetSyncAck[i] < gNetSyncTarget) pending = true;
    // The step tells how far the host has gone with this machine, the acknowledgement how far the
    // machine has followed. From 1/1 the pair goes to 2/2 and, in the same call, the area
    // checksums are sent and the step becomes 3. Once the acknowledgement reaches 3, the unit
    // checksums follow and the step becomes 4, so neither list is sent twice.
    if (gNetSyncStep[i] == 1 && gNetSyncAck[i] == 1) {
      gNetSyncStep[i] = 2;
      gNetSyncAck[i] = 2;
    }
    if (gNetSyncStep[i] == 2 && gNetSyncAck[i] == 2) {
      SendPairs(copy.id, NET_MSG_AREA_CHECKSUMS, AreaChecksumList());
      gNetSyncStep[i] = 3;
    }
    if (gNetSyncStep[i] == 3 && gNetSyncAck[i] == 3) {
      RegroupSupplyUnits();
      SendPairs(copy.id, NET_MSG_UNIT_CHECKSUMS_47, UnitChecksumList());
      gNetSyncStep[i] = 4;
    }
  }
  if (pending) return;
  gNetState = NET_STATE_SYNC_DONE;
  // Every client now holds this machine's areas and units.
  NetNoteRecordsKnownToAll();
}

int32_t AskYesNoNetworked(const char16_t* text) {
  if (gNetGameActive == 0) return gInterfaceHooks.AskYesNo(text);
  // One question at a time: a question a rule raises while another is open
  // (a pumped message, say) is answered no without being asked.
  if (gQuestionOpen) return 0;
  gQuestionOpen = true;
  int32_t answer = 0;
  if (IsLocallyControlled(gCurrentPlayer)) {
    answer = gInterfaceHooks.AskYesNo(text) != 0 ? 1 : 0;
  } else if (gNetHost) {
    // Only the host asks another machine, and never for a side no machine
    // plays (the computer decides no).
    const uint32_t id = NetControllerIdOf(gCurrentPlayer, false);
    if (id != 0 && id != NetLocalId()) {
      // The old answer is cleared and the machine noted before the question is sent, because
      // NetTakeAnswer refuses an answer while no machine is marked as asked.
      gNetAnswer = -1;
      gAskedMachine = id;
      // The terminator is sent too: a text of 4 characters takes (4 + 1) * 2 = 10 bytes.
      const uint32_t bytes = static_cast<uint32_t>(sizeof(char16_t) * (WideLength(text) + 1));
      if (gNetHooks.SendToPlayerId(id, NET_MSG_ASK, 0, text, bytes)) {
        WaitForMachine(id, NET_QUESTION_LIMIT_MS, [] { return gNetAnswer >= 0; });
      }
      // A time-out, a lost machine or a failed send leaves gNetAnswer at -1, which counts as no.
      // Clearing gAskedMachine then makes a late answer bounce off.
      answer = gNetAnswer > 0 ? 1 : 0;
      gAskedMachine = 0;
      gNetAnswer = -1;
    }
  }
  gQuestionOpen = false;
  return answer;
}

bool NetTakeAnswer(uint32_t senderId, int32_t answer) {
  // Only the machine that was asked may answer, and only its first answer counts.
  if (gAskedMachine == 0 || senderId != gAskedMachine || gNetAnswer >= 0) return false;
  gNetAnswer = answer != 0 ? 1 : 0;
  return true;
}

uint32_t NetAskedMachine() { return gAskedMachine; }

void NetRequestUnitsFromController(uint32_t count, const uint32_t* units) {
  if (gNetGameActive == 0 || !gNetHost || IsLocallyControlled(gCurrentPlayer)) return;
  // The ordering machine must be the one moving the side.
  const uint32_t id = gNetAttackOrder[4];
  if (id == 0 || id != gNetGameState.controllerId || id == NetLocalId()) return;
  // One message goes out per unit, and the end message after them marks the list as complete, even
  // when count is 0.
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t unit = units[k];
    gNetHooks.SendToPlayerId(id, NET_MSG_UNIT_REQUEST, 0, &unit, sizeof unit);
  }
  gNetHooks.SendToPlayerId(id, NET_MSG_UNIT_REQUEST_END, 0, nullptr, 0);
  gNetState = NET_STATE_UNIT_CHECK;
  // There is no time limit, so a slow but living machine is waited for. The wait succeeds when the
  // handling of a message moves gNetState away from the unit check.
  if (WaitForMachine(id, kNoLimit, [] { return gNetState != NET_STATE_UNIT_CHECK; })) return;
  // The machine went away while the battle waited for it: as its time-out.
  if (gNetState == NET_STATE_UNIT_CHECK) gNetState = NET_STATE_RUNNING;
  // If the whole game ended during the wait, there is no player to report and no side to give up.
  if (gNetGameActive != 0) {
    ReportLostPlayer(KnownMachine(id));
    const int32_t index = NetTableIndexOfId(id);
    if (index >= 0) NetMarkPlayerLeft(static_cast<uint32_t>(index));
  }
}

bool NetSenderMovesSide(uint32_t senderId) {
  // While the computer plays, controllerId is 0. Without the first test a sender id of 0 would
  // then pass as the controller.
  return senderId != 0 && senderId == gNetGameState.controllerId;
}

void NetMarkPlayerLeft(uint32_t index) {
  if (!gNetHost || index >= NET_TABLE_ENTRIES) return;
  NetGameState& n = gNetGameState;
  // A repeated call for the same index finds no side left and sends nothing. During the start or
  // an existing hold the sides are still taken away, but no message goes out.
  bool held = false;
  for (uint32_t s = 1; s <= kLastSide; ++s) {
    if (n.moveController[s] == index) {
      n.moveController[s] = NET_CONTROLLER_NOBODY;
      held = true;
    }
    if (n.productionController[s] == index) {
      n.productionController[s] = NET_CONTROLLER_NOBODY;
      held = true;
    }
  }
  if (index < NET_PLAYER_COPIES) gNetPlayerCopies[index].connected = 0;
  // A game under way waits for the host to give the sides to someone.
  if (held && gNetState != NET_STATE_HOST_STARTING && gNetState != NET_STATE_HOLD) {
    gNetState = NET_STATE_HOLD;
    gNetHooks.SendToAll(NET_MSG_HOLD, 0, nullptr, 0);
    SendRecordTo(0);
  }
}

void NetPumpDuties(uint32_t now) {
  if (gNetGameActive == 0) return;
  PhaseTimer(now);
  if (gNetHost) HostDroppedControllers();
  TrackPlayerCopies();
  // The time-out check below lies behind this test, so it runs only on passes that also send a
  // keep-alive. Counting from 0, keep-alives fall due at 5000, 10000 and 15000, and checks at
  // 10000 and 20000.
  if (!Reached(now, gDuty.keepAlive + kKeepAliveMs)) return;
  gDuty.keepAlive = now;
  KeepAlive(now);
  if (!Reached(now, gDuty.timeoutCheck + kTimeoutCheckMs)) return;
  gDuty.timeoutCheck = now;
  if (gNetHost) {
    HostTimeouts(now);
  } else if (ClientLostHost(now)) {
    LeaveAfterHostLost();
  }
}

void LeaveNetworkGame(int32_t) {
  constexpr int32_t kChatScreen = 44;
  SetScreenLayerById(kChatScreen, 0);
  // The farewell needs the local entry and an open session, so it must come before the resets and
  // CloseSession. The host announces the end of the game, a client only its own departure.
  if (gNetGameActive != 0) {
    // The name as 32 UTF-16 units with its terminator, zero-filled.
    char16_t name[NET_NAME_BYTES / sizeof(char16_t)] = {};
    NetPlayerInfo self;
    if (NetLocalEntry(&self)) WideCopyN(name, static_cast<int32_t>(std::size(name)), self.name);
    gNetHooks.SendToAll(gNetHost ? NET_MSG_GAME_ENDED : NET_MSG_DISCONNECTING, 0, name, sizeof name);
  }
  gNetState = NET_STATE_RUNNING;
  SetMouseCursor(IDC_ARROW, true);
  // A WaitForMachine still running further up the call stack sees this at its next look and gives
  // up, unless its condition has already come true.
  gNetGameActive = 0;
  gNetGameState = NetGameState{};
  ResetNetTurnControl();
  // The transport sends what is queued (bounded) before the connection closes.
  gNetHooks.CloseSession();
  gMapDirty = 1;
}

void ResetNetTurnControl() {
  // Acknowledgements, copies or an open question left from one game would be taken for those of
  // the next, so all of it returns to its starting values.
  gDuty = DutyTimers{};
  gAskedMachine = 0;
  gQuestionOpen = false;
  gNetAnswer = -1;
  std::memset(gNetAttackOrder, 0, sizeof gNetAttackOrder);
  std::memset(gNetPlayerCopies, 0, sizeof gNetPlayerCopies);
  gNetSyncTarget = NET_SYNC_TARGET;
  std::memset(gNetSyncStep, 0, sizeof gNetSyncStep);
  std::memset(gNetSyncAck, 0, sizeof gNetSyncAck);
  gNetStartedFromSave = 0;
  ForgetRecordsKnownToAll();
  ResetPendingUnitFlush();
}

namespace {

// Fits IsLocallyControlled to the hook's signature; the second argument is ignored.
int32_t LocallyControlledHook(uint32_t side, int32_t) { return IsLocallyControlled(side); }

uint32_t SavedNetworkPhase() { return gNetGameActive != 0 ? gNetGameState.phase : 0; }

}  // namespace

void InstallNetTurnControl() {
  // The hooks must be set before the phase machine or the pump calls them. LeaveAfterHostLost in
  // this module also goes through its hook, so a replacement takes effect there too.
  gNetHooks.NetNextPhase = NetNextPhase;
  gNetHooks.NetFlushPendingUnits = NetFlushPendingUnits;
  gNetHooks.LeaveNetworkGame = LeaveNetworkGame;
  gNetHooks.IsLocallyControlled = LocallyControlledHook;
  gNetHooks.RunHostSyncCheck = RunHostSyncCheck;
  gNetHooks.NetPumpDuties = NetPumpDuties;
  gPoliticalEventHooks.AskYesNoNetworked = AskYesNoNetworked;
  gCombatHooks.NetRequestUnitsFromController = NetRequestUnitsFromController;
  gSaveHooks.NetworkPhase = SavedNetworkPhase;
}

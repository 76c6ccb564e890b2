#include "rules/hooks/net_hooks.h"

#include "engine/printf.h"
#include "game/records/records.h"

namespace {

void NoStep() {}
void NoDuties(uint32_t) {}
void NoForce(int32_t) {}
void PhaseOnly(uint32_t phase) { gPhase = phase; }
int32_t ControlledHere(uint32_t, int32_t) { return 1; }
int32_t None() { return 0; }
// Leaves the output record unwritten, so the caller must test the result before reading it.
bool NoPlayer(int32_t, NetPlayerInfo*) { return false; }
bool NotSent(uint32_t, uint32_t, const void*, uint32_t) { return false; }
bool NotSentTo(uint32_t, uint32_t, uint32_t, const void*, uint32_t) { return false; }
void NoPeer(uint32_t) {}
void NoAreas(int32_t, uint32_t) {}
void NoSavedGame(int32_t, int32_t, int32_t) {}
void NoAreaRecord(int32_t, uint32_t, int32_t) {}
void NoRecord(uint32_t) {}
void NoLogLine(const char16_t*, uint32_t) {}
void NoLogIcon(int32_t, uint32_t, uint32_t) {}
void NoMoveAnimation(uint32_t, uint32_t, uint32_t, int32_t, int32_t) {}
void NoSound(int32_t, int32_t, int32_t) {}
void NoCue(uint32_t, int32_t, int32_t) {}
void NoLog(uint32_t) {}
bool NoLogEntry(int32_t, NetLogEntry*) { return false; }
uint32_t NoRemotePlayer() { return 0; }
bool NoPeerMade() { return false; }
bool NotHosted(const char16_t*, const char16_t*, uint32_t, const char16_t*) { return false; }
int32_t NoHostsFound(uint32_t, const char16_t*) { return 0; }
bool NoHostFound(int32_t, char16_t*, int32_t) { return false; }
bool NotJoined(int32_t, const char16_t*, const char16_t*) { return false; }
bool NoLobby() { return false; }
bool NoJoin(int32_t) { return false; }
void NoStart(uint8_t) {}
void NoSideChange(int32_t, uint32_t, int32_t) {}
void NoTimeLimit(uint32_t, int32_t) {}
// Writes an empty string when there is room for one, so a caller may show the buffer even after
// false.
bool NoAddresses(char16_t* buffer, int32_t maxChars) {
  if (buffer != nullptr && maxChars > 0) buffer[0] = 0;
  return false;
}

constexpr NetHooks kStandIns = {
    NoStep,          // NetDispatchMessages
    NoForce,         // NetFlushPendingUnits
    PhaseOnly,       // NetNextPhase
    ControlledHere,  // IsLocallyControlled
    None,            // GetReceivedCount
    None,            // CountConnectedPlayers
    None,            // GetNetPlayerCount
    NoPlayer,        // GetNetPlayer
    NoStep,          // LockNetSession
    NoStep,          // UnlockNetSession
    NotSent,         // SendToAll
    NotSentTo,       // SendToPlayerId
    NoPeer,          // DestroyPeer
    NoForce,         // LeaveNetworkGame
    NoAreas,         // NetSendAreasOfPlayer
    NoStep,          // RunHostSyncCheck
    NoSavedGame,     // NetSendSavedGame
    NoAreaRecord,    // NetSendAreaRecord
    NoRecord,        // NetSendNationRecord
    NoLogLine,       // NetSendLogLine
    NoLogIcon,       // NetSendLogIcon
    NoRecord,        // NetBroadcastUnit
    NoRecord,        // NetSendUnitChecksums
    NoRecord,        // NetSendAreasToHost
    NoMoveAnimation, // NetSendMoveAnimation
    NoSound,         // NetSendSoundEffect
    NoCue,           // NetSendAnimationCue
    NoLog,           // StartNetLog
    None,            // NetLogCount
    NoLogEntry,      // GetNetLogEntry
    NoRemotePlayer,  // RemotePlayerId
    NoPeerMade,      // CreatePeer
    NotHosted,       // HostSession
    NoHostsFound,    // EnumerateHosts
    NoHostFound,     // GetEnumeratedHost
    NotJoined,       // ConnectToHost
    NoStep,          // CloseSession
    NoDuties,        // NetPumpDuties
    NoLobby,         // HostNetworkGame
    NoJoin,          // JoinNetworkGame
    NoStart,         // StartNetworkGame
    NoStep,          // ToggleNetHold
    NoSideChange,    // ChangeSideController
    NoTimeLimit,     // EditTurnTimeLimit
    NoAddresses,     // ListLocalAddresses
};

}  // namespace

NetHooks gNetHooks = kStandIns;
uint32_t gNetGameActive;
uint32_t gNetState;
uint8_t gNetHost;
NetGameState gNetGameState;
uint32_t gNetSyncStep[NET_PLAYER_COPIES];
uint32_t gNetSyncAck[NET_PLAYER_COPIES];
uint8_t gNetStartedFromSave;
PendingNetUnits gPendingNetUnits;

// Unit 0 is refused, as it stands for no unit.
bool QueuePendingNetUnit(uint32_t unit, uint32_t now) {
  if (unit == 0) return false;
  // The count is capped at the array size, so the search below stays inside the entries even if
  // the stored count is too large.
  const uint32_t count = gPendingNetUnits.count < PENDING_NET_UNITS ? gPendingNetUnits.count : PENDING_NET_UNITS;
  for (uint32_t i = 0; i < count; ++i) {
    // Reported as success without a new due time: queued at 5000 and again at 6000, the unit is
    // still due at 7000. Repeated moves therefore cannot keep postponing it.
    if (gPendingNetUnits.entries[i].unit == unit) return true;
  }
  if (count >= PENDING_NET_UNITS) gNetHooks.NetFlushPendingUnits(0);
  if (gPendingNetUnits.count >= PENDING_NET_UNITS) return false;
  gPendingNetUnits.entries[gPendingNetUnits.count++] = PendingNetUnit{unit, now + PENDING_NET_UNIT_DELAY_MS};
  return true;
}

void ResetNetHooks() { gNetHooks = kStandIns; }

// Each call overwrites the same buffer, so a caller that needs two times at once must copy the
// first.
const char16_t* FormatMinutesSeconds(uint32_t ms) {
  static char16_t text[32];
  // Parts of a second are dropped: 125999 ms gives 2 minutes and 125 % 60 = 5 seconds, shown as
  // 2:05.
  FormatN(32, text, u"%d:%2.2d", static_cast<int32_t>(ms / 60000), static_cast<int32_t>((ms / 1000) % 60));
  return text;
}

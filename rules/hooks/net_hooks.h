#pragma once
// What the frame pump and the phase machine need of network play, which sits
// above the rules: the session's operations and the network game state.
// Network play installs its functions in gNetHooks when it starts, e.g.
//     gNetHooks.NetNextPhase = NetNextPhase;
// Until then each pointer holds a stand-in that behaves as outside a network
// game (every sender returns at once, nothing is received, this machine
// controls every side). A pointer is never null: ResetNetHooks() puts every
// stand-in back.

#include <cstdint>

#include "rules/hooks/net_messages.h"

// One entry of the session's player table (408 bytes).
struct NetPlayerInfo {
  uint32_t id;
  uint32_t connected;
  uint32_t isLocal;
  uint32_t isHost;
  uint32_t lastHeard;  // ms
  char16_t name[194];
};
static_assert(sizeof(NetPlayerInfo) == 408);

// One entry of the session's message log: what was sent, received or read.
struct NetLogEntry {
  uint32_t direction;  // 0 sent, 1 received, 2 read
  uint32_t time;       // ms since the log was started
  uint32_t type;       // message type
  uint32_t player;     // player index
  uint32_t size;       // payload bytes
  uint32_t subtype;
};

// Movement controller of a side that the computer plays.
inline constexpr int32_t NET_CONTROLLER_COMPUTER = 101;

struct NetHooks {
  void (*NetDispatchMessages)();
  void (*NetFlushPendingUnits)(int32_t force);
  // Outside a network game only sets gPhase = phase.
  void (*NetNextPhase)(uint32_t phase);
  int32_t (*IsLocallyControlled)(uint32_t player, int32_t flag);  // stand-in: 1
  int32_t (*GetReceivedCount)();                                   // stand-in: 0
  int32_t (*CountConnectedPlayers)();                              // stand-in: 0
  int32_t (*GetNetPlayerCount)();                                  // stand-in: 0
  bool (*GetNetPlayer)(int32_t index, NetPlayerInfo* out);         // stand-in: false
  void (*LockNetSession)();
  void (*UnlockNetSession)();
  bool (*SendToAll)(uint32_t type, uint32_t subtype, const void* data, uint32_t size);  // stand-in: false
  bool (*SendToPlayerId)(uint32_t id, uint32_t type, uint32_t subtype, const void* data, uint32_t size);
  void (*DestroyPeer)(uint32_t id);
  void (*LeaveNetworkGame)(int32_t code);
  void (*NetSendAreasOfPlayer)(int32_t target, uint32_t player);
  void (*RunHostSyncCheck)();
  void (*NetSendSavedGame)(int32_t target, int32_t a, int32_t b);
  // The records the rules change, sent to the peers. target below 0 = all.
  void (*NetSendAreaRecord)(int32_t target, uint32_t area, int32_t mode);
  void (*NetSendNationRecord)(uint32_t nation);   // the record, then gNationPlayer
  void (*NetSendLogLine)(const char16_t* text, uint32_t subtype);
  // Picture k (0-2) of the last line sent, on behalf of player.
  void (*NetSendLogIcon)(int32_t k, uint32_t picture, uint32_t player);
  void (*NetBroadcastUnit)(uint32_t unit);        // host: the unit's image to all
  // A client's end of phase: the side's unit checksums (message 29) and its
  // areas, to the host.
  void (*NetSendUnitChecksums)(uint32_t player);
  void (*NetSendAreasToHost)(uint32_t player);
  // The peers run the same glide of one move step (step index or delay,
  // animation argument as the local start got them).
  void (*NetSendMoveAnimation)(uint32_t unit, uint32_t fromArea, uint32_t toArea, int32_t step, int32_t animation);
  // The peers play the sound unless it already plays there.
  void (*NetSendSoundEffect)(int32_t category, int32_t kind, int32_t variant);
  // The peers start animation definition id at (x, y) of their map screen
  // (message 58).
  void (*NetSendAnimationCue)(uint32_t id, int32_t x, int32_t y);
  // The session's message log, which the receive callbacks also fill from
  // other threads: a fresh log of `capacity` entries (stand-in: nothing); the
  // entry count, read under LockNetSession (stand-in: 0); entry i copied out
  // (stand-in: false).
  void (*StartNetLog)(uint32_t capacity);
  int32_t (*NetLogCount)();
  bool (*GetNetLogEntry)(int32_t index, NetLogEntry* out);
  // The player id the session holds as its remote player; 0 = none
  // (stand-in: 0).
  uint32_t (*RemotePlayerId)();
  // The way into a session, for the network set-up of the front end: make
  // the peer (stand-in: false), host on a port (0: the system picks one),
  // search a host address (empty: the local network) and give the number of
  // sessions found (stand-in: 0), the name of found session i (stand-in:
  // false), join found session i, and close the session and its peer.
  bool (*CreatePeer)();
  bool (*HostSession)(const char16_t* sessionName, const char16_t* playerName, uint32_t port,
                      const char16_t* password);
  int32_t (*EnumerateHosts)(uint32_t port, const char16_t* hostAddress);
  bool (*GetEnumeratedHost)(int32_t index, char16_t* name, int32_t maxChars);
  bool (*ConnectToHost)(int32_t index, const char16_t* playerName, const char16_t* password);
  void (*CloseSession)();
  // Turn control: the frame pump's network duties after its dispatch, flush
  // and chat (the phase timer, the keep-alive, the time-outs and lost
  // controllers), given the pump's clock reading. Stand-in: nothing.
  void (*NetPumpDuties)(uint32_t now);
  // The lobby and the chat window's controls, for the interface's screens
  // 43 and 44 (the screens move themselves). Host or join found session
  // buttonId - 100 with the lobby settings (rules/turn/lobby_settings.h):
  // true when the session is up (stand-ins: false). The host's start of the
  // game, savedGame when the main menu loads a saved game. The host's hold
  // and resume. A side button (60 + side) or player button (90 + index) of
  // the chat window with the player picked last, right for a right click.
  // A side's phase time limit in seconds (negative: none). This machine's
  // addresses with the port; false (and "") without a peer.
  bool (*HostNetworkGame)();
  bool (*JoinNetworkGame)(int32_t buttonId);
  void (*StartNetworkGame)(uint8_t savedGame);
  void (*ToggleNetHold)();
  void (*ChangeSideController)(int32_t buttonId, uint32_t selectedPlayer, int32_t right);
  void (*EditTurnTimeLimit)(uint32_t side, int32_t seconds);
  bool (*ListLocalAddresses)(char16_t* buffer, int32_t maxChars);
};

extern NetHooks gNetHooks;

// The network game state that the pump and the phase machine read. Its first
// 160 bytes are the turn-control record of message 13, field for field
// (net/protocol checks the layout); arrays of seven are indexed by side 1..6,
// playerId by players-table index 0..6. The timer is on this machine's clock.
inline constexpr uint32_t NET_TABLE_ENTRIES = 7;  // players-table entries the record covers
struct NetGameState {
  uint32_t side;                                     // the side to move
  uint32_t phase;                                    // its phase, 1..13
  uint32_t controllerId;                             // id of the machine moving the side now
  uint32_t moveController[NET_TABLE_ENTRIES];        // table index 0..6; 100 computer; 101 nobody
  uint32_t productionController[NET_TABLE_ENTRIES];  // the same codes for production
  uint32_t sideHolderId[NET_TABLE_ENTRIES];          // id of the machine holding the side
  uint32_t playerId[NET_TABLE_ENTRIES];              // id per players-table index
  uint32_t turnLimit[NET_TABLE_ENTRIES];             // ms per phase; 0 none
  uint32_t timerStart;                               // ms
  uint32_t timerEnd;                                 // ms; 0 = no time limit
  uint8_t areaRefresh;         // set by received messages
  uint8_t chatTeamMode;
  uint8_t chatBlinkOn;
  uint8_t chatBlinkState;
  uint8_t chatEntered;         // the chat entry dialog has its text
  uint32_t chatBlinkTime;
  char16_t chatInput[256];
};

// The id of the machine that plays the side's movement; 0 when the code is
// not a players-table index (the computer, or nobody). A code of 7 or above
// is never used as an index.
inline uint32_t NetSideControllerId(uint32_t side);

extern uint32_t gNetGameActive;  // a network game runs
extern uint32_t gNetState;       // the phase machine's network switch
extern uint8_t gNetHost;         // this machine hosts
extern NetGameState gNetGameState;

// The host's start-up sync per players-table index (the phase machine's
// state 9 counts the players still waiting for a resent game): step 0 none,
// 1 started or game sent, 2 area check due, 3 unit check due, 4 done; the
// acknowledgement last received: 1 (11 or 12), 3 (52), 4 (48).
inline constexpr uint32_t NET_PLAYER_COPIES = 16;
extern uint32_t gNetSyncStep[NET_PLAYER_COPIES];
extern uint32_t gNetSyncAck[NET_PLAYER_COPIES];
// Host: the game was started from a saved game, so the start sends the game
// (NetSendSavedGame) instead of running the sync check.
extern uint8_t gNetStartedFromSave;

inline uint32_t NetSideControllerId(uint32_t side) {
  if (side >= NET_TABLE_ENTRIES) return 0;
  const uint32_t code = gNetGameState.moveController[side];
  return code < NET_TABLE_ENTRIES ? gNetGameState.playerId[code] : 0;
}

// Units a client has moved, whose whole records go to the host a while
// later (NetFlushPendingUnits sends the due ones and takes them out).
inline constexpr uint32_t PENDING_NET_UNITS = 64;
inline constexpr uint32_t PENDING_NET_UNIT_DELAY_MS = 2000;
struct PendingNetUnit {
  uint32_t unit;
  uint32_t due;  // ms
};
struct PendingNetUnits {
  uint32_t count;
  PendingNetUnit entries[PENDING_NET_UNITS];
};
extern PendingNetUnits gPendingNetUnits;

// Queues the unit to be sent at now + 2000 ms. A unit already queued keeps
// its entry and its earlier due time. With the queue full the due entries
// are flushed first; false when there is still no room.
bool QueuePendingNetUnit(uint32_t unit, uint32_t now);

void ResetNetHooks();

// The time left of a phase as "%d:%2.2d" (minutes, seconds) in a static
// buffer; the game bar shows it.
const char16_t* FormatMinutesSeconds(uint32_t ms);

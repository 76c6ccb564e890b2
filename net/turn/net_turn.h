#pragma once
// Turn control of a network game: which machine moves which side, how the
// host hands a phase to the machine that plays it and takes it back, the
// start-up sync, yes/no questions for a side played elsewhere, the waits for
// another machine and the frame pump's network duties.
//
// The turn-control record lives in the rules' gNetGameState (its first 160
// bytes are the record of message 13, field for field); the timer there is
// always on this machine's clock. Every time is read from the one injected
// millisecond clock, gGameHooks.Milliseconds.
//
// Controller codes (moveController, productionController): a players-table
// index 0..6, NET_CONTROLLER_AI (100) or NET_CONTROLLER_NOBODY (101). A code
// of 7 or above is never used as an index: the side has no controlling
// machine, and the host's computer opponent plays it.

#include <cstdint>

#include "net/protocol/net_protocol.h"
#include "rules/hooks/net_hooks.h"

inline constexpr uint32_t NET_SYNC_TARGET = 4;
inline constexpr uint32_t NET_SILENCE_LIMIT_MS = 60000;         // a running game
inline constexpr uint32_t NET_START_SILENCE_LIMIT_MS = 300000;  // while a game starts
inline constexpr uint32_t NET_QUESTION_LIMIT_MS = 3000000;
inline constexpr uint32_t NET_DEFAULT_TURN_LIMIT_MS = 900000;

// Values of gNetState.
enum NetStateValue : uint32_t {
  NET_STATE_RUNNING = 0,
  NET_STATE_CLIENT_ENDED = 1,
  NET_STATE_SYNC_DONE = 3,
  NET_STATE_ATTACK_WAIT = 4,
  NET_STATE_UNIT_CHECK = 5,
  NET_STATE_HOST_STARTING = 6,
  NET_STATE_CLIENT_STARTING = 7,
  NET_STATE_HOLD = 8,
  NET_STATE_RESENDING = 9,
};

// Copies of the players-table entries, indexed like the table; an entry's
// copy is refreshed from the table while the copy says not connected. Only
// the first seven route messages.
extern NetPlayerInfo gNetPlayerCopies[NET_PLAYER_COPIES];
// The copy of entry index, first refreshed from the table when it says not
// connected; an empty entry beyond the copies.
const NetPlayerInfo& NetPlayerCopy(uint32_t index);
// The acknowledgement every client must reach (gNetSyncAck, gNetSyncStep
// and gNetStartedFromSave are the rules' network state).
extern uint32_t gNetSyncTarget;
// The answer of a remote yes/no question: -1 while none.
extern int32_t gNetAnswer;
// The last attack order received (message 21): attacker, defender, area,
// kind, the ordering machine's id.
extern uint32_t gNetAttackOrder[5];
// --- The turn-control record ---------------------------------------------------------

// The record as message 13 carries it, taken from gNetGameState.
NetGameStateRecord NetTurnRecord();
// A received record (message 13 on a client): false, and nothing stored, when
// a field is out of its range; else every field is stored with the timer
// moved onto this machine's clock (the time left counts from now).
bool NetStoreTurnRecord(const NetGameStateRecord& record, uint32_t now);
// Message 64: the controller's time left restarts on this machine's clock.
void NetSetTimeLeft(uint32_t msLeft, uint32_t now);

// The id of the machine that plays the side's movement (production when
// production is true); 0 when a code of 7 or above names no machine.
uint32_t NetControllerIdOf(uint32_t side, bool production);
// The players-table index 0..6 whose id is given in the record; -1 none.
int32_t NetTableIndexOfId(uint32_t id);
// This machine's entry of the session's table; false (and an empty entry)
// when there is none.
bool NetLocalEntry(NetPlayerInfo* out);
// This machine's id; 0 when the session has no local entry.
uint32_t NetLocalId();
// Whether the machine of that id is in the session, connected and heard
// from within silenceMs of now. Looked up by id, never by table position.
bool NetMachineAlive(uint32_t id, uint32_t now, uint32_t silenceMs);
// How long a machine last heard at lastHeard has been silent at now. The
// session stamps lastHeard on the transport's thread, so it may be later than
// a clock reading taken a moment before: that counts as heard just now (0),
// never as a silence of almost 50 days.
uint32_t NetSilenceMs(uint32_t now, uint32_t lastHeard);

// --- Operations --------------------------------------------------------------------

// 1 outside a network game; 1 when the side's movement controller is a
// machine and the machine moving the side now is this one; else 0, and the
// viewing player becomes the first side this machine holds.
int32_t IsLocallyControlled(uint32_t side);
// Starts a phase of the side to move (outside a network game only sets it).
void NetNextPhase(uint32_t phase);
// Host: brings the machine at players-table index up to date before it plays.
void NetSendCatchUp(uint32_t index, uint32_t side);
// Host: one step of the start-up sync for every client.
void RunHostSyncCheck();
// The yes/no question for the side to move: asked here when this machine
// plays it, else sent to the machine that does and its answer awaited (no
// answer, a computer side, a lost machine or a question already open: 0).
int32_t AskYesNoNetworked(const char16_t* text);
// A received answer (message 43): taken only from the machine asked, while
// it is asked. False when refused.
bool NetTakeAnswer(uint32_t senderId, int32_t answer);
// The id the open remote question waits for; 0 when none is open.
uint32_t NetAskedMachine();
// Host, during a battle a client ordered: asks the ordering machine for the
// units of the battle and waits for its 25. A wait the machine does not live
// through ends as its time-out (its sides left, the game held).
void NetRequestUnitsFromController(uint32_t count, const uint32_t* units);
// Host, on 27 or 28 from a client (the dispatcher): true when the sender
// controls the side to move and may end its phase.
bool NetSenderMovesSide(uint32_t senderId);

// Leaves the network game (the code is not used): the chat window closes,
// the others are told (the host sends 57, a client 62, with this machine's
// name), the network state is cleared and the session closed.
void LeaveNetworkGame(int32_t code);

// Host: the machine at players-table index left or went silent: its sides
// become NET_CONTROLLER_NOBODY and the game is held until the host assigns
// them and resumes. No-op on a client.
void NetMarkPlayerLeft(uint32_t index);

// The frame pump's network duties after its dispatch and flush: the phase
// timer, the keep-alive, the time-outs and lost controllers. now is the
// pump's clock reading.
void NetPumpDuties(uint32_t now);

// The frame step a wait runs (PumpFrame; tests may drive their own).
extern void (*gNetWaitPump)(int32_t callerCode);

// Forgets the waits, the open question, the copies, the sync steps and the
// pump's timers (leaving a game, tests).
void ResetNetTurnControl();

// Installs the operations above into the rules' hook tables.
void InstallNetTurnControl();

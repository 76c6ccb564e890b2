#pragma once
// The senders through which the rules, the interface and the network code
// tell the other machines of a change to the shared game state. Each builds
// one payload and routes it: the host sends to all, a client to the host,
// unless a sender says otherwise. Outside a network game (gNetGameActive 0)
// every sender returns at once without sending, so callers call them
// unconditionally. While the full state is being sent at a game's start
// (gNetState 6 or 7) the unit and area senders send nothing.
//
// Sends leave through gNetHooks.SendToAll / SendToPlayerId; a players-table
// index is turned into its player id through gNetHooks.GetNetPlayer.

#include <cstdint>
#include <vector>

// Modes of NetSendUnitRecord.
inline constexpr int32_t NET_UNIT_NOT_ABOARD = 0;  // to index target, only a unit not aboard a carrier
inline constexpr int32_t NET_UNIT_ABOARD = 1;      // to index target, only a unit aboard a carrier
inline constexpr int32_t NET_UNIT_TO_INDEX = 2;    // to index target
inline constexpr int32_t NET_UNIT_TO_HOST = 3;
inline constexpr int32_t NET_UNIT_TO_ALL = 4;
inline constexpr int32_t NET_UNIT_PASS_ON = 5;     // host: every player but the excepted one and itself

// The saved game of a network game (message 53), in the saved-game folder
// of each machine, and the largest one sent or taken.
inline constexpr char16_t NET_SAVED_GAME_NAME[] = u"tcpipsave";
inline constexpr uint32_t NET_SAVED_GAME_MAX_BYTES = 64u << 20;

// Routing helpers, also used by the dispatcher's answers. Each is a no-op
// returning false outside a network game.
bool NetSendRouted(uint32_t type, uint32_t subtype, const void* data, uint32_t size);  // host: all; client: host
bool NetSendToHost(uint32_t type, uint32_t subtype, const void* data, uint32_t size);
bool NetSendToIndex(int32_t index, uint32_t type, uint32_t subtype, const void* data, uint32_t size);
// The player id of the host as this machine knows it (the own id on the host).
uint32_t NetHostPlayerId();

void NetSendLogLine(const char16_t* text, uint32_t subtype);
// Value slot k of the last line sent shows the texture number `texture`; the
// texture's own id is sent, since numbers differ between machines.
void NetSendLogIcon(int32_t slot, uint32_t texture, uint32_t subtype);
void NetSendAnimationCue(uint32_t animation, int32_t x, int32_t y);
void NetSendNationRecord(uint32_t nation);
void NetSendUnitChecksums(uint32_t player);
void NetSendUnitDestroyed(uint32_t unit, int32_t fromNetwork);
void NetSendBattleBlock();
void NetSendCombatCue(uint32_t area, uint32_t attacker, uint32_t defender);
void NetSendCombatSound(int32_t category, int32_t kind, int32_t variant, int32_t flag);
void NetSendSoundEffect(int32_t category, int32_t kind, int32_t variant);
void NetSendMoveAnimation(uint32_t unit, uint32_t fromArea, uint32_t toArea, int32_t step, int32_t animation);
void NetSendUnitMove(uint32_t unit, uint32_t area);
void NetSendPoliticalBlock();
void NetSendAreaRecord(int32_t target, uint32_t area, int32_t mode);
void NetSendUnitRecord(int32_t target, uint32_t unit, int32_t mode, uint32_t exceptedId);
void NetSendAreasOfPlayer(int32_t target, uint32_t player);
void NetSendAreaToHost(uint32_t area);
void NetSendAreasToHost(uint32_t player);
void NetSendUnitToAll(uint32_t unit);
void NetBroadcastUnit(uint32_t unit);
void NetSyncUnit(uint32_t unit);
// Host: the areas and the units whose images changed since the clients last
// got them, as one compressed list of each (messages 56 and 55) to all;
// nothing when none changed. What the host's own work changed (a new turn's
// pools, supply, the computer's sides' phases, a battle's aftermath) reaches
// every client this way before the next phase is handed out. A unit gone
// from its slot is not listed (its destruction is sent as it happens). Until
// NetNoteRecordsKnownToAll has run, every area and unit counts as changed.
void NetSendChangedRecords();
// Host: every client holds every area and unit as this machine does now (the
// start-up sync or the saved game is through, or they were just sent).
void NetNoteRecordsKnownToAll();
// Forgets what the clients were known to hold (a game ends or starts).
void ForgetRecordsKnownToAll();

// Host: the saved game to the players-table index target (below 0: to all,
// then, once sent, only a check whether every client has confirmed). With
// saveFirst the running game is saved as "tcpipsave" and sent; otherwise
// the saved game last loaded. A saved game that is missing or empty ends the
// network game when it was meant for all.
void NetSendSavedGame(int32_t target, int32_t saveFirst, int32_t unused);

// What leaves this machine of a payload: a whole game-state block (message
// 17) goes with every side's play-by-e-mail password zeroed, since those
// never leave the machine they were set on; any other payload as it is.
// Returns the bytes to send (data itself, or scratch holding the copy).
const void* NetOutgoingPayload(uint32_t type, const void* data, uint32_t size, std::vector<uint8_t>* scratch);

// Installs the senders in the rules' and the game state's hook tables.
void InstallNetSenders();

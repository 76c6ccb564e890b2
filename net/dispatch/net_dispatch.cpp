/*
 * Takes received network messages from the session's queue and applies them to this machine's
 * game. NetDispatchMessages, reached through gNetHooks, works in short slices and hands each
 * message to HandleNetMessage. There Gate checks type, role, payload size and sender before
 * HandlerOf picks the handler, which may still refuse a field or a state. Handlers write the game
 * records directly, move gNetState between its stages and send replies, so starting a game and
 * comparing checksums run as chains of messages between machines. A refused message is counted and
 * logged with its reason in gNetLastDrop.
 */
#include "net/dispatch/net_dispatch.h"

#include <cstring>
#include <vector>

#include "engine/printf.h"
#include "engine/screens.h"
#include "engine/sound_table.h"
#include "engine/textures.h"
#include "engine/animations.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/sync_records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/battle_state.h"
#include "game/save/save_game.h"
#include "game/scenario/scenario_list.h"
#include "game/startup/preferences.h"
#include "game/state/hooks.h"
#include "net/images/record_images.h"
#include "net/protocol/net_protocol.h"
#include "net/senders/net_senders.h"
#include "net/session/net_session.h"
#include "net/turn/net_turn.h"
#include "platform/durable_file.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/net_messages.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/message_log.h"

NetDropRecord gNetLastDrop;
// The index AddMessage gave the newest log line from the network, -1 before the first. LogIcon
// puts its icon on this line, so an icon has to arrive after the line it belongs to.
int32_t gLastNetLogLine = -1;

namespace {

// Screens the handlers show, hide or refresh.
constexpr int32_t kMainMenuScreen = 1;
constexpr int32_t kMapScreen = 2;
constexpr int32_t kGameBarScreen = 8;
constexpr int32_t kBattleScreen = 26;
constexpr int32_t kCombatReportScreen = 34;
constexpr int32_t kAnimationScreen = 39;
constexpr int32_t kChatScreen = 44;
constexpr int32_t kLeaveHidden[] = {2, 3, 37, 22, 14, 8, 13, 9, 10};
// While one of these is shown, CombatCue starts no battle animation.
constexpr int32_t kPanelScreens[] = {1, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 29, 30, 31, 36, 37, 41};

// Preference words the cues read.
constexpr int32_t kPrefCombatReportDelay = 18;
constexpr int32_t kPrefShowAiCombatReports = 19;
constexpr int32_t kPrefWord24 = 24;
constexpr int32_t kPrefNonPlayerAnimationSpeed = 30;

constexpr uint32_t kLastSide = 6;
constexpr uint32_t kLastNation = 49;
constexpr uint32_t kMenuPhase = 9;
constexpr uint32_t kWaitForEnd = 11;
constexpr uint32_t kOtherSideMoves = 10;
constexpr uint32_t kAnimationWaitMs = 250;
constexpr uint32_t kLeaveCode = 0;
constexpr size_t kTextChars = 1536;

uint32_t Now() { return gGameHooks.Milliseconds(); }

// Copies the word out because a payload pointer need not be aligned for a uint32_t. Word 2 is
// bytes 8 to 11; the caller must already know that the payload reaches that far.
uint32_t WordAt(const uint8_t* p, uint32_t i) {
  uint32_t v;
  std::memcpy(&v, p + static_cast<size_t>(i) * 4, sizeof v);
  return v;
}

// One message as the handlers see it, with its sender already looked up. The data pointer borrows
// the payload owned by the received message, so it must not be kept after the handler returns.
struct Incoming {
  uint32_t type;
  uint32_t subtype;
  const uint8_t* data;
  uint32_t size;
  uint32_t senderId;
  int32_t senderIndex;  // players-table index; -1 unknown
  bool host;            // this machine hosts
  uint32_t Word(uint32_t i) const { return WordAt(data, i); }
};

// The session lock is held for one entry at a time, so the table may change between two calls.
// That is why NameOf checks the result again although IndexOf has just found the entry.
bool ReadPlayer(int32_t index, NetPlayerInfo* out) {
  gNetHooks.LockNetSession();
  const bool known = gNetHooks.GetNetPlayer(index, out);
  gNetHooks.UnlockNetSession();
  return known;
}

// The players-table index of the last entry with the id; -1 when none.
int32_t IndexOf(uint32_t id) {
  int32_t found = -1;
  const int32_t players = gNetHooks.GetNetPlayerCount();
  for (int32_t i = 0; i < players; ++i) {
    NetPlayerInfo p{};
    if (ReadPlayer(i, &p) && p.id == id) found = i;
  }
  return found;
}

// The table name of the player id, terminated; empty when unknown.
void NameOf(uint32_t id, char16_t out[NET_PLAYER_NAME_CHARS]) {
  out[0] = 0;
  const int32_t index = IndexOf(id);
  NetPlayerInfo p{};
  if (index < 0 || !ReadPlayer(index, &p)) return;
  int32_t n = 0;
  // The bound leaves one place for the terminator, so a name that fills the whole array loses its
  // last character instead of the ending zero.
  for (; n + 1 < NET_PLAYER_NAME_CHARS && p.name[n] != 0; ++n) out[n] = p.name[n];
  out[n] = 0;
}

void ChatLine(uint32_t id, const char16_t* text) {
  char16_t name[NET_PLAYER_NAME_CHARS];
  NameOf(id, name);
  gInterfaceHooks.AddChatLine(name, text);
}
void LocalChatLine(const char16_t* text) { ChatLine(NetLocalId(), text); }

void Redraw() { gMapDirty = 1; }
void RefreshChatAndRedraw() {
  RefreshScreen(kChatScreen, false);
  Redraw();
}

bool ScreenShown(int32_t id) {
  const int32_t index = FindScreen(id);
  return index >= 0 && GetScreenLayer(index) > 0;
}

// The two handlers that start a game begin with player 1, while Go begins with 0 and so clears
// that entry too.
void ClearComputerOptions(uint32_t first) {
  for (uint32_t p = first; p <= kLastSide; ++p) {
    gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 0;
    gPlayers[p].words[OPTION_COMPUTER_PRODUCTION] = 0;
  }
}

// The first side 1..6 whose movement this machine plays; 0 when none.
uint32_t FirstLocalSide() {
  const uint32_t self = NetLocalId();
  for (uint32_t s = 1; s <= kLastSide; ++s) {
    // A controller code below NET_TABLE_ENTRIES is an index into playerId; higher codes name no
    // machine. The test on self keeps a machine without an id from matching entries that hold 0.
    const uint32_t code = gNetGameState.moveController[s];
    if (code < NET_TABLE_ENTRIES && gNetGameState.playerId[code] == self && self != 0) return s;
  }
  return 0;
}

// Accepts a free slot as well, which a unit image needs when it brings a unit this machine does
// not have yet. HoldsUnit is the stricter test for handlers that act on an existing unit.
bool IsUnitSlot(uint32_t id) { return id >= 1 && id < UNIT_SLOTS; }
bool HoldsUnit(uint32_t id) { return id >= 1 && id < UnitLimit() && IsUnitType(gUnits[id].type); }

// --- who may send what ------------------------------------------------------

// Types a client takes from a machine other than the host.
bool PeerMaySend(uint32_t type, bool fromMover) {
  switch (type) {
    case NET_MSG_WAVE:
    case NET_MSG_CHAT:
    case NET_MSG_LOG_LINE:
    case NET_MSG_LOG_ICON:
    case NET_MSG_KEEP_ALIVE:
    case NET_MSG_DISCONNECTING:
      return true;
    case NET_MSG_UNIT:
    case NET_MSG_GAME_STATE:
    case NET_MSG_STATE_BYTES:
    case NET_MSG_TURN_TIMER:
    case NET_MSG_UNIT_TYPES:
      return fromMover;
    default:
      return false;
  }
}

// Types the host takes only from the machine moving the side to move: they
// change the game or show a move to everyone.
bool MoverOnly(uint32_t type) {
  switch (type) {
    case NET_MSG_UNIT:
    case NET_MSG_AREA:
    case NET_MSG_UNIT_MOVE:
    case NET_MSG_MOVE_ANIMATION:
    case NET_MSG_SOUND:
    case NET_MSG_GAME_STATE:
    case NET_MSG_BATTLE:
    case NET_MSG_UNIT_DESTROYED:
    case NET_MSG_ATTACK:
    case NET_MSG_COMBAT_SOUND:
    case NET_MSG_PHASE_3:
    case NET_MSG_PHASE_5:
    case NET_MSG_UNIT_CHECKSUMS:
    case NET_MSG_UNIT_REQUEST_DONE:  // the answers the host waits for from the mover
    case NET_MSG_CHECK_END_ACK:
    case NET_MSG_ANIMATION:
    case NET_MSG_STATE_BYTES:
    case NET_MSG_TURN_TIMER:
    case NET_MSG_UNIT_TYPES:
      return true;
    default:
      return false;
  }
}

// A client takes everything from the host and a short list from other known players. The host
// wants a sender found in the players table, a type that clients send, and for the MoverOnly types
// the machine whose id is controllerId. Id 0 is excluded from the comparisons, since an unset host
// or controller id would otherwise match an unknown sender.
bool SenderAllowed(const Incoming& m, const NetMessageRule& rule) {
  const uint32_t self = NetLocalId();
  if (m.senderId != 0 && m.senderId == self) return true;  // a message to oneself
  const bool fromMover = m.senderId != 0 && m.senderId == gNetGameState.controllerId;
  if (!m.host) {
    if (m.senderId != 0 && m.senderId == NetHostPlayerId()) return true;
    return m.senderIndex >= 0 && PeerMaySend(m.type, fromMover);
  }
  if (m.senderIndex < 0) return false;
  // What only a host sends never comes from a client.
  if ((rule.sentBy & NET_SENT_BY_CLIENT) == 0) return false;
  return !MoverOnly(m.type) || fromMover;
}

// --- handlers -----------------------------------------------------------------

using Handler = NetDrop (*)(const Incoming&);

// The host passes a client's move or cue on to the other players that play.
void PassOnCue(const Incoming& m, uint32_t bytes) {
  if (!m.host) return;
  const int32_t players = gNetHooks.GetNetPlayerCount();
  const uint32_t self = NetLocalId();
  for (int32_t i = 0; i < players && i < static_cast<int32_t>(NET_TABLE_ENTRIES); ++i) {
    NetPlayerInfo p{};
    if (!ReadPlayer(i, &p) || p.id == self || p.id == m.senderId || p.connected == 0) continue;
    gNetHooks.SendToPlayerId(p.id, m.type, m.subtype, m.data, bytes);
  }
}

NetDrop Wave(const Incoming& m) {
  ChatLine(m.senderId, u"@2068@Waves");
  return NetDrop::NONE;
}

NetDrop Chat(const Incoming& m) {
  char16_t text[kTextChars];
  NetPayloadText(m.data, m.size, text, kTextChars);
  ChatLine(m.senderId, text);
  return NetDrop::NONE;
}

NetDrop Unit(const Incoming& m) {
  UnitSyncRecord image;
  std::memcpy(&image, m.data, sizeof image);
  if (!IsUnitSlot(image.unit)) return NetDrop::FIELD;
  if (!WriteUnitImage(image)) return NetDrop::FIELD;
  // The call names the slot and not the image, so the image has to be written to the slot first.
  if (m.host) NetSendUnitRecord(-1, image.unit, NET_UNIT_PASS_ON, m.senderId);
  gNetGameState.areaRefresh = 1;
  return NetDrop::NONE;
}

NetDrop StartGame(const Incoming& m) {
  const uint32_t scenario = m.Word(0);
  if (scenario >= gScenarioCount) return NetDrop::FIELD;
  gInterfaceHooks.ClearChatLog();
  LocalChatLine(u"@2066@Msg Starting game");
  RefreshChatAndRedraw();
  gNetGameActive = 1;
  gNetState = NET_STATE_CLIENT_STARTING;
  if (!gInterfaceHooks.StartNetworkGame(static_cast<int32_t>(scenario), nullptr)) return NetDrop::FIELD;
  LocalChatLine(u"@2067@Msg Start game, after scen");
  // Done after the start, so that the zeros replace whatever computer options the start put in
  // place for sides 1 to 6.
  ClearComputerOptions(1);
  NetSendToHost(NET_MSG_STARTED, 0, nullptr, 0);
  RefreshChatAndRedraw();
  return NetDrop::NONE;
}

NetDrop Area(const Incoming& m) {
  AreaSyncRecord image;
  std::memcpy(&image, m.data, sizeof image);
  const uint32_t area = static_cast<uint16_t>(image.area);
  if (!IsMapArea(area) || !UnpackAreaSync(image, area)) return NetDrop::FIELD;
  gGameHooks.MarkAreaForRedraw(area);
  gNetGameState.areaRefresh = 1;
  return NetDrop::NONE;
}

NetDrop Go(const Incoming&) {
  if (gNetHooks.IsLocallyControlled(gNetGameState.side, 0)) {
    gViewingPlayer = gNetGameState.side;
  } else if (const uint32_t side = FirstLocalSide(); side != 0) {
    gViewingPlayer = side;
  }
  ClearComputerOptions(0);
  LocalChatLine(u"MSG GO");
  gNetState = NET_STATE_RUNNING;
  // Moves the running limit onto this machine's clock while keeping its length. With start 1000,
  // end 61000 and a local time of 500000, the end becomes 560000 and the start 500000. The end
  // must be computed first because it needs the old start.
  if (gNetGameState.timerEnd != 0) {
    const uint32_t now = Now();
    gNetGameState.timerEnd = gNetGameState.timerEnd - gNetGameState.timerStart + now;
    gNetGameState.timerStart = now;
  }
  RefreshScreen(kGameBarScreen, false);
  MarkAllAreasDirty();
  return NetDrop::NONE;
}

// Records how far a machine has come: 1 after it started the game, 3 after its areas were checked
// and 4 after its units were. Table index 0 and senders not in the table leave the array as it is.
void Acknowledge(const Incoming& m, uint32_t value) {
  if (m.senderIndex > 0 && static_cast<uint32_t>(m.senderIndex) < NET_PLAYER_COPIES) gNetSyncAck[m.senderIndex] = value;
}

NetDrop Started(const Incoming& m) {
  LocalChatLine(u"@2064@Msg Game has started");
  Acknowledge(m, 1);
  return NetDrop::NONE;
}

NetDrop StartedSaved(const Incoming& m) {
  LocalChatLine(u"@2065@Msg Game has started");
  Acknowledge(m, 1);
  // NET_STATE_RESENDING is set when the host restarts a side with a fresh copy of the game. This
  // reply is the confirmation the host waits for, and it releases the other machines as well.
  if (gNetState == NET_STATE_RESENDING) {
    gNetHooks.SendToAll(NET_MSG_RESUME, 0, nullptr, 0);
    gNetState = NET_STATE_RUNNING;
  }
  return NetDrop::NONE;
}

NetDrop TurnState(const Incoming& m) {
  NetGameStateRecord record;
  std::memcpy(&record, m.data, sizeof record);
  if (!NetGameStateValid(record)) return NetDrop::FIELD;
  // Read before the record is stored, so the phase choice below compares with the state that held
  // before this message.
  const uint32_t oldPhase = gPhase;
  const uint32_t oldPlayer = gCurrentPlayer;
  if (!NetStoreTurnRecord(record, Now())) return NetDrop::FIELD;
  const bool mine = gNetHooks.IsLocallyControlled(record.side, 0) != 0;
  // Phases 2, 3 and 4 of a side played here keep their real number. Otherwise this machine goes to
  // 10, except that one already in 11 for the same side stays there, so a repeated record does not
  // end its wait. With phase 11 and player 3, a record for side 3 leaves 11 and one for side 4
  // gives 10.
  if ((record.phase == 2 || record.phase == 3 || record.phase == 4) && mine) {
    gPhase = record.phase;
    gViewingPlayer = record.side;
  } else {
    gPhase = oldPhase == kWaitForEnd && record.side == oldPlayer ? kWaitForEnd : kOtherSideMoves;
    if (const uint32_t side = FirstLocalSide(); side != 0) gViewingPlayer = side;
  }
  gCurrentPlayer = record.side;
  RefreshScreen(kChatScreen, false);
  RefreshScreen(kGameBarScreen, false);
  Redraw();
  return NetDrop::NONE;
}

NetDrop UnitMove(const Incoming& m) {
  const uint32_t unit = m.Word(0);
  const uint32_t area = m.Word(1);
  if (!HoldsUnit(unit) || !IsMapArea(area)) return NetDrop::FIELD;
  PlaceUnit(unit, area, false, true);
  Redraw();
  PassOnCue(m, 8);
  return NetDrop::NONE;
}

NetDrop MoveAnimation(const Incoming& m) {
  const uint32_t unit = m.Word(0);
  const uint32_t from = m.Word(1);
  const uint32_t to = m.Word(2);
  if (!HoldsUnit(unit) || !IsMapArea(from) || !IsMapArea(to)) return NetDrop::FIELD;
  gInterfaceHooks.StartMoveAnimation(kMapScreen, unit, from, to, static_cast<int32_t>(m.Word(3)),
                                     static_cast<int32_t>(m.Word(4)), nullptr);
  PassOnCue(m, 20);
  return NetDrop::NONE;
}

NetDrop Sound(const Incoming& m) {
  const auto category = static_cast<int32_t>(m.Word(0));
  const auto kind = static_cast<int32_t>(m.Word(1));
  const auto variant = static_cast<int32_t>(m.Word(2));
  gGameHooks.PlaySoundEntry(category, kind, variant, 1, 0);
  PassOnCue(m, 12);
  return NetDrop::NONE;
}

NetDrop GameState(const Incoming& m) {
  // Every machine keeps its own play-by-e-mail passwords.
  char16_t passwords[PLAYER_COUNT][16];
  uint8_t passwordSet[PLAYER_COUNT];
  std::memcpy(passwords, gPbemPasswords, sizeof passwords);
  std::memcpy(passwordSet, gPbemPasswordSet, sizeof passwordSet);
  // This overwrites the whole structure, passwords included, so the copies have to be taken before
  // it and put back after it.
  std::memcpy(&gGameState, m.data, sizeof gGameState);
  std::memcpy(gPbemPasswords, passwords, sizeof passwords);
  std::memcpy(gPbemPasswordSet, passwordSet, sizeof passwordSet);
  Redraw();
  gNetGameState.areaRefresh = 1;
  return NetDrop::NONE;
}

bool NoPanelShown() {
  for (const int32_t id : kPanelScreens) {
    if (ScreenShown(id)) return false;
  }
  return true;
}

NetDrop CombatCue(const Incoming& m) {
  const uint32_t area = m.Word(2);
  if (!IsMapArea(area)) return NetDrop::FIELD;
  WaitForAnimations(kAnimationWaitMs);
  gInterfaceHooks.CenterViewOnRegion(area, 0, 0);
  const bool personMoves = PlayerOptionWord(gCurrentPlayer, OPTION_COMPUTER_CONTROLLED) == 0;
  // The view is centred in either case; these tests decide about the animation alone. The speed
  // preference counts just when the computer controls the current player: 250 is then too low and
  // 251 is enough.
  if (PreferenceWord(PREF_SHOW_MOVE_ANIMATION) != 0 && PreferenceWord(kPrefWord24) == 0 &&
      (personMoves || PreferenceWord(kPrefNonPlayerAnimationSpeed) > 250) && NoPanelShown()) {
    gCombatHooks.StartBattleAnimation(area);
  }
  Redraw();
  gNetGameState.areaRefresh = 1;
  return NetDrop::NONE;
}

NetDrop Battle(const Incoming& m) {
  // The event count lies inside the message, so it is read once the head is known to have arrived.
  // For a shorter message it stays -1 and fails the test below, as does a count whose events would
  // need more bytes than were received.
  int16_t events = -1;
  if (m.size >= NET_BATTLE_HEAD_BYTES) std::memcpy(&events, m.data + offsetof(BattleState, eventCount), 2);
  const bool fits = events >= 0 && static_cast<uint32_t>(events) <= COMBAT_EVENT_SLOTS &&
                    m.size >= NET_BATTLE_HEAD_BYTES + NET_BATTLE_EVENT_BYTES * static_cast<uint32_t>(events);
  if (fits) {
    RefreshScreen(kBattleScreen, false);
    Redraw();
    std::memcpy(&gBattle, m.data, m.size);
    const bool personMoves = PlayerOptionWord(gCurrentPlayer, OPTION_COMPUTER_CONTROLLED) == 0;
    if (PreferenceWord(kPrefCombatReportDelay) > 0 && (personMoves || PreferenceWord(kPrefShowAiCombatReports) != 0)) {
      ShowScreen(kCombatReportScreen);
    }
  }
  // Runs for a refused report too, so the map is redrawn whether or not gBattle changed.
  MarkAllAreasDirty();
  Redraw();
  return fits ? NetDrop::NONE : NetDrop::FIELD;
}

NetDrop UnitDestroyed(const Incoming& m) {
  const uint32_t unit = m.Word(0);
  // A free slot: the unit is gone here already, and the slot may be reused.
  if (!HoldsUnit(unit)) return NetDrop::FIELD;
  gNetGameState.areaRefresh = 1;
  DeleteUnit(unit, true, true);
  if (m.host) {
    const int32_t players = gNetHooks.GetNetPlayerCount();
    const uint32_t self = NetLocalId();
    for (int32_t i = 0; i < players; ++i) {
      NetPlayerInfo p{};
      if (!ReadPlayer(i, &p) || p.id == self || p.id == m.senderId || p.connected == 0) continue;
      // The id is a local copy, so it can still be sent although DeleteUnit has already freed the
      // slot. A machine that has lost the unit before drops the message at its own HoldsUnit test.
      gNetHooks.SendToPlayerId(p.id, NET_MSG_UNIT_DESTROYED, 0, &unit, sizeof unit);
    }
  }
  return NetDrop::NONE;
}

NetDrop Attack(const Incoming& m) {
  const uint32_t attacker = m.Word(0);
  const uint32_t defender = m.Word(1);
  const uint32_t area = m.Word(2);
  const uint32_t kind = m.Word(3);
  // The attacker has to be the player whose turn it is here, so an order that arrives after the
  // turn has changed is refused. The defender may be 0.
  if (attacker != gCurrentPlayer || attacker < 1 || attacker > kLastSide || defender > kLastSide || !IsMapArea(area)) {
    return NetDrop::FIELD;
  }
  // Filled before AttackArea runs, so code called from there finds this attack in it. The array
  // has the attacker first, while AttackArea takes the area first.
  gNetAttackOrder[0] = attacker;
  gNetAttackOrder[1] = defender;
  gNetAttackOrder[2] = area;
  gNetAttackOrder[3] = kind;
  gNetAttackOrder[4] = m.senderId;  // the machine that really sent it
  gGameHooks.AttackArea(area, attacker, defender, kind);
  return NetDrop::NONE;
}

// Ends the exchange for the marked-units list (49): the area status is worked out again once the
// unit differences have been dealt with, and then play goes on.
NetDrop Recompute(const Incoming&) {
  gGameHooks.RecomputeAreaStatus(0);
  MarkAllAreasDirty();
  Redraw();
  gNetState = NET_STATE_RUNNING;
  return NetDrop::NONE;
}

NetDrop UnitRequest(const Incoming& m) {
  const uint32_t unit = m.Word(0);
  if (!HoldsUnit(unit)) return NetDrop::FIELD;
  // The host asked for this unit after a checksum differed, but the answer goes to all machines,
  // not to the host alone.
  NetSendUnitToAll(unit);
  return NetDrop::NONE;
}

NetDrop UnitRequestEnd(const Incoming&) {
  NetSendToHost(NET_MSG_UNIT_REQUEST_DONE, 0, nullptr, 0);
  return NetDrop::NONE;
}

// Serves both NET_MSG_UNIT_REQUEST_DONE and NET_MSG_CHECK_END_ACK. Each tells the host that the
// mover has worked through the requests, which ends the NET_STATE_UNIT_CHECK set in UnitChecksums.
NetDrop Running(const Incoming&) {
  gNetState = NET_STATE_RUNNING;
  return NetDrop::NONE;
}

// The message type alone chooses the phase; the payload is not read.
NetDrop EndPhase(const Incoming& m, uint32_t phase) {
  if (m.host) ShowScreen(kMapScreen);
  gNetHooks.NetNextPhase(phase);
  return NetDrop::NONE;
}
NetDrop Phase3(const Incoming& m) { return EndPhase(m, 3); }
NetDrop Phase5(const Incoming& m) { return EndPhase(m, 5); }

// Brings the host's units of the moving side in line with the mover's report. Pair 0 carries the
// player in its id and the units follow from pair 1. If the report lists 5 and 9 while the host
// holds 5, 7 and 9 for that player, 7 is deleted, and 9 is requested if its checksum differs.
NetDrop UnitChecksums(const Incoming& m) {
  const uint32_t pairs = NetPairCount(m.size);
  const uint32_t player = NetPairAt(m.data, 0).id;
  // Only the side to move reports its units.
  if (player != gCurrentPlayer || player < 1 || player > kLastSide) return NetDrop::FIELD;
  // One mark for each slot makes the search below a single lookup per unit, and a unit listed
  // twice does no harm.
  std::vector<uint8_t> listed(UNIT_SLOTS, 0);
  for (uint32_t i = 1; i < pairs; ++i) {
    const uint32_t id = NetPairAt(m.data, i).id;
    if (id < UNIT_SLOTS) listed[id] = 1;
  }
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    if (IsUnitType(gUnits[u].type) && gUnits[u].owner == player && listed[u] == 0) DeleteUnit(u, false, false);
  }
  for (uint32_t i = 1; i < pairs; ++i) {
    const NetChecksumPair pair = NetPairAt(m.data, i);
    if (!IsUnitSlot(pair.id) || pair.checksum == UnitSyncChecksum(pair.id)) continue;
    gNetHooks.SendToPlayerId(m.senderId, NET_MSG_UNIT_REQUEST, 0, &pair.id, sizeof pair.id);
  }
  // Sent after the requests, so that the mover has met them all when it acknowledges the end of
  // the check.
  gNetHooks.SendToPlayerId(m.senderId, NET_MSG_CHECK_END, 0, nullptr, 0);
  gNetState = NET_STATE_UNIT_CHECK;
  return NetDrop::NONE;
}

NetDrop CheckEnd(const Incoming&) {
  gNetState = NET_STATE_RUNNING;
  NetSendToHost(NET_MSG_CHECK_END_ACK, 0, nullptr, 0);
  return NetDrop::NONE;
}

NetDrop Nation(const Incoming& m) {
  const uint32_t nation = m.Word(0);
  if (nation > kLastNation) return NetDrop::FIELD;
  // The record is checked in a local copy, so a refused one leaves gNations as it was. It starts
  // at byte 4, behind the word with the nation's number.
  NationRecord record;
  std::memcpy(&record, m.data + 4, sizeof record);
  // The fields the rules index with: players and the multiplier list.
  if (record.controller >= PLAYER_COUNT || record.originalController >= PLAYER_COUNT || record.facMultCount < 0 ||
      record.facMultCount > 5) {
    return NetDrop::FIELD;
  }
  gNations[nation] = record;
  MarkAllAreasDirty();
  Redraw();
  return NetDrop::NONE;
}

NetDrop UnitsPull(const Incoming& m) {
  const uint32_t n = NetIdListCount(m.subtype, m.size, NET_BULK_MAX_UNITS);
  std::vector<uint32_t> ids;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t id = NetIdAt(m.data, i);
    // Ids whose unit has gone since the request are left out without an error; the message is
    // refused just when none remain.
    if (HoldsUnit(id)) ids.push_back(id);
  }
  if (ids.empty()) return NetDrop::FIELD;
  SendUnitsCompressed(static_cast<int32_t>(ids.size()), ids.data(), -1, m.senderId);
  return NetDrop::NONE;
}

NetDrop AreasPull(const Incoming& m) {
  const uint32_t n = NetIdListCount(m.subtype, m.size, NET_BULK_MAX_AREAS);
  std::vector<uint32_t> ids;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t id = NetIdAt(m.data, i);
    if (IsMapArea(id)) ids.push_back(id);
  }
  if (ids.empty()) return NetDrop::FIELD;
  SendAreasCompressed(static_cast<int32_t>(ids.size()), ids.data(), -1, m.senderId);
  return NetDrop::NONE;
}

// The fog of war hides another side's log lines (subtype: the player they
// concern; 0 for everyone).
bool HiddenByFog(uint32_t subtype) {
  return subtype != 0 && PlayerOptionWord(gViewingPlayer, OPTION_FOG_OF_WAR) != 0 &&
         !SameSide(subtype, gViewingPlayer) && gPhase != kMenuPhase;
}

NetDrop LogLine(const Incoming& m) {
  if (m.subtype > kLastSide) return NetDrop::FIELD;
  // A hidden line is not a drop, and gLastNetLogLine keeps its value. LogIcon makes the same test,
  // so an icon sent with the line's subtype is skipped too and does not land on the line before.
  if (HiddenByFog(m.subtype)) return NetDrop::NONE;
  char16_t text[kTextChars];
  NetPayloadText(m.data, m.size, text, kTextChars);
  gLastNetLogLine = AddMessage(text);
  return NetDrop::NONE;
}

NetDrop LogIcon(const Incoming& m) {
  if (m.subtype > kLastSide) return NetDrop::FIELD;
  if (HiddenByFog(m.subtype)) return NetDrop::NONE;
  const uint32_t slot = m.Word(0);
  // The stored index is compared with the current count because the message list may have become
  // shorter since the line was added.
  if (slot > 3 || gLastNetLogLine < 0 || gLastNetLogLine >= gMessageList.count) return NetDrop::FIELD;
  SetMessageValue(gLastNetLogLine, static_cast<int32_t>(slot), static_cast<uint32_t>(FindTexture(m.Word(1))));
  return NetDrop::NONE;
}

NetDrop EventVideo(const Incoming& m) {
  return gInterfaceHooks.ReceiveEventVideo(m.data, static_cast<int32_t>(m.size)) ? NetDrop::NONE : NetDrop::FIELD;
}

// One remote question at a time: a question that comes while one is open is
// answered no at once.
bool gQuestionOpen = false;

NetDrop Ask(const Incoming& m) {
  uint32_t answer = 0;
  if (gQuestionOpen) {
    // The host gets its 0 even for the refused question, so it is not left without an answer.
    NetSendToHost(NET_MSG_ANSWER, 0, &answer, sizeof answer);
    return NetDrop::STATE;
  }
  char16_t text[kTextChars];
  NetPayloadText(m.data, m.size, text, kTextChars);
  // Set before the question is shown, because messages may be handled again while it waits and
  // another NET_MSG_ASK could then come in.
  gQuestionOpen = true;
  answer = static_cast<uint32_t>(gInterfaceHooks.AskYesNo(text));
  gQuestionOpen = false;
  NetSendToHost(NET_MSG_ANSWER, 0, &answer, sizeof answer);
  return NetDrop::NONE;
}

NetDrop Answer(const Incoming& m) {
  return NetTakeAnswer(m.senderId, static_cast<int32_t>(m.Word(0))) ? NetDrop::NONE : NetDrop::STATE;
}

NetDrop NationTable(const Incoming& m) {
  // Every entry is checked before the copy, so one bad player number leaves the whole table
  // unchanged. The entries are 16 bits wide, hence half as many as there are bytes.
  for (uint32_t i = 0; i < NET_TABLE_100_BYTES / 2; ++i) {
    uint16_t player;
    std::memcpy(&player, m.data + 2 * i, 2);
    if (player >= PLAYER_COUNT) return NetDrop::FIELD;
  }
  std::memcpy(reinterpret_cast<uint8_t*>(&gGameState) + NET_TABLE_100_OFFSET, m.data, NET_TABLE_100_BYTES);
  return NetDrop::NONE;
}

// 45, 47, 49: the host's checksums of units; the machine destroys what the
// host has not, and asks for what differs.
NetDrop UnitChecksumList(const Incoming& m) {
  const uint32_t pairs = NetPairCount(m.size);
  // The marked-units list (49) starts with a header pair {player, 0}.
  const uint32_t first = m.type == NET_MSG_UNIT_CHECKSUMS_49 ? 1 : 0;
  std::vector<uint32_t> wanted;
  for (uint32_t i = first; i < pairs; ++i) {
    const NetChecksumPair pair = NetPairAt(m.data, i);
    if (pair.id == 0 || !IsUnitSlot(pair.id)) continue;
    // A checksum of 0 stands for a slot without a unit on the host.
    if (pair.checksum == 0) {
      if (HoldsUnit(pair.id)) DeleteUnit(pair.id, false, false);
    } else if (!HoldsUnit(pair.id) || UnitSyncChecksum(pair.id) != pair.checksum) {
      wanted.push_back(pair.id);
    }
  }
  // Lists 45 and 47 are taken to hold one pair for each slot from slot 0 on, so a slot at or above
  // the pair count has no unit on the host: 500 pairs cover slots 0 to 499, and deletion starts at
  // 500. List 49 names marked units alone, so a missing unit means nothing there.
  if (m.type != NET_MSG_UNIT_CHECKSUMS_49) {
    for (uint32_t u = pairs; u < UnitLimit(); ++u) {
      if (HoldsUnit(u)) DeleteUnit(u, false, false);
    }
  }
  // The request for units goes out before the reply, so the host comes to it first and the reply
  // does not overtake the units that are still wanted.
  if (!wanted.empty()) {
    NetSendToHost(NET_MSG_UNITS_PULL, static_cast<uint32_t>(wanted.size()), wanted.data(),
                  static_cast<uint32_t>(wanted.size() * sizeof wanted[0]));
  }
  const uint32_t reply = m.type == NET_MSG_UNIT_CHECKSUMS_47   ? NET_MSG_UNITS_CHECKED
                         : m.type == NET_MSG_UNIT_CHECKSUMS_49 ? NET_MSG_RECOMPUTE_REQUEST
                                                               : NET_MSG_REJOIN;
  NetSendToHost(reply, 0, nullptr, 0);
  return NetDrop::NONE;
}

// The order counts: Go sets the state to running and moves the clock this machine had, and the
// turn record then puts the host's current side, phase and timer in place.
NetDrop Rejoin(const Incoming& m) {
  gNetHooks.SendToPlayerId(m.senderId, NET_MSG_GO, 0, nullptr, 0);
  const NetGameStateRecord record = NetTurnRecord();
  gNetHooks.SendToPlayerId(m.senderId, NET_MSG_TURN_STATE, 0, &record, sizeof record);
  return NetDrop::NONE;
}

NetDrop UnitsChecked(const Incoming& m) {
  Acknowledge(m, 4);
  return NetDrop::NONE;
}

NetDrop RecomputeRequest(const Incoming& m) {
  gNetHooks.SendToPlayerId(m.senderId, NET_MSG_RECOMPUTE, 0, nullptr, 0);
  return NetDrop::NONE;
}

NetDrop AreaChecksums(const Incoming& m) {
  const uint32_t pairs = NetPairCount(m.size);
  // Areas are not created or deleted, so a difference leads just to a request. As with units, that
  // request is sent before the message saying the check is done.
  std::vector<uint32_t> wanted;
  for (uint32_t i = 0; i < pairs; ++i) {
    const NetChecksumPair pair = NetPairAt(m.data, i);
    if (IsMapArea(pair.id) && pair.checksum != AreaSyncChecksum(pair.id)) wanted.push_back(pair.id);
  }
  if (!wanted.empty()) {
    NetSendToHost(NET_MSG_AREAS_PULL, static_cast<uint32_t>(wanted.size()), wanted.data(),
                  static_cast<uint32_t>(wanted.size() * sizeof wanted[0]));
  }
  NetSendToHost(NET_MSG_AREAS_CHECKED, 0, nullptr, 0);
  return NetDrop::NONE;
}

NetDrop AreasChecked(const Incoming& m) {
  Acknowledge(m, 3);
  return NetDrop::NONE;
}

// Set while StartNetworkGame runs. Another saved game handled during that time is refused with
// NetDrop::STATE instead of replacing the file being loaded.
bool gLoadingSavedGame = false;

NetDrop SavedGame(const Incoming& m) {
  if (m.size > NET_SAVED_GAME_MAX_BYTES) return NetDrop::SIZE;
  if (gLoadingSavedGame) return NetDrop::STATE;
  // The file must be a saved game this machine can read before it is kept.
  if (!LoadGameFromMemory(m.data, m.size, true, nullptr)) return NetDrop::FIELD;
  const std::u16string path = SaveGamePath(NET_SAVED_GAME_NAME);
  const PlatformBytes piece{m.data, m.size};
  if (path.empty() || !PlatformReplaceFile(path.c_str(), &piece, 1)) return NetDrop::FIELD;
  gLoadingSavedGame = true;
  LocalChatLine(u"@2062@Msg, Starting saved game");
  RefreshChatAndRedraw();
  gNetGameActive = 1;
  // A game on hold stays on hold through the load. Resume accepts both this state and the starting
  // one, so either way the host's message can set play going.
  if (gNetState != NET_STATE_HOLD) gNetState = NET_STATE_CLIENT_STARTING;
  const bool started = gInterfaceHooks.StartNetworkGame(-1, NET_SAVED_GAME_NAME);
  // Cleared before the result is tested, so a failed start does not block the next saved game.
  gLoadingSavedGame = false;
  if (!started) return NetDrop::FIELD;
  LocalChatLine(u"@2063@Msg save loaded.");
  ClearComputerOptions(1);
  NetSendToHost(NET_MSG_STARTED_SAVED, 0, nullptr, 0);
  RefreshChatAndRedraw();
  return NetDrop::NONE;
}

NetDrop UnitsBulk(const Incoming& m) {
  gNetGameState.areaRefresh = 1;
  const int32_t written = ApplyUnitsBulk(m.subtype, m.data, m.size);
  Redraw();
  // A negative result alone means failure; 0 units written is still accepted.
  return written < 0 ? NetDrop::FIELD : NetDrop::NONE;
}

NetDrop AreasBulk(const Incoming& m) {
  return ApplyAreasBulk(m.subtype, m.data, m.size) < 0 ? NetDrop::FIELD : NetDrop::NONE;
}

NetDrop GameEnded(const Incoming&) {
  gNetHooks.LeaveNetworkGame(kLeaveCode);
  ShowScreen(kMainMenuScreen);
  gPhase = kMenuPhase;
  // Layer 0 is what ScreenShown counts as not shown, so this takes the game's screens away from
  // the main menu.
  for (const int32_t id : kLeaveHidden) SetScreenLayerById(id, 0);
  Redraw();
  return NetDrop::NONE;
}

NetDrop Animation(const Incoming& m) {
  const auto x = static_cast<int32_t>(m.Word(0));
  const auto y = static_cast<int32_t>(m.Word(1));
  // The coordinates pass through int32_t so that negative ones survive: the word 0xFFFFFFFF
  // becomes -1 and not about 4294967296.
  StartAnimations(m.Word(2), kAnimationScreen, static_cast<float>(x), static_cast<float>(y), 0, -1, -1, 0);
  if (m.host) {
    const int32_t players = gNetHooks.GetNetPlayerCount();
    const uint32_t self = NetLocalId();
    for (int32_t i = 0; i < players; ++i) {
      NetPlayerInfo p{};
      if (!ReadPlayer(i, &p) || p.id == self || p.id == m.senderId || p.connected == 0) continue;
      gNetHooks.SendToPlayerId(p.id, NET_MSG_ANIMATION, 0, m.data, 12);
    }
  }
  return NetDrop::NONE;
}

NetDrop Hold(const Incoming&) {
  gInterfaceHooks.ShowMessagePopup(u"@2061@The game is now on hold.");
  gNetHooks.NetFlushPendingUnits(1);
  gNetState = NET_STATE_HOLD;
  return NetDrop::NONE;
}

NetDrop Resume(const Incoming&) {
  // In other states the message has nothing to end, so it is passed over without a popup and
  // without counting as a drop.
  if (gNetState != NET_STATE_HOLD && gNetState != NET_STATE_CLIENT_STARTING) return NetDrop::NONE;
  gInterfaceHooks.ShowMessagePopup(u"@2060@Game play is now resuming.");
  gNetState = NET_STATE_RUNNING;
  return NetDrop::NONE;
}

NetDrop Disconnecting(const Incoming& m) {
  // The name shown is the one the session knows, not one the message claims.
  char16_t name[NET_PLAYER_NAME_CHARS];
  NameOf(m.senderId, name);
  char16_t text[kTextChars];
  FormatN(static_cast<int32_t>(kTextChars), text, u"@2058@%s is disconnecting from the game.", LiteralText{name});
  AddMessage(text);
  gInterfaceHooks.AddChatLine(name, u"@2059@Disconnecting from game.");
  if (m.host) {
    // The host stops play for everyone, since a side may just have lost its machine. ToggleNetHold
    // lets the game go on once the playing sides are assigned again.
    gNetState = NET_STATE_HOLD;
    gNetHooks.SendToAll(NET_MSG_HOLD, 0, nullptr, 0);
  }
  RefreshChatAndRedraw();
  return NetDrop::NONE;
}

// Only the ranges the senders send; the play-by-e-mail passwords lie in
// none of them.
bool KnownStateRange(uint32_t offset, uint32_t size) {
  for (const NetStateRange& r : kNetStateRanges) {
    // Offset and size must both match one listed range; a part of a range, or two neighbouring
    // ranges together, is refused.
    if (r.offset == offset && r.size == size) return true;
  }
  return false;
}

NetDrop StateBytes(const Incoming& m) {
  if (!KnownStateRange(m.subtype, m.size)) return NetDrop::FIELD;
  std::memcpy(reinterpret_cast<uint8_t*>(&gGameState) + m.subtype, m.data, m.size);
  return NetDrop::NONE;
}

NetDrop TurnTimer(const Incoming& m) {
  // The time left travels in the subtype, not the payload. As a duration it can be set against
  // this machine's own clock.
  NetSetTimeLeft(m.subtype, Now());
  return NetDrop::NONE;
}

NetDrop UnitTypes(const Incoming& m) {
  std::memcpy(gUnitTypes, m.data, sizeof gUnitTypes);
  return NetDrop::NONE;
}

// A message type needs an entry here as well as a rule for Gate: with a rule but no handler it is
// still dropped as unknown. Some types share a handler, which then tells them apart by m.type or
// treats them alike.
Handler HandlerOf(uint32_t type) {
  switch (type) {
    case NET_MSG_WAVE: return Wave;
    case NET_MSG_CHAT: return Chat;
    case NET_MSG_UNIT: return Unit;
    case NET_MSG_START_GAME: return StartGame;
    case NET_MSG_AREA: return Area;
    case NET_MSG_GO: return Go;
    case NET_MSG_STARTED: return Started;
    case NET_MSG_STARTED_SAVED: return StartedSaved;
    case NET_MSG_TURN_STATE: return TurnState;
    case NET_MSG_UNIT_MOVE: return UnitMove;
    case NET_MSG_MOVE_ANIMATION: return MoveAnimation;
    case NET_MSG_SOUND: return Sound;
    case NET_MSG_GAME_STATE: return GameState;
    case NET_MSG_COMBAT_CUE: return CombatCue;
    case NET_MSG_BATTLE: return Battle;
    case NET_MSG_UNIT_DESTROYED: return UnitDestroyed;
    case NET_MSG_ATTACK: return Attack;
    case NET_MSG_RECOMPUTE: return Recompute;
    case NET_MSG_UNIT_REQUEST: return UnitRequest;
    case NET_MSG_UNIT_REQUEST_END: return UnitRequestEnd;
    case NET_MSG_UNIT_REQUEST_DONE: return Running;
    case NET_MSG_COMBAT_SOUND: return Sound;
    case NET_MSG_PHASE_3: return Phase3;
    case NET_MSG_PHASE_5: return Phase5;
    case NET_MSG_UNIT_CHECKSUMS: return UnitChecksums;
    case NET_MSG_CHECK_END: return CheckEnd;
    case NET_MSG_CHECK_END_ACK: return Running;
    case NET_MSG_NATION: return Nation;
    case NET_MSG_UNITS_PULL: return UnitsPull;
    case NET_MSG_AREAS_PULL: return AreasPull;
    case NET_MSG_LOG_LINE: return LogLine;
    case NET_MSG_LOG_ICON: return LogIcon;
    case NET_MSG_EVENT_VIDEO: return EventVideo;
    case NET_MSG_ASK: return Ask;
    case NET_MSG_ANSWER: return Answer;
    case NET_MSG_TABLE_100: return NationTable;
    case NET_MSG_UNIT_CHECKSUMS_45: return UnitChecksumList;
    case NET_MSG_REJOIN: return Rejoin;
    case NET_MSG_UNIT_CHECKSUMS_47: return UnitChecksumList;
    case NET_MSG_UNITS_CHECKED: return UnitsChecked;
    case NET_MSG_UNIT_CHECKSUMS_49: return UnitChecksumList;
    case NET_MSG_RECOMPUTE_REQUEST: return RecomputeRequest;
    case NET_MSG_AREA_CHECKSUMS: return AreaChecksums;
    case NET_MSG_AREAS_CHECKED: return AreasChecked;
    case NET_MSG_SAVED_GAME: return SavedGame;
    case NET_MSG_UNITS_BULK: return UnitsBulk;
    case NET_MSG_AREAS_BULK: return AreasBulk;
    case NET_MSG_GAME_ENDED: return GameEnded;
    case NET_MSG_ANIMATION: return Animation;
    case NET_MSG_HOLD: return Hold;
    case NET_MSG_RESUME: return Resume;
    case NET_MSG_DISCONNECTING: return Disconnecting;
    case NET_MSG_STATE_BYTES: return StateBytes;
    case NET_MSG_TURN_TIMER: return TurnTimer;
    case NET_MSG_UNIT_TYPES: return UnitTypes;
    default: return nullptr;  // 59: the session layer did its work
  }
}

void NoteDrop(const Incoming& m, NetDrop reason) {
  ++gNetLastDrop.count;
  gNetLastDrop.type = m.type;
  gNetLastDrop.sender = m.senderId;
  gNetLastDrop.reason = reason;
  gNetSession.LogNetMessage(NET_LOG_DROPPED, m.senderIndex, m.type, static_cast<uint32_t>(reason), m.size);
}

// Handlers copy fixed structures and read words without testing the size again, so they depend on
// the size rule here. A rule must therefore change together with the structure or words its
// handler reads.
NetDrop Gate(const Incoming& m) {
  const NetMessageRule* rule = FindNetMessageRule(m.type);
  if (rule == nullptr) return NetDrop::UNKNOWN_TYPE;
  if (!NetAppliesHere(*rule, m.host)) return NetDrop::ROLE;
  if (!NetPayloadFits(*rule, m.subtype, m.size) || (m.size > 0 && m.data == nullptr)) return NetDrop::SIZE;
  if (!SenderAllowed(m, *rule)) return NetDrop::SENDER;
  return NetDrop::NONE;
}

}  // namespace

const char* NetDropName(NetDrop reason) {
  switch (reason) {
    case NetDrop::NONE: return "none";
    case NetDrop::UNKNOWN_TYPE: return "unknown type";
    case NetDrop::ROLE: return "wrong role";
    case NetDrop::SIZE: return "wrong size";
    case NetDrop::SENDER: return "wrong sender";
    case NetDrop::FIELD: return "field out of range";
    case NetDrop::STATE: return "not now";
  }
  return "?";
}

NetDrop HandleNetMessage(const NetReceivedMessage& message) {
  Incoming m{};
  m.type = message.type;
  m.subtype = message.subtype;
  m.data = message.payload.get();
  // A negative size counts as an empty payload and does not wrap to a huge unsigned number.
  m.size = message.payloadSize > 0 ? static_cast<uint32_t>(message.payloadSize) : 0;
  m.senderId = message.sender;
  m.senderIndex = IndexOf(message.sender);
  m.host = gNetHost != 0;
  // Keep-alive messages leave before Gate, so they are not counted as drops whoever sent them.
  if (m.type == NET_MSG_KEEP_ALIVE) return NetDrop::NONE;
  NetDrop reason = Gate(m);
  if (reason == NetDrop::NONE) {
    const Handler handler = HandlerOf(m.type);
    reason = handler != nullptr ? handler(m) : NetDrop::UNKNOWN_TYPE;
  }
  if (reason != NetDrop::NONE) NoteDrop(m, reason);
  return reason;
}

void NetDispatchMessages() {
  // Each entry has its own holder: a handler's modal wait may enter again.
  NetReceivedMessage holder;
  const uint32_t deadline = Now() + NET_DISPATCH_SLICE_MS;
  for (int32_t n = 0; n < NET_DISPATCH_SLICE_MESSAGES; ++n) {
    if (gNetSession.GetReceivedCount() <= 0) break;
    // The signed difference stays right when the millisecond counter wraps. With a deadline of 4
    // and a time of 4294967290 it is -10, so work goes on; at time 5 it is 1 and the slice ends.
    // The first message is exempt, so a call with messages waiting handles at least one.
    if (n > 0 && static_cast<int32_t>(Now() - deadline) >= 0) break;
    gNetSession.TakeNetMessage(&holder);
    gNetSession.LogNetMessage(2, IndexOf(holder.sender), holder.type, holder.subtype,
                              static_cast<uint32_t>(holder.payloadSize > 0 ? holder.payloadSize : 0));
    HandleNetMessage(holder);
  }
  // The holder still owns the last message after the loop; its payload is given back here.
  ReleaseNetReceivedMessage(&holder);
}

void InstallNetDispatcher() { gNetHooks.NetDispatchMessages = NetDispatchMessages; }

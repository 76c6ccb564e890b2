/*
 * Turns changes of the shared game state into network messages and picks who receives them. A
 * sender packs its values or a record image and hands the bytes to gNetHooks.SendToAll or
 * SendToPlayerId, either directly or through the routing helpers, which send from the host to all
 * and from a client to the host. Unit and area images are held back while gNetState says that a
 * game is starting. The host also keeps checksums of the records the clients hold, so that later
 * only the changed ones need to go out. InstallNetSenders has to run before the hook tables lead
 * here.
 */
#include "net/senders/net_senders.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "engine/engine_dx9.h"
#include "engine/files.h"
#include "engine/textures.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/sync_records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/save/battle_state.h"
#include "game/save/save_game.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "net/images/record_images.h"
#include "net/protocol/net_protocol.h"
#include "net/session/net_session.h"
#include "net/turn/net_turn.h"
#include "platform/network/net_transport.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/net_messages.h"

namespace {

constexpr uint32_t kLastNation = 49;
constexpr uint32_t kNeutral = 0;
// The political block is the first of the protocol's state ranges. Its offset finds the bytes in
// gGameState and also travels as the message's subtype.
constexpr uint32_t kPoliticalOffset = kNetStateRanges[0].offset;
constexpr uint32_t kPoliticalBytes = kNetStateRanges[0].size;
constexpr uint32_t kMenuPhase = 9;
// Longest log line sent, in UTF-16 units without the terminator.
constexpr size_t kLogLineChars = 1535;

bool Active() { return gNetGameActive != 0; }

// The checksum of each area's and unit's image as every client last got it
// from the host; valid once noted.
struct RecordsKnownToAll {
  bool noted = false;
  uint32_t areas[AREA_SLOTS] = {};
  uint32_t units[UNIT_SLOTS] = {};
};
// Filled by NetNoteRecordsKnownToAll and compared by NetSendChangedRecords. The sums count only
// while noted is true.
RecordsKnownToAll gKnown;
// The host (6) or a client (7) is starting a game: the full state is being sent.
bool Starting() { return gNetState == 6 || gNetState == 7; }

// The lock covers just this one read, and the caller works on what was put in out. The table can
// change between two calls, so loops over the index treat a failed read as an entry to skip.
bool ReadPlayer(int32_t index, NetPlayerInfo* out) {
  gNetHooks.LockNetSession();
  const bool known = gNetHooks.GetNetPlayer(index, out);
  gNetHooks.UnlockNetSession();
  return known;
}

// A slot that holds a unit the peers know of: 1 .. count - 1, type 1-21,
// not made on the spot by the rules.
bool SendableUnit(uint32_t unit) {
  if (unit < 1 || unit >= UnitLimit()) return false;
  const UnitRecord& u = gUnits[unit];
  return IsUnitType(u.type) && u.creationFlag == 0;
}

// The texture's caller-chosen id; 0 for a number outside the table.
uint32_t TextureIdOf(uint32_t number) {
  const EngineDx9& e = gEngine;
  if (e.textures == nullptr || number == 0 || number >= static_cast<uint32_t>(e.textureCount)) return 0;
  return e.textures[number].id;
}

// A failed unit send: a chat line with the local player's name and the name
// of the session's last send error.
void ReportFailedUnitSend() {
  char16_t name[NET_PLAYER_NAME_CHARS] = {};
  gNetSession.GetNetPlayerName(NetLocalId(), name);
  const char* error = NetResultName(gNetSession.lastSendError);
  std::u16string text;
  // Widening char by char is right for ASCII text. A null name leaves the chat line empty.
  for (const char* c = error; c != nullptr && *c != 0; ++c) text.push_back(static_cast<char16_t>(*c));
  gInterfaceHooks.AddChatLine(name, text.c_str());
}

// Packs the unit once and sends that image the way mode says; false when packing or sending fails.
// Modes 0 to 2 share the default branch, because the carrier test that tells them apart is made in
// NetSendUnitRecord.
bool SendUnitImage(int32_t target, uint32_t unit, int32_t mode, uint32_t exceptedId) {
  UnitSyncRecord image{};
  if (!PackUnitSync(unit, &image)) return false;
  const uint32_t size = sizeof image;
  switch (mode) {
    case NET_UNIT_TO_HOST:
      return NetSendToHost(NET_MSG_UNIT, 0, &image, size);
    case NET_UNIT_TO_ALL:
      return gNetHooks.SendToAll(NET_MSG_UNIT, 0, &image, size);
    case NET_UNIT_PASS_ON: {
      if (gNetHost == 0) return false;
      const uint32_t self = NetLocalId();
      const int32_t players = gNetHooks.GetNetPlayerCount();
      bool all = true;
      for (int32_t i = 0; i < players; ++i) {
        NetPlayerInfo p{};
        if (!ReadPlayer(i, &p) || p.id == exceptedId || p.id == self || p.isLocal != 0 || p.connected == 0) continue;
        // The send stands left of && so that it runs even after an earlier failure. The other way
        // round, one failed player would keep the unit from those after him.
        all = gNetHooks.SendToPlayerId(p.id, NET_MSG_UNIT, 0, &image, size) && all;
      }
      return all;
    }
    default:
      return NetSendToIndex(target, NET_MSG_UNIT, 0, &image, size);
  }
}

// The areas of the player or of the neutral side; every area for player 0
// when all is set. Land areas only when landOnly.
template <typename F>
void ForAreasOf(uint32_t player, bool landOnly, bool allForNeutral, F send) {
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    if (landOnly && !IsLandArea(a)) continue;
    const uint32_t owner = gAreas[a].owner;
    // For player 3 the areas owned by 3 or 0 pass. For player 0 every area passes with
    // allForNeutral set, and only those owned by 0 without it.
    if (!(allForNeutral && player == kNeutral) && owner != player && owner != kNeutral) continue;
    send(a);
  }
}

}  // namespace

// The host finds its own id by the isHost mark in the players table and gets 0 while no entry
// carries it. A client relies on the hook instead.
uint32_t NetHostPlayerId() {
  if (gNetHost == 0) return gNetHooks.RemotePlayerId();
  const int32_t players = gNetHooks.GetNetPlayerCount();
  for (int32_t i = 0; i < players; ++i) {
    NetPlayerInfo p{};
    if (ReadPlayer(i, &p) && p.isHost != 0) return p.id;
  }
  return 0;
}

bool NetSendToHost(uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
  if (!Active()) return false;
  const uint32_t host = NetHostPlayerId();
  // An unknown host must stop here: NetSession takes target 0 as a send to everybody.
  return host != 0 && gNetHooks.SendToPlayerId(host, type, subtype, data, size);
}

bool NetSendRouted(uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
  if (!Active()) return false;
  if (gNetHost != 0) return gNetHooks.SendToAll(type, subtype, data, size);
  return NetSendToHost(type, subtype, data, size);
}

bool NetSendToIndex(int32_t index, uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
  if (!Active() || index < 0) return false;
  NetPlayerInfo p{};
  // Id 0 is refused for the same reason as in NetSendToHost, since it would not address a single
  // player.
  if (!ReadPlayer(index, &p) || p.id == 0) return false;
  return gNetHooks.SendToPlayerId(p.id, type, subtype, data, size);
}

const void* NetOutgoingPayload(uint32_t type, const void* data, uint32_t size, std::vector<uint8_t>* scratch) {
  // The size has to match exactly, because the password offset used below has a meaning only
  // inside a whole block.
  if (type != NET_MSG_GAME_STATE || size != sizeof(GameStateBlock) || data == nullptr) return data;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The wipe is done on a copy so that the caller's block keeps its passwords. The returned
  // pointer is good only until scratch is changed or destroyed.
  scratch->assign(bytes, bytes + size);
  std::memset(scratch->data() + offsetof(GameStateBlock, pbemPasswords), 0, sizeof(GameStateBlock::pbemPasswords));
  return scratch->data();
}

void NetSendLogLine(const char16_t* text, uint32_t subtype) {
  if (!Active() || text == nullptr) return;
  size_t n = 0;
  while (n < kLogLineChars && text[n] != 0) ++n;
  std::u16string line(text, n);
  // The size is in bytes and counts the terminator: 5 characters give 12 bytes, and a line cut at
  // 1535 gives 3072.
  gNetHooks.SendToAll(NET_MSG_LOG_LINE, subtype, line.c_str(), static_cast<uint32_t>((n + 1) * sizeof(char16_t)));
}

void NetSendLogIcon(int32_t slot, uint32_t texture, uint32_t subtype) {
  if (!Active()) return;
  const uint32_t words[2] = {static_cast<uint32_t>(slot), TextureIdOf(texture)};
  gNetHooks.SendToAll(NET_MSG_LOG_ICON, subtype, words, sizeof words);
}

void NetSendAnimationCue(uint32_t animation, int32_t x, int32_t y) {
  // A negative coordinate keeps its bit pattern through the cast: -1 travels as 0xFFFFFFFF.
  // Whether a network game runs is checked in NetSendRouted.
  const uint32_t words[3] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y), animation};
  NetSendRouted(NET_MSG_ANIMATION, 0, words, sizeof words);
}

// Host only, for nations 1 to 49. Two messages leave: the record with its nation number in front,
// then the whole gNationPlayer table.
void NetSendNationRecord(uint32_t nation) {
  if (!Active() || gNetHost == 0 || nation < 1 || nation > kLastNation) return;
  // NET_NATION_BYTES must cover the 4-byte number and a whole NationRecord, or the second copy
  // would run past the buffer.
  uint8_t payload[NET_NATION_BYTES];
  std::memcpy(payload, &nation, 4);
  std::memcpy(payload + 4, &gNations[nation], sizeof(NationRecord));
  gNetHooks.SendToAll(NET_MSG_NATION, 0, payload, sizeof payload);
  gNetHooks.SendToAll(NET_MSG_TABLE_100, 0, gNationPlayer, sizeof gNationPlayer);
}

void NetSendUnitChecksums(uint32_t player) {
  if (!Active() || gNetHost != 0) return;
  // Comes before any checksum is taken, so that the sums describe the units as they stand after
  // the redistribution.
  RedistributeSupplyStacks(player, false);
  std::vector<NetChecksumPair> pairs;
  // The first pair is no unit: it names gCurrentPlayer with a checksum of 0. That is why fewer
  // than two pairs below means there is no unit to report.
  pairs.push_back({gCurrentPlayer, 0});
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    if (SendableUnit(u) && gUnits[u].owner == player) pairs.push_back({u, UnitSyncChecksum(u)});
  }
  if (pairs.size() < 2) return;
  NetSendToHost(NET_MSG_UNIT_CHECKSUMS, 0, pairs.data(), static_cast<uint32_t>(pairs.size() * sizeof pairs[0]));
}

// Has to be called while the slot still holds the unit, since SendableUnit reads its type. The
// host tells all even of a loss that came in over the network, so that the other clients hear of
// it. A client stays silent about such a loss, or it would echo back what it was told.
void NetSendUnitDestroyed(uint32_t unit, int32_t fromNetwork) {
  if (!Active() || !SendableUnit(unit) || Starting()) return;
  if (gNetHost != 0) {
    gNetHooks.SendToAll(NET_MSG_UNIT_DESTROYED, 0, &unit, sizeof unit);
  } else if (fromNetwork == 0) {
    NetSendToHost(NET_MSG_UNIT_DESTROYED, 0, &unit, sizeof unit);
  }
}

void NetSendBattleBlock() {
  if (!Active()) return;
  int32_t events = gBattle.eventCount;
  if (events < 0) events = 0;
  if (events > static_cast<int32_t>(COMBAT_EVENT_SLOTS)) events = static_cast<int32_t>(COMBAT_EVENT_SLOTS);
  // Only the events in use travel: with 3 events the size is the head plus three times
  // NET_BATTLE_EVENT_BYTES. This relies on the events lying directly behind the head in gBattle.
  // The clamp above keeps a bad count from reading outside the block.
  const uint32_t size = NET_BATTLE_HEAD_BYTES + NET_BATTLE_EVENT_BYTES * static_cast<uint32_t>(events);
  NetSendRouted(NET_MSG_BATTLE, 0, &gBattle, size);
}

void NetSendCombatCue(uint32_t area, uint32_t attacker, uint32_t defender) {
  if (!Active() || gNetHost == 0) return;
  // The order on the wire differs from the parameters: the area goes last.
  const uint32_t words[3] = {attacker, defender, area};
  gNetHooks.SendToAll(NET_MSG_COMBAT_CUE, 0, words, sizeof words);
}

// Sends the same three words as NetSendSoundEffect under another message type; the fourth argument
// does not travel.
void NetSendCombatSound(int32_t category, int32_t kind, int32_t variant, int32_t) {
  const int32_t words[3] = {category, kind, variant};
  NetSendRouted(NET_MSG_COMBAT_SOUND, 0, words, sizeof words);
}

void NetSendSoundEffect(int32_t category, int32_t kind, int32_t variant) {
  const int32_t words[3] = {category, kind, variant};
  NetSendRouted(NET_MSG_SOUND, 0, words, sizeof words);
}

void NetSendMoveAnimation(uint32_t unit, uint32_t fromArea, uint32_t toArea, int32_t step, int32_t animation) {
  const uint32_t words[5] = {unit, fromArea, toArea, static_cast<uint32_t>(step), static_cast<uint32_t>(animation)};
  NetSendRouted(NET_MSG_MOVE_ANIMATION, 0, words, sizeof words);
}

void NetSendUnitMove(uint32_t unit, uint32_t area) {
  if (!Active()) return;
  // The peers do not know a unit made on the spot by the rules, so its move is not sent either.
  // The bound is tested first to keep the read inside the table.
  if (unit < UNIT_SLOTS && gUnits[unit].creationFlag != 0) return;
  const uint32_t words[2] = {unit, area};
  NetSendRouted(NET_MSG_UNIT_MOVE, 0, words, sizeof words);
}

void NetSendPoliticalBlock() {
  const auto* block = reinterpret_cast<const uint8_t*>(&gGameState);
  NetSendRouted(NET_MSG_STATE_BYTES, kPoliticalOffset, block + kPoliticalOffset, kPoliticalBytes);
}

// Mode 2 goes to the host and ignores target. In other modes a target below 0 means all, and 0 or
// more is a players-table index.
void NetSendAreaRecord(int32_t target, uint32_t area, int32_t mode) {
  if (!Active() || Starting()) return;
  AreaSyncRecord image{};
  if (!PackAreaSync(area, &image)) return;
  if (mode == 2) {
    NetSendToHost(NET_MSG_AREA, 0, &image, sizeof image);
  } else if (target < 0) {
    gNetHooks.SendToAll(NET_MSG_AREA, 0, &image, sizeof image);
  } else {
    NetSendToIndex(target, NET_MSG_AREA, 0, &image, sizeof image);
  }
}

void NetSendUnitRecord(int32_t target, uint32_t unit, int32_t mode, uint32_t exceptedId) {
  if (!Active() || !SendableUnit(unit) || Starting() || mode < 0) return;
  const bool aboard = CarrierOf(unit) != 0;
  // A given unit passes for exactly one of these two modes; the other modes do not look at the
  // carrier.
  if ((mode == NET_UNIT_NOT_ABOARD && aboard) || (mode == NET_UNIT_ABOARD && !aboard)) return;
  const bool sent = SendUnitImage(target, unit, mode, exceptedId);
  // Units turned away above return without a word. Here only modes 0 to 2, which aim at a single
  // player, report a failure in the chat.
  if (!sent && mode <= NET_UNIT_TO_INDEX) ReportFailedUnitSend();
}

void NetSendAreasOfPlayer(int32_t target, uint32_t player) {
  if (!Active() || gNetHost == 0 || AreaLimit() < 2) return;
  // Player 0 gets no special treatment here: only neutral land areas pass for it. Each area is a
  // message of its own.
  ForAreasOf(player, true, false, [&](uint32_t a) { NetSendAreaRecord(target, a, 0); });
}

void NetSendAreaToHost(uint32_t area) {
  if (!Active() || gNetHost != 0 || Starting()) return;
  AreaSyncRecord image{};
  if (PackAreaSync(area, &image)) NetSendToHost(NET_MSG_AREA, 0, &image, sizeof image);
}

void NetSendAreasToHost(uint32_t player) {
  if (!Active() || gNetHost != 0) return;
  // Unlike NetSendAreasOfPlayer this includes areas that are not land, and player 0 stands for all
  // areas.
  ForAreasOf(player, false, true, [](uint32_t a) { NetSendAreaToHost(a); });
}

void NetSendUnitToAll(uint32_t unit) {
  if (!Active() || gNetHost != 0) return;
  // Neither the target -1 nor the excepted id 0 is read in this mode.
  NetSendUnitRecord(-1, unit, NET_UNIT_TO_ALL, 0);
}

// Sends to the connected clients one at a time, not through SendToAll, so each failed send gets
// its own chat line from NetSendUnitRecord.
void NetBroadcastUnit(uint32_t unit) {
  if (!Active() || gNetHost == 0 || !SendableUnit(unit) || Starting()) return;
  const int32_t players = gNetHooks.GetNetPlayerCount();
  const int32_t limit = players < static_cast<int32_t>(NET_TABLE_PLAYERS) ? players : static_cast<int32_t>(NET_TABLE_PLAYERS);
  for (int32_t i = 0; i < limit; ++i) {
    NetPlayerInfo p{};
    if (!ReadPlayer(i, &p) || p.isHost != 0 || p.isLocal != 0 || p.connected == 0) continue;
    NetSendUnitRecord(i, unit, NET_UNIT_TO_INDEX, 0);
  }
}

// A client's unit goes to all directly here and not by way of the host, unlike what NetSendRouted
// does.
void NetSyncUnit(uint32_t unit) {
  if (!Active()) return;
  if (gNetHost != 0) {
    NetBroadcastUnit(unit);
  } else {
    NetSendUnitToAll(unit);
  }
}

void NetNoteRecordsKnownToAll() {
  for (uint32_t a = 0; a < AREA_SLOTS; ++a) gKnown.areas[a] = a < AreaLimit() ? AreaSyncChecksum(a) : 0;
  // A slot past the present limit is noted as 0. If the limit grows and a unit appears there, its
  // sum differs from 0 and it counts as changed.
  for (uint32_t u = 0; u < UNIT_SLOTS; ++u) gKnown.units[u] = u < UnitLimit() ? UnitSyncChecksum(u) : 0;
  gKnown.noted = true;
}

void ForgetRecordsKnownToAll() { gKnown.noted = false; }

void NetSendChangedRecords() {
  if (!Active() || gNetHost == 0 || Starting()) return;
  std::vector<uint32_t> areas;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    if (!gKnown.noted || AreaSyncChecksum(a) != gKnown.areas[a]) areas.push_back(a);
  }
  std::vector<uint32_t> units;
  for (uint32_t u = 1; u < UnitLimit() && u <= NET_BULK_MAX_UNITS; ++u) {
    const uint32_t sum = UnitSyncChecksum(u);
    // A sum of 0 is taken as a slot without a unit to send.
    if (sum != 0 && (!gKnown.noted || sum != gKnown.units[u])) units.push_back(u);
  }
  if (!areas.empty()) SendAreasCompressed(static_cast<int32_t>(areas.size()), areas.data(), -2, 0);
  if (!units.empty()) SendUnitsCompressed(static_cast<int32_t>(units.size()), units.data(), -2, 0);
  // Notes all records again, not just the listed ones, which also brings the sums of slots vacated
  // in the meantime up to date.
  if (!areas.empty() || !units.empty()) NetNoteRecordsKnownToAll();
}

// For all players this takes several calls. The first sends the file and sets gNetSyncStep; later
// ones find entry 0 set and only look at gNetSyncAck, returning until the last connected client
// has confirmed. Then gNetState moves on.
void NetSendSavedGame(int32_t target, int32_t saveFirst, int32_t) {
  if (!Active() || gNetHost == 0) return;
  const int32_t players = gNetHooks.GetNetPlayerCount();
  const int32_t limit = players < static_cast<int32_t>(NET_PLAYER_COPIES) ? players : static_cast<int32_t>(NET_PLAYER_COPIES);
  if (target < 0 && gNetSyncStep[0] != 0) {
    // Sent already: the game goes on once every client has confirmed.
    for (int32_t i = 0; i < limit; ++i) {
      NetPlayerInfo p{};
      // An entry that cannot be read, has dropped out or is the host does not hold up the others.
      if (ReadPlayer(i, &p) && p.connected != 0 && p.isHost == 0 && gNetSyncAck[i] == 0) return;
    }
    gNetState = NET_STATE_SYNC_DONE;
    // Every client loaded the game this machine loaded.
    NetNoteRecordsKnownToAll();
    return;
  }
  // A player whose step is already set is not sent the file a second time.
  if (target >= limit || (target >= 0 && gNetSyncStep[target] != 0)) return;
  std::u16string path = gLastLoadedPath;
  // If saving fails, path stays that of the game last loaded, and that file is sent.
  if (saveFirst != 0 && SaveGame(NET_SAVED_GAME_NAME)) path = SaveGamePath(NET_SAVED_GAME_NAME);
  std::vector<uint8_t> file;
  if (path.empty() || !ReadFileBytes(path.c_str(), NET_SAVED_GAME_MAX_BYTES, &file)) {
    // A failure for one player leaves his step at 0, so a later call can try again.
    if (target >= 0) return;
    // The clients are told first, since this machine leaves the network game in the next step.
    gNetHooks.SendToAll(NET_MSG_GAME_ENDED, 0, nullptr, 0);
    gNetHooks.LeaveNetworkGame(0);
    gPhase = kMenuPhase;
    gNetState = NET_STATE_RUNNING;
    return;
  }
  const auto size = static_cast<uint32_t>(file.size());
  if (target < 0) {
    gNetHooks.SendToAll(NET_MSG_SAVED_GAME, 0, file.data(), size);
    for (int32_t i = 0; i < limit; ++i) gNetSyncStep[i] = 1;
  } else if (NetSendToIndex(target, NET_MSG_SAVED_GAME, 0, file.data(), size)) {
    // Marked only after the send succeeded, so that a failed one can be repeated.
    gNetSyncStep[target] = 1;
  }
}

// Fills three tables, for the network code, the game state and combat. Senders not entered here,
// such as NetSendUnitRecord and NetSendChangedRecords, are reached by direct calls.
void InstallNetSenders() {
  gNetHooks.NetSendSavedGame = NetSendSavedGame;
  gNetHooks.NetSendAreasOfPlayer = NetSendAreasOfPlayer;
  gNetHooks.NetSendAreaRecord = NetSendAreaRecord;
  gNetHooks.NetSendNationRecord = NetSendNationRecord;
  gNetHooks.NetSendLogLine = NetSendLogLine;
  gNetHooks.NetSendLogIcon = NetSendLogIcon;
  gNetHooks.NetBroadcastUnit = NetBroadcastUnit;
  gNetHooks.NetSendUnitChecksums = NetSendUnitChecksums;
  gNetHooks.NetSendAreasToHost = NetSendAreasToHost;
  gNetHooks.NetSendMoveAnimation = NetSendMoveAnimation;
  gNetHooks.NetSendSoundEffect = NetSendSoundEffect;
  gNetHooks.NetSendAnimationCue = NetSendAnimationCue;
  gGameHooks.NetSyncUnit = NetSyncUnit;
  gGameHooks.NetSendUnitDestroyed = NetSendUnitDestroyed;
  gGameHooks.NetSendUnitMove = NetSendUnitMove;
  gCombatHooks.NetSendCombatCue = NetSendCombatCue;
  gCombatHooks.NetSendBattleBlock = NetSendBattleBlock;
  gCombatHooks.NetSendCombatSound = NetSendCombatSound;
  gCombatHooks.NetSendPoliticalBlock = NetSendPoliticalBlock;
}

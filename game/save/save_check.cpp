#include "game/save/save_check.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/files.h"
#include "game/records/area_record.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"

// --- Staging images ---------------------------------------------------------------------

namespace {

// Zeroed images given back by earlier loads, for the tables' sizes. Main
// thread only, as every load is.
constexpr size_t kKeptImages = SAVE_CHUNK_TABLE_SIZE;
struct KeptImage {
  uint8_t* image;
  size_t size;
};
struct KeptImages_ {
  std::vector<KeptImage> images;
  ~KeptImages_() {
    for (const KeptImage& k : images) std::free(k.image);
  }
};
std::vector<KeptImage>& KeptImages() {
  static KeptImages_ kept;
  return kept.images;
}

}  // namespace

StagedImage MakeStagedImage(size_t size) {
  std::vector<KeptImage>& kept = KeptImages();
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i].size != size) continue;
    uint8_t* image = kept[i].image;
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
    return StagedImage(image, StagedImageReturn{size, size});
  }
  return StagedImage(static_cast<uint8_t*>(std::calloc(size, 1)), StagedImageReturn{size, size});
}

void StagedImageReturn::operator()(uint8_t* image) const {
  if (image == nullptr) return;
  std::vector<KeptImage>& kept = KeptImages();
  if (kept.size() >= kKeptImages) {
    std::free(image);
    return;
  }
  std::memset(image, 0, written < size ? written : size);
  kept.push_back(KeptImage{image, size});
}

namespace {

constexpr uint32_t kRandomWords = 624;
constexpr uint32_t kMaxPhase = 13;
// Phases a loaded game cannot go on from: none (0: no step ever ends it)
// and the quit request (12: it ends the program at once).
constexpr uint32_t kNoPhase = 0;
constexpr uint32_t kQuitPhase = 12;

bool PhaseCanContinue(uint32_t phase) { return phase != kNoPhase && phase != kQuitPhase && phase <= kMaxPhase; }

template <class T>
const T* As(const uint8_t* image) {
  return reinterpret_cast<const T*>(image);
}

template <size_t N>
bool Terminated(const char16_t (&text)[N]) {
  for (char16_t c : text) {
    if (c == 0) return true;
  }
  return false;
}

// A terminated name that is empty or stays inside the data folders.
template <size_t N>
bool PlainName(const char16_t (&text)[N]) {
  return Terminated(text) && (text[0] == 0 || IsDataRelativeName(text));
}

SaveLoadError CheckGameState(const GameStateBlock& g) {
  if (g.instantUnitRules.count > 60 || g.causeWarTable.count > 16 || g.declareWarTable.count > 16 ||
      g.victoryRules.count > 16 || g.vichyTable.count > 8 || g.countrySurrenderTable.count > 20 ||
      g.surrenderTargetTable.count > 16 || g.warTable.count > 4 || g.noFortTable.count > 8 ||
      g.dataFileCheckList.count > 16 || g.messageLog.count > MESSAGE_LOG_LINES || g.nationCount > NATION_SLOTS) {
    return SaveLoadError::BAD_RECORDS;
  }
  // The generator's next index and the words left before its next reload.
  const uint32_t next = g.randomState[625];
  const int32_t left = static_cast<int32_t>(g.randomState[626]);
  if (next > kRandomWords || left < -1 || left >= static_cast<int32_t>(kRandomWords)) return SaveLoadError::BAD_RECORDS;
  if (left > 0 && next + static_cast<uint32_t>(left) != kRandomWords) return SaveLoadError::BAD_RECORDS;
  for (uint32_t player : g.playerOrderCopy) {
    if (player >= PLAYER_COUNT) return SaveLoadError::BAD_RECORDS;
  }
  for (uint32_t i = 0; i < g.dataFileCheckList.count; ++i) {
    if (!PlainName(g.dataFileCheckList.names[i])) return SaveLoadError::BAD_NAME;
  }
  for (uint32_t i = 0; i < g.vichyTable.count; ++i) {
    if (!Terminated(g.vichyTable.entries[i].message)) return SaveLoadError::BAD_RECORDS;
  }
  for (uint32_t i = 0; i < g.surrenderTargetTable.count; ++i) {
    if (!Terminated(g.surrenderTargetTable.entries[i].text)) return SaveLoadError::BAD_RECORDS;
  }
  if (!PlainName(g.rulesScriptPath) || !PlainName(g.areaDataFileName) || !PlainName(g.regionLocFileName) ||
      !PlainName(g.tutorialFileName)) {
    return SaveLoadError::BAD_NAME;
  }
  return SaveLoadError::NONE;
}

SaveLoadError CheckAreas(const AreaRecord* areas) {
  for (uint32_t a = 0; a < AREA_SLOTS; ++a) {
    const AreaRecord& r = areas[a];
    if (!Terminated(r.name) || !Terminated(r.popupText)) return SaveLoadError::BAD_RECORDS;
    if (r.portCount > AREA_PORTS || r.frozenCount < 0 || r.frozenCount > static_cast<int16_t>(AREA_FROZEN_CONDITIONS)) {
      return SaveLoadError::BAD_RECORDS;
    }
    if ((r.node.id != 0 && r.node.id != a) || r.node.kind != LIST_KIND_AREA) return SaveLoadError::BAD_RECORDS;
    if (r.owner >= PLAYER_COUNT || r.nation >= NATION_SLOTS) return SaveLoadError::BAD_RECORDS;
  }
  return SaveLoadError::NONE;
}

// slotsGiven: the unit slots the file may have filled (the rest are zero).
SaveLoadError CheckUnitRecords(const UnitRecord* units, uint32_t count, uint32_t freeHead, uint32_t slotsGiven) {
  static const UnitRecord kEmpty{};
  if (count > UNIT_SLOTS || freeHead > UNIT_FREE_SENTINEL) return SaveLoadError::BAD_RECORDS;
  if (freeHead == UNIT_FREE_SENTINEL && (count < 2 || units[UNIT_FREE_SENTINEL].type != UNIT_FREE_SLOT)) {
    return SaveLoadError::BAD_RECORDS;
  }
  if (std::memcmp(units[0].link, kEmpty.link, sizeof kEmpty.link) != 0) return SaveLoadError::BAD_RECORDS;
  for (uint32_t id = 1; id < count; ++id) {
    const UnitRecord& u = units[id];
    if (u.type > UNIT_FREE_SLOT) return SaveLoadError::BAD_RECORDS;
    if (!IsUnitType(u.type)) continue;
    if (u.owner >= PLAYER_COUNT || u.nation >= NATION_SLOTS || u.area >= AREA_SLOTS) return SaveLoadError::BAD_RECORDS;
    if (u.node.id != id || u.node.kind != LIST_KIND_UNIT) return SaveLoadError::BAD_RECORDS;
    if (u.moveSteps > UNIT_MAX_MOVE_STEPS || u.reservedCount < 0 ||
        u.reservedCount > static_cast<int16_t>(UNIT_MAX_RESERVED_SUPPLY) || u.dice.count > 16) {
      return SaveLoadError::BAD_RECORDS;
    }
  }
  // Slots at and above the high-water mark were never used.
  for (uint32_t id = count < 1 ? 1 : count; id < slotsGiven; ++id) {
    if (std::memcmp(&units[id], &kEmpty, sizeof kEmpty) != 0) return SaveLoadError::BAD_RECORDS;
  }
  return SaveLoadError::NONE;
}

// Walks one list from its container: every member names the container, its
// prev is the member before it (the container for the first), no member is
// met twice and every id is below the high-water mark. The members of an
// area's list and of a carrier's cargo are units (types 1 to 21), as the
// game's own walks take them; only the free list holds other records.
bool WalkList(const UnitRecord* units, uint32_t count, uint32_t slot, uint32_t container, uint16_t containerKind,
              uint32_t first, bool unitsOnly, std::vector<uint8_t>* seen) {
  uint32_t prev = container;
  uint16_t prevKind = containerKind;
  for (uint32_t at = first; at != 0;) {
    if (at >= count || (*seen)[at] != 0) return false;
    if (unitsOnly && !IsUnitType(units[at].type)) return false;
    (*seen)[at] = 1;
    const ListLink& link = units[at].link[slot];
    if (link.container != container || link.prev != prev || link.prevKind != prevKind) return false;
    prev = at;
    prevKind = LIST_KIND_UNIT;
    at = link.next;
  }
  return true;
}

SaveLoadError CheckUnitLists(const UnitRecord* units, uint32_t count, const AreaRecord* areas) {
  std::vector<uint8_t> seen(count < 1 ? 1 : count, 0);
  // Slot 0: the units standing in each area.
  const ListLink& none = areas[0].link[LIST_SLOT_LOCATION];
  if (none.next != 0) return SaveLoadError::BAD_RECORDS;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    const uint32_t first = areas[a].link[LIST_SLOT_LOCATION].next;
    if (!WalkList(units, count, LIST_SLOT_LOCATION, a, LIST_KIND_AREA, first, true, &seen)) {
      return SaveLoadError::BAD_RECORDS;
    }
  }
  for (uint32_t id = 1; id < count; ++id) {
    if (units[id].link[LIST_SLOT_LOCATION].container != 0 && seen[id] == 0) return SaveLoadError::BAD_RECORDS;
  }
  // Slot 1: the free list under the sentinel and the cargo of each carrier.
  std::fill(seen.begin(), seen.end(), 0);
  for (uint32_t id = 1; id < count; ++id) {
    const ListLink& head = units[id].link[LIST_SLOT_ABOARD];
    if (head.container != 0 || head.next == 0) continue;
    const bool sentinel = id == UNIT_FREE_SENTINEL && units[id].type == UNIT_FREE_SLOT;
    if (!sentinel && !IsUnitType(units[id].type)) return SaveLoadError::BAD_RECORDS;
    if (!WalkList(units, count, LIST_SLOT_ABOARD, id, LIST_KIND_UNIT, head.next, !sentinel, &seen)) {
      return SaveLoadError::BAD_RECORDS;
    }
  }
  for (uint32_t id = 1; id < count; ++id) {
    const UnitRecord& u = units[id];
    const uint32_t container = u.link[LIST_SLOT_ABOARD].container;
    if (container != 0 && seen[id] == 0) return SaveLoadError::BAD_RECORDS;
    // Free slots hang under the sentinel, and nothing else does.
    const bool free = u.type == UNIT_FREE_SLOT && id != UNIT_FREE_SENTINEL;
    if (free != (container == UNIT_FREE_SENTINEL)) return SaveLoadError::BAD_RECORDS;
  }
  return SaveLoadError::NONE;
}

}  // namespace

SaveLoadError CheckStagedGame(const StagedGame& staged) {
  // A table the file does not hold is checked as the cleared table it
  // becomes: all zero (pages of zeros that are never written).
  static uint8_t kCleared[sizeof(gUnits)];
  auto table = [&staged](uint32_t id) {
    const uint8_t* image = staged.Table(id);
    return image != nullptr ? image : kCleared;
  };
  static_assert(sizeof(gUnits) >= sizeof(gAreas) && sizeof(gUnits) >= sizeof(GameStateBlock));
  const uint8_t* game = table(CHUNK_GAME_STATE);
  const uint8_t* turn = table(CHUNK_TURN_STATE);
  const uint8_t* areas = table(CHUNK_AREAS);
  const uint8_t* units = table(CHUNK_UNITS);
  const uint8_t* count = table(CHUNK_UNIT_COUNT);
  const uint8_t* freeHead = table(CHUNK_UNIT_FREE_HEAD);
  const uint8_t* names = table(CHUNK_NATION_NAMES);

  const TurnState& t = *As<TurnState>(turn);
  if (!PhaseCanContinue(t.phase) || t.currentPlayer >= PLAYER_COUNT || t.viewingPlayer >= PLAYER_COUNT) {
    return SaveLoadError::BAD_RECORDS;
  }
  SaveLoadError error = CheckGameState(*As<GameStateBlock>(game));
  if (error != SaveLoadError::NONE) return error;
  const auto* nationNames = As<char16_t[NATION_SLOTS][32]>(names);
  for (const auto& name : *nationNames) {
    if (!Terminated(name)) return SaveLoadError::BAD_RECORDS;
  }
  error = CheckAreas(As<AreaRecord>(areas));
  if (error != SaveLoadError::NONE) return error;
  uint32_t unitCount;
  uint32_t head;
  std::memcpy(&unitCount, count, sizeof unitCount);
  std::memcpy(&head, freeHead, sizeof head);
  const size_t unitBytes = staged.Filled(CHUNK_UNITS);
  const auto slotsGiven = static_cast<uint32_t>(std::min<size_t>(UNIT_SLOTS, (unitBytes + sizeof(UnitRecord) - 1) / sizeof(UnitRecord)));
  error = CheckUnitRecords(As<UnitRecord>(units), unitCount, head, slotsGiven);
  if (error != SaveLoadError::NONE) return error;
  return CheckUnitLists(As<UnitRecord>(units), unitCount, As<AreaRecord>(areas));
}

SaveLoadError CheckHeaderAgainstBody(const SaveHeader& header, const StagedGame& staged) {
  const uint8_t* game = staged.Table(CHUNK_GAME_STATE);
  const uint8_t* turn = staged.Table(CHUNK_TURN_STATE);
  const uint32_t bodyTurn = game != nullptr ? As<GameStateBlock>(game)->turn : 0;
  const uint32_t bodyYear = game != nullptr ? As<GameStateBlock>(game)->year : 0;
  const uint32_t bodyPlayer = turn != nullptr ? As<TurnState>(turn)->currentPlayer : 0;
  if (header.turn != bodyTurn || header.year != bodyYear || header.currentPlayer != bodyPlayer) {
    return SaveLoadError::HEADER_MISMATCH;
  }
  bool orderSaved = false;
  if (game != nullptr) {
    for (uint32_t player : As<GameStateBlock>(game)->playerOrderCopy) orderSaved = orderSaved || player != 0;
  }
  if (!orderSaved) {
    for (uint32_t player : header.playerOrder) {
      if (player >= PLAYER_COUNT) return SaveLoadError::BAD_RECORDS;
    }
  }
  return SaveLoadError::NONE;
}

/*
 * Keeps the computer opponent's build and research records in two global heap lists and answers
 * production's questions from the build list. Scenario hooks append a record first and then fill
 * in its values or conditions by the returned index; the save hooks write a list out or replace it
 * whole. Production asks AiBuildRestricted whether a type is forbidden and calls AiRunBuildList to
 * place the standing orders while points last. InstallAiBuildLists must run before a scenario or
 * saved game is read, since those reach the lists through the hooks.
 */
#include "ai/shared/production/build_lists.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "ai/shared/production/computer_production.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/scenario/scenario_hooks.h"
#include "rules/economy/research.h"

AiRecordList<AiBuildRecord> gAiBuildList;
AiRecordList<AiResearchRecord> gAiResearchList;

namespace {

// Frees the records at program exit.
template <typename Record>
struct ListOwner {
  // AiRecordList has no destructor of its own, so this owner frees the array. Resetting the list
  // afterwards leaves a null pointer, which a later Clear can delete harmlessly.
  AiRecordList<Record>* list;
  ~ListOwner() {
    delete[] list->records;
    *list = AiRecordList<Record>{};
  }
};
ListOwner<AiBuildRecord> sBuildOwner{&gAiBuildList};
ListOwner<AiResearchRecord> sResearchOwner{&gAiResearchList};

// Growth is by at least 100 records, so appending one at a time seldom copies: an empty list asked
// for index 0 gets 100, and a list of 100 asked for index 500 gets 501. Failure is seen only by
// comparing the returned capacity with the index.
template <typename Record>
uint32_t Grow(AiRecordList<Record>& list, uint32_t index) {
  if (index < list.capacity) return list.capacity;
  // The capacity needed would be one more than 32 bits can hold.
  if (index == UINT32_MAX) return list.capacity;
  const uint64_t wanted = std::max<uint64_t>(uint64_t{index} + 1, uint64_t{list.capacity} + 100);
  const uint32_t capacity = static_cast<uint32_t>(std::min<uint64_t>(wanted, UINT32_MAX));
  Record* records = new (std::nothrow) Record[capacity]();
  if (records == nullptr) return list.capacity;
  // An empty list may have a null array, which must not be passed to memcpy.
  if (list.count > 0) std::memcpy(records, list.records, sizeof(Record) * list.count);
  delete[] list.records;
  list.records = records;
  list.capacity = capacity;
  return capacity;
}

template <typename Record>
void Clear(AiRecordList<Record>& list) {
  delete[] list.records;
  list = AiRecordList<Record>{};
}

// Appends a zeroed record; its index, -1 when the list cannot grow.
template <typename Record>
int32_t Append(AiRecordList<Record>& list) {
  // The index is returned as a signed number with -1 for failure, so the count must stay within
  // INT32_MAX.
  if (list.count >= static_cast<uint32_t>(INT32_MAX)) return -1;
  // A failed Grow returns the old capacity, which equals the count when the list is full.
  if (Grow(list, list.count) <= list.count) return -1;
  list.records[list.count] = Record{};
  return static_cast<int32_t>(list.count++);
}

bool ValidPlayer(uint32_t player) { return player >= 1 && player < PLAYER_COUNT; }
bool ValidBuildType(uint32_t type) { return type >= 1 && type < UNIT_TYPE_SLOTS; }
// Type 0 is accepted for research but not for building.
bool ValidResearchType(uint32_t type) { return type < UNIT_TYPE_SLOTS; }
bool ValidAttribute(uint32_t attribute) { return attribute < ATTRIBUTE_COUNT; }
// Area 0 passes: it ends a restriction's list and means no fixed area in a build order.
bool ValidArea(uint32_t area) { return area < AREA_SLOTS; }

constexpr uint32_t kBuildOrderArea = 5;

// Only values used as areas are checked. The counts and years of the other restrictions pass as
// they are, and so does a build order's attribute, which ConditionHolds checks itself.
bool ValuesValid(uint32_t kind, const uint16_t values[8]) {
  if (kind == AI_RESTRICT_IN_AREAS || kind == AI_RESTRICT_OUTSIDE_AREAS) {
    return std::all_of(values, values + 8, [](uint16_t v) { return ValidArea(v); });
  }
  if (kind == AI_BUILD_ORDER) return ValidArea(values[kBuildOrderArea]);
  return true;
}

// True when the restriction's area list (0 ends it) names the area.
bool ListsArea(const AiBuildRecord& record, uint32_t area) {
  // A list of eight areas has no closing 0 and ends with the array.
  for (uint16_t v : record.values) {
    if (v == 0) return false;
    if (v == area) return true;
  }
  return false;
}

}  // namespace

uint32_t GrowAiBuildList(uint32_t index) { return Grow(gAiBuildList, index); }
uint32_t GrowAiResearchList(uint32_t index) { return Grow(gAiResearchList, index); }
void ClearAiBuildList() { Clear(gAiBuildList); }
void ClearAiResearchList() { Clear(gAiResearchList); }

// The values stay 0 until SetAiBuildValues is called, and the record already counts: a build order
// then has cap 0 and orders nothing, while a total restriction of 0 forbids the type outright.
int32_t AddAiBuildEntry(uint16_t player, uint32_t unitType, uint32_t kind) {
  if (!ValidPlayer(player) || !ValidBuildType(unitType) || kind < AI_RESTRICT_IN_AREAS || kind > AI_BUILD_ORDER) {
    return -1;
  }
  const int32_t entry = Append(gAiBuildList);
  if (entry < 0) return -1;
  AiBuildRecord& record = gAiBuildList.records[entry];
  record.player = player;
  record.unitType = unitType;
  record.kind = kind;
  return entry;
}

void SetAiBuildValues(int32_t entry, const uint16_t values[8]) {
  if (entry < 0 || static_cast<uint32_t>(entry) >= gAiBuildList.count) return;
  AiBuildRecord& record = gAiBuildList.records[entry];
  if (!ValuesValid(record.kind, values)) {
    // The scenario reader writes the values of the record it just added.
    if (static_cast<uint32_t>(entry) + 1 == gAiBuildList.count) {
      // Taking back the last record shifts no other index; the next record added gets this index
      // again.
      record = AiBuildRecord{};
      --gAiBuildList.count;
    } else {
      // Removing an earlier record would shift the indices after it, so it keeps its place with
      // its values zeroed.
      std::fill(std::begin(record.values), std::end(record.values), uint16_t{0});
    }
    return;
  }
  std::copy(values, values + 8, record.values);
}

int32_t AddAiResearchEntry(uint16_t player, uint16_t priority, uint32_t unitType, uint32_t attribute,
                           uint16_t posture, uint16_t maxLevel) {
  if (!ValidPlayer(player) || !ValidResearchType(unitType) || !ValidAttribute(attribute)) return -1;
  const int32_t entry = Append(gAiResearchList);
  if (entry < 0) return -1;
  AiResearchRecord& record = gAiResearchList.records[entry];
  record.player = player;
  // The unsigned word becomes signed, so 65535 is stored as -1; maxLevel is treated the same way.
  record.priority = static_cast<int16_t>(priority);
  record.unitType = unitType;
  record.attribute = attribute;
  record.posture = posture;
  record.maxLevel = static_cast<int16_t>(maxLevel);
  return entry;
}

void AddAiResearchCondition(int32_t entry, uint16_t player, uint32_t unitType, uint32_t attribute, uint16_t value) {
  if (entry < 0 || static_cast<uint32_t>(entry) >= gAiResearchList.count) return;
  if (!ValidPlayer(player) || !ValidResearchType(unitType) || !ValidAttribute(attribute)) return;
  AiResearchRecord& record = gAiResearchList.records[entry];
  // Checked before the count is used as an index; a fifth condition is ignored.
  if (record.conditionCount < 0 || record.conditionCount >= static_cast<int16_t>(AI_RESEARCH_CONDITIONS)) return;
  AiResearchCondition& c = record.conditions[record.conditionCount++];
  c.unitType = unitType;
  c.attribute = attribute;
  c.value = static_cast<int16_t>(value);
  c.player = static_cast<int16_t>(player);
}

// Kinds 1, 3, 4 and 5 forbid at the first record that matches, whatever the others say. Kind 2
// only notes its answer, so among several such records the last in the list decides. With area 0
// the two area kinds are passed over and only totals and years count.
bool AiBuildRestricted(uint32_t player, uint32_t unitType, uint32_t area) {
  if (player >= PLAYER_COUNT || unitType >= UNIT_TYPE_SLOTS) return false;
  const uint32_t building = gBuiltCount[player][unitType];
  bool pending = false;
  for (uint32_t i = 0; i < gAiBuildList.count; ++i) {
    const AiBuildRecord& r = gAiBuildList.records[i];
    if (r.player != player || r.unitType != unitType) continue;
    switch (r.kind) {
      case AI_RESTRICT_IN_AREAS:
        if (area >= 1 && ListsArea(r, area)) return true;
        break;
      case AI_RESTRICT_OUTSIDE_AREAS:
        if (area >= 1) pending = !ListsArea(r, area);
        break;
      case AI_RESTRICT_TOTAL:
        // Added in 64 bits so the sum can't wrap. With a limit of 10, seven in play and three
        // under construction already forbid another.
        if (uint64_t{gAiUnitTally[player][unitType]} + building >= r.values[0]) return true;
        break;
      case AI_RESTRICT_BEFORE_YEAR:
        if (gYear < r.values[0]) return true;
        break;
      case AI_RESTRICT_BUILDING:
        if (building >= r.values[0]) return true;
        break;
      default:
        break;
    }
  }
  return pending;
}

namespace {

// Build-order values.
enum BuildOrderValue : uint32_t {
  kCount = 0,
  kCap = 1,
  kCondition = 2,
  kYear = 3,   // condition 6: the attribute
  kMonth = 4,  // condition 6: the level
  kArea = 5,
  kPosture = 6,
  kChance = 7,
};

// Counts months so that dates compare as one number: December 1941 gives 23304 and January 1942
// gives 23305.
int64_t DateKey(int64_t year, int64_t month) { return year * 12 + month; }

// Conditions 0 to 2 test the date just as 3 to 5 do; the pairs differ only in how OrderAmount
// reads the cap. Before and after are strict, so the named month itself meets neither.
bool ConditionHolds(uint32_t player, const AiBuildRecord& r) {
  const int64_t now = DateKey(gYear, gMonth);
  const int64_t then = DateKey(r.values[kYear], r.values[kMonth]);
  switch (r.values[kCondition]) {
    case 0:
    case 3:
      return now < then;
    case 1:
    case 4:
      return now > then;
    case 2:
    case 5:
      return gYear == r.values[kYear];
    case 6:
      // The attribute is bounded before GetUnitLevel sees it; one out of range means the condition
      // never holds.
      return r.values[kYear] < ATTRIBUTE_COUNT &&
             GetUnitLevel(player, r.unitType, r.values[kYear]) >= static_cast<int32_t>(r.values[kMonth]);
    case 7:
      return gYear == r.values[kYear] && gMonth == r.values[kMonth];
    default:
      return false;
  }
}

// Both ends are included: 204 admits postures 2 to 4, and a bare 3 admits 0 to 3.
bool PostureInRange(uint32_t player, uint16_t range) {
  if (range == 0) return true;
  const uint32_t posture = gAiPosture[player];
  return posture >= range / 100u && posture <= range % 100u;
}

// The number the record orders now; 0 to skip it.
int64_t OrderAmount(uint32_t player, const AiBuildRecord& r) {
  const uint32_t type = r.unitType;
  const int64_t building = gBuiltCount[player][type];
  const uint32_t condition = r.values[kCondition];
  // The cap is a threshold on units under construction, in the named area or overall when it is 0.
  // Below it the full count is ordered: with cap 3, count 2 and two under construction, two more
  // are ordered.
  if (condition <= 2) {
    const uint32_t area = r.values[kArea];
    const int64_t under = area != 0 ? int64_t{gAreas[area].buildingCount[type]} : building;
    return under >= r.values[kCap] ? 0 : r.values[kCount];
  }
  // Here the cap limits units in play plus under construction, and the count is the number wanted
  // under construction. With cap 10, count 5, six in play and two building, room is 2 and the
  // shortfall 3, so 2 are ordered. Signed arithmetic lets an exceeded cap go negative and end as
  // 0.
  if (condition <= 6) {
    const int64_t room = int64_t{r.values[kCap]} - gAiUnitTally[player][type] - building;
    return std::max<int64_t>(0, std::min(room, int64_t{r.values[kCount]} - building));
  }
  // Only condition 7 gets here with an order to place, as ConditionHolds refuses higher numbers;
  // its cap is not used.
  return r.values[kCount];
}

}  // namespace

void AiRunBuildList(uint32_t player, AiTurnWords& words) {
  if (player < 1 || player >= PLAYER_COUNT) return;
  for (uint32_t i = 0; i < gAiBuildList.count; ++i) {
    // Read again for each record, because AiBuildUnit is given the same words and earlier orders
    // may have used up the points.
    if (AiWordPoints(words, AI_PROD_WORD_LEFT) < 1) return;
    const AiBuildRecord r = gAiBuildList.records[i];
    // OrderAmount indexes the area and count tables without checks of its own, so the record must
    // be proved in range first.
    if (r.kind != AI_BUILD_ORDER || r.player != player || !AiBuildRecordValid(r)) continue;
    if (!ConditionHolds(player, r) || !PostureInRange(player, r.values[kPosture])) continue;
    // A number is drawn only for a record that passed the tests above and has a chance set. Moving
    // this test changes how many numbers are taken from gRandom, and so later results.
    if (r.values[kChance] != 0 && RandomBelow(gRandom, 100) >= r.values[kChance]) continue;
    const int64_t amount = OrderAmount(player, r);
    if (amount < 1) continue;
    AiBuildUnit(player, r.unitType, static_cast<int32_t>(std::min<int64_t>(amount, INT32_MAX)), words,
                r.values[kArea]);
  }
}

bool AiBuildRecordValid(const AiBuildRecord& r) {
  return ValidPlayer(r.player) && ValidBuildType(r.unitType) && r.kind >= AI_RESTRICT_IN_AREAS &&
         r.kind <= AI_BUILD_ORDER && ValuesValid(r.kind, r.values);
}

// Priority, posture, maximum level and condition values are not checked; any number is accepted
// there.
bool AiResearchRecordValid(const AiResearchRecord& r) {
  if (!ValidPlayer(r.player) || !ValidResearchType(r.unitType) || !ValidAttribute(r.attribute)) return false;
  // Must come before the loop, which trusts the count to stay inside the conditions array.
  if (r.conditionCount < 0 || r.conditionCount > static_cast<int16_t>(AI_RESEARCH_CONDITIONS)) return false;
  for (int16_t k = 0; k < r.conditionCount; ++k) {
    const AiResearchCondition& c = r.conditions[k];
    if (c.player < 0 || !ValidPlayer(static_cast<uint32_t>(c.player)) || !ValidResearchType(c.unitType) ||
        !ValidAttribute(c.attribute)) {
      return false;
    }
  }
  return true;
}

namespace {

// Serves both lists and returns 1 on success, 0 on failure or an unknown operation. A read works
// on local copies and touches the live list only after every step that can fail.
template <typename Record>
int32_t ListChunk(AiRecordList<Record>& list, uint32_t id, bool (*valid)(const Record&), SaveStream& stream,
                  uint32_t op, const SaveChunkHeader& head) {
  switch (op) {
    case SAVE_CHUNK_CLEAR:
      Clear(list);
      return 1;
    case SAVE_CHUNK_WRITE:
      return WriteRecordListChunk(stream, id, sizeof(Record), list.count, list.records) ? 1 : 0;
    case SAVE_CHUNK_READ: {
      std::vector<uint8_t> bytes;
      uint32_t count = 0;
      if (!ReadRecordListChunk(stream, head, sizeof(Record), &bytes, &count)) return 0;
      // Copied into real records first, since the validity test takes a Record and the stream
      // gives plain bytes.
      std::vector<Record> records(count);
      if (count > 0) std::memcpy(records.data(), bytes.data(), sizeof(Record) * count);
      if (!std::all_of(records.begin(), records.end(), valid)) return 0;
      AiRecordList<Record> loaded;
      // Skipped for an empty chunk, where count - 1 would wrap; such a chunk loads as an empty
      // list.
      if (count > 0 && Grow(loaded, count - 1) < count) return 0;
      if (count > 0) std::memcpy(loaded.records, records.data(), sizeof(Record) * count);
      loaded.count = count;
      // The old array is freed before the new pointer replaces it. The assignment copies only the
      // pointer and counts, so ownership passes to the list and nothing is freed when the local
      // goes out of scope.
      Clear(list);
      list = loaded;
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

int32_t AiBuildListChunk(uint32_t, SaveStream& stream, uint32_t op, const SaveChunkHeader& head) {
  return ListChunk(gAiBuildList, CHUNK_AI_BUILD_LIST, AiBuildRecordValid, stream, op, head);
}

int32_t AiResearchListChunk(uint32_t, SaveStream& stream, uint32_t op, const SaveChunkHeader& head) {
  return ListChunk(gAiResearchList, CHUNK_AI_RESEARCH_LIST, AiResearchRecordValid, stream, op, head);
}

void InstallAiBuildLists() {
  gScenarioHooks.AddAiBuildEntry = AddAiBuildEntry;
  gScenarioHooks.SetAiBuildValues = SetAiBuildValues;
  gScenarioHooks.AddAiResearchEntry = AddAiResearchEntry;
  gScenarioHooks.AddAiResearchCondition = AddAiResearchCondition;
  gSaveHooks.AiBuildListChunk = AiBuildListChunk;
  gSaveHooks.AiResearchListChunk = AiResearchListChunk;
}

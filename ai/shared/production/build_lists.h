#pragma once
// The computer opponent's build and research lists. A scenario fills them
// (AI_BUILD, AI_BUILD_RESTRICT and AI_RESEARCH lines); a saved game keeps
// them as chunks 21 and 22. Computer production reads the build list (the
// restriction test) and research spending reads the research list.

#include <cstddef>
#include <cstdint>

#include "game/save/save_game.h"
#include "rules/hooks/ai_hooks.h"

// Kinds of a build record: 1..5 restrictions, 6 a build order.
enum AiBuildKind : uint32_t {
  AI_RESTRICT_IN_AREAS = 1,      // forbidden in the listed areas
  AI_RESTRICT_OUTSIDE_AREAS = 2, // forbidden outside the listed areas
  AI_RESTRICT_TOTAL = 3,         // forbidden once in play + under construction reach values[0]
  AI_RESTRICT_BEFORE_YEAR = 4,   // forbidden before the year values[0]
  AI_RESTRICT_BUILDING = 5,      // forbidden once under construction reach values[0]
  AI_BUILD_ORDER = 6,
};

struct AiBuildRecord {
  uint16_t player;
  uint16_t pad;
  uint32_t unitType;
  uint32_t kind;
  // A build order: count, cap, condition kind (0..7), year (condition 6: the
  // attribute), month (condition 6: the level), area (0 = the best area),
  // posture range (lower x 100 + upper, 0 = any), percent chance (0 = always).
  // A restriction: up to eight areas (0 ends the list) or values[0] alone.
  uint16_t values[8];
};
static_assert(sizeof(AiBuildRecord) == 28);
static_assert(offsetof(AiBuildRecord, unitType) == 4 && offsetof(AiBuildRecord, kind) == 8);
static_assert(offsetof(AiBuildRecord, values) == 12);

inline constexpr uint32_t AI_RESEARCH_CONDITIONS = 4;

struct AiResearchCondition {
  uint32_t unitType;
  uint32_t attribute;
  int16_t value;
  int16_t player;
};
static_assert(sizeof(AiResearchCondition) == 12);

struct AiResearchRecord {
  uint16_t player;
  int16_t priority;
  uint32_t unitType;
  uint32_t attribute;
  uint16_t posture;  // 0 = any
  int16_t maxLevel;
  int16_t conditionCount;  // 0..4
  uint16_t pad;
  AiResearchCondition conditions[AI_RESEARCH_CONDITIONS];
};
static_assert(sizeof(AiResearchRecord) == 68);
static_assert(offsetof(AiResearchRecord, priority) == 2 && offsetof(AiResearchRecord, unitType) == 4);
static_assert(offsetof(AiResearchRecord, attribute) == 8 && offsetof(AiResearchRecord, posture) == 12);
static_assert(offsetof(AiResearchRecord, maxLevel) == 14 && offsetof(AiResearchRecord, conditionCount) == 16);
static_assert(offsetof(AiResearchRecord, conditions) == 20);

// A growable list of records on the heap: count records in use out of
// capacity, the rest zero.
template <typename Record>
struct AiRecordList {
  Record* records = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
};

extern AiRecordList<AiBuildRecord> gAiBuildList;
extern AiRecordList<AiResearchRecord> gAiResearchList;

// Makes room for the index: below the capacity nothing happens, else the
// capacity becomes the larger of index + 1 and capacity + 100 (records
// zero-filled, the old ones copied). When the allocation fails the list stays
// as it was. Returns the capacity.
uint32_t GrowAiBuildList(uint32_t index);
uint32_t GrowAiResearchList(uint32_t index);
// Empties both lists and frees their records.
void ClearAiBuildList();
void ClearAiResearchList();

// Appends a record with values 0; its index, -1 when the list cannot grow or
// the player (1-6), unit type (1-22) or kind (1-6) is out of range.
int32_t AddAiBuildEntry(uint16_t player, uint32_t unitType, uint32_t kind);
// Writes a build record's eight values. Values naming an area (the areas of
// kinds 1 and 2, the area of a build order) must be below AREA_SLOTS: a record
// with one that is not is dropped.
void SetAiBuildValues(int32_t entry, const uint16_t values[8]);
// Appends a research record; its index, -1 when the list cannot grow or the
// player, unit type or attribute is out of range.
int32_t AddAiResearchEntry(uint16_t player, uint16_t priority, uint32_t unitType, uint32_t attribute,
                           uint16_t posture, uint16_t maxLevel);
// Adds a condition to the record when the index is valid, the record has
// fewer than four and the player, type and attribute are in range.
void AddAiResearchCondition(int32_t entry, uint16_t player, uint32_t unitType, uint32_t attribute, uint16_t value);

// True when a restriction record of the player and the type forbids building
// it in the area (0: no area named).
bool AiBuildRestricted(uint32_t player, uint32_t unitType, uint32_t area);

// Runs the player's build orders in list order while build points are left
// (word 6): each whose date or level condition, posture range and chance
// hold orders its count (by the cap's rules of its condition kind) through
// AiBuildUnit, in its area or in the best one.
void AiRunBuildList(uint32_t player, AiTurnWords& words);

// True when a record's fields are all in range (what a load accepts).
bool AiBuildRecordValid(const AiBuildRecord& record);
bool AiResearchRecordValid(const AiResearchRecord& record);

// Save chunk handlers of the two lists (chunks 21 and 22): a chunk with a
// record out of range is refused and the list kept as it was.
int32_t AiBuildListChunk(uint32_t index, SaveStream& stream, uint32_t op, const SaveChunkHeader& head);
int32_t AiResearchListChunk(uint32_t index, SaveStream& stream, uint32_t op, const SaveChunkHeader& head);

// Installs the list functions in the scenario and save hooks.
void InstallAiBuildLists();

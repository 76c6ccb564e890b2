/*
 * Defines the global tables of the game state and the small lookups that other code uses on them.
 * The turn-order functions read gPlayerOrder, which lies outside the saved block, while the nation
 * and side queries go through the player lists and ally list inside it. The MOBILIZE and
 * TECH_LIMIT accessors confine reads and writes to the words their regions really own.
 */
#include "game/records/records.h"

#include "game/records/area_record.h"

GameStateBlock gGameState;
PlayerStateRecord gPlayerStates[PLAYER_COUNT];
NationRecord gNations[NATION_SLOTS];
char16_t gNationNames[NATION_SLOTS][32];
TurnState gTurnState;
uint32_t gPopMultiplier;
uint32_t gPlayerOrder[PLAYER_COUNT];
AreaRecord gAreas[AREA_SLOTS];
uint32_t gAreaCount;

// Empty slots before the first player are passed over, but one after it ends the order. With order
// 1, 3, 4, 0, 0, 0, 0, player 4 and skip 1, the walk wraps to 1, rejects it and returns 3.
uint32_t NextPlayer(uint32_t player, uint32_t skip) {
  int found = -1;
  int first = -1;
  for (int i = 0; i < static_cast<int>(PLAYER_COUNT); ++i) {
    if (gPlayerOrder[i] == 0) continue;
    if (first < 0) first = i;
    if (found < 0 && player != 0 && gPlayerOrder[i] == player) found = i;
  }
  if (first < 0) return player;
  if (found < 0) return gPlayerOrder[first];

  // Step forward; the end of the table or an empty slot wraps to the first
  // player of the order. Seven steps meet every slot that can be reached.
  int i = found;
  for (uint32_t step = 0; step <= PLAYER_COUNT; ++step) {
    ++i;
    if (i >= static_cast<int>(PLAYER_COUNT) || gPlayerOrder[i] == 0) i = first;
    if (gPlayerOrder[i] != skip) return gPlayerOrder[i];
  }
  // Reached when every slot the walk met holds the skipped player.
  return player;
}

uint32_t PlayerOrderPosition(uint32_t player) {
  // Empty slots hold 0, so without this test player 0 would match the first of them.
  if (player == 0) return 0;
  for (uint32_t i = 0; i < PLAYER_COUNT; ++i) {
    if (gPlayerOrder[i] == player) return i + 1;
  }
  return 0;
}

uint32_t PlayerInOrder(uint32_t i) {
  return i < PLAYER_COUNT ? gPlayerOrder[i] : 0;
}

uint32_t PlayerHomeNation(uint32_t player) {
  return player < PLAYER_COUNT ? gPlayerList[player] : 0;
}

namespace {

bool NationActsFor(uint32_t nation, uint32_t player) {
  if (nation >= NATION_SLOTS) return false;
  return gNations[nation].hostile != 0 && gNations[nation].controller == player;
}

}  // namespace

uint32_t PlayerActiveNation(uint32_t player) {
  if (player >= PLAYER_COUNT) return 0;
  uint32_t first = gPlayerList[player];
  if (NationActsFor(first, player)) return first;
  uint32_t second = gPlayerList2[player];
  if (NationActsFor(second, player)) return second;
  // Neither nation qualifies, so callers can get one the player does not control.
  return first;
}

bool SameSide(uint32_t p, uint32_t q) {
  if (p == q) return true;
  if (p >= PLAYER_COUNT || q >= PLAYER_COUNT) return false;
  return gAllyList[p] == gAllyList[q];
}

// --- MOBILIZE and TECH_LIMIT ------------------------------------------------

namespace {

constexpr uint32_t kMobilizeNationWord = 0;
constexpr uint32_t kMobilizeAttackerWord = 1;
constexpr uint32_t kMobilizeCountWord = 3;

bool IsMobilizePlayer(uint32_t player) {
  return player >= 1 && player <= 6;
}

}  // namespace

MobilizeRule GetMobilizeRule(uint32_t player) {
  MobilizeRule rule{};
  if (!IsMobilizePlayer(player)) return rule;
  // Player 6 starts at word 36, so the highest word used is 39 of 0-40.
  const int32_t* entry = &gMobilizeRules.words[player * MOBILIZE_ENTRY_WORDS];
  rule.nation = entry[kMobilizeNationWord];
  rule.attacker = entry[kMobilizeAttackerWord];
  rule.militiaPerPopulation = entry[kMobilizeCountWord];
  return rule;
}

bool SetMobilizeRule(uint32_t player, const MobilizeRule& rule) {
  if (!IsMobilizePlayer(player)) return false;
  static_assert(6 * MOBILIZE_ENTRY_WORDS + kMobilizeCountWord < MOBILIZE_REGION_WORDS,
                "the words written for player 6 stay inside the region");
  int32_t* entry = &gMobilizeRules.words[player * MOBILIZE_ENTRY_WORDS];
  entry[kMobilizeNationWord] = rule.nation;
  entry[kMobilizeAttackerWord] = rule.attacker;
  entry[kMobilizeCountWord] = rule.militiaPerPopulation;
  return true;
}

uint32_t TechLimitCount() {
  // The count is a byte of the saved block, so it is capped before it can bound a loop over the
  // entries.
  uint32_t count = gTechLimitTable.count;
  return count < TECH_LIMIT_MAX ? count : TECH_LIMIT_MAX;
}

bool AddTechLimitEntry(const TechLimitEntry& entry) {
  uint32_t count = gTechLimitTable.count;
  if (count >= TECH_LIMIT_MAX) return false;
  // Entries are 1-based: the first goes to index 1 and the eighth to index 8.
  ++count;
  gTechLimitTable.entries[count] = entry;
  gTechLimitTable.count = static_cast<uint8_t>(count);
  return true;
}

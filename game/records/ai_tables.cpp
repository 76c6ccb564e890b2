/*
 * Holds the computer opponent's working block and gives bounds-checked access to its
 * wanted-garrison table, where ids outside the table read as 0 and change nothing.
 */
#include "game/records/ai_tables.h"

#include <cstring>

AiWorkState gAiWorkState;

namespace {

bool InTables(uint32_t area, uint32_t type) { return area < AREA_SLOTS && type < AI_GARRISON_WORDS; }

}  // namespace

void SetAiGarrisonWant(uint32_t area, uint32_t type, int32_t wanted) {
  // Area 0 is refused so that row 0 stays empty; ClearAiGarrisonWant takes it to mean every area.
  if (area == 0 || !InTables(area, type)) return;
  gAiGarrisonTable[area].words[type] = wanted;
}

void ClearAiGarrisonWant(uint32_t area, uint32_t type) {
  if (!InTables(area, type)) return;
  if (area != 0) {
    gAiGarrisonTable[area].words[type] = 0;
    return;
  }
  for (AiGarrisonRow& row : gAiGarrisonTable) row.words[type] = 0;
}

int32_t AiGarrisonWant(uint32_t area, uint32_t type) {
  return InTables(area, type) ? gAiGarrisonTable[area].words[type] : 0;
}

void ClearAiGarrisonTable() { std::memset(gAiGarrisonTable, 0, sizeof gAiGarrisonTable); }

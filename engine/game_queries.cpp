#include "engine/game_queries.h"

namespace {

struct PreferenceDefault {
  int32_t word;
  int32_t value;
};

// The preference words that are not 0 by default.
constexpr PreferenceDefault kPreferenceDefaults[] = {
    {1, 1000}, {2, 50},   {6, 10},   {7, 10},   {8, 10},  {9, 1},   {10, 2000}, {11, 1},
    {12, 4000}, {13, 1},  {15, 1},   {16, 333}, {18, 5000}, {19, 1}, {23, 1},   {25, 1},
    {26, 1},   {29, 500}, {30, 500}, {33, 1},   {34, 1},  {35, 1},  {36, 1},    {37, 1},
    {38, 1},   {40, 1},   {41, 1},   {42, 1},   {46, static_cast<int32_t>(0xC0FFFFFFu)},
    {47, 1},   {48, -1},  {51, 1024 | (768 << 16)},
};

int32_t StandInPreferenceWord(int32_t word) { return DefaultPreferenceWord(word); }
int32_t StandInPictureNation(int32_t /*player*/, int32_t nation) { return nation; }
int32_t StandInUnitImageVariant(int32_t /*player*/, int32_t /*unitType*/, int32_t state) { return state; }
int32_t StandInUnitImageVariantOfUnit(int32_t /*unit*/, int32_t state) { return state; }
int32_t StandInUnitCount() { return 0; }
bool StandInDescribeUnit(int32_t /*unit*/, UnitPictureSubject* /*out*/) { return false; }

// Filled by position, so the order must match the members of GameQueries.
constexpr GameQueries kStandIns = {
    StandInPreferenceWord, StandInPictureNation, StandInUnitImageVariant, StandInUnitImageVariantOfUnit,
    StandInUnitCount,      StandInDescribeUnit,
};

}  // namespace

GameQueries gGameQueries = kStandIns;

void ResetGameQueries() { gGameQueries = kStandIns; }

// Searches the table from the front; a word it doesn't list, negative ones included, gives 0. Word
// 51 packs two halves: 1024 + 768 * 65536 = 50332672.
int32_t DefaultPreferenceWord(int32_t word) {
  for (const PreferenceDefault& d : kPreferenceDefaults) {
    if (d.word == word) return d.value;
  }
  return 0;
}

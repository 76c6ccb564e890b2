#pragma once
// The political status screen (screen 30): the war readiness of the United
// States and of the Soviet Union on two gauges with their thresholds, and a
// table of every nation in play with its flag, its relation to each playing
// side, its alliance or (for a neutral) its leaning, and a trade button
// through which the current player offers a balanced neutral a trade
// agreement. Every column sorts the table; a button leads to the political
// events screen.

#include <cstdint>

struct ListWidget;

extern ListWidget gPoliticalHeaderList;
extern ListWidget gPoliticalNationList;

// Sort columns (the header buttons' row values).
inline constexpr int32_t POLITICAL_SORT_COUNTRY = 1;
inline constexpr int32_t POLITICAL_SORT_FIRST_PLAYER = 2;  // + display position 0-4
inline constexpr int32_t POLITICAL_SORT_STATE = 7;
inline constexpr int32_t POLITICAL_SORT_TRADE = 9;
inline constexpr int32_t POLITICAL_EVENTS_BUTTON = 10;
// Row values of a nation's cells.
inline constexpr int32_t PoliticalNameValue(uint32_t nation) { return static_cast<int32_t>(nation) + 100; }
inline constexpr int32_t PoliticalRelationValue(uint32_t nation, uint32_t player) {
  return static_cast<int32_t>(nation) + 100 + 100 * static_cast<int32_t>(player);
}
inline constexpr int32_t PoliticalStateValue(uint32_t nation) { return static_cast<int32_t>(nation) + 1000000; }
inline constexpr int32_t PoliticalTradeValue(uint32_t nation) { return static_cast<int32_t>(nation) + 10000; }
// Row values of the readiness arrows: side 0 the United States, 1 the Soviet
// Union; k 0 the value, 1 the low and 2 the high end of the known range.
inline constexpr int32_t PoliticalReadinessValue(int32_t side, int32_t k) { return 200 + 10 * side + k; }

// The column the table is sorted by and its direction (1 = reversed).
int32_t PoliticalSortColumn();
int32_t PoliticalSortDirection();

// Screen callbacks.
void BuildPoliticalStatus(int32_t screen);
void PaintPoliticalStatus(int32_t screen, int32_t level);
void ClosePoliticalStatus(int32_t screen);
// OnKey: Escape goes back to the map.
int32_t HandlePoliticalStatusKey(int32_t screen, int32_t code);
// Row callbacks.
void SortPoliticalStatus(int32_t column);
void OfferTradeFromStatus(int32_t value);
void OpenPoliticalEventsFromStatus(int32_t value);

// The y of a readiness value on the gauge whose zero is at y0.
inline constexpr int32_t ReadinessGaugeY(int32_t y0, int32_t value) { return y0 - value * 208 / 60; }

// Fills screen 30's callbacks.
void InstallPoliticalStatus();
// Frees the lists and resets the sort (exit and tests).
void ResetPoliticalStatus();

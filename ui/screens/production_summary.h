#pragma once
// The production summary (screen 20): a player's resource centres and
// resource pools (own, from free trade with neutral nations, isolated,
// captured, gifts) and one entry per factory area with its flag, name,
// factory output and units under construction. The area list sorts by four
// keys and follows the production screen's nation filter; an area's name
// centres the inset map (screen 4) on it.

#include <cstdint>

struct ListWidget;

extern ListWidget gSummaryControls;
extern ListWidget gSummaryAreas;

// Row values of the controls.
inline constexpr int32_t SUMMARY_SORT_NATION = 1;
inline constexpr int32_t SUMMARY_SORT_AREA = 2;
inline constexpr int32_t SUMMARY_SORT_OUTPUT = 3;
inline constexpr int32_t SUMMARY_SORT_BUILDING = 4;
inline constexpr int32_t SUMMARY_ZOOM_IN = 5;
inline constexpr int32_t SUMMARY_ZOOM_OUT = 6;
inline constexpr int32_t SUMMARY_NATION_FIRST = 2000;  // + nation
// An entry's area name (+ area id), apart from the controls' values: help
// texts are found by screen and row value.
inline constexpr int32_t SUMMARY_AREA_NAME_FIRST = 4000000;
// The totals' rows.
inline constexpr int32_t SUMMARY_CENTRES = 10;
inline constexpr int32_t SUMMARY_POOLS = 11;
inline constexpr int32_t SUMMARY_FREE_TRADE = 12;
inline constexpr int32_t SUMMARY_ISOLATED_CENTRES = 13;
inline constexpr int32_t SUMMARY_ISOLATED_POOL = 14;
inline constexpr int32_t SUMMARY_GIFTS = 15;
inline constexpr int32_t SUMMARY_CAPTURED = 16;

// Screen callbacks.
void BuildProductionSummary(int32_t screen);
void PaintProductionSummary(int32_t screen, int32_t level);
void CloseProductionSummary(int32_t screen);
// Row callbacks.
void SortProductionSummary(int32_t value);
void ZoomInsetMap(int32_t value);
void ToggleSummaryNation(int32_t value);
void CenterInsetOnArea(int32_t value);

// Fills screen 20's callbacks.
void InstallProductionSummary();
// Frees the lists, forgets the art and the sort (exit and tests).
void ResetProductionSummary();

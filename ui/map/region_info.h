#pragma once
// The region information screen (screen 31): the land areas of the players
// chosen with the owner filter buttons, one line per area with twelve
// columns (controller, region, nationality, factory output, resource and
// population pools, factories, resource centres, population, rail lines,
// rail capacity left, partisans) and a totals line. A column heading sorts
// by that column; pressing it again reverses the order. The filters and the
// sort last for the run of the program.

#include <cstdint>

#include "game/records/ids.h"

struct ListWidget;

extern uint8_t gRegionOwnerFilter[PLAYER_COUNT];
extern uint8_t gRegionInfoFirstOpen;
extern int32_t gRegionInfoArt;
extern ListWidget gRegionInfoHeaderList;
extern ListWidget gRegionInfoList;

inline constexpr int32_t REGION_INFO_COLUMNS = 12;
// The filter button of player p has the value 20 + p.
inline constexpr int32_t REGION_FILTER_VALUE = 20;

// Screen callbacks.
void BuildRegionInfo(int32_t screen);
void PaintRegionInfo(int32_t screen, int32_t level);
void CloseRegionInfo(int32_t screen);
// Row callbacks: a heading (column 1-12) and an owner filter (20 + player).
void SortRegionInfo(int32_t column);
void ToggleRegionOwnerFilter(int32_t value);

// Fills screen 31's callbacks.
void InstallRegionInfo();
// The filters and the sort back to their start, the lists freed.
void ResetRegionInfo();

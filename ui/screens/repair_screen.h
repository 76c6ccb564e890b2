#pragma once
// The repair screen (screen 17): every damaged unit of the current player
// that stands on the map (above all its rail lines, factories and resources)
// with its area, picture, damage, nationality and a repair button. A repair
// pays the repair supply by the supply rules and takes one damage step off
// the unit. The list sorts by area name, by unit type or by nationality; the
// sort and the scroll position hold for the run.

#include <cstdint>

struct ListWidget;

extern ListWidget gRepairControls;
extern ListWidget gRepairList;
// The repair list's scroll position, kept across rebuilds and closing (not
// saved).
extern uint32_t gRepairScroll;

// Row values.
inline constexpr int32_t REPAIR_SORT_AREA = 1;
inline constexpr int32_t REPAIR_SORT_TYPE = 2;
inline constexpr int32_t REPAIR_SORT_NATION = 3;
inline constexpr int32_t REPAIR_SUPPLIES = 10;
inline constexpr int32_t REPAIR_BUTTON_FIRST = 100;    // + unit
inline constexpr int32_t REPAIR_FLAG_FIRST = 100000;   // + unit
inline constexpr int32_t REPAIR_UNIT_FIRST = 200000;   // + unit: the picture and damage icon
inline constexpr int32_t REPAIR_AREA_FIRST = 300000;   // + unit: the area name

// The pop-up icon of a unit's damage: 20 + the damage (at most 2); for a
// resource being rebuilt in stages, 33 + 3 x the stages still owed, + 2 when
// the stages done reach the rules' limit, else + 1 when any are done.
int32_t RepairDamageIcon(uint32_t unit);

// Screen callbacks.
void BuildRepairScreen(int32_t screen);
void PaintRepairScreen(int32_t screen, int32_t level);
void CloseRepairScreen(int32_t screen);
// Row callbacks.
void SortRepairByArea(int32_t value);
void SortRepairByType(int32_t value);
void SortRepairByNation(int32_t value);
void RepairListedUnit(int32_t value);

// Fills screen 17's callbacks.
void InstallRepairScreen();
// Frees the lists and forgets the sort and scroll position (exit and tests).
void ResetRepairScreen();

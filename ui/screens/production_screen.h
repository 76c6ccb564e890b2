#pragma once
// The production screen (screen 15): one area's production at a time, or an
// overview of all areas (of one nation when a filter is set). In the
// production phase its build buttons order units and research points in the
// shown area, the supplies button builds supplies with every free factory,
// and the chips of the eleven pipeline boxes (one per number of turns left)
// disband units under construction (left button) or hold and resume them
// (right button). Outside the production phase every ordering control is
// disabled; opened in the movement phase it first previews the start of
// production and then puts the resource pools back.

#include <cstdint>

struct ListWidget;

inline constexpr int32_t PRODUCTION_BOXES = 11;

extern ListWidget gProductionList;
extern ListWidget gProductionBoxLists[PRODUCTION_BOXES];
// The area shown before the switch to the overview (not saved).
extern uint32_t gLastProductionArea;

// Row values.
inline constexpr int32_t PROD_TITLE = 1;
inline constexpr int32_t PROD_PREVIOUS_AREA = 24;
inline constexpr int32_t PROD_NEXT_AREA = 25;
inline constexpr int32_t PROD_BUILD_FIRST = 1000;   // + unit type
inline constexpr int32_t PROD_NATION_FIRST = 2000;  // + nation
inline constexpr int32_t PROD_BUILD_ALL_SUPPLIES = 2500;
// The resource, factory and population counters (their help texts).
inline constexpr int32_t PROD_COUNTER_RESOURCES = 2600;
inline constexpr int32_t PROD_COUNTER_FACTORIES = 2601;
inline constexpr int32_t PROD_COUNTER_POPULATION = 2602;
// A picture of the unit-type guide of queue box b: 3000 + 100 b + type.
inline constexpr int32_t PROD_GUIDE_FIRST = 3000;
// A queue chip: 100 + 10000 (box - 1) + type, + 1000000 for units on hold.
inline constexpr int32_t ProductionChipValue(int32_t box, uint32_t type, bool onHold) {
  return 100 + 10000 * (box - 1) + static_cast<int32_t>(type) + (onHold ? 1000000 : 0);
}

// Screen callbacks.
void BuildProductionScreen(int32_t screen);
void PaintProductionScreen(int32_t screen, int32_t level);
void CloseProductionScreen(int32_t screen);
int32_t HandleProductionKeys(int32_t screen, int32_t key);
// Row callbacks.
void ToggleProductionOverview(int32_t value);
void StepProductionArea(int32_t value);
void BuildProductionItem(int32_t value);
void ToggleProductionNation(int32_t value);
void AskBuildAllSupplies(int32_t value);
void AskDisbandProduction(int32_t value);

// The player whose production the economy screens show: the current player,
// or the viewing player in a network game this machine does not play the
// current player in (viewing mode).
uint32_t EconomyShownPlayer();
bool EconomyViewingMode();

// The end-of-production warnings' counts, from the economy rules: the
// resource and factory points of an area not used yet, and the research
// points the player holds.
int32_t ResourcePointsLeft(uint32_t area, uint32_t player);
int32_t FactoryPointsLeft(uint32_t area, uint32_t player);
int32_t ResearchPointsHeld(uint32_t player);

// Fills screen 15's callbacks.
void InstallProductionScreen();
// Frees the lists and forgets the art (exit and tests).
void ResetProductionScreen();

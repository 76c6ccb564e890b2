#pragma once
// The research screen (screen 16) and its allocation pop-up (screen 33).
// The screen shows every researchable attribute of fourteen unit types as a
// grid of cells: the value, the research points gathered toward the next
// level and that level's cost, with a beaker gauge; its header shows the
// research points held and how many more can be bought now. A cell opens
// the pop-up, which buys research steps for that type and attribute (Shift
// buys until a step cannot be bought) or gives back steps bought this turn.
// Research changes only in the production phase.

#include <cstdint>

struct ListWidget;

extern ListWidget gResearchHeaderList;
extern ListWidget gResearchGridList;
extern ListWidget gResearchAllocationList;
// The type and attribute of the last clicked cell (not saved).
extern uint32_t gSelectedResearchType;
extern uint32_t gSelectedResearchAttribute;

// Row values.
inline constexpr int32_t RESEARCH_EVENTS_BUTTON = 1;
inline constexpr int32_t RESEARCH_INCREASE = 1;
inline constexpr int32_t RESEARCH_DECREASE = 2;
inline constexpr int32_t RESEARCH_CLOSE = 100;
inline constexpr int32_t RESEARCH_BEAKER_ROW = 2000000;
// A grid cell: 100000 x row + 100 x type + attribute.
inline constexpr int32_t ResearchCellValue(int32_t row, uint32_t type, uint32_t attribute) {
  return 100000 * row + 100 * static_cast<int32_t>(type) + static_cast<int32_t>(attribute);
}

// Screen callbacks.
void BuildResearchScreen(int32_t screen);
void PaintResearchScreen(int32_t screen, int32_t level);
void CloseResearchScreen(int32_t screen);
int32_t ReleaseDragCapture(int32_t screen, int32_t x, int32_t y, int32_t arg);
void BuildResearchAllocation(int32_t screen);
void PaintResearchAllocation(int32_t screen, int32_t level);
int32_t ClickResearchAllocation(int32_t screen, int32_t x, int32_t y, int32_t arg);
int32_t DragResearchAllocation(int32_t screen, int32_t x, int32_t y, int32_t arg);
void TrackResearchAllocationDrag(int32_t screen, int32_t x, int32_t y);
// Row callbacks.
void OpenResearchAllocation(int32_t value);
void OpenTechnologyEvents(int32_t value);
void ChangeResearchAllocation(int32_t value);
void CloseResearchAllocation(int32_t value);

// The research points that can still be bought now: the smaller of the
// player's free factory points and free resources.
int32_t ResearchPointsBuyable(uint32_t player);

// Fills screens 16 and 33's callbacks.
void InstallResearchScreens();
// Frees the lists and forgets the art (exit and tests).
void ResetResearchScreens();

// The beaker picture (1-5) for the points gathered towards a level's cost.
int32_t BeakerFrame(int32_t gathered, int32_t cost);

#pragma once
// The military forces screens: screen 21 tabulates every playing side's
// units by type, on the map and under construction (page 0) or damaged and
// destroyed (page 1); screen 47, the third page of the set, shows each
// side's security, signals intelligence and spies against the others, and
// lets the current player buy more of them with supplies. Another side's
// hidden figures show as "-" or "?" under fog of war unless the viewing
// player's spies stole them.

#include <cstdint>

struct ListWidget;

extern ListWidget gForcesControlList;
extern ListWidget gForcesTableList;
// The page shown: 0 units on the map and under construction, 1 damaged and
// destroyed, 2 signals intelligence. Not saved.
extern uint32_t gForcesPage;
// The page whose background is loaded in the shared slot.
extern uint32_t gForcesPageArt;
// Where SIGINT purchases take their supplies from: -1 automatic, -(1000 + k)
// the k-th area (from 0) of the current player's spending ranking. Not saved.
extern int32_t gSpendingAreaChoice;

// Row values.
inline constexpr int32_t FORCES_PAGE_UNITS = 2;
inline constexpr int32_t FORCES_PAGE_LOSSES = 3;
inline constexpr int32_t FORCES_PAGE_SIGINT = 4;
inline constexpr int32_t SIGINT_BUY_SECURITY = 100;
inline constexpr int32_t SIGINT_BUY_SIGINT = 200;
inline constexpr int32_t SIGINT_SPENDING_AREA = 300;
inline constexpr int32_t SIGINT_BUY_SPY = 1000;  // + the player spied on
// A number of the forces table: the player's first (0) or second (1) number
// of the unit type.
inline constexpr int32_t ForcesCellValue(uint32_t player, uint32_t type, int32_t second) {
  return 10000 + 1000 * static_cast<int32_t>(player) + 10 * static_cast<int32_t>(type) + second;
}
// A figure of the SIGINT page: row r (0 security, 1 SigInt, 2 + q spies
// against q) of the player's column.
inline constexpr int32_t SigintFigureValue(uint32_t player, int32_t row) {
  return 20000 + 100 * static_cast<int32_t>(player) + row;
}

// Screen callbacks.
void BuildMilitaryForces(int32_t screen);
void BuildSigintScreen(int32_t screen);
void PaintMilitaryForces(int32_t screen, int32_t level);
void CloseMilitaryForces(int32_t screen);
// Row callbacks.
void SwitchForcesPage(int32_t value);
void CloseForcesScreen(int32_t value);
void BuySigint(int32_t value);
void ChangeSpendingArea(int32_t value);

// The page the game bar opens: gForcesPage.
int32_t CurrentForcesPage();

// Fills screens 21 and 47's callbacks.
void InstallMilitaryForces();
// Frees the lists, forgets the art and the page (exit and tests).
void ResetMilitaryForces();

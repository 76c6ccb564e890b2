#pragma once
// The combat report (screen 34): the small report at the bottom of the
// screen after a battle, with the area's name, the retreat, opportunity-fire
// or naval-range line and each side's damaged and destroyed units. It closes
// itself after the Combat Report Delay unless kept open, and opens the
// battle information screen.

#include <cstdint>

#include "engine/list_widget.h"

extern ListWidget gCombatReportList;
extern ListWidget gCombatReportDamaged;
extern ListWidget gCombatReportDestroyed;
// The units created during the battle, built at opening ("" when none).
extern char16_t gCombatReportCreated[512];

inline constexpr int32_t COMBAT_REPORT_CLOSE = 100000000;
inline constexpr int32_t COMBAT_REPORT_KEEP = 1;
inline constexpr int32_t COMBAT_REPORT_INFO = 7;
inline constexpr int32_t COMBAT_REPORT_LINE = 3;

// The retreat, opportunity-fire or naval-range line of the last battle (""
// when none).
void FormatCombatReportLine(char16_t* out, int32_t capacity);

void BuildCombatReport(int32_t screen);
void PaintCombatReport(int32_t screen, int32_t level);
int32_t HoverCombatReport(int32_t screen, int32_t x, int32_t y, int32_t arg);
void CloseCombatReport(int32_t screen);
void CloseCombatReportButton(int32_t value);
void KeepCombatReportOpen(int32_t value);
void OpenBattleInfoFromReport(int32_t value);

// The combat rules' call: shows the report; waitForClose pumps frames until
// it is closed or its time is over.
void ShowCombatReport(bool waitForClose);

void InstallCombatReport();

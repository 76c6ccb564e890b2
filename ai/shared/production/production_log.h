#pragma once
// The production log of computer production: a text file per player and turn
// ("p01turn3.txt") in the debug folder under the data folder. It is written
// only when that folder exists, emptied when opened, and holds narrow lines
// ending in a carriage return and line feed. Lines are written only while a
// production step holds the log open.

#include <cstdint>
#include <string>

// Opens (emptied) the player's log of the current turn; false when the
// debug folder is missing or the file cannot be created.
bool OpenProductionLog(uint32_t player, uint32_t turn);
void CloseProductionLog();
bool ProductionLogOpen();
// Writes one line when the log is open.
void ProductionLogLine(const std::string& line);
// The log's path for the player and turn.
std::u16string ProductionLogPath(uint32_t player, uint32_t turn);
// Narrow text of a wide name (characters outside ASCII become '?').
std::string NarrowName(const char16_t* name);

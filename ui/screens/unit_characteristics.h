#pragma once
// The unit characteristics screen (screen 24): for one unit type, chosen
// with nineteen type buttons, twelve attribute values of every player beside
// the world standard (the scenario's starting level) and the national
// capability lower limit. Values research has raised stand out in colour,
// and a beaker gauges the research gathered toward the next level; under fog
// of war another side's beakers show only to a player whose spies hold its
// research data. The type shown is saved with the game.

#include <array>
#include <cstdint>

struct ListWidget;

extern ListWidget gCharacteristicsList;

// The attributes of the columns and the types of the buttons, in order.
inline constexpr std::array<uint32_t, 12> CHARACTERISTICS_ATTRIBUTES = {6, 12, 4, 1, 2, 3, 5, 7, 8, 10, 9, 13};
inline constexpr std::array<uint32_t, 19> CHARACTERISTICS_TYPES = {12, 13, 14, 16, 15, 4, 2, 3, 1, 5,
                                                                   6,  8,  9,  10, 7,  11, 18, 17, 19};

// Row values.
inline constexpr int32_t CHARACTERISTICS_TYPE_FIRST = 1000;  // + type
inline constexpr int32_t CHARACTERISTICS_BUBBLE = 2000000;   // the bubbling beakers (animated)
// A value cell: row 1..6 the players in turn order, 7 the world standard,
// 8 the capability lower limit; column 0..11.
inline constexpr int32_t CharacteristicsCellValue(int32_t row, int32_t column) {
  return 3000000 + 100 * row + column;
}
inline constexpr int32_t CharacteristicsBeakerValue(int32_t row, int32_t column) {
  return 4000000 + 100 * row + column;
}

// Screen callbacks.
void BuildUnitCharacteristics(int32_t screen);
void PaintUnitCharacteristics(int32_t screen, int32_t level);
void CloseUnitCharacteristics(int32_t screen);
// Row callbacks.
void ShowCharacteristicsOf(int32_t value);
void CloseCharacteristics(int32_t value);

// Fills screen 24's callbacks.
void InstallUnitCharacteristics();
// Frees the list (exit and tests).
void ResetUnitCharacteristics();

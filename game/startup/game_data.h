#pragma once
// The game data file ("ostravogamedata.txt", then "ostravomovearrow.txt"):
// languages, live texts, player order, move arrows, rough-terrain colour,
// sounds and music, combat icons and animations, and the video list.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/script_file.h"

inline constexpr char16_t GAME_DATA_FILE[] = u"ostravogamedata.txt";
inline constexpr char16_t MOVE_ARROW_FILE[] = u"ostravomovearrow.txt";

inline constexpr int32_t LANGUAGE_NAMES = 32;
inline constexpr int32_t LANGUAGE_NAME_CHARS = 64;
extern char16_t gLanguageNames[LANGUAGE_NAMES][LANGUAGE_NAME_CHARS];
extern uint32_t gLanguageCount;
extern uint32_t gLiveTextExtraTime;

struct MoveArrow {
  int32_t x;
  int32_t y;
};
inline constexpr int32_t MOVE_ARROW_AREAS = 500;
extern MoveArrow gMoveArrows[MOVE_ARROW_AREAS][MOVE_ARROW_AREAS];  // [from area][to area]
extern uint32_t gRoughColor;

// One unit picture of the battle display.
struct BattlePicture {
  int32_t texture;          // a texture number above 0, or minus an icon id
  int32_t weaponPointCount; // 0 .. 4
  struct {
    int32_t x;
    int32_t y;
  } weaponPoints[4];
  int32_t halfWidth;
  int32_t halfHeight;
  int32_t facesRight;
};
static_assert(std::is_standard_layout_v<BattlePicture>);
static_assert(sizeof(BattlePicture) == 52);
static_assert(offsetof(BattlePicture, halfWidth) == 40);
extern BattlePicture gBattlePictures[7][50][23];  // [player][nation][unit type]

inline constexpr uint32_t COMBAT_ICON_FIRST_ID = 77000;
inline constexpr uint32_t COMBAT_ANIMATION_FIRST_ID = 76000;
extern uint32_t gCombatIconNextId;       // the id the next combat icon gets
extern uint32_t gCombatAnimationNextId;  // the id the next combat animation frame gets

inline constexpr uint32_t VIDEO_TABLE_MAX = 30;
inline constexpr int32_t VIDEO_FILE_CHARS = 64;
struct VideoEntry {
  uint32_t kind;  // 1 .. 7
  uint32_t id;
  char16_t file[VIDEO_FILE_CHARS];
};
struct VideoTable {
  uint32_t count;
  VideoEntry entries[VIDEO_TABLE_MAX];
};
extern VideoTable gVideoTable;

// Reads the game data file and the move-arrow file (a missing file adds
// nothing); syntax errors go to the event message list.
void LoadGameData();
// The line handler of the game data file.
void ParseGameDataLine(ScriptFile* sf);
// LiveTextExtraTime and LiveText lines (game data file and rules scripts).
void ParseLiveTextLine(ScriptFile* sf);
// PlayerOrder: entry k - 1 = token k for the tokens given. A line with a
// value that names no player (0 none .. 6) is ignored: the order stays.
bool PlayerOrderLineValid(ScriptFile* sf);
void ParsePlayerOrderLine(ScriptFile* sf);
// The labels the game data file defined, kept after reading for the
// console's command lines.
extern std::vector<ScriptLabel> gGameDataLabels;

// Empties every table of the game data file.
void ClearGameDataTables();

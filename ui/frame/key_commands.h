#pragma once
// The keyboard commands that work while the game runs (screen 5): parking and
// resuming a turn, jumping the map to an area, undoing a stack's moves,
// stopping the tutorial, the save picture, the network log; with "-con" the
// console command line, the display overlay and the small map editor. Each
// command is a hidden row of screen 5's list widget holding its key and
// callback. Main thread only.

#include <cstdint>
#include <string>

#include "game/records/records.h"

struct ListWidget;

extern ListWidget gKeyCommandList;
// The map editor switch: map clicks edit ports, labels and units.
extern uint8_t gEditorMode;
// How often the console command line was opened in this game: a word of the
// saved game state, which a save copies into its summary.
inline uint32_t& gConsoleCount = gDebugCommandCount;
// Console command 91: loading a saved game makes every side human.
extern int32_t gLoadAllHuman;

// The last debug attack forecast (key C, console command 93); losses in
// hundredths of a damage point. The combat display's words 0-2 show the same.
struct DebugCombatEstimate {
  int32_t defenderLosses = 0;
  int32_t attackerLosses = 0;
  int32_t result = 0;
};
extern DebugCombatEstimate gDebugCombatEstimate;

inline constexpr char16_t COMBAT_HOT_FILE[] = u"ostravoCombatHot.txt";  // data folder
inline constexpr char16_t NET_LOG_FILE[] = u"netlog.txt";               // save folder
inline constexpr uint32_t NET_LOG_CAPACITY = 50000;                     // entries of a fresh log

// The area a go-to answer names: a map area's number, or its name (letter
// case and surrounding blanks ignored) or the start of exactly one name;
// 0 for none.
uint32_t AreaOfGotoAnswer(const char16_t* text);
// True when the answer holds nothing but blanks.
bool AnswerIsBlank(const char16_t* text);

// What Ctrl+P tells the player when it parks the turn, and the game bar's
// phase help while the turn is parked.
inline constexpr char16_t kParkedNotice[] =
    u"@4958@The turn is paused: nothing goes on until you press Ctrl+R to resume it.";
inline constexpr char16_t kParkedPhaseHelp[] = u"@4959@Turn paused for %s: press Ctrl+R to resume it.";

// Row values of the key commands.
enum KeyCommandValue : int32_t {
  KEY_RESUME = 19,
  KEY_PARK = 20,
  KEY_STOP_TUTORIAL = 40,
  KEY_CONSOLE = 41,
  KEY_GOTO_REGION = 18,
  KEY_CONSOLE_DISPLAY = 31,
  KEY_EDITOR = 11,
  KEY_EDITOR_ADD_UNITS = 12,
  KEY_EDITOR_SAVE_LABELS = 13,
  KEY_EDITOR_DELETE_UNITS = 14,
  KEY_ARROW_DISPLAY = 42,
  KEY_NET_LOG_START = 43,
  KEY_NET_LOG_WRITE = 44,
  KEY_LEAVE_NETWORK = 46,
  KEY_THUMBNAIL = 99,
  KEY_STACK_UNDO = 21,
  KEY_RULE_CONDITIONS = 22,
  KEY_DEBUG_ATTACKERS = 23,
  KEY_DEBUG_TARGET = 24,
  KEY_DEBUG_ESTIMATE = 25,
};

// Screen 5.
void BuildKeyCommandTable(int32_t screen);
void PaintDebugOverlay(int32_t screen, int32_t level);

// Runs one console command line (the text as typed); the console counter
// rises by one whatever the text. False when the command was refused.
bool RunConsoleCommand(const char16_t* line);
// Asks for a console command line and runs it (console mode only).
void RunDebugCommand(int32_t value);

// Whether the console and debug keys work now: console mode, and not a
// play-by-e-mail or network game.
bool DebugCommandsAllowed();
// A plain file name: no folder separators, no "..", no drive.
bool IsPlainFileName(const char16_t* name);
// Writes every language text as Context(id, "text") lines to the file of the
// data folder; quotes and backslashes inside a text are escaped.
bool WriteContextFile(const char16_t* name);

// The combat hot-spot file: labels for the sides, nations and unit types,
// then a CombatHot line for every picture entry that the game data reader
// reads back into the same entry. CR LF lines, 8-bit text.
std::string CombatHotFileText();
bool WriteCombatHotFile();
// The network message log as "netlog.txt" of the save folder; false (and no
// file) when the log is empty.
bool WriteNetLogFile();

// Fills screen 5's and 7's callbacks and the editor's and saver's hooks.
void InstallKeyCommands();

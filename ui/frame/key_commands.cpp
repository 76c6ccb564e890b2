/*
 * Turns single key presses into commands for the turn, the map editor, the network log and the
 * debug console. Opening the debug overlay loads the key table into a list widget whose rows carry
 * key, value and callback. The console key reads a line of text, rewrites it as one script
 * statement and hands the parsed numbers to a numbered command, which can create units, play test
 * animations, show combat forecasts or write data files. Forecasts from the keys and from the
 * console end in the same record and display words. InstallKeyCommands has to run before the
 * overlay opens, or no table is built.
 */
#include "ui/frame/key_commands.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/animations.h"
#include "engine/engine_dx9.h"
#include "engine/entry_dialog.h"
#include "engine/files.h"
#include "engine/fonts.h"
#include "engine/language.h"
#include "engine/list_widget.h"
#include "engine/math_util.h"
#include "engine/screens.h"
#include "engine/script_file.h"
#include "engine/string_convert.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/save_game.h"
#include "game/startup/game_data.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/startup/rule_conditions.h"
#include "game/state/hooks.h"
#include "game/state/new_game.h"
#include "game/state/state_queries.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/move_undo.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/music_video.h"
#include "ui/frame/popup_art.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/frame/ui_hooks.h"
#include "ui/front_end/save_load.h"
#include "ui/map/map_paint.h"
#include "ui/map/map_view.h"
#include "ui/map/move_paths.h"
#include "ui/tutorial/tutorial_interpreter.h"
#include "ui/tutorial/tutorial_script.h"

ListWidget gKeyCommandList;
// Switched between 0 and 1 by Ctrl+E; the editor keys test it, and other modules see it through
// the EditModeActive hook.
uint8_t gEditorMode = 0;
// Set by console command 91 and handed out through the AllHumanSwitch hook, where any value but 0
// counts as on.
int32_t gLoadAllHuman = 0;
// The last forecast, from key C or console command 93. It also keeps a negative result, which the
// display words do not receive.
DebugCombatEstimate gDebugCombatEstimate;

namespace {

// Folds the letters A to Z alone; accented letters pass unchanged, so they must be typed in the
// case the name uses.
char16_t FoldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The answer without its leading and trailing blanks, at most 65 characters.
int32_t TrimmedAnswer(const char16_t* text, char16_t* out, int32_t capacity) {
  int32_t begin = 0;
  while (text[begin] == u' ' || text[begin] == u'\t') ++begin;
  int32_t end = begin + WideLength(text + begin);
  while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
  // One place is kept back for the terminator, so a capacity of 66 yields at most 65 characters
  // and a longer answer is cut.
  const int32_t n = std::min(end - begin, capacity - 1);
  // The key is folded once here, so NameMatch has to fold only the name it compares with.
  for (int32_t i = 0; i < n; ++i) out[i] = FoldCase(text[begin + i]);
  out[n] = 0;
  return n;
}

// 0 when the name does not start with the folded key of n characters, 1 when
// it does, 2 when it is the whole name.
int32_t NameMatch(const char16_t* name, const char16_t* key, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    // The test for the end of the name comes first, so a key longer than the name stops at the
    // terminator and nothing past it is read.
    if (name[i] == 0 || FoldCase(name[i]) != key[i]) return 0;
  }
  // With the key "par", "Paris" gives 1 and an area called "Par" gives 2.
  return name[n] == 0 ? 2 : 1;
}

}  // namespace

// A null answer counts as blank. Room for one character is enough, because a single character left
// after trimming already proves that something was typed.
bool AnswerIsBlank(const char16_t* text) {
  char16_t key[2];
  return text == nullptr || TrimmedAnswer(text, key, 2) == 0;
}

// Finds the area by number or by name and returns 0 when there is no clear answer. A whole name
// wins at once, even after several areas that merely begin with the key; without one, a prefix
// counts only if a single area has it.
uint32_t AreaOfGotoAnswer(const char16_t* text) {
  if (text == nullptr) return 0;
  // A numeric answer is settled here and does not fall through to the names, so an unknown number
  // gives 0.
  if (IsNumberAnswer(text, false)) {
    const int32_t n = ParseIntegerAnswer(text);
    return n > 0 && IsMapArea(static_cast<uint32_t>(n)) ? static_cast<uint32_t>(n) : 0;
  }
  char16_t key[66];
  const int32_t n = TrimmedAnswer(text, key, 66);
  if (n == 0) return 0;
  uint32_t prefix = 0;
  int32_t prefixes = 0;
  // Area 0 is left out because 0 is the result for "not found". Both limits are needed: the first
  // ends at the loaded areas, the second at the table.
  for (uint32_t a = 1; a < gAreaCount && a < AREA_SLOTS; ++a) {
    if (!IsMapArea(a)) continue;
    const int32_t match = NameMatch(gAreas[a].name, key, n);
    if (match == 2) return a;
    if (match == 1) {
      prefix = a;
      ++prefixes;
    }
  }
  // If "north" begins both "North Sea" and "Northern Plain", prefixes is 2 and the answer is
  // refused instead of taking whichever came last.
  return prefixes == 1 ? prefix : 0;
}

namespace {

constexpr int32_t kConsoleChars = 1536;
constexpr int32_t kConsoleFont = 4;
// A long console command lets a frame through after this many units; the
// pump's caller code keeps the key commands waiting meanwhile.
constexpr int32_t kUnitsPerFrame = 50;
constexpr int32_t kConsolePumpCode = 77;

// The code a control key combination delivers: A gives 1 and R gives 18. It holds for upper-case
// letters only.
constexpr int32_t Ctrl(char c) { return c - 'A' + 1; }

void Redraw() { RedrawScreens(0, 1); }

// Any value other than 0 becomes 0, so a preference word that held something larger than 1 is
// still switched off by one press.
void TogglePreference(int32_t word) {
  gPrefs.words[word] = gPrefs.words[word] != 0 ? 0 : 1;
}

// The stricter test, for keys that must also wait while the interface is busy. Some debug keys ask
// DebugCommandsAllowed alone.
bool ConsoleKeys() { return DebugCommandsAllowed() && !IsInterfaceBusy(); }

// Player 0 is not a side, and PLAYER_COUNT is one past the last one, so the test also keeps table
// indexes in range.
bool IsSide(uint32_t player) { return player >= 1 && player < PLAYER_COUNT; }

// The forecast goes to the combat display's words as the map shows them:
// word 0 the defender's losses, word 1 the attacker's (hundredths of a
// damage point), word 2 the result.
void ShowEstimate(int32_t defenderLosses, int32_t attackerLosses, int32_t result) {
  // The record is filled before the test of the result, so a refused forecast can still be read
  // from it.
  gDebugCombatEstimate.defenderLosses = defenderLosses;
  gDebugCombatEstimate.attackerLosses = attackerLosses;
  gDebugCombatEstimate.result = result;
  // Without a forecast the words stay clear.
  if (result < 0) return;
  uint32_t* words = gScreenTimers.combatDisplayWords;
  words[0] = static_cast<uint32_t>(defenderLosses);
  words[1] = static_cast<uint32_t>(attackerLosses);
  words[2] = static_cast<uint32_t>(result);
}

// Key C: the forecast of the attack that keys A and B chose.
void DebugEstimateStoredAttack() {
  // Old figures are cleared before the checks below, so a press that ends early does not leave the
  // previous forecast in the words.
  std::memset(gScreenTimers.combatDisplayWords, 0, sizeof gScreenTimers.combatDisplayWords);
  gDebugCombatEstimate = DebugCombatEstimate{};
  const uint32_t attacker = gAttackTarget.attacker;
  const uint32_t area = gAttackTarget.area;
  if (!IsSide(attacker) || !IsMapArea(area) || gAiHooks.DebugEstimateCombat == nullptr) return;
  // The count is held to the size of the ids array, since the estimate is told to read that many
  // entries.
  const uint32_t count = gAttackSelection.count < ATTACK_SELECTION_MAX ? gAttackSelection.count : ATTACK_SELECTION_MAX;
  int32_t defenderLosses = 0;
  int32_t attackerLosses = 0;
  const int32_t result = gAiHooks.DebugEstimateCombat(attacker, area, static_cast<int32_t>(count), gAttackSelection.ids,
                                                      &defenderLosses, &attackerLosses);
  ShowEstimate(defenderLosses, attackerLosses, result);
  Redraw();
}

// --- the commands ---

void ResumeTurn(int32_t) {
  // Only a parked turn can be resumed; in any other phase gParkedPhase would overwrite the running
  // one.
  if (IsInterfaceBusy() || gPhase != PHASE_PARKED) return;
  gPhase = gParkedPhase;
  RefreshScreen(SCREEN_GAME_BAR, true);
  LayoutScreens();
  Redraw();
}

// Parks the turn: the phase machine stops it where it is until Ctrl+R. The
// player is told, since nothing else on the map changes.
void ParkTurn(int32_t) {
  if (gPhase == PHASE_PARKED) return;
  // This is only a request. gPhase stays as it is until the phase machine acts on it, so a second
  // press before then asks again and shows the notice again.
  gPhaseRequest = 1;
  ShowMessagePopup(u"%s", kParkedNotice);
}

void StopTutorialKey(int32_t) {
  if (!TutorialRunning()) return;
  ClearTutorial();
  Redraw();
}

void GotoRegionKey(int32_t) {
  if (IsInterfaceBusy()) return;
  char16_t answer[ENTRY_TEXT_CHARACTERS];
  // A cancelled prompt ends here without a message; a blank answer is also passed over quietly
  // below, and only text that matches no single area is reported.
  if (!PromptForText(answer, u"@847@Goto region number")) return;
  const uint32_t area = AreaOfGotoAnswer(answer);
  if (area == 0) {
    if (!AnswerIsBlank(answer)) ShowMessagePopup(u"@4950@No area is numbered or named \"%s\".", answer);
    return;
  }
  CenterViewOnRegion(area, 1, -1);
}

void ToggleConsoleDisplay(int32_t) {
  if (!ConsoleKeys()) return;
  // This preference switches the debug overlay's text, and ToggleArrowDisplay refuses to work
  // while it is 0.
  TogglePreference(PREF_DEBUG_IDS);
  Redraw();
}

void ToggleEditorMode(int32_t) {
  if (!ConsoleKeys()) return;
  gEditorMode = gEditorMode != 0 ? 0 : 1;
  Redraw();
}

void EditorAddUnitsKey(int32_t) {
  if (!ConsoleKeys() || gEditorMode == 0) return;
  EditorAddUnits();
  Redraw();
}

void EditorSaveLabelsKey(int32_t) {
  if (!ConsoleKeys() || gEditorMode == 0) return;
  WriteRegionLocations();
}

// Deletes the units of every owner in the area under the mouse, not just those of the current
// player.
void EditorDeleteAreaUnits(int32_t) {
  if (!ConsoleKeys() || gEditorMode == 0) return;
  const uint32_t area = RegionAtScreen(SCREEN_MAP, gMouseX, gMouseY);
  if (!IsMapArea(area)) return;
  // Slot 0 means "no unit" and is skipped. Each slot is tested afresh when its turn comes, so a
  // unit that went away with an earlier deletion is passed over.
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    if (gUnits[u].type > 0 && IsLiveUnit(u) && gUnits[u].area == area) DeleteUnit(u, true, true);
  }
  Redraw();
}

void ToggleArrowDisplay(int32_t) {
  if (!DebugCommandsAllowed() || PreferenceWord(PREF_DEBUG_IDS) == 0) return;
  TogglePreference(PREF_ARROW_EDITOR);
  Redraw();
}

// Two keys share this callback; the value of the table row tells whether to start the log or write
// it out.
void ShowNetLog(int32_t value) {
  if (value == KEY_NET_LOG_START) {
    gNetHooks.StartNetLog(NET_LOG_CAPACITY);
  } else if (value == KEY_NET_LOG_WRITE) {
    WriteNetLogFile();
  }
}

void LeaveNetworkGameKey(int32_t) { gNetHooks.LeaveNetworkGame(999); }

// A debug key like the others: console mode in a local game only.
void SendTestNetMessage(int32_t) {
  if (!DebugCommandsAllowed()) return;
  const uint32_t remote = gNetHooks.RemotePlayerId();
  if (remote == 0) return;
  gNetHooks.SendToPlayerId(remote, NET_MSG_WAVE, NET_WAVE_SUBTYPE, nullptr, 0);
}

void CaptureThumbnailKey(int32_t) { CaptureSaveThumbnail(0); }

void StackUndoKey(int32_t) {
  if (IsInterfaceBusy()) return;
  // The undo concerns the unit held by the selection, and without one there is nothing to take
  // back.
  const uint32_t unit = gSelection.heldUnit;
  if (unit == 0) return;
  UndoStackMove(unit, gSelection.heldArea, gCurrentPlayer, false);
  RefreshScreen(SCREEN_MOVE_MODE, true);
  LayoutScreens();
  Redraw();
}

void RunRuleConditionsKey(int32_t) {
  if (!DebugCommandsAllowed()) return;
  EvaluateRuleConditions(gCurrentPlayer, nullptr);
}

// One callback for the three steps of a forecast: A collects the attackers in the area under the
// mouse, B names the target area in the same way, and C computes the result from what is stored. A
// and B leave the stored choice alone when the mouse is over no map area.
void DebugAttackKey(int32_t value) {
  if (!DebugCommandsAllowed()) return;
  const uint32_t area = gHoverArea;
  if (value == KEY_DEBUG_ATTACKERS) {
    if (!IsMapArea(area)) return;
    // PLAYER_COUNT stands for "no owner found" and also keeps the loop going. The first live unit
    // in slot order decides, so in an area shared by two owners only that unit's owner is
    // selected.
    uint32_t owner = PLAYER_COUNT;
    for (uint32_t u = 1; u < UnitLimit() && owner == PLAYER_COUNT; ++u) {
      if (IsLiveUnit(u) && gUnits[u].area == area) owner = gUnits[u].owner;
    }
    if (owner >= PLAYER_COUNT) return;
    AddAreaUnitsToSelection(area, owner, 16, 0, 999, true);
    SetAttackTarget(0, static_cast<int32_t>(owner), 0);
  } else if (value == KEY_DEBUG_TARGET) {
    if (IsMapArea(area)) SetAttackTarget(area, 0, 0);
  } else if (value == KEY_DEBUG_ESTIMATE) {
    DebugEstimateStoredAttack();
  }
}

// One row of the key table. The key is the character code as typed, the value goes to the
// callback, and so one callback can serve several keys.
struct KeyCommand {
  int32_t key;
  int32_t value;
  ListRowClick onClick;
};

constexpr KeyCommand kKeyCommands[] = {
    {Ctrl('R'), KEY_RESUME, ResumeTurn},
    {Ctrl('P'), KEY_PARK, ParkTurn},
    {'t', KEY_STOP_TUTORIAL, StopTutorialKey},
    {'b', KEY_CONSOLE, RunDebugCommand},
    {Ctrl('G'), KEY_GOTO_REGION, GotoRegionKey},
    {Ctrl('A'), KEY_CONSOLE_DISPLAY, ToggleConsoleDisplay},
    {Ctrl('E'), KEY_EDITOR, ToggleEditorMode},
    {Ctrl('B'), KEY_EDITOR_ADD_UNITS, EditorAddUnitsKey},
    {Ctrl('S'), KEY_EDITOR_SAVE_LABELS, EditorSaveLabelsKey},
    {Ctrl('X'), KEY_EDITOR_DELETE_UNITS, EditorDeleteAreaUnits},
    {Ctrl('J'), KEY_ARROW_DISPLAY, ToggleArrowDisplay},
    {Ctrl('K'), KEY_NET_LOG_START, ShowNetLog},
    {Ctrl('L'), KEY_NET_LOG_WRITE, ShowNetLog},
    {Ctrl('D'), KEY_LEAVE_NETWORK, LeaveNetworkGameKey},
    {Ctrl('F'), KEY_LEAVE_NETWORK, SendTestNetMessage},
    {'\t', KEY_THUMBNAIL, CaptureThumbnailKey},
    {'*', KEY_STACK_UNDO, StackUndoKey},
    {Ctrl('O'), KEY_RULE_CONDITIONS, RunRuleConditionsKey},
    {'A', KEY_DEBUG_ATTACKERS, DebugAttackKey},
    {'B', KEY_DEBUG_TARGET, DebugAttackKey},
    {'C', KEY_DEBUG_ESTIMATE, DebugAttackKey},
};

// --- the console ---

bool InTypeRange(int32_t t) { return IsUnitType(static_cast<uint32_t>(t)); }

// Creates the units in the area held by the selection, for the side's home nation. Player, type,
// count (1 to 999) and area are all checked before the first unit is made, so a refused command
// changes nothing.
bool CreateUnitsCommand(int32_t player, int32_t type, int32_t count) {
  // PumpFrame runs the interface in the middle of the loop, which could lead back here; the flag
  // refuses such a nested call. The refusal must leave the flag set, because the outer call still
  // owns it.
  static bool creating = false;
  // The area is copied before any frame is pumped, so a change of selection during a long command
  // does not send the remaining units elsewhere.
  const uint32_t area = gSelection.heldArea;
  if (creating || !IsSide(static_cast<uint32_t>(player)) || !InTypeRange(type) || count <= 0 || count > 999 ||
      !IsMapArea(area)) {
    return false;
  }
  creating = true;
  const uint32_t nation = PlayerHomeNation(static_cast<uint32_t>(player));
  for (int32_t i = 0; i < count && IsMapArea(area); ++i) {
    // For 120 units a frame runs before the 51st and the 101st; a command for 50 or fewer runs
    // without a pause.
    if (i > 0 && i % kUnitsPerFrame == 0) gUiHooks.PumpFrame(kConsolePumpCode);
    CreateUnits(static_cast<uint32_t>(type), static_cast<uint32_t>(player), nation, area, false, true, 0);
  }
  creating = false;
  return true;
}

bool DeleteUnitCommand(int32_t unit) {
  // The sign is tested before the cast, since a negative number would turn into a huge slot index.
  if (unit <= 0 || !IsLiveUnit(static_cast<uint32_t>(unit))) return false;
  DeleteUnit(static_cast<uint32_t>(unit), true, true);
  return true;
}

// Puts a backslash before quotes and backslashes, so that the text stays one quoted argument: a"b
// is written as a\"b.
void AppendEscaped(std::string& out, const char* text) {
  for (const char* c = text; *c != 0; ++c) {
    if (*c == '"' || *c == '\\') out += '\\';
    out += *c;
  }
}

// --- sprite animation tests on the animation layer ---

constexpr int32_t kMostRandomAnimations = 100;
constexpr uint32_t kRandomDefinitions = 13;
constexpr uint32_t kRandomDelayMs = 5000;
constexpr uint32_t kShownMs = 5000;
constexpr int32_t kFrameSheetOrigin = 20;
constexpr int32_t kFrameSheetMargin = 10;

void ShowAnimationLayer() {
  if (!IsScreenShown(SCREEN_ANIMATION_LAYER)) ShowScreen(SCREEN_ANIMATION_LAYER);
}

// The right and bottom edges are exclusive: in a window 800 wide, x = 799 is accepted and x = 800
// refused.
bool InsideWindow(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < gScreenWidth && y < gScreenHeight; }

bool IsAnimationDefinition(int32_t id) { return id > 0 && FindAnimationDef(static_cast<uint32_t>(id)) >= 0; }

// The texture of frame f of the frame list, or null.
const TextureRecord* FrameTexture(int32_t f, int32_t* texture) {
  // A frame number outside the list returns before the output is written, so callers set their
  // texture to 0 beforehand.
  if (f < 0 || f >= gAnimationManager.frameCount) return nullptr;
  *texture = static_cast<int32_t>(gAnimationManager.frames[f]);
  return *texture > 0 ? TextureRecordOf(*texture) : nullptr;
}

// 78: the definition at (x, y).
bool StartAnimationCommand(int32_t id, int32_t x, int32_t y) {
  if (!IsAnimationDefinition(id) || !InsideWindow(x, y)) return false;
  ShowAnimationLayer();
  // A negative index means that nothing was started, which the console reports as a failed
  // command.
  return StartAnimations(static_cast<uint32_t>(id), SCREEN_ANIMATION_LAYER, static_cast<float>(x),
                         static_cast<float>(y), 0, -1, -1, 0) >= 0;
}

// 79: n of the first definitions at random places and random delays.
bool RandomAnimationsCommand(int32_t n) {
  // The window size is tested because it is the divisor of the random positions below; a size of 0
  // would divide by zero.
  if (n < 1 || n > kMostRandomAnimations || gScreenWidth <= 0 || gScreenHeight <= 0) return false;
  // Seeded once, at the first use; later commands carry on the same sequence and so do not repeat
  // the same places.
  static std::mt19937 random(gAnimationClock());
  ShowAnimationLayer();
  for (int32_t i = 0; i < n; ++i) {
    // The remainder runs from 0 to 12, so the ids drawn are 1 to 13.
    const uint32_t id = 1 + random() % kRandomDefinitions;
    const auto x = static_cast<float>(random() % static_cast<uint32_t>(gScreenWidth));
    const auto y = static_cast<float>(random() % static_cast<uint32_t>(gScreenHeight));
    StartAnimations(id, SCREEN_ANIMATION_LAYER, x, y, random() % kRandomDelayMs, -1, -1, 0);
  }
  return true;
}

// 80: every frame of the definition side by side, in lines across the
// window.
bool ShowFramesCommand(int32_t id) {
  if (!IsAnimationDefinition(id)) return false;
  // A copy, so the frame range of the loop stays fixed while animations are being started. The
  // index is valid because the id was looked up just above.
  const AnimationDefinition def = gAnimationManager.definitions[FindAnimationDef(static_cast<uint32_t>(id))];
  ShowAnimationLayer();
  int32_t x = kFrameSheetOrigin;
  int32_t y = kFrameSheetOrigin;
  int32_t lineHeight = 0;
  // lastFrame belongs to the range, so a definition with equal first and last frames shows one
  // picture.
  for (int32_t f = def.firstFrame; f <= def.lastFrame; ++f) {
    int32_t texture = 0;
    const TextureRecord* picture = FrameTexture(f, &texture);
    if (picture == nullptr) continue;
    // In a window 1024 wide the limit is 1014: a picture of width 200 at x = 820 would end at 1020
    // and moves to the next line. A picture already at the start of a line stays there even if it
    // is too wide.
    if (x > kFrameSheetOrigin && x + picture->width > gScreenWidth - kFrameSheetMargin) {
      x = kFrameSheetOrigin;
      y += lineHeight;
      lineHeight = 0;
    }
    StartAnimation(texture, SCREEN_ANIMATION_LAYER, static_cast<float>(x), static_cast<float>(y), kShownMs, 0);
    x += picture->width;
    // The tallest picture of the line decides how far down the next line begins.
    lineHeight = std::max(lineHeight, picture->height);
  }
  return true;
}

// 81: the test sprite (the first frame of the first definition) in the
// middle of the window, turned by the sine of the angle.
bool TestSpriteCommand(int32_t angle) {
  // The count is tested because definitions[0] is read below without a lookup.
  if (angle < -360 || angle > 360 || gAnimationManager.definitionCount <= 0) return false;
  int32_t texture = 0;
  const TextureRecord* picture = FrameTexture(gAnimationManager.definitions[0].firstFrame, &texture);
  if (picture == nullptr) return false;
  ShowAnimationLayer();
  // Half of the space left over goes on each side: a picture 100 wide in a window of 1024 starts
  // at x = 462.
  const int32_t index =
      StartAnimation(texture, SCREEN_ANIMATION_LAYER, static_cast<float>((gScreenWidth - picture->width) / 2),
                     static_cast<float>((gScreenHeight - picture->height) / 2), kShownMs, 0);
  if (index < 0) return false;
  float sine = 0;
  float cosine = 0;
  SinCosDegrees(angle, sine, cosine);
  // The sine is passed on, not the degrees: 30 gives 0.5, and 150 gives the same value and thus
  // the same picture.
  SetAnimationAngle(index, sine);
  return true;
}

// 93: the forecast of the player's Carrier Airgroups in the area against the
// target area.
bool EstimateCarrierAirCommand(int32_t player, int32_t area, int32_t target) {
  if (!IsSide(static_cast<uint32_t>(player)) || area <= 0 || target <= 0 || !IsMapArea(static_cast<uint32_t>(area)) ||
      !IsMapArea(static_cast<uint32_t>(target))) {
    return false;
  }
  if (gAiHooks.EstimateCombat == nullptr) return true;  // no forecast to show
  constexpr uint32_t kMostUnits = 200;
  uint32_t units[kMostUnits] = {};
  // At most 200 units enter the forecast, the size of the array; a count of 0 is passed on as it
  // is.
  const uint32_t count =
      UnitsInArea(static_cast<uint32_t>(area), units, kMostUnits, static_cast<uint32_t>(player), UNIT_CARRIER_AIRGROUP);
  int32_t defenderLosses = 0;
  int32_t attackerLosses = 0;
  const int32_t result = gAiHooks.EstimateCombat(static_cast<uint32_t>(player), static_cast<uint32_t>(target),
                                                 &defenderLosses, &attackerLosses, 0, static_cast<int32_t>(count),
                                                 units, 0);
  ShowEstimate(defenderLosses, attackerLosses, result);
  return true;
}

// One console line read: the command number and the numbers after it.
struct ConsoleLine {
  static constexpr int32_t kNumbers = 8;
  // Borrowed from the running script and valid only during the line callback; command 92 needs it
  // to read its argument as text.
  ScriptFile* sf = nullptr;
  int32_t count = 0;  // tokens, the command number included
  int32_t numbers[kNumbers] = {};
  // A missing number reads as 0, so no index needs its own check, and a line without a command
  // number falls to the default case.
  int32_t operator[](int32_t k) const { return k < count && k < kNumbers ? numbers[k] : 0; }
};

// Picks the command by its number and returns whether it was carried out. The count includes the
// command number, so "77 1 5 3" has n = 4; a line with too many or too few numbers is refused
// before anything is changed.
bool RunConsoleLine(const ConsoleLine& c) {
  const int32_t n = c.count;
  switch (c[0]) {
    case 77:
      return n == 4 && CreateUnitsCommand(c[1], c[2], c[3]);
    case 78:
      return n == 4 && StartAnimationCommand(c[1], c[2], c[3]);
    case 79:
      return n == 2 && RandomAnimationsCommand(c[1]);
    case 80:
      return n == 2 && ShowFramesCommand(c[1]);
    case 81:
      return n == 2 && TestSpriteCommand(c[1]);
    case 83:
      if (n != 2) return false;
      gPrefs.words[PREF_CONTROL_OVERRIDE] = static_cast<uint32_t>(c[1]);
      return true;
    case 84:
      // Negative numbers are refused before the casts, which would turn them into very large ones.
      if (n != 3 || c[1] < 0 || c[2] < 0) return false;
      TriggerEventVideo(static_cast<uint32_t>(c[1]), static_cast<uint32_t>(c[2]), true);
      return true;
    case 85:
      return n == 2 && DeleteUnitCommand(c[1]);
    case 87:
      if (n != 2 || c[1] <= 0 || !TutorialRunning()) return false;
      JumpToTutorialStep(c[1]);
      return true;
    case 90:
      return n == 1 && WriteCombatHotFile();
    case 91:
      if (n != 2) return false;
      gLoadAllHuman = c[1];
      return true;
    case 92: {
      if (n != 2) return false;
      char16_t name[SCRIPT_TEXT_MAX];
      // Token 0 is the keyword Console and token 1 the number 92, so the file name is token 2.
      GetTokenText(c.sf, 2, name, SCRIPT_TEXT_MAX);
      return WriteContextFile(name);
    }
    case 93:
      return n == 4 && EstimateCarrierAirCommand(c[1], c[2], c[3]);
    default:
      return false;
  }
}

// --- the combat hot-spot file ---

// 8-bit text: a character below 256 as its byte, any other as "?".
void AppendLatin1(std::string& out, const std::u16string& text) {
  for (char16_t c : text) out += c < 256 ? static_cast<char>(c) : '?';
}

// An empty string stands for a side without a resolved name, so the callers need no null test.
std::u16string SideName(uint32_t player) {
  const char16_t* text = ResolveTextId(gLanguageTable, PlayerNameText(player), true);
  return text != nullptr ? std::u16string(text) : std::u16string();
}

// A name of a fixed-width table, which need not end in a terminator.
template <size_t N>
std::u16string TableName(const char16_t (&name)[N]) {
  size_t n = 0;
  while (n < N && name[n] != 0) ++n;
  return std::u16string(name, n);
}

std::u16string NationName(uint32_t nation) { return nation == 0 ? u"None" : TableName(gNationNames[nation]); }

// The labels of the file as the game data reader will see them: the first
// definition of a name holds. A name the reader could not take back (a
// separator or quote in it, or a character beyond 8 bits) is not written,
// and an entry refers to its number instead.
struct HotSpotLabels {
  struct Label {
    std::u16string name;
    int32_t value;
  };
  std::vector<Label> labels;

  static bool Readable(const std::u16string& name) {
    for (char16_t c : name) {
      // The blank is character 32 and is allowed, so names of several words keep their label.
      if (c < 32 || c >= 256 || c == u',' || c == u'(' || c == u')' || c == u'"' || c == u'$') return false;
    }
    return true;
  }
  const Label* Find(const std::u16string& name) const {
    for (const Label& l : labels) {
      if (l.name == name) return &l;
    }
    return nullptr;
  }
  // Writes the label line even for a name that is already known, but remembers the first value
  // only, because that is the one a reader of the file will use.
  void Define(std::string& out, const std::u16string& name, int32_t value) {
    if (!Readable(name)) return;
    out += "Label(ComHot";
    AppendLatin1(out, name);
    out += "," + std::to_string(value) + ")\r\n";
    if (Find(name) == nullptr) labels.push_back({name, value});
  }
  // The label is used only if it leads back to this very number. If a name was first defined as 3
  // and also belongs to 7, the entry for 7 is written as the plain number.
  void Refer(std::string& out, const std::u16string& name, int32_t value) const {
    const Label* l = Find(name);
    if (l != nullptr && l->value == value) {
      out += "$ComHot";
      AppendLatin1(out, name);
    } else {
      out += std::to_string(value);
    }
  }
};

// Whether entry (p, n, t) is written: every nation-0 entry, and a nation's
// own picture of its controlling side where it differs from nation 0's.
bool WritesHotSpot(uint32_t p, uint32_t n, uint32_t t) {
  if (n == 0) return true;
  const BattlePicture& e = gBattlePictures[p][n][t];
  // For a nation that is controlled by side 2, its pictures appear among the entries of side 2
  // only, and those with the same texture as nation 0 are left out because they add no picture of
  // their own.
  return gNationPlayer[n] == p && e.texture > 0 && e.texture != gBattlePictures[p][0][t].texture;
}

void AppendHotSpot(std::string& out, const HotSpotLabels& labels, uint32_t p, uint32_t n, uint32_t t) {
  const BattlePicture& e = gBattlePictures[p][n][t];
  // The same limited count is written and used for the loop, so the number in the line agrees with
  // the pairs after it. With two points a line might end in "2,20,15,4,3,6,8": count, half width,
  // half height, then two x,y pairs.
  const int32_t k = std::clamp(e.weaponPointCount, 0, 4);
  out += "CombatHot(";
  labels.Refer(out, SideName(p), static_cast<int32_t>(p));
  out += ",";
  labels.Refer(out, TableName(gUnitTypeNames[t]), static_cast<int32_t>(t));
  out += ",";
  labels.Refer(out, NationName(n), static_cast<int32_t>(n));
  out += "," + std::to_string(k) + "," + std::to_string(e.halfWidth) + "," + std::to_string(e.halfHeight);
  for (int32_t j = 0; j < k; ++j) {
    out += "," + std::to_string(e.weaponPoints[j].x) + "," + std::to_string(e.weaponPoints[j].y);
  }
  out += ")\r\n";
}

}  // namespace

// Builds the whole file in memory without writing it. The labels must come first, since entries
// can refer only to names already defined; the entries then follow by side, nation and unit type,
// with nation 0 leading each side.
std::string CombatHotFileText() {
  constexpr uint32_t kLastSide = 6;
  constexpr uint32_t kLastType = 21;
  std::string out = "// Auto Created combat Icon hot spot file\r\n\r\n";
  HotSpotLabels labels;
  for (uint32_t p = 1; p <= kLastSide; ++p) labels.Define(out, SideName(p), static_cast<int32_t>(p));
  out += "\r\n";
  for (uint32_t n = 0; n < NATION_SLOTS; ++n) {
    const std::u16string name = NationName(n);
    // Unnamed nation slots get no label; an entry for one of them falls back to its number.
    if (!name.empty()) labels.Define(out, name, static_cast<int32_t>(n));
  }
  out += "\r\n";
  for (uint32_t t = 1; t <= kLastType; ++t) labels.Define(out, TableName(gUnitTypeNames[t]), static_cast<int32_t>(t));
  out += "\r\n";
  for (uint32_t p = 1; p <= kLastSide; ++p) {
    for (uint32_t n = 0; n < NATION_SLOTS; ++n) {
      for (uint32_t t = 1; t <= kLastType; ++t) {
        if (WritesHotSpot(p, n, t)) AppendHotSpot(out, labels, p, n, t);
      }
    }
    out += "\r\n";
  }
  return out;
}

bool WriteCombatHotFile() {
  char16_t path[PATH_CHARACTERS];
  if (!BuildPath(path, PATH_CHARACTERS, FOLDER_DATA, u"%s", COMBAT_HOT_FILE)) return false;
  // The text is complete before the file is touched, and success means that the full number of
  // bytes was written.
  const std::string text = CombatHotFileText();
  return WriteWholeFile(path, text.data(), static_cast<int64_t>(text.size()), 0) ==
         static_cast<int64_t>(text.size());
}

// Writes the recorded messages as text, one line each. An empty log gives false and leaves any
// earlier file alone.
bool WriteNetLogFile() {
  gNetHooks.LockNetSession();
  // The count is taken once under the lock; messages logged after that are not included.
  const int32_t count = gNetHooks.NetLogCount();
  gNetHooks.UnlockNetSession();
  if (count <= 0) return false;
  static const char16_t* const kDirections[] = {u"@4175@Send", u"@4176@Receive", u"@4177@Read"};
  std::string out = "// net log  file\r\n\r\n";
  for (int32_t i = 0; i < count; ++i) {
    NetLogEntry e{};
    // An entry that cannot be fetched is skipped and the rest still written. The limit on the
    // direction matters because it indexes the table of three words above.
    if (!gNetHooks.GetNetLogEntry(i, &e) || e.direction > 2 || e.type == 0) continue;
    const char16_t* direction = ResolveTextId(gLanguageTable, kDirections[e.direction], true);
    AppendLatin1(out, direction != nullptr ? direction : u"");
    // The time is cut to whole thousands, so 12345 is written as 12.
    out += " at " + std::to_string(e.time / 1000) + " Id=" + std::to_string(e.type) +
           ", who=" + std::to_string(e.player) + ", size=" + std::to_string(e.size) +
           ", data=" + std::to_string(e.subtype) + "\r\n";
  }
  char16_t path[PATH_CHARACTERS];
  if (!BuildPath(path, PATH_CHARACTERS, FOLDER_SAVE, u"%s", NET_LOG_FILE)) return false;
  return WriteWholeFile(path, out.data(), static_cast<int64_t>(out.size()), 0) == static_cast<int64_t>(out.size());
}

// Debug commands need the switch on, game kind 0 and no active network game. The state is asked at
// each key press, so they stop working as soon as one of these changes.
bool DebugCommandsAllowed() { return gDebugCommands != 0 && gGameKind == 0 && gNetGameActive == 0; }

// Accepts a bare file name only: no folder separator, drive colon or control character, and not an
// empty name.
bool IsPlainFileName(const char16_t* name) {
  if (name == nullptr || name[0] == 0) return false;
  for (const char16_t* c = name; *c != 0; ++c) {
    if (*c == u'/' || *c == u'\\' || *c == u':' || *c < 32) return false;
  }
  for (const char16_t* c = name; *c != 0; ++c) {
    // Two dots in a row are refused wherever they stand, so "a..b" fails while "a.b" passes.
    // Reading c[1] reaches the terminator at most.
    if (c[0] == u'.' && c[1] == u'.') return false;
  }
  return true;
}

// Writes each text in use of the language table as a Context line with its slot number. Empty
// slots are left out without renumbering, so the numbers in the file still match the table.
bool WriteContextFile(const char16_t* name) {
  if (!IsPlainFileName(name)) return false;
  char16_t path[PATH_CHARACTERS];
  if (!BuildPath(path, PATH_CHARACTERS, FOLDER_DATA, u"%s", name)) return false;
  std::string out = "// context file\r\n\r\n";
  // Static to keep the large buffer off the stack; it is overwritten for each text, so the result
  // is appended at once.
  static char narrow[4 * FORMAT_BUFFER_SIZE + 4];
  for (int32_t i = 0; i < gLanguageTable.used && i < gLanguageTable.capacity; ++i) {
    const char16_t* text = gLanguageTable.texts[i].text;
    if (text == nullptr || text[0] == 0) continue;
    WideToNarrow(text, narrow, sizeof narrow - 1);
    out += "Context(" + std::to_string(i) + ",\"";
    AppendEscaped(out, narrow);
    out += "\")\r\n";
  }
  return WriteWholeFile(path, out.data(), static_cast<int64_t>(out.size()), 0) == static_cast<int64_t>(out.size());
}

// Runs one typed line and returns whether its command succeeded. Blank and refused lines are
// counted and redrawn as well, so the screen is brought up to date on each way out.
bool RunConsoleCommand(const char16_t* line) {
  ++gConsoleCount;
  if (line == nullptr || line[0] == 0) {
    Redraw();
    return false;
  }
  // The line is read as one statement: "77 1 5 3" or "77,1,5,3" becomes
  // Console(77,1,5,3).
  std::u16string call = u"Console(";
  int32_t tokens = 0;
  bool inToken = false;
  for (const char16_t* c = line; *c != 0; ++c) {
    // Brackets count as separators too, so "77(1,5,3)" reads like "77 1 5 3" and a typed bracket
    // cannot close the statement early.
    const bool separator = *c == u' ' || *c == u',' || *c == u'\t' || *c == u'(' || *c == u')';
    if (separator) {
      inToken = false;
      continue;
    }
    // The comma is written when a new token begins, not at the separator, so "77,, 1" becomes
    // Console(77,1) without an empty argument.
    if (!inToken) {
      if (tokens >= 1) call += u',';
      ++tokens;
      inToken = true;
    }
    call += *c;
  }
  call += u")";
  if (tokens == 0) {
    Redraw();
    return false;
  }
  struct Result {
    bool ok = false;
    bool badToken = false;
  };
  // The two callbacks capture nothing and can reach the result only because it is static. For the
  // same reason it keeps its values between calls and must be cleared before each line.
  static Result result;
  result = Result{};
  ScriptFile reader;
  // The labels of the game data file name numbers: "$name".
  reader.labels = gGameDataLabels;
  SetScriptErrorHandler(&reader, [](ScriptFile*) { result.badToken = true; });
  SetScriptLineHandler(&reader, [](ScriptFile* sf) {
    // Token 0 is the statement's own keyword; the command's tokens follow.
    ConsoleLine c;
    c.sf = sf;
    // For "77 1 5 3" the script has five tokens, the count is 4 and the numbers are 77, 1, 5 and
    // 3. The count is not cut to the eight stored numbers, so an overlong line still fails the
    // exact tests of the commands.
    c.count = sf->tokenCount - 1;
    for (int32_t k = 0; k < c.count && k < ConsoleLine::kNumbers; ++k) c.numbers[k] = GetTokenNumber(sf, k + 1);
    // A label that does not exist refuses the line.
    result.ok = !result.badToken && RunConsoleLine(c);
  });
  RunScriptText(&reader, call.c_str(), static_cast<int>(call.size()));
  FreeScriptFile(&reader);
  Redraw();
  return result.ok;
}

// Asks for one line and runs it. The console count rises once per prompt: here when the box is
// cancelled, otherwise inside RunConsoleCommand.
void RunDebugCommand(int32_t) {
  if (!DebugCommandsAllowed()) return;
  static char16_t text[kConsoleChars + 1];
  text[0] = 0;
  // The entry box opens only with a font; any character may be typed.
  SetDialogFont(&gTextEntryDialog, kConsoleFont);
  SetDialogCharFilter(&gTextEntryDialog, ENTRY_FILTER_NONE);
  SetDialogMaxLength(&gTextEntryDialog, ENTRY_MAX_LENGTH);
  const bool answered = AskText(&gTextEntryDialog, text, u"@4174@Command:", u"", kConsoleChars);
  if (!answered) {
    ++gConsoleCount;
    Redraw();
    return;
  }
  RunConsoleCommand(text);
}

// Fills the key list when the debug overlay opens. The widget is created at the first opening
// only; later openings empty it and fill it again, so the rows do not pile up.
void BuildKeyCommandTable(int32_t screen) {
  SetCurrentScreen(screen);
  ListWidget* w = &gKeyCommandList;
  if (w->rowCapacity == 0) CreateListWidget(w, 32);
  ResetListRows(w, 0);
  SetListScreen(w, screen);
  // The empty rectangle gives the list no area in the window; its rows serve the keys alone.
  SetListRect(w, Rect{0, 0, 0, 0});
  bool first = true;
  for (const KeyCommand& k : kKeyCommands) {
    // The emptied list already has a current row for the first command, so a row is added only
    // from the second on.
    if (!first) AddRow(w);
    first = false;
    SetCurrentRowPosition(w, 1, 99999);
    SetCurrentRowFlags(w, ROW_SELECTABLE);
    SetCurrentRowValue(w, k.value);
    // The key code is kept as row data, apart from the row value that the callback receives.
    SetCurrentRowData(w, k.key);
    SetCurrentRowCallback(w, k.onClick);
  }
}

void PaintDebugOverlay(int32_t screen, int32_t) {
  if (PreferenceWord(PREF_DEBUG_IDS) == 0) return;
  SetCurrentScreen(screen);
  PushFont(1);
  SetFontColour(0xFFFFFFFFu);
  const int32_t h = TextExtent(nullptr, -1);
  char16_t text[FORMAT_BUFFER_SIZE];
  const int32_t key = gKeyCode;
  // Control codes and the blank are shown as a blank; the number after it still identifies them,
  // so Ctrl+R appears as ' ' (18).
  const int32_t shown = key > 32 && key < 0x10000 ? key : u' ';
  FormatN(FORMAT_BUFFER_SIZE, text, u"Current character '%c' (%d):", shown, key);
  DrawTextAt(1, 51, text, nullptr);
  FormatN(FORMAT_BUFFER_SIZE, text, u"Shift status %d:", IsShiftDown() ? 1 : 0);
  // Each line lies one text height plus one pixel below the last: with a height of 12 they start
  // at 51, 64, 77 and 90.
  DrawTextAt(1, 52 + h, text, nullptr);
  FormatN(FORMAT_BUFFER_SIZE, text, u"Ctrl status %d:", IsCtrlDown() ? 1 : 0);
  DrawTextAt(1, 53 + 2 * h, text, nullptr);
  FormatN(FORMAT_BUFFER_SIZE, text, u"FPS %d:", gMeasuredFps);
  DrawTextAt(1, 54 + 3 * h, text, nullptr);
  // Colour and font are put back in the reverse order of their setting, so that the next painter
  // finds them as they were.
  RestoreFontColour();
  PopFont();
}

namespace {

// Screen 7: the test pop-up.
void PaintTestMenu(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  Rect r{200, 200, 440, 240};
  DrawPopupFrame(&r);
  PushFont(4);
  DrawTextAt(210, 210, u"Test", nullptr);
  PopFont();
}

// The hooks take functions, so these two wrap the variables and are asked for the current value at
// each call.
bool EditorOn() { return gEditorMode != 0; }
bool LoadAllHuman() { return gLoadAllHuman != 0; }

}  // namespace

// Connects the overlay, the test pop-up and the two hooks. It only stores callbacks: the key table
// itself is built later, by OnOpen.
void InstallKeyCommands() {
  ScreenCallbackSet& overlay = gScreenCallbacks[SCREEN_DEBUG_OVERLAY];
  overlay.OnOpen = BuildKeyCommandTable;
  overlay.OnDraw = PaintDebugOverlay;
  overlay.OnClose = CloseScreenDefault;
  gScreenCallbacks[SCREEN_TEST_MENU].OnDraw = PaintTestMenu;
  gGameHooks.EditModeActive = EditorOn;
  gSaveHooks.AllHumanSwitch = LoadAllHuman;
}

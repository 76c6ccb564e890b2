#include "ui/frame/key_commands.h"

#include <cstring>
#include <string>

#include "engine/engine_dx9.h"
#include "engine/entry_dialog.h"
#include "engine/files.h"
#include "engine/fonts.h"
#include "engine/language.h"
#include "engine/list_widget.h"
#include "engine/screens.h"
#include "engine/script_file.h"
#include "engine/string_convert.h"
#include "engine/text_draw.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/save/save_game.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/startup/rule_conditions.h"
#include "game/state/hooks.h"
#include "game/state/new_game.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/move_undo.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/music_video.h"
#include "ui/frame/popup_art.h"
#include "ui/frame/screen_ids.h"
#include "ui/front_end/save_load.h"
#include "ui/map/map_view.h"
#include "ui/map/move_paths.h"
#include "ui/tutorial/tutorial_interpreter.h"
#include "ui/tutorial/tutorial_script.h"

ListWidget gKeyCommandList;
uint8_t gEditorMode = 0;
uint32_t gConsoleCount = 0;
int32_t gLoadAllHuman = 0;

namespace {

constexpr int32_t kPrefConsoleDisplay = 14;
constexpr int32_t kPrefArrowDisplay = 39;
constexpr int32_t kPrefLoadOverride = 43;
constexpr int32_t kConsoleChars = 1536;

constexpr int32_t Ctrl(char c) { return c - 'A' + 1; }

void Redraw() { RedrawScreens(0, 1); }

void TogglePreference(int32_t word) {
  gPrefs.words[word] = gPrefs.words[word] != 0 ? 0 : 1;
}

bool ConsoleKeys() { return DebugCommandsAllowed() && !IsInterfaceBusy(); }

// --- the commands ---

void ResumeTurn(int32_t) {
  if (IsInterfaceBusy() || gPhase != PHASE_PARKED) return;
  gPhase = gParkedPhase;
  RefreshScreen(SCREEN_GAME_BAR, true);
  LayoutScreens();
  Redraw();
}

void ParkTurn(int32_t) { gPhaseRequest = 1; }

void StopTutorialKey(int32_t) {
  if (!TutorialRunning()) return;
  ClearTutorial();
  Redraw();
}

void GotoRegionKey(int32_t) {
  if (IsInterfaceBusy()) return;
  const int32_t n = PromptForInteger(u"@847@Goto region number");
  if (PromptAnswerRefused() || n <= 0 || !IsMapArea(static_cast<uint32_t>(n))) return;
  CenterViewOnRegion(static_cast<uint32_t>(n), 1, -1);
}

void ToggleConsoleDisplay(int32_t) {
  if (!ConsoleKeys()) return;
  TogglePreference(kPrefConsoleDisplay);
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

void EditorDeleteAreaUnits(int32_t) {
  if (!ConsoleKeys() || gEditorMode == 0) return;
  const uint32_t area = RegionAtScreen(SCREEN_MAP, gMouseX, gMouseY);
  if (!IsMapArea(area)) return;
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    if (gUnits[u].type > 0 && IsLiveUnit(u) && gUnits[u].area == area) DeleteUnit(u, true, true);
  }
  Redraw();
}

void ToggleArrowDisplay(int32_t) {
  if (!DebugCommandsAllowed() || PreferenceWord(kPrefConsoleDisplay) == 0) return;
  TogglePreference(kPrefArrowDisplay);
  Redraw();
}

// The network message log belongs to the network layer, which keeps none in
// this build: there is nothing to start or write.
void ShowNetLog(int32_t) {}

void LeaveNetworkGameKey(int32_t) { gNetHooks.LeaveNetworkGame(999); }

void SendTestNetMessage(int32_t) {
  if (!DebugCommandsAllowed()) return;
  gNetHooks.SendToPlayerId(0, 1, 2, nullptr, 0);
}

void CaptureThumbnailKey(int32_t) { CaptureSaveThumbnail(0); }

void StackUndoKey(int32_t) {
  if (IsInterfaceBusy()) return;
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

void DebugAttackKey(int32_t value) {
  if (!DebugCommandsAllowed()) return;
  const uint32_t area = gHoverArea;
  if (value == KEY_DEBUG_ATTACKERS) {
    if (!IsMapArea(area)) return;
    uint32_t owner = PLAYER_COUNT;
    for (uint32_t u = 1; u < UnitLimit() && owner == PLAYER_COUNT; ++u) {
      if (IsLiveUnit(u) && gUnits[u].area == area) owner = gUnits[u].owner;
    }
    if (owner >= PLAYER_COUNT) return;
    AddAreaUnitsToSelection(area, owner, 16, 0, 999, true);
    SetAttackTarget(0, static_cast<int32_t>(owner), 0);
  } else if (value == KEY_DEBUG_TARGET) {
    if (IsMapArea(area)) SetAttackTarget(area, 0, 0);
  }
}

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

bool InPlayerRange(int32_t p) { return p >= 1 && p < static_cast<int32_t>(PLAYER_COUNT); }
bool InTypeRange(int32_t t) { return IsUnitType(static_cast<uint32_t>(t)); }

bool CreateUnitsCommand(int32_t player, int32_t type, int32_t count) {
  const uint32_t area = gSelection.heldArea;
  if (!InPlayerRange(player) || !InTypeRange(type) || count <= 0 || count > 999 || !IsMapArea(area)) return false;
  const uint32_t nation = PlayerHomeNation(static_cast<uint32_t>(player));
  for (int32_t i = 0; i < count; ++i) {
    CreateUnits(static_cast<uint32_t>(type), static_cast<uint32_t>(player), nation, area, false, true, 0);
  }
  return true;
}

bool DeleteUnitCommand(int32_t unit) {
  if (unit <= 0 || !IsLiveUnit(static_cast<uint32_t>(unit))) return false;
  DeleteUnit(static_cast<uint32_t>(unit), true, true);
  return true;
}

void AppendEscaped(std::string& out, const char* text) {
  for (const char* c = text; *c != 0; ++c) {
    if (*c == '"' || *c == '\\') out += '\\';
    out += *c;
  }
}

}  // namespace

bool DebugCommandsAllowed() { return gDebugCommands != 0 && gGameKind == 0 && gNetGameActive == 0; }

bool IsPlainFileName(const char16_t* name) {
  if (name == nullptr || name[0] == 0) return false;
  for (const char16_t* c = name; *c != 0; ++c) {
    if (*c == u'/' || *c == u'\\' || *c == u':' || *c < 32) return false;
  }
  for (const char16_t* c = name; *c != 0; ++c) {
    if (c[0] == u'.' && c[1] == u'.') return false;
  }
  return true;
}

bool WriteContextFile(const char16_t* name) {
  if (!IsPlainFileName(name)) return false;
  char16_t path[PATH_CHARACTERS];
  if (!BuildPath(path, PATH_CHARACTERS, FOLDER_DATA, u"%s", name)) return false;
  std::string out = "// context file\r\n\r\n";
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

bool RunConsoleCommand(const char16_t* line) {
  ++gConsoleCount;
  if (line == nullptr || line[0] == 0) return false;
  struct Result {
    bool ok = false;
  };
  static Result result;
  result = Result{};
  ScriptFile reader;
  SetScriptLineHandler(&reader, [](ScriptFile* sf) {
    // Token 0 is the statement's own keyword; the command's tokens follow.
    const int32_t n = sf->tokenCount - 1;
    auto number = [sf, n](int k) { return k < n ? GetTokenNumber(sf, k + 1) : 0; };
    switch (number(0)) {
      case 77:
        result.ok = n == 4 && CreateUnitsCommand(number(1), number(2), number(3));
        break;
      case 83:
        if (n == 2) {
          gPrefs.words[kPrefLoadOverride] = static_cast<uint32_t>(number(1));
          result.ok = true;
        }
        break;
      case 84:
        if (n == 3 && number(1) >= 0 && number(2) >= 0) {
          TriggerEventVideo(static_cast<uint32_t>(number(1)), static_cast<uint32_t>(number(2)), true);
          result.ok = true;
        }
        break;
      case 85:
        result.ok = n == 2 && DeleteUnitCommand(number(1));
        break;
      case 87:
        if (n == 2 && number(1) > 0 && TutorialRunning()) {
          JumpToTutorialStep(number(1));
          result.ok = true;
        }
        break;
      case 91:
        if (n == 2) {
          gLoadAllHuman = number(1);
          result.ok = true;
        }
        break;
      case 92:
        if (n == 2) {
          char16_t name[SCRIPT_TEXT_MAX];
          GetTokenText(sf, 2, name, SCRIPT_TEXT_MAX);
          result.ok = WriteContextFile(name);
        }
        break;
      default:
        break;
    }
  });
  // The line is read as one statement: "77 1 5 3" or "77,1,5,3" becomes
  // Console(77,1,5,3).
  std::u16string call = u"Console(";
  int32_t tokens = 0;
  bool inToken = false;
  for (const char16_t* c = line; *c != 0; ++c) {
    const bool separator = *c == u' ' || *c == u',' || *c == u'\t' || *c == u'(' || *c == u')';
    if (separator) {
      inToken = false;
      continue;
    }
    if (!inToken) {
      if (tokens >= 1) call += u',';
      ++tokens;
      inToken = true;
    }
    call += *c;
  }
  call += u")";
  if (tokens == 0) return false;
  RunScriptText(&reader, call.c_str(), static_cast<int>(call.size()));
  FreeScriptFile(&reader);
  Redraw();
  return result.ok;
}

void RunDebugCommand(int32_t) {
  if (!DebugCommandsAllowed()) return;
  static char16_t text[kConsoleChars + 1];
  text[0] = 0;
  const bool answered = AskText(&gTextEntryDialog, text, u"@4174@Command:", u"", kConsoleChars);
  if (!answered) {
    ++gConsoleCount;
    return;
  }
  RunConsoleCommand(text);
}

void BuildKeyCommandTable(int32_t screen) {
  SetCurrentScreen(screen);
  ListWidget* w = &gKeyCommandList;
  if (w->rowCapacity == 0) CreateListWidget(w, 32);
  ResetListRows(w, 0);
  SetListScreen(w, screen);
  SetListRect(w, Rect{0, 0, 0, 0});
  bool first = true;
  for (const KeyCommand& k : kKeyCommands) {
    if (!first) AddRow(w);
    first = false;
    SetCurrentRowPosition(w, 1, 99999);
    SetCurrentRowFlags(w, ROW_SELECTABLE);
    SetCurrentRowValue(w, k.value);
    SetCurrentRowData(w, k.key);
    SetCurrentRowCallback(w, k.onClick);
  }
}

void PaintDebugOverlay(int32_t screen, int32_t) {
  if (PreferenceWord(kPrefConsoleDisplay) == 0) return;
  SetCurrentScreen(screen);
  PushFont(1);
  SetFontColour(0xFFFFFFFFu);
  const int32_t h = TextExtent(nullptr, -1);
  char16_t text[FORMAT_BUFFER_SIZE];
  const int32_t key = gKeyCode;
  const int32_t shown = key > 32 && key < 0x10000 ? key : u' ';
  FormatN(FORMAT_BUFFER_SIZE, text, u"Current character '%c' (%d):", shown, key);
  DrawTextAt(1, 51, text, nullptr);
  FormatN(FORMAT_BUFFER_SIZE, text, u"Shift status %d:", IsShiftDown() ? 1 : 0);
  DrawTextAt(1, 52 + h, text, nullptr);
  FormatN(FORMAT_BUFFER_SIZE, text, u"Ctrl status %d:", IsCtrlDown() ? 1 : 0);
  DrawTextAt(1, 53 + 2 * h, text, nullptr);
  FormatN(FORMAT_BUFFER_SIZE, text, u"FPS %d:", gMeasuredFps);
  DrawTextAt(1, 54 + 3 * h, text, nullptr);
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

bool EditorOn() { return gEditorMode != 0; }
bool LoadAllHuman() { return gLoadAllHuman != 0; }

}  // namespace

void InstallKeyCommands() {
  ScreenCallbackSet& overlay = gScreenCallbacks[SCREEN_DEBUG_OVERLAY];
  overlay.OnOpen = BuildKeyCommandTable;
  overlay.OnDraw = PaintDebugOverlay;
  overlay.OnClose = CloseScreenDefault;
  gScreenCallbacks[SCREEN_TEST_MENU].OnDraw = PaintTestMenu;
  gGameHooks.EditModeActive = EditorOn;
  gSaveHooks.AllHumanSwitch = LoadAllHuman;
}

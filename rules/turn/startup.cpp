/*
 * Takes the program from its first settings to its exit clean-up, with RunGame setting the order.
 * Preference words are read first, command-line switches then override them, and the result
 * decides the window, texture format and size. Screens are registered from one table joined to the
 * interface's callbacks, and their positions are worked out from the back-buffer size. The hook
 * installation at the start lets lower layers call the rules without depending on them. A single
 * flag, gRunning, carries the wish to stop from the close question or a stop signal to the loops,
 * and normal exit writes the settings before releasing anything.
 */
#include "rules/turn/startup.h"

#include "rules/combat/battle_driver.h"

#include <cstdio>
#include <cstring>

#include "engine/engine_dx9.h"
#include "engine/entry_dialog.h"
#include "engine/fatal.h"
#include "engine/files.h"
#include "engine/heap.h"
#include "engine/language.h"
#include "engine/list_widget.h"
#include "engine/media.h"
#include "engine/menu_buttons.h"
#include "engine/primitives.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "engine/script_file.h"
#include "engine/sound_table.h"
#include "engine/text_lines.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/state/hooks.h"
#include "game/startup/load_progress.h"
#include "game/startup/preferences.h"
#include "game/records/records.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/stop_signals.h"
#include "platform/system_info.h"
#include "platform/utf8.h"
#include "rules/economy/economy_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/lobby_settings.h"
#include "rules/turn/message_log.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/replay_recorder.h"
#include "rules/war_end/surrender.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/movement/movement_hooks.h"
#include "rules/turn/unit_dice.h"

uint8_t gRunning = 1;
// Stays 0 until start-up has loaded its data, so a close request during the intro videos ends the
// program without a question.
uint8_t gConfirmExitArmed;
uint8_t gNoReplay;
uint32_t gNoOpportunityFire;
uint32_t gNoAirOpportunityFire;
uint8_t gDebugCommands;
uint8_t gAiAutoSave;
char gLoadOnStart[LOAD_ON_START_CHARACTERS];
char16_t gVersionText[VERSION_TEXT_CHARACTERS];
uint32_t gScrollCalibration;
// Owned here: RunGame allocates the widgets and ReleaseResources deletes them. An entry is null
// before that allocation and after the release.
ListWidget* gProdDay[PROD_DAY_WIDGETS];
uint32_t gUnitDisplayMode;
EntryDialog gTextEntryDialog;
EntryDialog gChatEntryDialog;

namespace {

// The game's name, as its title screen shows it. (A saved game keeps its
// own signature text, which the file format fixes.)
constexpr char16_t kWindowTitle[] = u"Ostravo";
constexpr char16_t kWindowClass[] = u"OstravoClass";
constexpr int32_t kIconResource = 130;
constexpr uint32_t kHeapStart = 2000000;
constexpr uint32_t kHeapStep = 100000;
constexpr uint64_t kSmallMemory = 640000000;
constexpr int32_t kGameBarHeight = 50;
constexpr int32_t kMenuButtons = 1000;
constexpr int32_t kGameEvents = 1000;
constexpr int32_t kProdDayRows = 500;
constexpr uint32_t kInputBoxPicture = 68000;
constexpr uint32_t kCancelButtonPicture = 67020;
constexpr uint32_t kAcceptButtonPicture = 67025;

// These two objects have static storage, but InitMenuSystem and InitGameEventList must set them up
// before use. ReleaseResources puts the event list back to its empty state.
ButtonTable gButtonTableObject;
GameEventList gGameEventListObject;

// --- the screen table -------------------------------------------------------

// Slots that stand for "a callback that does nothing" or "one that only
// returns 0" when the interface leaves them empty.
constexpr uint32_t kAwayNothing = 1;
constexpr uint32_t kDragNothing = 2;
constexpr uint32_t kButtonZero = 4;

// One row of the screen table. The id is also the index into gScreenCallbacks, so it must be valid
// there; layer and flags go to the screen manager unchanged, while defaults is used only by
// RegisterGameScreens.
struct ScreenEntry {
  int32_t id;
  int32_t layer;
  uint32_t flags;
  uint32_t defaults;
};

// The row order is the registration order and is not sorted by id: 25 comes before 12, and 36
// follows 18. Ids 32 and 46 are absent because the two entry dialogs register under them
// separately.
constexpr ScreenEntry kScreens[] = {
    {1, 100, 1, 0},
    {2, 500, 0, kAwayNothing | kDragNothing},
    {3, 500, 0, kAwayNothing | kDragNothing},
    {4, 710, 0, kAwayNothing | kDragNothing},
    {5, 2000, 4, 0},
    {6, 1990, 4, 0},
    {7, 1000, 4, 0},
    {8, 800, 4, 0},
    {9, 600, 0, 0},
    {10, 600, 0, 0},
    {11, 600, 0, 0},
    {25, 610, 0, 0},
    {12, 1990, 4, 0},
    {13, 510, 4, 0},
    {14, 520, 0, 0},
    {15, 700, 1, 0},
    {16, 700, 1, kAwayNothing},
    {17, 710, 1, kAwayNothing},
    {18, 810, 1, kAwayNothing},
    {36, 810, 1, 0},
    {19, 700, 1, kAwayNothing},
    {20, 700, 1, 0},
    {21, 700, 1, 0},
    {22, 1000, 129, 0},
    {23, 1000, 1, 0},
    {24, 700, 1, 0},
    {26, 610, 0, 0},
    {27, 1000, 0, 0},
    {28, 1010, 1, 0},
    {29, 900, 1, 0},
    {30, 700, 0, 0},
    {31, 700, 0, 0},
    {33, 810, 0, 0},
    {34, 700, 0, kAwayNothing},
    {35, 2100, 2, 0},
    {37, 710, 0, 0},
    {38, 710, 0, 0},
    {39, 900, 2, 0},
    {40, 810, 1, 0},
    {41, 800, 1, 0},
    {42, 820, 1, 0},
    {43, 815, 1, 0},
    {44, 850, 385, kButtonZero},
    {47, 700, 1, 0},
    {48, 700, 1, 0},
};

// Registered in place of an empty slot, so that the screen manager receives a real function rather
// than null.
void DoNothingAt(int32_t, int32_t, int32_t) {}
int32_t ReturnZero(int32_t, int32_t, int32_t, int32_t) { return 0; }

// Adapts LayoutScreens to the layout hook, which takes no result.
void LayoutHook() { LayoutScreens(); }
void ClickSound() { gInterfaceHooks.PlayClickSound(); }
void ArrowCursor() { gInterfaceHooks.SetArrowCursor(); }


// The dat folder is made before the save folder, since a directory can only be created once its
// parent exists. The results are ignored: a folder that already exists is the normal case, and a
// real failure shows up when the files are written.
void MakeSaveFolder() {
  char16_t folder[PATH_CHARACTERS];
  FormatN(PATH_CHARACTERS, folder, u"%s\\dat", gInstallFolder);
  PlatformCreateDirectory(folder);
  FormatN(PATH_CHARACTERS, folder, u"%s\\%s", gInstallFolder, FolderOfKind(FOLDER_SAVE));
  PlatformCreateDirectory(folder);
}

// Writes the file whole through a temporary file, so that a failed write
// leaves the old one; a failure leaves a line in the message log.
void WriteOrLog(const char16_t* name, const void* data, int64_t size) {
  if (WriteSetupFile(name, data, static_cast<size_t>(size))) return;
  char16_t line[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, line, u"Could not write %s", name);
  AddLogLine(line);
  // The line also goes to stderr because the log may be about to vanish: at exit ReleaseResources
  // frees the messages soon after the files are written.
  std::fprintf(stderr, "%s\n", Utf16ToUtf8(line).c_str());
}

// The rest of the argument after the switch, or nothing when the argument
// does not begin with it.
bool ValueOf(const std::string& argument, const char* name, std::string* value) {
  const size_t n = std::strlen(name);
  if (argument.compare(0, n, name) != 0) return false;
  *value = argument.substr(n);
  return true;
}

// Callers may pass null for the list when they do not want the messages.
void Problem(std::vector<std::u16string>* problems, const char16_t* text) {
  if (problems != nullptr) problems->push_back(text);
}

// Hands ReleaseResources to the fatal path, which can therefore run it at a point where only part
// of start-up has been done.
void FatalStartup(const char16_t* text) { FatalError(text, ReleaseResources); }

// Adds a margin of 10 pixels on each side. A box from 100 to 200 becomes a screen at 90 with a
// size of 120, which reaches to 210.
void PlaceGrown(int32_t id, const Rect& r) {
  SetScreenPosition(id, r.left - 10, r.top - 10);
  SetScreenSize(id, r.right - r.left + 20, r.bottom - r.top + 20);
}

}  // namespace

// --- command line and settings ---------------------------------------------

void ApplyCommandLine(const std::vector<std::string>& arguments, DisplayChoice* display,
                      std::vector<std::u16string>* problems) {
  // Compares whole arguments, so "-a" is not found inside a longer switch. Because each switch is
  // looked up in turn, the order on the command line has no influence on which of two opposing
  // switches wins.
  auto has = [&](const char* name) {
    for (const std::string& a : arguments) {
      if (a == name) return true;
    }
    return false;
  };
  if (has("-noreplay")) gNoReplay = 1;
  if (has("-noopp")) gNoOpportunityFire = 1;
  if (has("-noairopp")) gNoAirOpportunityFire = 1;
  if (has("-w")) display->fullScreen = false;
  if (has("-con")) gDebugCommands = 1;
  if (has("-full")) display->fullScreen = true;
  if (has("-a")) gAiAutoSave = 1;
  if (has("-16")) display->textureFormat = TEXTURE_FORMAT_16;
  // Also sets force32, which RunGame stores as graphic quality 2, so the choice carries over to
  // later runs through the preference file.
  if (has("-32")) {
    display->textureFormat = TEXTURE_FORMAT_32;
    display->force32 = true;
  }
  // The switches with values are matched by their beginning, in argument order. When one is
  // repeated, the last value that fits is kept, and a refused one leaves the earlier value in
  // place.
  for (const std::string& a : arguments) {
    std::string value;
    if (ValueOf(a, "-load", &value)) {
      // The size is counted in UTF-8 bytes and one place is needed for the terminator, so the
      // longest accepted name is 511 bytes.
      if (value.size() >= static_cast<size_t>(LOAD_ON_START_CHARACTERS)) {
        Problem(problems, u"-load: the file name is too long and was ignored.");
      } else {
        std::memcpy(gLoadOnStart, value.c_str(), value.size() + 1);
      }
    } else if (ValueOf(a, "-savepath", &value)) {
      std::u16string folder = Utf8ToUtf16(value);
      // The save folder must end in a separator because file names are appended to it. It is added
      // before the length test, so the test covers the text that is really stored.
      if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder.push_back(u'\\');
      if (folder.size() >= static_cast<size_t>(SAVE_FOLDER_CHARS)) {
        Problem(problems, u"-savepath: the folder name is too long and was ignored.");
      } else {
        WideCopyN(gSaveFolder, SAVE_FOLDER_CHARS, folder.c_str());
      }
    }
  }
}

// The preference packs the width in the low 16 bits and the height in the high 16 bits: 0x04380780
// gives 1920 x 1080. The limits replace both values together, so a stored 1000 x 900 becomes 1024
// x 768, not 1024 x 900.
void ChooseWindowSize(int32_t* width, int32_t* height) {
  uint32_t* prefs = gPrefs.words;
  const uint32_t word = prefs[PREF_WINDOW_SIZE];
  int32_t w = static_cast<int32_t>(word & 0xFFFFu);
  int32_t h = static_cast<int32_t>(word >> 16);
  // The value -1 needs its own test: unpacked it reads as 65535 x 65535, which would otherwise
  // fall into the upper limit and open the largest window instead of the default one.
  if (word == 0xFFFFFFFFu || w < 1024 || h < 768) {
    w = 1024;
    h = 768;
  } else if (w > 6400 || h > 4800) {
    w = 6400;
    h = 4800;
  }
  prefs[PREF_WINDOW_SIZE] = static_cast<uint32_t>(w) | (static_cast<uint32_t>(h) << 16);
  *width = w;
  *height = h;
}

// --- screens ----------------------------------------------------------------

const std::vector<int32_t>& GameScreenOrder() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const std::vector<int32_t> order = [] {
    std::vector<int32_t> ids;
    for (const ScreenEntry& e : kScreens) ids.push_back(e.id);
    return ids;
  }();
  return order;
}

void RegisterGameScreens() {
  for (const ScreenEntry& e : kScreens) {
    const ScreenCallbackSet& c = gScreenCallbacks[e.id];
    ScreenPointFn away = c.OnMouseAway != nullptr ? c.OnMouseAway : ((e.defaults & kAwayNothing) ? DoNothingAt : nullptr);
    ScreenPointFn drag = c.OnDrag != nullptr ? c.OnDrag : ((e.defaults & kDragNothing) ? DoNothingAt : nullptr);
    ScreenMouseFn button = c.OnMouseButton != nullptr ? c.OnMouseButton : ((e.defaults & kButtonZero) ? ReturnZero : nullptr);
    RegisterScreen(e.id, c.OnDraw, c.OnMouseOver, button, nullptr, e.layer);
    SetScreenCallbacks(e.id, c.OnOpen, c.OnClose, away, drag, c.OnKey);
    SetScreenFlags(e.id, e.flags);
  }
  SetScreenPosition(7, 100, 100);
  RegisterEntryDialog(&gTextEntryDialog, 32);
  RegisterEntryDialog(&gChatEntryDialog, 46);
}

namespace {
constexpr int32_t kFrontEndWidth = 1024;
constexpr int32_t kFrontEndHeight = 768;
// Main menu, preferences, game options, save, load, credits, language.
constexpr int32_t kFrontEndScreens[] = {1, 18, 36, 37, 38, 41, 42};
}  // namespace

// Can be run again whenever the window size changes, as everything is derived from gScreenWidth
// and gScreenHeight. The exceptions are the chat window and the production drag offset, which are
// set only while they still hold their unset values, so that a later layout does not undo a move.
bool LayoutScreens() {
  const int32_t w = gScreenWidth;
  const int32_t h = gScreenHeight;
  const int32_t b = kGameBarHeight;
  for (int32_t id : {1, 5, 6, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 27, 28, 29, 30, 31, 34, 35, 36, 37, 38, 39, 40,
                     41, 42, 43, 47, 48}) {
    SetScreenPosition(id, 0, 0);
    SetScreenSize(id, w, h);
  }
  // The front-end screens are drawn for 1024 x 768: in a larger window that
  // layout sits in the middle, with black around it.
  const int32_t originX = w > kFrontEndWidth ? (w - kFrontEndWidth) / 2 : 0;
  const int32_t originY = h > kFrontEndHeight ? (h - kFrontEndHeight) / 2 : 0;
  for (int32_t id : kFrontEndScreens) SetScreenOrigin(id, originX, originY);
  const ScreenGeometry& g = gScreenGeometry;
  // With a split view at width 1600, screen 2 covers 0 to 800 and screen 3 starts at 800. Without
  // it both take the full width from 0. Either way they begin below the game bar.
  const int32_t m = g.splitView ? w / 2 : w;
  SetScreenPosition(2, 0, b);
  SetScreenSize(2, m, h - b);
  SetScreenPosition(3, w - m, b);
  SetScreenSize(3, m, h - b);
  SetScreenPosition(4, g.productionInset.left, g.productionInset.top);
  SetScreenSize(4, g.productionInset.right, g.productionInset.bottom);
  SetScreenPosition(7, 100, 100);
  SetScreenSize(7, w - 200, h - 200);
  SetScreenPosition(8, 0, 0);
  SetScreenSize(8, w, b);
  for (int32_t box = 0; box < 3; ++box) PlaceGrown(9 + box, g.unitBoxes[box]);
  SetScreenPosition(12, 0, b);
  SetScreenSize(12, w, h - b);
  SetScreenPosition(13, g.jumpMap.left, g.jumpMap.top);
  SetScreenSize(13, g.jumpMap.right - g.jumpMap.left, g.jumpMap.bottom - g.jumpMap.top);
  // The control screen takes its size from its texture, so this is skipped until the texture table
  // exists and the index lies inside it. A layout that runs before the art is loaded leaves the
  // size alone.
  if (g.combatControlTexture > 0 && gTextureRecords != nullptr && g.combatControlTexture < gEngine.textureCount) {
    SetScreenSize(26, gTextureRecords[g.combatControlTexture].width, gTextureRecords[g.combatControlTexture].height);
  }
  Rect& chat = gScreenGeometry.chatWindow;
  // Four zeros mean that no position has been chosen yet. The window is then centred: at 1600 x
  // 900 it spans 550 to 1050 across and 275 to 625 down.
  if (chat.left == 0 && chat.top == 0 && chat.right == 0 && chat.bottom == 0) {
    chat.left = (w - 500) / 2;
    chat.top = (h - 350) / 2;
    chat.right = chat.left + 500;
    chat.bottom = chat.top + 350;
    SetScreenPosition(44, chat.left, chat.top);
  }
  SetScreenSize(44, 500, 350);
  // Values below -998 mark an offset that was never set; it then starts at zero.
  if (gScreenGeometry.productionDragX < -998) {
    gScreenGeometry.productionDragX = 0;
    gScreenGeometry.productionDragY = 0;
  }
  return true;
}

// Must run after the start-up data load, as it looks the pictures up among the loaded textures.
// Missing art is skipped and the dialog keeps what it had.
void SetUpEntryDialogArt() {
  // "gui/inputbox.bmp": the prompt over the typed text, the two buttons to
  // the right of the text.
  constexpr Rect kPromptBox{12, 12, 348, 38};
  constexpr Rect kTextBox{12, 48, 348, 76};
  const int32_t background = FindTexture(kInputBoxPicture);
  if (background > 0) SetDialogBackground(&gTextEntryDialog, background, true, &kTextBox, &kPromptBox);
  // The two buttons are set in one call, so both pictures have to be present; with only one of
  // them neither is replaced.
  if (FindTexture(kCancelButtonPicture) > 0 && FindTexture(kAcceptButtonPicture) > 0) {
    SetDialogArt(&gTextEntryDialog, static_cast<int32_t>(kCancelButtonPicture),
                 static_cast<int32_t>(kAcceptButtonPicture), 386, 47, 355, 47);
  }
}

// Only ever clears gRunning. The signal takes effect when a loop next calls this, so a
// long-running loop that does not call it would delay the exit.
void HeedStopSignal() {
  if (PlatformStopSignalled()) gRunning = 0;
}

// True means that the exit goes ahead, and gRunning is then already 0. A refusal returns false and
// leaves the flag alone, so the main loop carries on.
bool ConfirmExit() {
  if (!gConfirmExitArmed) {
    gRunning = 0;
    return true;
  }
  if (gInterfaceHooks.AskYesNo(u"@2130@Exit the game?") != 0) {
    gRunning = 0;
    return true;
  }
  return false;
}

intptr_t MainWndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return EngineWndProc(&gEngine, message, wParam, lParam);
}

// Sounds stop first and the heap goes last, because earlier steps may still use memory taken from
// it. The null test lets this run after a start-up that failed before the widgets were made.
void ReleaseResources() {
  StopEverySound();
  for (ListWidget*& widget : gProdDay) {
    if (widget == nullptr) continue;
    DestroyListWidget(widget);
    delete widget;
    // The loop variable is a reference, so this clears the array entry itself and a second call
    // cannot delete the widget twice.
    widget = nullptr;
  }
  gInterfaceHooks.ResetCursor(true);
  FreeMessages();
  FreeReplayRecorder();
  ShutdownEngine();
  DestroyEngine(&gEngine);
  FreeMenuSystem();
  DestroyScreenManager();
  gGameEventListObject = GameEventList{};  // its entries go with the heap
  FreeHeap();
}

// --- files ------------------------------------------------------------------

void ReadPreferenceFiles() {
  // Read once: the start-up data load keeps what the start-up changes in
  // the words from here on (the window size, the graphic quality).
  LoadPreferences(true);
  ReadSetupFile(u"ostravofps.dat", &gScrollCalibration, sizeof gScrollCalibration, true);
}

void ReadNetworkSetupFiles() {
  ReadLobbySettings();
}

// Each file is written on its own, so one failure does not keep the others from being saved. The
// folders are made first because the writes need them.
void WritePreferenceFiles() {
  MakeSaveFolder();
  // 800 bytes are 200 preference words of four bytes each.
  WriteOrLog(u"vunpref.dat", gPrefs.words, 800);
  WriteOrLog(u"ostravofps.dat", &gScrollCalibration, 4);
  WriteOrLog(u"vungame.dat", gPlayerSetup, 1400);
  WriteOrLog(u"playername.dat", gNetPlayerName, sizeof gNetPlayerName);
  WriteOrLog(u"ipaddress.dat", gNetHostAddress, sizeof gNetHostAddress);
  // A port of 0 counts as not set and is not written, which leaves an existing port file as it
  // was.
  if (gNetPort != 0) WriteOrLog(u"ipport.dat", &gNetPort, sizeof gNetPort);
}

namespace {

void PlayGameSound(int32_t category, int32_t kind, int32_t variant, int32_t volume, int32_t loopCount) {
  PlaySoundEntry(category, kind, variant, volume, loopCount);
}

// While a game is saved or loaded: the hourglass; afterwards the arrow, shown.
void SaveLoadCursor(bool wait) {
  SetMouseCursor(wait ? IDC_WAIT : IDC_ARROW, true);
  if (!wait) PlatformShowCursor(true);
}

}  // namespace

// Runs at the very start of RunGame, before anything that loads, saves or draws progress can call
// through these tables.
void InstallRulesHooks() {
  // The load progress bar runs on the frame pump and stops with the program;
  // a step that comes before the next frame is due does not wait for it.
  gLoadProgressHooks.Running = [] {
    // Checking the signal here lets a stop request interrupt the long start-up load, when the main
    // loop is not yet running.
    HeedStopSignal();
    return gRunning != 0;
  };
  gLoadProgressHooks.PumpFrame = [] {
    if (TimeReached(gGameHooks.Milliseconds(), gNextFrameTime)) PumpFrame(0);
  };
  gScenarioHooks.AddMessage = AddMessage;
  gGameHooks.RefillUnitDice = RefillUnitDice;
  InstallEconomyHooks();
  gGameHooks.EvaluateFrozenAreas = EvaluateFrozenAreas;
  // The history recorder is saved with the game and starts again with a new one.
  gSaveHooks.ReplayRecorderChunk = ReplayRecorderChunk;
  // Resets only the recording time index; the lists of events and snapshots are not touched by
  // this hook.
  gGameHooks.ResetReplayTimeIndex = [] { ReplaySetTime(0); };
  gGameHooks.PlaySoundEntry = PlayGameSound;
  gSaveHooks.SetWaitCursor = SaveLoadCursor;
  InstallMovementHooks();
  InstallCombatHooks();
}

// --- the program ------------------------------------------------------------

int RunGame(const std::vector<std::string>& arguments) {
  PlatformWatchStopSignals();
  InstallRulesHooks();
  gRunning = 1;
  WideCopyN(gWindowTitle, WINDOW_NAME_CHARACTERS, kWindowTitle);
  WideCopyN(gWindowClassName, WINDOW_NAME_CHARACTERS, kWindowClass);
  gCloseRequestHook = ConfirmExit;
  gEngine.fixedSize = 1;
  gVideoSkipBits = VIDEO_SKIP_KEY;

  // The install folder: where the data folder holds the marker file; the
  // current directory otherwise, so that no path leaves it.
  if (!FindDataFolder(u"ostravofind.txt")) {
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, PlatformCurrentDirectory().c_str());
  }
  // Has to come before the command line is applied, since the display choice starts from these
  // words and the switches then override it.
  ReadPreferenceFiles();
  uint32_t* prefs = gPrefs.words;
  DisplayChoice display;
  const uint32_t quality = prefs[PREF_GRAPHIC_QUALITY];
  display.textureFormat = quality == 1 ? TEXTURE_FORMAT_16 : TEXTURE_FORMAT_32;
  // Quality 0 leaves the choice open, 1 asks for 16-bit textures, and anything above 1 insists on
  // 32-bit ones.
  display.force32 = quality > 1;
  display.fullScreen = prefs[PREF_SCREEN_MODE] == 0;
  const uint64_t memory = PlatformPhysicalMemory();
  // A memory size of 0 means that it is unknown and does not count as small. The test runs before
  // the switches, so "-32" can still override the reduction.
  if (memory != 0 && memory < kSmallMemory && !display.force32) display.textureFormat = TEXTURE_FORMAT_16;
  std::vector<std::u16string> problems;
  ApplyCommandLine(arguments, &display, &problems);
  // Printed to stderr because no window exists yet to show them in.
  for (const std::u16string& problem : problems) std::fprintf(stderr, "%s\n", Utf16ToUtf8(problem.c_str()).c_str());

  bool heap = false;
  for (uint32_t size = kHeapStart; !heap && size >= kHeapStart; size -= kHeapStep) heap = InitHeap(size);
  if (!heap) FatalStartup(u"@3@Fatal Error: Unable to allocate memory");

  int32_t width = 0;
  int32_t height = 0;
  ChooseWindowSize(&width, &height);
  gTextureFormat = display.textureFormat;
  PlatformSetRendererPreference(static_cast<int32_t>(prefs[PREF_RENDERER]));
  if (!CreateEngineWindow(&gEngine, nullptr, MainWndProc, width, height, display.fullScreen, kIconResource)) {
    FatalStartup(u"@5@Can't init eng win system");
  }
  // Stores the format in use with the same coding as it was read. A run that dropped to 16-bit for
  // lack of memory therefore saves 1 and starts with 16-bit textures next time.
  prefs[PREF_GRAPHIC_QUALITY] = gTextureFormat == TEXTURE_FORMAT_16 ? 1 : (display.force32 ? 2 : 0);
  for (int i = 0; i < 2; ++i) {
    ClearBackBuffer(0xFF000000u);
    PresentBackBuffer();
  }
  SetReservedChannels(gMediaPlayer, 0);
  if (!InitMenuSystem(&gButtonTableObject, kMenuButtons)) FatalStartup(u"@2@Can't init menu system");
  ClearBackBuffer(0xFF000000u);
  if (!CreateScreenManager(SCREEN_CAPACITY, &gScreenManagerObject)) FatalStartup(u"@5@Can't init eng win system");
  if (!InitGameEventList(&gGameEventListObject, kGameEvents)) FatalStartup(u"@6@Error: Can't init game event !!!");
  gMinButtonWidth = 1;
  RegisterGameScreens();
  SetLayoutHook(LayoutHook);
  gScreensLive = 1;

  for (const char16_t* video : {u"brannockintro.wmv", u"quorvelintro.wmv", u"zq.wmv", u"vun_intro.wmv"}) {
    // A negative result means that the video did not start, for instance because the file is
    // absent; the next one is tried and start-up goes on.
    if (PlayVideo(gMediaPlayer, video, -1, -1, nullptr) < 0) continue;
    while (IsVideoPlaying()) {
      RunInputFrame(0, 1);
      DispatchMouse(0, 1);
      DispatchKeys();
      HeedStopSignal();
      // Leaving during an intro skips WritePreferenceFiles, so the stored files stay as they were.
      if (!gRunning || !gEngine.windowAlive) {
        StopVideo();
        ReleaseResources();
        return 0;
      }
      // Gives up the processor between polls, so that waiting for the video does not take a full
      // core.
      PlatformSleep(1);
    }
  }

  gInterfaceHooks.InitFontFaces();
  LayoutScreens();
  for (int32_t id : {5, 6, 39}) ShowScreen(id);
  for (ListWidget*& widget : gProdDay) {
    widget = new ListWidget();
    if (!CreateListWidget(widget, kProdDayRows)) FatalStartup(u"@7@Error: Can't init gProdDay !!!");
  }
  SetButtonClickHook(ClickSound);
  // The art and cursor steps below depend on what this loads, and so does the chance to ask the
  // close question, which is armed only afterwards.
  gTurnHooks.LoadStartupData();
  SetUpEntryDialogArt();
  gInterfaceHooks.ResetCursor(false);
  gEngine.cursorCallback = ArrowCursor;
  PlatformShowCursor(true);
  ReadNetworkSetupFiles();
  gConfirmExitArmed = 1;

  ClearLanguageTable(gLanguageTable);
  // Read as signed, so 0 and negative values load no file and the table stays cleared. Language 2
  // loads "lang02.txt", as the format pads to two digits.
  if (static_cast<int32_t>(prefs[PREF_LANGUAGE]) > 0) {
    char16_t name[PATH_CHARACTERS];
    FormatN(PATH_CHARACTERS, name, u"lang%2.2d.txt", static_cast<int32_t>(prefs[PREF_LANGUAGE]));
    LoadLanguageFile(name);
  }
  ShowScreen(1);
  gUnitDisplayMode = 2;
  RunMainLoop();

  // Comes before the release because a failed write still adds a line to the message log, which
  // ReleaseResources frees.
  WritePreferenceFiles();
  StopVideo();
  ReleaseResources();
  return 0;
}

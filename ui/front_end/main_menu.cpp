/*
 * Builds, paints and runs the front-end menu, whose rows edit the set-up records, the game kind
 * and the chosen scenario. A row callback changes shared state and, where the menu itself shows
 * that state, rebuilds the screen so that its rows match. StartSelectedGame passes through
 * StartOrLoadGame, which goes on to StartNewGame or LoadChosenGame according to gLoadSavedGame.
 * ConfirmExitToMainMenu is the way back from a running game: it parks the phase and hides the
 * game's screens. InstallMainMenu has to run before the menu is shown, since it hangs these
 * functions into the screen table and the interface hooks.
 */
#include "ui/front_end/main_menu.h"
#include "ui/tutorial/tutorial_script.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/primitives.h"
#include "engine/random.h"
#include "engine/screens.h"
#include "engine/script_file.h"
#include "engine/sound_table.h"
#include "engine/text_draw.h"
#include "engine/text_lines.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/startup/art_layout.h"
#include "game/startup/load_progress.h"
#include "game/startup/map_geometry.h"
#include "game/state/new_game.h"
#include "game/save/pbem.h"
#include "game/startup/preferences.h"
#include "game/records/records.h"
#include "game/save/save_game.h"
#include "game/scenario/scenario_list.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "platform/clock.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/movement/map_picking.h"
#include "rules/turn/main_loop.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/war_end/post_war.h"
#include "rules/war_end/surrender.h"
#include "rules/war_end/victory.h"
#include "rules/turn/startup.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/music_video.h"
#include "ui/frame/popup_art.h"
#include "ui/map/game_bar.h"
#include "ui/front_end/save_load.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/game_bar.h"
#include "ui/map/strategic_map.h"

// Non-zero sends StartOrLoadGame down the load path. Building the menu clears it, so a pending
// load does not outlive a rebuild.
uint8_t gLoadSavedGame = 0;
// The chosen scenario's slot in gScenarioTitles and gScenarioFiles; the script lines in the
// scenario text files are matched against the same number.
uint32_t gMenuSelection = 0;
char16_t gScenarioDescription[MENU_TEXT_CHARACTERS];

char16_t gSaveName[MENU_TEXT_CHARACTERS];
char16_t gRegisteredVersion[64];
ListWidget gMainMenuList;
ListWidget gScenarioListWidget;

namespace {

// Colours are in alpha, red, green, blue order, so this is opaque magenta.
constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kOpaqueRed = 0xFFFF0000u;
constexpr int32_t kMenuFont = 3;
constexpr int32_t kVersionFont = 4;
// Texture ids are positive when looked up or loaded and negated when handed to a picture cell or a
// sprite call.
constexpr uint32_t kBackground = 61000;
constexpr uint32_t kButtonSheet = 61001;
// The level is added to this id: levels 0 to 4 use 61055 to 61059, which ends just below the
// harder button's 61060.
constexpr uint32_t kDifficultyPictures = 61055;
constexpr uint32_t kEasierButton = 61065;
constexpr uint32_t kHarderButton = 61060;
constexpr uint32_t kKindButton = 61070;     // play by e-mail
constexpr uint32_t kNetworkButton = 61050;  // its own pictogram, unlike the PBEM button
constexpr uint32_t kStartButton = 61075;
constexpr uint32_t kOptionsButton = 61080;
constexpr uint32_t kPreferencesButton = 61085;
constexpr uint32_t kSavedGamesButton = 61090;
constexpr uint32_t kCreditsButton = 61200;
constexpr uint32_t kPersonPicture = 61100;
constexpr uint32_t kPreferenceArtMark = 64050;
constexpr int32_t kRowFlags = static_cast<int32_t>(ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE);
constexpr int32_t kStartSoundCategory = 20;
constexpr int32_t kStartSoundKind = 7;
constexpr int32_t kWaitCursor = 32514;  // the standard hourglass

const char16_t* const kControlNames[2] = {u"@2000@Human", u"@824@Ai"};

// Columns: levels 0..4.
constexpr int32_t kAttackHelp[5] = {-2, 0, 0, 2, 4};
// The side picks the table and the level the column: at level 3 the Western Allies get 150, China
// 20 and the other computer sides 75.
constexpr int32_t kSupplyHelp[5] = {0, 0, 50, 75, 100};
constexpr int32_t kSupplyHelpWesternAllies[5] = {0, 0, 100, 150, 200};
constexpr int32_t kSupplyHelpChina[5] = {0, 0, 10, 20, 30};

// Returns a reference, so callers both read and write the set-up through it. Neither index is
// checked.
int32_t& SetupWord(uint32_t player, uint32_t word) { return gPlayerSetup[player].words[word]; }

// Overwrites the game's player records whole, so whatever was changed only in gPlayers is lost.
// Changes meant to last into a new game belong in gPlayerSetup.
void CopySetupIntoGame() { std::memcpy(gPlayers, gPlayerSetup, sizeof gPlayers); }

// Line handler for the scenario text files: token 0 is the keyword, token 1 the scenario number
// and the payload starts at token 2. Lines for other scenarios are ignored, so the files are read
// again when the selection changes.
void ReadScenarioTextLine(ScriptFile* sf) {
  if (sf == nullptr || sf->tokenCount < 2) return;
  char16_t keyword[32];
  GetTokenText(sf, 0, keyword, 32, true);
  // Both keywords handled here start with S, so other lines drop out before their second token is
  // read as a number.
  if (keyword[0] != u'S') return;
  const int32_t n = GetTokenNumber(sf, 1);
  if (n < 0 || static_cast<uint32_t>(n) != gMenuSelection) return;
  if (WideCompare(keyword, u"ScenarioText") == 0) {
    GetTokenText(sf, 2, gScenarioDescription, MENU_TEXT_CHARACTERS);
  } else if (WideCompare(keyword, u"ScenarioPlayerOrder") == 0) {
    // Cleared first so that a short line leaves zeros behind its last side. Tokens 2 to 7 fill
    // entries 0 to 5, and a number outside the player range is stored as 0.
    std::memset(gPlayerOrder, 0, sizeof gPlayerOrder);
    for (int32_t i = 2; i < sf->tokenCount && i <= 7; ++i) {
      const int32_t p = GetTokenNumber(sf, i);
      gPlayerOrder[i - 2] = p >= 0 && p < static_cast<int32_t>(PLAYER_COUNT) ? static_cast<uint32_t>(p) : 0;
    }
  }
}

// Tries the file of the preferred language first, for example ostravoscenarioLang03.txt for
// language 3. The plain file is read only when that gave no lines; the fallback is for the whole
// file, not for a single entry.
void ReadScenarioTexts() {
  ScriptFile reader;
  SetScriptLineHandler(&reader, ReadScenarioTextLine);
  int lines = 0;
  const int32_t language = LanguagePreference();
  if (language >= 1) {
    char16_t name[64];
    FormatToBuffer(name, u"ostravoscenarioLang%2.2d.txt", language);
    lines = LoadScriptFile(&reader, name, false);
  }
  if (lines <= 0) LoadScriptFile(&reader, u"ostravoscenario.txt", false);
  FreeScriptFile(&reader);
}

// Runs its formatting once: a version text already made, or an empty registered version, ends it
// at once. Numbers 2 and 7 would give "2.007", and the registered version is added only when it
// differs.
void BuildVersionText() {
  if (gVersionText[0] != 0 || gRegisteredVersion[0] == 0) return;
  char16_t version[64];
  FormatN(64, version, u"%d.%3.3d", PROGRAM_VERSION_MAJOR, PROGRAM_VERSION_MINOR);
  if (WideCompare(version, gRegisteredVersion) == 0) {
    WideCopyN(gVersionText, VERSION_TEXT_CHARACTERS, version);
  } else {
    FormatN(VERSION_TEXT_CHARACTERS, gVersionText, u"%s (registered as %s)", version, gRegisteredVersion);
  }
}

void LoadMenuArt() {
  // Loaded once; a new device (or a test) that dropped the textures gets
  // them again.
  if (FindTexture(kButtonSheet) != 0) return;
  LoadTextureFile(u"gui/mainmenu.bmp", kBackground, kColourKey, 0, true);
  const int32_t sheet = LoadTextureFile(u"gui/mainmenu_but.bmp", kButtonSheet, kColourKey, 0, true);
  // The sheet holds the pictures of several buttons, so it is cut into frames under their own ids.
  // A failed load gives no handle to cut from.
  if (sheet > 0) CutArtFrameSets(sheet, kMainMenuButtonSets, kMainMenuButtonSheetWidth);
  LoadTextureFile(u"gui/humop.tga", kPersonPicture, kColourKey, 0, true);
  LoadTextureFile(u"gui/compop.tga", SIDE_COMPUTER_PICTURE, kColourKey, 0, true);
}

int32_t LineHeight() { return TextExtent(nullptr, -1); }

// Adds a clickable row of five picture cells starting at the given art. Position and colours are
// set for the row about to be made, flags, value and callback for the one just made; afterwards
// GetCurrentRow is already one past it.
void ButtonRow(ListWidget* w, int32_t x, int32_t y, uint32_t art, int32_t value, ListRowClick onClick) {
  SetRowColours(w, GetCurrentRow(w), x, y);
  AddPictureCells(w, -static_cast<int32_t>(art), 5, 0, 0);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, value);
  SetCurrentRowCallback(w, onClick);
}

// A value of 0 makes a plain label without flags or callback, so a clickable text row needs a
// non-zero value. The text goes through "%s" so that a percent sign in it is not taken as a
// format.
void TextRow(ListWidget* w, int32_t x, int32_t y, const char16_t* text, int32_t value, ListRowClick onClick) {
  SetRowColours(w, GetCurrentRow(w), x, y);
  AddTextCell(w, u"%s", text);
  if (value != 0) {
    SetCurrentRowFlags(w, kRowFlags);
    SetCurrentRowValue(w, value);
    SetCurrentRowCallback(w, onClick);
  }
}

// Centres by the text's measured width: a text 60 wide in a column of 112 at x 330 starts at 356.
// A text wider than the column starts left of x.
void CentredTextRow(ListWidget* w, int32_t x, int32_t y, int32_t width, const char16_t* text) {
  const int32_t textWidth = TextWidth(text, -1);
  TextRow(w, x + (width - textWidth) / 2, y, text, 0, nullptr);
}

// Shares its name with the engine's function; the leading :: in the call is what keeps it from
// calling itself.
void PrepareList(ListWidget* w, int32_t screen, const Rect& rect) {
  ::PrepareList(w, screen, rect, 64, kWhite, 5);
  SetStateTextColour(w, 1, kYellow);
}

// The value of a row holds both side and column: p is movement, p + 10 production, p + 20 the
// name, which changes both, and p + 50 the e-mail group. Side 3 thus uses 3, 13, 23 and 53.
// ToggleSideControl and StepPbemGroup undo this, so the offsets must change together.
void AddSideRows(ListWidget* w, int32_t screen) {
  for (uint32_t i = 0; i < 5; ++i) {
    const uint32_t p = gPlayerOrder[i];
    if (p == PLAYER_NONE || p >= PLAYER_NEU) continue;
    // The line follows the display position, not the place in gPlayerOrder: position 2 lies at 284
    // + 120 = 404.
    const int32_t y = 284 + 60 * DisplayPosOfPlayer(p);
    const int32_t value = static_cast<int32_t>(p);
    const char16_t* name = PlayerNameText(p);
    TextRow(w, 80, y, name, value + 20, ToggleSideControl);
    SetHelpText(screen, value + 20, u"@826@Change all player controls for %s.", name);

    const bool computerMoves = SetupWord(p, OPTION_COMPUTER_CONTROLLED) > 0;
    const int32_t movePicture = ControlPicture(p, computerMoves);
    SetRowColours(w, GetCurrentRow(w), 350, y);
    AddPictureCell(w, movePicture);
    SetCurrentRowFlags(w, kRowFlags);
    SetCurrentRowValue(w, value);
    SetCurrentRowCallback(w, ToggleSideControl);
    SetHelpText(screen, value, u"@827@Unit movement is %s controlled, press to change.",
                kControlNames[computerMoves ? 1 : 0]);

    // Only a side moved by a person in a play-by-e-mail game has a group number. It stands 2
    // pixels right of the control picture and is centred on its height; with no texture record the
    // size counts as 0 and x is 352.
    if (gGameKind == 1 && !computerMoves) {
      const TextureRecord* picture = TextureRecordOf(movePicture);
      const int32_t pw = picture != nullptr ? picture->width : 0;
      const int32_t ph = picture != nullptr ? picture->height : 0;
      char16_t group[16];
      FormatN(16, group, u"%d", static_cast<int32_t>(gHumanPlayerNumber[p]));
      TextRow(w, 350 + pw + 2, y + (ph - LineHeight()) / 2, group, value + 50, StepPbemGroup);
      SetHelpText(screen, value + 50,
                  u"@828@Change player grouping for PBEM game, left button is up, right button is down.");
    }

    const bool computerBuilds = SetupWord(p, OPTION_COMPUTER_PRODUCTION) > 0;
    SetRowColours(w, GetCurrentRow(w), 466, y);
    AddPictureCell(w, ControlPicture(p, computerBuilds));
    SetCurrentRowFlags(w, kRowFlags);
    SetCurrentRowValue(w, value + 10);
    SetCurrentRowCallback(w, ToggleSideControl);
    SetHelpText(screen, value + 10, u"@829@Production is %s controlled, press to change.",
                kControlNames[computerBuilds ? 1 : 0]);
  }
}

// Wraps the description to 372 pixels and adds one label row per line. The line table is static
// and so shared between calls.
void AddDescriptionRows(ListWidget* w) {
  static WrapLine lines[WRAP_MAX_LINES];
  const int32_t count = WrapText(gScenarioDescription, lines, 372);
  const int32_t lh = LineHeight();
  for (int32_t i = 0; i < count && i < WRAP_MAX_LINES; ++i) {
    char16_t clean[WRAP_LINE_CHARACTERS];
    const int32_t n = FilterControlChars(lines[i], WideLength(lines[i]), clean, 0);
    // The terminator's place is held inside the buffer even if the filtered line fills it.
    clean[n < WRAP_LINE_CHARACTERS ? n : WRAP_LINE_CHARACTERS - 1] = 0;
    TextRow(w, 614, 386 + i * (lh + 1), clean, 0, nullptr);
  }
}

// The scenario rows; true when the chosen row is among them.
bool BuildScenarioList(int32_t screen) {
  ListWidget* w = &gScenarioListWidget;
  PrepareList(w, screen, Rect{618, 94, 979, 382});
  SetStateTextColour(w, 2, kYellow);
  SetWidgetFrame(618, 94, 979, 382, w, 0, 1);
  const int32_t lh = LineHeight();
  bool chosenShown = false;
  int32_t row = 0;
  for (uint32_t i = 0; i < gScenarioCount && i < SCENARIO_LIST_MAX; ++i) {
    // Empty slots are skipped, so the line on screen and the slot number can differ: with slot 1
    // empty, slot 2 is drawn on the second line but keeps the value MENU_SCENARIO_ROW + 2.
    if (gScenarioTitles[i][0] == 0 && gScenarioFiles[i][0] == 0) continue;
    SetRowColours(w, GetCurrentRow(w), 0, row * (lh + 1));
    AddTextCell(w, u"%s", gScenarioTitles[i]);
    SetCurrentRowFlags(w, kRowFlags);
    SetCurrentRowValue(w, MENU_SCENARIO_ROW + static_cast<int32_t>(i));
    SetCurrentRowCallback(w, SelectScenarioRow);
    if (i == gMenuSelection) {
      SetCurrentRowState(w, 2);
      chosenShown = true;
    }
    ++row;
  }
  return chosenShown;
}

// The rows hold the pictures and texts they were built with, so a changed setting shows only after
// this call.
void RebuildMenu() {
  RefreshScreen(SCREEN_MAIN_MENU, false);
  RedrawScreens(0, 1);
}

uint32_t Now() { return PlatformMilliseconds(); }

void ClearOpportunityFireMarks() {
  // No unit record carries an opportunity-fire mark yet; nothing to clear.
}

// Turns the menu's choices into a running game. The order matters: the state is reset, the choices
// are copied in, the random generator is seeded, and only then does NewGame run. The menu is
// hidden after NewGame has succeeded.
void StartNewGame() {
  SetMouseCursor(kWaitCursor, true);
  ResetLoadProgress();
  gLoadProgress.mode = LOAD_MODE_SCENARIO;
  // The progress bar draws while the screens are held; they take input and
  // draw again once the game has started or failed to.
  const uint32_t screensLive = gScreensLive;
  LoadProgressTimes();
  LoadProgressTick();

  // The game kind and the e-mail groups are menu choices kept in the game's own state, so they are
  // set aside across ResetGameState and put back after it.
  const uint8_t kind = gGameKind;
  uint32_t groups[PLAYER_COUNT];
  std::memcpy(groups, gHumanPlayerNumber, sizeof groups);
  ResetGameState();
  gGameKind = kind;
  std::memcpy(gHumanPlayerNumber, groups, sizeof groups);
  gSaveSummaryMarked = 1;
  const uint64_t created = NowAsFileTime();
  // The 64-bit time is split into its low and high halves: 0x0000000500000007 is stored as 7 and
  // 5.
  gGameIdSource[0] = static_cast<uint32_t>(created);
  gGameIdSource[1] = static_cast<uint32_t>(created >> 32);

  // Has to follow the reset, which would otherwise undo the copied choices.
  CopySetupIntoGame();
  gScenarioNumber = gMenuSelection;
  gInterfaceHooks.StopReplayLogRecording();
  gInterfaceHooks.StartMusicFadeOut(2000);
  LoadProgressTick();

  gSelectedScenario = gMenuSelection;
  std::srand(Now());
  // Mixes two clocks, keeping the low 32 bits of the finer one, so that starts within the same
  // millisecond can still get different seeds.
  gGameSeed = Now() ^ static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  SeedTwister(gRandom, gGameSeed);

  // On failure the menu is still on its layer, so only the live screens and the cursor are put
  // back. The game state has been reset by then.
  if (!NewGame()) {
    gScreensLive = screensLive;
    SetArrowCursor();
    return;
  }
  LoadProgressTick();
  ShowScreen(SCREEN_MAP);
  ShowScreen(SCREEN_MAP_SECOND);
  ShowScreen(SCREEN_GAME_BAR);
  SetScreenLayerById(SCREEN_MAIN_MENU, 0);
  gCurrentPlayer = NextPlayer(0, 0);
  gPhase = 1;
  gMapDisplayMode = 2;
  BuildStrategicMaps();
  // The bar was built when it was shown, for the game before: it shows this
  // game's first side from its first prompt on.
  RefreshScreen(SCREEN_GAME_BAR, false);
  // Comes after NewGame, and only sides with a place in the player order get their supply help.
  for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) {
    if (PlayerOrderPosition(p) > 0) GiveSupplyHelp(p);
  }
  // Reached only by a start that succeeded, so a failed one does not save its step times.
  SaveProgressTimes();
  gScreensLive = screensLive;
  ClearOpportunityFireMarks();
  SetArrowCursor();
}

void LoadChosenGame(int32_t nameIsFullPath) {
  // Loading can change gGameKind, so the menu's choice is remembered for the comparison below.
  const uint8_t menuKind = gGameKind;
  // A file refused before it was loaded leaves the running game as it was.
  const bool loaded = gLoadWithPasswords(nameIsFullPath);
  if (gGameKind == 1 && menuKind == 2) {
    ShowMessagePopup(u"@2015@Error: PBEM saved game can not be loaded in net play.");
    return;
  }
  // A file that is not a play-by-e-mail game takes on the kind chosen in the menu: with the menu
  // on 2 and the file on 0 the game goes on as 2.
  if (gGameKind != 1) gGameKind = menuKind;
  if (loaded && gLoadSucceeded != 0) {
    gCombatControlArea = 0;
    gInterfaceHooks.StartMusicFadeOut(2000);
    SetScreenLayerById(SCREEN_LOAD, 0);
    SetScreenLayerById(SCREEN_MAIN_MENU, 0);
    ShowScreen(SCREEN_MAP);
    ShowScreen(SCREEN_MAP_SECOND);
    ShowScreen(SCREEN_GAME_BAR);
    BuildStrategicMaps();
    // A game saved in phase 8 or 9 resumes at the start of that pair, phase 8, with the victory
    // screen in front.
    if (gPhase == 8 || gPhase == 9) {
      gPhase = 8;
      SwitchToScreen(SCREEN_VICTORY, 1);
    }
    gMapDirty = 1;
    ClearOpportunityFireMarks();
  }
}

void ExitToMainMenuHook(int32_t ask) { ConfirmExitToMainMenu(ask); }

// At the end of the war (a victory was found, the phase machine holds the
// phase to go on with), leaving offers to play on instead: past a victory
// by points, and as the post-war game once Germany and Japan are out.
// True when the player took an offer.
bool OfferToPlayOn() {
  if (gPhase != PHASE_GAME_OVER && gPhase != PHASE_CONNECTION_LOST) return false;
  // Without a stored phase there is nothing to go on with, so no offer is made.
  if (gVictoryPhase == 0) return false;
  const bool axisOut = IsPlayerOut(PLAYER_GER) != 0 && IsPlayerOut(PLAYER_JAP) != 0;
  const bool postWar = gAllyList[PLAYER_SOV] == 1;
  // With Germany and Japan out and the post-war game not begun, this offer is passed over and the
  // one below is considered. The question stands last, so it appears only when the other
  // conditions hold.
  if (PlayerOptionWord(PLAYER_NONE, OPTION_NO_AUTO_VICTORY) == 0 && gPointsVictoryReached && !(axisOut && !postWar) &&
      AskYesNo(u"%s", u"@4178@Continue the game") != 0) {
    // Sets the same word the condition above tests, so a victory by points is not offered again
    // while it stays set.
    gPlayers[PLAYER_NONE].words[OPTION_NO_AUTO_VICTORY] = 1;
    gPhase = gVictoryPhase;
    return true;
  }
  // Needs the Soviet Union and the Western Allies to be still in one alliance, as this offer sets
  // them against each other.
  if (axisOut && gAllyList[PLAYER_SOV] == gAllyList[PLAYER_UN] &&
      AskYesNo(u"@4179@Continue the game %s vs %s?", u"@415@Western Allies", u"@414@Soviet Union") != 0) {
    StartPostWarGame();
    gPhase = gVictoryPhase;
    return true;
  }
  return false;
}

}  // namespace

// LoadChosenGame calls the loader through this pointer, so it can be exchanged without changing
// the menu.
bool (*gLoadWithPasswords)(int32_t nameIsFullPath) = LoadWithPasswords;

// --- building and painting ---

void BuildMainMenu(int32_t screen) {
  SetCurrentScreen(screen);
  gLoadSavedGame = 0;
  // When the marker texture is missing, the preferences screen is shown and hidden again at once.
  // That makes it the current screen, so the menu must be set current again before its rows are
  // built.
  if (FindTexture(kPreferenceArtMark) == 0 && FindScreen(SCREEN_PREFERENCES) >= 0) {
    ShowScreen(SCREEN_PREFERENCES);
    SetScreenLayerById(SCREEN_PREFERENCES, 0);
    SetCurrentScreen(screen);
  }
  // Must come before the rows: it fills gPlayerOrder for AddSideRows and gScenarioDescription for
  // AddDescriptionRows.
  ReadScenarioTexts();
  BuildVersionText();
  LoadMenuArt();

  ListWidget* w = &gMainMenuList;
  PrepareList(w, screen, Rect{0, 0, 1024, 768});
  // Chosen before any text row is added, since centring measures the text in the selected font.
  SelectFont(kMenuFont, true);

  // The lambda drops the answer ConfirmQuitFromMenu returns, because a row callback returns
  // nothing.
  AddExitRow(w, 974, 0, EXIT_PICTURE_TOP, static_cast<uint32_t>(kRowFlags),
             [](int32_t value) { ConfirmQuitFromMenu(value); });
  SetHelpText(screen, EXIT_BUTTON_VALUE, u"@825@Exit the game.");

  AddSideRows(w, screen);
  CentredTextRow(w, 330, 256, 112, u"@830@Control");
  CentredTextRow(w, 440, 256, 144, u"@831@Production");

  ButtonRow(w, 609, 626, kOptionsButton, MENU_GAME_OPTIONS, OpenGameOptionsFromMenu);
  SetHelpText(screen, MENU_GAME_OPTIONS, u"@833@Go to game options menu.");
  ButtonRow(w, 679, 626, kPreferencesButton, MENU_PREFERENCES, OpenPreferencesFromMenu);
  SetHelpText(screen, MENU_PREFERENCES, u"@835@Go to game preferences menu.");
  ButtonRow(w, 749, 626, kSavedGamesButton, MENU_SAVED_GAMES, OpenLoadScreenFromMenu);
  SetHelpText(screen, MENU_SAVED_GAMES, u"@839@Bring up list of saved games.");

  ButtonRow(w, 884, 636, kKindButton, MENU_PBEM, ToggleGameKind);
  // GetCurrentRow already points past the button just added, hence the 1 taken off.
  SetRowCellsScale(w, GetCurrentRow(w) - 1, 4400);
  if (gGameKind == 1) SetCurrentRowState(w, 2);
  SetHelpText(screen, MENU_PBEM, u"@2129@Start a game in PBEM -play by email- mode.");

  // The difficulty level is a word of set-up record 0. A value outside 0 to 4 has no picture, so
  // none is added.
  const int32_t level = gPlayerSetup[0].words[OPTION_DIFFICULTY];
  if (level >= 0 && level <= 4) {
    SetRowColours(w, GetCurrentRow(w), 86, 623);
    AddPictureCell(w, -static_cast<int32_t>(kDifficultyPictures + static_cast<uint32_t>(level)));
  }
  TextRow(w, 210, 696, DifficultyName(), 0, nullptr);

  ButtonRow(w, 931, 626, kStartButton, MENU_START, StartSelectedGame);
  // Kept now because the rows added below move the current row on; the last line of the build
  // needs it.
  const int32_t startRow = GetCurrentRow(w) - 1;
  SetHelpText(screen, MENU_START, u"@844@Start the selected scenario.");
  ButtonRow(w, 0, 0, kCreditsButton, MENU_CREDITS, OpenCreditsFromMenu);
  SetHelpText(screen, MENU_CREDITS, u"@846@Go to credits screen.");
  ButtonRow(w, 840, 636, kNetworkButton, MENU_NETWORK, ToggleGameKind);
  SetRowCellsScale(w, GetCurrentRow(w) - 1, 4400);
  if (gGameKind == 2) SetCurrentRowState(w, 2);
  SetHelpText(screen, MENU_NETWORK, u"@2016@Start a game in network mode.");

  AddDescriptionRows(w);

  ButtonRow(w, 60, 641, kEasierButton, MENU_EASIER, ChangeDifficultyLevel);
  SetHelpText(screen, MENU_EASIER, u"@4171@Decrease the difficulty setting.");
  ButtonRow(w, 324, 641, kHarderButton, MENU_HARDER, ChangeDifficultyLevel);
  SetHelpText(screen, MENU_HARDER, u"@4172@Increase the difficulty setting.");
  char16_t title[64];
  FormatN(64, title, u"@4173@Scenarios");
  // Centred on x 810: a title 100 wide starts at 760.
  TextRow(w, 810 - TextWidth(title, -1) / 2, 46, title, 0, nullptr);

  // When the selection matches no listed scenario, for example because the list is empty, the
  // start row is put into state 4.
  if (!BuildScenarioList(screen)) SetRowState(w, startRow, 4);
}

void PaintMainMenu(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  Rect all{0, 0, gScreenWidth, gScreenHeight};
  // Covers the whole window, which may be larger than the menu art, and is the only backdrop when
  // the background texture is missing.
  FillRectangle(&all, kOpaqueBlack, &gClipRect);
  if (FindTexture(kBackground) > 0) DrawSpriteById(-static_cast<int32_t>(kBackground), 0, 0, &gClipRect, kWhite, 0.0f, 4000, 0, nullptr);
  DrawListWidget(&gMainMenuList, false);
  DrawListWidget(&gScenarioListWidget, false);
  if (gVersionText[0] != 0) {
    SelectFont(kVersionFont, true);
    SetFontColour(kWhite);
    // The width is taken off so that the version text ends at x 748 whatever its length.
    DrawTextAt(748 - TextWidth(gVersionText, -1), 30, gVersionText, &gClipRect);
  }
}

// --- the row callbacks ---

void ToggleSideControl(int32_t value) {
  // Undoes the value made in AddSideRows: 3 is the movement of side 3, 13 its production and 23
  // both.
  const bool movement = value < 10 || value >= 20;
  const bool production = (value >= 10 && value < 20) || value >= 20;
  const int32_t side = value >= 20 ? value - 20 : (value >= 10 ? value - 10 : value);
  if (side < 1 || side >= static_cast<int32_t>(PLAYER_COUNT)) return;
  const uint32_t p = static_cast<uint32_t>(side);
  // Flips each word by itself. Pressing the name of a side with human movement and computer
  // production therefore swaps the two rather than making them equal.
  auto toggle = [p](uint32_t word) { SetupWord(p, word) = SetupWord(p, word) != 0 ? 0 : 1; };
  if (movement) toggle(OPTION_COMPUTER_CONTROLLED);
  if (production) toggle(OPTION_COMPUTER_PRODUCTION);
  // A side without a group gets group 1 in a play-by-e-mail game, so the number shown beside it
  // starts in the range 1 to 5.
  if (gGameKind == 1 && gHumanPlayerNumber[p] == 0) gHumanPlayerNumber[p] = 1;
  ClearHoverTexts();
  // The value 0 keeps the level but works out the help values again, as they depend on who
  // controls the side. It does not rebuild, so the menu is rebuilt once, below.
  ChangeDifficultyLevel(0);
  RebuildMenu();
}

// Steps the group within 1 to 5 and wraps at both ends: a right click on 1 gives 5, a left click
// on 5 gives 1. Both buttons together count as up.
void StepPbemGroup(int32_t value) {
  const int32_t side = value - 50;
  if (side < 1 || side >= static_cast<int32_t>(PLAYER_COUNT)) return;
  uint32_t& group = gHumanPlayerNumber[side];
  const bool down = gClickRecord.right != 0 && gClickRecord.left == 0;
  if (down) {
    group = group <= 1 || group > 5 ? 5 : group - 1;
  } else {
    group = group >= 5 ? 1 : group + 1;
  }
  RebuildMenu();
}

// The set-up screen counts as present only with both its open and its draw callback installed.
bool NetworkPlayAvailable() {
  const ScreenRecord* setup = ScreenAt(FindScreen(SCREEN_ONLINE_SETUP));
  return setup != nullptr && setup->OnOpen != nullptr && setup->OnDraw != nullptr;
}

// True means the player has been told and the caller must stop; false means it may go on.
bool RefuseNetworkPlay() {
  if (NetworkPlayAvailable()) return false;
  ShowMessagePopup(u"%s", kNoNetworkPlay);
  return true;
}

void ToggleGameKind(int32_t value) {
  if (value == MENU_NETWORK) {
    // Until the network set-up screen exists a network game could never
    // start; the choice says so and the game kind stays.
    if (gGameKind != 2 && RefuseNetworkPlay()) {
      RebuildMenu();
      return;
    }
    // Pressing the active kind again returns to 0. The refusal above is tested only when switching
    // network play on, so leaving it is always possible.
    gGameKind = gGameKind == 2 ? 0 : 2;
  } else {
    gGameKind = gGameKind == 1 ? 0 : 1;
    if (gGameKind == 1) {
      // The set-up is copied first so that the people are numbered from the control choices made
      // in the menu.
      CopySetupIntoGame();
      NumberHumanPlayers();
    }
  }
  RebuildMenu();
}

// Sets the level and derives the help values from it. The easier and harder rows step and stop at
// 0 and 4, any other non-zero value cycles from 4 back to 0, and 0 only derives the values again
// without a rebuild.
void ChangeDifficultyLevel(int32_t value) {
  int32_t& level = gPlayerSetup[0].words[OPTION_DIFFICULTY];
  if (value == MENU_EASIER || value == MENU_HARDER) {
    // Gives -1 or +1 only as long as the two row values lie directly on either side of 111.
    level += value - 111;
    if (level < 0) level = 0;
    if (level > 4) level = 4;
  } else if (value != 0) {
    level = level < 0 || level + 1 >= 5 ? 0 : level + 1;
  }
  // Only a call with 0 can get here with a negative level; the help values then stay as they are.
  if (level < 0) return;
  // A stored level above 4 uses the last column but is itself left unchanged.
  const int32_t column = level > 4 ? 4 : level;
  CopySetupIntoGame();
  // Set in the game's copy alone: the loop reads the control words from gPlayers and writes the
  // help values to the set-up, so the neutral side counts as computer-run without its set-up word
  // changing.
  gPlayers[PLAYER_NEU].words[OPTION_COMPUTER_CONTROLLED] = 1;
  for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) {
    // In a network game the control word is not enough: a side whose move controller is below
    // NET_TABLE_ENTRIES is treated as played by a person.
    const bool computer = gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] != 0 &&
                          (gGameKind != 2 || gNetGameState.moveController[p] >= NET_TABLE_ENTRIES);
    if (computer) {
      const int32_t* supply = p == PLAYER_UN ? kSupplyHelpWesternAllies : (p == PLAYER_CHI ? kSupplyHelpChina : kSupplyHelp);
      SetupWord(p, OPTION_ATTACK_HELP) = kAttackHelp[column];
      SetupWord(p, OPTION_SUPPLY_HELP) = supply[column];
      // Only level 0 has a negative attack help, so it alone gives computer sides 100; levels 1 to
      // 4 give 200.
      SetupWord(p, OPTION_TRANSPORT_LEVEL) = kAttackHelp[column] < 0 ? 100 : 200;
    } else {
      // A side played by a person goes back to no help and a transport level of 100, whatever its
      // words held before.
      SetupWord(p, OPTION_ATTACK_HELP) = 0;
      SetupWord(p, OPTION_SUPPLY_HELP) = 0;
      SetupWord(p, OPTION_TRANSPORT_LEVEL) = 100;
    }
  }
  if (value != 0) RebuildMenu();
}

void SelectScenarioRow(int32_t value) {
  if (value < MENU_SCENARIO_ROW) return;
  gMenuSelection = static_cast<uint32_t>(value - MENU_SCENARIO_ROW);
  // Emptied before the rebuild reads the texts, so a scenario without a description does not keep
  // the last one's.
  gScenarioDescription[0] = 0;
  RebuildMenu();
}

void OpenGameOptionsFromMenu(int32_t) { SwitchToScreen(SCREEN_GAME_OPTIONS, 1); }

void OpenPreferencesFromMenu(int32_t) {
  ShowScreen(SCREEN_PREFERENCES);
  RedrawScreens(0, 1);
}

void OpenLoadScreenFromMenu(int32_t) {
  ShowScreen(SCREEN_LOAD);
  RedrawScreens(0, 1);
}

void OpenCreditsFromMenu(int32_t) {
  ShowScreen(SCREEN_CREDITS);
  RedrawScreens(0, 1);
}

int32_t ConfirmQuitFromMenu(int32_t) {
  const uint32_t yes = AskYesNo(u"@4170@Exit the game?");
  // Clearing gRunning asks the program to end; nothing is shut down here.
  if (yes != 0) gRunning = 0;
  return static_cast<int32_t>(yes);
}

void StartSelectedGame(int32_t value) {
  // Values below MENU_LOBBY_START are a fresh start and drop a pending load. From that value on
  // the flag is kept and the network set-up screen is not opened again.
  if (value < MENU_LOBBY_START) gLoadSavedGame = 0;
  if (gGameKind == 2 && value < MENU_LOBBY_START) {
    if (RefuseNetworkPlay()) return;
    ShowScreen(SCREEN_ONLINE_SETUP);
    gMapDirty = 1;
    return;
  }
  PlaySoundEntry(kStartSoundCategory, kStartSoundKind, 0, 1, 0);
  StartOrLoadGame(0);
  RedrawScreens(0, 1);
}

void StartOrLoadGame(int32_t nameIsFullPath) {
  ForgetUnitBoxSlots();
  // A whole path comes only from the start-up ("-load"): that file is loaded,
  // whatever the menu had chosen.
  if (nameIsFullPath != 0 && gChosenSaveName[0] != 0) {
    // Copied before the source is emptied. Emptying it makes the start-up path count once, so
    // later starts follow the menu again.
    WideCopyN(gSaveName, MENU_TEXT_CHARACTERS, gChosenSaveName);
    gChosenSaveName[0] = 0;
    gLoadSavedGame = 1;
  }
  if (gLoadSavedGame == 0) {
    gCombatControlArea = 0;
    StartNewGame();
  } else {
    LoadChosenGame(nameIsFullPath);
  }
}

// A negative ask leaves without the busy test, the offer to play on or the question. Otherwise the
// request is ignored while the interface is busy, or while a computer side is in a phase below 7.
void ConfirmExitToMainMenu(int32_t ask) {
  if (ask >= 0) {
    if (IsInterfaceBusy()) return;
    if (PlayerOptionWord(gCurrentPlayer, OPTION_COMPUTER_CONTROLLED) != 0 && gPhase < 7) return;
  }
  if (ask >= 0 && OfferToPlayOn()) return;
  // Phase 13 is left without a question.
  if (gPhase != 13 && ask >= 0) {
    const char16_t* question = gGameKind == 1 ? u"@855@Save PBEM game before exiting. Exit now?"
                                              : u"@855@Exit the game and go to the main menu?";
    if (AskYesNo(u"%s", question) == 0) return;
  }
  if (gGameKind == 2 || IsScreenShown(SCREEN_CHAT)) {
    gNetHooks.LeaveNetworkGame(998);
    // Holds for a second after leaving the network game. The signed difference in the loop
    // survives a wrap of the 32-bit clock: from 4294967040 the target is 744, still 1000 ahead.
    const uint32_t until = Now() + 1000;
    while (static_cast<int32_t>(until - Now()) > 0) PlatformSleep(1);
  }
  ClearTutorial();
  SwitchToScreen(SCREEN_MAIN_MENU, 0);
  // A second call, already in phase 7, must not overwrite the parked phase with 7.
  if (gPhase != 7) gParkedPhase = gPhase;
  gPhase = 7;
  for (int32_t id : {SCREEN_MAP, SCREEN_MAP_SECOND, SCREEN_SAVE, SCREEN_REPLAY, SCREEN_STRATEGIC_MAP,
                     SCREEN_GAME_BAR, SCREEN_JUMP_MAP, SCREEN_UNIT_BOX_1, SCREEN_UNIT_BOX_2}) {
    if (IsScreenShown(id)) SetScreenLayerById(id, 0);
  }
  ShowScreen(SCREEN_MAIN_MENU);
  RedrawScreens(0, 1);
}

void InstallMainMenu() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_MAIN_MENU];
  set.OnDraw = PaintMainMenu;
  set.OnOpen = BuildMainMenu;
  set.OnClose = CloseScreenDefault;
  set.OnMouseOver = ShowHoverHelp;
  gInterfaceHooks.StartOrLoadGame = StartOrLoadGame;
  gInterfaceHooks.ConfirmExitToMainMenu = ExitToMainMenuHook;
}

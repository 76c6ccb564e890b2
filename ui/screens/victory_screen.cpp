/*
 * Shows how the war ended and decides what follows. BuildVictoryScreen turns gVictoryLevel,
 * gWinningSide and the Soviet alignment into a backdrop, a side picture, two chips, a headline and
 * two buttons; PaintVictoryScreen draws the pictures, then the scores, then the list. The map
 * button just returns to the map, while the exit button first makes the offers to play on and
 * otherwise closes the play screens and opens the main menu. The backdrop lives from open to
 * close, but the side picture is kept between openings.
 */
#include "ui/screens/victory_screen.h"
#include "ui/tutorial/tutorial_script.h"

#include <algorithm>

#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/menu_buttons.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "game/records/records.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "rules/turn/phase_machine.h"
#include "rules/war_end/post_war.h"
#include "rules/war_end/surrender.h"
#include "rules/war_end/victory.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"

ListWidget gVictoryList;
int32_t gVictoryBackdrop = 0;
int32_t gVictoryBackdropCode = 0;
int32_t gVictoryPicture = 0;
uint32_t gVictoryPictureSide = 0;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kMapButton = 39010;
constexpr int32_t kChipScale = 2800;
constexpr uint32_t kRowFlags = ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE;

// With the Soviet Union on side 1, that side is no longer the Axis, and the names, the winner and
// the score label change with it.
bool PostWar() { return gAllyList[PLAYER_SOV] == 1; }

const char16_t* LevelName(uint32_t level) {
  switch (level) {
    case 0: return u"@990@IN A DRAW";
    case 1: return u"@991@MARGINAL VICTORY";
    case 2: return u"@992@SUBSTANTIVE VICTORY";
    // Level 3 and anything above reads as decisive.
    default: return u"@993@DECISIVE VICTORY";
  }
}

const char16_t* SideName(uint32_t side) {
  if (side == 1) return PostWar() ? u"@4219@SOVIET" : u"@994@AXIS";
  return PostWar() ? u"@4220@ALLIED" : u"@995@ALLIED";
}

const char16_t* BackdropFile(int32_t code) {
  switch (code) {
    case 10: return u"gui/draw-end.bmp";
    case 1: return u"gui/Axis-end.bmp";
    case 3: return u"gui/sov-end.bmp";
    case 4: return u"gui/wa-end.bmp";
    default: return u"gui/uk-end.bmp";
  }
}

// The side whose picture is shown: none (0) for a draw.
uint32_t PictureSide() { return gVictoryLevel == 0 ? 0 : gWinningSide; }

const char16_t* SidePictureFile(uint32_t side) {
  if (side == 1) return u"gui/axiswinpic.bmp";
  if (side == 2) return u"gui/alliedwinpic.bmp";
  return u"gui/drawpic.bmp";
}

void FreeBackdrop() {
  if (gVictoryBackdrop > 0) FreeTexture(gVictoryBackdrop);
  // Zeroed after freeing, so build, close and reset can each call this without freeing a texture
  // twice.
  gVictoryBackdrop = 0;
  gVictoryBackdropCode = 0;
}

void AddChip(uint32_t player, int32_t centreX, int32_t centreY) {
  const int32_t chip = static_cast<int32_t>(PairChipTexture(player, 0, 0, 0));
  if (chip <= 0) return;
  ListWidget* w = &gVictoryList;
  // 2800 of 4000 is 70 percent: a chip 40 pixels wide is drawn 28 wide and starts 14 left of
  // centreX.
  const int32_t cw = PictureWidth(chip) * kChipScale / 4000, ch = PictureHeight(chip) * kChipScale / 4000;
  SetRowColours(w, GetCurrentRow(w), centreX - cw / 2, centreY - ch / 2);
  SetCurrentRowFlags(w, ROW_HAS_PICTURES);
  if (ListCell* cell = AddPictureCell(w, chip)) cell->scale = kChipScale;
}

void AddButton(int32_t screen, int32_t x, uint32_t frames, int32_t value, int32_t key, ListRowClick onClick,
               const char16_t* help) {
  ListWidget* w = &gVictoryList;
  SetRowColours(w, GetCurrentRow(w), x, 0);
  AddPictureCells(w, MinusId(frames), 5, 0, 0);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, value);
  SetCurrentRowCallback(w, onClick);
  // A key of 0 means none: the exit button passes 27, the map button 0.
  if (key != 0) SetCurrentRowData(w, key);
  SetHelpText(screen, value, u"%s", help);
}

void BackToMap() {
  RefreshScreen(SCREEN_GAME_BAR, true);
  SwitchToScreen(SCREEN_MAP, 1);
}

// The phase play goes on with.
uint32_t ResumePhase() { return gVictoryPhase != 0 ? gVictoryPhase : static_cast<uint32_t>(PHASE_NEXT_PLAYER); }

// The offers to play on: true when the player took one.
bool OfferToContinue() {
  const bool axisOut = IsPlayerOut(PLAYER_GER) != 0 && IsPlayerOut(PLAYER_JAP) != 0;
  // The first offer needs a victory by points that has not been played past already. It is
  // withheld when Germany and Japan are out before the post-war alignment, the case the second
  // offer is for.
  if (gGameContinued == 0 && gPointsVictoryReached && !(axisOut && !PostWar())) {
    if (AskYesNo(u"%s", u"@4215@Continue the game") != 0) {
      BackToMap();
      // Keeps this offer from being made again at a later war end.
      gGameContinued = 1;
      // Play on without the victory by points that just ended it.
      gPlayers[PLAYER_NONE].words[OPTION_NO_AUTO_VICTORY] = 1;
      gPhase = ResumePhase();
      return true;
    }
  }
  // The second offer needs the Soviet Union and the Western Allies still on one side, and does not
  // look at gGameContinued.
  if (axisOut && gAllyList[PLAYER_SOV] == gAllyList[PLAYER_UN]) {
    if (AskYesNo(u"@4216@Continue the game %s vs %s?", PlayerNameText(PLAYER_UN), PlayerNameText(PLAYER_SOV)) != 0) {
      BackToMap();
      StartPostWarGame();
      gPhase = ResumePhase();
      return true;
    }
  }
  return false;
}

}  // namespace

uint32_t VictoryWinner() {
  // Goes by the side alone. A draw is told by gVictoryLevel, so callers test that first where it
  // matters.
  if (gWinningSide != 1) return PLAYER_UN;
  return PostWar() ? PLAYER_SOV : PLAYER_GER;
}

int32_t VictoryBackdropCode() {
  if (gVictoryLevel == 0) return 10;
  const uint32_t w = VictoryWinner();
  if (w == PLAYER_GER) return 1;
  if (w == PLAYER_SOV) return 3;
  return PreferenceWord(PREF_BRITISH_GRAPHICS) != 0 ? 4 : 11;
}

void BuildVictoryScreen(int32_t screen) {
  FreeBackdrop();
  // Clamped before the level is used for the backdrop and the headline.
  if (gVictoryLevel > 3) gVictoryLevel = 3;
  const int32_t code = VictoryBackdropCode();
  gVictoryBackdrop = LoadTextureFile(BackdropFile(code), 0, kColourKey, 0, false);
  gVictoryBackdropCode = code;
  const uint32_t side = PictureSide();
  // The kept picture is dropped only when the side differs from the one it was loaded for; the
  // line below also tries again after a failed load.
  if (gVictoryPicture > 0 && gVictoryPictureSide != side) {
    FreeTexture(gVictoryPicture);
    gVictoryPicture = 0;
  }
  if (gVictoryPicture <= 0) gVictoryPicture = LoadTextureFile(SidePictureFile(side), 0, kColourKey, 0, false);
  gVictoryPictureSide = side;

  SetCurrentScreen(screen);
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  const Rect rect = ScreenRectOf(screen);
  PrepareList(&gVictoryList, screen, rect, 16, 0xFF000000u);
  // Selected before the headline is measured, since its width and height depend on the font.
  SelectFont(2, true);
  const int32_t width = rect.right - rect.left;
  const int32_t buttonW = PictureWidth(MinusId(EXIT_PICTURE_TOP), 50);
  // The buttons are set from the right edge: with a screen 1024 wide and buttons of 50, exit
  // stands at 974 and the map button at 924.
  AddButton(screen, width - buttonW, EXIT_PICTURE_TOP, EXIT_BUTTON_VALUE, 27, ExitVictoryScreen,
            u"@996@Exit Victory screen (game end or continuation)");
  AddButton(screen, width - 2 * buttonW, kMapButton, VICTORY_VIEW_MAP, 0, ViewMapFromVictory, u"@997@View the map.");
  const uint32_t winner = VictoryWinner();
  AddChip(winner, 171, 309);
  AddChip(winner, 770, 309);
  char16_t line[FORMAT_BUFFER_SIZE];
  // Side 1 at level 2 reads WAR ENDS - AXIS SUBSTANTIVE VICTORY before the post-war alignment; a
  // draw names no side.
  if (gVictoryLevel > 0) {
    FormatN(FORMAT_BUFFER_SIZE, line, u"@998@WAR ENDS - %s %s", SideName(gWinningSide), LevelName(gVictoryLevel));
  } else {
    FormatN(FORMAT_BUFFER_SIZE, line, u"@998@WAR ENDS - %s %s", LevelName(0), u"");
  }
  ListWidget* w = &gVictoryList;
  SetRowColours(w, GetCurrentRow(w), 488 - TextWidth(line, -1) / 2, 308 - TextExtent(line, -1) / 2);
  SetCurrentRowFlags(w, ROW_HAS_TEXT);
  SetCurrentRowValue(w, VICTORY_HEADLINE);
  AddTextCell(w, u"%s", line);
}

void PaintVictoryScreen(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  Rect rect = ScreenRectOf(screen);
  // If the backdrop did not load, the area is filled instead, so the texts still get a ground.
  if (gVictoryBackdrop > 0) {
    DrawSpriteById(gVictoryBackdrop, static_cast<float>(rect.left), static_cast<float>(rect.top), &gClipRect,
                   0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  } else {
    FillRectangle(&gClipRect, 0x01000000u, &gClipRect);
  }
  if (gVictoryPicture > 0) {
    DrawSpriteById(gVictoryPicture, static_cast<float>(rect.left + 170), static_cast<float>(rect.top + 360),
                   &gClipRect, 0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  }
  SelectFont(2, true);
  SetFontColour(0xFF000000u);
  // The first score belongs to side 1, so its label follows the alignment; the second is labelled
  // ALLIED in both cases.
  DrawTextFormat(rect.left + 170, rect.top + 630, &gClipRect, u"%s", PostWar() ? u"@4217@SOVIET" : u"@4218@AXIS");
  DrawTextFormat(rect.left + 270, rect.top + 630, &gClipRect, u"@987@SCORE: %d", static_cast<int32_t>(gFinalScore[0]));
  DrawTextFormat(rect.left + 170, rect.top + 670, &gClipRect, u"%s", u"@988@ALLIED");
  DrawTextFormat(rect.left + 270, rect.top + 670, &gClipRect, u"@989@SCORE: %d", static_cast<int32_t>(gFinalScore[1]));
  DrawListWidget(&gVictoryList, false);
}

// Frees the backdrop but not the side picture, which the next opening may use again.
void CloseVictoryScreen(int32_t screen) {
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  FreeBackdrop();
}

void ViewMapFromVictory(int32_t) { BackToMap(); }

void ExitVictoryScreen(int32_t) {
  // In the hand-over phase of a PBEM game the questions are skipped and the screen goes straight
  // to the main menu.
  if (gPhase != PHASE_PBEM_HANDOVER) {
    if (OfferToContinue()) return;
    // Answering no keeps this screen open, so the player can still go to the map and save.
    if (gGameKind == 1 &&
        AskYesNo(u"%s", u"Return to map to save PBEM game before exiting. Exit without saving?") == 0) {
      return;
    }
  }
  for (int32_t id : {SCREEN_MAP, SCREEN_MAP_SECOND, SCREEN_JUMP_MAP, SCREEN_GAME_BAR, SCREEN_UNIT_BOX_1,
                     SCREEN_UNIT_BOX_2}) {
    if (IsScreenShown(id)) SetScreenLayerById(id, 0);
  }
  ClearTutorial();
  ShowScreen(SCREEN_MAIN_MENU);
  if (IsScreenShown(SCREEN_VICTORY)) SetScreenLayerById(SCREEN_VICTORY, 0);
  RedrawScreens(0, 1);
}

void InstallVictoryScreen() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_VICTORY];
  set.OnDraw = PaintVictoryScreen;
  set.OnOpen = BuildVictoryScreen;
  set.OnClose = CloseVictoryScreen;
  set.OnMouseOver = ShowHoverHelp;
}

// The numbers are zeroed after freeing, so a later opening loads the pictures afresh.
void ResetVictoryScreen() {
  DestroyListWidget(&gVictoryList);
  FreeBackdrop();
  if (gVictoryPicture > 0) FreeTexture(gVictoryPicture);
  gVictoryPicture = 0;
  gVictoryPictureSide = 0;
}

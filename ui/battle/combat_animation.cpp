/*
 * Plays the recorded battle as unit pictures over a terrain backdrop. ShowCombatAnimation opens
 * the screen and pumps frames until it is closed, while the callbacks set by
 * InstallCombatAnimation do the work: BuildCombatAnimation chooses the backdrop, lays out the
 * chips, starts their animations and then has the battle's events played. Building, painting and
 * clicking all use gBattleLayout, so the layout has to exist before chips are started or hot spots
 * are edited. Closing clears the animations and sets the chip animation numbers to -1, so the next
 * opening starts fresh.
 */
#include "ui/battle/combat_animation.h"

#include <cstdlib>

#include "engine/animations.h"
#include "engine/fonts.h"
#include "engine/engine_dx9.h"
#include "engine/media.h"
#include "engine/menu_buttons.h"
#include "engine/printf.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_types.h"
#include "game/save/battle_state.h"
#include "game/startup/game_data.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "rules/combat/battle_display.h"
#include "rules/combat/battle_object.h"
#include "rules/combat/combat_hooks.h"
#include "rules/turn/main_loop.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/frame/ui_hooks.h"

uint32_t gCombatBackdropKind = 0;
uint32_t gCombatBackdrops[8] = {};
int32_t gHotSpotChip = -1;
int32_t gHotSpotStep = -1;
ListWidget gCombatAnimationList;
uint32_t gCombatAnimationEndTime = 0;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr int32_t kConsoleDisplayMode = 14;
constexpr uint32_t kOneHour = 3600000;
constexpr uint32_t kClosePictures = 67015;
constexpr uint32_t kReplayPictures = 67020;
constexpr int32_t kReplayValue = 1;
constexpr int32_t kPumpCode = 40;

struct Backdrop {
  uint32_t kind;
  const char16_t* file;
  uint32_t id;
};
// Kinds 3 and 4 share one file and texture id. Kinds 0 and 6 have no entry, so a battle that ends
// up with one of them gets no backdrop.
constexpr Backdrop kBackdrops[] = {
    {1, u"combat/seacombat.bmp", 78001},       {2, u"combat/landcombatnormal.bmp", 78002},
    {3, u"combat/landcombatsnow.bmp", 78004},  {4, u"combat/landcombatsnow.bmp", 78004},
    {5, u"combat/landcombatrough.bmp", 78005}, {7, u"combat/landcombatshore.bmp", 78007},
};

const Backdrop* BackdropOf(uint32_t kind) {
  for (const Backdrop& b : kBackdrops) {
    if (b.kind == kind) return &b;
  }
  return nullptr;
}

// Returns 0 when the kind has no table entry or its file cannot be loaded. The table lookup comes
// first and also guards the array index, since the kinds in the table are all below 8. A
// remembered number is used again only while FindTexture still knows the id; otherwise the file is
// loaded anew.
uint32_t LoadBackdrop(uint32_t kind) {
  const Backdrop* b = BackdropOf(kind);
  if (b == nullptr) return 0;
  if (gCombatBackdrops[kind] == 0 || FindTexture(b->id) <= 0) {
    const int32_t t = LoadTextureFile(b->file, b->id, kColourKey, 0, true);
    gCombatBackdrops[kind] = t > 0 ? static_cast<uint32_t>(t) : 0;
  }
  return gCombatBackdrops[kind];
}

// One naval combatant is enough to turn a land battle into a shore battle.
bool ShipsAmongCombatants() {
  if (gCurrentBattle == nullptr) return false;
  for (const Combatant& c : gCurrentBattle->combatants) {
    if (UnitCombatClass(0, c.type) == COMBAT_CLASS_NAVAL) return true;
  }
  return false;
}

bool ConsoleMode() { return PreferenceWord(kConsoleDisplayMode) > 0; }

// Finds the picture record that a click edits: the nation's own, or the one in nation slot 0 when
// defaults is set. A nation outside 0-49 also falls back to slot 0, so both calls can return the
// same record. Null means the chip, player or type is out of range.
BattlePicture* EditedPicture(int32_t chip, bool defaults) {
  if (chip < 0 || chip >= gBattleLayout.chipCount) return nullptr;
  const uint32_t player = gBattleLayout.owner[chip], type = gBattleLayout.type[chip];
  if (!BattlePlayerInRange(player) || !BattleUnitTypeInRange(type)) return nullptr;
  int32_t nation = defaults ? 0 : PictureNation(static_cast<int32_t>(player), gBattleLayout.nation[chip]);
  if (nation < 0 || nation >= 50) nation = 0;
  return &gBattlePictures[player][nation][type];
}

// Layout positions are relative to the screen, so the screen's origin is added here. A flipped
// picture starts one full width further right: with position 100, halfWidth 30 and the screen at
// 0, x becomes 160.
void StartChipAnimations(int32_t screen) {
  int32_t sx = 0, sy = 0, sw = 0, sh = 0;
  GetScreenGeometry(screen, &sx, &sy, &sw, &sh);
  for (int32_t i = 0; i < gBattleLayout.chipCount; ++i) {
    const BattlePicture* p = ChipPicture(i);
    if (p == nullptr) continue;
    const bool flipped = ChipFlipped(i);
    const int32_t x = gBattleLayout.position[i].x + (flipped ? 2 * p->halfWidth : 0) + sx;
    const int32_t a = StartAnimation(p->texture, SCREEN_ANIMATION_LAYER, static_cast<float>(x),
                                     static_cast<float>(gBattleLayout.position[i].y + sy), kOneHour, 0);
    // Stored before the check, so a failed start leaves a negative number in the chip's slot.
    gBattleChipAnimation[i] = a;
    if (a < 0) continue;
    SetAnimationPass(a, UnitCombatClass(0, gBattleLayout.type[i]) == COMBAT_CLASS_AIR ? 3 : 1);
    SetAnimationFlip(a, flipped ? 1 : 0);
  }
}

void AddRows(int32_t screen) {
  ListWidget* w = &gCombatAnimationList;
  // The exit button is placed from the backdrop's right edge: a backdrop 1024 wide and a button 40
  // wide give x = 1024 - 40 - 16 = 968. The backdrop must therefore be loaded before the rows are
  // added.
  const int32_t backdropWidth = PictureWidth(static_cast<int32_t>(gCombatBackdrops[gCombatBackdropKind]), 1024);
  AddExitRow(w, backdropWidth - PictureWidth(MinusId(kClosePictures), 40) - 16, 20, kClosePictures,
             ROW_HAS_PICTURES | ROW_SELECTABLE, ExitCombatAnimation);
  SetHelpText(screen, EXIT_BUTTON_VALUE, u"@1131@Exit combat animation screen");
  SetRowColours(w, GetCurrentRow(w), 99999, 99999);
  AddPictureCells(w, MinusId(kReplayPictures), 5, 0, 0);
  SetCurrentRowFlags(w, ROW_HAS_PICTURES | ROW_SELECTABLE);
  SetCurrentRowValue(w, kReplayValue);
  SetCurrentRowCallback(w, ReplayCombatAnimation);
  SetCurrentRowData(w, 'r');
  const uint32_t chips[2][2] = {{gBattle.attacker, 222}, {gBattle.defender, 716}};
  for (const auto& [player, x] : chips) {
    // An attacker or defender outside the player range gets chip 0 and no row, so PairChipTexture
    // is called only with valid player numbers.
    const uint32_t chip = player < PLAYER_COUNT ? PairChipTexture(player, 0, 0, 0) : 0;
    if (chip == 0) continue;
    SetRowColours(w, GetCurrentRow(w), static_cast<int32_t>(x), 10);
    SetCurrentRowFlags(w, ROW_HAS_PICTURES);
    AddPictureCell(w, static_cast<int32_t>(chip));
  }
}

}  // namespace

// Months 1 and 2 count as winter. Area kind 3 gives 4 in month 1 and 2 in month 6; area kind 4
// stays 4 in month 2 and becomes 5 in month 3. The ship test comes last and overrides every result
// except sea, so kind 3 in month 6 with ships gives 7.
uint32_t CombatBackdropKind(uint32_t areaKind, uint32_t month, bool shipsAmong) {
  uint32_t kind = areaKind;
  if (kind == 3) kind = month > 2 ? 2 : 4;
  else if (kind == 4 && month > 2) kind = 5;
  if (kind != 1 && shipsAmong) kind = 7;
  return kind;
}

void PaintAnimationLayer(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  DrawAnimations(SCREEN_ANIMATION_LAYER);
}

void BuildCombatAnimation(int32_t screen) {
  SetCurrentScreen(screen);
  gHotSpotChip = -1;
  const uint32_t area = gBattle.area < AREA_SLOTS ? gBattle.area : 0;
  gCombatBackdropKind = CombatBackdropKind(area != 0 ? gAreas[area].kind : 0, gMonth, ShipsAmongCombatants());
  // Without a backdrop the screen is taken down again before any rows or animations exist. The
  // wait in ShowCombatAnimation then finds it no longer shown and ends.
  if (gCombatBackdropKind >= 8 || LoadBackdrop(gCombatBackdropKind) == 0) {
    SetScreenLayerById(SCREEN_COMBAT_ANIMATION, 0);
    return;
  }
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  PrepareList(&gCombatAnimationList, screen, ScreenRectOf(screen), 16, 0xFFFFFFFFu);
  // The returned pictures are dropped; the calls are made for their effect, 6 * 50 * 22 = 6600 of
  // them at each opening, ahead of the layout and the chips that work with the pictures.
  for (uint32_t player = 1; player <= 6; ++player)
    for (uint32_t nation = 0; nation < 50; ++nation)
      for (uint32_t type = 1; type <= 22; ++type) GetBattleUnitPicture(player, type, nation);
  LayoutBattleDisplay();
  AddRows(screen);
  if (!IsScreenShown(SCREEN_ANIMATION_LAYER)) ShowScreen(SCREEN_ANIMATION_LAYER);
  StartChipAnimations(screen);
  const int32_t closing = AnimateBattle();
  // The index from AnimateBattle is checked against the active animations before use, so a
  // negative or too large one gives an end time of 0.
  gCombatAnimationEndTime =
      closing >= 0 && closing < gAnimationManager.activeCount ? gAnimationManager.active[closing].startTime : 0;
}

void PaintCombatAnimation(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  Rect r = ScreenRectOf(screen);
  // Black goes down first, so whatever the backdrop does not cover is not left with old pixels.
  FillRectangle(&r, 0xFF000000u, &gClipRect);
  if (gCombatBackdropKind < 8 && gCombatBackdrops[gCombatBackdropKind] != 0) {
    DrawSpriteById(static_cast<int32_t>(gCombatBackdrops[gCombatBackdropKind]), static_cast<float>(r.left),
                   static_cast<float>(r.top), &gClipRect, 0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  }
  if (ConsoleMode()) {
    SelectFont(4, true);
    SetFontColour(0xFFFFFFFFu);
    static constexpr const char16_t* kStepNames[] = {u"Hit Loc", u"Gun1", u"Gun2", u"Gun3", u"Gun4"};
    for (int32_t i = 0; i < gBattleLayout.chipCount; ++i) {
      const int32_t x = r.left + gBattleLayout.position[i].x, y = r.top + gBattleLayout.position[i].y;
      char16_t text[64];
      FormatN(64, text, u"%d", i);
      DrawTextAt(x, y, text, &gClipRect);
      if (i == gHotSpotChip && gHotSpotStep >= 0 && gHotSpotStep < 5) {
        FormatN(64, text, u"Pick spot for %s", kStepNames[gHotSpotStep]);
        DrawTextAt(x + 50, y, text, &gClipRect);
      }
    }
  }
  DrawListWidget(&gCombatAnimationList, false);
}

// Outside console mode a click only pumps messages. In console mode the first left click picks a
// chip and the next five set its hit point and four guns. After that left clicks change nothing
// until a right click puts the step back to -1.
int32_t ClickCombatAnimation(int32_t, int32_t x, int32_t y, int32_t) {
  if (ConsoleMode()) {
    if (gLeftPressed != 0 && gHotSpotStep < 0) {
      gHotSpotStep = 0;
      gHotSpotChip = 0;
      int32_t nearest = 9999;
      // The nearest chip wins by horizontal plus vertical distance. With chips at (100,100) and
      // (300,120), a click at (280,110) measures 190 and 30 and picks chip 1. On a tie the lower
      // index stays.
      for (int32_t i = 0; i < gBattleLayout.chipCount; ++i) {
        const int32_t d = std::abs(x - gBattleLayout.position[i].x) + std::abs(y - gBattleLayout.position[i].y);
        if (d < nearest) {
          nearest = d;
          gHotSpotChip = i;
        }
      }
    } else if (gLeftPressed != 0 && gHotSpotStep <= 4) {
      BattlePicture* e = EditedPicture(gHotSpotChip, false);
      BattlePicture* d = EditedPicture(gHotSpotChip, true);
      if (e != nullptr) {
        const int32_t dx = x - gBattleLayout.position[gHotSpotChip].x;
        const int32_t dy = y - gBattleLayout.position[gHotSpotChip].y;
        // The slot 0 record follows the edit only when it is a different record showing the same
        // texture; another picture would need other points.
        const bool both = d != nullptr && d != e && d->texture == e->texture;
        // The hit point is the picture's centre; gun k is weapon point k.
        if (gHotSpotStep == 0) {
          e->halfWidth = dx;
          e->halfHeight = dy;
          // Copies the whole record, weapon points included, while the gun steps below copy just
          // the one point and the count.
          if (both) *d = *e;
        } else {
          e->weaponPoints[gHotSpotStep - 1] = {dx, dy};
          // The count follows the step, so stopping after Gun2 leaves two weapon points in use,
          // even if the record had four before.
          e->weaponPointCount = gHotSpotStep;
          if (both) {
            d->weaponPoints[gHotSpotStep - 1] = {dx, dy};
            d->weaponPointCount = gHotSpotStep;
          }
        }
      }
      // Advances even when no record was found, so the sequence still ends after five clicks.
      ++gHotSpotStep;
    } else if (gRightPressed != 0 || gRightHeld != 0) {
      gHotSpotStep = -1;
    }
  }
  PumpMessages();
  return 0;
}

int32_t HandleCombatAnimationKey(int32_t, int32_t) {
  PumpMessages();
  return 0;
}

void CloseCombatAnimation(int32_t screen) {
  StopAllSounds(gMediaPlayer);
  ClearAnimations();
  // The animations these numbers referred to have just been cleared, so keeping them would point
  // at nothing or at a later animation.
  for (int32_t& a : gBattleChipAnimation) a = -1;
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
}

void ExitCombatAnimation(int32_t) {
  SetScreenLayerById(SCREEN_COMBAT_ANIMATION, 0);
  RedrawScreens(0, 1);
}

void ReplayCombatAnimation(int32_t) {
  RefreshScreen(SCREEN_COMBAT_ANIMATION, true);
  RedrawScreens(0, 1);
}

// Does nothing for a battle without events. The loop also ends when the window goes away, and the
// check after it then hides the screen that is still up.
void ShowCombatAnimation() {
  if (BattleEventCount(gBattle) <= 0) return;
  ShowScreen(SCREEN_COMBAT_ANIMATION);
  RedrawScreens(0, 1);
  while (IsScreenShown(SCREEN_COMBAT_ANIMATION) && gEngine.windowAlive) gUiHooks.PumpFrame(kPumpCode);
  if (IsScreenShown(SCREEN_COMBAT_ANIMATION)) SetScreenLayerById(SCREEN_COMBAT_ANIMATION, 0);
  RedrawScreens(0, 1);
}

void InstallCombatAnimation() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_COMBAT_ANIMATION];
  set.OnDraw = PaintCombatAnimation;
  set.OnMouseOver = ShowHoverHelp;
  set.OnMouseButton = ClickCombatAnimation;
  set.OnOpen = BuildCombatAnimation;
  set.OnClose = CloseCombatAnimation;
  set.OnKey = HandleCombatAnimationKey;
  ScreenCallbackSet& layer = gScreenCallbacks[SCREEN_ANIMATION_LAYER];
  layer.OnDraw = PaintAnimationLayer;
  layer.OnClose = CloseScreenDefault;
  gCombatHooks.ShowCombatAnimation = ShowCombatAnimation;
}

/*
 * Turns the battle record in gBattle into a screen of list widgets. Opening the screen loads the
 * pictures and fills the lists once; painting only draws what was built, so a change to gBattle
 * shows after the next opening. The shot list holds the lines of units that took part and, below
 * them, a row per combat event. Each shot row and its help text share one value, which ties the
 * modifier text worked out here to the row under the mouse. The text builders check the event
 * index themselves, while the row builder relies on its caller's loop.
 */
#include "ui/battle/battle_info.h"

#include <algorithm>
#include <cstdint>

#include "engine/fonts.h"
#include "engine/media.h"
#include "engine/menu_buttons.h"
#include "engine/primitives.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "engine/sound_table.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/records.h"
#include "game/records/unit_types.h"
#include "rules/combat/battle_display.h"
#include "rules/turn/phase_machine.h"
#include "ui/battle/battle_summary.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/popup_art.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"

// Filled by BuildBattleInfoScreen and drawn by PaintBattleInfo; cell positions are relative to
// their row, and row positions to their list.
ListWidget gBattleInfoHeader;
ListWidget gBattleInfoDamaged;
ListWidget gBattleInfoDestroyed;
ListWidget gBattleInfoShots;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
// The cells cut from a sheet are addressed as first id plus offset, so the ids after each first
// cell must stay free: six dice faces take 60011 to 60016, six attack pictures 60021 to 60026 and
// 60051 to 60056.
constexpr uint32_t kBackground = 60000, kDiceSheet = 60010, kDiceFaces = 60011;
constexpr uint32_t kAttackSheet = 60020, kAttackPictures = 60021;
constexpr uint32_t kAttackSheet2 = 60050, kAttackPictures2 = 60051;
constexpr uint32_t kHit = 60030, kIdPlate = 60040, kAttackValue = 60041, kDefenceValue = 60042, kSupHit = 60060;
constexpr uint32_t kHitCountPicture = 52100;
constexpr uint32_t kListInk = 0xFFF0F0F0u;
// Both the spacing of the rows in the shot list and the height their pictures are centred in.
constexpr int32_t kRowH = 80;
constexpr int32_t kSoundCategory = 23;

// A texture that is already present is kept, so opening the screen again does not read the file a
// second time.
void Load(const char16_t* file, uint32_t id) {
  if (FindTexture(id) <= 0) LoadTextureFile(file, id, kColourKey, 0, true);
}

// For the sheets, the first cut cell is what gets tested: once it exists the sheet is neither
// loaded nor cut again. A sheet that fails to load leaves its cells missing, which
// ShotPicturesLoaded then reports.
void LoadPictures() {
  Load(u"gui/battleinfo.bmp", kBackground);
  if (FindTexture(kDiceFaces) <= 0) {
    Load(u"gui/dice.tga", kDiceSheet);
    if (const int32_t t = FindTexture(kDiceSheet); t > 0) MakeSubTextureGrid(t, 64, 64, 3, 2, 0, 0, kDiceFaces, 0, 0);
  }
  if (FindTexture(kAttackPictures) <= 0) {
    Load(u"gui/attacktype.bmp", kAttackSheet);
    if (const int32_t t = FindTexture(kAttackSheet); t > 0) MakeSubTextureGrid(t, 50, 30, 2, 3, 0, 0, kAttackPictures, 0, 0);
  }
  if (FindTexture(kAttackPictures2) <= 0) {
    Load(u"gui/attacktype2.bmp", kAttackSheet2);
    if (const int32_t t = FindTexture(kAttackSheet2); t > 0) MakeSubTextureGrid(t, 50, 30, 2, 3, 0, 0, kAttackPictures2, 0, 0);
  }
  Load(u"gui/hit.tga", kHit);
  Load(u"gui/id-plate.bmp", kIdPlate);
  Load(u"gui/attackvalue.bmp", kAttackValue);
  Load(u"gui/defensevalue.bmp", kDefenceValue);
  Load(u"gui/supHit.bmp", kSupHit);
}

// Covers what every shot row draws without a further test. The suppression picture is left out
// because ShotRow tests for it on its own, so its absence costs one cell and not the whole list.
bool ShotPicturesLoaded() {
  for (uint32_t id : {kDiceFaces, kAttackPictures, kAttackPictures2, kHit, kIdPlate, kAttackValue, kDefenceValue}) {
    if (FindTexture(id) <= 0) return false;
  }
  return true;
}

int32_t Mod(const CombatEvent& e, CombatModifierWord w) { return e.modifiers[w]; }

// The buffer must hold BATTLE_INFO_CHARS characters and already be terminated, since its length is
// measured first. Text that no longer fits is cut, and a full buffer is left as it is.
void Append(char16_t* out, const char16_t* text) {
  const int32_t used = WideLength(out);
  if (used < BATTLE_INFO_CHARS - 1) WideCopyN(out + used, BATTLE_INFO_CHARS - used, text);
}

// A text of the language file ("@N@..."): its id resolved as a format is.
void AppendText(char16_t* out, const char16_t* text) {
  char16_t line[256];
  FormatN(256, line, text);
  Append(out, line);
}

// Adds one modifier line, with the separator in front so that it can follow a heading or another
// line alike.
template <typename... Args>
void Line(char16_t* out, const char16_t* format, const Args&... args) {
  char16_t line[256];
  FormatN(256, line, format, args...);
  Append(out, u" ~ ");
  Append(out, line);
}

struct ModLine {
  CombatModifierWord word;
  const char16_t* text;
};

// Starts the buffer afresh, so a caller that already has text must build into a second buffer and
// append that. Modifiers of zero did not apply and give no line; the table order is the order on
// screen.
void Block(char16_t* out, const char16_t* heading, const CombatEvent* e, const ModLine* lines, size_t n) {
  out[0] = 0;
  if (heading[0] != 0) AppendText(out, heading);
  if (e == nullptr) return;
  for (size_t i = 0; i < n; ++i) {
    const int32_t v = Mod(*e, lines[i].word);
    if (v != 0) Line(out, lines[i].text, v);
  }
}

// The one bounds check for the text builders: an index outside the recorded events gives null,
// which they answer with a heading alone or an empty text.
const CombatEvent* EventAt(int32_t event) {
  if (event < 0 || event >= BattleEventCount(gBattle)) return nullptr;
  return &gBattle.events[event];
}

// These lookups test the range before indexing, so a record with an odd number prints "none"
// instead of reading outside a name table.
const char16_t* PlayerText(uint32_t p) { return BattlePlayerInRange(p) ? PlayerNameText(p) : u"none"; }
const char16_t* TypeText(uint32_t t) { return BattleUnitTypeInRange(t) ? gUnitTypeNames[t] : u"none"; }
const char16_t* NationText(uint32_t g) { return BattleNationInRange(g) ? gNationNames[g] : u"none"; }
const char16_t* AttackText(uint32_t a) {
  return BattleAttackKindInRange(a) && a < ATTRIBUTE_COUNT ? gAttributeNames[a] : u"none";
}

// Sets up the list's current row; the cells added next belong to it until RemeasureRow is called.
// A value of 0 means the row gets none, which is why shot values start at 1: the first shot would
// otherwise have no value for its help text.
void StartRow(ListWidget* w, int32_t x, int32_t y, int32_t value) {
  SetRowColours(w, GetCurrentRow(w), x, y);
  SetCurrentRowFlags(w, ROW_HAS_PICTURES | ROW_HAS_TEXT);
  if (value != 0) SetCurrentRowValue(w, value);
}

// Scale counts in 4000ths, so 2000 draws at half size. The cell is centred in the row by its shown
// height: 64 high at 2000 in a row of 80 gives y = (80 - 32) / 2 = 24. Returns null when there is
// no picture or no cell, so callers that adjust the cell must test it.
ListCell* Picture(ListWidget* w, int32_t picture, int32_t x, int32_t rowH, int32_t scale = 4000) {
  if (picture == 0) return nullptr;
  ListCell* c = AddPictureCell(w, picture);
  if (c == nullptr) return nullptr;
  c->scale = scale;
  c->x = x;
  c->y = (rowH - PictureHeight(picture) * scale / 4000) / 2;
  return c;
}

// A colour of 0 leaves the cell's text colour untouched. The text goes in as an argument of "%s",
// so a percent sign in it is not taken as a format.
void Text(ListWidget* w, int32_t x, int32_t y, int32_t font, uint32_t colour, const char16_t* text) {
  if (ListCell* c = AddTextCell(w, u"%s", text)) {
    c->x = x;
    c->y = y;
    c->font = font;
    if (colour != 0) c->textColour = colour;
  }
}

// A unit's cells: chip, flag, picture with its id plate, experience icon,
// hit count; returns the x after them.
int32_t UnitCells(ListWidget* w, int32_t x, uint32_t player, uint32_t nation, uint32_t type, uint32_t unit,
                  int32_t experience) {
  const int32_t chip = SideChipPicture(player, nation);
  const int32_t chipW = PictureWidth(chip) / 2;
  Picture(w, chip, x, kRowH, 2000);
  if (const int32_t flag = BattleNationInRange(nation) ? NationFlagPicture(nation) : 0; flag != 0) {
    // Picture has centred the half-size flag; a quarter of the full height more puts its top edge
    // on the middle of the row. For a flag 32 high: (80 - 16) / 2 + 8 = 40.
    if (ListCell* c = Picture(w, flag, x + chipW / 2, kRowH, 2000)) c->y += PictureHeight(flag) / 4;
  }
  x += chipW + 4;
  const int32_t picture = SideUnitPicture(player, type, nation);
  const int32_t pw = PictureWidth(picture, 60);
  int32_t scale = 4000;
  // Wide unit pictures are shrunk to 80 across so that the rest of the row keeps its place: a
  // width of 100 gives scale 3200 and a shown width of 80. Narrower ones keep their size.
  if (pw > 80) scale = 80 * 4000 / pw;
  const int32_t shownW = pw * scale / 4000;
  Picture(w, picture, x, kRowH, scale);
  const int32_t plate = MinusId(kIdPlate);
  // Centred on the shown width of the unit picture, not the full one, and 6 above the bottom of
  // the row.
  const int32_t plateX = x + (shownW - PictureWidth(plate)) / 2;
  const int32_t plateY = kRowH - PictureHeight(plate) - 6;
  if (ListCell* c = AddPictureCell(w, plate)) {
    c->x = plateX;
    c->y = plateY;
  }
  char16_t id[16];
  FormatN(16, id, u"%d", static_cast<int32_t>(unit));
  // TextWidth takes no font and measures with the selected one, so the font given to the cell has
  // to be selected before the number is centred.
  SelectFont(4, true);
  Text(w, plateX + (PictureWidth(plate) - TextWidth(id, -1)) / 2, plateY, 4, 0, id);
  // Levels 1 and 2 have an icon, and other values draw nothing. The icon sits left of the plate
  // and does not move the returned x.
  if (experience == 1 || experience == 2) {
    const int32_t icon = MinusId(POPUP_ICON_FIRST_ID + (experience == 1 ? 33u : 32u));
    if (FindTexture(POPUP_ICON_FIRST_ID + (experience == 1 ? 33u : 32u)) > 0) {
      if (ListCell* c = AddPictureCell(w, icon)) {
        c->x = plateX - PictureWidth(icon);
        c->y = plateY - 4;
      }
    }
  }
  return x + shownW + 10;
}

// Builds one row from left to right, with x carrying the right edge of what is placed so far. The
// index must be a valid event, since it is used without a check; BuildBattleInfoScreen loops below
// BattleEventCount.
void ShotRow(int32_t screen, int32_t i, int32_t y) {
  const CombatEvent& e = gBattle.events[i];
  ListWidget* w = &gBattleInfoShots;
  StartRow(w, 20, y, BATTLE_INFO_SHOT_VALUE + i);
  int32_t x = 0;
  x = UnitCells(w, x, e.firerOwner, e.firerNation, e.firerType, e.firer, Mod(e, CM_FIRER_EXPERIENCE));
  const bool bombard = Mod(e, CM_INDIRECT) != 0;
  // Indirect shots take their picture from the first sheet and other shots from the second; the
  // offset within the sheet is the same for both.
  const int32_t attack = MinusId((bombard ? kAttackPictures : kAttackPictures2) +
                                 static_cast<uint32_t>(AttackTypePictureIndex(e.attribute)));
  Picture(w, attack, x, kRowH);
  x += PictureWidth(attack) + 10;
  x = UnitCells(w, x, e.targetOwner, e.targetNation, e.targetType, e.target, Mod(e, CM_TARGET_EXPERIENCE));
  // The number thrown can be larger than the number of dice the event stores, so only the stored
  // ones are read.
  const int32_t dice = std::min<int32_t>(e.diceThrown, COMBAT_EVENT_DICE);
  for (int32_t d = 0; d < dice; ++d) {
    const uint32_t v = e.dice[d];
    // A die outside the face range has no picture; a gap of 32, the width of a face at half size,
    // stands in for it.
    if (!BattleDieInRange(v)) {
      x += 32;
      continue;
    }
    const int32_t face = MinusId(kDiceFaces + v - 1);
    Picture(w, face, x, kRowH, 2000);
    // Faces are drawn at half size but advance by a quarter of their width, so each die overlaps
    // the one before: 64 wide is shown as 32 and steps by 16.
    x += PictureWidth(face) / 4;
  }
  x += 20;
  SelectFont(1, true);
  // What the modifiers added to the dice, shown in front of the attack value. A sum of 11 and a
  // total of 14 print "+3=" and then 14 in the attack box. The casts keep a negative difference
  // negative.
  const int32_t attackDelta = static_cast<int32_t>(e.attackTotal) - static_cast<int32_t>(e.diceSum);
  if (attackDelta != 0) {
    char16_t t[32];
    FormatN(32, t, u"%+d=", attackDelta);
    Text(w, x, kRowH / 2 - 8, 1, 0, t);
    x += TextWidth(t, -1) + 4;
  }
  for (int32_t k = 0; k < 2; ++k) {
    const int32_t picture = MinusId(k == 0 ? kAttackValue : kDefenceValue);
    Picture(w, picture, x, kRowH);
    char16_t t[16];
    int32_t value = k == 0 ? e.attackTotal : e.defence;
    // For an indirect shot the defence box shows the evasion roll instead of the defence, in a
    // colour of its own so that the two are not confused.
    if (k == 1 && bombard) value = Mod(e, CM_BOMBARD_EVASION_ROLL);
    FormatN(16, t, u"%d", value);
    SelectFont(1, true);
    Text(w, x + (PictureWidth(picture) - TextWidth(t, -1)) / 2, kRowH / 2 - 8, 1,
         k == 1 && bombard ? 0xFFFFFF00u : 0, t);
    x += PictureWidth(picture) + 8;
  }
  // At most two hit marks are drawn, however many damage levels the event records.
  for (int32_t h = 0; h < std::min<int32_t>(e.damageLevels, 2); ++h) {
    Picture(w, MinusId(kHit), x, kRowH);
    x += PictureWidth(MinusId(kHit)) + 4;
  }
  if (const int32_t sup = Mod(e, CM_SUPPRESSION_ADDED); sup > 0 && FindTexture(kSupHit) > 0) {
    Picture(w, MinusId(kSupHit), x, kRowH);
    char16_t t[16];
    FormatN(16, t, u"%d", sup);
    Text(w, x + 53 - TextWidth(t, -1) / 2, kRowH / 2 - 8, 1, 0, t);
    x += PictureWidth(MinusId(kSupHit)) + 4;
  }
  // Same icon pair as in UnitCells, here for the level the unit reaches. As the last cell of the
  // row it does not advance x.
  if (const int32_t b = Mod(e, CM_PROMOTION); b > 0) {
    const uint32_t id = POPUP_ICON_FIRST_ID + (b == 1 ? 33u : 32u);
    if (FindTexture(id) > 0) Picture(w, MinusId(id), x + 30, kRowH);
  }
  // Comes after the last cell, because the row's extent depends on the cells in it.
  RemeasureRow(w);
  char16_t help[HELP_TEXT_CHARACTERS];
  // The hover shows texts of up to 1022 characters.
  FormatShotHelp(i, help, 1000);
  // Stored under the same value StartRow gave the row; if the two differ, hovering shows another
  // shot's text or none.
  SetHelpText(screen, BATTLE_INFO_SHOT_VALUE + i, u"%s", help);
}

// The units that took part; the next free line.
int32_t TookPartLines() {
  // Lays the entries out from left to right, one list row per unit type and several on a line. The
  // defender starts on a fresh line if the attacker left one partly filled. These rows carry value
  // 0 and so have no help text.
  ListWidget* w = &gBattleInfoShots;
  int32_t line = 0, runX = 0;
  const uint32_t sides[2] = {gBattle.attacker, gBattle.defender};
  for (const uint32_t player : sides) {
    // Also keeps a side that is not a player from indexing tookPart.
    if (player >= PLAYER_COUNT) continue;
    if (runX > 0) {
      ++line;
      runX = 0;
    }
    const uint32_t nation = SideNation(gBattle, player);
    for (uint32_t type = 1; type <= 22; ++type) {
      const int32_t n = gBattle.tookPart[player][type];
      if (n == 0) continue;
      const int32_t start = runX;
      StartRow(w, 20 + runX, line * kRowH, 0);
      int32_t cx = 0;
      const int32_t chip = SideChipPicture(player, nation);
      Picture(w, chip, cx, kRowH, 2000);
      cx += PictureWidth(chip) / 2;
      const int32_t picture = SideUnitPicture(player, type, nation);
      Picture(w, picture, cx, kRowH);
      cx += PictureWidth(picture);
      char16_t t[16];
      FormatN(16, t, u"x %d", n);
      SelectFont(1, true);
      Text(w, cx + 4, kRowH / 2 - 8, 1, 0, t);
      cx += TextWidth(t, -1) + 4;
      RemeasureRow(w);
      runX += cx + 20;
      // Assumes that the next entry is as wide as this one and wraps if it would pass 900. With
      // entries of 200, the third ends at 600 and 2 * 600 - 400 = 800 stays; the fourth ends at
      // 800 and 2 * 800 - 600 = 1000 wraps, so four fit.
      if (2 * runX - start > 900) {
        ++line;
        runX = 0;
      }
    }
  }
  // A partly filled line counts as used; after a wrap, line already points at the free one.
  return runX > 0 ? line + 1 : line;
}

}  // namespace

int32_t AttackTypePictureIndex(uint32_t attackType) {
  // Kinds 4 and 6 share picture 0 with kind 0, and kind 5 moves up to picture 4. Kinds from 7 on
  // also get picture 0, so the result always lies within the six cells of a sheet.
  static constexpr int32_t kIndex[] = {0, 1, 2, 3, 0, 4, 0};
  return attackType < 7 ? kIndex[attackType] : 0;
}

void FormatEvasionMods(int32_t event, char16_t* out) {
  static constexpr ModLine kLines[] = {
      {CM_BOMBARD_EVASION_ROLL, u"@4213@Bombard Evasion Roll %d"},
      {CM_SURPRISE, u"@2134@surprise %+d"},
      {CM_WINTER, u"@2038@winter %+d"},
      {CM_FIRST_WINTER, u"@2135@first winter %+d"},
      {CM_AMPHIB, u"@2039@amphib %+d"},
      {CM_FIRED_AT, u"@2040@fired at %+d"},
      {CM_TARGET_UNSUPPLIED, u"@2041@target unsupplied %+d"},
      {CM_FIRER_UNSUPPLIED, u"@2042@firer unsupplied %+d"},
      {CM_FIRER_DAMAGED, u"@2043@firer damaged %+d"},
      {CM_FIRER_DESTROYED, u"@2044@firer destroyed %+d"},
      {CM_TARGET_FORTIFICATION, u"@2045@target fortification %+d"},
      {CM_CAPABILITY_EVASION, u"national capability offset %+d"},
  };
  Block(out, u"@4212@-------------- Evasion Mods -------------", EventAt(event), kLines, std::size(kLines));
}

// The kamikaze line stands between the heading and the table, so the heading is written here and
// the table goes through Block without one.
void FormatFiringDiceMods(int32_t event, char16_t* out) {
  static constexpr ModLine kLines[] = {
      {CM_AMPHIBIOUS_ATTACK, u"@2132@Amphibious attack %+d"},
      {CM_TARGET_ARMOR, u"@2133@Target armor %+d"},
      {CM_FACTORY_TARGET, u"@4209@factory target %+d"},
      {CM_RESOURCE_TARGET, u"@4210@resource target %+d"},
      {CM_RAIL_TARGET, u"@4211@rail target %+d"},
      {CM_CAPABILITY_DICE, u"national capability offset %+d"},
  };
  const CombatEvent* e = EventAt(event);
  out[0] = 0;
  AppendText(out, u"@2131@-------------- Firing Dice Mods -------------");
  if (e == nullptr) return;
  if (Mod(*e, CM_KAMIKAZE_DICE) != 0) Line(out, u"@4208@Kamikaze attack does %d dice.", Mod(*e, CM_KAMIKAZE_DICE));
  char16_t rest[BATTLE_INFO_CHARS];
  // Needs a buffer of its own, because Block empties the one it is given.
  Block(rest, u"", e, kLines, std::size(kLines));
  Append(out, rest);
}

// The order is fixed by hand: first table, experience and anti-air lines, second table, promotion,
// prior shots. As FormatShotHelp cuts from the end, moving a line later makes it more likely to be
// lost.
void FormatCombatMods(int32_t event, char16_t* out) {
  static constexpr ModLine kFirst[] = {
      {CM_COMBAT_HELP, u"@2037@combat help %+d"},
      {CM_FIRER_HOSTILE_AREAS, u"@2031@firer hostile areas %+d"},
      {CM_TARGET_HOSTILE_AREAS, u"@2032@target hostile areas %+d"},
      {CM_DEFENDER_HAS_RAIL, u"@2033@defender has rail %+d"},
      {CM_DEFENDING_AIR, u"@4192@Defending air %+d"},
      {CM_COMBINED_ARMS, u"@4193@attacker combined arms %+d"},
      {CM_NEAR_HOME, u"Firing unit near home nation %+d"},
      {CM_FAR_FROM_HOME, u"Firing unit far from home nation %+d"},
      {CM_UNSUPPORTED_ARTILLERY, u"Unsupported artillery %+d"},
      {CM_TARGET_ROUGH, u"@2034@target in rough terrain %+d"},
      {CM_SIGINT, u"@4194@SIGINT bonus %+d"},
  };
  static constexpr ModLine kSecond[] = {
      {CM_LIMIT_ADJUSTMENT, u"@4200@Limit adjustment %+d"},
      {CM_OPPORTUNITY_ENEMY_UNITS, u"@4201@Opportunity Fire Enemy units in area %+d"},
      {CM_DEFENDING_SUBMARINE, u"@4202@Defending submarine is non-phasing player %+d"},
      {CM_SHORE_BOMBARDMENT, u"@4203@Shore bombardment without land units in area %+d"},
      {CM_FIRER_MAX_RANGE, u"Air unit (firing) operating at maximum range %+d"},
      {CM_SUPPRESSION_EVASION_ADJUST, u"Suppression fire modification from evasion adjustments %+d"},
      {CM_SUPPRESSION_EVASION_VALUE, u"Suppresion fire modification for evasion value %+d"},
      {CM_TARGET_MAX_RANGE, u"Air unit (fired at) operating at maximum range %+d"},
      {CM_FIRER_SUPPRESSION, u"@2036@firer suppression %+d"},
      {CM_TARGET_SUPPRESSION, u"@2036@target suppression %+d"},
      {CM_AUTOMATIC_HIT, u"@2026@automatic hit %+d"},
      {CM_INDIRECT_DOUBLE, u"@4204@double bonus for indirect attack %+d"},
      {CM_ROLL_MINIMUM, u"@4205@Roll minimum of 1 adjustment %+d"},
  };
  const CombatEvent* e = EventAt(event);
  Block(out, u"@2137@------------- Combat Mods ---------------", e, kFirst, std::size(kFirst));
  if (e == nullptr) return;
  const int32_t fx = Mod(*e, CM_FIRER_EXPERIENCE_BONUS), tx = Mod(*e, CM_TARGET_EXPERIENCE_BONUS);
  // The wording depends on the exact bonus: +4 or +2 for the firer, -4 or -2 for the target. Any
  // other amount gives no line.
  if (fx == 4) Line(out, u"@4195@elite firing unit %+d", fx);
  if (fx == 2) Line(out, u"@4196@veteran firing unit %+d", fx);
  if (tx == -4) Line(out, u"@4197@elite target unit %+d", tx);
  if (tx == -2) Line(out, u"@4198@veteran target unit %+d", tx);
  if (Mod(*e, CM_AA_SUPPORT) > 0) Line(out, u"@4199@AA support bonus %+d", Mod(*e, CM_AA_SUPPORT));
  char16_t rest[BATTLE_INFO_CHARS];
  Block(rest, u"", e, kSecond, std::size(kSecond));
  Append(out, rest);
  if (const int32_t b = Mod(*e, CM_PROMOTION); b != 0) {
    Append(out, u" ~ ");
    AppendText(out, b <= 1 ? u"@4207@Becomes Veteran" : u"@4206@Becomes Elite");
  }
  if (Mod(*e, CM_OPPORTUNITY_PRIOR_SHOTS) != 0) {
    Line(out, u"Opportunity Fire Multiple prior shots %+d", Mod(*e, CM_OPPORTUNITY_PRIOR_SHOTS));
  }
}

namespace {
int32_t ClampToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

// Joins the shot's summary and the three modifier blocks. A text longer than the capacity loses
// its end, so the firing dice modifiers go first, then the combat modifiers. An index outside the
// record gives an empty text.
void FormatShotHelp(int32_t event, char16_t* out, int32_t capacity) {
  out[0] = 0;
  const CombatEvent* e = EventAt(event);
  if (e == nullptr) return;
  char16_t evasion[BATTLE_INFO_CHARS], combat[BATTLE_INFO_CHARS], dice[BATTLE_INFO_CHARS];
  FormatEvasionMods(event, evasion);
  FormatCombatMods(event, combat);
  FormatFiringDiceMods(event, dice);
  // A damaged record's evasion times durability can pass what a 32-bit
  // number holds: worked out wide and held to the printable range.
  const int64_t wideBase = static_cast<int64_t>(e->targetEvasion) * e->targetDurability;
  const int32_t baseDefence = ClampToInt32(wideBase);
  // Taken from the wide product and not from the clamped base, so only the final result is
  // limited. Evasion 5 with durability 2 and a defence of 13 prints "10 base +3 = 13".
  const int32_t defenceChange = ClampToInt32(static_cast<int64_t>(e->defence) - wideBase);
  // Formatted whole, then cut to the capacity: every modifier of a damaged
  // record may apply at once.
  static char16_t whole[4 * BATTLE_INFO_CHARS];
  FormatN(4 * BATTLE_INFO_CHARS, whole,
          u"@947@%s %s (%d, %s) attacks %s %s (%d, %s) ~ %s: %d base %+d = %d dice ~ Attack: %d base %+d = %d "
          u"Attack ~ Defense %d base %+d = %d Defense for %d hit(s) ~ %s ~ %s ~%s ",
          PlayerText(e->firerOwner), TypeText(e->firerType), static_cast<int32_t>(e->firer),
          NationText(e->firerNation), PlayerText(e->targetOwner), TypeText(e->targetType),
          static_cast<int32_t>(e->target), NationText(e->targetNation), AttackText(e->attribute),
          static_cast<int32_t>(e->attributeValue), static_cast<int32_t>(e->diceThrown) - e->attributeValue,
          static_cast<int32_t>(e->diceThrown), static_cast<int32_t>(e->diceSum),
          static_cast<int32_t>(e->attackTotal) - e->diceSum, static_cast<int32_t>(e->attackTotal), baseDefence,
          defenceChange, static_cast<int32_t>(e->defence),
          static_cast<int32_t>(e->damageLevels), evasion, combat, dice);
  WideCopyN(out, capacity, whole);
}

// Order matters: old help texts go before ShotRow sets new ones, the lists are prepared before
// rows are added, and the pictures are loaded before cells are measured by them.
void BuildBattleInfoScreen(int32_t screen) {
  SetCurrentScreen(screen);
  PlaySoundEntry(kSoundCategory, 4, 0, 1, 999999);
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  const Rect all = ScreenRectOf(screen);
  // The coordinates below are relative to the screen's own corner, so the layout moves with it.
  auto rect = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
    return Rect{all.left + l, all.top + t, all.left + r, all.top + b};
  };
  PrepareList(&gBattleInfoHeader, screen, all, 8, 0xFFFFFFFFu);
  PrepareList(&gBattleInfoDamaged, screen, rect(40, 125, 510, 364), 64, kListInk);
  PrepareList(&gBattleInfoDestroyed, screen, rect(515, 125, 985, 364), 64, kListInk);
  PrepareList(&gBattleInfoShots, screen, rect(40, 405, 985, 723), 512, kListInk);
  LoadPictures();
  SelectFont(3, true);
  const char16_t* headings[2] = {u"@945@Damaged", u"@946@Destroyed"};
  const int32_t hx[2] = {194, 696};
  for (int32_t k = 0; k < 2; ++k) {
    StartRow(&gBattleInfoHeader, hx[k], 93, 0);
    // Centres each heading in a box of 142 by 22 whose corner is the row's position, measured with
    // font 3 selected above.
    Text(&gBattleInfoHeader, (142 - TextWidth(headings[k], -1)) / 2, (22 - TextExtent(headings[k], -1)) / 2, 3, 0,
         headings[k]);
    RemeasureRow(&gBattleInfoHeader);
  }
  // AddCountEntries selects no font itself, so the selection made here is the one in force while
  // it measures its rows.
  SelectFont(1, true);
  // Attacker entries start at x 1 and defender entries at 260, 100 apart, with half-size chips; a
  // picture box of 0 leaves unit pictures at full size.
  const CountListStyle style{260, 100, 2000, 0, 0, 6};
  AddCountEntries(&gBattleInfoDamaged, gBattle, gBattle.damaged, style);
  AddCountEntries(&gBattleInfoDestroyed, gBattle, gBattle.destroyed, style);
  // Without the pictures the whole shot list stays empty, while the damaged and destroyed lists
  // are still shown.
  if (ShotPicturesLoaded()) {
    const int32_t first = TookPartLines();
    const int32_t n = BattleEventCount(gBattle);
    // Shots continue below the lines already used: with two of those, shot 0 starts at y = 160.
    for (int32_t i = 0; i < n; ++i) ShotRow(screen, i, (first + i) * kRowH);
  }
  for (ListWidget* w : {&gBattleInfoShots, &gBattleInfoDamaged, &gBattleInfoDestroyed}) {
    SetListScrollMode(w, LIST_SCROLL_VERTICAL);
    // Must repeat the rectangles given to PrepareList above, or the frame and its list no longer
    // line up.
    const Rect r = w == &gBattleInfoShots ? rect(40, 405, 985, 723)
                   : w == &gBattleInfoDamaged ? rect(40, 125, 510, 364) : rect(515, 125, 985, 364);
    SetWidgetFrame(-1, r.top, r.right, r.bottom, w, 0, 1);
  }
}

// The background goes first, as it would cover the lists otherwise.
void PaintBattleInfo(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  PaintScreenBackground(screen, kBackground);
  DrawListWidget(&gBattleInfoHeader, false);
  DrawListWidget(&gBattleInfoShots, false);
  DrawListWidget(&gBattleInfoDamaged, false);
  DrawListWidget(&gBattleInfoDestroyed, false);
}

void CloseBattleInfo(int32_t screen) {
  // The key must be built from the same category, 4 and 0 that BuildBattleInfoScreen plays, or the
  // sound runs on after the screen closes.
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
}

int32_t HoverBattleInfo(int32_t screen, int32_t x, int32_t y, int32_t arg) { return ShowHoverHelp(screen, x, y, arg); }

// Has to run before the screen is first opened, since the lists are filled only through OnOpen.
void InstallBattleInfoScreen() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_BATTLE_INFO];
  set.OnDraw = PaintBattleInfo;
  set.OnMouseOver = HoverBattleInfo;
  set.OnOpen = BuildBattleInfoScreen;
  set.OnClose = CloseBattleInfo;
}

/*
 * Shows a recorded battle in two steps. LayoutBattleDisplay gives the shown combatants a chip, a
 * side and a position in gBattleLayout; AnimateBattle then goes through gBattle.events and queues
 * effects, sounds and texts in one call, against a running time in milliseconds, without waiting
 * for any of them. The events name units, so the timeline looks up their chips in the last layout,
 * which must belong to the same battle. Sizes and weapon points come from gBattlePictures, which
 * GetBattleUnitPicture fills; for a chip without a picture its bare position stands in.
 */
#include "rules/combat/battle_display.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/animations.h"
#include "engine/engine_dx9.h"
#include "engine/math_util.h"
#include "engine/picture_sets.h"
#include "engine/printf.h"
#include "engine/sound_table.h"
#include "engine/textures.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_types.h"
#include "game/save/battle_state.h"
#include "game/startup/game_data.h"
#include "game/startup/preferences.h"
#include "platform/clock.h"
#include "rules/combat/battle_driver.h"
#include "rules/combat/battle_object.h"

BattleDisplayLayout gBattleLayout;
int32_t gBattleChipAnimation[BATTLE_DISPLAY_SLOTS];
MersenneTwister gBattleDisplayRandom;
bool gBattleShipsPresent = false;

namespace {

constexpr uint32_t kChipTextureId = 78100;
// Opaque magenta. GetBattleUnitPicture passes over texels of the same colour when it looks for a
// weapon point.
constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr int32_t kSideLeft = 0, kSideRight = 1;
constexpr int32_t kPlacementTries = 101;
constexpr uint32_t kTitleY = 53;
constexpr uint32_t kOneHour = 3600000;

int32_t Rand(int32_t n) { return RandomBelow(gBattleDisplayRandom, n); }

bool IsAirType(uint32_t type) { return type >= 1 && type <= 4; }
bool IsFootType(uint32_t type) { return type >= 5 && type <= 7; }
bool IsFleetType(uint32_t type) { return type >= 12 && type <= 15; }
uint32_t ClassOfType(uint32_t type) { return UnitCombatClass(0, type); }

// The fallback also keeps the divisor in TravelMs above zero before the screen size is known.
int32_t ScreenW() { return gScreenWidth > 0 ? gScreenWidth : 1024; }
int32_t ScreenH() { return gScreenHeight > 0 ? gScreenHeight : 768; }

// Picks a height in the band of the chip's kind, so gBattleShipsPresent must be settled before
// chips are placed. Aircraft go down from the upper edge; with ships present, naval chips go up
// from the lower edge and the others stay near the top. Without ships, on a height of 768, land
// chips start at 153 and spread over 469 pixels.
int32_t PlacementY(int32_t chip) {
  const BattleDisplayLayout& d = gBattleLayout;
  const uint32_t type = d.type[chip];
  const uint32_t cls = ClassOfType(type);
  const int32_t s = static_cast<int32_t>(d.side[chip]);
  const int32_t h = ScreenH();
  if (cls == COMBAT_CLASS_AIR) return d.upperY[s] + Rand(h / 5);
  if (gBattleShipsPresent) {
    if (cls == COMBAT_CLASS_NAVAL) return d.lowerY[s] - Rand(static_cast<int32_t>(h * 0.38));
    return d.upperY[s] + Rand(static_cast<int32_t>(h * 0.25));
  }
  if (type == UNIT_SUBMARINE_FLEET) return d.lowerY[s] - Rand(static_cast<int32_t>(h * 0.25));
  return h / 5 + Rand(h - h / 8 - h / 5 - 50);
}

// Spreads the chips by trying many random spots and keeping the one whose nearest neighbour on the
// same side is farthest away. With neighbours 30 and 40 pixels off, the squared gaps are 900 and
// 1600 and the second spot wins. Only lower-numbered chips are compared, so chips must be placed
// in ascending order, after their sides are set.
void PlaceChip(int32_t chip) {
  BattleDisplayLayout& d = gBattleLayout;
  const int32_t s = static_cast<int32_t>(d.side[chip]);
  const int32_t dir = s == kSideLeft ? 1 : -1;
  const bool upper = ClassOfType(d.type[chip]) == COMBAT_CLASS_AIR;
  const int32_t base = upper ? d.upperX[s] : d.lowerX[s];
  BattleDisplayPoint best{};
  int64_t bestGap = -1;
  for (int32_t attempt = 0; attempt < kPlacementTries; ++attempt) {
    // On a width of 1024 the spread is 358 pixels: the left side runs rightwards from 20 and the
    // right side leftwards from 880, so the two do not meet.
    const BattleDisplayPoint p{base + dir * Rand(ScreenW() * 35 / 100), PlacementY(chip)};
    int64_t gap = -1;
    for (int32_t other = 0; other < chip; ++other) {
      if (d.side[other] != d.side[chip]) continue;
      const int64_t dx = p.x - d.position[other].x, dy = p.y - d.position[other].y;
      const int64_t g = dx * dx + dy * dy;
      if (gap < 0 || g < gap) gap = g;
    }
    if (gap < 0) {  // nothing placed on this side yet: the first try
      best = p;
      break;
    }
    if (gap > bestGap) {
      bestGap = gap;
      best = p;
    }
  }
  d.position[chip] = best;
}

// A chip picture's centre and weapon point k, relative to the field.
BattleDisplayPoint ChipCentre(int32_t chip) {
  const BattlePicture* p = ChipPicture(chip);
  const BattleDisplayPoint at = gBattleLayout.position[chip];
  if (p == nullptr) return at;
  return {at.x + p->halfWidth, at.y + p->halfHeight};
}

BattleDisplayPoint WeaponPoint(int32_t chip, int32_t k) {
  const BattlePicture* p = ChipPicture(chip);
  const BattleDisplayPoint at = gBattleLayout.position[chip];
  if (p == nullptr) return at;
  if (k < 0 || k > 3) k = 0;
  const int32_t wx = p->weaponPoints[k].x, wy = p->weaponPoints[k].y;
  // Weapon points are stored for the unmirrored picture. In a flipped one with halfWidth 40, a
  // point at x 70 is drawn at 80 - 70 = 10.
  return {at.x + (ChipFlipped(chip) ? 2 * p->halfWidth - wx : wx), at.y + wy};
}

int32_t WeaponPointCount(int32_t chip) {
  const BattlePicture* p = ChipPicture(chip);
  if (p == nullptr) return 1;
  return p->weaponPointCount < 1 ? 1 : (p->weaponPointCount > 4 ? 4 : p->weaponPointCount);
}

// Chips already destroyed in the timeline are passed over, so later events of that unit get -1.
int32_t ChipOfUnit(uint32_t unit, const bool* gone) {
  for (int32_t i = 0; i < gBattleLayout.chipCount; ++i) {
    if (gBattleLayout.unit[i] == unit && !gone[i]) return i;
  }
  return -1;
}

uint32_t Key(int32_t category, int32_t base) {
  return static_cast<uint32_t>(MakeSoundKey(category, base + Rand(2), 0));
}

int32_t Start(uint32_t definition, BattleDisplayPoint at, uint32_t delay) {
  return StartAnimations(definition, ANIMATION_LAYER_SCREEN, static_cast<float>(at.x), static_cast<float>(at.y),
                         delay, -1, -1, 0);
}

// A negative index means that no animation was started, so there is nothing to hang the sound on.
void Sound(int32_t index, uint32_t key, uint32_t delay) {
  if (index >= 0) SetAnimationSound(index, key, delay, 0);
}

// perWidth is the time for crossing the whole screen width: 512 pixels of 1024 at 4000 take 2000
// ms. The product is formed in 64 bits so that it cannot overflow.
int32_t TravelMs(BattleDisplayPoint a, BattleDisplayPoint b, int32_t perWidth) {
  const int32_t d = HexDistance(a.x, a.y, b.x, b.y);
  return static_cast<int32_t>(static_cast<int64_t>(d) * perWidth / ScreenW());
}

struct Volley {
  int32_t count;
  uint32_t flash;
};

// How often the firer shoots in one event and which animation definition flashes at its weapon
// points. PlayShots and PlayResult also test for flashes 5 and 7, the ones with moving shots, so a
// change here must be matched there.
Volley VolleyOf(uint32_t firerType) {
  if (IsAirType(firerType)) return {4, 5};
  if (IsFootType(firerType)) return {6, 7};
  switch (firerType) {
    case UNIT_ARMOR: return {1, 8};
    case 9: return {1, 15};   // artillery
    case 10: return {1, 16};  // flak
    case 14:
    case UNIT_SUBMARINE_FLEET: return {1, 4};
    default: return {1, 3};
  }
}

// The sound of firing is chosen by what is fired at; without a target the type is 0 and the last
// line applies.
int32_t TargetSoundBase(uint32_t targetType) {
  if (IsAirType(targetType)) return 106;
  if (IsFleetType(targetType)) return 110;
  if (targetType == UNIT_SUBMARINE_FLEET) return 118;
  return 101;
}

// State carried from event to event. The time starts one second in, and the flags, indexed by
// chip, let a second light hit destroy a chip and keep destroyed chips out of later events.
struct Timeline {
  uint32_t t = 1000;
  bool gone[BATTLE_DISPLAY_SLOTS] = {};
  bool damaged[BATTLE_DISPLAY_SLOTS] = {};
};

// The firer's shots at the target: torpedo run, air strike or volleys.
// Returns the flash definition of the volleys (0 for a run or a strike).
uint32_t PlayShots(Timeline& tl, const CombatEvent& e, int32_t firer, int32_t target) {
  const uint32_t firerType = gBattleLayout.type[firer];
  const BattleDisplayPoint to = target >= 0 ? ChipCentre(target) : ChipCentre(firer);
  if (e.attribute == 5 && target >= 0) {
    const BattleDisplayPoint from = WeaponPoint(firer, 0);
    const int32_t ms = TravelMs(from, to, 4000);
    const int32_t a = Start(14, from, tl.t);
    if (a >= 0) {
      // Screen y grows downwards, so a target straight to the right gives angle 0 and one straight
      // below gives half of pi.
      SetAnimationAngle(a, std::atan2(static_cast<float>(to.y - from.y), static_cast<float>(to.x - from.x)));
      SetAnimationMotion(a, from.x, from.y, to.x, to.y, static_cast<uint32_t>(ms > 0 ? ms : 1), tl.t);
    }
    Sound(a, Key(static_cast<int32_t>(firerType), 114), tl.t);
    tl.t += static_cast<uint32_t>(ms) + 100;
    return 0;
  }
  if (ClassOfType(firerType) == COMBAT_CLASS_AIR && target >= 0 &&
      ClassOfType(gBattleLayout.type[target]) != COMBAT_CLASS_AIR) {
    const BattlePicture* p = ChipPicture(firer);
    const BattleDisplayPoint from = gBattleLayout.position[firer];
    // A picture is positioned by its corner, so half its size is taken off to bring its centre
    // over the target: centre 600, 300 with halves 40 and 30 ends at 560, 270.
    const BattleDisplayPoint end{to.x - (p ? p->halfWidth : 0), to.y - (p ? p->halfHeight : 0)};
    const int32_t ms = TravelMs(from, end, 3000);
    if (p != nullptr && p->texture > 0) {
      // A copy of the chip's picture makes the flight and lasts 200 ms beyond it. Without a
      // texture nothing flies, but the time below passes all the same.
      const int32_t a = StartAnimation(p->texture, ANIMATION_LAYER_SCREEN, static_cast<float>(from.x),
                                       static_cast<float>(from.y), static_cast<uint32_t>(ms) + 200, tl.t);
      if (a >= 0) {
        SetAnimationFlip(a, ChipFlipped(firer) ? 1 : 0);
        SetAnimationPass(a, 3);
        SetAnimationMotion(a, from.x, from.y, end.x, end.y, static_cast<uint32_t>(ms > 0 ? ms : 1), tl.t);
        Sound(a, Key(static_cast<int32_t>(firerType), 101), tl.t);
      }
    }
    tl.t += static_cast<uint32_t>(ms) + 100;
    return 0;
  }
  const Volley v = VolleyOf(firerType);
  const int32_t points = WeaponPointCount(firer);
  const bool air = ClassOfType(firerType) == COMBAT_CLASS_AIR;
  const bool naval = firerType == 14 || firerType == UNIT_SUBMARINE_FLEET || IsFleetType(firerType);
  const uint32_t targetType = target >= 0 ? gBattleLayout.type[target] : 0;
  for (int32_t volley = 0; volley < v.count; ++volley) {
    bool first = true;
    // Aircraft leave out point 0 and shoot from point 1 onwards, which is why GetBattleUnitPicture
    // gives them two points.
    for (int32_t k = air ? 1 : 0; k < points; ++k) {
      const uint32_t def = naval && k >= 2 ? 4 : v.flash;
      const BattleDisplayPoint from = WeaponPoint(firer, k);
      const int32_t a = Start(def, from, tl.t);
      if (first && volley == 0) Sound(a, Key(static_cast<int32_t>(targetType), TargetSoundBase(targetType)), tl.t);
      first = false;
      if ((v.flash == 5 || v.flash == 7) && target >= 0) {
        const BattleDisplayPoint aim{to.x + Rand(13) - 6, to.y + Rand(13) - 6};
        // The flash started above stays at the weapon; this second one travels to a slightly
        // scattered aim point.
        const int32_t b = Start(v.flash, from, tl.t);
        if (b >= 0) {
          SetAnimationMotion(b, from.x, from.y, aim.x, aim.y,
                             static_cast<uint32_t>(std::max(1, TravelMs(from, aim, 1000))), tl.t);
        }
      }
    }
    // Volleys are 200 ms apart with 333 ms after the last: four take 3 * 200 + 333 = 933 ms, six
    // take 1333 ms.
    tl.t += volley + 1 < v.count ? 200 : 333;
  }
  return v.flash;
}

// The order of the tests matters: foot units hit by other arms are caught before the general case,
// so foot against foot falls through to 205.
int32_t HitSoundBase(uint32_t firerType, uint32_t targetType) {
  const bool airFirer = ClassOfType(firerType) == COMBAT_CLASS_AIR;
  if (IsAirType(targetType)) return airFirer ? 205 : 208;
  if (IsFleetType(targetType) || targetType == UNIT_SUBMARINE_FLEET) return 202;
  if (IsFootType(targetType) && !IsFootType(firerType)) return 202;
  if (airFirer) return 202;
  return 205;
}

// Shows a hit or a miss 200 ms after the shots. The target indexes the layout unchecked, so the
// caller must have found its chip. The time is not moved on here; AnimateBattle adds the same 200
// ms afterwards.
void PlayResult(Timeline& tl, const CombatEvent& e, int32_t firer, int32_t target, uint32_t volleyDef) {
  const uint32_t at = tl.t + 200;
  const uint32_t firerType = gBattleLayout.type[firer];
  const uint32_t targetType = gBattleLayout.type[target];
  const bool foot = IsFootType(targetType), airTarget = IsAirType(targetType);
  BattleDisplayPoint centre = ChipCentre(target);
  if (e.damageLevels > 0) {
    // Two levels at once destroy, and so does any hit on a chip already damaged: two events of one
    // level each show damage first and destruction second.
    const bool destroyed = e.damageLevels > 1 || tl.damaged[target];
    uint32_t def = destroyed ? 11 : 9;
    if (foot) def = destroyed ? 18 : 17;
    if (airTarget) def = destroyed ? 13 : 10;
    BattleDisplayPoint spot = centre;
    if (foot) spot.x += ChipFlipped(target) ? -32 : 32;
    const int32_t a = Start(def, spot, at);
    Sound(a, Key(static_cast<int32_t>(targetType), HitSoundBase(firerType, targetType)), at);
    // Foot targets get the single effect; the others get the same effect again 400 ms later, with
    // a sound for damage or destruction.
    if (def != 17 && def != 18) {
      const int32_t lasting = Start(def, spot, at + 400);
      Sound(lasting, static_cast<uint32_t>(MakeSoundKey(static_cast<int32_t>(targetType), destroyed ? 302 : 301, 0)),
            at + 400);
    }
    if (destroyed) {
      tl.gone[target] = true;
      // Timeline times count from now, while the stop time is on the animation clock, so the clock
      // is added. The chip stays visible until the hit shows, though the timeline already treats
      // it as gone.
      if (gBattleChipAnimation[target] >= 0) SetAnimationStopTime(gBattleChipAnimation[target], gAnimationClock() + at);
    } else {
      tl.damaged[target] = true;
    }
    return;
  }
  // No damage: the effect lands beside the target, with 20 added to both offsets before their
  // signs are drawn to keep it off the centre.
  int32_t dx = RandomFromOne(gBattleDisplayRandom, 20) + 20;
  int32_t dy = RandomFromOne(gBattleDisplayRandom, 20) + 20;
  if (Rand(100) < 50) dx = -dx;
  if (Rand(100) < 50) dy = -dy;
  const BattleDisplayPoint miss{centre.x + dx, centre.y + dy};
  const bool airFirer = ClassOfType(firerType) == COMBAT_CLASS_AIR;
  // An area number outside the table counts as land.
  const bool sea = gBattle.area < AREA_SLOTS && gAreas[gBattle.area].kind == 1;
  uint32_t def = 0;
  int32_t sound = 0;
  if (!sea) {
    // Some misses show nothing: air attacks by aircraft, at sea torpedoes too, and on land the
    // moving shots at aircraft.
    if (e.attribute == 1 && airFirer) return;
    if (!airTarget) {
      def = 6;
      sound = (airFirer || (foot && !IsFootType(firerType))) ? 201 : 204;
    } else if (volleyDef == 5 || volleyDef == 7) {
      return;
    } else {
      def = 1;
      sound = 207;
    }
  } else {
    if (e.attribute == 5 || (e.attribute == 1 && airFirer)) return;
    if (ClassOfType(targetType) == COMBAT_CLASS_NAVAL) {
      def = 12;
      sound = 201;
    } else if (volleyDef == 5 || volleyDef == 7) {
      def = volleyDef;
    } else {
      def = 1;
      sound = 207;
    }
  }
  const int32_t a = Start(def, miss, at);
  if (sound != 0) Sound(a, static_cast<uint32_t>(MakeSoundKey(static_cast<int32_t>(targetType), sound, 0)), at);
}

// The title spans the event and the pause after it, so it ends just as the next event's title
// begins. The figures read attack total, defence and damage levels, as in 9/4: 1, and need a
// target chip to stand under.
void ShowEventTexts(uint32_t begin, uint32_t resultAt, const CombatEvent& e, int32_t target, uint32_t span) {
  const uint32_t area = gBattle.area < AREA_SLOTS ? gBattle.area : 0;
  char16_t title[160];
  FormatN(160, title, u"@206@%s (Range %d)", area != 0 ? gAreas[area].name : u"", static_cast<int32_t>(e.range));
  StartTextAnimation(title, ANIMATION_LAYER_SCREEN, static_cast<float>(ScreenW() / 2), static_cast<float>(kTitleY),
                     span, begin);
  if (target < 0) return;
  char16_t figures[64];
  FormatN(64, figures, u"%d/%d: %d", static_cast<int32_t>(e.attackTotal), static_cast<int32_t>(e.defence),
          static_cast<int32_t>(e.damageLevels));
  const BattleDisplayPoint c = ChipCentre(target);
  const BattlePicture* p = ChipPicture(target);
  StartTextAnimation(figures, ANIMATION_LAYER_SCREEN, static_cast<float>(c.x),
                     static_cast<float>(c.y + (p ? p->halfHeight : 0) + 10), 1200, resultAt);
}

}  // namespace

bool BattlePlayerInRange(uint32_t player) { return player >= 1 && player <= 6; }
bool BattleNationInRange(uint32_t nation) { return nation >= 1 && nation <= 49; }
bool BattleUnitTypeInRange(uint32_t type) { return type >= 1 && type <= 22; }
bool BattleAttackKindInRange(uint32_t kind) { return kind >= 1 && kind <= 5; }
bool BattleDieInRange(uint32_t value) { return value >= 1 && value <= 6; }

const BattlePicture* ChipPicture(int32_t chip) {
  if (chip < 0 || chip >= gBattleLayout.chipCount || chip >= BATTLE_DISPLAY_CHIPS) return nullptr;
  const uint32_t player = gBattleLayout.owner[chip], type = gBattleLayout.type[chip];
  uint32_t nation = gBattleLayout.nation[chip];
  if (!BattlePlayerInRange(player) || !BattleUnitTypeInRange(type)) return nullptr;
  // The table has 50 nations, so a larger number uses entry 0 instead of reading past it.
  if (nation >= 50) nation = 0;
  const BattlePicture* p = &gBattlePictures[player][nation][type];
  // Zero or less is no usable texture; a negative value is an id that GetBattleUnitPicture has yet
  // to look up.
  if (p->texture <= 0) p = &gBattlePictures[player][0][type];
  return p->texture > 0 ? p : nullptr;
}

bool ChipFlipped(int32_t chip) {
  const BattlePicture* p = ChipPicture(chip);
  const bool facesRight = p == nullptr || p->facesRight != 0;
  // Left chips must look right and right chips left. A left chip whose picture faces left gives
  // true != false and is mirrored; a missing picture counts as facing right.
  return (gBattleLayout.side[chip] == kSideLeft) != facesRight;
}

// Works in passes because placing depends on the rest: first the chips and the ships flag, then
// the sides, then the positions. With no current battle it leaves an empty layout.
void LayoutBattleDisplay() {
  BattleDisplayLayout& d = gBattleLayout;
  std::memset(&d, 0, sizeof d);
  for (int32_t& a : gBattleChipAnimation) a = -1;
  gBattleShipsPresent = false;
  d.upperX[0] = d.lowerX[0] = 20;
  d.upperX[1] = d.lowerX[1] = 880;
  d.upperY[0] = d.upperY[1] = 78;
  d.lowerY[0] = d.lowerY[1] = 648;
  const BattleObject* battle = gCurrentBattle;
  if (battle == nullptr) return;
  for (size_t i = 0; i < battle->combatants.size() && d.chipCount < BATTLE_DISPLAY_CHIPS; ++i) {
    const Combatant& c = battle->combatants[i];
    if (c.unitClass == 5 && gAttackKind != ATTACK_FACTORIES) continue;
    if (c.type == UNIT_SUPPLY) continue;
    // Skipped combatants take no chip, so chip and combatant numbers drift apart; combatant[]
    // keeps the link.
    const int32_t k = d.chipCount++;
    d.combatant[k] = static_cast<uint16_t>(i);
    d.nation[k] = c.nation;
    d.unit[k] = c.unit;
    d.owner[k] = c.owner;
    d.type[k] = c.type;
    if (ClassOfType(c.type) == COMBAT_CLASS_NAVAL) gBattleShipsPresent = true;
  }
  const uint32_t area = battle->area < AREA_SLOTS ? battle->area : 0;
  // At sea the flag is dropped, so naval chips use the wide spread in PlacementY instead of the
  // lower band.
  if (area != 0 && gAreas[area].kind == 1) gBattleShipsPresent = false;
  const uint32_t attackerSide = battle->attacker < PLAYER_COUNT ? gAllyList[battle->attacker] : 0;
  for (int32_t k = 0; k < d.chipCount; ++k) {
    const uint32_t owner = d.owner[k];
    bool left = owner < PLAYER_COUNT && gAllyList[owner] == 1;
    // A neutral defender stands opposite the attacker: an attacker on side 2, drawn on the right,
    // puts it on the left.
    if (battle->defender == PLAYER_NEU && owner == PLAYER_NEU) left = attackerSide == 2;
    d.side[k] = left ? kSideLeft : kSideRight;
    if (left) {
      d.leftPlayer = owner;
    } else {
      d.rightPlayer = owner;
    }
  }
  for (int32_t k = 0; k < d.chipCount; ++k) PlaceChip(k);
}

int32_t AnimateBattle() {
  if (FindTexture(kChipTextureId) <= 0) LoadTextureFile(u"combat/combatchip.bmp", kChipTextureId, kColourKey, 0, true);
  Timeline tl;
  const int32_t count = BattleEventCount(gBattle);
  const uint32_t pause = static_cast<uint32_t>(std::max(0, PreferenceWord(PREF_COMBAT_ANIMATION)));
  for (int32_t i = 0; i < count; ++i) {
    const CombatEvent& e = gBattle.events[i];
    const int32_t firer = ChipOfUnit(e.firer, tl.gone);
    const int32_t target = ChipOfUnit(e.target, tl.gone);
    // An event whose firer has no chip, or has been destroyed, is left out and takes no time. A
    // missing target still lets the shots play.
    if (firer < 0) continue;
    const uint32_t begin = tl.t;
    const uint32_t volleyDef = PlayShots(tl, e, firer, target);
    const uint32_t resultAt = tl.t + 200;
    if (target >= 0) PlayResult(tl, e, firer, target, volleyDef);
    tl.t += 200;
    ShowEventTexts(begin, resultAt, e, target, tl.t - begin + pause);
    tl.t += pause;
  }
  return StartTextAnimation(u"@207@The battle is over", ANIMATION_LAYER_SCREEN, static_cast<float>(ScreenW() / 2),
                            static_cast<float>(kTitleY), kOneHour, tl.t);
}

void GetBattleUnitPicture(uint32_t player, uint32_t type, uint32_t nation) {
  if (player >= 7 || nation >= 50 || type >= 23) return;
  BattlePicture& p = gBattlePictures[player][nation][type];
  // A negative entry holds the id of a texture not yet looked up; the lookup replaces it, and a
  // failed one goes on to the search below.
  if (p.texture < 0) p.texture = FindTexture(static_cast<uint32_t>(-p.texture));
  if (p.texture <= 0) {
    if (nation == 0) {
      int32_t picture = LookupUnitPicture(static_cast<int32_t>(player), static_cast<int32_t>(type), 0, 2);
      if (picture <= 0) picture = LookupUnitPicture(static_cast<int32_t>(player), static_cast<int32_t>(type), 0, 0);
      p.texture = picture > 0 ? picture : 0;
      if (p.texture > 0 && player > 2) p.facesRight = 1;
    } else {
      GetBattleUnitPicture(player, type, 0);
      // Copies the whole nation-0 record, with its size, facing and weapon points, so the call
      // goes one level deep at most and the texel scan is not repeated.
      p = gBattlePictures[player][0][type];
    }
  }
  if (p.texture <= 0) return;
  const TextureRecord* record = TextureRecordOf(p.texture);
  if (record == nullptr) return;
  if (p.halfWidth <= 0 || p.halfHeight <= 0) {
    p.halfWidth = record->width / 2;
    p.halfHeight = record->height / 2;
  }
  const int32_t wanted = ClassOfType(type) == COMBAT_CLASS_AIR ? 2 : ClassOfType(type) == COMBAT_CLASS_NAVAL ? 3 : 1;
  // Points already there are kept; the scan runs only when the class needs more of them.
  if (p.weaponPointCount >= wanted) return;
  BattleDisplayPoint found{p.halfWidth, p.halfHeight};
  const int32_t w = record->width, h = record->height;
  bool hit = false;
  for (int32_t col = 0; col < w && !hit; ++col) {
    // Goes through the columns from the front edge: a picture 80 wide that faces right starts at x
    // 79 and moves left. The first visible texel in the upper two thirds becomes the weapon point;
    // if there is none, the centre stays.
    const int32_t x = p.facesRight != 0 ? w - 1 - col : col;
    for (int32_t y = 0; y < h * 2 / 3; ++y) {
      uint32_t colour = 0;
      if (TexelHitTest(p.texture, x, y, &colour) && (colour >> 24) != 0 && (colour & 0x00FFFFFFu) != 0x00FF00FFu) {
        found = {x, y};
        hit = true;
        break;
      }
    }
  }
  // Missing points share the one spot found: an aircraft with one stored point keeps it and gets
  // point 1 here.
  for (int32_t k = std::max(0, p.weaponPointCount); k < wanted; ++k) p.weaponPoints[k] = {found.x, found.y};
  p.weaponPointCount = wanted;
}

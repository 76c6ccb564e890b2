/*
 * Finds the unit under a point on the map and fills the boxes that show an area's units as chips.
 * HitTestMap tries port symbols, drawn chips and the square around each stack, in that order, and
 * asks gMapPickingHooks what is drawn where. FillUnitBox collects an area's units into chips,
 * orders them, gives each a slot and writes the result to gUnitBoxes and gScreenGeometry.
 * gBoxSlots carries the slots from one fill to the next within a phase, so chips do not jump under
 * the player's cursor. Filling box 1 also stamps boxGroup on the units, which PickAreaUnit uses to
 * stay within a chip.
 */
#include "rules/movement/map_picking.h"

#include <algorithm>
#include <vector>

#include "engine/engine_dx9.h"
#include "engine/picture_sets.h"
#include "engine/screens.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/startup/art_file.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/state/hooks.h"
#include "game/state/supply.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/movement/step_cost.h"

UnitBoxRecord gUnitBoxes[UNIT_BOX_COUNT];

namespace {

constexpr int32_t kGameBarScreen = 8;
constexpr uint32_t kClassAttribute = 14;
constexpr uint32_t kInstallationClass = 5;

// Unit types in the order of the map's chips.
constexpr uint32_t kChipOrder[] = {UNIT_INFANTRY,        UNIT_ARMOR,          UNIT_AIRBORNE,       UNIT_MILITIA,
                                   UNIT_CARRIER_FLEET,   UNIT_HEAVY_FLEET,    UNIT_LIGHT_FLEET,    UNIT_CARRIER_AIRGROUP,
                                   UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER,   UNIT_FIGHTER,        UNIT_ARTILLERY,
                                   UNIT_TRANSPORT_FLEET, UNIT_SUBMARINE_FLEET, UNIT_FLAK,          UNIT_SUPPLY,
                                   UNIT_RAIL_LINE,       UNIT_FACTORY,        UNIT_RESOURCE};
// The chip order up to and including supply.
constexpr int32_t kChipOrderToSupply = 16;

// Indexed by unit type, with 999 for type 0. The order is not that of the type numbers: type 3 has
// key 20 and comes before type 2 with 30, and type 11 has 210 and comes last of the real types.
constexpr int32_t kSortKeys[21] = {999, 10, 30, 20, 40, 70, 80, 50, 60, 90, 100, 210,
                                   110, 120, 130, 140, 150, 180, 170, 190, 200};

bool DefaultChipOrigin(int32_t screen, uint32_t area, int32_t* x, int32_t* y) {
  // Guards the table lookup; otherwise the chip is taken to sit at the area's label position.
  if (area >= REGION_LOCATION_SLOTS) return false;
  return MapToScreen(screen, gRegionLocations[area].labelX, gRegionLocations[area].labelY, x, y);
}
uint32_t NoDrawnChip(int32_t, uint32_t, int32_t, int32_t) { return 0; }
bool NoPortSymbol(int32_t, uint32_t, int32_t, int32_t) { return false; }
bool NoReplay() { return false; }
int32_t NoReplayCount(uint32_t, uint32_t, uint32_t) { return 0; }

// With these in place no port symbol or drawn chip is ever hit, so HitTestMap answers from the
// stack squares alone.
constexpr MapPickingHooks kStandIns = {DefaultChipOrigin, NoDrawnChip, NoPortSymbol, NoReplay, NoReplayCount};

bool IsInstallation(uint32_t unit) {
  return static_cast<uint32_t>(GetUnitAttribute(unit, kClassAttribute)) == kInstallationClass;
}
bool UndamagedInstallation(uint32_t unit) { return IsInstallation(unit) && gUnits[unit].damage < 1; }

bool OwnerPasses(uint32_t unit, int32_t filter) {
  // The sign selects the meaning: 0 passes anyone, 3 passes only owner 3, and -3 passes everyone
  // except owner 3.
  if (filter == 0) return true;
  const int32_t owner = static_cast<int32_t>(gUnits[unit].owner);
  return filter > 0 ? owner == filter : owner != -filter;
}

// The movement mode of a unit type's Class.
uint32_t TypeMode(uint32_t type) {
  // The class is read at the current player's level of the type, not at that of the unit's owner.
  // Classes other than 1 to 4, installations among them, fall to the strategic mode.
  switch (UnitTypeLevel(gCurrentPlayer, type, kClassAttribute)) {
    case 1: return MOVE_MODE_AIR;
    case 2: return MOVE_MODE_LAND;
    case 3: case 4: return MOVE_MODE_NAVAL;
    default: return MOVE_MODE_STRATEGIC;
  }
}

// The unit of the type (0 any) and filter in the area with the most moves
// left (the first on ties) that passes the test.
template <typename Test>
uint32_t MostMovesLeft(uint32_t area, uint32_t type, int32_t filter, Test test) {
  UnitWalk walk{};
  uint32_t best = 0;
  int32_t bestMoves = 0;
  for (uint32_t u = NextAreaUnit(walk, area, 0, filter, type); u != 0; u = NextAreaUnit(walk, area, 0, filter, type)) {
    if (!test(u)) continue;
    const int32_t moves = MovesLeft(u);
    // The test for best being 0 lets the first unit in even with no moves left. The strict
    // comparison keeps the earlier unit on ties: with 2, 4 and 4 moves the second one wins.
    if (best == 0 || moves > bestMoves) {
      best = u;
      bestMoves = moves;
    }
  }
  return best;
}

template <typename Test>
uint32_t FirstUnit(uint32_t area, uint32_t type, int32_t filter, Test test) {
  UnitWalk walk{};
  for (uint32_t u = NextAreaUnit(walk, area, 0, filter, type); u != 0; u = NextAreaUnit(walk, area, 0, filter, type)) {
    if (test(u)) return u;
  }
  return 0;
}

bool AnyUnit(uint32_t) { return true; }

}  // namespace

// Filled from the start, so the calls in this code need no null checks; whoever replaces the hooks
// has to supply all five.
MapPickingHooks gMapPickingHooks = kStandIns;

void ResetMapPickingHooks() { gMapPickingHooks = kStandIns; }

// Types above 20 have no entry in the table and sort behind the known ones with 999.
int32_t UnitBoxSortKey(uint32_t type) { return type <= 20 ? kSortKeys[type] : 999; }

// --- picking ------------------------------------------------------------------

uint32_t PickAreaUnit(uint32_t type, uint32_t area, int32_t ownerFilter, const UnitRecord* reference) {
  if (!IsMapArea(area)) return 0;
  const auto movable = [](uint32_t u) { return !UndamagedInstallation(u); };
  if (type != 0) {
    // The group numbers come from the last fill of box 1. Matching them picks another unit of the
    // same chip, alike in moves and state, before any other unit of the type.
    if (reference != nullptr) {
      const uint32_t group = reference->boxGroup;
      const uint32_t same = FirstUnit(area, type, ownerFilter, [group](uint32_t u) { return gUnits[u].boxGroup == group; });
      if (same != 0) return same;
    }
    // No installation test here: a caller who names a type gets it even if it is an undamaged
    // installation.
    const uint32_t best = MostMovesLeft(area, type, ownerFilter, AnyUnit);
    if (best != 0) return best;
    // With none of the type present, another type that moves in the same way stands in. The loop
    // stops after supply, the 16th entry, so rail lines, factories and resources are not offered.
    const uint32_t mode = TypeMode(type);
    for (int32_t k = 0; k < kChipOrderToSupply; ++k) {
      if (TypeMode(kChipOrder[k]) != mode) continue;
      const uint32_t u = MostMovesLeft(area, kChipOrder[k], ownerFilter, movable);
      if (u != 0) return u;
    }
  }
  // Next, any type up to supply will do, provided the unit's hitValue is 0.
  for (int32_t k = 0; k < kChipOrderToSupply; ++k) {
    const uint32_t u =
        MostMovesLeft(area, kChipOrder[k], ownerFilter, [](uint32_t v) { return gUnits[v].hitValue == 0 && !UndamagedInstallation(v); });
    if (u != 0) return u;
  }
  // The last resort drops the hitValue condition and covers the full chip order. An undamaged
  // factory is accepted here, while other undamaged installations are still refused.
  for (uint32_t t : kChipOrder) {
    const uint32_t u = FirstUnit(area, t, ownerFilter,
                                 [](uint32_t v) { return gUnits[v].type == UNIT_FACTORY || !UndamagedInstallation(v); });
    if (u != 0) return u;
  }
  return 0;
}

namespace {

uint32_t PortSymbolUnit(int32_t screen, int32_t x, int32_t y, int32_t filter) {
  constexpr uint32_t kFleets[] = {UNIT_CARRIER_FLEET, UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_SUBMARINE_FLEET,
                                  UNIT_TRANSPORT_FLEET};
  for (uint32_t area = 1; area < gAreaCount && area < AREA_SLOTS; ++area) {
    if (gAreas[area].portCount == 0 || !gMapPickingHooks.PortSymbolAt(screen, area, x, y)) continue;
    for (uint32_t type : kFleets) {
      // The first fleet type present, whoever owns it, decides for the area. With a carrier fleet
      // of player 1, a light fleet of player 2 and filter 2, the carrier type is found, none of it
      // passes, and the search goes on to the next area without offering the light fleet.
      if (FirstUnit(area, type, 0, AnyUnit) == 0) continue;
      const uint32_t u = FirstUnit(area, type, filter, AnyUnit);
      if (u != 0) return u;
      break;
    }
  }
  return 0;
}

uint32_t DrawnChipAnswer(int32_t screen, int32_t x, int32_t y, int32_t filter, bool skip) {
  // Here skip leaves out damaged installations as well, unlike the stack square test, which passes
  // over undamaged ones only.
  const auto allowed = [skip](uint32_t u) { return !skip || !IsInstallation(u); };
  for (uint32_t area = 1; area < gAreaCount && area < AREA_SLOTS; ++area) {
    const uint32_t chip = gMapPickingHooks.DrawnChipUnitAt(screen, area, x, y);
    if (chip == 0 || !IsLiveUnit(chip)) continue;
    if (OwnerPasses(chip, filter) && allowed(chip)) return chip;
    // The chip drawn may belong to an owner the filter refuses. A unit of the same type is then
    // preferred, after it any allowed unit of the area, and failing both the next area is tried.
    uint32_t u = FirstUnit(area, gUnits[chip].type, filter, allowed);
    if (u == 0) u = FirstUnit(area, 0, filter, allowed);
    if (u != 0) return u;
  }
  return 0;
}

uint32_t StackSquareAnswer(int32_t screen, int32_t x, int32_t y, int32_t filter, bool skip) {
  for (uint32_t area = 1; area < gAreaCount && area < AREA_SLOTS; ++area) {
    int32_t ox = 0, oy = 0;
    if (!gMapPickingHooks.ChipOrigin(screen, area, &ox, &oy)) continue;
    // The square is 40 pixels wide with its right and lower edges excluded: an origin at x 100
    // covers 80 to 119.
    if (x < ox - 20 || x >= ox + 20 || y < oy - 20 || y >= oy + 20) continue;
    const uint32_t u = FirstUnit(area, 0, filter, AnyUnit);
    if (u == 0) continue;
    // An undamaged installation on top, other than a factory, gives way to a unit of the same
    // owner. Infantry is only the first wish, since PickAreaUnit falls back to other types.
    if (skip && UndamagedInstallation(u) && gUnits[u].type != UNIT_FACTORY) {
      const uint32_t infantry = PickAreaUnit(UNIT_INFANTRY, area, static_cast<int32_t>(gUnits[u].owner), nullptr);
      if (infantry != 0) return infantry;
      continue;
    }
    return u;
  }
  return 0;
}

}  // namespace

uint32_t HitTestMap(int32_t screen, int32_t x, int32_t y, int32_t ownerFilter, bool skipInstallations) {
  int32_t mapX = 0, mapY = 0;
  // The map position serves only to reject points off the map, which show as a false result or as
  // -999. The searches below work in screen coordinates.
  if (!ScreenToMap(screen, x, y, &mapX, &mapY) || mapX == -999) return 0;
  uint32_t u = PortSymbolUnit(screen, x, y, ownerFilter);
  if (u == 0) u = DrawnChipAnswer(screen, x, y, ownerFilter, skipInstallations);
  if (u == 0) u = StackSquareAnswer(screen, x, y, ownerFilter, skipInstallations);
  return u;
}

// --- the unit boxes -------------------------------------------------------------

namespace {

bool Replaying() { return gMapPickingHooks.ReplayShown(); }

bool IsFixedInstallationType(uint32_t type) {
  return type == UNIT_RAIL_LINE || type == UNIT_FACTORY || type == UNIT_RESOURCE;
}

bool AnimationRunning(const UnitRecord& u) {
  if (u.animationEnd == 0) return false;
  // The difference is read as signed so that the test survives a wrap of the millisecond counter:
  // an end of 5 seen at 0xFFFFFFFB gives 10, still running.
  return static_cast<int32_t>(u.animationEnd - gGameHooks.Milliseconds()) > 0;
}

// Whether the current player could carry the factory away from the area.
bool FactoryMovable(uint32_t unit, uint32_t area) {
  const AreaRecord& a = gAreas[area];
  const int32_t capacity = static_cast<int32_t>(a.transportCapacity[gCurrentPlayer % PLAYER_COUNT]) -
                           static_cast<int32_t>(a.transportUsed[gViewingPlayer % PLAYER_COUNT]);
  const uint32_t nation = gUnits[unit].nation;
  return GetUnitAttribute(unit, ATTR_TRANSPORT_CAPACITY) <= capacity && nation < NATION_SLOTS &&
         static_cast<uint32_t>(gNationPlayer[nation]) == gCurrentPlayer;
}

bool ShownInBox(uint32_t unit, uint32_t area, int32_t box) {
  const UnitRecord& u = gUnits[unit];
  if (AnimationRunning(u)) return false;
  // This preference hides rail lines, factories and resources in each box, damaged or not.
  if (IsFixedInstallationType(u.type) && PreferenceWord(PREF_BOX_INSTALLATIONS) == 0) return false;
  // Box 1 keeps damaged installations visible but drops undamaged ones that cannot be moved: rail
  // lines, resources, and factories the current player cannot carry off.
  if (box == 1 && u.damage <= 0) {
    if (u.type == UNIT_RAIL_LINE || u.type == UNIT_RESOURCE) return false;
    if (u.type == UNIT_FACTORY && !FactoryMovable(unit, area)) return false;
  }
  // Box 2 shows only units without either kind of damage, and no rail lines, factories or
  // resources.
  if (box == 2 && (u.damage != 0 || u.damage2 != 0 || IsFixedInstallationType(u.type))) return false;
  return true;
}

uint32_t UndoFloorArea(const UnitRecord& u) {
  // A negative floor means there is none; the upper bound guards the stepTo lookup.
  if (u.undoFloor < 0 || static_cast<uint32_t>(u.undoFloor) >= UNIT_MAX_MOVE_STEPS) return 0;
  return u.stepTo[u.undoFloor];
}

uint32_t FirstCarried(uint32_t unit) {
  return ListCarriedUnits(unit, nullptr, nullptr, true, nullptr, 0, nullptr);
}

// Nations out of range share set 0, so they do not split chips among themselves.
int16_t CapabilitySet(uint32_t nation) { return nation < NATION_SLOTS ? gNationCapabilitySet[nation] : 0; }

bool ShownApart(uint32_t nation) { return nation < 50 && gShowNationApart[nation] != 0; }

// Whether unit b joins the chip whose shown unit is a.
bool JoinsChip(uint32_t a, uint32_t b) {
  const UnitRecord& x = gUnits[a];
  const UnitRecord& y = gUnits[b];
  if (x.type != y.type || x.owner != y.owner) return false;
  // With this preference on, only supply units share a chip and each other unit gets its own.
  if (PreferenceWord(PREF_SUPPLY_ONLY_JOINED) != 0 && x.type != UNIT_SUPPLY) return false;
  // During a computer turn the same type and owner are enough, and none of the finer differences
  // below split a chip.
  if (gComputerTurn != 0) return true;
  const bool moving = gPhase == 2;
  if (moving) {
    if (x.moveSteps != y.moveSteps) return false;
    if (x.moveSteps > 0 && y.moveSteps > 0 && x.stepKind[0] != y.stepKind[0]) return false;
    if (MovesLeft(a) != MovesLeft(b)) return false;
    if (UnitHasFuel(a) != UnitHasFuel(b)) return false;
    // Different nations may share a chip here as long as neither of them is marked to be shown
    // apart.
    if ((ShownApart(x.nation) || ShownApart(y.nation)) && x.nation != y.nation) return false;
    if (x.suppression != y.suppression || UndoFloorArea(x) != UndoFloorArea(y)) return false;
    if (CarrierOf(a) != CarrierOf(b) || x.takenAreaFlag != y.takenAreaFlag) return false;
    if (x.exposureTotal != y.exposureTotal || (x.hitValue != 0) != (y.hitValue != 0)) return false;
  }
  if (PreferenceWord(PREF_UNIT_NATION_FLAGS) != 0 && x.nation != y.nation) return false;
  if (x.kamikaze != y.kamikaze || x.experience != y.experience) return false;
  if (UnitSupplyState(a) != UnitSupplyState(b) || x.damage != y.damage) return false;
  // Units carrying nothing both give 0 and can join, while two loaded units have different first
  // passengers and so keep separate chips.
  if (FirstCarried(a) != FirstCarried(b)) return false;
  if (x.type == UNIT_SUBMARINE_FLEET && x.torpedoes != y.torpedoes) return false;
  if (x.repairDelay != y.repairDelay || x.repairDelayInitial != y.repairDelayInitial) return false;
  if (CapabilitySet(x.nation) != CapabilitySet(y.nation)) return false;
  if (moving) {
    // The step counts were found equal above, so one bound serves both units; the cap keeps the
    // loop inside the step arrays. Units that reached the area by different routes stay apart.
    const uint32_t steps = std::min(x.moveSteps, UNIT_MAX_MOVE_STEPS);
    for (uint32_t k = 0; k < steps; ++k) {
      if (x.stepFrom[k] != y.stepFrom[k] || x.stepTo[k] != y.stepTo[k]) return false;
    }
  }
  return true;
}

// The chips of a fill before they are ordered and placed.
struct Chip {
  uint32_t type;
  uint32_t owner;
  uint32_t count;
  // A unit id, or in a replay UNIT_BOX_SYMBOL_BASE plus the type, which must not be used to index
  // gUnits.
  uint32_t unit;
  uint32_t group;
  bool other;         // another owner's chip: placed first
  int32_t slot = -1;  // the earlier slot of one of its units; -1 none
  // Sorting moves the chips but leaves this number alone, so RememberSlots can still match members
  // to their chip.
  int32_t made = 0;   // the chip's place in the order the chips were made
};

struct ChipMember {
  uint32_t unit;
  int32_t made;  // Chip::made of the unit's chip
};

struct ChipList {
  Chip chips[UNIT_BOX_CHIPS];
  int32_t n = 0;
  std::vector<ChipMember> members;  // every unit shown, with its chip
};

// Where a box's chips stood at its last fill. While one area is filled again
// in the same phase of the same turn, its chips keep their slots and the box
// keeps its size: the slot a player just clicked still holds the same unit
// type after a move. A chip whose units all went leaves its slot empty; a new
// chip takes a slot after the others.
struct BoxSlots {
  int32_t area = 0;  // 0: nothing to keep
  uint32_t turn = 0;
  uint32_t phase = 0;
  uint32_t player = 0;
  int32_t slotCount = 0;
  int32_t left = 0;               // the box's left edge; a box that grows keeps it
  // Stored in 8 signed bits, so slot numbers must stay below 128.
  int8_t slotOfUnit[UNIT_SLOTS];  // -1: not in the box
};
BoxSlots gBoxSlots[UNIT_BOX_COUNT];

bool KeepsSlots(const BoxSlots& kept, int32_t area) {
  // The test for an area above 0 matters because 0 marks an empty record and is also the area
  // number of a unit pair.
  return kept.area == area && kept.area > 0 && kept.turn == gTurn && kept.phase == gPhase &&
         kept.player == gCurrentPlayer;
}

int32_t EarlierSlot(const BoxSlots* kept, uint32_t unit) {
  return kept != nullptr && unit < UNIT_SLOTS ? kept->slotOfUnit[unit] : -1;
}

// The lower of a chip's earlier slot and that of a unit joining it.
void NoteEarlierSlot(Chip& c, int32_t slot) {
  if (slot >= 0 && (c.slot < 0 || slot < c.slot)) c.slot = slot;
}

void CollectPair(const UnitBoxRecord& box, ChipList& list) {
  const uint32_t pair[2] = {box.unitA, box.unitB};
  for (int32_t k = 0; k < 2; ++k) {
    const UnitRecord& u = gUnits[pair[k]];
    // unitA is flagged as another owner's chip whoever owns it, which puts it in front of unitB.
    // No members are recorded, as a pair's slots are not remembered.
    list.chips[list.n++] = Chip{u.type, u.owner, 1, pair[k], 0, k == 0};
  }
}

void CollectReplay(uint32_t area, int32_t box, ChipList& list) {
  uint32_t reference = 0;
  for (uint32_t player = 1; player <= 6; ++player) {
    for (uint32_t type = 1; type <= 22 && list.n < UNIT_BOX_CHIPS; ++type) {
      if (box == 2 && IsFixedInstallationType(type)) continue;
      const int32_t n = gMapPickingHooks.ReplayLogUnitCount(player, area, type);
      if (n <= 0) continue;
      // The first player with units in the log becomes the reference. Chips of later players are
      // flagged as other and so are placed before the reference player's.
      if (reference == 0) reference = player;
      list.chips[list.n++] = Chip{type, player, static_cast<uint32_t>(n), UNIT_BOX_SYMBOL_BASE + type, 0, player != reference};
    }
  }
}

void CollectUnits(uint32_t area, int32_t box, ChipList& list, const BoxSlots* kept) {
  uint32_t nextGroup = 1;
  UnitWalk walk{};
  for (uint32_t u = NextAreaUnit(walk, area, UNIT_WALK_HELD, 0, 0); u != 0;
       u = NextAreaUnit(walk, area, UNIT_WALK_HELD, 0, 0)) {
    if (!ShownInBox(u, area, box)) continue;
    UnitRecord& r = gUnits[u];
    // One record can stand for several units; a multiplicity below 1 still counts as one.
    const uint32_t units = static_cast<uint32_t>(std::max(r.multiplicity, 1));
    bool joined = false;
    // The unit joins the first chip whose shown unit it matches, so the conditions in JoinsChip
    // have to be such that any member could stand for the chip.
    for (int32_t k = 0; k < list.n; ++k) {
      Chip& c = list.chips[k];
      if (!JoinsChip(c.unit, u)) continue;
      c.count += units;
      NoteEarlierSlot(c, EarlierSlot(kept, u));
      list.members.push_back(ChipMember{u, c.made});
      if (box == 1) r.boxGroup = c.group;
      // The chip shows the held unit when it has one, so the box points to the unit the player has
      // in hand.
      if (u == gSelection.heldUnit) c.unit = u;
      joined = true;
      break;
    }
    // Once the list is full, units that match no existing chip are left out, while those that
    // match one are still counted.
    if (joined || list.n >= UNIT_BOX_CHIPS) continue;
    Chip c{r.type, r.owner, units, u, 0, r.owner != gCurrentPlayer, EarlierSlot(kept, u), list.n};
    list.members.push_back(ChipMember{u, list.n});
    if (box == 1) {
      // Groups are numbered from 1 anew at each fill of box 1, so a number means something only
      // together with that fill.
      c.group = nextGroup++;
      r.boxGroup = c.group;
    }
    list.chips[list.n++] = c;
  }
}

// Selection by sort key, then fewest recorded steps, then lowest id.
void OrderChips(ChipList& list) {
  // Reads gUnits through the chip's unit, so it must not be given replay chips, whose unit is a
  // symbol number.
  const auto before = [](const Chip& a, const Chip& b) {
    const int32_t ka = UnitBoxSortKey(a.type), kb = UnitBoxSortKey(b.type);
    if (ka != kb) return ka < kb;
    const uint32_t sa = gUnits[a.unit].moveSteps, sb = gUnits[b.unit].moveSteps;
    if (sa != sb) return sa < sb;
    return a.unit < b.unit;
  };
  std::stable_sort(list.chips, list.chips + list.n, before);
}

// The slot of every chip: other owners' chips first, then the viewer's, each
// in display order. With slots kept, a chip keeps the first earlier slot no
// other chip took and the rest follow the kept ones. The slot count; 0 when
// the kept slots cannot hold the chips (the box is laid out afresh).
int32_t AssignSlots(const ChipList& list, int32_t keptCount, int32_t slotOf[UNIT_BOX_CHIPS]) {
  bool taken[UNIT_BOX_CHIPS] = {};
  // New chips start after the kept slots and do not fill gaps. With 3 kept slots and chips whose
  // earlier slots are 2, none and 2, the first keeps slot 2, the others get 3 and 4, and the count
  // returned is 5 although slots 0 and 1 are empty.
  int32_t next = keptCount;
  for (int32_t i = 0; i < list.n; ++i) {
    const int32_t s = list.chips[i].slot;
    slotOf[i] = -1;
    if (s >= 0 && s < keptCount && !taken[s]) {
      slotOf[i] = s;
      taken[s] = true;
    }
  }
  for (int32_t pass = 0; pass < 2; ++pass) {
    for (int32_t i = 0; i < list.n; ++i) {
      if (slotOf[i] >= 0 || list.chips[i].other != (pass == 0)) continue;
      if (next >= UNIT_BOX_CHIPS) return 0;
      slotOf[i] = next++;
    }
  }
  return next;
}

// Rows and columns of a box of `slots` chip places.
void BoxGrid(int32_t slots, int32_t* rows, int32_t* columns) {
  *rows = 1;
  *columns = slots;
  // Up to 3 slots stay in one row. 7 slots give 2 rows of 4 columns, and 30 give 30 / 12 + 1 = 3
  // rows of 10 columns.
  if (slots > 3 && slots <= 24) {
    *rows = 2;
    *columns = (slots + 1) / 2;
  } else if (slots > 24) {
    *rows = slots / 12 + 1;
    *columns = (slots + *rows - 1) / *rows;
  }
}

int32_t PlaceBox(UnitBoxRecord& box, int32_t boxIndex, const ChipList& list, const BoxSlots* kept,
                 int32_t slotOf[UNIT_BOX_CHIPS]) {
  const int32_t n = list.n;
  int32_t slots = kept != nullptr ? AssignSlots(list, kept->slotCount, slotOf) : 0;
  // No kept slots, or too many chips for them. Clearing kept also drops the old left edge, so the
  // box is centred again. The fresh layout cannot run out of places, because the list holds at
  // most UNIT_BOX_CHIPS chips.
  if (slots == 0) {
    kept = nullptr;
    slots = AssignSlots(list, 0, slotOf);
  }
  int32_t w = 0, h = 0;
  UnitChipSize(&w, &h);
  int32_t rows = 1, columns = 0;
  BoxGrid(slots, &rows, &columns);
  // Chips 40 wide in 4 columns give 45 * 4 + 4 = 184, which leaves a margin of 5 before the first
  // chip and 4 more after the last column's own gap.
  const int32_t width = (w + 5) * columns + 4;
  const int32_t height = (h + 6) * rows;
  box.left = (gScreenWidth - width) / 2;
  // The left edge stays where it was while the box grows to the right, and moves only when the box
  // would pass the screen's right edge.
  if (kept != nullptr) box.left = std::min(kept->left, gScreenWidth - width);
  box.right = box.left + width;
  // Box 0 stands at the bottom of the screen. The other boxes hang 10 pixels below the game bar,
  // or 10 pixels from the top when no bar is found.
  if (boxIndex == 0) {
    box.top = gScreenHeight - height - 10;
    box.bottom = gScreenHeight;
  } else {
    Rect bar{};
    const int32_t slot = FindScreen(kGameBarScreen);
    if (slot <= 0 || !GetScreenRect(slot, &bar)) bar = Rect{};
    box.top = bar.bottom + 10;
    box.bottom = box.top + height;
  }
  box.left = std::max(box.left, 0);
  box.top = std::max(box.top, 0);
  box.right = std::min(box.right, gScreenWidth);
  // The chips in slot order, column by column from the top.
  int32_t k = 0;
  // The box arrays are packed: k counts chips, not slots, so an empty slot shows only as a gap
  // between positions. With 2 rows, slot 3 lands in column 1, row 1.
  for (int32_t s = 0; s < slots; ++s) {
    for (int32_t i = 0; i < n; ++i) {
      if (slotOf[i] != s) continue;
      const Chip& c = list.chips[i];
      const int32_t column = s / rows, row = s % rows;
      box.type[k] = static_cast<uint16_t>(c.type);
      box.owner[k] = static_cast<uint16_t>(c.owner);
      // Limited before the cast, since a larger count would wrap to a small number in 16 bits.
      box.count[k] = static_cast<uint16_t>(std::min<uint32_t>(c.count, 0xFFFF));
      box.unit[k] = c.unit;
      box.position[k] = UnitBoxPosition{box.left + 5 + (w + 5) * column, box.top + 4 + (h + 2) * row};
      ++k;
      break;
    }
  }
  box.chipCount = n;
  return slots;
}

// What the next fill of the same area in this phase keeps.
void RememberSlots(BoxSlots& kept, const UnitBoxRecord& box, const ChipList& list,
                   const int32_t slotOf[UNIT_BOX_CHIPS], int32_t slots) {
  std::fill(std::begin(kept.slotOfUnit), std::end(kept.slotOfUnit), int8_t{-1});
  int32_t slotOfMade[UNIT_BOX_CHIPS];
  // OrderChips has changed the order since the members were noted, so the slot is looked up by the
  // chip's made number and not by its present index.
  for (int32_t i = 0; i < list.n; ++i) slotOfMade[list.chips[i].made] = slotOf[i];
  // The slot is stored for each member and not just for the shown unit. If the shown unit moves
  // away, the ones left behind still bring the chip back to its place.
  for (const ChipMember& m : list.members) {
    if (m.unit < UNIT_SLOTS) kept.slotOfUnit[m.unit] = static_cast<int8_t>(slotOfMade[m.made]);
  }
  kept.area = box.area;
  kept.left = box.left;
  kept.turn = gTurn;
  kept.phase = gPhase;
  kept.player = gCurrentPlayer;
  kept.slotCount = slots;
}

void FinishChips(UnitBoxRecord& box, bool replay) {
  for (int32_t k = 0; k < box.chipCount; ++k) {
    const uint32_t u = box.unit[k];
    if (replay || u >= UNIT_BOX_SYMBOL_BASE) {
      // A failed lookup gives a negative number, which becomes picture 0 before the unsigned cast.
      box.picture[k] = static_cast<uint32_t>(
          std::max(LookupUnitPicture(box.owner[k], box.type[k], 0, 2), 0));
      // The symbol number has served its purpose, and 0 tells readers of the box that no real unit
      // stands behind the chip.
      if (replay) box.unit[k] = 0;
      continue;
    }
    box.picture[k] = static_cast<uint32_t>(std::max(LookupUnitRecordPicture(static_cast<int32_t>(u), 2), 0));
    if (FirstCarried(u) != 0) box.carrierNumber[k] = static_cast<uint16_t>(gUnits[u].carrierNumber);
  }
  if (replay) return;
  // A second pass gives carried units the number of their carrier, so both chips show the same
  // number. It replaces whatever the first pass set for such a unit.
  for (int32_t k = 0; k < box.chipCount; ++k) {
    const uint32_t u = box.unit[k];
    if (!IsLiveUnit(u)) continue;
    const uint32_t carrier = CarrierOf(u);
    if (carrier != 0) box.carrierNumber[k] = static_cast<uint16_t>(gUnits[carrier].carrierNumber);
  }
}

void PublishRect(int32_t boxIndex, const UnitBoxRecord& box) {
  gScreenGeometry.unitBoxes[boxIndex] = Rect{box.left, box.top, box.right, box.bottom};
}

}  // namespace

void ForgetUnitBoxSlots() {
  // Clearing the area is enough, as KeepsSlots refuses a record whose area is 0.
  for (BoxSlots& kept : gBoxSlots) kept.area = 0;
}

int32_t FillUnitBox(int32_t area, int32_t boxIndex) {
  if (boxIndex < 0 || boxIndex >= UNIT_BOX_COUNT) return 0;
  UnitBoxRecord& box = gUnitBoxes[boxIndex];
  box.left = box.top = box.right = box.bottom = 0;
  box.chipCount = 0;
  std::fill(std::begin(box.carrierNumber), std::end(box.carrierNumber), uint16_t{0});
  box.area = area;
  const bool replay = Replaying();
  BoxSlots& kept = gBoxSlots[boxIndex];
  // Must be decided before the next line clears the record. The other fields survive the clearing
  // and are still read through kept below.
  const bool keeps = !replay && KeepsSlots(kept, area);
  // Stays 0 unless RememberSlots sets it again, so a fill that ends early, shows a pair or shows a
  // replay leaves nothing for the next one to keep.
  kept.area = 0;
  ChipList list;
  // Area 0 shows two single units, which the caller must have put in unitA and unitB beforehand;
  // this function does not clear them.
  if (area == 0 && IsLiveUnit(box.unitA) && IsLiveUnit(box.unitB)) {
    CollectPair(box, list);
  } else if (area < 1 || static_cast<uint32_t>(area) >= gAreaCount || static_cast<uint32_t>(area) >= AREA_SLOTS) {
    // The empty rectangle is published too, so the place of an earlier fill does not remain in
    // gScreenGeometry.
    PublishRect(boxIndex, box);
    return 0;
  } else if (replay) {
    CollectReplay(static_cast<uint32_t>(area), boxIndex, list);
  } else {
    CollectUnits(static_cast<uint32_t>(area), boxIndex, list, keeps ? &kept : nullptr);
    OrderChips(list);
  }
  int32_t slotOf[UNIT_BOX_CHIPS];
  const int32_t slots = PlaceBox(box, boxIndex, list, keeps ? &kept : nullptr, slotOf);
  FinishChips(box, replay);
  PublishRect(boxIndex, box);
  // Needs the final slots and the left edge, so it comes after PlaceBox.
  if (!replay && area > 0) RememberSlots(kept, box, list, slotOf, slots);
  return box.chipCount;
}

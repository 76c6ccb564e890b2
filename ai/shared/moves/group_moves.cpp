/*
 * Moves units of the computer opponent, one at a time or in groups, by choosing the units and a
 * mode and leaving each move to MoveUnit. The public group moves check their arguments, describe
 * how they differ in a GroupMove and hand it to RunGroupMove, which repeats RunPass;
 * AiStratMoveUnits has its own loop because it tries two modes per unit. RunPass lists the source
 * area, moves what Selected lets through and has AfterMove update the unit's record. The
 * take-backs go the other way through the undo and, transport fleets apart, skip units that
 * FlagUnitsInTakenArea has marked.
 */
#include "ai/shared/moves/group_moves.h"

#include <memory>

#include "ai/shared/tables/ai_tables.h"
#include "engine/printf.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/move_undo.h"
#include "rules/movement/path_search.h"
#include "rules/movement/step_cost.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"

namespace {

constexpr uint32_t kWaitMs = 30000;
constexpr uint32_t kPartialPathFlags = 0x1800;
// A combat class, but AiUnitMoveMode returns the class as a mode, so units of this class move in
// mode 5, AI_MODE_STRATEGIC.
constexpr int32_t kNotFightingClass = 5;

// All four formats take the arguments in the order Report passes them: player, type, area, number.
// A format with another order or count would misread them.
constexpr char16_t kMovingTo[] = u",%s %s moving to %s (%d)";
constexpr char16_t kFlyingTo[] = u"@2007@,%s %s flying to %s (%d)";
constexpr char16_t kOwnModeMovingTo[] = u"@2008@,%s %s moving to %s (%d)";
constexpr char16_t kStratMoveTo[] = u"@4001@,%s %s strat-move to %s (%d)";

// The arguments every group move shares. False when they move nothing.
bool ArgumentsMove(uint32_t to, uint32_t from, uint32_t type, int32_t n) {
  return n >= 1 && IsMapArea(to) && IsMapArea(from) && to != from && IsUnitType(type);
}

bool SourceFrozen(uint32_t from) { return gAreas[from].frozen != 0; }

// One message line of a group move: the owner's and the type's names, the
// target and the count still wanted before the unit moved, plus 1.
void Report(const char16_t* format, uint32_t player, uint32_t type, uint32_t to, int32_t wantedBefore) {
  char16_t text[FORMAT_BUFFER_SIZE];
  // Widened before the 1 is added, so the largest int32_t count does not overflow. With 3 wanted,
  // the first unit moved is reported with 4.
  FormatN(FORMAT_BUFFER_SIZE, text, format, PlayerNameText(player), gUnitTypeNames[type], gAreas[to].name,
          static_cast<int64_t>(wantedBefore) + 1);
  gInterfaceHooks.ShowAiMessagePopup(text);
}

// Supply goes only into the mover's own areas; the Western Allies may send
// theirs into Soviet and Chinese areas (sendAllowance), where it changes
// hands. The owner the moved units take; 0 when the move is refused.
uint32_t SupplyReceiver(uint32_t to, uint32_t player, uint32_t type, bool sendAllowance) {
  // 0 works as the refusal because callers test for it before moving anything. Western Allied
  // supply for a Soviet area gives PLAYER_SOV when sendAllowance is set and 0 when it is not.
  if (type != UNIT_SUPPLY) return player;
  const uint32_t owner = gAreas[to].owner;
  if (owner == player) return player;
  if (sendAllowance && player == PLAYER_UN && (owner == PLAYER_SOV || owner == PLAYER_CHI)) return owner;
  return 0;
}

bool SpareSupplyLeft(uint32_t from, uint32_t player) {
  int32_t spare = 0;
  SpareSupplyInArea(from, player, 0, &spare);
  return spare >= 1;
}

// The switches in which the group moves differ. The initialisers below fill it by position, so a
// field added, removed or moved here must be matched in each of them.
struct GroupMove {
  uint32_t mode;            // 0: each unit's own mode
  const char16_t* format;
  bool repeated;
  bool skipReserved;
  bool onlyUnmoved;
  bool keepTheatre;
  bool writeOwner;
  bool spareSupplyTest;
  bool offCarrier;
  uint32_t nation;          // 0: any nation
};

struct GroupArgs {
  uint32_t to;
  uint32_t from;
  uint32_t player;
  uint32_t type;
  uint32_t newOwner;
};

bool Selected(const GroupMove& g, uint32_t unit) {
  const UnitRecord& u = gUnits[unit];
  if (g.skipReserved && AiUnitReserved(unit)) return false;
  if (g.onlyUnmoved && u.movementUsed >= 1) return false;
  return g.nation == 0 || u.nation == g.nation;
}

void AfterMove(const GroupMove& g, const GroupArgs& a, uint32_t unit) {
  UnitRecord& u = gUnits[unit];
  if (!g.keepTheatre) u.theatre = gAreas[a.to].theatre;
  if (g.writeOwner) u.owner = a.newOwner;
  if (g.offCarrier) {
    u.moveSteps = 0;
    LoadOnto(0, unit);
  }
}

// One pass over the source area's units; the count it moved. stopped is set
// when the spare supply ran out, which ends the operation at once.
int32_t RunPass(const GroupMove& g, const GroupArgs& a, int32_t& wanted, bool& stopped) {
  uint32_t list[AI_PASS_UNITS];
  // The list is taken once, before any move, so units leaving the area do not disturb the loop.
  // Units past the 500th can only come up in a later pass.
  const uint32_t listed = UnitsInArea(a.from, list, AI_PASS_UNITS, a.player, a.type);
  int32_t moved = 0;
  for (uint32_t i = 0; i < listed && wanted > 0; ++i) {
    const uint32_t unit = list[i];
    if (!Selected(g, unit)) continue;
    // Tested before each supply unit, not once per pass, because the earlier moves may have used
    // up the spare. Running out ends the whole operation, and RunGroupMove then returns without
    // waiting for the animations.
    if (g.spareSupplyTest && a.type == UNIT_SUPPLY && !SpareSupplyLeft(a.from, a.player)) {
      stopped = true;
      return moved;
    }
    const uint32_t mode = g.mode != 0 ? g.mode : AiUnitMoveMode(unit);
    // A refused unit does not lower wanted, so the loop goes on to the next one and a later pass
    // may try this one again.
    if (!MoveUnit(unit, a.from, a.to, mode, AI_MOVE_FLAGS, 0)) continue;
    const int32_t before = wanted--;
    ++moved;
    AfterMove(g, a, unit);
    if (moved == 1) Report(g.format, a.player, a.type, a.to, before);
  }
  return moved;
}

// Whether another pass follows: while something is wanted, after a pass that
// moved units, and once after a first pass that moved none.
bool AnotherPass(int32_t wanted, int32_t moved, uint32_t pass) {
  // With 5 wanted, a first pass that moves 2 leaves 3 and earns a second; if that moves none, the
  // loop ends with 2 moved. Two empty passes at the start end it as well.
  if (wanted <= 0) return false;
  return moved > 0 || pass == 1;
}

int32_t RunGroupMove(const GroupMove& g, const GroupArgs& a, int32_t n) {
  int32_t wanted = n;
  int32_t total = 0;
  for (uint32_t pass = 1; pass <= UNIT_SLOTS; ++pass) {
    bool stopped = false;
    const int32_t moved = RunPass(g, a, wanted, stopped);
    total += moved;
    if (stopped) return total;
    if (!g.repeated || !AnotherPass(wanted, moved, pass)) break;
  }
  WaitForAnimations(kWaitMs);
  return total;
}

GroupArgs Args(uint32_t to, uint32_t from, uint32_t player, uint32_t type, uint32_t newOwner) {
  return GroupArgs{to, from, player, type, newOwner};
}

// A unit the undo left where it was goes to its home area, but only when
// that is a map area held by its side; otherwise it stays.
void PlaceAtHome(uint32_t unit) {
  const UnitRecord& u = gUnits[unit];
  const uint32_t home = u.homeArea;
  if (!IsMapArea(home) || !SameSide(gAreas[home].owner, u.owner)) return;
  PlaceUnit(unit, home, false, true);
}

bool StaysInArea(uint32_t unit, uint32_t area, uint32_t player, uint32_t type) {
  const UnitRecord& u = gUnits[unit];
  // For a transport fleet the carrying alone decides; the garrison want, the taken-area mark and
  // the home area are not looked at.
  if (type == UNIT_TRANSPORT_FLEET) return u.transportUsed > 0 || u.amphibiousUsed > 0;
  if (u.takenAreaFlag != 0) return true;
  // The count is read again for each unit, so the surplus shrinks as units leave. With a want of 4
  // and 6 present the test fails and units may go; at 4 the rest stay.
  if (AiGarrisonWant(area, type) >= gAreas[area].unitCount[type][player]) return true;
  if (GetUnitAttribute(unit, ATTR_CLASS) == kNotFightingClass) return true;
  return u.area == u.homeArea;
}

}  // namespace

uint32_t AiUnitMoveMode(uint32_t unit) { return UnitCombatClass(unit, IsLiveUnit(unit) ? gUnits[unit].type : 0); }

bool AiMoveUnitTo(uint32_t unit, uint32_t to) {
  if (!IsLiveUnit(unit) || !IsMapArea(to)) return false;
  return MoveUnit(unit, gUnits[unit].area, to, AiUnitMoveMode(unit), AI_MOVE_FLAGS, 0);
}

bool AiMoveUnitMode7(uint32_t unit, uint32_t to) {
  if (!IsLiveUnit(unit) || !IsMapArea(to)) return false;
  const UnitRecord& u = gUnits[unit];
  if (u.area == to) return false;
  if (u.type == UNIT_SUPPLY && !SpareSupplyLeft(u.area, u.owner)) return false;
  return MoveUnit(unit, u.area, to, AI_MODE_AUTOMATIC, AI_MOVE_FLAGS, 0);
}

bool AiMoveUnitAnyRoute(uint32_t unit, uint32_t to) {
  if (!IsLiveUnit(unit) || !IsMapArea(to)) return false;
  const UnitRecord& u = gUnits[unit];
  const uint32_t from = u.area;
  // The three attempts are ordered: the whole way in the unit's own mode, the furthest point of
  // the path, then a single step. from is copied first, while u is a reference and shows the
  // movement already used when the last attempt is judged.
  if (MoveUnit(unit, from, to, AiUnitMoveMode(unit), AI_MOVE_FLAGS, 0)) return true;
  auto path = std::make_unique<UnitPath>();
  auto mode = static_cast<int32_t>(AiUnitMoveMode(unit));
  // The result is not used, since the full move has just been refused; what counts is the furthest
  // area written into path.
  CanMoveUnit(unit, from, to, &mode, nullptr, nullptr, kPartialPathFlags, path.get());
  if (path->furthest > 0) {
    AiMoveUnitMode7(unit, path->furthest);
    // True means only that a partial move was tried. AiMoveUnitMode7 may have refused it, for
    // example when a supply unit has no spare in its area, so callers cannot take it as arrival.
    return true;
  }
  if (AreasAdjacent(from, to) && u.movementUsed < 1 && u.transportUsed < 1) {
    return MoveUnit(unit, from, to, AI_MODE_AUTOMATIC, AI_MOVE_FLAGS, 0);
  }
  return false;
}

namespace {

int32_t MovesLeftAfterPath(uint32_t unit, uint32_t to, uint32_t mode) {
  const UnitRecord& u = gUnits[unit];
  if (u.area == to) return MovesLeft(unit);
  auto checked = static_cast<int32_t>(mode);
  // 0 is a valid answer, reaching the area with nothing left, so unreachable has to be -1 and
  // callers must test for below 0.
  int32_t left = -1;
  if (!CanMoveUnit(unit, u.area, to, &checked, &left, nullptr, AI_MOVE_FLAGS, nullptr)) return -1;
  return left;
}

}  // namespace

int32_t AiNavalPathSteps(uint32_t unit, uint32_t to) {
  if (!IsLiveUnit(unit) || !IsMapArea(to) || AiUnitMoveMode(unit) != AI_MODE_NAVAL) return -1;
  return MovesLeftAfterPath(unit, to, AI_MODE_NAVAL);
}

int32_t AiAirPathSteps(uint32_t unit, uint32_t to) {
  if (!IsLiveUnit(unit) || !IsMapArea(to) || AiUnitMoveMode(unit) != AI_MODE_AIR) return -1;
  const int32_t steps = MovesLeftAfterPath(unit, to, AI_MODE_AIR);
  if (steps >= 0) return steps;
  const UnitRecord& u = gUnits[unit];
  if (u.owner == gCurrentPlayer) return -1;
  const int32_t left = MovesLeft(unit);
  const bool atSea = IsMapArea(u.area) && gAreas[u.area].kind == AREA_KIND_SEA;
  // The distance is compared but not subtracted: with 6 moves left and a distance of 4 the answer
  // is 6, where the checked path above would give what remains after the trip.
  if (!atSea && AreaDistance(u.area, to, AI_MODE_AIR, 1, 0) <= left) return left;
  return -1;
}

void AiShowUnitLine(const char16_t* format, uint32_t player, uint32_t type, uint32_t area) {
  if (!IsMapArea(area) || !IsUnitType(type)) return;
  char16_t text[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, text, format, PlayerNameText(player), gUnitTypeNames[type], gAreas[area].name);
  gInterfaceHooks.ShowAiMessagePopup(text);
}

void AiReportMovingTo(uint32_t player, uint32_t type, uint32_t to, int32_t wantedBefore) {
  if (!IsMapArea(to) || !IsUnitType(type)) return;
  Report(kMovingTo, player, type, to, wantedBefore);
}

int32_t AiSendUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n) {
  if (!ArgumentsMove(to, from, type, n)) return 0;
  const uint32_t owner = SupplyReceiver(to, player, type, true);
  if (owner == 0) return 0;
  static constexpr GroupMove g{AI_MODE_AUTOMATIC, kMovingTo, true, true, false, false, true, true, false, 0};
  return RunGroupMove(g, Args(to, from, player, type, owner), n);
}

int32_t AiFlyUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n) {
  if (!ArgumentsMove(to, from, type, n) || SupplyReceiver(to, player, type, false) == 0) return 0;
  static constexpr GroupMove g{AI_MODE_AIR, kFlyingTo, true, false, false, true, false, false, false, 0};
  return RunGroupMove(g, Args(to, from, player, type, player), n);
}

int32_t AiMoveUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n) {
  if (!ArgumentsMove(to, from, type, n) || SupplyReceiver(to, player, type, false) == 0) return 0;
  static constexpr GroupMove g{0, kOwnModeMovingTo, true, false, false, false, false, false, false, 0};
  return RunGroupMove(g, Args(to, from, player, type, player), n);
}

int32_t AiStratMoveUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n) {
  if (!ArgumentsMove(to, from, type, n) || SourceFrozen(from)) return 0;
  if (SupplyReceiver(to, player, type, false) == 0) return 0;
  int32_t wanted = n;
  int32_t total = 0;
  for (uint32_t pass = 1; pass <= UNIT_SLOTS; ++pass) {
    uint32_t list[AI_PASS_UNITS];
    const uint32_t listed = UnitsInArea(from, list, AI_PASS_UNITS, player, type);
    // Asking for 10 with 4 listed lowers wanted to 4, so moving those 4 ends the operation instead
    // of starting a further pass. An empty list lowers it to 0 and ends the loop too.
    if (static_cast<uint32_t>(wanted) > listed) wanted = static_cast<int32_t>(listed);
    int32_t moved = 0;
    for (uint32_t i = 0; i < listed && wanted > 0; ++i) {
      const uint32_t unit = list[i];
      if (type == UNIT_SUPPLY && !SpareSupplyLeft(from, player)) return total + moved;
      const bool strategic = MoveUnit(unit, from, to, AI_MODE_STRATEGIC, AI_MOVE_FLAGS, 0);
      // Each unit falls back to a land move by itself, so one pass can mix both modes. A fallback
      // after the first moved unit is not reported.
      if (!strategic && !MoveUnit(unit, from, to, AI_MODE_LAND, AI_MOVE_FLAGS, 0)) continue;
      const int32_t before = wanted--;
      ++moved;
      gUnits[unit].theatre = gAreas[to].theatre;
      if (moved == 1) {
        Report(kMovingTo, player, type, to, before);
      } else if (strategic) {
        Report(kStratMoveTo, player, type, to, before);
      }
      if (wanted == 0) return total + moved;
    }
    total += moved;
    if (!AnotherPass(wanted, moved, pass)) break;
  }
  WaitForAnimations(kWaitMs);
  return total;
}

int32_t AiMoveUnitsOnePass(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n) {
  if (!ArgumentsMove(to, from, type, n) || SourceFrozen(from) || type == UNIT_SUPPLY) return 0;
  static constexpr GroupMove g{AI_MODE_AUTOMATIC, kMovingTo, false, false, false, false, true, false, false, 0};
  return RunGroupMove(g, Args(to, from, player, type, player), n);
}

int32_t AiMoveNationUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t nation, uint32_t type, int32_t n) {
  if (!ArgumentsMove(to, from, type, n) || SourceFrozen(from) || nation == 0) return 0;
  // Not static constexpr like the others, because the nation comes from the caller. Nation 0 is
  // refused above, as Selected would take it for any nation.
  const GroupMove g{AI_MODE_AUTOMATIC, kMovingTo, true, false, false, false, true, true, false, nation};
  return RunGroupMove(g, Args(to, from, player, type, player), n);
}

int32_t AiLandMoveUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n) {
  if (!ArgumentsMove(to, from, type, n)) return 0;
  static constexpr GroupMove g{AI_MODE_LAND, kMovingTo, false, false, true, false, true, false, false, 0};
  return RunGroupMove(g, Args(to, from, player, type, player), n);
}

int32_t AiFlyUnitsOffCarriers(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n) {
  if (!ArgumentsMove(to, from, type, n)) return 0;
  static constexpr GroupMove g{AI_MODE_AIR, kMovingTo, false, false, true, false, true, false, true, 0};
  return RunGroupMove(g, Args(to, from, player, type, player), n);
}

int32_t AiPlaceUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n) {
  if (!ArgumentsMove(to, from, type, n)) return 0;
  uint32_t list[AI_PASS_UNITS];
  const uint32_t listed = UnitsInArea(from, list, AI_PASS_UNITS, player, type);
  int32_t placed = 0;
  for (uint32_t i = 0; i < listed && placed < n; ++i) {
    const uint32_t unit = list[i];
    // PlaceUnit is given this one unit, so a unit on a carrier or with units aboard is passed
    // over.
    if (AiUnitReserved(unit) || CarrierOf(unit) != 0) continue;
    if (ListCarriedUnits(unit, nullptr, nullptr, true, nullptr, 0, nullptr) != 0) continue;
    PlaceUnit(unit, to, false, true);
    gUnits[unit].theatre = gAreas[to].theatre;
    ++placed;
  }
  WaitForAnimations(kWaitMs);
  return placed;
}

void AiTakeBackMovesOfType(uint32_t area, uint32_t player, uint32_t type, uint32_t flag) {
  if (!IsMapArea(area) || type == 0 || type >= UNIT_TYPE_SLOTS || player >= PLAYER_COUNT) return;
  uint32_t list[AI_TAKE_BACK_UNITS];
  const uint32_t listed = UnitsInArea(area, list, AI_TAKE_BACK_UNITS, player, type);
  int32_t takenBack = 0;
  for (uint32_t i = 0; i < listed; ++i) {
    const uint32_t unit = list[i];
    if (AiUnitReserved(unit) || StaysInArea(unit, area, player, type)) continue;
    UndoUnitMove(unit, false, takenBack++, flag != 0);
    if (gUnits[unit].area == area) PlaceAtHome(unit);
    gUnits[unit].suppression = 0;
  }
}

void AiTakeBackMoves(uint32_t area, uint32_t player, uint32_t flag) {
  // Each type is taken back on its own, with its own garrison want and its own undo numbering from
  // 0.
  for (uint32_t type = UNIT_CARRIER_AIRGROUP; type <= UNIT_FREE_SLOT; ++type) {
    AiTakeBackMovesOfType(area, player, type, flag);
  }
}

void FlagUnitsInTakenArea(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || player == PLAYER_NONE || player >= PLAYER_COUNT) return;
  uint32_t list[AI_TAKE_BACK_UNITS];
  const uint32_t listed = UnitsInArea(area, list, AI_TAKE_BACK_UNITS, player, 0);
  for (uint32_t i = 0; i < listed; ++i) {
    UnitRecord& u = gUnits[list[i]];
    // StaysInArea keeps marked units in place, so leaving this armor unmarked lets a later
    // take-back move it out if the other tests allow.
    if (u.type == UNIT_ARMOR && u.hitValue == 0 && u.battleMark == 0) continue;
    u.takenAreaFlag = 1;
  }
}

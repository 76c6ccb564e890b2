/*
 * Moves whole forces between areas as fixed sequences of group moves, by land, by strategic
 * movement or across one or two sea areas. Each entry point checks ownership through Outward or
 * Inward, then hands a list of Step entries to RunSteps, where the order of the list is the order
 * of sending. Counts are fixed ceilings or the surplus over the garrison want from AiTypeSurplus.
 * Sea crossings first bring transports together with AiGatherTransportsInRings and send the troops
 * afterwards. The garrison wants are shared state that also decides which transports a sea area
 * may lose.
 */
#include "ai/shared/transport/transfers.h"

#include <algorithm>
#include <initializer_list>

#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_execution.h"
#include "rules/turn/main_loop.h"

namespace {

constexpr uint32_t kWaitMs = 30000;
constexpr uint32_t kRingStep = 3;
constexpr uint32_t kRingLast = 27;
constexpr int32_t kAmphibiousTransports = 16;
constexpr int32_t kSupplyStockFloor = 20;
constexpr int32_t kSupplySent = 10;
constexpr int32_t kFleetsMoved = 20;
constexpr uint32_t kFleetFlags = 0;

// A count of the type, or the type's surplus in the source.
struct Step {
  uint32_t type;
  int32_t count;  // kSurplus: the source's surplus of the type
};
// A marker, not an amount; Allowance replaces it by the real surplus when the step is run.
constexpr int32_t kSurplus = -1;

bool Player(uint32_t p) { return p >= 1 && p < PLAYER_COUNT; }
bool Sea(uint32_t area) { return gAreas[area].kind == AREA_KIND_SEA; }
bool Frozen(uint32_t area) { return gAreas[area].frozen != 0; }
bool SeaOrPort(uint32_t area) { return Sea(area) || gAreas[area].portCount > 0; }
bool Owns(uint32_t player, uint32_t area) { return gAreas[area].owner == player; }
int32_t Count(uint32_t area, uint32_t player, uint32_t type) { return AiUnitCountOf(area, player, type); }
int32_t NavalDistance(uint32_t a, uint32_t b) { return AreaDistance(a, b, AI_MODE_NAVAL, 1, 0); }

// Also refuses a move from an area to itself, so the sequences never run with source and
// destination alike.
bool Valid(uint32_t player, uint32_t from, uint32_t to) {
  return Player(player) && IsMapArea(from) && IsMapArea(to) && from != to;
}
// From an own area into one the player does not own.
bool Outward(uint32_t player, uint32_t from, uint32_t to) {
  return Valid(player, from, to) && Owns(player, from) && !Owns(player, to);
}
// Between two own areas.
bool Inward(uint32_t player, uint32_t from, uint32_t to) {
  return Valid(player, from, to) && Owns(player, from) && Owns(player, to);
}

// The surplus may be 0 or below when the source has no more than its want, and it is handed on as
// it is.
int32_t Allowance(const Step& s, uint32_t from, uint32_t player) {
  return s.count == kSurplus ? AiTypeSurplus(from, player, s.type) : s.count;
}

using GroupMoveFn = int32_t (*)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);

// Each allowance is worked out just before its own move, so a surplus reflects what earlier steps
// have left behind. The group moves take the destination before the source, the reverse of this
// function's own order.
int32_t RunSteps(GroupMoveFn move, uint32_t player, uint32_t from, uint32_t to, std::initializer_list<Step> steps) {
  int32_t moved = 0;
  for (const Step& s : steps) moved += move(to, from, player, s.type, Allowance(s, from, player));
  return moved;
}

// Armor 20 ... Airborne 20, the head every ordinary transfer shares.
constexpr Step kArmor{UNIT_ARMOR, 20};
constexpr Step kInfantry{UNIT_INFANTRY, 40};
constexpr Step kArtillery{UNIT_ARTILLERY, 20};
constexpr Step kFighter{UNIT_FIGHTER, 20};
constexpr Step kTactical{UNIT_TACTICAL_BOMBER, 20};
constexpr Step kHeavy{UNIT_HEAVY_BOMBER, 20};
constexpr Step kAirgroup{UNIT_CARRIER_AIRGROUP, 20};
constexpr Step kFlak{UNIT_FLAK, 20};
constexpr Step kAirborne{UNIT_AIRBORNE, 20};
constexpr Step kSupply50{UNIT_SUPPLY, 50};
constexpr Step kMilitiaSurplus{UNIT_MILITIA, kSurplus};
constexpr Step kSupplySurplus{UNIT_SUPPLY, kSurplus};

// Checks nothing itself; callers must have validated the areas. Supply goes before militia here,
// and militia only as far as the source can spare it.
void SendToAllySequence(uint32_t player, uint32_t from, uint32_t to) {
  RunSteps(AiSendUnits, player, from, to,
           {kArmor, kInfantry, kArtillery, kFighter, kTactical, kHeavy, kAirgroup, kFlak, kAirborne, kSupply50,
            kMilitiaSurplus});
}

// --- Fleets ------------------------------------------------------------------

// One type of AiMoveFleetsBetween: single moves in passes over the source's
// list, as a group move makes them but with flags 0 and reserved units too.
int32_t MoveFleetType(uint32_t player, uint32_t from, uint32_t to, uint32_t type, int32_t n) {
  int32_t wanted = n;
  int32_t total = 0;
  for (uint32_t pass = 1; wanted > 0 && pass <= UNIT_SLOTS; ++pass) {
    uint32_t list[AI_PASS_UNITS];
    const uint32_t listed = UnitsInArea(from, list, AI_PASS_UNITS, player, type);
    int32_t moved = 0;
    for (uint32_t i = 0; i < listed && wanted > 0; ++i) {
      const uint32_t unit = list[i];
      if (!MoveUnit(unit, from, to, AI_MODE_AUTOMATIC, kFleetFlags, 0)) continue;
      // Reported once per pass, at its first successful move, with the number still wanted before
      // that move is subtracted.
      if (++moved == 1) AiReportMovingTo(player, type, to, wanted);
      --wanted;
      // The fleet takes on the theatre of its new area, only after a move that succeeded.
      gUnits[unit].theatre = gAreas[to].theatre;
    }
    total += moved;
    // An empty first pass is given one more try; from the second pass on, a pass without a move
    // ends the work.
    if (moved == 0 && pass > 1) break;
  }
  WaitForAnimations(kWaitMs);
  return total;
}

// --- Ring gathering of transports ------------------------------------------------

// Whether the transport fleet's area may give it up: any land area, or a sea
// area holding more of the player's transports than it wants, or more than one.
bool AreaSparesTransport(uint32_t area, uint32_t player) {
  if (!Sea(area)) return true;
  // A sea area wanting 1 and holding 1 has surplus 0 and keeps it; wanting 1 and holding 2, or
  // wanting 0 and holding 1, it may give one up.
  return AiTypeSurplus(area, player, UNIT_TRANSPORT_FLEET) > 0 || Count(area, player, UNIT_TRANSPORT_FLEET) > 1;
}

// The map check on the unit's area comes before anything that indexes by it. A fleet already in
// the target area is refused, so one that arrived in an earlier ring is not counted twice.
bool TransportQualifies(uint32_t unit, uint32_t area, uint32_t player, int32_t ring) {
  const UnitRecord& u = gUnits[unit];
  if (u.type != UNIT_TRANSPORT_FLEET || u.owner != player || !IsMapArea(u.area) || u.area == area) return false;
  if (u.takenAreaFlag != 0 || AiUnitReserved(unit) || Frozen(u.area) || u.transportUsed > 0) return false;
  // The ring is an outer limit, not a band: ring 6 takes in again those within 3 that could not go
  // before.
  if (NavalDistance(u.area, area) > ring || !AiRingTheatreFilterPasses(unit, area)) return false;
  return AreaSparesTransport(u.area, player);
}

}  // namespace

// Can be negative: 2 held against a want of 5 gives -3. Callers that need something to send must
// test for above 0.
int32_t AiTypeSurplus(uint32_t area, uint32_t player, uint32_t type) {
  if (!IsMapArea(area) || !Player(player) || !IsUnitType(type)) return 0;
  // A want below 0 asks for nothing.
  const int32_t want = std::max(AiGarrisonWant(area, type), 0);
  return Count(area, player, type) - want;
}

// For entering an area the player does not own. Militia goes along up to 40 whatever the garrison
// wants, and no supply is sent.
void AiAdvanceForces(uint32_t player, uint32_t from, uint32_t to) {
  if (!Outward(player, from, to)) return;
  RunSteps(AiSendUnits, player, from, to,
           {kArmor, kInfantry, kArtillery, kFighter, kTactical, kHeavy, kAirgroup, kFlak, kAirborne,
            {UNIT_MILITIA, 40}});
}

void AiTransferForcesToAlly(uint32_t player, uint32_t from, uint32_t to) {
  if (!Outward(player, from, to)) return;
  SendToAllySequence(player, from, to);
}

// Sends the same types as the ally sequence, but between own areas and with militia before supply.
void AiTransferForces(uint32_t player, uint32_t from, uint32_t to) {
  if (!Inward(player, from, to)) return;
  RunSteps(AiSendUnits, player, from, to,
           {kArmor, kInfantry, kArtillery, kFighter, kTactical, kHeavy, kAirgroup, kFlak, kAirborne, kMilitiaSurplus,
            kSupply50});
}

// The chosen type goes first, up to 40, and the full sequence follows, so the same type may be
// sent a second time: infantry can reach 40 + 40.
void AiTransferForcesWithType(uint32_t player, uint32_t from, uint32_t to, uint32_t type) {
  if (!Inward(player, from, to)) return;
  AiSendUnits(to, from, player, type, 40);
  SendToAllySequence(player, from, to);
}

// Strategic moves of fighting units alone: supply is left out, and carrier airgroups come last,
// after everything else has been tried.
int32_t AiStratTransferCombatForces(uint32_t player, uint32_t from, uint32_t to) {
  if (!Inward(player, from, to)) return 0;
  return RunSteps(AiStratMoveUnits, player, from, to,
                  {kArmor, kInfantry, kArtillery, kFighter, kTactical, kHeavy, kFlak, kAirborne, {UNIT_MILITIA, 20},
                   kAirgroup});
}

// Unlike the combat transfer, supply goes too, but it and militia are limited to the source's
// surplus.
int32_t AiStratTransferForces(uint32_t player, uint32_t from, uint32_t to) {
  if (!Inward(player, from, to)) return 0;
  return RunSteps(AiStratMoveUnits, player, from, to,
                  {kArmor, kInfantry, kArtillery, kFighter, kTactical, kHeavy, kAirgroup, kFlak, kAirborne,
                   kMilitiaSurplus, kSupplySurplus});
}

// Every type is limited to its surplus, so the source keeps its wanted garrison.
void AiStratTransferSurplus(uint32_t player, uint32_t from, uint32_t to) {
  if (!Inward(player, from, to)) return;
  RunSteps(AiStratMoveUnits, player, from, to,
           {{UNIT_ARMOR, kSurplus},
            {UNIT_INFANTRY, kSurplus},
            {UNIT_ARTILLERY, kSurplus},
            {UNIT_FIGHTER, kSurplus},
            {UNIT_TACTICAL_BOMBER, kSurplus},
            {UNIT_HEAVY_BOMBER, kSurplus},
            {UNIT_CARRIER_AIRGROUP, kSurplus},
            {UNIT_FLAK, kSurplus},
            {UNIT_AIRBORNE, kSurplus},
            kSupplySurplus,
            kMilitiaSurplus});
}

// Heavy, carrier and light fleets go up to 20 each without regard to the garrison want; transports
// go only as far as they are surplus.
int32_t AiMoveFleetsBetween(uint32_t player, uint32_t from, uint32_t to) {
  if (!Valid(player, from, to) || Frozen(from)) return 0;
  int32_t moved = 0;
  for (uint32_t type : {UNIT_HEAVY_FLEET, UNIT_CARRIER_FLEET, UNIT_LIGHT_FLEET}) {
    moved += MoveFleetType(player, from, to, type, kFleetsMoved);
  }
  const int32_t spare = AiTypeSurplus(from, player, UNIT_TRANSPORT_FLEET);
  if (spare >= 1) moved += MoveFleetType(player, from, to, UNIT_TRANSPORT_FLEET, spare);
  return moved;
}

// Searches outward in limits of 3, 6 and so on to 27 naval steps, so nearer fleets are asked
// first. Returns how many were moved, which may be fewer than n.
int32_t AiGatherTransportsInRings(uint32_t area, uint32_t player, int32_t n) {
  if (n < 1 || !IsMapArea(area) || !Player(player) || !SeaOrPort(area)) return 0;
  int32_t moved = 0;
  for (uint32_t ring = kRingStep; ring <= kRingLast; ring += kRingStep) {
    for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
      if (!IsUnitType(gUnits[unit].type)) continue;
      // Runs before the fleet is tested, since TransportQualifies includes the ring theatre
      // filter; for UN this step is left out.
      if (player != PLAYER_UN) AiRingTheatre(unit, area, player);
      if (!TransportQualifies(unit, area, player, static_cast<int32_t>(ring)) || !AiMoveUnitTo(unit, area)) continue;
      if (++moved >= n) return moved;
    }
  }
  WaitForAnimations(kWaitMs);
  return moved;
}

void AiAmphibiousMove(uint32_t destination, uint32_t source, uint32_t sea1, uint32_t sea2, uint32_t player,
                      uint32_t enemy) {
  if (!Inward(player, source, destination) || !IsMapArea(sea1) || !IsMapArea(sea2) || Frozen(source)) return;
  // Nothing is gathered or sent unless the first sea area is reported clear with exactly 1.
  if (AiClearSeaArea(sea1, player, enemy) != 1) return;
  const bool twoSeas = sea2 != sea1;
  // Two seas that do not touch get no gathering, yet the sends below are still tried with the
  // transports at hand.
  if (!twoSeas || AreasAdjacent(sea1, sea2)) {
    if (SeaOrPort(sea1)) AiGatherTransportsInRings(sea1, player, kAmphibiousTransports);
    if (twoSeas && SeaOrPort(sea2)) {
      // Aims at half of what the first sea holds, at least 1: 5 fleets give 2, a single one gives
      // 1.
      const int32_t half = std::max(1, Count(sea1, player, UNIT_TRANSPORT_FLEET) / 2);
      AiGatherTransportsInRings(sea2, player, half);
    }
  }
  const int32_t stock = Count(source, player, UNIT_SUPPLY);
  // Sends supply only from a good stock to a place not already well supplied: with 20 here, 39 at
  // the destination still gets 10, while 40 gets none.
  if (PlayerKeepsSupplyUnits(player) && stock >= kSupplyStockFloor &&
      Count(destination, player, UNIT_SUPPLY) < 2 * stock) {
    AiSendUnits(destination, source, player, UNIT_SUPPLY, kSupplySent);
  }
  for (uint32_t type : {UNIT_FIGHTER, UNIT_TACTICAL_BOMBER, UNIT_INFANTRY, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_FLAK,
                        UNIT_MILITIA}) {
    const int32_t surplus = AiTypeSurplus(source, player, type);
    if (surplus > 0) AiSendUnits(destination, source, player, type, surplus);
  }
  // Left to the end, after all the sends, so the gathered transports stay in place while the
  // troops are being moved.
  AiTakeBackMovesOfType(sea1, player, UNIT_TRANSPORT_FLEET, 0);
  if (twoSeas) AiTakeBackMovesOfType(sea2, player, UNIT_TRANSPORT_FLEET, 0);
}

namespace {

// A transport in the sea area, or one brought there; false when none is.
bool TransportReady(uint32_t sea, uint32_t player) {
  if (Count(sea, player, UNIT_TRANSPORT_FLEET) >= 1) return true;
  return SeaOrPort(sea) && AiGatherTransportsInRings(sea, player, 1) >= 1;
}

}  // namespace

void AiAmphibiousTransfer(uint32_t player, uint32_t from, uint32_t to, uint32_t sea1, uint32_t sea2) {
  if (!Inward(player, from, to) || !IsMapArea(sea1) || !IsMapArea(sea2)) return;
  // With no land or air unit to carry, leaves before any transport is called away from elsewhere.
  if (AiCountLand(from, player) + AiCountAir(from, player) < 1) return;
  if (!TransportReady(sea1, player)) return;
  // The fleet sea 1 holds is wanted there while sea 2 gathers its own, so
  // that the gathering does not take the only one away again.
  const int32_t kept = AiGarrisonWant(sea1, UNIT_TRANSPORT_FLEET);
  // With a want of 0 a lone fleet in sea 1 would count as surplus; raised to 1, its surplus is 0
  // and AreaSparesTransport holds it. A higher want, say 3, stays as it is.
  if (sea2 != sea1) SetAiGarrisonWant(sea1, UNIT_TRANSPORT_FLEET, std::max(kept, 1));
  const bool ready = TransportReady(sea2, player);
  // Put back before the result is looked at, so the raised want does not outlast the gathering
  // whether or not it succeeded.
  SetAiGarrisonWant(sea1, UNIT_TRANSPORT_FLEET, kept);
  if (ready) SendToAllySequence(player, from, to);
}

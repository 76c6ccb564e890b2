/*
 * Runs one turn of the sea campaign that starts from area 56. If Germany holds 58 the fleets are
 * sent back and the turn ends; otherwise 371 and 59 must be clear before the coasts are attacked
 * and a staging area is filled. The supply in that staging area then decides between exploiting a
 * cleared 74 and building up to fight for it. Staging must therefore be filled before its supply
 * is read, and ships deployed before strengths are compared.
 */
#include "ai/westernallies/naval/naval_campaign.h"

#include "ai/shared/reach/reach_table.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/europe/europe_operations.h"
#include "ai/westernallies/europe/invasions.h"
#include "ai/westernallies/fleet/fleet_control.h"
#include "ai/westernallies/wa_counts.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "rules/war_end/surrender.h"

namespace {

using wa::Own;
using wa::Units;
using wa::W;

constexpr uint32_t WA = PLAYER_UN;
constexpr uint32_t GER = PLAYER_GER;
constexpr int32_t kBattleSupply = 29;  // the staging supply above which 74 is fought for
constexpr int32_t kFleetSupply = 20;   // the supply the battle for 74 needs in 50, 60 and 61

WaEuropeOperations& Ops() { return gWaEuropeOperations; }

bool Clear(uint32_t sea) { return Ops().AiClearSeaArea(sea, WA, GER) != 0; }
// The area test comes first because it guards the index into the task array.
bool Task(uint32_t area) { return IsMapArea(area) && gAiTransportTasks[area].task != 0; }
int32_t G(uint32_t area, uint32_t type) { return Units(area, GER, type); }
void Want(uint32_t area, uint32_t type, int32_t n) { SetAiGarrisonWant(area, type, n); }
void RaiseWant(uint32_t area, uint32_t type) { Want(area, type, AiGarrisonWant(area, type) + 1); }
// Zero counts are dropped here, so callers can pass a product such as 3 * 0 when the enemy has no
// ships of a type.
void Deploy(uint32_t sea, uint32_t type, int32_t n) {
  if (n >= 1) Ops().AiDeployToSeaArea(sea, WA, type, n);
}
void FlyOff(uint32_t sea, uint32_t from, uint32_t type) { Ops().AiFlyUnitsOffCarriers(sea, from, WA, type, 1); }
void AttackAndConsolidate(uint32_t area) {
  if (WaEnemyHeld(area)) Ops().AiAttackAndConsolidate(area, WA);
}

// Germany holds Spain: every transport home, Gibraltar garrisoned and the
// fleets back toward the home waters.
void Retreat() {
  Ops().AiSendUnits(25, 56, WA, UNIT_TRANSPORT_FLEET, 99);
  int32_t warships = 0;
  for (uint32_t sea : {59u, 74u, 371u}) {
    for (uint32_t t : {UNIT_CARRIER_FLEET, UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_SUBMARINE_FLEET}) {
      warships += W(sea, t);
    }
  }
  // Three supply for each warship counted in 59, 74 and 371: four ships make a want of 12. It is
  // set before the fill below, which works from the wants.
  Want(56, UNIT_SUPPLY, 3 * warships);
  Ops().AiFillGarrison(56, WA, GER, 18);
  Ops().AiComputeGarrisonNeeds(56, WA, GER);
  Ops().AiGatherDefenders(56, WA, GER);
  // The legs run outward from 59, so ships that reach 371 are there when the next leg is ordered.
  // In the reverse order each group could make one leg at most.
  Ops().AiMoveFleetsBetween(WA, 59, 371);
  Ops().AiMoveFleetsBetween(WA, 371, 27);
  Ops().AiMoveFleetsBetween(WA, 27, 21);
  gWaFleetSeaArea = 27;
}

// Asks for one transport only when 59 has none and 371 has a transport task.
void TransportInto59() {
  if (W(59, UNIT_TRANSPORT_FLEET) < 1 && Task(371)) Deploy(59, UNIT_TRANSPORT_FLEET, 1);
}

// The staging area (61, or 50 once held, else none), filled.
uint32_t Staging() {
  // Area 50 is preferred even when 61 is also ours, and the forces of 61 and 60 are then drawn
  // into it.
  if (Own(50) == WA) {
    TransportInto59();
    Ops().AiSendUnits(50, 56, WA, UNIT_FIGHTER, 99);
    Ops().AiStratTransferForces(WA, 61, 50);
    Ops().AiStratTransferForces(WA, 60, 50);
    // These wants grow by one on each call, while the supply want is a fixed 50. With 61 as the
    // staging area only the supply want is set.
    RaiseWant(50, UNIT_FIGHTER);
    RaiseWant(50, UNIT_TACTICAL_BOMBER);
    Want(50, UNIT_SUPPLY, 50);
    Ops().AiFillGarrison(50, WA, GER, 18);
    return 50;
  }
  if (Own(61) == WA) {
    TransportInto59();
    Ops().AiSendUnits(61, 56, WA, UNIT_FIGHTER, 99);
    Want(61, UNIT_SUPPLY, 50);
    Ops().AiFillGarrison(61, WA, GER, 18);
    return 61;
  }
  return 0;
}

// Fighters and then tactical bombers flown off the carriers over the sea
// from the two bases, one of each wanted there.
void AirCover(uint32_t sea, uint32_t fighterBase1, uint32_t fighterBase2, uint32_t bomberBase1,
              uint32_t bomberBase2) {
  if (AiCountFleets(sea, WA) < 1) return;
  FlyOff(sea, fighterBase1, UNIT_FIGHTER);
  FlyOff(sea, fighterBase2, UNIT_FIGHTER);
  Want(sea, UNIT_FIGHTER, 1);
  // No bombers are flown off until a fighter is over the sea; the bomber want also stays unchanged
  // until then.
  if (W(sea, UNIT_FIGHTER) < 1) return;
  FlyOff(sea, bomberBase1, UNIT_TACTICAL_BOMBER);
  FlyOff(sea, bomberBase2, UNIT_TACTICAL_BOMBER);
  Want(sea, UNIT_TACTICAL_BOMBER, 1);
}

// Sized from the German ships in 74: two heavy and one light fleet there bring requests for six
// heavy and two light into 59. One light fleet is asked for even when Germany has none.
void Prepare59() {
  gWaFleetSeaArea = 59;
  Deploy(59, UNIT_HEAVY_FLEET, 3 * G(74, UNIT_HEAVY_FLEET));
  Deploy(59, UNIT_LIGHT_FLEET, G(74, UNIT_LIGHT_FLEET) + 1);
  Want(59, UNIT_HEAVY_FLEET, 6);
  AirCover(59, 50, 61, 50, 61);
}

// 74 is ours: the landing in southern Italy and the station in 74.
void Hold74() {
  WaInvadeArea73();
  AttackAndConsolidate(75);
  // Moves the standing heavy fleet want from 59 to 74, so the two seas do not both ask for the
  // same ships.
  Want(59, UNIT_HEAVY_FLEET, 0);
  Want(74, UNIT_HEAVY_FLEET, 3);
  Ops().AiGatherInRings(74, WA, UNIT_HEAVY_FLEET, 3);
  // Without 50 the air base is 76, which gets its supply and one aircraft of each kind before the
  // cover below draws on it.
  if (Own(50) != WA) {
    Want(76, UNIT_SUPPLY, 50);
    Want(76, UNIT_FIGHTER, 1);
    Want(76, UNIT_TACTICAL_BOMBER, 1);
    Ops().AiFillGarrison(76, WA, GER, 18);
  }
  AirCover(74, 50, 76, 76, 50);
  // A second attempt at 77 is made only when the first one fails.
  if (!Clear(77)) Clear(77);
}

void BuildUpSupply(uint32_t area) {
  Ops().AiGatherUnits(area, UNIT_SUPPLY, WA, GER, 20 - W(area, UNIT_SUPPLY), 24);
  // Below 10 supply no aircraft are called in. From there on the fighters asked for are one more
  // than the German fighter reach: a reach of 2 asks for 3.
  if (W(area, UNIT_SUPPLY) < 10) return;
  // The reach table must be filled before AiReach is read on the next line.
  Ops().AiFillReachAll(area, GER);
  Ops().AiGatherUnits(area, UNIT_FIGHTER, WA, GER, AiReach(area, GER, UNIT_FIGHTER) + 1, 15);
  Ops().AiGatherUnits(area, UNIT_TACTICAL_BOMBER, WA, GER, 1, 15);
}

int32_t SupplyInBases() {
  int32_t n = 0;
  for (uint32_t a : {50u, 60u, 61u}) {
    if (Own(a) == WA) n += W(a, UNIT_SUPPLY);
  }
  return n;
}

// 74 is not ours: the build-up and, with supply enough, the battle for 74.
// False when the step ends without the fight for 77.
bool FightFor74() {
  if (!Task(371)) return true;
  if (Own(60) == WA || Own(61) == WA) Deploy(59, UNIT_TRANSPORT_FLEET, 1);
  // Area 61 is built up unless 60 is ours with at least 1 supply, in which case 60 is. Once 50 is
  // ours neither branch runs.
  if (Own(61) == WA && Own(50) != WA && !(Own(60) == WA && W(60, UNIT_SUPPLY) >= 1)) {
    BuildUpSupply(61);
  } else if (Own(60) == WA && Own(50) != WA) {
    BuildUpSupply(60);
  }
  // With 19 supply or less in the bases we own the turn ends here, and the false result also skips
  // the attempt on 77.
  if (SupplyInBases() < kFleetSupply) return false;
  Ops().AiAirAttackOnFleet(74, WA, GER);
  // German aircraft that survive the air attack keep our ships out of 74 for this call.
  if (AiCountAir(74, GER) >= 1) return true;
  Deploy(74, UNIT_HEAVY_FLEET, 3 * G(74, UNIT_HEAVY_FLEET));
  Deploy(74, UNIT_LIGHT_FLEET, G(74, UNIT_LIGHT_FLEET) + 1);
  const int32_t ours = W(74, UNIT_HEAVY_FLEET);
  const int32_t theirs = G(74, UNIT_HEAVY_FLEET);
  // Against two German heavy fleets, three of ours attack if 59 holds at least three transports;
  // without them four are needed.
  if ((ours > theirs && W(59, UNIT_TRANSPORT_FLEET) > 2) || ours >= 2 * theirs) {
    Ops().AiOrderAttack(74, WA, GER);
    if (AiCountSurfaceWarships(74, GER) < 1) Want(74, UNIT_HEAVY_FLEET, 3);
  } else {
    // Too weak to attack: the moves into 74 are taken back and 59 is told to collect three heavy
    // fleets for each German one.
    Ops().AiTakeBackMoves(74, WA, 0);
    Want(59, UNIT_HEAVY_FLEET, 3 * theirs);
    Want(59, UNIT_LIGHT_FLEET, 1);
  }
  return true;
}

}  // namespace

void WaNavalCampaignVsGermany() {
  if (Own(58) == GER) Retreat();
  if (Own(56) != WA || Own(58) == GER || IsPlayerOut(GER) != 0) return;
  gAiFocusArea = 56;
  gAiReturnArea = 56;
  // The second sea is tried only when the first is clear. If either fails, everything up to the
  // last attempt on 77 is skipped.
  if (Clear(371) && Clear(59)) {
    AttackAndConsolidate(72);
    AttackAndConsolidate(61);
    AttackAndConsolidate(60);
    const uint32_t staging = Staging();
    // Supply is read from the map at each call, and a missing staging area counts as 0, which
    // fails both tests below.
    auto supply = [staging] { return staging != 0 ? W(staging, UNIT_SUPPLY) : 0; };
    // The supply test comes first: without a staging area no battle is
    // fought for 74 here.
    if (supply() > kBattleSupply && !Clear(74) && AiCountWarships(74, GER) > 0) Prepare59();
    // Asks about 74 again, because the ships just deployed to 59 may have changed the answer.
    if (supply() > kBattleSupply && Clear(74)) {
      Hold74();
      return;
    }
    if (!FightFor74()) return;
  }
  Clear(77);
}

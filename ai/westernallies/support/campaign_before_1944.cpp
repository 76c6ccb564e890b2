/*
 * Runs the naval campaign around sea areas 371, 59 and 74 through the calls in gWaSupportOps. Once
 * all three seas are clear a station is formed at 74 or its moves are taken back; then the owner
 * of 58 decides between withdrawing the fleets and the campaign for 61. The branches share the
 * garrison wants and gWaFleetSeaArea, where a later step overwrites what the station set.
 */
#include "ai/westernallies/support/campaign_before_1944.h"

#include <algorithm>

#include "ai/shared/repair/repairs.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/fleet/fleet_control.h"
#include "ai/westernallies/support/support_ops.h"
#include "ai/westernallies/wa_counts.h"
#include "game/records/records.h"
#include "rules/economy/research.h"

using wa::Own;
using wa::W;

namespace {

constexpr uint32_t kAttrAmphibious = 12;

WaSupportOps& Ops() { return gWaSupportOps; }
void Want(uint32_t area, uint32_t type, int32_t v) { SetAiGarrisonWant(area, type, v); }
void Fill(uint32_t area, int32_t distance) { Ops().AiFillGarrison(area, PLAYER_UN, PLAYER_GER, distance); }
bool Clear(uint32_t sea) { return Ops().AiClearSeaArea(sea, PLAYER_UN, PLAYER_GER) != 0; }
int32_t Deploy(uint32_t sea, uint32_t type, int32_t n) { return Ops().AiDeployToSeaArea(sea, PLAYER_UN, type, n); }

// Each part of the station present or brought in; false at the first
// that fails.
bool FormStation() {
  if (W(77, UNIT_TRANSPORT_FLEET) < 1 && Deploy(77, UNIT_TRANSPORT_FLEET, 1) < 1) return false;
  if (W(74, UNIT_TRANSPORT_FLEET) < 1 && Deploy(74, UNIT_TRANSPORT_FLEET, 1) < 1) return false;
  // Three heavy fleets are asked for but a result of 2 is enough; the light fleets below must
  // reach the full 2.
  if (W(74, UNIT_HEAVY_FLEET) <= 2 && Deploy(74, UNIT_HEAVY_FLEET, 3) < 2) return false;
  if (W(74, UNIT_LIGHT_FLEET) <= 1 && Deploy(74, UNIT_LIGHT_FLEET, 2) < 2) return false;
  return true;
}

void Station() {
  if (FormStation()) {
    Want(74, UNIT_HEAVY_FLEET, 3);
    Want(74, UNIT_LIGHT_FLEET, 3);
    Want(74, UNIT_FIGHTER, 1);
    Want(76, UNIT_SUPPLY, 25);
    Want(76, UNIT_FIGHTER, 1);
    Fill(76, 27);
    Ops().AiFlyUnitsOffCarriers(74, 76, PLAYER_UN, UNIT_FIGHTER, 1);
    gWaFleetSeaArea = 74;
    return;
  }
  // A failed part leaves the earlier ones already deployed, so both seas are undone before the
  // fleets are sent on to 81.
  Ops().AiTakeBackMoves(74, PLAYER_UN, 1);
  Ops().AiTakeBackMoves(77, PLAYER_UN, 1);
  Ops().AiMoveFleetsBetween(PLAYER_UN, 74, 81);
  Ops().AiSendUnits(81, 77, PLAYER_UN, UNIT_TRANSPORT_FLEET, 1);
  Want(80, UNIT_SUPPLY, 25);
  Fill(80, 27);
}

int32_t WarshipsIn(uint32_t sea) {
  return W(sea, UNIT_CARRIER_FLEET) + W(sea, UNIT_HEAVY_FLEET) + W(sea, UNIT_LIGHT_FLEET) +
         W(sea, UNIT_SUBMARINE_FLEET);
}

// The fight at sea where German ships are met on the way.
void FightAt(uint32_t sea) {
  if (AiAtWarOver(sea, PLAYER_UN, PLAYER_GER)) Ops().AttackArea(sea, PLAYER_UN, PLAYER_GER, 0);
}

void FleetsBackWhile58IsGerman() {
  Ops().AiSendUnits(25, 56, PLAYER_UN, UNIT_TRANSPORT_FLEET, 99);
  // Three supply units per warship, counted before the fleets move: 6 ships give a want of 18.
  Want(56, UNIT_SUPPLY, 3 * (WarshipsIn(371) + WarshipsIn(59) + WarshipsIn(74)));
  Fill(56, 18);
  Ops().AiComputeGarrisonNeeds(56, PLAYER_UN, PLAYER_GER);
  Fill(56, 25);
  // The fleets go back in stages, and any fight at a stop comes before the next move.
  Ops().AiMoveFleetsBetween(PLAYER_UN, 59, 371);
  FightAt(371);
  Ops().AiMoveFleetsBetween(PLAYER_UN, 371, 27);
  FightAt(27);
  Ops().AiMoveFleetsBetween(PLAYER_UN, 27, 21);
  gWaFleetSeaArea = 27;
}

void BaseAt61() {
  Want(61, UNIT_FIGHTER, 2);
  Want(61, UNIT_SUPPLY, 50);
  Fill(61, 18);
  // With fewer than 10 supply units in 61 after the fill, no fleet or fighters are brought up and
  // gWaFleetSeaArea keeps its earlier value.
  if (W(61, UNIT_SUPPLY) <= 9) return;
  Want(59, UNIT_HEAVY_FLEET, 6);
  Ops().AiGatherInRings(59, PLAYER_UN, UNIT_HEAVY_FLEET, 6);
  Ops().AiSendUnits(61, 56, PLAYER_UN, UNIT_FIGHTER, 99);
  Ops().AiFlyUnitsOffCarriers(59, 61, PLAYER_UN, UNIT_FIGHTER, 1);
  Want(59, UNIT_FIGHTER, 1);
  gWaFleetSeaArea = 59;
}

void PrepareFor61() {
  // Three infantry for each German land combat unit in 61: 4 defenders give a want of 12, which
  // also sets the transports.
  const int32_t infantry = 3 * AiCountLandCombat(61, PLAYER_GER);
  Want(56, UNIT_FIGHTER, 2);
  Want(56, UNIT_SUPPLY, 50);
  Want(56, UNIT_INFANTRY, infantry);
  Want(56, UNIT_TRANSPORT_FLEET,
       WaTransportsForInfantry(infantry, GetUnitLevel(PLAYER_UN, UNIT_TRANSPORT_FLEET, kAttrAmphibious)));
  Fill(56, 18);
}

void Campaign61() {
  if (Own(61) != PLAYER_GER) return;
  if (Clear(371) && Clear(59) && AiAtWarOver(61, PLAYER_UN, PLAYER_GER)) {
    Ops().AiSeaOperation(61, 56, 59, 371, 317);
  }
  // The owner is read again because the operation may have just taken 61. On later calls the first
  // test returns, so the base is set up only in the call that takes it.
  if (Own(61) == PLAYER_UN) {
    BaseAt61();
  } else {
    PrepareFor61();
  }
}

}  // namespace

int32_t WaTransportsForInfantry(int32_t infantry, int32_t amphibious) {
  // Also keeps the division below from dividing by zero. The quotient is rounded down but is at
  // least 1: 12 infantry at level 50 need 2 transports, 2 infantry need 1.
  if (amphibious < 1 || infantry < 1) return 0;
  return std::max(1, 10 * infantry / amphibious);
}

void WaCampaignBefore1944() {
  if (Clear(371) && Clear(59) && Clear(74)) Station();
  if (Own(58) == PLAYER_GER) {
    FleetsBackWhile58IsGerman();
    return;
  }
  Campaign61();
}

/*
 * Flies Western Allied heavy bombers from stop to stop by way of 318, 319, 1, 18 and 24, and ships
 * a mixed force along one gather route toward 295. The bomber moves run in chain order within one
 * call, so the test at each stop reads the board as the earlier moves left it. The gather step
 * walks the rows of kWaGatherRoutes: RouteEntryUsed filters a row, a convoy must form at sea, and
 * then ShipForce sends the units.
 */
#include "ai/westernallies/bases/ferry_moves.h"

#include "ai/shared/moves/group_moves.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/route_tests.h"
#include "ai/shared/transport/transfers.h"
#include "ai/westernallies/convoys/laid_route.h"
#include "ai/westernallies/wa_counts.h"
#include "ai/westernallies/wa_tables.h"
#include "game/records/records.h"
#include "rules/movement/transport.h"
#include "rules/war_end/surrender.h"

using wa::Own;
using wa::W;

namespace {

constexpr uint8_t kPostureGermanyOut = 98;
constexpr uint32_t kUsNation = 10;
constexpr int32_t kConvoySize = 5;
constexpr int32_t kConvoyRange = 12;

int32_t Send(uint32_t to, uint32_t from, uint32_t type, int32_t n) { return AiSendUnits(to, from, PLAYER_UN, type, n); }
int32_t Fly(uint32_t to, uint32_t from, uint32_t type, int32_t n) { return AiFlyUnits(to, from, PLAYER_UN, type, n); }
// Supply units of every player in the area.
int32_t AllSupply(uint32_t area) { return wa::Units(area, 0, UNIT_SUPPLY); }

// A ferry stop keeps its heavy bombers while it holds supply for them;
// otherwise they go back to England, with those waiting in Canada.
void BombersHomeUnlessSupplied(uint32_t stop) {
  // With 1 supply and 2 bombers the stop sends up to 2 back to 25; with 2 and 2 it keeps them. The
  // next line empties 319 whatever this test shows.
  if (AllSupply(stop) < W(stop, UNIT_HEAVY_BOMBER)) Send(25, stop, UNIT_HEAVY_BOMBER, 2);
  Send(25, 319, UNIT_HEAVY_BOMBER, 2);
}

// The force that follows a convoy from source to destination.
void ShipForce(uint32_t destination, uint32_t source, int32_t n) {
  // A source of 20 ships supply while the destination holds 39 or fewer; at 40, twice the source,
  // it stops.
  if (W(source, UNIT_SUPPLY) >= 20 && W(destination, UNIT_SUPPLY) < 2 * W(source, UNIT_SUPPLY)) {
    Send(destination, source, UNIT_SUPPLY, 10);
  }
  Send(destination, source, UNIT_INFANTRY, 2 * n);
  Send(destination, source, UNIT_TACTICAL_BOMBER, n);
  if (AiBordersForeignLand(destination, PLAYER_UN) == 0) Send(destination, source, UNIT_HEAVY_BOMBER, n);
  Send(destination, source, UNIT_ARTILLERY, n);
  Send(destination, source, UNIT_FIGHTER, n);
  Send(destination, source, UNIT_ARMOR, n);
}

bool RouteEntryUsed(uint32_t row) {
  const uint32_t destination = kWaGatherRoutes.destinations.ids[row];
  const uint32_t source = kWaGatherRoutes.sources.ids[row];
  const uint32_t sea = kWaGatherRoutes.seas.ids[row];
  // Rows without the late mark drop out from 1944. AiClearSeaArea stands last because it acts on
  // the sea as well as testing it, so it runs just for rows that passed the rest.
  return (gYear < 1944 || kWaGatherRouteLate[row]) && Own(destination) == PLAYER_UN && Own(source) == PLAYER_UN &&
         !AiHasAdjacentLandForces(source, PLAYER_JAP) && AiClearSeaArea(sea, PLAYER_UN, PLAYER_JAP) != 0;
}

}  // namespace

void WaHeavyBomberMoves() {
  if (gAiPosture[PLAYER_UN] > kPostureGermanyOut) return;
  if (wa::TakesOurSupply(319)) Send(319, 318, UNIT_SUPPLY, 5);
  if (Own(318) == PLAYER_UN) Fly(318, 296, UNIT_HEAVY_BOMBER, 3);
  if (Own(319) == PLAYER_UN) {
    for (uint32_t from : {318u, 317u, 294u}) Fly(319, from, UNIT_HEAVY_BOMBER, 3);
  }
  // Stop 1 is used while it and the next stop, 18, hold at least 3 supply each; otherwise its
  // bombers turn back.
  if (Own(1) == PLAYER_UN && AllSupply(1) > 2 && AllSupply(18) > 2) {
    Fly(1, 319, UNIT_HEAVY_BOMBER, 3);
  } else {
    BombersHomeUnlessSupplied(1);
  }
  // Iceland's bombers go home when Iceland, not Greenland, runs short.
  if (Own(18) == PLAYER_UN && AllSupply(18) > 2) {
    Fly(18, 1, UNIT_HEAVY_BOMBER, 3);
  } else {
    BombersHomeUnlessSupplied(18);
  }
  if (Own(24) == PLAYER_UN) Fly(24, 18, UNIT_HEAVY_BOMBER, 3);
}

void WaGatherAt295() {
  if (gNations[kUsNation].atWar[PLAYER_JAP] == 0) return;
  // ShipForce doubles the infantry: n of 1 asks for 2 infantry and 1 of each other combat type, n
  // of 3 for 6 and 3.
  const int32_t n = gYear < 1944 ? 1 : 3;
  if (Own(66) == PLAYER_SOV || IsPlayerOut(PLAYER_GER) != 0) {
    for (uint32_t from : {294u, 296u, 318u, 317u, 319u}) AiTransferForces(PLAYER_UN, from, 295);
  }
  for (uint32_t row = 0; row < kWaGatherRoutes.sources.count; ++row) {
    if (!WaRowUsable(kWaGatherRoutes, row) || !RouteEntryUsed(row)) continue;
    const uint32_t source = kWaGatherRoutes.sources.ids[row];
    const uint32_t sea = kWaGatherRoutes.seas.ids[row];
    const uint32_t port = AiSeaNeighbourToward(source, sea, PLAYER_UN);
    // A source with no sea beside it ships nothing (and clears no route).
    if (port < 1) continue;
    const int32_t r = MoveTransportsBySea(PLAYER_UN, port, sea, kConvoySize, false, kConvoyRange, false, &gAiConvoyUnitList);
    // Called before r is tested, so a convoy that did not form is covered too.
    WaClearLaidRoute(port, sea);
    if (r <= 0) continue;
    ShipForce(kWaGatherRoutes.destinations.ids[row], source, n);
    return;
  }
}

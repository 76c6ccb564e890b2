/*
 * Passes spare units from base to base along fixed tables, in table order. The two forward walks
 * send between areas we hold, skipping frozen sources, and differ in how much they send and when
 * they run. The third walk needs a cleared sea and a formed convoy before anything moves, and
 * stops at the first row that succeeds. What counts as spare is asked of the source for each type
 * just before sending.
 */
#include "ai/westernallies/pacific/forward_moves.h"

#include <algorithm>

#include "ai/shared/moves/group_moves.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/route_tests.h"
#include "ai/shared/transport/transport_tasks.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/convoys/laid_route.h"
#include "ai/westernallies/wa_counts.h"
#include "ai/westernallies/wa_tables.h"
#include "game/records/records.h"
#include "rules/movement/transport.h"
#include "rules/war_end/surrender.h"

using wa::Own;
using wa::Spare;
using wa::W;

namespace {

constexpr uint32_t kEarlyPairs = 3;
constexpr uint32_t kEarlyTurnStep = 8;
constexpr int32_t kLateCount = 4;
constexpr int32_t kConvoySize = 5;
constexpr int32_t kConvoyRange = 12;

int32_t Send(uint32_t to, uint32_t from, uint32_t type, int32_t n) { return AiSendUnits(to, from, PLAYER_UN, type, n); }
bool Borders(uint32_t area) { return AiBordersForeignLand(area, PLAYER_UN) != 0; }

// Both ends ours and the source not frozen.
bool PairOpen(uint32_t d, uint32_t s) {
  return s > 0 && Own(d) == PLAYER_UN && Own(s) == PLAYER_UN && !wa::Frozen(s);
}

void ForwardPair(uint32_t row, uint32_t d, uint32_t s, int32_t n) {
  // The smaller of the row's limit and the spare units: 3 spare send 1 when n is 1, and all 3 when
  // n is 4.
  const auto m = [n](int32_t x) { return std::min(n, x); };
  // Heavy bombers skip the first row and are not sent to a base that borders foreign land.
  if (row >= 1 && !Borders(d) && W(s, UNIT_HEAVY_BOMBER) > 0) {
    Send(d, s, UNIT_HEAVY_BOMBER, m(Spare(s, UNIT_HEAVY_BOMBER)));
  }
  Send(d, s, UNIT_FIGHTER, m(Spare(s, UNIT_FIGHTER)));
  Send(d, s, UNIT_TACTICAL_BOMBER, m(Spare(s, UNIT_TACTICAL_BOMBER)));
  Send(d, s, UNIT_CARRIER_AIRGROUP, n);
  Send(d, s, UNIT_AIRBORNE, 1);
  Send(d, s, UNIT_INFANTRY, m(Spare(s, UNIT_INFANTRY)));
  Send(d, s, UNIT_ARTILLERY, m(Spare(s, UNIT_ARTILLERY)));
  // While Germany is in the game n is 1, so armor and supply stay behind.
  if (n < 2) return;
  Send(d, s, UNIT_ARMOR, m(Spare(s, UNIT_ARMOR)));
  Send(d, s, UNIT_SUPPLY, 100);
}

void SendSpare(uint32_t d, uint32_t s, uint32_t type) {
  const int32_t spare = Spare(s, type);
  if (spare > 0) Send(d, s, type, spare);
}

void Theatre5Pair(uint32_t d, uint32_t s) {
  const int32_t supply = W(s, UNIT_SUPPLY);
  // The source needs at least 20 supply and the destination less than twice the source's: with 20
  // at the source, 39 at the destination still gets 10 and 40 gets none.
  if (supply > 19 && W(d, UNIT_SUPPLY) < 2 * supply) Send(d, s, UNIT_SUPPLY, 10);
  for (uint32_t type : {UNIT_INFANTRY, UNIT_TACTICAL_BOMBER, UNIT_ARTILLERY, UNIT_ARMOR}) SendSpare(d, s, type);
  if (!Borders(d)) SendSpare(d, s, UNIT_HEAVY_BOMBER);
  SendSpare(d, s, UNIT_FIGHTER);
}

bool JapanHoldsAnIndianBase() {
  for (uint32_t area : {145u, 156u, 157u, 158u, 160u}) {
    if (Own(area) == PLAYER_JAP) return true;
  }
  return false;
}

// The convoy of a row; true when it formed and the force went.
bool Theatre5Convoy(uint32_t d, uint32_t s, uint32_t x) {
  const uint32_t y = AiSeaNeighbourToward(s, x, PLAYER_UN);
  // Clearing the sea is tested last, so it is attempted only for a row whose two ends are ours and
  // whose source is not frozen.
  if (!(Own(d) == PLAYER_UN && Own(s) == PLAYER_UN && !wa::Frozen(s) && AiClearSeaArea(x, PLAYER_UN, PLAYER_JAP) != 0)) {
    return false;
  }
  const uint32_t z = AiNearestUsableSeaArea(x, y, PLAYER_UN);
  // No usable sea: no convoy, and no route to clear.
  if (z < 1) return false;
  const int32_t r = MoveTransportsBySea(PLAYER_UN, z, x, kConvoySize, false, kConvoyRange, false, &gAiConvoyUnitList);
  // Cleared before the result is checked, so a convoy that fails to form leaves no laid route
  // either.
  WaClearLaidRoute(z, x);
  if (r <= 0) return false;
  const int32_t supply = W(s, UNIT_SUPPLY);
  // Supply goes only if the player does not bank it, the source has 20 or more and the destination
  // less than twice that. Infantry and artillery go regardless.
  if (!(PlayerBanksSupply(PLAYER_UN) || supply < 20 || 2 * supply <= W(d, UNIT_SUPPLY))) {
    Send(d, s, UNIT_SUPPLY, 10);
  }
  SendSpare(d, s, UNIT_INFANTRY);
  SendSpare(d, s, UNIT_ARTILLERY);
  return true;
}

}  // namespace

void WaForwardMoves() {
  const bool germanyIn = IsPlayerOut(PLAYER_GER) == 0;
  const int32_t n = germanyIn ? 1 : kLateCount;
  // With Germany in the game the chain moves only on turns divisible by 8, such as 8, 16 and 24.
  if (germanyIn && gTurn % kEarlyTurnStep != 0) return;
  // The ids are read before WaRowUsable is asked, so the chain must keep at least kEarlyPairs
  // rows.
  const uint32_t rows = germanyIn ? kEarlyPairs : kWaForwardChain.sources.count;
  for (uint32_t row = 0; row < rows; ++row) {
    const uint32_t d = kWaForwardChain.destinations.ids[row];
    const uint32_t s = kWaForwardChain.sources.ids[row];
    if (WaRowUsable(kWaForwardChain, row) && PairOpen(d, s)) ForwardPair(row, d, s, n);
  }
}

void WaForwardMovesTheatre5() {
  // From July on the first row is left out.
  const uint32_t first = gMonth <= 6 ? 0 : 1;
  for (uint32_t row = first; row < kWaForwardChainTheatre5.sources.count; ++row) {
    const uint32_t d = kWaForwardChainTheatre5.destinations.ids[row];
    const uint32_t s = kWaForwardChainTheatre5.sources.ids[row];
    // A source that itself borders foreign land keeps its units.
    if (!WaRowUsable(kWaForwardChainTheatre5, row) || !PairOpen(d, s) || Borders(s)) continue;
    Theatre5Pair(d, s);
  }
}

void WaTheatre5Routes() {
  if (!JapanHoldsAnIndianBase()) return;
  for (uint32_t row = 0; row < kWaTheatre5Routes.sources.count; ++row) {
    if (!WaRowUsable(kWaTheatre5Routes, row)) continue;
    // A row that cannot form its convoy passes the turn to the next; the first success ends the
    // walk, so at most one convoy sails per call.
    if (Theatre5Convoy(kWaTheatre5Routes.destinations.ids[row], kWaTheatre5Routes.sources.ids[row],
                       kWaTheatre5Routes.seas.ids[row])) {
      return;
    }
  }
}

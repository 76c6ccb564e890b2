/*
 * Raises the garrison wants of Japan's islands and of the areas facing China, then asks for the
 * units that fill them. Up to 1944 front wants are set from the strength opposite, and a fixed
 * table is worked row by row; afterwards transfers between island pairs come first and a shorter
 * table follows. Each row adds its wants, tries a convoy if the area is a held island, and then
 * guards against neighbouring enemy forces. The wants are state shared with the other planning
 * steps, so front wants must be set before the rows add to them.
 */
#include "ai/sides/japanese/japanese_sea_lanes.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/theatres/theatres.h"
#include "ai/sides/japanese/japanese_operations.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"

namespace {

constexpr int32_t kConvoyCapacity = 20;
constexpr int32_t kConvoyReach = 999;
constexpr uint32_t kLateWarAfter = 1944;
constexpr uint32_t kConvoyStation = 206;
constexpr uint32_t kIslandConvoyStart = 211;
constexpr uint32_t kIslandConvoyHub = 191;
constexpr uint32_t kOuterIsland = 241;
constexpr uint32_t kInnerIsland = 373;
constexpr int32_t kInnerIslandFighters = 9;
// The table works only while Japan holds both.
constexpr uint32_t kTableKeys[] = {174, 186};
// While the Soviet Union fights Germany and the posture is below this,
// the rows of 199 and 198 are passed over.
constexpr uint32_t kChinaRowsPosture = 101;
constexpr uint32_t kAlwaysGuardedAgainstWa[] = {209, 212};

constexpr uint8_t INF = UNIT_INFANTRY;
constexpr uint8_t MIL = UNIT_MILITIA;
constexpr uint8_t ART = UNIT_ARTILLERY;
constexpr uint8_t FLK = UNIT_FLAK;
constexpr uint8_t HB = UNIT_HEAVY_BOMBER;
constexpr uint8_t FTR = UNIT_FIGHTER;
constexpr uint8_t TB = UNIT_TACTICAL_BOMBER;
constexpr uint8_t SUP = UNIT_SUPPLY;

// Rows are worked from top to bottom, and an area may be listed twice. Both rows of 171 add up,
// giving 2 infantry, 1 artillery and 2 tactical bombers on top of earlier wants.
constexpr JapaneseGarrisonRow kSeaLaneTable[] = {
    {200, {{INF, 2}, {MIL, 2}}},
    {194, {{MIL, 2}, {SUP, 5}}},
    {347, {{MIL, 2}, {SUP, 5}}},
    {198, {{MIL, 2}, {HB, 1}, {FTR, 1}}},
    {255, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}, {FTR, 1}}},
    {218, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}, {FTR, 1}}},
    {241, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}, {FTR, 1}}},
    {373, {{INF, 1}, {ART, 1}, {FLK, 1}, {SUP, 20}, {FTR, 1}}},
    {239, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}, {FTR, 1}}},
    {189, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}, {FTR, 1}}},
    {176, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}, {FTR, 1}}},
    {216, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}, {FTR, 1}}},
    {171, {{INF, 1}, {ART, 1}, {TB, 1}}},
    {208, {{INF, 1}, {ART, 1}}},
    {212, {{INF, 1}, {FTR, 1}, {FLK, 1}}},
    {209, {{INF, 1}, {FTR, 1}, {FLK, 1}}},
    {170, {{INF, 1}}},
    {171, {{INF, 1}, {TB, 1}}},
    {308, {{MIL, 1}}},
    {186, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}}},
    {174, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}, {FTR, 1}}},
    {219, {{MIL, 1}}},
    {352, {{MIL, 1}}},
    {220, {{MIL, 1}}},
    {253, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}}},
    {237, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}, {FTR, 1}}},
    {259, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}}},
};
// The size is pinned so that a row lost or added in editing stops the build.
static_assert(std::size(kSeaLaneTable) == 27);

// Unlike the earlier table this one lists 199, so the test that passes over the China rows can
// drop two rows here but only that of 198 there.
constexpr JapaneseGarrisonRow kAmphibiousTable[] = {
    {200, {{INF, 3}, {MIL, 2}}},
    {241, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}, {FTR, 2}}},
    {373, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}, {SUP, 20}}},
    {216, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}, {FTR, 1}}},
    {209, {{INF, 2}, {FTR, 2}, {HB, 2}, {FLK, 2}, {ART, 2}}},
    {212, {{INF, 2}, {FTR, 2}, {HB, 2}, {FLK, 2}, {ART, 2}}},
    {208, {{INF, 1}, {ART, 1}}},
    {218, {{INF, 1}, {ART, 1}, {FLK, 1}, {HB, 1}, {FTR, 1}}},
    {199, {{MIL, 2}}},
    {198, {{MIL, 2}, {HB, 1}, {FTR, 1}}},
    {347, {{MIL, 2}, {SUP, 5}}},
    {194, {{MIL, 2}, {SUP, 5}}},
    {170, {{INF, 1}}},
    {171, {{INF, 1}, {TB, 1}}},
    {219, {{MIL, 1}}},
    {352, {{MIL, 1}}},
    {220, {{MIL, 1}}},
};
static_assert(std::size(kAmphibiousTable) == 17);

struct TransferPair {
  uint16_t from;
  uint16_t to;
  uint16_t seaByFrom;
  uint16_t seaByTo;
};
constexpr TransferPair kTransfers[] = {
    {255, 373, 254, 372}, {259, 241, 258, 240}, {237, 216, 236, 215}, {253, 373, 252, 372},
    {239, 241, 238, 240}, {176, 212, 175, 211}, {186, 212, 175, 211}, {174, 212, 355, 211},
};
// The two builders below write 8 pairs into 16 ids with fixed sizes, so a change in the number of
// pairs must be made there as well.
static_assert(std::size(kTransfers) == 8);

// The ids are copied in row order with duplicates kept, so entry i of the list is the area of row
// i. WorkTable relies on this when it tests a list entry to decide about a row.
template <size_t N>
constexpr std::array<uint16_t, N> RowAreas(const JapaneseGarrisonRow (&rows)[N]) {
  std::array<uint16_t, N> ids{};
  for (size_t i = 0; i < N; ++i) ids[i] = rows[i].area;
  return ids;
}
constexpr auto kSeaLaneAreas = RowAreas(kSeaLaneTable);
constexpr auto kAmphibiousAreas = RowAreas(kAmphibiousTable);

// Pair i fills entries 2 * i and 2 * i + 1, source first: pair 3 (253 to 373) gives entries 6 and
// 7. TransferSeas uses the same layout, so one index serves both lists.
constexpr std::array<uint16_t, 16> TransferLands() {
  std::array<uint16_t, 16> ids{};
  for (size_t i = 0; i < 8; ++i) {
    ids[2 * i] = kTransfers[i].from;
    ids[2 * i + 1] = kTransfers[i].to;
  }
  return ids;
}
constexpr std::array<uint16_t, 16> TransferSeas() {
  std::array<uint16_t, 16> ids{};
  for (size_t i = 0; i < 8; ++i) {
    ids[2 * i] = kTransfers[i].seaByFrom;
    ids[2 * i + 1] = kTransfers[i].seaByTo;
  }
  return ids;
}
constexpr auto kTransferLands = TransferLands();
constexpr auto kTransferSeas = TransferSeas();
constexpr uint16_t kFrontAreas[] = {200, 199, 198, 197, 195};
constexpr uint16_t kConvoyAreas[] = {211, 191, 206};

const AiPlanIdList kSeaLaneList = {"Japanese sea-lane garrisons", kSeaLaneAreas.data(), kSeaLaneAreas.size(),
                                   AiIdKind::Land};
const AiPlanIdList kAmphibiousList = {"Japanese late-war garrisons", kAmphibiousAreas.data(),
                                      kAmphibiousAreas.size(), AiIdKind::Land};
const AiPlanIdList kTransferLandList = {"Japanese transfer pairs (land)", kTransferLands.data(),
                                        kTransferLands.size(), AiIdKind::Land};
const AiPlanIdList kTransferSeaList = {"Japanese transfer pairs (sea)", kTransferSeas.data(), kTransferSeas.size(),
                                       AiIdKind::Sea};
const AiPlanIdList kFrontList = {"Japanese China front wants", kFrontAreas, std::size(kFrontAreas), AiIdKind::Land};
const AiPlanIdList kConvoyList = {"Japanese island convoys", kConvoyAreas, std::size(kConvoyAreas), AiIdKind::Sea};

JapaneseOperations& Ops() { return gJapaneseOperations; }

int32_t All(uint32_t area, uint32_t type) { return AllUnits(area, type); }  // every player's

// An id off the map counts as 0 people and never indexes gAreas.
int32_t Population(uint32_t area) { return IsMapArea(area) ? static_cast<int32_t>(gAreas[area].population) : 0; }

// The front area held by Japan facing an area it does not hold.
bool Facing(uint32_t own, uint32_t other) {
  return JapanHolds(own) && IsMapArea(other) && !JapanHolds(other);
}

// The choice changes only the infantry want of 199. With 4 militia and 6 infantry in 195, the
// first rule asks for 4 / 2 + 6 = 8 and the second for 6.
enum class InfantryRule : uint8_t { HalfMilitiaAndInfantry, InfantryOnly };

// The front wants of 200, 199 and 198 by the forces of every player in the
// areas they face; true when those of 198 were set.
bool SetFrontWants(InfantryRule rule199) {
  // With 5 militia and 3 infantry in 199, area 200 wants 5 / 2 + 3 = 5 infantry, since the
  // division drops the half, and 5 militia. Once Japan holds 199 too, the pair no longer faces and
  // this step leaves the wants of 200 alone.
  if (Facing(200, 199)) {
    JapaneseSetWant(200, UNIT_INFANTRY, All(199, UNIT_MILITIA) / 2 + All(199, UNIT_INFANTRY));
    JapaneseSetWant(200, UNIT_MILITIA, All(199, UNIT_MILITIA));
    JapaneseSetWant(200, UNIT_ARTILLERY, All(199, UNIT_ARTILLERY));
  }
  if (Facing(199, 195)) {
    const int32_t infantry = rule199 == InfantryRule::HalfMilitiaAndInfantry
                                 ? All(195, UNIT_MILITIA) / 2 + All(195, UNIT_INFANTRY)
                                 : All(195, UNIT_INFANTRY);
    JapaneseSetWant(199, UNIT_INFANTRY, infantry);
    // The area's own population is added to the militia facing it, so 199 and 198 want militia
    // even when none stands opposite.
    JapaneseSetWant(199, UNIT_MILITIA, All(195, UNIT_MILITIA) + Population(199));
    JapaneseSetWant(199, UNIT_ARTILLERY, All(195, UNIT_ARTILLERY));
  }
  // A false result speaks only for 198; wants already set for 200 and 199 stay.
  if (!Facing(198, 197)) return false;
  JapaneseSetWant(198, UNIT_INFANTRY, All(197, UNIT_INFANTRY));
  JapaneseSetWant(198, UNIT_MILITIA, All(197, UNIT_MILITIA) + Population(198));
  JapaneseSetWant(198, UNIT_ARTILLERY, All(197, UNIT_ARTILLERY));
  return true;
}

void GuardInnerIsland() {
  // The inner island is reinforced only once the outer one has fallen to the Western Allies. The 9
  // fighters are set, not added; in the earlier table the row of 373 then adds 1 for 10, while the
  // late table's row has no fighters and leaves 9.
  if (JapaneseAreaOwner(kOuterIsland) != PLAYER_UN || !JapanHolds(kInnerIsland)) return;
  JapaneseSetWant(kInnerIsland, UNIT_FIGHTER, kInnerIslandFighters);
  Ops().AiFillGarrisonAnyDistance(kInnerIsland, PLAYER_JAP, PLAYER_UN);
}

bool RowSkipped(uint32_t area) {
  // The comparison is strict: posture 100 passes the rows over while the Soviet Union fights
  // Germany, and 101 works them. The script's rewritten postures 12 and 50 both lie below the
  // limit.
  return (area == 199 || area == 198) && SovietAtWarWithGermany() && JapanesePosture() < kChinaRowsPosture;
}

void AddRowWants(const JapaneseGarrisonRow& row) {
  for (const JapaneseWantPair& w : row.wants) {
    // Unused pairs at the end of a row are zero-filled, so the first type 0 ends it; a row with
    // five pairs ends with the array.
    if (w.type == 0) break;
    JapaneseAddWant(row.area, w.type, w.count);
  }
}

// Areas with a land neighbour get no convoy from the tables, only wants and guards.
bool IslandHeld(uint32_t area) { return JapanHolds(area) && AiAreaHasNoLandNeighbour(area) != 0; }

int32_t Convoy(uint32_t from, uint32_t to) {
  return Ops().MoveTransportsBySea(PLAYER_JAP, from, to, kConvoyCapacity, false, kConvoyReach, false);
}

// The convoy from -> to, released again once laid, then the island's
// garrison filled; nothing without both ends at sea.
void ConvoyAndFill(uint32_t island, uint32_t from, uint32_t to) {
  if (!JapaneseIsSea(from) || !JapaneseIsSea(to)) return;
  // A result of 0 means no route was laid, so there is nothing to release and this fill is
  // skipped; the guards in the calling row still run.
  if (Convoy(from, to) == 0) return;
  Ops().ClearConvoyRoutes(PLAYER_JAP, to, from);  // the key of the route from -> to
  Ops().AiFillGarrisonAnyDistance(island, PLAYER_JAP, PLAYER_UN);
}

// The needs must be computed for the same enemy before the fill, because the fill is meant to
// answer that threat.
void GuardAgainst(uint32_t area, uint32_t enemy) {
  Ops().AiComputeGarrisonNeeds(area, PLAYER_JAP, enemy);
  Ops().AiFillGarrisonAnyDistance(area, PLAYER_JAP, enemy);
}

void SeaLaneRow(const JapaneseGarrisonRow& row) {
  const uint32_t x = row.area;
  AddRowWants(row);
  // The supply line has two legs, 211 to 191 and then 191 to the sea beside the island. The
  // conditions run from left to right, so the first leg is tried only for a held island with both
  // seas present, and the second only after the first succeeded.
  if (IslandHeld(x) && JapaneseIsSea(kIslandConvoyStart) && JapaneseIsSea(kIslandConvoyHub) &&
      Convoy(kIslandConvoyStart, kIslandConvoyHub) != 0) {
    ConvoyAndFill(x, kIslandConvoyHub, Ops().AiSeaNeighbourToward(x, kConvoyStation, PLAYER_JAP));
  }
  if (Ops().AiHasAdjacentLandForces(x, PLAYER_UN)) GuardAgainst(x, PLAYER_UN);
  if (Ops().AiHasAdjacentLandForces(x, PLAYER_CHI)) GuardAgainst(x, PLAYER_CHI);
}

// The island convoy's start: the station when it is at sea, else the sea
// beside it nearest the island.
uint32_t StationSea(uint32_t island) {
  if (JapaneseIsSea(kConvoyStation)) return kConvoyStation;
  return Ops().AiSeaNeighbourToward(kConvoyStation, island, PLAYER_JAP);
}

void AmphibiousRow(const JapaneseGarrisonRow& row) {
  const uint32_t x = row.area;
  AddRowWants(row);
  // A single leg runs from the station straight to the island's sea, without the hub used by the
  // earlier form.
  if (IslandHeld(x)) ConvoyAndFill(x, StationSea(x), Ops().AiSeaNeighbourToward(x, kConvoyStation, PLAYER_JAP));
  // 209 and 212 are guarded against the Western Allies even with no such forces next to them;
  // other rows need a neighbour.
  const bool homeArea = x == kAlwaysGuardedAgainstWa[0] || x == kAlwaysGuardedAgainstWa[1];
  if (homeArea || Ops().AiHasAdjacentLandForces(x, PLAYER_UN)) GuardAgainst(x, PLAYER_UN);
  if (Ops().AiHasAdjacentLandForces(x, PLAYER_CHI)) GuardAgainst(x, PLAYER_CHI);
}

template <size_t N>
void WorkTable(const JapaneseGarrisonRow (&rows)[N], const AiPlanIdList& list, void (*work)(const JapaneseGarrisonRow&)) {
  for (uint32_t i = 0; i < N; ++i) {
    // An unusable id or a passed-over row costs only that row; the later ones are still worked.
    if (!AiPlanIdUsable(list, i) || RowSkipped(rows[i].area)) continue;
    work(rows[i]);
  }
}

}  // namespace

void RegisterJapaneseSeaLaneTables() {
  for (const AiPlanIdList* list :
       {&kSeaLaneList, &kAmphibiousList, &kTransferLandList, &kTransferSeaList, &kFrontList, &kConvoyList}) {
    AiRegisterPlanIdList(list);
  }
}

void JapaneseSeaLaneDefence() {
  if (gYear > kLateWarAfter) {
    JapaneseAmphibiousPairs();
    return;
  }
  GuardInnerIsland();
  // This fill comes before the check on 174 and 186, so losing either stops the garrison table but
  // not the China front.
  if (SetFrontWants(InfantryRule::HalfMilitiaAndInfantry)) Ops().AiFillGarrison(198, PLAYER_JAP, PLAYER_CHI, 9);
  if (!JapanHolds(kTableKeys[0]) || !JapanHolds(kTableKeys[1])) return;
  WorkTable(kSeaLaneTable, kSeaLaneList, SeaLaneRow);
}

void JapaneseAmphibiousPairs() {
  GuardInnerIsland();
  for (uint32_t i = 0; i < std::size(kTransfers); ++i) {
    const TransferPair& p = kTransfers[i];
    // All four ids of a pair must be usable, two lands and two seas, or the whole transfer is
    // dropped.
    if (!AiPlanIdUsable(kTransferLandList, 2 * i) || !AiPlanIdUsable(kTransferLandList, 2 * i + 1)) continue;
    if (!AiPlanIdUsable(kTransferSeaList, 2 * i) || !AiPlanIdUsable(kTransferSeaList, 2 * i + 1)) continue;
    Ops().AiAmphibiousTransfer(PLAYER_JAP, p.from, p.to, p.seaByFrom, p.seaByTo);
  }
  // The result is ignored because 198 gets no fill of its own here; its table row guards it when
  // enemies stand beside it.
  SetFrontWants(InfantryRule::InfantryOnly);
  WorkTable(kAmphibiousTable, kAmphibiousList, AmphibiousRow);
}

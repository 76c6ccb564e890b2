/*
 * Stamps the theatre numbers of six fixed area lists onto the area records and derives the units'
 * theatres from them on the first turn. AssignAiTheatres comes before the three AiInitUnitTheatres
 * functions, since these read the area's number and put a default in place of 0. Area and unit
 * theatre are separate fields afterwards, and AiCountUnitsInTheatre reads the area's. The
 * remaining functions answer questions about an area from its neighbour slots, and their scans
 * take a 0 as the end of the list.
 */
#include "ai/shared/theatres/theatres.h"

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_types.h"
#include "rules/movement/area_distance.h"

namespace {

// A run of area ids from first to last.
struct AreaRun {
  uint16_t first;
  uint16_t last;
};

// Each theatre's areas as the six lists leave them when applied in order.
constexpr AreaRun kTheatre1[] = {{291, 292}, {294, 294}, {296, 296}, {315, 315}, {323, 323},
                                 {326, 326}, {332, 332}, {334, 334}};
constexpr AreaRun kTheatre2[] = {{1, 6},     {12, 27},   {29, 29},   {56, 58},   {62, 66},
                                 {71, 73},   {97, 99},   {101, 101}, {316, 321}, {325, 325},
                                 {349, 349}, {357, 358}};
constexpr AreaRun kTheatre3[] = {{67, 70},   {88, 96},   {100, 100}, {102, 117}, {120, 122},
                                 {307, 307}, {324, 324}, {343, 343}, {345, 345}, {354, 354},
                                 {359, 364}, {370, 370}};
constexpr AreaRun kTheatre4[] = {{28, 28},   {38, 40},   {42, 43},   {45, 53},   {55, 55},
                                 {59, 61},   {74, 76},   {78, 80},   {82, 87},   {129, 129},
                                 {333, 333}, {351, 351}, {356, 356}, {371, 371}};
constexpr AreaRun kTheatre5[] = {{119, 119}, {123, 127}, {138, 139}, {141, 141}, {145, 145},
                                 {147, 147}, {156, 156}, {158, 171}, {174, 174}, {193, 201},
                                 {203, 203}, {344, 344}, {347, 347}, {350, 350}};
constexpr AreaRun kTheatre6[] = {{173, 173}, {175, 176}, {182, 191}, {202, 202}, {204, 290},
                                 {293, 293}, {295, 295}, {298, 306}, {309, 314}, {342, 342},
                                 {346, 346}, {352, 353}, {355, 355}, {372, 372}};

struct TheatreList {
  const AreaRun* runs;
  uint32_t count;
};

// Takes the length from the array type, so adding a run to a list needs no count changed by hand.
template <size_t N>
constexpr TheatreList List(const AreaRun (&runs)[N]) {
  return {runs, static_cast<uint32_t>(N)};
}

// The position is the theatre number less 1, so the order of the lists must stay as it is.
constexpr TheatreList kTheatres[AI_THEATRES] = {List(kTheatre1), List(kTheatre2), List(kTheatre3),
                                                List(kTheatre4), List(kTheatre5), List(kTheatre6)};

constexpr uint32_t kItalyNation = 3;
constexpr uint32_t kGermanyNation = 1;
constexpr uint32_t kUsNation = 10;
constexpr uint32_t kNavalTypeOfUnit = 3;
constexpr uint32_t kPortConnection = 5;

bool OnTurnOne() { return gTurn <= 1; }

uint32_t AreaTheatre(uint32_t area) { return IsMapArea(area) ? gAreas[area].theatre : 0; }

// The player's live units in id order, each handed to visit.
template <typename Visit>
void ForEachOwnUnit(uint32_t player, Visit visit) {
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    UnitRecord& u = gUnits[id];
    if (!IsUnitType(u.type) || u.owner != player) continue;
    visit(id, u);
  }
}

bool IsNeighbourSea(int16_t neighbour) {
  return neighbour > 0 && IsMapArea(static_cast<uint32_t>(neighbour)) &&
         gAreas[neighbour].kind == AREA_KIND_SEA;
}

}  // namespace

void AssignAiTheatres() {
  for (uint32_t t = 0; t < AI_THEATRES; ++t) {
    const TheatreList& list = kTheatres[t];
    for (uint32_t r = 0; r < list.count; ++r) {
      for (uint32_t a = list.runs[r].first; a <= list.runs[r].last; ++a) {
        // The bound keeps a list entry from writing past the area table; t counts from 0 while
        // theatres count from 1, hence the + 1.
        if (a < AREA_SLOTS) gAreas[a].theatre = static_cast<uint8_t>(t + 1);
      }
    }
  }
}

void AiInitUnitTheatresGermany() {
  if (!OnTurnOne()) return;
  ForEachOwnUnit(PLAYER_GER, [](uint32_t id, UnitRecord& u) {
    const uint32_t theatre = AreaTheatre(u.area);
    u.theatre = static_cast<uint8_t>(theatre == 0 ? 2 : theatre);
    // The nation rule comes after the area's theatre and overrides it: an Italian naval unit in
    // area 1 (theatre 2) ends in 4. Naval units of other nations keep the number set above.
    if (static_cast<uint32_t>(GetUnitAttribute(id, ATTR_TYPE_OF_UNIT)) != kNavalTypeOfUnit) return;
    if (u.nation == kItalyNation) u.theatre = 4;
    if (u.nation == kGermanyNation) u.theatre = 2;
  });
}

void AiInitUnitTheatresJapan() {
  if (!OnTurnOne()) return;
  ForEachOwnUnit(PLAYER_JAP, [](uint32_t, UnitRecord& u) {
    const uint32_t theatre = AreaTheatre(u.area);
    u.theatre = static_cast<uint8_t>(theatre == 0 ? 6 : theatre);
  });
}

void AiInitUnitTheatresWesternAllies() {
  if (!OnTurnOne()) return;
  ForEachOwnUnit(PLAYER_UN, [](uint32_t, UnitRecord& u) {
    const uint32_t theatre = AreaTheatre(u.area);
    u.theatre = static_cast<uint8_t>(theatre == 0 ? 2 : theatre);
    const bool capitalShip = u.type == UNIT_CARRIER_FLEET || u.type == UNIT_HEAVY_FLEET;
    // Tests the theatre just written, so a fleet in an area without one has already become 2 and
    // stays there; one in area 291 gets 1 and goes on to 6.
    if (capitalShip && u.nation == kUsNation && u.theatre == 1) u.theatre = 6;
  });
}

int32_t AiCountUnitsInTheatre(uint32_t player, uint32_t type, uint32_t theatre) {
  int32_t n = 0;
  ForEachOwnUnit(player, [&](uint32_t, UnitRecord& u) {
    // Goes by where the unit stands now, not by u.theatre, so a unit assigned to another theatre
    // still counts in the one it stands in.
    if (u.type == type && IsMapArea(u.area) && gAreas[u.area].theatre == theatre) ++n;
  });
  return n;
}

int32_t AiAreaHasNoLandNeighbour(uint32_t area) {
  if (!IsMapArea(area)) return 0;
  const AreaRecord& a = gAreas[area];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int16_t n = a.neighbours[k];
    if (n == 0) break;
    // The connection is read before the neighbour's kind, so a kind 5 slot settles the answer as 1
    // even if the area behind it is land. With slots of plain sea, land, then kind 5, the land
    // slot answers first with 0.
    if (a.sideKinds[k] == kPortConnection) return 1;
    if (n > 0 && IsMapArea(static_cast<uint32_t>(n)) && gAreas[n].kind != AREA_KIND_SEA) return 0;
  }
  return 1;
}

int32_t AiAreaIsCoastal(uint32_t area) {
  if (!IsMapArea(area) || gAreas[area].kind == AREA_KIND_SEA) return 0;
  const AreaRecord& a = gAreas[area];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && a.neighbours[k] != 0; ++k) {
    if (IsNeighbourSea(a.neighbours[k])) return 1;
  }
  return 0;
}

uint32_t AiPortSeaArea(uint32_t area) {
  if (!IsMapArea(area)) return 0;
  const AreaRecord& a = gAreas[area];
  // Only slot 0 counts: a kind 5 connection in a later slot still gives 0.
  if (a.neighbours[0] <= 0 || a.sideKinds[0] != kPortConnection) return 0;
  return static_cast<uint32_t>(a.neighbours[0]);
}

uint32_t AiNearestSeaNeighbour(uint32_t area, uint32_t reference) {
  if (!IsMapArea(area)) return 0;
  const AreaRecord& a = gAreas[area];
  uint32_t best = 0;
  // With a strict comparison starting from 999, distances 4, 2, 2 pick the second sea area, and
  // the third does not replace it.
  int32_t bestDistance = 999;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && a.neighbours[k] != 0; ++k) {
    if (!IsNeighbourSea(a.neighbours[k])) continue;
    const auto sea = static_cast<uint32_t>(a.neighbours[k]);
    const int32_t d = AreaDistance(reference, sea, 1, 1, 0);
    if (d < bestDistance) {
      bestDistance = d;
      best = sea;
    }
  }
  return best;
}

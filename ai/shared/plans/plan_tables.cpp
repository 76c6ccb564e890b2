/*
 * Keeps the registered id lists and link chains in file-level vectors and tests them against the
 * loaded map. A registration or a clear drops the checked flag, so the next AiCheckPlanTablesOnce
 * runs the checks again; otherwise it compares a hash of the map with the last one and returns
 * early when they match. Faults are reported, not repaired: the tables stay as written, and
 * callers ask AiPlanIdUsable row by row. The vectors hold bare pointers, so a table must outlive
 * its registration.
 */
#include "ai/shared/plans/plan_tables.h"

#include <algorithm>
#include <cstdio>

#include "game/records/area_record.h"
#include "game/records/ids.h"

namespace {

std::vector<const AiPlanIdList*> gIdLists;
std::vector<const AiPlanChain*> gChains;
std::vector<AiPlanTableFault> gFaults;
uint64_t gCheckedMapKey = 0;
bool gChecked = false;

bool IsSea(uint32_t area) { return gAreas[area].kind == 1; }
bool HasPort(uint32_t area) { return gAreas[area].portCount > 0; }

// The first zero slot ends the neighbour list. The test runs one way: it reads the list of a, not
// that of b.
bool AreNeighbours(uint32_t a, uint32_t b) {
  for (const int16_t n : gAreas[a].neighbours) {
    if (n == 0) break;
    if (static_cast<uint32_t>(n) == b) return true;
  }
  return false;
}

const char* KindName(AiIdKind kind) {
  switch (kind) {
    case AiIdKind::Land:
      return "not a land area";
    case AiIdKind::Sea:
      return "not a sea area";
    case AiIdKind::Port:
      return "not a land area with a port";
    case AiIdKind::SeaOrPort:
      return "neither a sea area nor a port";
    default:
      return "not an area of the map";
  }
}

void AddFault(std::vector<AiPlanTableFault>& faults, const char* table, uint32_t row, uint32_t id, std::string what) {
  faults.push_back(AiPlanTableFault{table, row, id, std::move(what)});
}

// A cheap fingerprint of what the checks read: the area count, and every
// area's kind, port count and neighbours.
uint64_t MapKey() {
  uint64_t h = 1469598103934665603ull ^ gAreaCount;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 1; a < limit; ++a) {
    mix(gAreas[a].kind);
    mix(gAreas[a].portCount);
    // All slots are mixed, even those behind the first zero. The cast to 16 bits keeps a negative
    // id from spreading its sign over the whole 64-bit value.
    for (const int16_t n : gAreas[a].neighbours) mix(static_cast<uint16_t>(n));
  }
  return h;
}

// The chain's link from area, scanning in table order; its row or count.
uint32_t LinkRow(const AiPlanChain& chain, uint32_t area) {
  // When two links leave the same area, the first row wins.
  for (uint32_t i = 0; i < chain.count; ++i)
    if (chain.links[i].from == area) return i;
  return chain.count;
}

}  // namespace

bool AiIdFits(uint32_t id, AiIdKind kind) {
  // Must come first, since the kind tests below index gAreas with the id.
  if (!IsMapArea(id)) return false;
  switch (kind) {
    case AiIdKind::Land:
      return !IsSea(id);
    case AiIdKind::Sea:
      return IsSea(id);
    case AiIdKind::Port:
      return !IsSea(id) && HasPort(id);
    case AiIdKind::SeaOrPort:
      return IsSea(id) || HasPort(id);
    default:
      return true;
  }
}

// The bound is tested before ids is read, so a row at or past count is simply unusable.
bool AiPlanIdUsable(const AiPlanIdList& list, uint32_t row) { return row < list.count && AiIdFits(list.ids[row], list.kind); }

void AiCheckIdList(const AiPlanIdList& list, std::vector<AiPlanTableFault>& faults) {
  for (uint32_t i = 0; i < list.count; ++i) {
    const uint32_t id = list.ids[i];
    if (!IsMapArea(id))
      AddFault(faults, list.name, i, id, "not an area of the map");
    else if (!AiIdFits(id, list.kind))
      AddFault(faults, list.name, i, id, KindName(list.kind));
  }
}

void AiCheckChain(const AiPlanChain& chain, std::vector<AiPlanTableFault>& faults) {
  for (uint32_t i = 0; i < chain.count; ++i) {
    const AiPlanLink& l = chain.links[i];
    // LinkRow gives the first row for an area, so a later duplicate finds a smaller index. With 5
    // to 6 in row 0 and 5 to 7 in row 3, row 3 is reported, and no walk follows it.
    if (LinkRow(chain, l.from) != i) AddFault(faults, chain.name, i, l.from, "a second link from the same area");
    if (!IsMapArea(l.from) || !IsMapArea(l.to)) {
      // Names the from end if that is the one off the map, else the to end. The continue keeps
      // such ids away from the gAreas reads below.
      AddFault(faults, chain.name, i, IsMapArea(l.from) ? l.to : l.from, "not an area of the map");
      continue;
    }
    if (IsSea(l.from) || IsSea(l.to)) AddFault(faults, chain.name, i, IsSea(l.to) ? l.to : l.from, "a sea area in a land chain");
    if (chain.neighbours && !AreNeighbours(l.from, l.to))
      AddFault(faults, chain.name, i, l.to, "not a neighbour of " + std::to_string(l.from));
  }
  // Every walk must end: following the links from any start meets an area
  // with no link before it meets an area twice.
  for (uint32_t i = 0; i < chain.count; ++i) {
    bool seen[AREA_SLOTS] = {};
    uint32_t area = chain.links[i].from;
    // A link-free area sets area to 0, which is the good end. Meeting a marked area leaves it
    // nonzero: with links 5 to 6 and 6 to 5, a start at 5 marks 5 and 6 and stops on 5 again.
    while (area != 0 && area < AREA_SLOTS && !seen[area]) {
      seen[area] = true;
      const uint32_t row = LinkRow(chain, area);
      area = row < chain.count ? chain.links[row].to : 0;
    }
    if (area != 0) {
      AddFault(faults, chain.name, i, chain.links[i].from, "the walk from here comes back to " + std::to_string(area));
      break;  // one report per cycle is enough
    }
  }
}

void AiRegisterPlanIdList(const AiPlanIdList* list) {
  if (std::find(gIdLists.begin(), gIdLists.end(), list) == gIdLists.end()) gIdLists.push_back(list);
  // Cleared even when the table was already listed, so a repeated registration also brings a new
  // check.
  gChecked = false;
}

void AiRegisterPlanChain(const AiPlanChain* chain) {
  if (std::find(gChains.begin(), gChains.end(), chain) == gChains.end()) gChains.push_back(chain);
  gChecked = false;
}

void AiClearPlanTableRegistry() {
  gIdLists.clear();
  gChains.clear();
  gFaults.clear();
  gChecked = false;
}

std::vector<AiPlanTableFault> AiCheckPlanTables() {
  std::vector<AiPlanTableFault> faults;
  for (const AiPlanIdList* list : gIdLists) AiCheckIdList(*list, faults);
  for (const AiPlanChain* chain : gChains) AiCheckChain(*chain, faults);
  return faults;
}

void AiCheckPlanTablesOnce() {
  const uint64_t key = MapKey();
  if (gChecked && key == gCheckedMapKey) return;
  gChecked = true;
  gCheckedMapKey = key;
  gFaults = AiCheckPlanTables();
  for (const AiPlanTableFault& f : gFaults)
    std::fprintf(stderr, "computer plan table %s, row %u, area %u: %s\n", f.table.c_str(), f.row, f.id, f.what.c_str());
}

const std::vector<AiPlanTableFault>& AiPlanTableFaults() { return gFaults; }

uint32_t AiChainLink(const AiPlanChain& chain, uint32_t area) {
  const uint32_t row = LinkRow(chain, area);
  return row < chain.count ? chain.links[row].to : 0;
}

// Marks the area passed in, not the one returned, so the caller must feed each result back in.
// With links 5 to 6 and 6 to 5, Next(5) gives 6 and Next(6) gives 0. The marks are not cleared, so
// each walk needs its own object.
uint32_t AiChainWalk::Next(uint32_t area) {
  if (area < AREA_SLOTS) visited_[area] = true;
  const uint32_t next = AiChainLink(chain_, area);
  if (next == 0 || next >= AREA_SLOTS || visited_[next]) return 0;
  return next;
}

#pragma once
// The fixed tables of the side plans as data, and their check against the
// loaded map.
//
// A plan names areas by their ids in the area data file. Each list says what
// its ids must be (land, sea, a land area with a port, ...); each chain is a
// table of links from an area to the next. When a game starts (the first
// pass of a computer movement phase on a map not yet checked) every
// registered table is checked: an id that is not on the map or is not of its
// kind marks its row unusable, and the walks pass over unusable rows; a
// chain must be acyclic and every link must join two areas of the map (and
// neighbours, where the chain says so). Every fault is written to the log.

#include <cstdint>
#include <string>
#include <vector>

enum class AiIdKind : uint8_t {
  Any,        // any area of the map
  Land,       // a land area
  Sea,        // a sea area (terrain kind 1)
  Port,       // a land area with a port
  SeaOrPort,  // a sea area or a land area with a port
};

struct AiPlanIdList {
  const char* name;
  const uint16_t* ids;
  uint32_t count;
  AiIdKind kind;
};

struct AiPlanLink {
  uint16_t from;
  uint16_t to;
};

struct AiPlanChain {
  const char* name;
  const AiPlanLink* links;
  uint32_t count;
  bool neighbours;  // each link must join neighbouring areas
};

struct AiPlanTableFault {
  std::string table;
  uint32_t row;
  uint32_t id;
  std::string what;
};

// Registers a table for the check (the side plans' installation does this;
// registering the same table twice has no further effect).
void AiRegisterPlanIdList(const AiPlanIdList* list);
void AiRegisterPlanChain(const AiPlanChain* chain);
// Every registered table forgotten (tests).
void AiClearPlanTableRegistry();

// Checks every registered table against the map now; the faults found.
std::vector<AiPlanTableFault> AiCheckPlanTables();
// Checks once per map: again only when the map (area count, kinds, ports,
// neighbours) differs from the one last checked.
void AiCheckPlanTablesOnce();
// The faults of the last check.
const std::vector<AiPlanTableFault>& AiPlanTableFaults();

// The checks of one table, into faults (also used by the registry).
void AiCheckIdList(const AiPlanIdList& list, std::vector<AiPlanTableFault>& faults);
void AiCheckChain(const AiPlanChain& chain, std::vector<AiPlanTableFault>& faults);

// True when the id fits its kind on the loaded map.
bool AiIdFits(uint32_t id, AiIdKind kind);
// True when row `row` of the list may be used: its id fits its kind.
bool AiPlanIdUsable(const AiPlanIdList& list, uint32_t row);

// The area a chain links `area` to, 0 when it has none.
uint32_t AiChainLink(const AiPlanChain& chain, uint32_t area);

// A walk along a chain that ends at an area with no link and never visits
// an area twice.
class AiChainWalk {
 public:
  explicit AiChainWalk(const AiPlanChain& chain) : chain_(chain) {}
  // The next area after `area`, 0 at the end of the chain or when the next
  // area was already visited.
  uint32_t Next(uint32_t area);

 private:
  const AiPlanChain& chain_;
  bool visited_[500] = {};
};

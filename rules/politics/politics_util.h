#pragma once
// Small helpers the politics rules share: checked reads of the nation, area
// and player tables, the nation a new owner gives its units, installations,
// the three-way report of a rule's line and the political block send.

#include <cstdint>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"

namespace politics {

// Ids that index the tables: nations 1-49, players 0-6, unit types 1-21,
// areas of the map.
inline bool IsNation(int64_t n) { return n >= 1 && n < static_cast<int64_t>(NATION_SLOTS); }
inline bool IsPlayer(int64_t p) { return p >= 0 && p < static_cast<int64_t>(PLAYER_COUNT); }
inline bool IsUnitType(int64_t t) { return t >= UNIT_CARRIER_AIRGROUP && t <= UNIT_RESEARCH_POINT; }
inline bool IsArea(int64_t a) { return a >= 1 && a < static_cast<int64_t>(AreaLimit()); }

// One more than the highest area id and unit slot in play.
inline uint32_t AreaEnd() { return AreaLimit(); }
inline uint32_t UnitEnd() { return UnitLimit(); }

inline bool IsSea(uint32_t area) { return gAreas[area].kind == AREA_KIND_SEA; }

// The nation's controller, 0 for an id outside the table.
inline uint32_t Controller(int64_t nation) {
  return nation >= 0 && nation < static_cast<int64_t>(NATION_SLOTS) ? gNations[nation].controller : 0;
}

// The leaning of a nation (0 Axis .. 6 Allied), 0 outside the table.
inline int32_t Leaning(int64_t nation) {
  return nation >= 0 && nation < static_cast<int64_t>(NATION_SLOTS)
             ? static_cast<int32_t>(gNeutralStatus.leaning[nation])
             : 0;
}
inline int32_t Status(int64_t nation) {
  return nation >= 0 && nation < static_cast<int64_t>(NATION_SLOTS)
             ? static_cast<int32_t>(gNeutralStatus.status[nation])
             : 0;
}

// The player's first PLAYER_LIST nation.
inline uint32_t HomeNation(uint32_t player) { return player < PLAYER_COUNT ? gPlayerList[player] : 0; }

// The nation an owner gives the units it takes in an area: the area's own
// nation for Neutral, else the owner's home nation.
inline uint32_t NationForOwner(uint32_t owner, uint32_t area) {
  return owner == PLAYER_NEU ? gAreas[area].nation : HomeNation(owner);
}

// A unit whose Type of unit is 5: factories, rail lines, resources and the
// other installations.
bool IsInstallation(uint32_t unit);

// The player's ally value; 0 for ids outside the table.
inline uint32_t Side(uint32_t player) { return player < PLAYER_COUNT ? gAllyList[player] : 0; }

// The line to the event message list and the message log, and with toPeers
// to the other machines as well.
void Report(const char16_t* text, bool toPeers);

// The politics region of the game-state block (the neutral status table
// onwards, 80,526 bytes) to the other machines in a network game.
void SendPoliticalBlock();

// The live units standing in the area, in id order, collected before a pass
// that moves or deletes them.
std::vector<uint32_t> UnitsStandingIn(uint32_t area);

}  // namespace politics

#pragma once
// The log of a war played with every side at the computer: for every game
// turn and side the areas taken and lost, the units built and lost and the
// battles the side opened, and the turns the United States and the Soviet
// Union came into the war and why. The long tests and the whole-war
// benchmark keep one and write it out as a table.
//
// Battles are counted by watching the combat consequences (once for every
// battle that took place); Watch() installs the watcher over what the
// program installed.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "rules/combat/combat_hooks.h"

namespace war_log {

inline constexpr uint32_t kUsNation = 10;
inline constexpr uint32_t kSovietNation = 8;
inline constexpr uint32_t kEntryYear = 1944;  // the latest entry, readiness or not

struct SideTurn {
  uint32_t turn = 0, year = 0, month = 0, player = 0;
  int taken = 0, lost = 0, built = 0, unitsLost = 0, battles = 0;
};

// One battle as the watcher saw it, before its consequences.
struct Battle {
  uint32_t turn, year, player, area, areaOwner, areaNation;
};

// How a side came into the war: the turn, and whether its readiness had
// reached the war threshold, the date forced it, or an attack on it did.
struct Entry {
  uint32_t turn = 0, year = 0, month = 0;
  std::string cause;  // "readiness", "date", "attacked", or "none of these"
};

class WarLog {
 public:
  static WarLog*& Current() {
    static WarLog* log = nullptr;
    return log;
  }

  // Installs the battle watcher over the installed consequences.
  void Watch() {
    Current() = this;
    installed_ = gCombatHooks.ApplyAttackConsequences;
    gCombatHooks.ApplyAttackConsequences = &Watched;
  }
  void Unwatch() {
    if (Current() == this && installed_ != nullptr) gCombatHooks.ApplyAttackConsequences = installed_;
    Current() = nullptr;
  }

  // The state at the start of a game turn, to compare its end with.
  void BeginTurn() {
    turn_ = gTurn;
    year_ = gYear;
    month_ = gMonth;
    owners_.assign(AREA_SLOTS, 0);
    for (uint32_t a = 1; a < AREA_SLOTS && a < gAreaCount; ++a) owners_[a] = gAreas[a].owner;
    units_.assign(UNIT_SLOTS, 0);
    for (uint32_t u = 2; u < UNIT_SLOTS && u < gUnitCount; ++u) units_[u] = UnitKey(u);
    for (int& b : battlesThisTurn_) b = 0;
  }

  // Rows for the game turn begun last, one per side.
  void EndTurn() {
    SideTurn rows[PLAYER_COUNT];
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) rows[p] = SideTurn{turn_, year_, month_, p, 0, 0, 0, 0, battlesThisTurn_[p]};
    for (uint32_t a = 1; a < AREA_SLOTS && a < gAreaCount; ++a) {
      const uint32_t before = owners_[a];
      const uint32_t now = gAreas[a].owner;
      if (before == now) continue;
      if (now < PLAYER_COUNT) ++rows[now].taken;
      if (before < PLAYER_COUNT) ++rows[before].lost;
    }
    for (uint32_t u = 2; u < UNIT_SLOTS; ++u) {
      const uint32_t before = units_[u];
      const uint32_t now = u < gUnitCount ? UnitKey(u) : 0;
      if (before == now) continue;
      if (now != 0) ++rows[now >> 8].built;
      if (before != 0) ++rows[before >> 8].unitsLost;
    }
    for (uint32_t p = PLAYER_GER; p <= PLAYER_CHI; ++p) turns_.push_back(rows[p]);
  }

  // After every phase: notes when the United States or the Soviet Union
  // came into the war.
  void NotePhase() {
    NoteEntry(usEntry_, gNations[kUsNation].atWar[PLAYER_GER] != 0 || gNations[kUsNation].atWar[PLAYER_JAP] != 0,
              gWarReadinessUS[0] >= gWarReadinessRules.usa[1], PLAYER_UN);
    NoteEntry(sovietEntry_, gNations[kSovietNation].atWar[PLAYER_GER] != 0,
              gWarReadinessSoviet[0] >= gWarReadinessRules.sov[1], PLAYER_SOV);
  }

  const std::vector<SideTurn>& Turns() const { return turns_; }
  const std::vector<Battle>& Battles() const { return battles_; }
  const Entry& UsEntry() const { return usEntry_; }
  const Entry& SovietEntry() const { return sovietEntry_; }

  // The table: one line per game turn and side.
  std::string Table() const {
    static const char* const kSide[PLAYER_COUNT] = {"-", "Germany", "Japan", "Soviet", "W.Allies", "China", "Neutral"};
    std::string out = "turn date     side      taken lost built ulost battles\n";
    char line[128];
    for (const SideTurn& r : turns_) {
      std::snprintf(line, sizeof line, "%4u %4u/%02u  %-9s %5d %4d %5d %5d %7d\n", r.turn, r.year, r.month,
                    kSide[r.player], r.taken, r.lost, r.built, r.unitsLost, r.battles);
      out += line;
    }
    auto entry = [&](const char* who, const Entry& e) {
      if (e.turn == 0) {
        std::snprintf(line, sizeof line, "%s: not at war\n", who);
      } else {
        std::snprintf(line, sizeof line, "%s: at war from turn %u (%u/%02u), by %s\n", who, e.turn, e.year, e.month,
                      e.cause.c_str());
      }
      out += line;
    };
    entry("United States", usEntry_);
    entry("Soviet Union", sovietEntry_);
    return out;
  }

  bool Write(const std::string& path, const std::string& tail) const {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    const std::string text = Table() + tail;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
  }

 private:
  // Owner in the high bits, type in the low byte; 0 for a free slot.
  static uint32_t UnitKey(uint32_t u) {
    if (!IsLiveUnit(u) || gUnits[u].owner >= PLAYER_COUNT) return 0;
    const uint32_t type = gUnits[u].type;
    // Counters of supply, research and production are no units of war.
    if (type < UNIT_CARRIER_AIRGROUP || type > UNIT_SUBMARINE_FLEET || type == UNIT_SUPPLY) return 0;
    return (gUnits[u].owner << 8) | type;
  }

  static void Watched(uint32_t area, uint32_t attacker, int32_t flag) {
    WarLog* log = Current();
    if (log != nullptr) {
      if (attacker < PLAYER_COUNT) ++log->battlesThisTurn_[attacker];
      const bool map = area < AREA_SLOTS;
      log->battles_.push_back(
          {gTurn, gYear, attacker, area, map ? gAreas[area].owner : 0, map ? gAreas[area].nation : 0});
      log->installed_(area, attacker, flag);
    }
  }

  void NoteEntry(Entry& e, bool atWar, bool ready, uint32_t player) {
    if (e.turn != 0 || !atWar) return;
    e.turn = gTurn;
    e.year = gYear;
    e.month = gMonth;
    bool attacked = false;
    for (const Battle& b : battles_) attacked = attacked || (b.turn == gTurn && b.areaOwner == player);
    e.cause = ready ? "readiness" : gYear >= kEntryYear ? "date" : attacked ? "attacked" : "none of these";
  }

  void (*installed_)(uint32_t, uint32_t, int32_t) = nullptr;
  uint32_t turn_ = 0, year_ = 0, month_ = 0;
  std::vector<uint32_t> owners_;
  std::vector<uint32_t> units_;
  int battlesThisTurn_[PLAYER_COUNT] = {};
  std::vector<SideTurn> turns_;
  std::vector<Battle> battles_;
  Entry usEntry_;
  Entry sovietEntry_;
};

}  // namespace war_log

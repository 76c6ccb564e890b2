#include "ai/shared/landing/amphibious_assault.h"

#include <algorithm>
#include <cstdint>

#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/reach/reach_table.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"

namespace {

constexpr int32_t kSupplyReach = 24;
constexpr int32_t kBonusEndYear = 1943;

bool Player(uint32_t p) { return p >= 1 && p < PLAYER_COUNT; }

int32_t AirReach(uint32_t sea, uint32_t player) {
  return AiReach(sea, player, UNIT_CARRIER_AIRGROUP) + AiReach(sea, player, UNIT_FIGHTER);
}
int32_t AirPresent(uint32_t sea, uint32_t player) {
  return AiUnitCountOf(sea, player, UNIT_CARRIER_AIRGROUP) + AiUnitCountOf(sea, player, UNIT_FIGHTER);
}
int64_t HeavyReach(uint32_t sea, uint32_t player) { return AiReach(sea, player, UNIT_HEAVY_FLEET); }

// Japan's air counts a third more before 1943.
int32_t Bonus(int32_t air, bool japan) {
  if (!japan || static_cast<int32_t>(gYear) >= kBonusEndYear) return air;
  return static_cast<int32_t>(static_cast<int64_t>(air) * 133 / 100);
}

// The sea area's wants of fighters and carrier fleets before a build-up: the
// deployment raises them for every unit it brings, and a take-back only
// returns units above the want, so an assault that gives up puts them back
// first and its fighters and carriers really go home.
struct SeaWants {
  uint32_t sea;
  int32_t fighters;
  int32_t carriers;
};
SeaWants WantsOf(uint32_t sea) {
  return SeaWants{sea, AiGarrisonWant(sea, UNIT_FIGHTER), AiGarrisonWant(sea, UNIT_CARRIER_FLEET)};
}
void GiveUp(const SeaWants& w, uint32_t player, uint32_t flag) {
  SetAiGarrisonWant(w.sea, UNIT_FIGHTER, w.fighters);
  SetAiGarrisonWant(w.sea, UNIT_CARRIER_FLEET, w.carriers);
  AiTakeBackMoves(w.sea, player, flag);
}

// Supply into the base, then fighters and carrier fleets into the sea area
// against the enemy's air reach as it stands at each step.
void BuildUp(uint32_t sea, uint32_t base, uint32_t player, uint32_t enemy) {
  if (!PlayerBanksSupply(player)) {
    AiGatherUnits(base, UNIT_SUPPLY, player, enemy, AI_ASSAULT_STOCK_WANTED - AiAssaultBaseStock(base, player),
                  kSupplyReach);
  }
  AiDeployToSeaArea(sea, player, UNIT_FIGHTER, AirReach(sea, enemy));
  AiDeployToSeaArea(sea, player, UNIT_CARRIER_FLEET, AirReach(sea, enemy));
}

bool Assault(uint32_t sea, uint32_t base, uint32_t player, uint32_t enemy, bool japan) {
  if (!IsMapArea(sea) || !IsMapArea(base) || !Player(player) || !Player(enemy)) return false;
  AiFillSeaReach(sea, enemy);
  AiFillSeaReach(sea, player);
  const SeaWants wants = WantsOf(sea);
  const int32_t mine = Bonus(AirReach(sea, player), japan);
  int32_t his = AirReach(sea, enemy);
  if (mine > his + 1) {
    BuildUp(sea, base, player, enemy);
    const int32_t present = Bonus(AirPresent(sea, player), japan);
    his = AirReach(sea, enemy);
    const bool stocked = AiAssaultBaseStock(base, player) >= AI_ASSAULT_STOCK_NEEDED;
    if (present > his && stocked) return true;
    if (present < his || !stocked) {
      GiveUp(wants, player, 0);
      return false;
    }
  }
  // The second attempt: from an even balance, or from parity with a full base.
  const int32_t entry = japan ? mine : AirReach(sea, player);
  if (entry < his) {
    GiveUp(wants, player, 1);
    return false;
  }
  BuildUp(sea, base, player, enemy);
  const int32_t present = AirPresent(sea, player);
  const int32_t now = AirReach(sea, enemy);
  if (present > now) return true;
  if (present < now || AiAssaultBaseStock(base, player) < AI_ASSAULT_STOCK_NEEDED) {
    GiveUp(wants, player, 0);
    return false;
  }
  return 4 * HeavyReach(sea, player) >= 3 * HeavyReach(sea, enemy);
}

}  // namespace

int32_t AiAssaultBaseStock(uint32_t base, uint32_t player) {
  if (!IsMapArea(base) || !Player(player)) return 0;
  if (PlayerBanksSupply(player)) return static_cast<int32_t>(std::min<uint32_t>(gBankedSupply[player], INT32_MAX));
  return AiUnitCountOf(base, player, UNIT_SUPPLY);
}

bool AiAmphibiousAssault(uint32_t sea, uint32_t base, uint32_t player, uint32_t enemy) {
  return Assault(sea, base, player, enemy, false);
}

bool AiAmphibiousAssaultJapan(uint32_t sea, uint32_t base, uint32_t player, uint32_t enemy) {
  return Assault(sea, base, player, enemy, true);
}

/*
 * Carries out a seaborne landing from an owned staging area along a chain of sea areas, numbered
 * from the target outward. Four entry points differ only in the chain and the variant they hand to
 * one short-lived Invasion object, whose Run checks the war, clears the seas, softens the target,
 * gathers and forwards transports, and then lets AiPlanAttack fight. Its steps communicate through
 * the gAi context globals and read ownership afresh from gAreas, so their order matters. A
 * separate routine at the end sends fighters to the first joint target.
 */
#include "ai/shared/landing/sea_invasion.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

#include "ai/shared/assault/assault.h"
#include "ai/shared/attack/land_attack.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/transport/transfers.h"
#include "ai/shared/transport/transport_tasks.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "rules/economy/research.h"

namespace {

constexpr uint32_t kJapaneseNation = 2;
constexpr int32_t kFullLift = 12;
constexpr int32_t kReleaseDistance = 15;
constexpr int32_t kEscorts = 3;
constexpr int32_t kCarrierEscorts = 9;
constexpr int32_t kGarrisonReach = 15;
constexpr int32_t kJointFighters = 9;
constexpr int32_t kJointGather = 2;
constexpr int32_t kJointGatherReach = 4;

bool IsPlayer(uint32_t p) { return p >= 1 && p < PLAYER_COUNT; }
bool Owns(uint32_t player, uint32_t area) { return gAreas[area].owner == player; }
int32_t Transports(uint32_t area, uint32_t player) { return AiUnitCountOf(area, player, UNIT_TRANSPORT_FLEET); }

// The variant sets the transport factor, the softening, the escorts and what follows a victory.
// kLegs is used with three or four sea areas, the other two with two, which may be the same area.
enum class Variant { kShort, kPostWar, kLegs };

// One invasion: the target, the staging area, the sea areas from the target
// outward, the return area.
class Invasion {
 public:
  Invasion(uint32_t target, uint32_t staging, std::initializer_list<uint32_t> seas, uint32_t returnArea,
           Variant variant)
      : target_(target), staging_(staging), returnArea_(returnArea), variant_(variant) {
    // The order given is kept, so the first entry is the landing sea area and the last the one
    // where transports collect. The in-class initialisers have already set count_ to 0 here, and
    // entries beyond four are dropped.
    for (const uint32_t s : seas) {
      if (count_ < seas_.size()) seas_[count_++] = s;
    }
  }

  void Run() {
    // Both filters are reset before validation, so even a refused operation leaves them at 0.
    gAiTheatreFilter = 0;
    gAiNationFilter = 0;
    if (!Valid()) return;
    if (variant_ == Variant::kPostWar && SettledBeforeTheLanding()) return;
    const int32_t k = TransportFactor();
    if (k < 1) {  // no amphibious lift: the landing is off
      FallBack();
      return;
    }
    if (!ClearSeas()) {
      FallBack();
      return;
    }
    // The working context is set only once the seas are clear, and before the strikes and the
    // attack that follow.
    gAiStagingArea = staging_;
    gAiReturnArea = returnArea_;
    gAiFocusArea = Last();
    Soften();
    AiReleaseTransportsNear(player_, Sea(1), kReleaseDistance);
    Collect(TransportsWanted(k));
    PassAlong();
    Escort();
    AiPlanAttack(target_, player_, Sea(1));
    Conclude();
  }

 private:
  // Counts from 1: n must lie between 1 and count_, as 0 would wrap round and index outside the
  // array.
  uint32_t Sea(uint32_t n) const { return seas_[n - 1]; }
  uint32_t Last() const { return seas_[count_ - 1]; }
  bool Taken() const { return Owns(player_, target_); }

  // Besides checking, this fills player_ and defender_, which every later step uses. The player is
  // whoever owns the staging area and must be the one whose turn it is.
  bool Valid() {
    if (!IsMapArea(target_) || !IsMapArea(staging_) || count_ == 0) return false;
    for (uint32_t n = 1; n <= count_; ++n) {
      if (!IsMapArea(Sea(n))) return false;
    }
    player_ = gAreas[staging_].owner;
    defender_ = gAreas[target_].owner;
    if (!IsPlayer(player_) || player_ != gCurrentPlayer || Taken()) return false;
    return AiAtWarOver(target_, player_, defender_);
  }

  // The cheaper means of the post-war game; true when they settled it.
  bool SettledBeforeTheLanding() {
    // The raid comes first because the counts below are read again after it. Surviving combat
    // units end the operation with true, without a landing; an area with no land units at all is
    // tried from the air; one holding only other land units goes on to the landing.
    if (player_ == PLAYER_UN && AiCountLand(target_, defender_) > 0 && gAiSidePlans.WaCarrierAirRaid != nullptr) {
      gAiSidePlans.WaCarrierAirRaid(target_, defender_);
    }
    if (AiCountLandCombat(target_, defender_) > 0) return true;
    if (AiCountLand(target_, defender_) == 0) AiAirborneAssault(target_, player_);
    return Taken();
  }

  // Transports per land unit, with integer division: level 5 gives 12 / 5 = 2, which becomes 4
  // over two different sea areas and 6 over a chain of three.
  int32_t TransportFactor() const {
    const int32_t level = GetUnitLevel(player_, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY);
    if (level < 1) return 0;
    int32_t k = kFullLift / level;
    if (variant_ != Variant::kLegs) return Sea(1) != Last() ? 2 * k : k;
    return k * static_cast<int32_t>(count_);
  }

  bool ClearSeas() {
    // Runs from the outermost area in toward the target and stops at the first that cannot be
    // cleared. The unsigned counter ends the loop at 0.
    for (uint32_t n = count_; n >= 1; --n) {
      if (AiClearSeaArea(Sea(n), player_, defender_) == 0) return false;
    }
    return true;
  }

  void Soften() {
    if (variant_ != Variant::kLegs) {
      AiFillReachAll(target_, player_);
      AiAirAttackOnFleet(target_, player_, defender_);
    }
    AiFillReachLandAir(target_, player_, defender_);
    AiPreInvasionStrikes(staging_, target_, player_, defender_);
  }

  int32_t TransportsWanted(int32_t k) const {
    const int64_t land = AiCountLand(target_, defender_);
    // With 4 defending land units and a factor of 6 this asks for 30 transports, but for 4 * 6 + 1
    // = 25 when PLAYER_UN sails a chain. The one added keeps the request above zero against an
    // empty target.
    int64_t n = (land + 1) * k;
    if (variant_ == Variant::kLegs && player_ == PLAYER_UN) n = land * k + 1;
    return static_cast<int32_t>(std::clamp<int64_t>(n, 1, INT32_MAX));
  }

  void Collect(int32_t n) {
    const uint32_t last = Last();
    if (player_ == PLAYER_UN) {
      AiCollectTransports(last, n);
    } else if (gAreas[last].kind == AREA_KIND_SEA || gAreas[last].portCount >= 1) {
      AiGatherTransportsInRings(last, player_, n);
    }
  }

  void Send(uint32_t to, uint32_t from, int64_t n) {
    AiSendUnits(to, from, player_, UNIT_TRANSPORT_FLEET, static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)));
  }

  // Part of the transports go on toward the target, shares of those in the
  // last sea area.
  void PassAlong() {
    const uint32_t last = Last();
    if (variant_ != Variant::kLegs) {
      if (Sea(1) == last) return;
      Send(Sea(1), last, Transports(last, player_) / 2);
    } else if (count_ == 3) {
      // Shares are truncated and always measured on the last sea area, even for a hop that starts
      // further in: a count of 10 there gives 6 for the first hop.
      Send(Sea(2), last, Transports(last, player_) * 67 / 100);
      Send(Sea(1), Sea(2), Transports(last, player_) / 2);
    } else {
      Send(Sea(3), last, Transports(last, player_) * 3 / 4);
      Send(Sea(2), Sea(3), Transports(last, player_) * 67 / 100);
      Send(Sea(1), Sea(2), Transports(last, player_) / 2);
    }
    gAiLandingSea = last;
  }

  // The short variant dispatches warships, the chains deploy them from rings with carriers first,
  // and the post-war variant sends none.
  void Escort() {
    if (variant_ == Variant::kShort) {
      AiDispatchShips(Sea(1), player_, UNIT_HEAVY_FLEET, kEscorts);
      AiDispatchShips(Sea(1), player_, UNIT_LIGHT_FLEET, kEscorts);
    } else if (variant_ == Variant::kLegs) {
      AiDeployToSeaArea(Sea(1), player_, UNIT_CARRIER_FLEET, kCarrierEscorts);
      AiDeployToSeaArea(Sea(1), player_, UNIT_HEAVY_FLEET, kEscorts);
      AiDeployToSeaArea(Sea(1), player_, UNIT_LIGHT_FLEET, kEscorts);
    }
  }

  void Consolidate() {
    AiAmphibiousMove(target_, staging_, Sea(1), Last(), player_, defender_);
    AiComputeGarrisonNeeds(target_, player_, defender_);
    // Tripling works on the wants just computed, so it must stand between the computation and the
    // fill that reads them.
    AiTripleGarrisonWant(target_);
    AiFillOwnerGarrison(target_, kGarrisonReach);
  }

  void Conclude() {
    const uint32_t beforeLast = count_ >= 2 ? Sea(count_ - 1) : Sea(1);
    // Ownership of the target, not a result from AiPlanAttack, decides whether the landing
    // succeeded.
    if (!Taken()) {
      if (variant_ == Variant::kLegs) AiTakeBackMoves(beforeLast, player_, 1);
      FallBack();
      return;
    }
    if (variant_ == Variant::kPostWar) return;
    Consolidate();
    if (variant_ == Variant::kLegs) AiTakeBackMoves(beforeLast, player_, 0);
  }

  // The direct attack is skipped if the target has already changed hands.
  void FallBack() {
    if (!Taken()) AiAttackArea(target_, player_);
  }

  uint32_t target_;
  uint32_t staging_;
  uint32_t returnArea_;
  Variant variant_;
  std::array<uint32_t, 4> seas_{};
  uint32_t count_ = 0;
  uint32_t player_ = 0;
  uint32_t defender_ = 0;
};

}  // namespace

void AiSeaOperation(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t returnArea) {
  Invasion(target, staging, {sea1, sea2}, returnArea, Variant::kShort).Run();
}

void AiSeaOperationPostwar(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t returnArea) {
  Invasion(target, staging, {sea1, sea2}, returnArea, Variant::kPostWar).Run();
}

void AiSeaOperationTwoLegs(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t sea3,
                           uint32_t returnArea) {
  Invasion(target, staging, {sea1, sea2, sea3}, returnArea, Variant::kLegs).Run();
}

void AiSeaOperationThreeLegs(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t sea3,
                             uint32_t sea4, uint32_t returnArea) {
  Invasion(target, staging, {sea1, sea2, sea3, sea4}, returnArea, Variant::kLegs).Run();
}

void AiReinforceJointTarget() {
  const uint32_t player = gCurrentPlayer;
  if (player != PLAYER_JAP && player != PLAYER_UN) return;
  if (gNations[kJapaneseNation].atWar[PLAYER_UN] == 0) return;
  const uint32_t first = gAiJointTargets[0];
  const uint32_t second = gAiJointTargets[1];
  if (!IsMapArea(first) || !IsMapArea(second) || first == second) return;
  // Gathering raises the garrison want by its count, so it is left for the case where no fighter
  // came off the carriers.
  if (AiFlyUnitsOffCarriers(first, second, player, UNIT_FIGHTER, kJointFighters) > 0) return;
  const uint32_t enemy = player == PLAYER_UN ? PLAYER_JAP : PLAYER_UN;
  AiGatherUnits(first, UNIT_FIGHTER, player, enemy, kJointGather, kJointGatherReach);
}

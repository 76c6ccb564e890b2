/*
 * Walks a route of island objectives against Japan and attacks from the latest base held. Each
 * objective found or taken in our hands becomes the staging area, kept in gAiStagingArea, from
 * which the next row is attacked, so rows must run in route order. The walk stops at the first
 * objective that stays out of reach, or at a held one whose sea is not safe, and returns the area
 * to work on next. It returns 209 when the route is exhausted, and the entry points return 0 when
 * their campaign does not apply.
 */
#include "ai/westernallies/pacific/invasion_routes.h"

#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/europe/europe_operations.h"
#include "ai/westernallies/pacific/pacific_ops.h"
#include "ai/westernallies/pacific/pacific_tables.h"
#include "ai/westernallies/wa_counts.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"

namespace {

constexpr uint32_t kJapaneseNation = 2;
constexpr uint32_t kBase = 285;
constexpr uint32_t kHomeBase = 295;
constexpr uint32_t kEndOfRoute = 209;
constexpr int32_t kBaseSupply = 25;
constexpr int32_t kBaseFighters = 2;

// Both variants take nearly the same steps, but 1943 guards the base before it asks for transports
// and troops, and 1944 afterwards. Only 1944 draws forces into 212.
enum class Variant { Y1943, Y1944 };

WaPacificOps& Ops() { return gWaPacificOps; }
bool Ours(uint32_t area) { return wa::Own(area) == PLAYER_UN; }
bool Clear(uint32_t sea) { return Ops().AiClearSeaArea(sea, PLAYER_UN, PLAYER_JAP) != 0; }
bool Safe(uint32_t sea) { return Ops().AiSeaApproachSafe(sea, PLAYER_UN, PLAYER_JAP); }
// The answer matters to the walk, which uses it as the number of transports present.
int32_t Deploy(uint32_t area, uint32_t type, int32_t n) {
  return n >= 1 ? Ops().AiDeployToSeaArea(area, PLAYER_UN, type, n) : 0;
}
void Send(uint32_t to, uint32_t from, uint32_t type, int32_t n) {
  if (n >= 1) Ops().AiSendUnits(to, from, PLAYER_UN, type, n);
}
void Gather(uint32_t area, uint32_t type, int32_t n, int32_t distance) {
  if (n >= 1) Ops().AiGatherUnits(area, type, PLAYER_UN, PLAYER_JAP, n, distance);
}
// The invasion force for the objective, gathered at the staging base; an
// objective or base of 0 (past the route's end) asks for nothing.
void Prepare(uint32_t objective, uint32_t staging) {
  if (objective >= 1 && staging >= 1) {
    Ops().WaPrepareInvasionForce(objective, staging);
  }
}
// Fighters up to the base's want when its sea approaches are threatened.
void GuardBase(uint32_t base) { Deploy(base, UNIT_FIGHTER, wa::WantOf(base, UNIT_FIGHTER)); }

// The four globals are set together so that staging, focus and joint targets name the same land
// and sea.
void StageAt(uint32_t land, uint32_t sea) {
  gAiStagingArea = land;
  gAiFocusArea = sea;
  gAiJointTargets[0] = sea;
  gAiJointTargets[1] = land;
}

// Supply and fighters built up at 285; each count is taken afresh.
void BaseBuildUp() {
  // A function and not a stored number, so each source is asked only for what is still missing:
  // with 10 present 293 is asked for 15, and 294 for what remains short after that.
  const auto supplyShort = [] { return kBaseSupply - wa::W(kBase, UNIT_SUPPLY); };
  Send(kBase, 293, UNIT_SUPPLY, supplyShort());
  Send(kBase, 294, UNIT_SUPPLY, supplyShort());
  Gather(kBase, UNIT_SUPPLY, supplyShort(), 15);
  SetAiGarrisonWant(kBase, UNIT_SUPPLY, kBaseSupply);
  const auto fightersShort = [] { return kBaseFighters - wa::W(kBase, UNIT_FIGHTER); };
  Send(kBase, 295, UNIT_FIGHTER, fightersShort());
  Send(kBase, 294, UNIT_FIGHTER, fightersShort());
  Gather(kBase, UNIT_FIGHTER, fightersShort(), 15);
  SetAiGarrisonWant(kBase, UNIT_FIGHTER, kBaseFighters);
}

// The forward forces drawn into 212 once it is the staging base.
void TransfersTo212() {
  for (uint32_t from : {253u, 241u, 373u, 216u}) Ops().AiTransferForces(PLAYER_UN, from, 212);
}

void Landing(uint32_t land, uint32_t approach, uint32_t sea) {
  // Area 285 is reached in two legs with fixed seas, so the approach and sea of its table row are
  // not used for the landing.
  if (land == kBase) {
    Ops().AiSeaOperationTwoLegs(kBase, gAiStagingArea, 284, 287, 288, kHomeBase);
  } else {
    Ops().AiSeaOperation(land, gAiStagingArea, sea, approach, kHomeBase);
  }
}

// The objective still not held after the landing: the next attempt's force.
void NotTaken(Variant variant, uint32_t land, uint32_t approach, uint32_t sea) {
  const uint32_t staging = gAiStagingArea;
  if (variant == Variant::Y1943) {
    if (!Safe(sea)) GuardBase(staging);
    // One transport is asked for each Japanese land unit on the objective; with none there the
    // request is dropped.
    Deploy(approach, UNIT_TRANSPORT_FLEET, AiCountLand(land, PLAYER_JAP));
    Prepare(land, staging);
    return;
  }
  Deploy(approach, UNIT_TRANSPORT_FLEET, AiCountLand(land, PLAYER_JAP));
  Prepare(land, staging);
  if (!Safe(sea)) GuardBase(staging);
  if (staging == 212) TransfersTo212();
}

// The objective held now: it becomes the staging base of the next one.
void Held(Variant variant, uint32_t land, uint32_t sea, uint32_t next) {
  StageAt(land, sea);
  if (variant == Variant::Y1943) {
    if (!Safe(sea)) GuardBase(land);
    Deploy(sea, UNIT_TRANSPORT_FLEET, 1);
    // On the last row next is 0, and Prepare ignores it.
    if (!Ours(next)) Prepare(next, land);
    return;
  }
  Deploy(sea, UNIT_TRANSPORT_FLEET, 1);
  if (!Ours(next)) Prepare(next, land);
  if (!Safe(sea)) GuardBase(land);
  if (land == 212) TransfersTo212();
}

uint32_t Walk(const WaIslandRoute& route, Variant variant) {
  uint32_t prev = 0;
  const uint32_t rows = route.objectives.count;
  for (uint32_t row = 0; row < rows; ++row) {
    if (!WaRowUsable(route, row)) continue;
    const uint32_t land = route.objectives.ids[row];
    const uint32_t approach = route.approaches.ids[row];
    const uint32_t sea = route.seas.ids[row];
    const uint32_t next = row + 1 < rows ? route.objectives.ids[row + 1] : 0;
    // The walk has moved past the previous base, so its wants are dropped apart from militia.
    if (prev > 0) Ops().AiClearWantsKeepMilitia(prev);
    prev = land;
    if (!Clear(sea)) continue;
    int32_t transports = wa::W(sea, UNIT_TRANSPORT_FLEET);
    if (transports < 1) {
      // With no transport in the sea, one is deployed and the answer decides whether a held
      // objective can serve as a base in this row.
      transports = Deploy(sea, UNIT_TRANSPORT_FLEET, 1);
    } else {
      SetAiGarrisonWant(sea, UNIT_TRANSPORT_FLEET, 1);
    }
    if (Ours(land) && transports > 0) {
      StageAt(land, sea);
      // A held base with a safe sea needs nothing more, so the walk goes on to the next row.
      // Otherwise it stops here to guard the base and prepare the next force.
      if (Safe(sea)) continue;
      Prepare(next, land);
      GuardBase(land);
      return next >= 1 ? next : kEndOfRoute;
    }
    // Without a staging area there is nowhere to land from, so rows are passed over until a held
    // objective sets one.
    if (gAiStagingArea < 1) continue;
    if (WaEnemyHeld(land)) Landing(land, approach, sea);
    // Ownership is read again because the landing may just have taken the area.
    if (!Ours(land)) {
      NotTaken(variant, land, approach, sea);
      return land;
    }
    Held(variant, land, sea, next);
    // Points past the land just taken, so the next row's clearing does not wipe the wants that
    // Held has set there.
    prev = next;
  }
  return kEndOfRoute;
}

}  // namespace

uint32_t WaPacificInvasions1943() {
  if (gYear > 1943 || gNations[kJapaneseNation].atWar[PLAYER_UN] == 0) return 0;
  if (Ours(kBase)) BaseBuildUp();
  // Done before the walk, so that released transports can be used by its deployments.
  Ops().AiReleaseTransportsNear(PLAYER_UN, 274, 12);
  return Walk(kWaIslandRoute1943, Variant::Y1943);
}

uint32_t WaPacificInvasions1944() {
  if (gYear < 1944) return 0;
  Ops().AiReleaseTransportsNear(PLAYER_UN, 284, 12);
  // Starts each call from 295, so the first landing does not depend on a staging area left by an
  // earlier call. The 1943 walk keeps the one it finds.
  gAiStagingArea = kHomeBase;
  if (Ours(kBase)) BaseBuildUp();
  return Walk(kWaIslandRoute1944, Variant::Y1944);
}

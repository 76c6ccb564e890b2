#include "ai/shared/front/regroup.h"

#include <algorithm>
#include <array>

#include "ai/shared/frame/side_plans.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/route_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/shared/transport/transport_tasks.h"
#include "engine/printf.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/area_status.h"
#include "game/state/supply.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/move_undo.h"
#include "rules/movement/supply_spending.h"
#include "rules/turn/phase_machine.h"

namespace {

constexpr char16_t kReturningTo[] = u",%s %s returning to %s";

constexpr uint32_t kGermanNation = 1;
constexpr uint32_t kItalianNation = 3;
constexpr uint32_t kSovietNation = 8;
constexpr uint32_t kUsNation = 10;
constexpr uint32_t kWaOtherNations = 37;
constexpr int32_t kNavalClass = 3;
constexpr int32_t kKindShip = 3;
constexpr int32_t kKindSubmarine = 4;
constexpr uint8_t kPostureUnlimited = 99;
constexpr int32_t kNear = 11;  // "below 11": within 10 naval steps
constexpr uint32_t kCarrierStation = 20;

// The Western Allied bases of the post-war game, in the order they are
// tried; 56 and 80 only while 80 is not under threat.
constexpr uint32_t kPostWarBases[] = {21, 24, 56, 80, 81, 143, 158, 206, 212, 371, 174, 285, 295};
constexpr uint32_t kPostWarFallback = 317;
// The sea and port areas of the Mediterranean group whose ships go to 371
// (or 74, 72).
constexpr std::array<uint32_t, 4> kMediterraneanGroup = {74, 59, 77, 333};

bool IsPlayer(uint32_t p) { return p >= 1 && p < PLAYER_COUNT; }
bool Sea(uint32_t area) { return IsMapArea(area) && gAreas[area].kind == AREA_KIND_SEA; }
bool Land(uint32_t area) { return IsMapArea(area) && gAreas[area].kind != AREA_KIND_SEA; }
bool HasPort(uint32_t area) { return IsMapArea(area) && gAreas[area].portCount >= 1; }
bool LandWithoutPort(uint32_t area) { return Land(area) && !HasPort(area); }
bool Owns(uint32_t player, uint32_t area) { return IsMapArea(area) && gAreas[area].owner == player; }
bool AtWar(uint32_t nation, uint32_t player) { return gNations[nation].atWar[player] != 0; }
bool PostWarGame() { return AtWar(kSovietNation, PLAYER_UN); }
int32_t Distance(uint32_t from, uint32_t to) { return AreaDistance(from, to, AI_MODE_NAVAL, 1, 0); }
int32_t Speed(uint32_t unit) { return GetUnitAttribute(unit, ATTR_SPEED); }
// r: the unit's reach this turn.
int64_t Reach(uint32_t unit) {
  return static_cast<int64_t>(Speed(unit)) - static_cast<int64_t>(gUnits[unit].movementUsed);
}
bool Is(uint32_t unit, uint32_t type) { return gUnits[unit].type == type; }
bool InMediterraneanGroup(uint32_t area) {
  return std::find(kMediterraneanGroup.begin(), kMediterraneanGroup.end(), area) != kMediterraneanGroup.end();
}
int32_t Count(uint32_t area, uint32_t player, uint32_t type) { return AiUnitCountOf(area, player, type); }
bool LentNoCapacity(uint32_t unit) { return gUnits[unit].transportUsed == 0; }

uint32_t FirstCarried(uint32_t carrier) { return ListCarriedUnits(carrier, nullptr, nullptr, true, nullptr, 0, nullptr); }

// The nation the filter compares: 37 for every Western Allied unit but the
// United States'.
uint32_t NationKey(uint32_t unit) {
  const UnitRecord& u = gUnits[unit];
  return u.owner == PLAYER_UN && u.nation != kUsNation ? kWaOtherNations : u.nation;
}

void Enemies(uint32_t player, uint32_t* e1, uint32_t* e2) {
  const bool allied = player == PLAYER_SOV || player == PLAYER_UN;
  *e1 = allied ? PLAYER_GER : PLAYER_UN;
  *e2 = allied ? PLAYER_JAP : PLAYER_SOV;
}

void ShowReturning(uint32_t unit, uint32_t area) {
  char16_t text[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, text, kReturningTo, PlayerNameText(gUnits[unit].owner), gUnitTypeNames[gUnits[unit].type],
          gAreas[area].name);
  gInterfaceHooks.ShowAiMessagePopup(text);
}

bool CoreAreasClear(AiReturnConditions& c) {
  if (c.coreAreasClear < 0) c.coreAreasClear = gAiSidePlans.GermanClearCoreAreas() ? 1 : 0;
  return c.coreAreasClear != 0;
}

bool Area80Threatened(AiReturnConditions& c) {
  if (c.area80Threatened < 0) c.area80Threatened = AiUnderThreat(80, PLAYER_UN, PLAYER_SOV) ? 1 : 0;
  return c.area80Threatened != 0;
}

// The Western Allies' bases while the Soviet Union is at war with them; 0
// when none applies.
uint32_t PostWarBase(uint32_t unit, AiReturnConditions& c) {
  if (Is(unit, UNIT_TRANSPORT_FLEET) && AiUnitTaskOf(unit) >= 1) return gUnits[unit].area;
  uint32_t base = 0;
  for (const uint32_t area : kPostWarBases) {
    if (AiNavalPathSteps(unit, area) < 0) continue;
    if ((area == 56 || area == 80) && Area80Threatened(c)) continue;
    base = area;
    break;
  }
  if (base == 0 && AiNavalPathSteps(unit, kPostWarFallback) >= 0) base = kPostWarFallback;
  if (base != 0) gAiFocusArea = base;
  return base;
}

// The chain of United States bases across the Pacific, nearest first.
uint32_t UsPacificBase(uint32_t area) {
  const auto near = [area](uint32_t to) { return Distance(area, to) < kNear; };
  const auto far = [area](uint32_t to) { return Distance(area, to) >= kNear; };
  if (gAiJointTargets[0] >= 1 && near(gAiJointTargets[0])) return gAiJointTargets[0];
  if (Owns(PLAYER_UN, 53) && near(27) && far(320)) return 27;
  if (near(21) && far(320)) return 21;
  if (near(320) && far(314)) return 320;
  if (near(314) && far(288)) return 314;
  if (near(288) && far(284)) return 288;
  return 0;
}

uint32_t WesternAlliedBase(uint32_t defaultArea, uint32_t area, uint32_t unit) {
  if ((defaultArea == 81 || defaultArea == 143) && Distance(area, defaultArea) > 6) return 27;
  if (!Is(unit, UNIT_TRANSPORT_FLEET) && gYear < 1942 && AiReach(284, PLAYER_JAP, UNIT_CARRIER_AIRGROUP) >= 2) {
    return 295;
  }
  if (!Is(unit, UNIT_CARRIER_FLEET) && area == 77 && Owns(PLAYER_UN, 80) && Owns(PLAYER_GER, 73)) return 80;
  if (Owns(PLAYER_UN, 56) && InMediterraneanGroup(area)) return 371;
  if (gUnits[unit].nation == kUsNation) return UsPacificBase(area);
  return 0;
}

uint32_t GermanBase(uint32_t area, uint32_t unit, AiReturnConditions& c) {
  const UnitRecord& u = gUnits[unit];
  const bool italian = u.nation == kItalianNation;
  if (Owns(PLAYER_GER, 56) && Owns(PLAYER_GER, 58) && CoreAreasClear(c) && (italian || InMediterraneanGroup(area))) {
    return 371;
  }
  if (Owns(PLAYER_GER, 72) && Owns(PLAYER_GER, 73) && (italian || InMediterraneanGroup(area) || area == 371)) return 74;
  if (!Owns(PLAYER_GER, 72) && Owns(PLAYER_GER, 73) && gYear < 1942 && (italian || InMediterraneanGroup(area))) {
    return 72;
  }
  if (Owns(PLAYER_GER, 66) && (u.nation == kGermanNation || u.homeArea == 66)) return 96;
  return 0;
}

uint32_t JapaneseBase() {
  if (Owns(PLAYER_UN, 212)) return 210;
  if (gYear < 1941) return 213;
  if (gYear == 1941 && gAiPosture[PLAYER_JAP] >= 80) return 213;
  return 0;
}

// --- The pass -------------------------------------------------------------------

class RegroupPass {
 public:
  explicit RegroupPass(uint32_t player) : p_(player) { Enemies(player, &e1_, &e2_); }

  void Run() {
    UpdateSupplyNetwork(p_);
    SetFocus();
    for (uint32_t unit = 1; unit < UnitLimit(); ++unit) Handle(unit);
  }

 private:
  void SetFocus() {
    if (gAiFocusArea < 1) gAiFocusArea = gAiReturnArea;
    if (LandWithoutPort(gAiFocusArea)) gAiFocusArea = AiSeaNeighbourToward(gAiFocusArea, gAiReturnArea, p_);
    transportTo_ = gAiFocusArea;
    if (p_ == PLAYER_UN && gAiFocusArea >= 1 && gAiFocusArea == gAiJointTargets[0]) {
      transportTo_ = AiNearestUsableSeaArea(gAiJointTargets[0], 295, PLAYER_UN);
    }
  }

  bool Selected(uint32_t unit) const {
    const UnitRecord& u = gUnits[unit];
    if (!IsUnitType(u.type) || !IsMapArea(u.area) || u.owner != p_) return false;
    if (GetUnitAttribute(unit, ATTR_CLASS) != kNavalClass) return false;
    if (gAiTheatreFilter > 0 && gAreas[u.area].theatre != gAiTheatreFilter) return false;
    return !AiUnitReserved(unit);
  }

  // A Western Allied transport standing by for a task in waters held
  // against both enemies stays.
  bool HeldForTask(uint32_t unit) const {
    const uint32_t area = gUnits[unit].area;
    return p_ == PLAYER_UN && Is(unit, UNIT_TRANSPORT_FLEET) && gAiTransportTasks[area].task > 0 &&
           AiSeaAreaHeld(area, PLAYER_UN, e1_) && AiSeaAreaHeld(area, PLAYER_UN, e2_);
  }

  bool FilteredOut(uint32_t unit) const {
    return gAiNationFilter > 0 && gAiNationFilter != NationKey(unit) && !Is(unit, UNIT_TRANSPORT_FLEET);
  }

  // Lands the transport's cargo: each unit's move is taken back to its home
  // area; one that stays aboard is put into the base and the emptying ends.
  // Every round takes one unit off the transport or ends the emptying.
  void EmptyTransport(uint32_t unit, uint32_t base) {
    for (uint32_t round = 0; round < UNIT_SLOTS; ++round) {
      const uint32_t cargo = FirstCarried(unit);
      if (cargo == 0) return;
      UndoMoveToArea(cargo, gUnits[cargo].homeArea, 0, false);
      if (FirstCarried(unit) != cargo) continue;
      if (Land(base) && base != gUnits[cargo].area) PlaceUnit(cargo, base, false, true);
      return;
    }
  }

  // The transports of a player other than Germany: spare ones near the focus
  // sail for the transport destination, spare ones elsewhere go home. False
  // when the unit's handling ends here.
  bool SettleTransport(uint32_t unit) {
    UnitRecord& u = gUnits[unit];
    const uint32_t area = u.area;
    const int32_t here = Count(area, p_, UNIT_TRANSPORT_FLEET);
    const bool spare = here > AiGarrisonWant(area, UNIT_TRANSPORT_FLEET);
    const bool offGrid = AreaResourceGrid(area, p_) < 1;
    const bool nearFocus = Distance(area, gAiFocusArea) < 8 - static_cast<int64_t>(u.movementUsed);
    if (LentNoCapacity(unit) && nearFocus && spare && (offGrid || here >= 2) && transportTo_ >= 1) {
      AiMoveUnitAnyRoute(unit, transportTo_);
      u.convoyRoute = AI_CONVOY_RESERVED;
      return false;
    }
    if (spare && LentNoCapacity(unit) && offGrid) {
      UndoMoveToArea(unit, u.homeArea, 0, false);
      if (Distance(u.area, gAiFocusArea) > 12) return false;
    }
    return true;
  }

  // Step 13 to 15's skips; false when the unit's handling ends.
  bool MayMove(uint32_t unit, uint32_t area) {
    const UnitRecord& u = gUnits[unit];
    if (gAreas[area].frozen != 0) return false;
    if (Land(area) && gAreas[area].nation == kUsNation && !AtWar(kSovietNation, p_) && gAiTheatreFilter != 6 &&
        area != 80) {
      return false;
    }
    const int32_t kind = GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT);
    if ((kind != kKindShip && kind != kKindSubmarine) || gAiFocusArea < 1) return false;
    if (!Is(unit, UNIT_TRANSPORT_FLEET) && gAiPosture[p_] < kPostureUnlimited) {
      const bool outOfReach = Distance(area, gAiFocusArea) > Reach(unit);
      if (NationKey(unit) != gAiNationFilter && outOfReach && u.theatre != gAiTheatreFilter) return false;
      if (gAiTheatreFilter > 0 && u.theatre > 0 && u.theatre != gAiTheatreFilter && outOfReach) return false;
    }
    if (Is(unit, UNIT_CARRIER_FLEET) && u.nation == kUsNation && !AtWar(kSovietNation, PLAYER_UN) &&
        Distance(gAiFocusArea, 25) < 13) {
      return false;
    }
    if (Is(unit, UNIT_CARRIER_FLEET) && FirstCarried(unit) == 0) {
      BaseEmptyCarrier(unit, area);
      return false;
    }
    return true;
  }

  // An empty carrier goes straight to the return area when it is near, else
  // to the focus; never into a land area without a port.
  void BaseEmptyCarrier(uint32_t unit, uint32_t area) {
    const uint32_t base = Distance(area, gAiReturnArea) < 13 ? gAiReturnArea : gAiFocusArea;
    if (!IsMapArea(base) || LandWithoutPort(base)) return;
    PlaceUnit(unit, base, false, true);
    AiMoveUnitAnyRoute(unit, base);
  }

  // Whether the enemies can bring more than four times the sea power the
  // player has in the area; their reach there is filled once per pass.
  bool Outmatched(uint32_t area) {
    if (!reachFilled_[area]) {
      AiFillReachAll(area, e1_);
      AiFillReachAll(area, e2_);
      reachFilled_[area] = true;
    }
    const int64_t own = static_cast<int64_t>(AiAirSeaPower(area, p_)) + AiFleetSeaPower(area, p_);
    for (const uint32_t e : {e1_, e2_}) {
      const int64_t theirs = static_cast<int64_t>(AiAirSeaPowerReach(area, e)) + AiFleetSeaPowerReach(area, e);
      if (theirs > 4 * own) return true;
    }
    return false;
  }

  enum class Verdict { kEnd, kStay, kSpare, kAskAgain };

  // Step 17: a unit the area's want holds.
  Verdict Wanted(uint32_t unit, uint32_t area) {
    if (p_ == PLAYER_GER) return Verdict::kStay;
    const bool transport = Is(unit, UNIT_TRANSPORT_FLEET);
    if (!transport && UnitSupplyState(unit) == 0 && !AiHasSupplyNeighbour(unit)) return Verdict::kSpare;
    if (p_ == PLAYER_JAP) return Verdict::kStay;
    if (transport) return Verdict::kSpare;
    if (!Outmatched(area)) return Verdict::kStay;
    SetAiGarrisonWant(area, gUnits[unit].type, 0);
    if (AiGarrisonWant(area, UNIT_TRANSPORT_FLEET) > 1) SetAiGarrisonWant(area, UNIT_TRANSPORT_FLEET, 1);
    return Verdict::kAskAgain;
  }

  // Steps 13 to 17: whether the unit stays, is spare or ends here. The wants
  // are lowered at most once; the unit is then spare.
  Verdict StayOrGo(uint32_t unit) {
    for (int round = 0; round < 2; ++round) {
      const uint32_t area = gUnits[unit].area;
      if (!MayMove(unit, area)) return Verdict::kEnd;
      if (round == 1) return Verdict::kSpare;
      const uint32_t type = gUnits[unit].type;
      if (Count(area, p_, type) > AiGarrisonWant(area, type)) return Verdict::kSpare;
      const Verdict v = Wanted(unit, area);
      if (v != Verdict::kAskAgain) return v;
    }
    return Verdict::kSpare;
  }

  static bool Leaves(uint32_t unit) {
    switch (gUnits[unit].type) {
      case UNIT_CARRIER_FLEET:
      case UNIT_HEAVY_FLEET:
      case UNIT_LIGHT_FLEET:
        return true;
      case UNIT_TRANSPORT_FLEET:
        return CanUndoLastStep(unit) || LentNoCapacity(unit);
      case UNIT_SUBMARINE_FLEET:
        return static_cast<int64_t>(gUnits[unit].torpedoes) >= GetUnitAttribute(unit, ATTR_TORPEDO_ATTACK);
      default:
        return false;
    }
  }

  // Step 20: a ship that sailed away from the focus this turn is taken back
  // first. False when the unit stands at the focus or the second target.
  bool TakeBackDetour(uint32_t unit, uint32_t area) {
    if (area == gAiFocusArea || area == gAiJointTargets[1]) return false;
    const UnitRecord& u = gUnits[unit];
    const bool awayFromFocus = Distance(area, gAiFocusArea) > Distance(u.homeArea, gAiFocusArea);
    if (awayFromFocus && Is(unit, UNIT_TRANSPORT_FLEET) && u.transportUsed == 0 && u.amphibiousUsed == 0) {
      UndoUnitMove(unit, false, 0, true);
      UndoUnitMove(unit, false, 0, true);
    } else if (awayFromFocus || gAiNationFilter == 2) {
      UndoUnitMove(unit, false, 0, false);
    }
    return true;
  }

  uint32_t Destination(uint32_t unit, uint32_t area) {
    uint32_t to = AiChooseReturnArea(p_, gAiFocusArea, area, unit, conditions_);
    if (LandWithoutPort(to)) to = AiSeaNeighbourToward(to, gAiReturnArea, p_);
    if (Is(unit, UNIT_TRANSPORT_FLEET) && !AiUnitReserved(unit) && Sea(to)) to = AiOwnPortNeighbour(to, p_);
    return to;
  }

  // Steps 22 to 25. `area` is where the unit stood before any take-back.
  void Sail(uint32_t unit, uint32_t area, uint32_t to) {
    if (to < 1 || !IsMapArea(to)) return;  // no destination: nothing moves
    UnitRecord& u = gUnits[unit];
    const bool transport = Is(unit, UNIT_TRANSPORT_FLEET);
    if (to != area && !SailTo(unit, area, to)) return;  // the fallback move ended the turn unmarked
    if (transport) u.convoyRoute = AI_CONVOY_RESERVED;
  }

  // False only after the unmarked fallback move of step 23.
  bool SailTo(uint32_t unit, uint32_t area, uint32_t to) {
    UnitRecord& u = gUnits[unit];
    if (to == u.homeArea && static_cast<int64_t>(u.movementUsed) <= Speed(unit) / 2 &&
        MoveUnit(unit, u.area, to, AI_MODE_NAVAL, AI_MOVE_FLAGS, 0)) {
      return true;
    }
    int32_t mode = static_cast<int32_t>(AI_MODE_NAVAL);
    if (CanMoveUnit(unit, u.area, to, &mode, nullptr, nullptr, AI_MOVE_FLAGS, nullptr)) {
      if (MoveUnit(unit, u.area, to, AI_MODE_NAVAL, AI_MOVE_FLAGS, 0)) {
        ShowReturning(unit, to);
        if (Is(unit, UNIT_SUBMARINE_FLEET) && Sea(u.area)) SupplyUnit(unit, u.area, u.homeArea, 0, true, false, 0, true);
        return true;
      }
      if (MoveUnit(unit, u.area, to, AI_MODE_NAVAL, 0, 0)) return false;
    }
    FallBack(unit, area, to);
    return true;
  }

  // Step 24: a ship that could not sail by the check goes as far as it
  // reaches, and where it stays exposed it is put into the destination; one
  // that cannot reach goes home when home is within reach.
  void FallBack(uint32_t unit, uint32_t area, uint32_t to) {
    UnitRecord& u = gUnits[unit];
    const bool submarine = Is(unit, UNIT_SUBMARINE_FLEET);
    const int64_t r = Reach(unit);
    if (Distance(u.area, to) <= r && !submarine) {
      AiMoveUnitAnyRoute(unit, u.takenAreaFlag != 0 ? u.homeArea : to);
      if (u.area != to && !(AiSeaAreaHeld(u.area, p_, e1_) && AiSeaAreaHeld(u.area, p_, e2_))) {
        PlaceUnit(unit, to, false, true);
      }
    } else if (Distance(u.area, to) <= r && !HasPort(area)) {
      const uint32_t port = AiFindPortForShip(unit, to);
      if (port >= 1) AiMoveUnitAnyRoute(unit, port);
    } else if (Distance(u.area, u.homeArea) <= r && !submarine && IsMapArea(u.homeArea)) {
      PlaceUnit(unit, u.homeArea, false, true);
    }
  }

  void Handle(uint32_t unit) {
    if (!Selected(unit) || HeldForTask(unit)) return;
    UnitRecord& u = gUnits[unit];
    if (p_ == PLAYER_UN && Is(unit, UNIT_CARRIER_FLEET) && (u.area == 357 || u.area == 358)) {
      Sail(unit, u.area, kCarrierStation);
      return;
    }
    if (FilteredOut(unit)) return;
    const uint32_t base = AiChooseReturnArea(p_, u.homeArea, u.area, unit, conditions_);
    if (Is(unit, UNIT_TRANSPORT_FLEET) && Sea(u.area)) EmptyTransport(unit, base);
    if (u.convoyRoute > 0) return;
    if (Is(unit, UNIT_CARRIER_FLEET)) {
      const uint32_t cargo = FirstCarried(unit);
      if (cargo != 0) PlaceUnit(cargo, u.area, false, true);
    } else if (Is(unit, UNIT_TRANSPORT_FLEET) && p_ != PLAYER_GER && !SettleTransport(unit)) {
      return;
    }
    const uint32_t area = u.area;
    if (StayOrGo(unit) != Verdict::kSpare || !Leaves(unit)) return;
    if (p_ == PLAYER_JAP || p_ == PLAYER_UN) {
      u.supplied = 1;
      u.fueled = 1;
    }
    if (!TakeBackDetour(unit, area)) return;
    Sail(unit, area, Destination(unit, area));
  }

  uint32_t p_;
  uint32_t e1_ = 0;
  uint32_t e2_ = 0;
  uint32_t transportTo_ = 0;
  AiReturnConditions conditions_;
  std::array<bool, AREA_SLOTS> reachFilled_{};
};

}  // namespace

uint32_t AiChooseReturnArea(uint32_t player, uint32_t defaultArea, uint32_t area, uint32_t unit,
                            AiReturnConditions& conditions) {
  if (unit == 0 || unit >= UNIT_SLOTS) return defaultArea;
  uint32_t base = 0;
  switch (player) {
    case PLAYER_UN:
      base = PostWarGame() ? PostWarBase(unit, conditions) : WesternAlliedBase(defaultArea, area, unit);
      break;
    case PLAYER_GER:
      base = GermanBase(area, unit, conditions);
      break;
    case PLAYER_JAP:
      base = JapaneseBase();
      break;
    default:
      break;
  }
  return base != 0 ? base : defaultArea;
}

void AiReturnUnits(uint32_t player) {
  if (!IsPlayer(player)) return;
  RegroupPass(player).Run();
}

/*
 * Carries out the fall of France in one call that acts once per game. It first counts the foreign
 * Western Allied units in the southern areas, then changes the diplomacy, walks the unit table and
 * only afterwards changes the areas' owners. That order matters: the unit pass recognises French
 * soil by the areas' old nation, and both the pass and the later area step rely on the counts
 * taken at the start. Escaped French units are tallied by type during the pass and rebuilt in
 * England after it.
 */
#include "rules/politics/vichy.h"

#include <algorithm>
#include <cstdint>

#include "engine/printf.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/politics/politics_util.h"
#include "rules/movement/area_distance.h"

namespace {

using politics::IsArea;

constexpr uint32_t kGermany = PLAYER_GER;
constexpr uint32_t kJapan = PLAYER_JAP;
constexpr uint32_t kWesternAllies = PLAYER_UN;
constexpr uint32_t kItaly = 3;
constexpr uint32_t kFrance = 11;
constexpr uint32_t kVichy = 21;
constexpr uint32_t kSiam = 24;
constexpr uint32_t kParis = 62;
constexpr uint32_t kNorthFrance = 63;
constexpr uint32_t kEastFrance = 64;
constexpr uint32_t kEngland = 25;
constexpr uint32_t kChannelWest = 23;
constexpr uint32_t kChannelEast = 26;
constexpr uint32_t kFreeFrenchA = 84;
constexpr uint32_t kFreeFrenchB = 139;
constexpr uint32_t kIndochina = 193;
constexpr uint32_t kSiamArea = 173;
constexpr uint32_t kLastYear = 1942;
constexpr int32_t kInstallationKind = 5;
constexpr int32_t kItalyDieSlot = 25;

// One area that may turn Vichy and the garrison it then receives. The row's index is also its
// index in Pass::blocking, so the two must keep the same order.
struct VichyRow {
  uint32_t area;
  uint32_t infantry, artillery, flak;
};
constexpr VichyRow kRows[] = {{62, 2, 1, 1}, {50, 1, 0, 0}, {51, 1, 0, 0}, {53, 1, 0, 0}, {60, 0, 0, 0}, {52, 0, 0, 0}};
constexpr size_t kRowCount = std::size(kRows);

int32_t Kind(uint32_t unit) { return GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT, true); }

bool FrenchLand(uint32_t area) { return IsArea(area) && !politics::IsSea(area) && gAreas[area].nation == kFrance; }

int32_t RowOf(uint32_t area) {
  for (size_t i = 0; i < kRowCount; ++i) {
    if (kRows[i].area == area) return static_cast<int32_t>(i);
  }
  return -1;
}

bool OwnedBy(uint32_t area, uint32_t player) { return IsArea(area) && gAreas[area].owner == player; }

// Tells the peers before the slot is deleted.
void Destroy(uint32_t unit) {
  gGameHooks.NetSendUnitDestroyed(unit, 0);
  DeleteUnit(unit, true, true);
}

struct Pass {
  // Filled before anything moves and not lowered later, so a unit evacuated from an area still
  // keeps that area from turning.
  uint32_t blocking[kRowCount] = {};
  bool held62 = false;
  uint32_t freeFrench[UNIT_TYPE_SLOTS] = {};

  bool VichyArea(uint32_t area) const {
    const int32_t row = RowOf(area);
    return held62 && row >= 0 && blocking[row] == 0;
  }
};

// A foreign Western Allied unit other than militia or supply blocks its own row only. One such
// infantry unit in area 50 makes blocking[1] equal to 1: area 50 stays Allied while area 51 can
// still turn.
void CountBlocking(Pass& pass) {
  const uint32_t end = politics::UnitEnd();
  for (uint32_t u = 1; u < end; ++u) {
    if (!IsLiveUnit(u)) continue;
    const UnitRecord& unit = gUnits[u];
    if (!FrenchLand(unit.area) || unit.owner != kWesternAllies || unit.nation == kFrance) continue;
    if (unit.type == UNIT_MILITIA || unit.type == UNIT_SUPPLY) continue;
    const int32_t row = RowOf(unit.area);
    if (row >= 0) ++pass.blocking[row];
  }
  pass.held62 = OwnedBy(kParis, kWesternAllies);
}

// Transport fleets in either sea will do, but England must be in Western Allied hands. The fleets
// are not used up, so one fleet serves any number of evacuated units.
bool TransportsAtHand() {
  int64_t fleets = 0;
  for (uint32_t sea : {kChannelWest, kChannelEast}) {
    if (IsArea(sea)) fleets += gAreas[sea].unitCount[UNIT_TRANSPORT_FLEET][kWesternAllies];
  }
  return OwnedBy(kEngland, kWesternAllies) && fleets > 0;
}

// One unit of the pass; true when it was changed and not destroyed.
bool PassUnit(Pass& pass, uint32_t u) {
  UnitRecord& unit = gUnits[u];
  const uint32_t a = unit.area;
  bool moved = false;
  if (FrenchLand(a) && unit.owner == kWesternAllies && unit.nation != kFrance) {
    if (pass.VichyArea(a) || a == kParis || a == kNorthFrance || a == kEastFrance) {
      // Militia and supply units do not roll. The others escape on 0 to 49, an even chance, and
      // the transports are looked up only after a successful roll. A unit that fails any of these
      // tests is marked damaged instead.
      if (unit.type != UNIT_MILITIA && unit.type != UNIT_SUPPLY && RandomBelow(gRandom, 100) < 50 && TransportsAtHand()) {
        PlaceUnit(u, kEngland, false, true);
      } else {
        unit.damage = 1;
      }
      moved = true;
    }
  } else if (FrenchLand(a) && Kind(u) == kInstallationKind) {
    // Installations stay in place and change hands with their area. Factories in areas 63 and 64
    // get a German owner but keep their nation.
    if (a == kNorthFrance || a == kEastFrance) {
      unit.owner = kGermany;
      if (unit.type != UNIT_FACTORY) unit.nation = kGermany;
      moved = true;
    } else if (a == kFreeFrenchA || a == kFreeFrenchB) {
      unit.nation = kFrance;
      unit.owner = kWesternAllies;
      moved = true;
    } else if (a == kIndochina) {
      unit.nation = kJapan;
      unit.owner = kJapan;
      moved = true;
    } else if (pass.VichyArea(a)) {
      unit.nation = kVichy;
      unit.owner = PLAYER_NEU;
      moved = true;
    }
  }
  // Applies to French units wherever they stand, not just in France. Installations are exempt, so
  // a factory that kept its French nation above survives.
  if (unit.nation == kFrance && Kind(u) != kInstallationKind) {
    // Land and naval units may escape: on a roll of 20 or less at sea, of 50
    // or less on land.
    const int32_t kind = Kind(u);
    if (kind >= 2 && kind <= 4) {
      const bool atSea = IsArea(unit.area) && politics::IsSea(unit.area);
      if (RandomFromOne(gRandom, 100) <= (atSea ? 20 : 50) && unit.type < UNIT_TYPE_SLOTS) ++pass.freeFrench[unit.type];
    }
    // The unit goes whatever the roll said, since an escape is only a tally to be rebuilt later.
    // Returning false keeps the caller from broadcasting a deleted slot.
    Destroy(u);
    return false;
  }
  return moved;
}

void Announce(const char16_t* format, const char16_t* a, const char16_t* b) {
  char16_t text[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, text, format, a, b);
  politics::Report(text, true);
}

}  // namespace

void CreateVichy() {
  Pass pass;
  CountBlocking(pass);
  const bool taken = OwnedBy(kParis, kGermany) || OwnedBy(kNorthFrance, kGermany) || OwnedBy(kEastFrance, kGermany);
  if (!taken || gVichyCreated != 0 || gYear >= kLastYear) return;
  // Raised before the hooks below run, so a nested call returns at the test above.
  gVichyCreated = 1;
  NationRecord& vichy = gNations[kVichy];
  vichy.controller = PLAYER_NEU;
  gNeutralStatus.leaning[kVichy] = 1;
  vichy.atWar[kWesternAllies] = 0;
  vichy.atWar[PLAYER_SOV] = 0;
  gNetHooks.NetSendNationRecord(kVichy);
  if (IsArea(kEastFrance)) {
    if (gAreas[kEastFrance].fort > 0) --gAreas[kEastFrance].fort;
    gNetHooks.NetSendAreaRecord(-1, kEastFrance, 0);
  }
  // Code 4 is the Vichy reason of the readiness rules, which take its amounts from their own
  // table, hence the zeros.
  gTurnHooks.ChangeUsWarReadiness(4, 0, 0, 0, nullptr);
  gTurnHooks.ChangeSovietWarReadiness(4, 0, 0, 0, nullptr);
  // The die is rolled only for a neutral Italy with leaning exactly 1. Success moves the leaning
  // to 0 and sets the pending flag; the controller is not changed here.
  if (gNations[kItaly].controller == PLAYER_NEU && gNeutralStatus.leaning[kItaly] == 1 &&
      gTurnHooks.RollDieSlot(kItalyDieSlot) < 33) {
    gNeutralStatus.leaning[kItaly] = 0;
    gPendingItalyAdmission = 1;
  }
  const uint32_t siam = gNeutralStatus.leaning[kSiam];
  // Only leanings 3 to 5 are pulled over: 4 becomes 2, while 6 and anything already at 2 or below
  // stay as they are.
  if (gNations[kSiam].controller == PLAYER_NEU && OwnedBy(kSiamArea, PLAYER_NEU) && siam >= 3 && siam <= 5) {
    gNeutralStatus.leaning[kSiam] = 2;
    Announce(u"@4002@%s is now %s", u"@4123@Siam", u"@4151@Axis Leaning");
  }

  const uint32_t end = politics::UnitEnd();
  for (uint32_t u = 1; u < end; ++u) {
    if (!IsLiveUnit(u) || gUnits[u].owner == kGermany) continue;
    if (PassUnit(pass, u)) gNetHooks.NetBroadcastUnit(u);
  }
  // Deals with the units the pass has just marked damaged. Western Allied units still in areas 62
  // to 64 after this are destroyed, so it has to come before that sweep.
  gPoliticalEventHooks.SendDamagedUnitsToRepair();
  for (uint32_t area : {kParis, kNorthFrance, kEastFrance}) {
    for (uint32_t u : politics::UnitsStandingIn(IsArea(area) ? area : 0)) {
      if (gUnits[u].owner == kWesternAllies && Kind(u) != kInstallationKind) Destroy(u);
    }
  }
  // Rebuilding waits until the pass is over, because a new French unit in a slot not yet visited
  // would be dissolved in its turn. Three infantry escapes give three infantry in England.
  for (uint32_t type = 0; type < UNIT_TYPE_SLOTS; ++type) {
    for (uint32_t i = 0; i < pass.freeFrench[type] && IsArea(kEngland); ++i) {
      CreateUnits(type, kWesternAllies, kFrance, kEngland, false, false, 0);
    }
  }
  // Both areas become German even if only one of the three was taken. Area 62 is left out because
  // its fate depends on the rows below.
  for (uint32_t area : {kNorthFrance, kEastFrance}) {
    if (!IsArea(area)) continue;
    gAreas[area].owner = kGermany;
    ClearDistancesAfterOwnerChange(area);
  }
  if (IsArea(kIndochina)) {
    gAreas[kIndochina].owner = kJapan;
    gAreas[kIndochina].nation = kJapan;
    ClearDistancesAfterOwnerChange(kIndochina);
  }
  for (uint32_t area : {kNorthFrance, kIndochina}) {
    if (IsArea(area)) gNetHooks.NetSendAreaRecord(-1, area, 0);
  }
  if (pass.held62) {
    for (size_t i = 0; i < kRowCount; ++i) {
      const VichyRow& row = kRows[i];
      // Tests the present owner but the old count. A foreign unit evacuated from area 62 has left
      // it, yet its count of 1 still keeps the area from turning.
      if (!OwnedBy(row.area, kWesternAllies) || pass.blocking[i] != 0) continue;
      AreaRecord& a = gAreas[row.area];
      a.nation = kVichy;
      a.owner = PLAYER_NEU;
      ClearDistancesAfterOwnerChange(row.area);
      a.frozen = 0;
      a.frozenCount = 0;
      gNetHooks.NetSendAreaRecord(-1, row.area, 0);
      // Area 62 gets two infantry, one artillery and one flak, areas 50, 51 and 53 one infantry
      // each, and areas 60 and 52 nothing.
      const uint32_t garrison[][2] = {{UNIT_INFANTRY, row.infantry}, {UNIT_ARTILLERY, row.artillery}, {UNIT_FLAK, row.flak}};
      for (const auto& g : garrison) {
        for (uint32_t k = 0; k < g[1]; ++k) CreateUnits(g[0], PLAYER_NEU, kVichy, row.area, false, false, 0);
      }
    }
  }
  // Sent last so that the peers receive the leanings changed above in one piece.
  politics::SendPoliticalBlock();
}

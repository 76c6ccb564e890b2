// Random sequences of unit operations checked against a small reference
// model of where every unit stands and what carries it. After each operation
// the area lists, cargo lists, hand and carrier numbers must agree with the
// model, and no list may be found damaged.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "tests/game/game_fixture.h"

namespace {

struct ModelUnit {
  uint32_t area = 0;     // 0: off the map (or in the hand)
  uint32_t carrier = 0;  // 0: aboard nothing
};

class UnitListModel : public GameWorld {
 protected:
  std::map<uint32_t, ModelUnit> model;
  uint32_t held = 0;
  uint32_t heldArea = 0;
  std::mt19937 rng;

  uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); }
  uint32_t AnyUnit() {
    auto it = model.begin();
    std::advance(it, Pick(static_cast<uint32_t>(model.size())));
    return it->first;
  }
  bool CarriesInModel(uint32_t c) const {
    return std::any_of(model.begin(), model.end(), [c](const auto& e) { return e.second.carrier == c; });
  }
  std::vector<uint32_t> ModelCargo(uint32_t c) const {
    std::vector<uint32_t> out;
    for (const auto& [id, m] : model) {
      if (m.carrier == c) out.push_back(id);
    }
    return out;
  }
  // The area a unit counts as standing in: the hand's area for the held unit.
  uint32_t StandsIn(uint32_t id) const { return id == held ? heldArea : model.at(id).area; }

  void Forget(uint32_t id) {
    model.erase(id);
    if (id == held) held = heldArea = 0;
  }

  void ModelDelete(uint32_t id) {
    const uint32_t type = gUnits[id].type;
    const uint32_t area = StandsIn(id);
    const bool inPort = type == UNIT_CARRIER_FLEET && area >= 1 && gAreas[area].kind != AREA_KIND_SEA;
    for (uint32_t c : ModelCargo(id)) {
      if (inPort) {
        model[c].carrier = 0;
      } else {
        Forget(c);
      }
    }
    Forget(id);
  }

  void ModelPlace(uint32_t id, uint32_t area) {
    const uint32_t old = StandsIn(id);
    if (id != held && model[id].area == area) return;
    if (area == 0) {
      for (uint32_t c : ModelCargo(id)) Forget(c);
    } else {
      for (uint32_t c : ModelCargo(id)) {
        if (c != held && model[c].area == old) model[c].area = area;
      }
    }
    model[id].area = area;
  }

  // Units the real table holds that the model does not know: copies split
  // off a stack. They stand where the stack stood, aboard the carrier given.
  void AdoptCopies(uint32_t area, uint32_t carrier) {
    for (uint32_t id = 2; id < gUnitCount; ++id) {
      if (IsLiveUnit(id) && model.count(id) == 0) model[id] = ModelUnit{area, carrier};
    }
  }

  void Step() {
    const uint32_t unit = model.empty() ? 0 : AnyUnit();
    const uint32_t area = 1 + Pick(7);
    switch (Pick(model.size() < 6 ? 2 : 9)) {
      case 0:
      case 1: {
        static const uint32_t kTypes[] = {UNIT_INFANTRY, UNIT_ARMOR, UNIT_TRANSPORT_FLEET, UNIT_CARRIER_FLEET,
                                          UNIT_CARRIER_AIRGROUP, UNIT_HEAVY_FLEET};
        const uint32_t id = Make(kTypes[Pick(6)], Pick(2) == 0 ? PLAYER_GER : PLAYER_JAP, area);
        model[id] = ModelUnit{area, 0};
        break;
      }
      case 2: {
        if (unit == held) break;
        const uint32_t target = Pick(5) == 0 ? 0 : area;
        ModelPlace(unit, target);
        PlaceUnit(unit, target, true, Pick(2) == 0);
        break;
      }
      case 3:
        ModelDelete(unit);
        DeleteUnit(unit, Pick(2) == 0, Pick(2) == 0);
        break;
      case 4: {
        const uint32_t carrier = AnyUnit();
        const bool refused = carrier == unit || model[carrier].carrier != 0 || CarriesInModel(unit);
        LoadOnto(carrier, unit);
        if (!refused) model[unit].carrier = carrier;
        break;
      }
      case 5: {
        // A stack of three is unloaded: the two copies stay aboard when the
        // carrier stands where the stack stands, else they leave with it.
        const uint32_t carrier = model[unit].carrier;
        if (carrier == 0 || unit == held) break;
        gUnits[unit].multiplicity = 3;
        LoadOnto(0, unit);
        model[unit].carrier = 0;
        AdoptCopies(model[unit].area, StandsIn(carrier) == model[unit].area ? carrier : 0);
        break;
      }
      case 6:
        if (held != 0 || model[unit].area == 0) break;
        PickUpUnit(unit, false);
        held = unit;
        heldArea = model[unit].area;
        model[unit].area = 0;
        break;
      case 7:
        if (held == 0) break;
        {
          const uint32_t target = Pick(4) == 0 ? 0 : area;
          const uint32_t dropped = held;
          const uint32_t to = target == 0 ? heldArea : target;
          DropHeldUnit(target, false);
          ModelPlace(dropped, to);
          held = heldArea = 0;
        }
        break;
      case 8:
        WalkDeletingCarriers(area);
        break;
    }
  }

  // A walk that deletes every carrier it meets (its cargo goes with it at sea).
  void WalkDeletingCarriers(uint32_t area) {
    const std::vector<uint32_t> before = WalkArea(area);
    std::vector<uint32_t> seen;
    UnitWalk walk;
    InitUnitWalk(walk);
    while (uint32_t u = NextAreaUnit(walk, area, 0, 0, 0)) {
      seen.push_back(u);
      if (seen.size() > before.size()) break;
      if (CarriesInModel(u)) {
        ModelDelete(u);
        DeleteUnit(u, false, false);
      }
    }
    const std::vector<uint32_t> after = WalkArea(area);
    std::set<uint32_t> visited(seen.begin(), seen.end());
    EXPECT_EQ(visited.size(), seen.size()) << "a unit was returned twice";
    for (uint32_t u : after) {
      if (std::count(before.begin(), before.end(), u) != 0) {
        EXPECT_EQ(visited.count(u), 1u) << "missed " << u;
      }
    }
  }

  void Check() {
    for (uint32_t area = 1; area < gAreaCount; ++area) {
      std::vector<uint32_t> expected;
      for (const auto& [id, m] : model) {
        if (m.area == area && id != held) expected.push_back(id);
      }
      std::vector<uint32_t> walked = WalkArea(area);
      std::sort(walked.begin(), walked.end());
      ASSERT_EQ(walked, expected) << "area " << area;
      ExpectAreaListConsistent(area);
    }
    if (held != 0) {
      ASSERT_EQ(gSelection.heldUnit, held);
      ASSERT_EQ(WalkArea(heldArea, UNIT_WALK_HELD).back(), held);
    }
    std::map<uint32_t, uint32_t> number;  // owner -> carriers numbered so far
    for (const auto& [id, m] : model) {
      ASSERT_TRUE(IsLiveUnit(id)) << id;
      ASSERT_EQ(gUnits[id].area, m.area) << id;
      ASSERT_EQ(CarrierOf(id), m.carrier) << id;
      std::vector<uint32_t> cargo = WalkCargo(id);
      std::sort(cargo.begin(), cargo.end());
      ASSERT_EQ(cargo, ModelCargo(id)) << "cargo of " << id;
      const uint32_t expectedNumber = cargo.empty() ? 0 : ++number[gUnits[id].owner];
      ASSERT_EQ(gUnits[id].carrierNumber, expectedNumber) << id;
    }
    for (uint32_t id = 2; id < gUnitCount; ++id) {
      if (model.count(id) == 0) {
        ASSERT_EQ(gUnits[id].type, UNIT_FREE_SLOT) << id;
      }
    }
    ASSERT_EQ(gUnitListDamageCount, 0u);
  }
};

TEST_F(UnitListModel, RandomOperationsKeepTheListsAsTheModelSays) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    SetUp();
    model.clear();
    held = heldArea = 0;
    rng.seed(seed);
    for (int step = 0; step < 150; ++step) {
      Step();
      Check();
      if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
  }
}

}  // namespace

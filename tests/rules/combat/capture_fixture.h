#pragma once
// A small front for the capture, partisan and repair tests, on the
// movement tests' map helpers (real move checks and path searches):
//
//   German land 1 - 2 - 3 - 4 - 5 - 6 (nation 1, controller Germany), all
//   visible; 1 has a factory with output 4, 4 a factory with output 2 and a
//   port on sea 10; seas 10 - 11 - ... - 29 run in a line from 4's coast;
//   a German rail line in each German area. Soviet land 7 (nation 3) lies beyond 6. Installations (types
//   17-21) do not fight (class 5); submarines are Type of unit 4. A surface
//   fleet pays 2 a sea step, a submarine less.
//
// The hooks record what the rules told the network and the interface;
// every message pop-up text is kept.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../movement_fixture.h"
#include "engine/random.h"
#include "game/save/battle_state.h"
#include "game/state/state_queries.h"
#include "rules/combat/combat_services.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/message_log.h"

struct CombatLog {
  std::vector<std::u16string> popups;
  std::vector<uint32_t> sentAreas;
  std::vector<uint32_t> sentNations;
  std::vector<uint32_t> broadcast;
  std::vector<std::u16string> peerLines;
  std::vector<uint32_t> cues;
  std::vector<int32_t> usReadiness;
  std::vector<int32_t> sovietReadiness;
  int32_t answer = 1;  // the networked yes/no question
  uint32_t questions = 0;
};
inline CombatLog gCombatLog;

class CombatFront : public MovementMap {
 protected:
  void SetUp() override {
    MovementMap::SetUp();
    for (uint32_t t = UNIT_RAIL_LINE; t <= UNIT_RESEARCH_POINT; ++t) SetTypeValue(t, ATTR_CLASS, 5);
    SetTypeValue(UNIT_SUBMARINE_FLEET, ATTR_TYPE_OF_UNIT, 4);
    gCombatLog = CombatLog{};
    ClearMessages();
    ResetCombatServiceHooks();
    ResetPoliticalEventHooks();
    ResetInterfaceHooks();
    ResetNetHooks();
    gCombatServiceHooks.ShowBattleCue = [](uint32_t area) { gCombatLog.cues.push_back(area); };
    gPoliticalEventHooks.ShowMessagePopup = [](const char16_t* text) { gCombatLog.popups.emplace_back(text); };
    gPoliticalEventHooks.AskYesNoNetworked = [](const char16_t*) {
      ++gCombatLog.questions;
      return gCombatLog.answer;
    };
    gNetHooks.NetSendAreaRecord = [](int32_t, uint32_t area, int32_t) { gCombatLog.sentAreas.push_back(area); };
    gNetHooks.NetSendNationRecord = [](uint32_t n) { gCombatLog.sentNations.push_back(n); };
    gNetHooks.NetBroadcastUnit = [](uint32_t u) { gCombatLog.broadcast.push_back(u); };
    gNetHooks.NetSendLogLine = [](const char16_t* text, uint32_t) { gCombatLog.peerLines.emplace_back(text); };
    gTurnHooks.ChangeUsWarReadiness = [](int32_t code, int32_t, int32_t, int32_t, const char16_t*) {
      gCombatLog.usReadiness.push_back(code);
      return true;
    };
    gTurnHooks.ChangeSovietWarReadiness = [](int32_t code, int32_t, int32_t, int32_t, const char16_t*) {
      gCombatLog.sovietReadiness.push_back(code);
      return true;
    };
    gTurnHooks.UpdateSupplyNetwork = [](uint32_t) {};
    gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = 1;
    gPlayerList[PLAYER_GER] = 1;
    gPlayerList[PLAYER_SOV] = 3;
    gPlayerList[PLAYER_UN] = 9;
    gNations[1].controller = PLAYER_GER;
    gNations[3].controller = PLAYER_SOV;
    gNations[9].controller = PLAYER_UN;
    for (uint32_t a = 1; a <= 6; ++a) {
      Area(a, PLAYER_GER, 2);
      gAreas[a].population = 1;
    }
    Area(7, PLAYER_SOV, 2);
    gAreas[7].nation = 3;
    for (uint32_t a = 1; a < 7; ++a) Link(a, a + 1);
    for (uint32_t s = 10; s <= 29; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      if (s > 10) Link(s - 1, s);
    }
    Link(4, 10, 3);
    SetPorts(4, {10});
    gAreas[1].factoryOutput = 4;
    gAreas[4].factoryOutput = 2;
    gAreas[4].coastalFactoryOutput = 2;
    for (uint32_t a = 1; a < gAreaCount; ++a) {
      for (uint32_t p = 0; p < PLAYER_COUNT; ++p) gAreas[a].visibleTo[p] = 1;
    }
    for (uint32_t t = 1; t <= 21; ++t) gBuildRestrict[1][t] = 5;
    for (uint32_t a = 1; a <= 6; ++a) Unit(UNIT_RAIL_LINE, PLAYER_GER, a);
    factoryWest_ = Unit(UNIT_FACTORY, PLAYER_GER, 1);
    factoryPort_ = Unit(UNIT_FACTORY, PLAYER_GER, 4);
    const char16_t* names[] = {u"", u"Carrier air", u"Tactical bomber", u"Heavy bomber", u"Fighter", u"Infantry",
                               u"Militia", u"Airborne", u"Armor", u"Artillery", u"Flak", u"Supply", u"Carrier fleet",
                               u"Heavy fleet", u"Light fleet", u"Transport fleet", u"Submarine fleet", u"Rail line",
                               u"Factory", u"Resource", u"Population", u"Research point"};
    for (uint32_t t = 1; t <= 21; ++t) WideCopyN(gUnitTypeNames[t], 32, names[t]);
    RecomputeAreaStatus(0);
    SeedTwister(gRandom, 7);
  }

  void TearDown() override {
    ResetCombatServiceHooks();
    ResetInterfaceHooks();
    ResetNetHooks();
    ClearMessages();
    MovementMap::TearDown();
  }

  // A fresh seed whose first draws of RandomFromOne (6) are the dice given
  // (0: any value).
  static void SeedForDice(const std::vector<int32_t>& dice) {
    for (uint32_t seed = 1; seed < 50000000; seed += 2) {
      SeedTwister(gRandom, seed);
      bool match = true;
      for (int32_t d : dice) {
        const int32_t drawn = RandomFromOne(gRandom, 6);
        if (d != 0 && drawn != d) {
          match = false;
          break;
        }
      }
      if (match) {
        SeedTwister(gRandom, seed);
        return;
      }
    }
    FAIL() << "no seed gives those dice";
  }

  // The texts of the event message list.
  static std::vector<std::u16string> Messages() {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < gMessageList.count; ++i) out.emplace_back(GetMessageText(i));
    return out;
  }

  // Every live unit stands in the list of its area exactly once (or is off
  // the map under construction), every list holds only live units of that
  // area, and no list was found damaged.
  static void ExpectUnitsAccountedFor() {
    std::vector<uint32_t> seen(UNIT_SLOTS, 0);
    for (uint32_t a = 1; a < gAreaCount; ++a) {
      ExpectAreaListConsistent(a);
      uint32_t at = gAreas[a].link[0].next;
      uint32_t steps = 0;
      while (at != 0 && steps++ < UNIT_SLOTS) {
        EXPECT_TRUE(IsLiveUnit(at)) << "area " << a << " lists a dead unit " << at;
        ++seen[at];
        at = gUnits[at].link[0].next;
      }
    }
    for (uint32_t u = 2; u < UnitLimit(); ++u) {
      if (!IsLiveUnit(u)) continue;
      if (gUnits[u].area == 0) {
        EXPECT_EQ(seen[u], 0u) << "unit " << u;
        EXPECT_GT(gUnits[u].buildArea, 0u) << "unit " << u << " is neither on the map nor being built";
      } else {
        EXPECT_EQ(seen[u], 1u) << "unit " << u;
      }
      const uint32_t carrier = CarrierOf(u);
      if (carrier != 0) {
        EXPECT_TRUE(IsLiveUnit(carrier)) << "unit " << u;
        EXPECT_EQ(gUnits[carrier].area, gUnits[u].area) << "unit " << u;
      }
    }
    EXPECT_EQ(gUnitListDamageCount, 0u);
  }

  // The live units, by id.
  static std::set<uint32_t> LiveUnits() {
    std::set<uint32_t> out;
    for (uint32_t u = 2; u < UnitLimit(); ++u) {
      if (IsLiveUnit(u)) out.insert(u);
    }
    return out;
  }

  uint32_t factoryWest_ = 0;
  uint32_t factoryPort_ = 0;
};

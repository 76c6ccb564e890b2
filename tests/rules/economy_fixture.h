#pragma once
// The small map of the game-state tests with the economy's hooks recorded:
// lines sent to the peers, area records sent, logged pop-ups. Area names are
// set so that report lines can be read.

#include <string>
#include <vector>

#include "../game/small_map_fixture.h"
#include "message_texts.h"
#include "game/records/research_tables.h"
#include "rules/economy/economy_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"

struct EconomyLog {
  std::vector<std::u16string> netLines;
  std::vector<uint32_t> areaRecords;
  std::vector<std::u16string> popups;
};
inline EconomyLog gEconomyLog;

inline std::string Narrow8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

inline std::vector<std::string> MessageTexts() {
  std::vector<std::string> out;
  for (const std::u16string& text : Messages()) out.push_back(Narrow8(text));
  return out;
}

class EconomyMap : public SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    std::memset(gResearchCost, 0, sizeof gResearchCost);
    std::memset(gResearchAdjust, 0, sizeof gResearchAdjust);
    ResetTurnHooks();
    ResetNetHooks();
    ResetInterfaceHooks();
    ClearMessages();
    gEconomyLog = EconomyLog{};
    gNetHooks.NetSendLogLine = [](const char16_t* line, uint32_t) { gEconomyLog.netLines.emplace_back(line); };
    gNetHooks.NetSendAreaRecord = [](int32_t, uint32_t area, int32_t) { gEconomyLog.areaRecords.push_back(area); };
    gInterfaceHooks.ShowMessagePopupLogged = [](const char16_t* t) { gEconomyLog.popups.emplace_back(t); };
    const char16_t* names[] = {u"", u"Berlin", u"Ruhr", u"Poland", u"North Sea", u"London",
                               u"Scotland", u"Channel", u"Norway", u"Belgium", u"Paris"};
    for (uint32_t a = 1; a <= 10; ++a) {
      std::u16string n = names[a];
      std::copy(n.begin(), n.end(), gAreas[a].name);
      gAreas[a].name[n.size()] = 0;
    }
    gPhase = 5;
    gCurrentPlayer = PLAYER_GER;
  }

  void TearDown() override {
    ClearMessages();
    ResetInterfaceHooks();
    ResetNetHooks();
    ResetTurnHooks();
    SmallMap::TearDown();
  }

  // A unit of the player under construction in the area with `remaining`
  // still to pay.
  uint32_t Build(uint32_t type, uint32_t area, int32_t remaining, uint32_t owner = PLAYER_GER) {
    const uint32_t id = CreateUnits(type, owner, gAreas[area].nation, area, true, false, 0);
    EXPECT_NE(id, 0u);
    gUnits[id].buildRemaining = static_cast<uint32_t>(remaining);
    return id;
  }

  // Fills every free unit slot; returns the ids taken.
  std::vector<uint32_t> FillUnitTable() {
    std::vector<uint32_t> taken;
    while (uint32_t id = AllocUnit(PLAYER_NEU, UNIT_INFANTRY)) taken.push_back(id);
    return taken;
  }
};

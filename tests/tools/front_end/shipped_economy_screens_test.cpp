// The repair, unit characteristics and production summary screens of a new
// game of the first scenario (July 1939), in the real window on the data set
// the build generates, with the program's own hooks: the game is started
// from the main menu as a person would; in Germany's movement phase its
// installations are damaged, the game bar's repair button opens the repair
// screen (more lines than it shows, so it scrolls) and a button repairs the
// first one for the supplies it costs; the unit data
// button shows Infantry and then Armor; the production summary lists the
// factory areas with their silhouettes. Each screen is saved as a screenshot
// (front_end_artifacts/economy_*.png) to be looked at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/list_widget.h"
#include "engine/screens.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/art_file.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/supply_spending.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/tools/front_end/window_driver.h"
#include "ui/front_end/main_menu.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/game_bar.h"
#include "ui/screens/production_summary.h"
#include "ui/screens/repair_screen.h"
#include "ui/screens/unit_characteristics.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDat = OSTRAVO_MAP_DAT;
constexpr uint32_t kGiveUpMs = 400000;

fs::path gArtifacts;

using window_driver::ClickValue;
using window_driver::Frame;
using window_driver::Shown;

void Shoot(const std::string& name) {
  window_driver::SavePng(Frame(), gArtifacts / "front_end_artifacts", "economy_" + name);
}

std::u16string TextOf(const ListRow* row) {
  std::u16string text;
  for (int32_t c = 0; row != nullptr && c < row->cellCount; ++c) {
    if (row->cells[c].text != nullptr) text += row->cells[c].text;
  }
  return text;
}

const ListRow* RowOf(ListWidget* w, int32_t value) {
  for (int32_t i = 0; i < GetListRowCount(w); ++i) {
    const ListRow* r = GetListRow(w, i);
    if (r != nullptr && r->value == value) return r;
  }
  return nullptr;
}

int32_t SuppliesShown() {
  const std::u16string text = TextOf(RowOf(&gRepairControls, REPAIR_SUPPLIES));
  return text.empty() ? -1 : std::stoi(std::string(text.begin(), text.end()));
}

struct Script {
  int step = 0;
  uint32_t started = 0;
  uint32_t waitUntil = 0;
  std::string failure;
  uint32_t rail = 0;
  int32_t suppliesBefore = -1;
  int32_t suppliesAfter = -1;
  int32_t damageAfter = -1;
  bool infantryShown = false;
  bool armorShown = false;
  int32_t summaryEntries = 0;
  int32_t silhouettes = 0;
};
Script gScript;

void Fail(const std::string& why) {
  gScript.failure = why;
  gScript.step = 99;
  gRunning = 0;
}

// Every German rail line, factory and resource on the map damaged, the
// first (at the top of the list) twice; that one is returned.
uint32_t DamageTheInstallations() {
  uint32_t first = 0;
  for (uint32_t u = 1; u < gUnitCount && u < UNIT_SLOTS; ++u) {
    const UnitRecord& r = gUnits[u];
    if (!IsLiveUnit(u) || r.owner != PLAYER_GER || !IsMapArea(r.area)) continue;
    if (r.type != UNIT_RAIL_LINE && r.type != UNIT_FACTORY && r.type != UNIT_RESOURCE) continue;
    gUnits[u].damage = first == 0 ? 2 : 1;
    if (first == 0) first = u;
  }
  return first;
}

int32_t ScriptStep() {
  const uint32_t now = PlatformMilliseconds();
  if (gScript.started == 0) {
    gScript.started = now;
    PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED);
  }
  if (gScript.step >= 99) return 0;
  if (now - gScript.started > kGiveUpMs) {
    Fail("the script stopped at step " + std::to_string(gScript.step));
    return 0;
  }
  if (static_cast<int32_t>(now - gScript.waitUntil) < 0) return 0;
  gScript.waitUntil = now + 100;
  if (Shown(SCREEN_MESSAGE_POPUP)) return 0;
  switch (gScript.step) {
    case 0:
      if (Shown(SCREEN_LANGUAGE)) {
        PlatformInjectKey(VK_ESCAPE, true);
        PlatformInjectKey(VK_ESCAPE, false);
      } else if (Shown(SCREEN_MAIN_MENU) && ClickValue(&gMainMenuList, MENU_START)) {
        gScript.step = 1;
      }
      break;
    case 1:
      if (Shown(SCREEN_GAME_BAR) && gPhase == PHASE_MOVEMENT && gCurrentPlayer == PLAYER_GER) {
        gScript.rail = DamageTheInstallations();
        if (gScript.rail == 0) {
          Fail("no German installation on the map");
          return 0;
        }
        // Enough supplies for a repair, whichever way the side keeps them.
        if (PlayerBanksSupply(PLAYER_GER)) gBankedSupply[PLAYER_GER] += 2 * SUPPLY_REPAIR_COST;
        if (ClickValue(&gGameBarList, BAR_REPAIR)) gScript.step = 2;
      }
      break;
    case 2:
      if (Shown(SCREEN_REPAIR)) {
        Shoot("repair");
        gScript.suppliesBefore = SuppliesShown();
        if (!ClickValue(&gRepairList, REPAIR_BUTTON_FIRST + static_cast<int32_t>(gScript.rail))) {
          Fail("the first unit's repair button cannot be clicked");
          return 0;
        }
        gScript.step = 3;
      }
      break;
    case 3:
      gScript.damageAfter = gUnits[gScript.rail].damage;
      gScript.suppliesAfter = SuppliesShown();
      Shoot("repair_after");
      if (ClickValue(&gGameBarList, BAR_UNIT_DATA)) gScript.step = 4;
      break;
    case 4:
      if (Shown(SCREEN_UNIT_CHARACTERISTICS)) {
        gScript.infantryShown = gCharacteristicsType == UNIT_INFANTRY;
        Shoot("unit_characteristics_infantry");
        if (ClickValue(&gCharacteristicsList, CHARACTERISTICS_TYPE_FIRST + UNIT_ARMOR)) gScript.step = 5;
      }
      break;
    case 5:
      gScript.armorShown = gCharacteristicsType == UNIT_ARMOR;
      Shoot("unit_characteristics_armor");
      if (ClickValue(&gGameBarList, BAR_PRODUCTION_SUMMARY)) gScript.step = 6;
      break;
    case 6:
      if (Shown(SCREEN_PRODUCTION_SUMMARY)) {
        for (int32_t r = 0; r < GetListRowCount(&gSummaryAreas); ++r) {
          const ListRow* row = GetListRow(&gSummaryAreas, r);
          const int32_t area = row == nullptr ? 0 : row->value - SUMMARY_AREA_NAME_FIRST;
          if (area < 1 || area >= 500) continue;
          ++gScript.summaryEntries;
          for (int32_t c = 0; c < row->cellCount; ++c) {
            if (row->cells[c].picture != 0 && row->cells[c].picture == gAreaImageTextures[area]) {
              ++gScript.silhouettes;
            }
          }
        }
        Shoot("production_summary");
        gScript.step = 99;
        gRunning = 0;
      }
      break;
    default:
      break;
  }
  return 0;
}

TEST(ShippedEconomyScreens, RepairUnitCharacteristicsAndTheSummaryInThe1939Game) {
  ASSERT_TRUE(fs::exists(kDat / "ostravoscenario.txt")) << "the build makes the data set first";
  gArtifacts = fs::current_path();
  const int code = window_driver::RunScriptedGame(kDat, "ostravo_economy_screens", ScriptStep);

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gScript.failure.empty()) << gScript.failure;
  EXPECT_EQ(gScript.damageAfter, 1) << "one damage step repaired";
  EXPECT_GE(gScript.suppliesBefore, SUPPLY_REPAIR_COST);
  EXPECT_EQ(gScript.suppliesAfter, gScript.suppliesBefore - SUPPLY_REPAIR_COST) << "the repair's supplies spent";
  EXPECT_TRUE(gScript.infantryShown);
  EXPECT_TRUE(gScript.armorShown);
  EXPECT_GT(gScript.summaryEntries, 0);
  EXPECT_EQ(gScript.silhouettes, gScript.summaryEntries) << "every factory area with its silhouette";
}

}  // namespace

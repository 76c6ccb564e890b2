/*
 * Puts battles on the map: a unit box, an animation at the area's label point, and the event
 * messages with their video. The rules reach these functions through the hooks that
 * InstallBattleMapCues fills. The same box serves two uses, so an area battle clears the pair of
 * units and a fight between two units clears the area; id 0 closes the box in both cases.
 */
#include "rules/combat/battle_map_cues.h"

#include "engine/animations.h"
#include "engine/screens.h"
#include "game/records/area_record.h"
#include "game/save/battle_state.h"
#include "game/startup/map_geometry.h"
#include "game/startup/region_map.h"
#include "rules/combat/battle_display.h"
#include "rules/combat/capture.h"
#include "rules/combat/combat_hooks.h"
#include "rules/combat/combat_services.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/map_picking.h"

namespace {

constexpr int32_t kMainMapScreen = 2;
constexpr int32_t kSecondUnitBoxScreen = 10;
constexpr int32_t kBattleUnitBoxScreen = 11;
constexpr uint32_t kBattleAnimation = 2;

// The area's label point on the main map in window pixels; false when the
// area is off the view or not an area.
bool AreaScreenPoint(uint32_t area, int32_t* x, int32_t* y) {
  // Both limits are checked before the lookup: the table's fixed size and the number of areas in
  // use.
  if (area == 0 || area >= REGION_LOCATION_SLOTS || area >= gAreaCount) return false;
  return MapToScreen(kMainMapScreen, gRegionLocations[area].labelX, gRegionLocations[area].labelY, x, y);
}

void HideBattleUnitBox() {
  gBattleDisplay = 0;
  gBattleDisplayArea = 0;
  gUnitBoxes[2].unitA = 0;
  gUnitBoxes[2].unitB = 0;
  SetScreenLayerById(kBattleUnitBoxScreen, 0);
}

void ShowBattleBox() {
  gBattleDisplay = 1;
  ShowScreen(kBattleUnitBoxScreen);
  RedrawScreens(0, 1);
}

}  // namespace

void ShowBattleUnitBox(uint32_t area) {
  if (area == 0) {
    HideBattleUnitBox();
    return;
  }
  gBattleDisplayArea = area;
  gUnitBoxes[2].unitA = 0;
  gUnitBoxes[2].unitB = 0;
  ShowBattleBox();
}

void StartBattleAnimation(uint32_t area) {
  int32_t x = 0, y = 0;
  if (!AreaScreenPoint(area, &x, &y)) return;
  StartAnimations(kBattleAnimation, ANIMATION_LAYER_SCREEN, static_cast<float>(x), static_cast<float>(y), 0, -1, -1,
                  0);
}

// Unlike StartBattleAnimation, this also sends the cue to the other machines, and only if the
// point is in view here.
void ShowBattleCue(uint32_t area) {
  int32_t x = 0, y = 0;
  if (!AreaScreenPoint(area, &x, &y)) return;
  StartAnimations(kBattleAnimation, ANIMATION_LAYER_SCREEN, static_cast<float>(x), static_cast<float>(y), 0, -1, -1,
                  0);
  gNetHooks.NetSendAnimationCue(kBattleAnimation, x, y);
}

void ShowOpportunityBattle(uint32_t interceptor, uint32_t target) {
  if (interceptor == 0) {
    HideBattleUnitBox();
    return;
  }
  // The second unit box is hidden before the battle box opens.
  SetScreenLayerById(kSecondUnitBoxScreen, 0);
  gBattleDisplayArea = 0;
  gUnitBoxes[2].area = 0;
  gUnitBoxes[2].unitA = interceptor;
  gUnitBoxes[2].unitB = target;
  ShowBattleBox();
}

void ShowEventMessages() {
  // Waiting first keeps the video from starting before the messages are done.
  WaitForEventMessages();
  gInterfaceHooks.PlayPendingEventVideo();
}

void InstallBattleMapCues() {
  gCombatHooks.ShowBattleUnitBox = ShowBattleUnitBox;
  gCombatHooks.StartBattleAnimation = StartBattleAnimation;
  gCombatHooks.ShowEventMessages = ShowEventMessages;
  gCombatServiceHooks.ShowBattleCue = ShowBattleCue;
  gCombatServiceHooks.ShowOpportunityBattle = ShowOpportunityBattle;
}

/*
 * Runs the map modules' own installers one after another, so that a single call hooks up the whole
 * map.
 */
#include "ui/map/map_install.h"

#include "ui/map/combat_window.h"
#include "ui/map/map_input.h"
#include "ui/map/map_paint.h"
#include "ui/map/map_view.h"
#include "ui/map/move_animations.h"
#include "ui/map/move_mode_panel.h"
#include "ui/map/region_info.h"
#include "ui/map/unit_boxes.h"
#include "ui/map/unit_chips.h"

void InstallMapView() {
  InstallMapViewGeometry();
  // Sets only OnDraw of the map screens; InstallMapInput below fills their input callbacks.
  InstallMapPainting();
  InstallUnitChips();
  InstallMoveAnimations();
  InstallMapInput();
  InstallUnitBoxes();
  InstallMoveModePanel();
  InstallCombatControl();
  InstallRegionInfo();
}

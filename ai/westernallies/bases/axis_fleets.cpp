/*
 * Fills the reach rows of sea 81 for Germany and Japan first, since AiReach reads them, then looks
 * for one fleet type of either with a reach of at least 1.
 */
#include "ai/westernallies/bases/axis_fleets.h"

#include <initializer_list>

#include "ai/shared/reach/reach_table.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"

bool WaAxisFleetsReach81() {
  if (gAreas[80].owner == PLAYER_UN) return false;
  AiFillReachAll(81, PLAYER_GER);
  AiFillReachAll(81, PLAYER_JAP);
  for (uint32_t player : {PLAYER_GER, PLAYER_JAP}) {
    for (uint32_t type : {UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_SUBMARINE_FLEET}) {
      if (AiReach(81, player, type) >= 1) return true;
    }
  }
  return false;
}

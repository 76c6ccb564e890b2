#include "ai/westernallies/convoys/laid_route.h"

#include "game/records/ids.h"
#include "game/state/state_queries.h"

void WaClearLaidRoute(uint32_t from, uint32_t to) {
  if (from < 1 || to < 1) return;
  // The rules clear the key to x 1000 + from of their (from, to): the key
  // of the route from -> to is cleared by asking for (to, from).
  ClearConvoyRoutes(PLAYER_UN, to, from);
}

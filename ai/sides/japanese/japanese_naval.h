#pragma once
// Japan's sea lanes and fleets: escorts and the fight for five sea areas,
// the convoy routes of the empire at war, the prepared first blow against
// the Western Allies, air cover over the transports and the early
// concentration of the battle fleet in sea area 213. None keeps state
// between turns.

#include <cstdint>

#include "ai/shared/plans/plan_tables.h"

// The five escort sea areas, in order: 211, 213, 191, 355, 175.
extern const AiPlanIdList kJapaneseEscortSeas;

// Each escort sea area wants one transport fleet; where Japanese transports
// sail in reach of Western Allied submarines and no Western Allied unit is
// there, a light fleet and a heavy bomber join them; where the Western
// Allies are there (and Japan is at war with them) their ships are fought,
// and once the area is clear, the escort follows.
void JapaneseNavalCampaign();

// At war with the Western Allies: every Japanese convoy key cleared, the
// naval campaign, then the empire's routes in order until one falls short;
// the supply network recomputed, and a convoy to the sea area of the joint
// target.
void JapaneseRouteOrders();

// The first blow, while Japan is not yet at war with the Western Allies:
// transports out of 209, then the prepared list of moves, attacks, one
// airborne drop and repairs.
void JapaneseDeployTransports();

// At war with the Western Allies: a heavy bomber over each of five sea
// areas where Japanese transports sail with no Western Allied or Soviet
// combat unit there.
void JapaneseFleetAirCover();

// Carrier and heavy fleets to sea area 213 early in the war, tactical
// bombers to 198 while 197 is Chinese, and the bombing of Chinese
// installations.
void JapaneseFleetTo213();

// Registers the naval plan's fixed tables for the check against the map.
void RegisterJapaneseNavalTables();

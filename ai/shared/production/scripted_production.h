#pragma once
// The hand-written production plan of each side, run by computer production
// after the supply shortfall is measured and before the supply builds and
// the build list: opening builds and research on the first turns, standing
// orders by year, by who holds certain areas and by the balance of forces
// against a chosen enemy, and the research races that keep a side's key
// values level with its enemy's.

#include <cstdint>

#include "rules/hooks/ai_hooks.h"

// The player's plan (Germany, Japan, the Soviet Union, the Western Allies and
// China; any other player only has its population pools refilled). Its
// builds go through AiBuildUnit with the production words.
void AiScriptedProduction(uint32_t player, AiTurnWords& words);

// Where a plan's orders go. The plan decides what and where (and applies
// the population test of its builds); computer production carries them out.
class AiPlanOrders {
 public:
  virtual ~AiPlanOrders() = default;
  // count units of the type at the area, 0 = the best area.
  virtual void Build(uint32_t player, uint32_t type, int32_t count, uint32_t area) = 0;
  // Research steps paid with research points held or built anywhere.
  virtual void Research(uint32_t player, uint32_t type, uint32_t attribute, int32_t steps) = 0;
  // Research steps whose research points are built in the player's areas of
  // the United States.
  virtual void ResearchFromUsAreas(uint32_t player, uint32_t type, uint32_t attribute, int32_t steps) = 0;
};

// The plan of AiScriptedProduction, its orders given to `orders`.
void AiRunProductionPlan(uint32_t player, AiPlanOrders& orders);

// Buys up to n research steps of the type's attribute (bounded by the step
// limit); a research point is built, when none is held, in the player's area
// of the United States with both the most spare factory points and the most
// spare resources. Returns the steps of the n not bought.
int32_t AiBuyResearchFromUsAreas(uint32_t player, uint32_t type, uint32_t attribute, int32_t n);

// True when fewer than n of the area's land neighbours (neighbours that are
// not sea areas) belong to the player; with n = 1: none does.
bool AiAreaNoOwnLandNeighbour(uint32_t area, uint32_t player, int32_t n);

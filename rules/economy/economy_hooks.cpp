/*
 * Connects the economy rules to the peers, the message list and the game layer's hook tables. Byte
 * ranges go out only in a network game, and report lines pass a fog-of-war test before they are
 * added. The hook entries lead to these rules only once InstallEconomyHooks has run.
 */
#include "rules/economy/economy_hooks.h"

#include <cstddef>

#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/startup/rule_conditions.h"
#include "rules/economy/factory_multipliers.h"
#include "rules/turn/message_log.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/economy/production.h"
#include "rules/economy/research_purchase.h"
#include "rules/economy/resources.h"

void SendGameStateBytes(const void* first, uint32_t size) {
  if (!gNetGameActive) return;
  // The range has to lie inside gGameState, because the message identifies it by its distance from
  // the start of that block.
  const auto* base = reinterpret_cast<const uint8_t*>(&gGameState);
  const auto* at = static_cast<const uint8_t*>(first);
  const auto offset = static_cast<uint32_t>(at - base);
  gNetHooks.SendToAll(NET_MSG_STATE_BYTES, offset, first, size);
}

int32_t AddReportMessage(const char16_t* line, uint32_t player) {
  const uint32_t viewer = gViewingPlayer;
  const bool hidden = PlayerOptionWord(viewer, OPTION_FOG_OF_WAR) != 0 && !SameSide(viewer, player) &&
                      gPhase != PHASE_CONNECTION_LOST;
  // ReportBuilt tests for this -1 before it attaches pictures to the entry.
  if (hidden) return -1;
  return AddMessage(line);
}

void InstallEconomyHooks() {
  gGameHooks.ApplyFactoryMultipliers = ApplyFactoryMultipliers;
  gGameHooks.TakeResourcesForArea = TakeResourcesForArea;
  gGameHooks.CanReachNeighbourOf = CanReachNeighbourOf;
  gRuleActionHooks.BuyResearch = BuyResearchByRule;
}

/*
 * Shared services for the politics rules: a report goes to the event list, then to the peers when
 * asked, then to the local log, and the block send copies one contiguous run of game state.
 */
#include "rules/politics/politics_util.h"

#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "rules/economy/economy_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/message_log.h"

namespace politics {

namespace {
constexpr int32_t kInstallationKind = 5;
constexpr uint32_t kPoliticalBlockBytes = 80526;
// Fails the build if a layout change would make the send read past the state block.
static_assert(offsetof(GameStateBlock, neutralStatus) + kPoliticalBlockBytes <= sizeof(GameStateBlock));
}  // namespace

bool IsInstallation(uint32_t unit) { return GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT, false) == kInstallationKind; }

void Report(const char16_t* text, bool toPeers) {
  gPoliticalEventHooks.AddMessage(text);
  if (toPeers) gNetHooks.NetSendLogLine(text, 0);
  AddLogLine(text);
}

void SendPoliticalBlock() { SendGameStateBytes(&gNeutralStatus, kPoliticalBlockBytes); }

std::vector<uint32_t> UnitsStandingIn(uint32_t area) {
  std::vector<uint32_t> units;
  // Callers may pass 0 for an invalid area and get an empty list.
  if (area == 0) return units;
  const uint32_t end = UnitEnd();
  for (uint32_t u = 1; u < end; ++u) {
    if (IsLiveUnit(u) && gUnits[u].area == area) units.push_back(u);
  }
  return units;
}

}  // namespace politics

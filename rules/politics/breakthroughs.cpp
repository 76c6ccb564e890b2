/*
 * Holds each breakthrough as one row of values and runs the rows through Try. Try checks the
 * conditions, reports the event, adds research points and sets the entry in gEventFlags that keeps
 * it from happening twice. TechnologyBreakthroughs calls the eight functions in turn and stops at
 * the first true, so the later ones roll no die in that call.
 */
#include "rules/politics/breakthroughs.h"

#include <cstdint>
#include <algorithm>
#include <initializer_list>

#include "engine/printf.h"
#include "engine/random.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_types.h"
#include "rules/economy/economy_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/politics/politics_util.h"

namespace {

// The functions below fill this by position, so the field order must not change alone. types
// points to a temporary array that lives only until the call to Try ends; do not keep a copy of
// it.
struct Breakthrough {
  uint32_t flag;
  uint32_t dieSlot;
  int32_t below;
  uint32_t year;
  bool needsGermany;
  uint32_t player;
  std::initializer_list<uint32_t> types;
  uint32_t attribute;
  int32_t bonus;
  const char16_t* message;
};

bool Try(const Breakthrough& b) {
  if (gEventFlags[b.flag] != 0) return false;
  // The die is rolled before the year is checked, so a roll is also made in years too early for
  // the breakthrough.
  if (gTurnHooks.RollDieSlot(b.dieSlot) >= b.below) return false;
  if (gYear < b.year) return false;
  if (b.needsGermany && gTurnHooks.IsPlayerOut(PLAYER_GER) != 0) return false;
  char16_t text[FORMAT_BUFFER_SIZE] = {};
  FormatN(FORMAT_BUFFER_SIZE, text, b.message);
  politics::Report(text, true);
  // One draw serves all listed types: a draw of 3 with a bonus of 6 adds 9 points to each.
  const int32_t n = RandomFromOne(gRandom, 4) + b.bonus;
  for (uint32_t t : b.types) {
    int32_t& points = gUnitTypes[t].sets[UNIT_SET_RESEARCH + b.player][b.attribute];
    // The sum is formed in 64 bits and held at INT32_MAX, as a signed 32-bit overflow would be
    // undefined.
    points = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(points) + n, INT32_MAX));
  }
  gEventFlags[b.flag] = 1;
  if (gNetGameActive) gNetHooks.SendToAll(NET_MSG_UNIT_TYPES, 0, gUnitTypes, sizeof gUnitTypes);
  politics::SendPoliticalBlock();
  return true;
}

}  // namespace

bool BreakthroughJetEngines() {
  // Needs a roll under 25 in slot 16, the year 1943 or later and Germany still in the game.
  return Try({81, 16, 25, 1943, true, PLAYER_GER, {UNIT_FIGHTER, UNIT_TACTICAL_BOMBER}, ATTR_EVASION, 6,
              u"@4075@German technology breakthrough in jet engines"});
}

bool BreakthroughProximityFuse() {
  return Try({82, 17, 25, 1943, false, PLAYER_UN,
              {UNIT_FLAK, UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_CARRIER_FLEET}, ATTR_AIR_ATTACK, 2,
              u"@4076@Allied technology breakthrough in proximity fused flak"});
}

bool BreakthroughRocketArtillery() {
  return Try({83, 18, 15, 1941, false, PLAYER_SOV, {UNIT_ARTILLERY}, ATTR_LAND_ATTACK, 2,
              u"@4077@Soviet technology breakthrough in rocket artillery"});
}

bool BreakthroughAntiTankRockets() {
  return Try({84, 19, 20, 1942, true, PLAYER_GER, {UNIT_INFANTRY}, ATTR_LAND_ATTACK, 2,
              u"@4078@German technology breakthrough in infantry anti-tank rockets"});
}

bool BreakthroughSnorkels() {
  return Try({85, 20, 20, 1943, true, PLAYER_GER, {UNIT_SUBMARINE_FLEET}, ATTR_EVASION, 2,
              u"@4079@German technology breakthrough in submarine snorkels"});
}

bool BreakthroughAswTorpedoes() {
  return Try({86, 21, 25, 1943, false, PLAYER_UN, {UNIT_HEAVY_BOMBER, UNIT_CARRIER_AIRGROUP, UNIT_TACTICAL_BOMBER},
              ATTR_SUBMARINE_ATTACK, 2, u"@4080@Allied technology breakthrough in ASW torpedoes"});
}

bool BreakthroughLandingCraft() {
  return Try({87, 22, 75, 1942, false, PLAYER_UN, {UNIT_TRANSPORT_FLEET}, ATTR_AMPHIBIOUS_CAPACITY, 6,
              u"@4081@Allied technology breakthrough in landing craft (Higgins Boat)"});
}

bool BreakthroughLandingShips() {
  return Try({88, 23, 75, 1942, false, PLAYER_UN, {UNIT_TRANSPORT_FLEET}, ATTR_AMPHIBIOUS_CAPACITY, 6,
              u"@4082@Allied technology breakthrough in amphibious landing ships (LST)"});
}

bool TechnologyBreakthroughs() {
  for (bool (*b)() : {BreakthroughJetEngines, BreakthroughProximityFuse, BreakthroughRocketArtillery,
                      BreakthroughAntiTankRockets, BreakthroughSnorkels, BreakthroughAswTorpedoes,
                      BreakthroughLandingCraft, BreakthroughLandingShips}) {
    if (b()) return true;
  }
  return false;
}

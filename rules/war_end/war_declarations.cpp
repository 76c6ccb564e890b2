/*
 * Puts nations at war when a scenario entry of the given player comes due.
 * ScheduledWarDeclarations needs only the date, while WarRuleDeclarations also needs the target to
 * own a trigger area and may wait for another player's war. Both end in MakeEnemy, which changes
 * the nation records and sends each one out. The war marks they set are also what later checks
 * read.
 */
#include "rules/war_end/war_declarations.h"

#include <algorithm>

#include "engine/printf.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "rules/economy/economy_util.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/phase_machine.h"

namespace {

constexpr uint32_t kDeclareWarEntries = 16;
constexpr uint32_t kWarEntries = 4;
// Positions of the trigger areas within a WAR entry: up to eight, ended early by a 0.
constexpr uint32_t kFirstTriggerArea = 5;
constexpr uint32_t kLastTriggerArea = 12;

using economy::IsPlayerId;

// The player's home nation is at war with player t; false for ids outside
// the tables.
bool HomeNationAtWar(uint32_t player, uint32_t t) {
  const uint32_t home = gPlayerList[player];
  return home < NATION_SLOTS && gNations[home].atWar[t] != 0;
}

uint32_t NationLimit() { return std::min<uint32_t>(gNationCount, NATION_SLOTS); }

void Announce(const char16_t* format, uint32_t nation, uint32_t player) {
  char16_t text[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, text, format, gNationNames[nation], PlayerNameText(player));
  gInterfaceHooks.ShowMessagePopupLogged(text);
}

// War is stored per nation against a player, so a declaration must call this for the nations of
// both sides, each with the opposing player.
void MakeEnemy(uint32_t nation, uint32_t enemy) {
  gNations[nation].hostile = 1;
  gNations[nation].atWar[enemy] = 1;
  gNetHooks.NetSendNationRecord(nation);
}

void Declare(uint32_t p, uint32_t t) {
  for (uint32_t n = 1; n < NationLimit(); ++n) {
    if (gNationPlayer[n] == p) {
      // Only a nation not yet at war is announced, and the test must come before MakeEnemy sets
      // the mark.
      if (gNations[n].atWar[t] == 0) Announce(u"@174@%s Declares war on %s", n, t);
      MakeEnemy(n, t);
    } else if (gNationPlayer[n] == t) {
      if (gNations[n].atWar[p] == 0) Announce(u"@175@%s Declares war on %s", n, p);
      MakeEnemy(n, p);
    }
  }
}

// The WAR entry fires: the declarer's nations and the target's nations go to
// war with each other; one message at most per call.
void FireWarRule(uint32_t p, uint32_t t, bool& announced) {
  for (uint32_t n = 0; n < NATION_SLOTS; ++n) {
    if (gNations[n].controller != p) continue;
    if (!announced && gNations[n].atWar[t] == 0) {
      char16_t text[FORMAT_BUFFER_SIZE];
      FormatN(FORMAT_BUFFER_SIZE, text, u"@200@%s Declares war on %s.", gNationNames[n], PlayerNameText(t));
      gInterfaceHooks.ShowMessagePopupLogged(text);
      announced = true;
    }
    MakeEnemy(n, t);
  }
  for (uint32_t n = 0; n < NATION_SLOTS; ++n) {
    if (gNations[n].controller == t) MakeEnemy(n, p);
  }
}

}  // namespace

void ScheduledWarDeclarations(uint32_t p) {
  if (p == 0 || !IsPlayerId(p)) return;
  const DeclareWarTable& table = gDeclareWarTable;
  const uint32_t count = std::min<uint32_t>(table.count, kDeclareWarEntries);
  for (uint32_t i = 0; i < count; ++i) {
    // The table is stored by column: declarer, target, year, month. An entry is passed over until
    // its month arrives.
    if (table.fields[0][i] != p || economy::CompareDate(table.fields[2][i], table.fields[3][i]) < 0) continue;
    const uint32_t t = table.fields[1][i];
    // The home nation's war mark stops an entry from firing again; the table itself is never
    // changed.
    if (!IsPlayerId(t) || t == p || HomeNationAtWar(p, t)) continue;
    Declare(p, t);
  }
}

void WarRuleDeclarations(uint32_t p) {
  if (p == 0 || !IsPlayerId(p)) return;
  WarTable& table = gWarTable;
  const uint32_t count = std::min<uint32_t>(table.count, kWarEntries);
  // Shared by all entries of this call, so several firing together still show one message.
  bool announced = false;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t* entry = table.entries[i];
    if (entry[0] != static_cast<int32_t>(p) || economy::CompareDate(entry[3], entry[4]) < 0) continue;
    const int32_t t = entry[1];
    const int32_t c = entry[2];
    if (!IsPlayerId(t) || !IsPlayerId(c) || t == static_cast<int32_t>(p)) continue;
    const uint32_t target = static_cast<uint32_t>(t);
    // c names a player whose home nation must already be at war with the target; 0 drops this
    // condition. Entries run in order, so a war begun by an earlier one can satisfy a later one in
    // the same call.
    if (c != 0 && !HomeNationAtWar(static_cast<uint32_t>(c), target)) continue;
    for (uint32_t k = kFirstTriggerArea; k <= kLastTriggerArea && entry[k] != 0; ++k) {
      const int32_t area = entry[k];
      // Negative ids are refused before the cast to unsigned, and an unusable area does not end
      // the search.
      if (area < 1 || !IsMapArea(static_cast<uint32_t>(area)) || gAreas[area].owner != target) continue;
      FireWarRule(p, target, announced);
      // Clearing the trigger areas makes the entry fire only once: at the next call its first area
      // is 0 and the search ends at once. The break is needed because the list being walked is now
      // empty.
      for (uint32_t j = kFirstTriggerArea; j <= kLastTriggerArea; ++j) entry[j] = 0;
      break;
    }
  }
}

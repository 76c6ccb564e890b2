/*
 * Decides when a player is beaten and carries the defeat out, and keeps track of which areas are
 * frozen. A surrender check runs the area and atomic tests; if either succeeds, the player is
 * marked out, its areas change hands and its units are then converted or deleted according to the
 * new owners. Freezing works by a full pass over the areas that tests their stored conditions,
 * while an attack drops conditions directly. Both halves write the shared area records and pass
 * changes to network peers.
 */
#include "rules/war_end/surrender.h"

#include <algorithm>
#include <cstdlib>

#include "engine/printf.h"
#include "game/records/area_record.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "rules/economy/economy_util.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/replay_recorder.h"
#include "rules/movement/area_distance.h"

namespace {

constexpr uint32_t kSurrenderEntries = 10;
constexpr int32_t kSurrenderGroups = 10;
constexpr uint32_t kVichyNation = 21;
constexpr uint32_t kFranceNation = 11;
constexpr uint32_t kSovietNation = 8;

using economy::IsPlayerId;
// Nation 0 passes this test; callers that need a real nation also check for 1 or more.
bool IsNationId(uint32_t n) { return n < NATION_SLOTS; }

// Gives 0 for an area outside the table, which matches no player that can surrender.
uint32_t OwnerOf(uint32_t area) { return area < AREA_SLOTS ? gAreas[area].owner : 0; }

// A nation 1-49 is at war with a player 0-6; false for ids outside the tables.
bool NationAtWar(uint32_t nation, uint32_t player) {
  return nation >= 1 && IsNationId(nation) && IsPlayerId(player) && gNations[nation].atWar[player] != 0;
}

// The frozen conditions an area holds: its count within 0 .. 5.
uint32_t ConditionCount(const AreaRecord& a) {
  if (a.frozenCount <= 0) return 0;
  return std::min<uint32_t>(static_cast<uint32_t>(a.frozenCount), AREA_FROZEN_CONDITIONS);
}

// "<format>" with the area's name to the message list and the peers; with
// toLog also to the message log.
void AnnounceThaw(const char16_t* format, uint32_t area, bool toLog) {
  char16_t line[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, line, format, gAreas[area].name);
  AddMessage(line);
  if (toLog) AddLogLine(line);
  gNetHooks.NetSendLogLine(line, 0);
}

bool OnNetHost() { return gNetGameActive != 0 && gNetHost != 0; }

// --- Surrender tests ----------------------------------------------------------

// One usable entry of a player's surrender table.
struct SurrenderEntry {
  int32_t code;   // area code: negative = held area that is not a key area
  int32_t group;  // at most 9; 0 or below counts in every group
  int32_t third;
};

// The entries whose group and area lie inside their tables.
uint32_t UsableEntries(uint32_t s, SurrenderEntry out[kSurrenderEntries]) {
  uint32_t n = 0;
  for (uint32_t k = 0; k < kSurrenderEntries; ++k) {
    const int32_t code = gSurrenderAreas[s][k];
    const int32_t group = gSurrenderValues[s][k];
    if (code == 0 || group >= kSurrenderGroups) continue;
    if (!IsMapArea(static_cast<uint32_t>(std::abs(code)))) continue;
    out[n++] = SurrenderEntry{code, group, gSurrenderThirdValues[s][k]};
  }
  return n;
}

// Tallies the table first, then tests each entry's thresholds against the totals of its group. A
// single failed entry is enough to lose, and an empty table never loses.
bool LosesByAreaRules(uint32_t s) {
  SurrenderEntry entries[kSurrenderEntries];
  const uint32_t n = UsableEntries(s, entries);
  int32_t held[kSurrenderGroups] = {};
  int32_t heldAny[kSurrenderGroups] = {};
  int32_t keys[kSurrenderGroups] = {};
  for (uint32_t k = 0; k < n; ++k) {
    const SurrenderEntry& e = entries[k];
    const bool owned = OwnerOf(static_cast<uint32_t>(std::abs(e.code))) == s;
    for (int32_t g = 0; g < kSurrenderGroups; ++g) {
      // An entry with group 0 or below counts as held in all ten groups.
      const bool inGroup = e.group <= 0 || e.group == g;
      if (inGroup && owned && e.code > 0) ++held[g];
      if (inGroup && owned) ++heldAny[g];
      // Group 0 is treated differently here: its key areas are counted for group 0 only, while a
      // negative group is still counted for all.
      const bool keyInGroup = e.group < 0 || e.group == g;
      if (keyInGroup && e.code > 0) ++keys[g];
    }
  }
  for (uint32_t k = 0; k < n; ++k) {
    const SurrenderEntry& e = entries[k];
    // Entries with a negative group add to the tallies but set no threshold of their own.
    if (e.group < 0) continue;
    const int32_t g = e.group;
    // The third value packs two thresholds. With 203, q is 2 and r is 3: holding fewer than 2 key
    // areas loses at once. Holding 2 of 3 key areas and nothing else also loses, since 2 < 3 in
    // both tests, but one more held area that is not a key area brings heldAny to 3 and saves the
    // player.
    int32_t q = e.third / 100;
    // A missing first threshold counts as 1, so holding no key area in the group always loses.
    if (q == 0) q = 1;
    const int32_t r = e.third % 100;
    if (held[g] < q) return true;
    if (heldAny[g] < r && held[g] < keys[g]) return true;
  }
  return false;
}

// s still has a factory of its home nation, damaged less than twice, in one
// of its own populated areas.
bool HasWorkingHomeFactory(uint32_t s) {
  const uint32_t home = gPlayerList[s];
  for (uint32_t u = 1; u < economy::UnitEnd(); ++u) {
    const UnitRecord& r = gUnits[u];
    if (r.type != UNIT_FACTORY || r.owner != s || r.nation != home || r.damage >= 2) continue;
    if (!IsMapArea(r.area)) continue;
    const AreaRecord& a = gAreas[r.area];
    if (a.owner == s && a.population > 0) return true;
  }
  return false;
}

// The table's three rows give, for player s, the bomb holder that can force the surrender, the
// victory points that protect s, and whether a working home factory protects it too. Every test
// must pass for the player to lose.
bool LosesByAtomicRule(uint32_t s) {
  const uint32_t holder = gAtomicSurrenderTable[0][s];
  if (holder == 0 || !IsPlayerId(holder)) return false;
  // Reaching the threshold exactly is enough to be protected.
  if (gPlayerVictoryPoints[s] >= gAtomicSurrenderTable[1][s]) return false;
  if (!HasAtomicBomb(holder) || HasAtomicBomb(s)) return false;
  for (uint32_t i = 0; i < PLAYER_COUNT; ++i) {
    const uint32_t q = PlayerInOrder(i);
    // Only opponents count: empty places in the order, the neutral player and players on the same
    // side are passed over.
    if (q == 0 || q == PLAYER_NEU || !IsPlayerId(q) || SameSide(q, s)) continue;
    // One opponent whose home nation is not at war with s prevents the surrender.
    if (!NationAtWar(gPlayerList[q], s)) return false;
  }
  const uint32_t factoryTest = gAtomicSurrenderTable[2][s];
  // The factory protects only while the player's atomic mark is 0; once the mark is set, this test
  // is skipped.
  if (gAtomicSurrender[s] == 0 && factoryTest != 0 && HasWorkingHomeFactory(s)) return false;
  return true;
}

// --- Carrying out a surrender -------------------------------------------------

void HandVichyToFrance() {
  for (uint32_t a = 1; a < economy::AreaEnd(); ++a) {
    AreaRecord& r = gAreas[a];
    if (!IsLandArea(a) || r.owner != PLAYER_NEU || r.nation != kVichyNation) continue;
    r.owner = PLAYER_UN;
    r.nation = kFranceNation;
    ClearDistancesAfterOwnerChange(a);
    ReplayAppendEvent(a, PLAYER_UN, PLAYER_NEU);
    gNetHooks.NetSendAreaRecord(-1, a, 0);
  }
  for (uint32_t u = 1; u < economy::UnitEnd(); ++u) {
    UnitRecord& r = gUnits[u];
    if (!IsLiveUnit(u) || r.owner != PLAYER_NEU || r.nation != kVichyNation) continue;
    r.owner = PLAYER_UN;
    r.nation = kFranceNation;
    gNetHooks.NetBroadcastUnit(u);
  }
}

void HandOverAreas(uint32_t s, uint32_t to) {
  for (uint32_t a = 1; a < economy::AreaEnd(); ++a) {
    AreaRecord& r = gAreas[a];
    if (!IsLandArea(a) || r.owner != s) continue;
    const uint32_t np = IsNationId(r.nation) ? gNationPlayer[r.nation] : 0;
    // The player of the area's nation gets it back if still in play; otherwise it goes to the
    // receiver or to the receiver's partner. Nation ids outside the table give 0 and take the
    // second path.
    const bool nationPlayerTakes = np != 0 && np != s && IsPlayerId(np) && IsPlayerOut(np) == 0;
    // Neighbour owners are read as they stand, so areas handed over earlier in this loop already
    // count for later ones and the order of the loop affects the result.
    r.owner = nationPlayerTakes ? np : DominantAlliedNeighbour(a, to);
    ClearDistancesAfterOwnerChange(a);
    ReplayAppendEvent(a, r.owner, s);
    // Read before the fields are cleared, since the message depends on it; the record is sent
    // after the clearing, so peers get the new owner and the thaw together.
    const bool wasFrozen = r.frozen != 0;
    r.frozen = 0;
    r.frozenCount = 0;
    gNetHooks.NetSendAreaRecord(-1, a, 0);
    if (wasFrozen) AnnounceThaw(u"@176@%s is no longer frozen.", a, true);
  }
}

// Must follow the handing over of areas: an installation passes to whoever owns its area now, and
// before that step the owner would still be s, so it would be deleted.
void DisbandUnits(uint32_t s) {
  const uint32_t home = gPlayerList[s];
  for (uint32_t u = 1; u < economy::UnitEnd(); ++u) {
    if (!IsLiveUnit(u) || gUnits[u].owner != s) continue;
    UnitRecord& r = gUnits[u];
    const bool installation = GetUnitAttribute(u, ATTR_TYPE_OF_UNIT) == 5 && r.buildArea == 0;
    const bool homeFactory = r.type == UNIT_FACTORY && r.nation == home;
    const uint32_t newOwner = IsMapArea(r.area) ? gAreas[r.area].owner : 0;
    // An installation is kept only when its area has a valid new owner. Factories of the home
    // nation are deleted even then.
    if (installation && !homeFactory && newOwner != 0 && newOwner != s && IsPlayerId(newOwner)) {
      r.owner = newOwner;
      gNetHooks.NetBroadcastUnit(u);
      continue;
    }
    // Peers are told while the record still exists; DeleteUnit comes after.
    gGameHooks.NetSendUnitDestroyed(u, 1);
    DeleteUnit(u, true, true);
  }
}

}  // namespace

// Returns the one-byte mark, with 0 for a player in play, for player 0 and for ids out of range.
uint8_t IsPlayerOut(uint32_t player) {
  if (player == 0 || !IsPlayerId(player)) return 0;
  return gPlayerOut[player];
}

uint32_t PlayerOutTurn(uint32_t player) {
  const uint8_t mark = IsPlayerOut(player);
  if (mark == 0) return 0;
  const uint32_t turn = gPlayerOutTurn[player];
  // The whole turn belongs to this mark only when its low byte gives it.
  const uint32_t low = turn & 0xFF;
  // For turn 300 the low byte is 44, so a mark of 44 confirms it and 300 is returned. For turn 256
  // the low byte is 0 and the mark 0xFF confirms it. When the two disagree, the mark itself is the
  // answer.
  if (turn != 0 && (low == mark || (low == 0 && mark == 0xFF))) return turn;
  return mark;
}

void CheckPlayerSurrender(uint32_t s) {
  // A player already out is passed over, so repeated checks don't carry out the surrender twice.
  if (s == 0 || !IsPlayerId(s) || IsPlayerOut(s) != 0) return;
  // An entry that is no player id means this player is not tested at all.
  if (!IsPlayerId(gSurrenderTable[s])) return;
  if (LosesByAreaRules(s) || LosesByAtomicRule(s)) SurrenderPlayer(s);
}

void SurrenderPlayer(uint32_t s) {
  if (s == 0 || !IsPlayerId(s)) return;
  // A direct call still goes ahead without a valid receiver: areas with no other taker then get
  // owner 0.
  const uint32_t to = IsPlayerId(gSurrenderTable[s]) ? gSurrenderTable[s] : 0;
  // The mark is never 0, so a surrender in a turn whose low byte is 0 still
  // counts; the whole turn is kept beside it.
  const uint32_t low = gTurn & 0xFF;
  gPlayerOut[s] = static_cast<uint8_t>(low == 0 ? 0xFF : low);
  // Capped at 65535, the largest value the field holds, instead of wrapping round.
  gPlayerOutTurn[s] = static_cast<uint16_t>(std::min<uint32_t>(gTurn, 0xFFFF));
  gInterfaceHooks.TriggerEventVideo(3, static_cast<int32_t>(s), 0);
  if (s == PLAYER_GER) HandVichyToFrance();
  // The order matters: disbanding reads the area owners set here, and the status figures are
  // recomputed after both.
  HandOverAreas(s, to);
  DisbandUnits(s);
  gGameHooks.RecomputeAreaStatus(0);
}

// Chooses between PLAYER_UN and PLAYER_SOV by counting their land neighbours; any other receiver
// is returned unchanged. With q as PLAYER_UN, 2 neighbours of its own and 3 Soviet ones, the area
// goes to PLAYER_SOV.
uint32_t DominantAlliedNeighbour(uint32_t area, uint32_t q) {
  uint32_t other = 0;
  if (q == PLAYER_UN) other = PLAYER_SOV;
  else if (q == PLAYER_SOV) other = PLAYER_UN;
  else return q;
  if (area >= AREA_SLOTS) return q;
  int32_t mine = 0;
  int32_t theirs = 0;
  for (uint32_t i = 0; i < AREA_NEIGHBOURS; ++i) {
    const int32_t n = gAreas[area].neighbours[i];
    if (n < 0 || static_cast<uint32_t>(n) >= AREA_SLOTS) continue;
    const AreaRecord& r = gAreas[n];
    if (r.kind == AREA_KIND_SEA) continue;
    if (r.owner == q) ++mine;
    if (r.owner == other) ++theirs;
  }
  // A tie, including no neighbours on either side, stays with q.
  return theirs > mine ? other : q;
}

// --- Frozen areas ---------------------------------------------------------------

namespace {

// Whether the condition holds (the area stays frozen). A kind-8 condition
// raises the garrison requirement of the areas it lists.
bool ConditionHolds(uint32_t area, const FrozenCondition& c) {
  const AreaRecord& a = gAreas[area];
  const uint16_t* v = c.values;
  switch (c.kind) {
    case 1:
      return a.owner == v[0];
    case 2:
      // Ids outside the tables count as not at war, so an unused pair doesn't break the condition.
      return !NationAtWar(v[0], v[1]) && !NationAtWar(v[2], v[3]);
    case 3:
      // The year itself is already free: with 1941 stored, the area stays frozen through 1940.
      return gYear < v[0];
    case 4:
      return !(v[0] >= 1 && IsNationId(v[0]) && gNations[v[0]].hostile != 0);
    case 5:
      // A condition that names no map area can't fail, here and in the next case.
      return !IsMapArea(v[1]) || gAreas[v[1]].nation == v[0];
    case 6:
      return !IsMapArea(v[1]) || gAreas[v[1]].owner == v[0];
    case 8: {
      // The two value pairs are an area and the land units wanted there, and extra is the player
      // who must keep them.
      const uint32_t q = c.extra;
      bool holds = true;
      for (uint32_t pair = 0; pair < 2; ++pair) {
        const uint32_t listed = v[2 * pair];
        const int32_t count = v[2 * pair + 1];
        if (!IsMapArea(listed)) continue;
        AreaRecord& g = gAreas[listed];
        // Several conditions may list the same area, so the highest count wins. This only ever
        // raises the figure, which is why the full pass zeroes it first.
        if (g.owner == q) g.garrisonReq = std::max(g.garrisonReq, count);
        // A shortfall counts only in phase 3 of that player's own turn; at other times the
        // condition holds. The loop goes on after a failure so that the second pair still raises
        // its requirement.
        if (gPhase == 3 && gCurrentPlayer == q &&
            (g.owner != q || CountLandUnits(0, listed) < count)) {
          holds = false;
        }
      }
      return holds;
    }
    case 10:
      // Thaws only when both are true: player v[1] is out and v[0] owns the area.
      return !(IsPlayerOut(v[1]) != 0 && a.owner == v[0]);
    default:  // 7 and 9 act elsewhere
      return true;
  }
}

void EvaluateArea(uint32_t area) {
  AreaRecord& a = gAreas[area];
  const uint32_t n = ConditionCount(a);
  // An area with no conditions is never frozen, and a lone kind-10 condition doesn't freeze it
  // either.
  if (n == 0 || (n == 1 && a.frozenConditions[0].kind == 10)) {
    a.frozen = 0;
    return;
  }
  // A value of 2 set by an earlier pass survives while the conditions hold; an unfrozen area
  // starts at 1.
  const int16_t working = a.frozen != 0 ? a.frozen : 1;
  bool keepConditions = false;
  for (uint32_t k = 0; k < n; ++k) {
    const FrozenCondition& c = a.frozenConditions[k];
    // A kind-5 condition keeps the list after a thaw, so the area can freeze again in a later
    // pass. It works only from its place onward: with kinds 5, 3 and the year reached the list
    // stays, with 3, 5 it is dropped before kind 5 is seen.
    if (c.kind == 5) keepConditions = true;
    if (ConditionHolds(area, c)) continue;
    if (!keepConditions) a.frozenCount = 0;
    // The video and message appear only on the change from frozen, not on each pass in which a
    // kept condition still fails.
    if (a.frozen != 0) {
      gInterfaceHooks.TriggerEventVideo(4, static_cast<int32_t>(area), 0);
      AnnounceThaw(u"@201@%s is no longer frozen.", area, false);
    }
    a.frozen = 0;
    if (OnNetHost()) gNetHooks.NetSendAreaRecord(-1, area, 0);
    return;
  }
  a.frozen = working;
  if (OnNetHost()) gNetHooks.NetSendAreaRecord(-1, area, 0);
}

// A frozen area with a kind-9 condition becomes 2 when one of the areas it
// lists is not frozen.
void MarkThawedNeighbours(uint32_t area) {
  AreaRecord& a = gAreas[area];
  if (a.frozen != 1) return;
  const uint32_t n = ConditionCount(a);
  for (uint32_t k = 0; k < n; ++k) {
    const FrozenCondition& c = a.frozenConditions[k];
    if (c.kind != 9) continue;
    for (uint32_t i = 0; i < 4; ++i) {
      // Read as signed, so values with the top bit set come out negative and are skipped, while 0
      // ends the list.
      const int16_t listed = static_cast<int16_t>(c.values[i]);
      if (listed == 0) break;
      if (listed < 0 || !IsMapArea(static_cast<uint32_t>(listed))) continue;
      if (gAreas[listed].frozen == 0) {
        a.frozen = 2;
        return;
      }
    }
  }
}

// The frozen value of every area, to send the ones that change.
struct FrozenSnapshot {
  int16_t frozen[AREA_SLOTS];
};

void TakeSnapshot(FrozenSnapshot& s) {
  for (uint32_t a = 0; a < AREA_SLOTS; ++a) s.frozen[a] = gAreas[a].frozen;
}

// Compares with the snapshot to catch changes made after an area was sent during its own
// evaluation, such as 1 becoming 2.
void SendChangedAreas(const FrozenSnapshot& s) {
  if (!OnNetHost()) return;
  for (uint32_t a = 1; a < economy::AreaEnd(); ++a) {
    if (gAreas[a].frozen != s.frozen[a]) gNetHooks.NetSendAreaRecord(-1, a, 0);
  }
}

constexpr uint32_t kBalticArea = 94;
constexpr uint32_t kSovietBorderArea = 114;

// Replaces the result of the general evaluation for this area, so it must run after the border
// area has its final value.
void EvaluateBalticArea(const FrozenSnapshot& before) {
  if (!IsMapArea(kBalticArea)) return;
  AreaRecord& a = gAreas[kBalticArea];
  const bool borderFrozen = IsMapArea(kSovietBorderArea) && gAreas[kSovietBorderArea].frozen != 0;
  // Without the Soviet owner or a frozen border area, the value from before the pass is put back,
  // not the one just evaluated.
  a.frozen = (a.owner == PLAYER_SOV && borderFrozen) ? 1 : before.frozen[kBalticArea];
  if (gNations[kSovietNation].atWar[PLAYER_GER] != 0 && a.frozen != 0) {
    gInterfaceHooks.TriggerEventVideo(4, static_cast<int32_t>(kBalticArea), 0);
    AnnounceThaw(u"@201@%s is no longer frozen.", kBalticArea, false);
    a.frozen = 0;
  }
}

// The first kind-7 condition of the area, null when it has none.
const FrozenCondition* LinkCondition(const AreaRecord& a) {
  const uint32_t n = ConditionCount(a);
  for (uint32_t k = 0; k < n; ++k) {
    if (a.frozenConditions[k].kind == 7) return &a.frozenConditions[k];
  }
  return nullptr;
}

bool HasLinkGroup(const AreaRecord& a, uint16_t group) {
  const uint32_t n = ConditionCount(a);
  for (uint32_t k = 0; k < n; ++k) {
    if (a.frozenConditions[k].kind == 7 && a.frozenConditions[k].values[0] == group) return true;
  }
  return false;
}

uint32_t SideOf(uint32_t player) { return IsPlayerId(player) ? gAllyList[player] : 0; }

}  // namespace

// The snapshot comes first because both the special area and the sending compare with it.
// Requirements are zeroed before the conditions raise them, and the thaw marks follow the
// evaluation they read.
void EvaluateFrozenAreas() {
  FrozenSnapshot before;
  TakeSnapshot(before);
  for (uint32_t a = 0; a < AREA_SLOTS; ++a) gAreas[a].garrisonReq = 0;
  for (uint32_t a = 1; a < economy::AreaEnd(); ++a) EvaluateArea(a);
  for (uint32_t a = 1; a < economy::AreaEnd(); ++a) MarkThawedNeighbours(a);
  // The floor records what the conditions alone demand, so it is copied before
  // ComputeGarrisonRequirement runs.
  for (uint32_t a = 0; a < AREA_SLOTS; ++a) {
    gAreas[a].garrisonFloor = static_cast<uint32_t>(std::max(gAreas[a].garrisonReq, 0));
  }
  ComputeGarrisonRequirement(0);
  EvaluateBalticArea(before);
  SendChangedAreas(before);
}

// The player is only checked for validity; the pass always covers all areas.
void UpdateFrozenStatus(uint32_t player) {
  if (player == PLAYER_NONE || !IsPlayerId(player)) return;
  EvaluateFrozenAreas();
}

// An attack thaws the target and, if it has a kind-7 condition, all areas sharing that link group
// whose owner is not on the attacker's side.
void UnfreezeOnAttack(uint32_t area, uint32_t attacker) {
  if (!IsMapArea(area)) return;
  FrozenSnapshot before;
  TakeSnapshot(before);
  const uint32_t attackerSide = SideOf(attacker);
  if (const FrozenCondition* link = LinkCondition(gAreas[area])) {
    const uint16_t group = link->values[0];
    for (uint32_t b = 1; b < economy::AreaEnd(); ++b) {
      AreaRecord& r = gAreas[b];
      if (!HasLinkGroup(r, group) || SideOf(r.owner) == attackerSide) continue;
      // Dropping the conditions makes the thaw last: the next evaluation finds none and leaves the
      // area unfrozen.
      r.frozenCount = 0;
      gGameHooks.MarkAreaForRedraw(b);
      if (r.frozen == 0) continue;
      if (r.owner != PLAYER_NEU) AnnounceThaw(u"@204@%s is no longer frozen.", b, false);
      r.frozen = 0;
      gInterfaceHooks.TriggerEventVideo(4, static_cast<int32_t>(b), 0);
    }
  }
  AreaRecord& a = gAreas[area];
  // If the loop above already thawed the target, its count is 0 and this block is skipped, so
  // nothing is announced twice. It serves targets with no link, or those on the attacker's own
  // side.
  if (ConditionCount(a) > 0) {
    a.frozenCount = 0;
    gGameHooks.MarkAreaForRedraw(area);
    if (a.frozen != 0 && a.owner != PLAYER_NEU) {
      gInterfaceHooks.TriggerEventVideo(4, static_cast<int32_t>(area), 0);
      AnnounceThaw(u"@205@%s is no longer frozen.", area, false);
    }
    a.frozen = 0;
  }
  SendChangedAreas(before);
}

// With the mark cleared, a working home factory can again protect the player in the atomic test.
void ClearAtomicSurrenderMark(uint32_t player) {
  if (IsPlayerId(player)) gAtomicSurrender[player] = 0;
}

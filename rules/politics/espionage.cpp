/*
 * Plays out one player's spying and counter-intelligence against the other players, comparing two
 * random draws each time. SignalsSecurity lowers the SIGINT and spy counts of others,
 * SpiesStealTechnology adds research points, and SpiesStealData sets the stolen-data flags and
 * narrows the readiness ranges. Each of them seeds gEspionageRandom afresh, so the number and
 * order of draws decide the outcome, and an added or skipped draw shifts those after it.
 */
#include "rules/politics/espionage.h"

#include <algorithm>

#include "engine/printf.h"
#include "engine/random.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_types.h"
#include "rules/economy/economy_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/politics/politics_util.h"
#include "rules/turn/phase_machine.h"

namespace {

constexpr uint32_t kLastPlayer = PLAYER_NEU;
constexpr uint32_t kStealable[] = {ATTR_AIR_ATTACK, ATTR_SHIP_ATTACK, ATTR_SUBMARINE_ATTACK, ATTR_LAND_ATTACK,
                                   ATTR_TORPEDO_ATTACK, ATTR_SPEED, ATTR_EVASION, ATTR_AMPHIBIOUS_CAPACITY};
constexpr uint32_t kLastStealableType = 22;

// Turn 5, game seed 100 and player 2 give seed 107; within one turn the three functions start
// again from the same seed.
void Seed(uint32_t player) { SeedTwister(gEspionageRandom, gTurn + gGameSeed + player); }

// 0 .. n - 1 of the espionage generator, one draw whatever n is; a range
// that is negative as a signed number is taken as the large unsigned one it
// is, and 0 gives 0.
uint32_t Draw(int64_t n) {
  const uint32_t range = static_cast<uint32_t>(n);
  const uint32_t draw = NextRandom32(gEspionageRandom);
  // Scales by the upper half of a 64-bit product: a draw of 2147483648 with range 50 gives 25.
  return static_cast<uint32_t>((static_cast<uint64_t>(draw) * range) >> 32);
}

int64_t Security(uint32_t p) { return static_cast<int32_t>(gSecurity[p]); }
int64_t Sigint(uint32_t p) { return static_cast<int32_t>(gSigint[p]); }
int64_t Spies(uint32_t p, uint32_t q) { return static_cast<int32_t>(gSpies[p][q]); }
bool Out(uint32_t p) { return gTurnHooks.IsPlayerOut(p) != 0; }

void Say(const char16_t* format, uint32_t p, uint32_t q) {
  char16_t text[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, text, format, PlayerNameText(p), PlayerNameText(q));
  politics::Report(text, true);
}

// Compares levels first and research points only on a tie: level 3 with 0 points is ahead of level
// 2 with 90.
bool Ahead(uint32_t t, uint32_t k, uint32_t q, uint32_t p) {
  const int32_t levelQ = gUnitTypes[t].sets[UNIT_SET_LEVEL + q][k];
  const int32_t levelP = gUnitTypes[t].sets[UNIT_SET_LEVEL + p][k];
  if (levelQ != levelP) return levelQ > levelP;
  return gUnitTypes[t].sets[UNIT_SET_RESEARCH + q][k] > gUnitTypes[t].sets[UNIT_SET_RESEARCH + p][k];
}

}  // namespace

void SignalsSecurity(uint32_t p) {
  if (p == 0 || p > kLastPlayer) return;
  const int64_t s = Security(p);
  Seed(p);
  if (s < 1) return;
  int32_t count = 0;
  for (uint32_t q = 1; q <= kLastPlayer; ++q) {
    if (q == p) continue;
    if (gAllyList[p] != gAllyList[q] && !Out(q) && Sigint(q) > 0) {
      // With a SIGINT of 3, x is 0 to 23. A security of 1 draws 0 for y and cannot win; greater
      // security wins more often.
      const uint32_t x = Draw(8 * Sigint(q));
      const uint32_t y = Draw(s);
      if (y > x) {
        gSigint[q] -= 1;
        ++count;
        Say(u"@4042@%s signals security reduce %s SIGINT effectiveness", p, q);
      }
    }
    if (Spies(q, p) > 0 && !Out(q)) {
      const uint32_t a = Draw(s);
      const uint32_t b = Draw(50);
      if (a > b) {
        gSpies[q][p] -= 1;
        ++count;
        Say(u"@4043@%s security rounds up %s spy ring", p, q);
      }
    }
  }
  // The player's own security can drop by one on the same odds as a spy ring; as s is at least 1
  // here, it does not go below 0.
  const uint32_t a = Draw(s);
  const uint32_t b = Draw(50);
  if (a > b) {
    gSecurity[p] -= 1;
    ++count;
  }
  if (count > 0) politics::SendPoliticalBlock();
}

void SpiesStealTechnology(uint32_t p) {
  if (p == 0 || p > kLastPlayer) return;
  const int64_t help =
      PlayerOptionWord(p, OPTION_COMPUTER_CONTROLLED) != 0 ? PlayerOptionWord(p, OPTION_ATTACK_HELP) : 0;
  Seed(p);
  bool stolen = false;
  for (uint32_t q = 1; q <= kLastPlayer; ++q) {
    if (q == p || Spies(p, q) <= 0 || Out(q)) continue;
    const uint32_t a = Draw(2 * Spies(p, q));
    const uint32_t b = Draw(Security(q));
    if (!(a > b)) continue;
    for (uint32_t t = 1; t <= kLastStealableType; ++t) {
      for (uint32_t k : kStealable) {
        // Both draws are made before Ahead is asked, so the sequence does not depend on who leads.
        // With a single spy d is 0 and nothing is stolen.
        const uint32_t c = Draw(Security(q) - help + 5);
        const uint32_t d = Draw(Spies(p, q));
        if (!(d > c) || !Ahead(t, k, q, p)) continue;
        int32_t& points = gUnitTypes[t].sets[UNIT_SET_RESEARCH + p][k];
        // Points are gained only where the thief has some of its own already.
        if (points <= 0) continue;
        if (points < INT32_MAX) ++points;
        stolen = true;
        char16_t text[FORMAT_BUFFER_SIZE];
        FormatN(FORMAT_BUFFER_SIZE, text, u"@4037@%s spies steal %s %s technology from %s", PlayerNameText(p),
                gUnitTypeNames[t], gAttributeNames[k], PlayerNameText(q));
        politics::Report(text, true);
      }
    }
  }
  if (stolen && gNetGameActive) gNetHooks.SendToAll(NET_MSG_UNIT_TYPES, 0, gUnitTypes, sizeof gUnitTypes);
}

void SpiesStealData(uint32_t p) {
  if (p == 0 || p > kLastPlayer) return;
  if (PlayerOptionWord(p, OPTION_FOG_OF_WAR) == 0) return;
  Seed(p);
  uint8_t(*const flags[3])[PLAYER_COUNT] = {gResearchDataStolen, gProductionDataStolen, gIntelligenceDataStolen};
  const char16_t* const messages[3] = {u"@4038@%s spies steal research data from %s",
                                       u"@4039@%s spies steal production data from %s",
                                       u"@4040@%s spies steal intelligence data from %s"};
  for (uint32_t q = 1; q <= kLastPlayer; ++q) {
    for (uint32_t f = 0; f < 3; ++f) {
      uint8_t& flag = flags[f][p][q];
      // Cleared for each pair first, so a theft shows only until the next call that gets this far.
      flag = 0;
      if (q == p || Spies(p, q) <= 0 || Out(q)) continue;
      const uint32_t a = Draw(3 * Security(q));
      const uint32_t b = Draw(Spies(p, q));
      if (!(b > a)) continue;
      flag = 1;
      // Theft from a player on the same side sets the flag without a message.
      if (!SameSide(p, q)) Say(messages[f], p, q);
    }
    if (q == p || Spies(p, q) <= 0 || SameSide(p, q) || (q != PLAYER_SOV && q != PLAYER_UN)) continue;
    const uint32_t a = Draw(3 * Security(q));
    const uint32_t b = Draw(Spies(p, q));
    if (!(b > a)) continue;
    uint32_t* wr = q == PLAYER_SOV ? gWarReadinessSoviet : gWarReadinessUS;
    const int32_t v = static_cast<int32_t>(wr[0]);
    // Closes both bounds in on the true value by one step without passing it: 40 with bounds 35
    // and 50 gives 36 and 49.
    wr[1] = static_cast<uint32_t>(std::min(static_cast<int32_t>(wr[1]) + 1, v));
    wr[2] = static_cast<uint32_t>(std::max(static_cast<int32_t>(wr[2]) - 1, v));
    Say(u"@4041@%s spies steal readiness data from %s", p, q);
  }
  politics::SendPoliticalBlock();
}

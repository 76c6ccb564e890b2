/*
 * Moves neutral nations along a leaning scale from 0 to 6, with 3 as the balance point, when
 * players trade, capture or attack. Low values favour side 1 and high values side 2; the shared
 * state is gNeutralStatus.leaning. NeutralAttackedEffects drives an attack: war readiness first,
 * then the three shift rules, then the attacked nation's own leaning, because the shift rules read
 * that leaning as it stood before the attack. Shifts after a capture or an attack are rolled on
 * the main generator, while a trade offer reseeds the espionage generator.
 */
#include "rules/politics/neutral_nations.h"

#include <algorithm>

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "engine/printf.h"
#include "engine/random.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/politics/alliances.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/politics/politics_util.h"

namespace {

constexpr uint32_t kSoviet = PLAYER_SOV;

// The area named by neighbour slot k of the area, 0 when none or outside the map.
uint32_t NeighbourAt(uint32_t area, uint32_t k) {
  const int32_t n = gAreas[area].neighbours[k];
  return politics::IsArea(n) ? static_cast<uint32_t>(n) : 0;
}

// Area 0 is refused before the table is read, so the 0 that NeighbourAt gives for an empty slot
// never counts as anyone's land.
bool OwnedLand(uint32_t area, uint32_t player) {
  return area != 0 && gAreas[area].owner == player && !politics::IsSea(area);
}

// Indexed by leaning. Both scales keep Balanced at 3 and the Allied names above it, so the rules
// can compare leanings without asking which scale is on show.
const char16_t* const kStandardLeanings[7] = {u"@4149@Axis",           u"@4150@Pro-Axis",   u"@4151@Axis Leaning",
                                              u"@4152@Balanced",       u"@4153@Allied Leaning",
                                              u"@4154@Pro-Allied",     u"@4155@Allied"};
const char16_t* const kSovietLeanings[7] = {u"@4156@Soviet",         u"@4157@Pro-Soviet", u"@4158@Soviet Leaning",
                                            u"@4159@Balanced",       u"@4160@Allied Leaning",
                                            u"@4161@Pro-Allied",     u"@4162@Allied"};

}  // namespace

// Indexed by nation number, so the order is fixed: entry n carries text id 4099 + n, for example
// 12 (4111) and 22 (4121), the two nations the rules below treat specially.
const char16_t* const gBuiltInNationNames[NATION_SLOTS] = {
    u"",
    u"@4100@Germany",       u"@4101@Japan",         u"@4102@Italy",          u"@4103@Rumania",
    u"@4104@Hungary",       u"@4105@Bulgaria",      u"@4106@Finland",        u"@4107@Soviet Union",
    u"@4108@Commonwealth",  u"@4109@United States", u"@4110@France",         u"@4111@Netherlands/Belgium",
    u"@4112@China",         u"@4113@Sweden",        u"@4114@Denmark",        u"@4115@Portugal",
    u"@4116@Spain",         u"@4117@Poland",        u"@4118@Greece",         u"@4119@Turkey",
    u"@4120@Vichy",         u"@4121@Neutral",       u"@4122@Tibet",          u"@4123@Siam",
    u"@4124@Afganistan",    u"@4125@Persia",        u"@4126@Saudi Arabia",   u"@4127@Venezuela",
    u"@4128@Chilie",        u"@4129@Columbia",      u"@4130@Argentina",      u"@4131@Uraguay",
    u"@4132@Mexico",        u"@4133@Ireland",       u"@4134@Yugoslavia",     u"@4135@Norway",
    u"@4136@Great Britian", u"@4137@Canada",        u"@4138@Switzerland",    u"@4139@Brazil",
    u"@4140@Baltics",       u"", u"", u"", u"", u"", u"", u"", u""};

const char16_t* BuiltInNationName(int64_t nation) {
  return nation >= 0 && nation < static_cast<int64_t>(NATION_SLOTS) ? gBuiltInNationNames[nation] : u"";
}

const char16_t* LeaningName(uint32_t leaning) {
  const char16_t* const* scale = gAllyList[PLAYER_SOV] == 1 ? kSovietLeanings : kStandardLeanings;
  // A leaning of 7 or more is shown as Balanced instead of reading past the seven names.
  return scale[leaning < 7 ? leaning : 3];
}

// Counts slots, not distinct areas: an area named by two slots would count twice. Sea areas and
// empty slots add nothing.
uint32_t CountOwnedNeighbours(uint32_t area, uint32_t player) {
  if (!politics::IsArea(area)) return 0;
  uint32_t count = 0;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    if (OwnedLand(NeighbourAt(area, k), player)) ++count;
  }
  return count;
}

bool HasSovietNeighbour(uint32_t area) { return CountOwnedNeighbours(area, kSoviet) > 0; }

bool BordersSoviet(uint32_t area) {
  if (!politics::IsArea(area)) return false;
  if (HasSovietNeighbour(area)) return true;
  const uint32_t nation = gAreas[area].nation;
  const uint32_t end = politics::AreaEnd();
  // The area itself does not touch Soviet land, so the search widens to its whole nation: one
  // Neutral-owned area with a Soviet neighbour is enough, however far it lies from the area asked
  // about.
  for (uint32_t a = 1; a < end; ++a) {
    if (gAreas[a].owner == PLAYER_NEU && gAreas[a].nation == nation && HasSovietNeighbour(a)) return true;
  }
  return false;
}

namespace {

constexpr uint32_t kNeutralNation = 22;
constexpr uint32_t kNetherlands = 12;
constexpr uint32_t kBalanced = 3;
constexpr int32_t kTradeCost = 5;
constexpr uint32_t kListA[] = {1, 3, 4, 5, 11, 12, 17, 18, 20, 21, 37};
constexpr uint32_t kListB[] = {6, 7, 14, 15, 16, 19, 34, 35, 36, 39, 41};

template <size_t N>
bool In(const uint32_t (&list)[N], uint32_t n) {
  return std::find(std::begin(list), std::end(list), n) != std::end(list);
}

bool SovietScale() { return gAllyList[PLAYER_SOV] == 1; }

// The chance grows with the square of the nation's status: status 3 succeeds on draws below 9 of
// 100, status 5 below 25, and from 10 up it cannot fail. Each call uses up a number of the main
// generator, so moving a call changes all later rolls.
bool Roll(uint32_t nation) {
  const int64_t s = politics::Status(nation);
  return RandomBelow(gRandom, 100) < s * s;
}

// The leaning message of a rule: its first text id on the standard scale,
// its second on the Soviet scale.
void SayLeaning(int32_t standardId, uint32_t nation) {
  char16_t format[32];
  // Formats twice: this pass fills in the text id and turns %%s into %s, giving for instance
  // "@4049@%s is now %s"; the next pass fills in the names. Call it after Step, since it reports
  // the leaning as stored now.
  FormatN(32, format, u"@%d@%%s is now %%s", SovietScale() ? standardId + 1 : standardId);
  char16_t text[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, text, format, BuiltInNationName(nation), LeaningName(gNeutralStatus.leaning[nation]));
  politics::Report(text, true);
}

void Step(uint32_t nation, int32_t by) {
  uint32_t& leaning = gNeutralStatus.leaning[nation];
  // The sum is made in signed 64 bits so that a step down from 0 gives -1 and is clamped to 0,
  // where unsigned arithmetic would wrap to a huge value.
  leaning = static_cast<uint32_t>(std::clamp<int64_t>(static_cast<int64_t>(leaning) + by, 0, 6));
}

// Keeping the attacked nation out also means its leaning is the same for all three shift rules,
// whichever runs first.
bool Shiftable(uint32_t k, uint32_t attacked) { return k != kNeutralNation && k != attacked; }

bool ShiftGate(uint32_t area) {
  return politics::IsArea(area) && (gAreas[area].owner == PLAYER_NEU || politics::IsSea(area));
}

}  // namespace

// The supplies and the turn's single offer are used up even when the nation refuses. If
// SpendSupplies reports a shortfall, nothing is counted and no message appears.
void OfferTradeAgreement(uint32_t p, uint32_t n) {
  if (p == 0 || p >= PLAYER_COUNT || !politics::IsNation(n)) return;
  if (gNeutralStatus.leaning[n] != kBalanced || gTradeOffers[p] != 0) return;
  if (gPoliticalEventHooks.SpendSupplies(p, kTradeCost, 0, 1) != 0) return;
  gTradeOffers[p] += 1;
  politics::SendPoliticalBlock();
  // The seed depends on turn, game and nation but not on the player, so the draw for a nation is
  // the same within a turn whoever asks.
  SeedTwister(gEspionageRandom, gTurn + gGameSeed + n);
  const int32_t d = RandomFromOne(gEspionageRandom, 10);
  char16_t text[FORMAT_BUFFER_SIZE];
  // Higher status makes a signature likelier: with status 4, draws up to 4 sign and draws from 5
  // refuse.
  if (d > politics::Status(n)) {
    FormatN(FORMAT_BUFFER_SIZE, text, u"@4044@Trade Agreement refused by %s.", gNationNames[n]);
  } else {
    FormatN(FORMAT_BUFFER_SIZE, text, u"@4045@Trade Agreement signed by %s.", gNationNames[n]);
    gNeutralStatus.leaning[n] = gAllyList[p] == 1 ? 2 : 4;
  }
  gInterfaceHooks.ShowMessagePopupLogged(text);
}

// Runs once the area has changed hands; while it is still Neutral-owned nothing happens. A player
// whose side is neither 1 nor 2 moves nobody, because leansToward is then false for each nation.
void DiplomaticEffects(uint32_t p, uint32_t area) {
  if (!politics::IsArea(area) || p >= PLAYER_COUNT || politics::IsSea(area) || gAreas[area].owner == PLAYER_NEU) return;
  const uint32_t c = gAreas[area].nation;
  const uint32_t side = gAllyList[p];
  bool marked[NATION_SLOTS] = {};
  int32_t changes = 0;
  auto leansToward = [side](uint32_t k) {
    const uint32_t l = gNeutralStatus.leaning[k];
    return (side == 1 && l < kBalanced) || (side == 2 && l > kBalanced);
  };
  for (uint32_t slot = 0; slot < AREA_NEIGHBOURS; ++slot) {
    const uint32_t b = NeighbourAt(area, slot);
    if (b == 0 || gAreas[b].owner != PLAYER_NEU) continue;
    const uint32_t k = gAreas[b].nation;
    if (k >= NATION_SLOTS) continue;
    // The roll comes before the leaning test, so a nation that leans the other way still uses up a
    // random number.
    if (k != kNeutralNation && k != c && !marked[k] && Roll(k) && leansToward(k)) {
      marked[k] = true;
      Step(k, side == 1 ? -1 : 1);
      if (changes++ == 0) {
        char16_t heading[FORMAT_BUFFER_SIZE];
        FormatN(FORMAT_BUFFER_SIZE, heading, u"@4048@Diplomatic Effects ~ ~ ");
        for (const char16_t* line : {static_cast<const char16_t*>(u""), static_cast<const char16_t*>(heading)}) {
          gPoliticalEventHooks.AddMessage(line);
          gNetHooks.NetSendLogLine(line, 0);
        }
      }
      SayLeaning(4049, k);
      continue;
    }
    // Reached when the roll failed or the nation may not shift. Marking it here gives a friendly
    // nation a single chance per capture, even if several neighbour slots name its areas.
    if (!marked[k] && leansToward(k)) marked[k] = true;
  }
}

// Applies when the victim leans away from the attacker's side (4 or more for side 1, 2 or less for
// side 2). Bordering neutrals that already favour the attacker then move one step closer to it.
void LeaningShiftNeighbours(uint32_t a, uint32_t area, uint32_t n) {
  if (!ShiftGate(area) || a >= PLAYER_COUNT) return;
  const uint32_t s = gAllyList[a];
  const uint32_t ln = static_cast<uint32_t>(politics::Leaning(n));
  if ((s == 1 && ln < 4) || (s == 2 && ln > 2)) return;
  bool marked[NATION_SLOTS] = {};
  const uint32_t end = politics::AreaEnd();
  for (uint32_t x = 1; x < end; ++x) {
    if (gAreas[x].nation != n) continue;
    for (uint32_t slot = 0; slot < AREA_NEIGHBOURS; ++slot) {
      const uint32_t b = NeighbourAt(x, slot);
      if (b == 0 || gAreas[b].owner != PLAYER_NEU) continue;
      const uint32_t k = gAreas[b].nation;
      if (k >= NATION_SLOTS || marked[k] || !Shiftable(k, n)) continue;
      // A failed roll leaves the nation unmarked, so each further border slot gives it another
      // chance; only a successful shift ends its turn.
      if (!Roll(k)) continue;
      const uint32_t lk = gNeutralStatus.leaning[k];
      if (s == 1 && lk < kBalanced) {
        Step(k, -1);
      } else if (s == 2 && lk > kBalanced) {
        Step(k, 1);
      } else {
        continue;
      }
      marked[k] = true;
      SayLeaning(4051, k);
    }
  }
}

// Applies when the victim leaned toward the attacker's own side. Neutral-controlled nations on
// that side of the scale, Balanced included, may step away from the attacker: for side 1, leaning
// 2 becomes 3.
void LeaningShiftFriends(uint32_t a, uint32_t area, uint32_t n) {
  if (!ShiftGate(area) || a >= PLAYER_COUNT) return;
  const uint32_t s = gAllyList[a];
  const int32_t ln = politics::Leaning(n);
  if (!((s == 1 && ln <= 2) || (s == 2 && ln >= 4))) return;
  for (uint32_t k = 1; k < NATION_SLOTS; ++k) {
    if (gNations[k].controller != PLAYER_NEU || !Shiftable(k, n)) continue;
    const uint32_t lk = gNeutralStatus.leaning[k];
    if (s == 1 && lk <= kBalanced) {
      if (!Roll(k)) continue;
      Step(k, 1);
      SayLeaning(4053, k);
    } else if (s == 2 && lk >= kBalanced) {
      if (!Roll(k)) continue;
      Step(k, -1);
      SayLeaning(4055, k);
    }
  }
}

// Complements LeaningShiftFriends: for an attacker of side 1 or 2, exactly one of the two gets
// past its leaning test. It can run together with LeaningShiftNeighbours, but that rule moves
// nations on the attacker's half of the scale and this one the rest, so no nation is stepped
// twice.
void LeaningShiftOthers(uint32_t a, uint32_t area, uint32_t n) {
  if (!ShiftGate(area) || a >= PLAYER_COUNT) return;
  const uint32_t s = gAllyList[a];
  const int32_t ln = politics::Leaning(n);
  if (!((s == 1 && ln >= 3) || (s == 2 && ln <= 3))) return;
  for (uint32_t k = 1; k < NATION_SLOTS; ++k) {
    if (gNations[k].controller != PLAYER_NEU || !Shiftable(k, n)) continue;
    const uint32_t lk = gNeutralStatus.leaning[k];
    if (s == 1 && lk >= kBalanced) {
      // The roll is taken before the limit is tested, so nations at 5 or 6 still use a random
      // number. Side 1 attacks can push a nation to 5 at most, and side 2 attacks down to 1.
      if (!Roll(k) || lk >= 5) continue;
      Step(k, 1);
      SayLeaning(4057, k);
    } else if (s == 2 && lk <= kBalanced) {
      if (!Roll(k) || lk < 2) continue;
      Step(k, -1);
      SayLeaning(4059, k);
    }
  }
}

void NeutralAttackedEffects(uint32_t a, uint32_t area, uint32_t n) {
  if (!politics::IsArea(area) || a >= PLAYER_COUNT || !politics::IsNation(n)) return;
  const uint32_t owner = gAreas[area].owner;
  // A player already at war with the nation causes no second reaction.
  if ((owner != PLAYER_NEU && owner != PLAYER_NONE) || gNations[n].atWar[a] != 0) return;
  const int32_t nation = static_cast<int32_t>(n);
  if (a == PLAYER_GER || a == PLAYER_JAP) {
    gTurnHooks.ChangeUsWarReadiness(1, 0, 0, nation, nullptr);
    gTurnHooks.ChangeSovietWarReadiness(BordersSoviet(area) ? 3 : 1, 0, 0, nation, nullptr);
  } else if (a >= PLAYER_SOV && a <= PLAYER_CHI) {
    auto us = [nation](int32_t code) { return gTurnHooks.ChangeUsWarReadiness(code, 0, 0, nation, nullptr); };
    if (In(kListA, n)) {
      // Each readiness code is tried only if the one before it returned 0, so at most one of them
      // takes effect: list A tries 19, 18 and 2, list B starts at 18.
      if (!us(19) && !us(18)) us(2);
    } else if (In(kListB, n)) {
      if (!us(18)) us(2);
    } else {
      us(2);
    }
  }
  LeaningShiftNeighbours(a, area, n);
  LeaningShiftFriends(a, area, n);
  LeaningShiftOthers(a, area, n);
  // Overwrites the leaning with the end of the scale opposed to the attacker, so it has to follow
  // the shift rules, which choose their case from the old value.
  gNeutralStatus.leaning[n] = a == PLAYER_GER || a == PLAYER_JAP ? 6 : 0;
  if (n == kNetherlands && gNeutralStatus.leaning[n] == 6) AdmitNationToAlliance(kNetherlands, PLAYER_UN, true);
  politics::SendPoliticalBlock();
}

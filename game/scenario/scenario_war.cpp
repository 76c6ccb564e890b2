// War, surrender and victory rules: the scenario keywords of this family.
// Counted tables take each accepted line into the slot given by their count;
// the per-player surrender rows are rewritten from their first slot by every
// line for that player. A line, pair or field that fails its checks is
// ignored without a message.
#include <algorithm>
#include <iterator>

#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/scenario/scenario_family_fields.h"
#include "game/scenario/scenario_keywords.h"

namespace {

// Highest accepted indexes, one below the slot counts. The player and nation checks start at 1, so
// these handlers never write slot 0 of a table indexed by player or nation.
constexpr int32_t LAST_NATION = static_cast<int32_t>(NATION_SLOTS) - 1;    // 49
constexpr int32_t LAST_PLAYER = static_cast<int32_t>(PLAYER_COUNT) - 1;    // 6
constexpr int32_t LAST_AREA = static_cast<int32_t>(AREA_SLOTS) - 1;        // 499
constexpr uint32_t DECLARE_WAR_MAX = 16;
constexpr uint32_t CAUSE_WAR_MAX = 16;
constexpr int WAR_FIELD_LIMIT = 16;          // DECLARE_WAR and CAUSE_WAR lines have fewer fields
constexpr uint32_t WAR_MAX = 4;
constexpr int WAR_TRIGGER_AREAS = 8;
constexpr int SURRENDER_PAIRS = 10;
constexpr uint32_t COUNTRY_SURRENDER_MAX = 20;
constexpr int32_t COUNTRY_SURRENDER_AREAS = 15;
constexpr uint32_t SURRENDER_TARGET_MAX = 8;
constexpr int32_t SURRENDER_TARGET_AREAS = 8;
constexpr size_t SURRENDER_TARGET_TEXT = 128;
constexpr uint32_t VICTORY_MAX = 16;
constexpr int VICTORY_VALUES = 8;
constexpr uint32_t NO_FORT_MAX = 8;

bool IsPlayer(int32_t p) { return InRange(p, 1, LAST_PLAYER); }
// Keeps the low sixteen bits. A checked player number passes unchanged, but an unchecked field of
// -1 is stored as 65535.
uint16_t Low16(int32_t v) { return static_cast<uint16_t>(v); }

// --- Wars ------------------------------------------------------------------

void DeclareWar(ScenarioLine& line) {
  // The table is stored by column: fields[k] holds field 1 + k of the entries. The two player
  // fields are checked; fields 3 and 4 are stored as they come.
  DeclareWarTable& table = gDeclareWarTable;
  if (!IsPlayer(line.Value(1)) || !IsPlayer(line.Value(2))) return;
  // The keyword counts as field 0, so at most 14 values may follow it.
  if (line.count >= WAR_FIELD_LIMIT || table.count >= DECLARE_WAR_MAX) return;
  for (int k = 0; k < 4; ++k) table.fields[k][table.count] = Low16(line.Value(1 + k));
  ++table.count;
}

void CauseWar(ScenarioLine& line) {
  CauseWarTable& table = gCauseWarTable;
  // Fields 2 to 4 must be players, and field 1 is stored unchecked. The test comes before any
  // write, so a refused line leaves no marks in the next free entry.
  for (int k = 2; k <= 4; ++k) {
    if (!IsPlayer(line.Value(k))) return;
  }
  if (line.count >= WAR_FIELD_LIMIT || table.count >= CAUSE_WAR_MAX) return;
  const uint32_t entry = table.count;
  for (int k = 0; k < 4; ++k) table.fields[k][entry] = Low16(line.Value(1 + k));
  // Field 4 is both the third player and the first nation.
  for (int i = 4; i < line.count; ++i) {
    const int32_t nation = line.Value(i);
    if (InRange(nation, 1, LAST_NATION)) table.nationMarks[entry][nation] = 1;
  }
  ++table.count;
}

void War(ScenarioLine& line) {
  WarTable& table = gWarTable;
  if (table.count >= WAR_MAX || line.Value(1) <= 0 || line.Value(2) <= 0) return;
  int32_t* entry = table.entries[table.count];
  // Slots 0 to 4 take fields 1 to 5, and slots 5 to 12 take up to eight trigger areas from fields
  // 6 to 13. A line of 8 fields writes slots 5 and 6 and leaves the later ones untouched.
  for (int k = 0; k < 5; ++k) entry[k] = line.Value(1 + k);
  for (int k = 0; k < WAR_TRIGGER_AREAS && 6 + k < line.count; ++k) entry[5 + k] = line.Value(6 + k);
  ++table.count;
}

void GoHostile(ScenarioLine& line) {
  const int32_t nation = line.Value(1);
  const int32_t first = line.Value(2);
  const int32_t second = line.Value(3);
  if (!InRange(nation, 1, LAST_NATION) || !IsPlayer(first) || !IsPlayer(second)) return;
  // The row is indexed by nation and not by a count, so a later line for the same nation replaces
  // both players.
  gGoHostileTable[nation][0] = first;
  gGoHostileTable[nation][1] = second;
}

void JoinAlliance(ScenarioLine& line) {
  const int32_t nation = line.Value(1);
  if (!InRange(nation, 1, LAST_NATION) || line.count < 3) return;
  // Walks (player, other) pairs from field 2. A refused pair does not end the walk, and a repeated
  // player keeps the last accepted partner.
  for (int i = 2; i < line.count; i += 2) {
    const int32_t player = line.Value(i);
    const int32_t other = line.Value(i + 1);
    if (IsPlayer(player) && IsPlayer(other)) gJoinAllianceTable[nation][player] = other;
  }
}

// --- Surrender -----------------------------------------------------------------

// An area code of a surrender pair: an area 1-499, or with signedArea also
// its negative (compared without negating, so the lowest value is refused
// like any other).
bool SurrenderAreaCode(int32_t code, bool signedArea) {
  // The range -499 to -1 is tested as it stands, so a code of -120 passes for signed lines and is
  // refused for the others.
  return InRange(code, 1, LAST_AREA) || (signedArea && InRange(code, -LAST_AREA, -1));
}

// The (area code, group) pairs from field first on into the player's row:
// pair k of the line goes to slot k, at most SURRENDER_PAIRS pairs. A pair
// whose area code is refused leaves its slot as it was. thirdValue, when
// given, is stored with every pair that is taken.
void SurrenderPairs(const ScenarioLine& line, int32_t player, int first, bool signedArea,
                    const int32_t* thirdValue) {
  // The slot follows the position in the line, not the number of pairs taken. From
  // 120,1,700,2,45,3 slot 0 gets (120,1), slot 1 is left alone because 700 exceeds 499, and slot 2
  // gets (45,3). Slots beyond the end of the line also keep their contents.
  for (int k = 0; k < SURRENDER_PAIRS; ++k) {
    const int field = first + 2 * k;
    if (field >= line.count) break;
    const int32_t code = line.Value(field);
    if (!SurrenderAreaCode(code, signedArea)) continue;
    gSurrenderAreas[player][k] = static_cast<int16_t>(code);
    gSurrenderValues[player][k] = static_cast<int16_t>(line.Value(field + 1));
    if (thirdValue != nullptr) gSurrenderThirdValues[player][k] = static_cast<int16_t>(*thirdValue);
  }
}

void Surrender(ScenarioLine& line) {
  const int32_t player = line.Value(1);
  const int32_t to = line.Value(2);
  if (!IsPlayer(player) || !IsPlayer(to)) return;
  // SURRENDER, SURRENDER_COMPLEX and SURRENDER_ABOMB share this table, so the last accepted line
  // of the three decides the player's entry.
  gSurrenderTable[player] = Low16(to);
  SurrenderPairs(line, player, 3, false, nullptr);
}

void SurrenderComplex(ScenarioLine& line) {
  const int32_t player = line.Value(1);
  const int32_t to = line.Value(2);
  if (!IsPlayer(player) || !IsPlayer(to)) return;
  // Field 3 goes with every accepted pair of the line, which is why the pairs start one field
  // later than in Surrender.
  const int32_t third = line.Value(3);
  gSurrenderTable[player] = Low16(to);
  SurrenderPairs(line, player, 4, true, &third);
}

void SurrenderAbomb(ScenarioLine& line) {
  const int32_t player = line.Value(1);
  const int32_t holder = line.Value(2);
  if (!IsPlayer(player) || !IsPlayer(holder)) return;
  gSurrenderTable[player] = Low16(holder);
  // Fields 2 to 4 go to rows 0 to 2, so the holder is kept here as well as in gSurrenderTable. The
  // area pairs are not touched.
  for (int k = 0; k < 3; ++k) gAtomicSurrenderTable[k][player] = Low16(line.Value(2 + k));
}

void CountrySurrenderNation(ScenarioLine& line) {
  CountrySurrenderTable& table = gCountrySurrenderTable;
  const int32_t nation = line.Value(1);
  if (nation <= 0 || table.count >= COUNTRY_SURRENDER_MAX) return;
  int32_t* entry = table.entries[table.count];
  // Slot 0 tells the two entry forms apart: 1 for this one, 2 for CountrySurrenderArea. Both draw
  // on the same 20 entries and the same count.
  entry[0] = 1;
  entry[1] = nation;
  entry[2] = line.Value(2);
  entry[3] = line.Value(3);
  ++table.count;
}

void CountrySurrenderArea(ScenarioLine& line) {
  CountrySurrenderTable& table = gCountrySurrenderTable;
  const int32_t nation = line.Value(1);
  if (nation <= 0 || table.count >= COUNTRY_SURRENDER_MAX) return;
  int32_t* entry = table.entries[table.count];
  entry[0] = 2;
  entry[1] = nation;
  entry[2] = line.Value(2);
  const int32_t areas = line.Value(3);
  // Areas are copied to slots 4 to 18, up to the stated number or the end of the line, whichever
  // comes first. A number outside 1-15 copies no areas, yet the entry is still counted.
  if (InRange(areas, 1, COUNTRY_SURRENDER_AREAS)) {
    for (int k = 0; k < areas && 4 + k < line.count; ++k) entry[4 + k] = line.Value(4 + k);
  }
  ++table.count;
}

void CountrySurrenderTarget(ScenarioLine& line) {
  SurrenderTargetTable& table = gSurrenderTargetTable;
  const int32_t nation = line.Value(1);
  const int32_t player = line.Value(2);
  const int32_t areas = line.Value(4);
  // Unlike CountrySurrenderArea, an area number out of range refuses the whole line.
  if (nation <= 0 || !IsPlayer(player) || !InRange(areas, 1, SURRENDER_TARGET_AREAS)) return;
  if (table.count >= SURRENDER_TARGET_MAX) return;
  SurrenderTarget& entry = table.entries[table.count];
  entry.player = player;
  for (int k = 0; k < areas && 5 + k < line.count; ++k) entry.areas[k] = line.Value(5 + k);
  entry.nation = nation;
  // A text too long for the entry leaves it empty.
  const std::u16string text = line.Text(3);
  // Clearing first leaves a terminator behind the text, which may have at most 127 characters.
  std::fill(std::begin(entry.text), std::end(entry.text), u'\0');
  if (text.size() < SURRENDER_TARGET_TEXT) std::copy(text.begin(), text.end(), entry.text);
  ++table.count;
}

// --- Partisans, neutrals, forts and victory --------------------------------------

void PartisanAttack(ScenarioLine& line) {
  for (int i = 1; i < line.count; ++i) {
    const int32_t player = line.Value(i);
    // Flags are only raised here, so the players of several lines add up.
    if (IsPlayer(player)) gPartisanAttack[player] = 1;
  }
}

void AttackNeutralCost(ScenarioLine& line) {
  const int32_t player = line.Value(1);
  if (IsPlayer(player)) gAttackNeutralCost[player] = line.Value(2);
}

void Victory(ScenarioLine& line) {
  VictoryRules& rules = gVictoryRules;
  const int32_t side = line.Value(1);
  if ((side != 1 && side != 2) || rules.count >= VICTORY_MAX) return;
  rules.sides[rules.count] = Low16(side);
  // Up to eight values come from fields 2 to 9; a shorter line leaves the remaining values of the
  // entry as they were.
  for (int k = 0; k < VICTORY_VALUES && 2 + k < line.count; ++k) rules.values[rules.count][k] = line.Value(2 + k);
  ++rules.count;
}

// Keeps the low eight bits of field 1, and a later line replaces the value.
void VictoryByStrat(ScenarioLine& line) { gVictoryByStrat = static_cast<uint8_t>(line.Value(1)); }

void NoFort(ScenarioLine& line) {
  NoFortTable& table = gNoFortTable;
  if (table.count >= NO_FORT_MAX) return;
  table.entries[table.count][0] = line.Value(1);
  table.entries[table.count][1] = line.Value(2);
  ++table.count;
}

// Ties each keyword to its handler. A new handler in this family takes effect through a row here.
constexpr ScenarioKeyword kWarKeywords[] = {
    {u"NO_FORT", NoFort, false},
    {u"VICTORY_BY_STRAT", VictoryByStrat, false},
    {u"VICTORY", Victory, false},
    {u"ATTACK_NEUTRAL_COST", AttackNeutralCost, false},
    {u"COUNTRY_SURRENDER_TARGET", CountrySurrenderTarget, false},
    {u"COUNTRY_SURRENDER_NATION", CountrySurrenderNation, false},
    {u"COUNTRY_SURRENDER_AREA", CountrySurrenderArea, false},
    {u"PARTISAN_ATTACK", PartisanAttack, false},
    {u"GO_HOSTILE", GoHostile, false},
    {u"JOIN_ALLIAINCE", JoinAlliance, false},
    {u"SURRENDER_ABOMB", SurrenderAbomb, false},
    {u"SURRENDER", Surrender, false},
    {u"SURRENDER_COMPLEX", SurrenderComplex, false},
    {u"WAR", War, false},
    {u"DECLARE_WAR", DeclareWar, false},
    {u"CAUSE_WAR", CauseWar, false},
};

}  // namespace

// The span points at a constant with static storage, so callers may keep it for the life of the
// program.
std::span<const ScenarioKeyword> WarKeywords() { return kWarKeywords; }

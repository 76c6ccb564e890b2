// Sides, nations, politics and war readiness: the scenario keywords of this
// family. They fill the calendar, the player, side and nation tables, the
// factory multipliers, gifts and supply help of the players, espionage, the
// war-readiness rules and the Vichy table. A line that fails its checks is
// ignored without a message.
#include <algorithm>
#include <iterator>

#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/scenario/scenario_family_fields.h"
#include "game/scenario/scenario_keywords.h"

namespace {

// Highest valid indexes, used as inclusive upper bounds in the checks below. Whether index 0 is
// accepted differs from keyword to keyword.
constexpr int32_t LAST_NATION = static_cast<int32_t>(NATION_SLOTS) - 1;    // 49
constexpr int32_t LAST_PLAYER = static_cast<int32_t>(PLAYER_COUNT) - 1;    // 6
constexpr int32_t LAST_AREA = static_cast<int32_t>(AREA_SLOTS) - 1;        // 499
constexpr uint32_t FACMULT_RULES = 5;
constexpr int FACMULT_PARAMS = 10;
constexpr uint32_t SUPPLY_HELP_ENTRIES = 10;
constexpr int SUPPLY_HELP_AREAS = 10;
constexpr uint32_t VICHY_ENTRIES = 8;
constexpr int32_t VICHY_LAST_TYPE = 22;
constexpr int32_t VICHY_VALUE_LIMIT = 50;
constexpr int32_t EVENT_FLAG_COUNT = 200;
constexpr int32_t WR_ADJUST_ENTRIES = 32;

// Keeps the low 16 bits: 65537 becomes 1 and -1 becomes 65535.
uint16_t Low16(int32_t v) { return static_cast<uint16_t>(v); }

// Copies text into a buffer of size characters, cut to size - 1.
void CopyCut(const std::u16string& text, char16_t* dest, size_t size) {
  const size_t n = std::min(text.size(), size - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), dest);
  // Clearing the whole rest, not just one terminator, leaves nothing of a longer text that was
  // stored here before. The size must be at least 1.
  std::fill(dest + n, dest + size, u'\0');
}

// --- Calendar and scenario ---------------------------------------------------

void Date(ScenarioLine& line) {
  // The month comes before the year: DATE,5,1940 sets gMonth to 5 and gYear to 1940.
  gMonth = static_cast<uint32_t>(line.Value(1));
  gYear = static_cast<uint32_t>(line.Value(2));
}

void Winter(ScenarioLine& line) { gWinter = Low16(line.Value(1)); }

void ScenId(ScenarioLine& line) { gScenarioId = static_cast<uint32_t>(line.Value(1)); }

// --- Players, sides and nations ---------------------------------------------

void PlayerList(ScenarioLine& line) {
  // PLAYER_LIST,2,5,9 gives nations 5 and 9 to player 2 in gNationPlayer, and records 5 in
  // gPlayerList and 9 in gPlayerList2. Nations from the third on go into gNationPlayer alone.
  const int32_t player = line.Value(1);
  if (!InRange(player, 1, LAST_PLAYER) || line.count < 3) return;
  for (int i = 2; i < line.count; ++i) {
    const int32_t nation = line.Value(i);
    // A refused nation still uses up its position: if field 2 is out of range, gPlayerList keeps
    // its value and field 3 still goes to gPlayerList2.
    if (!InRange(nation, 1, LAST_NATION)) continue;
    gNationPlayer[nation] = static_cast<uint16_t>(player);
    if (i == 2) gPlayerList[player] = static_cast<uint16_t>(nation);
    if (i == 3) gPlayerList2[player] = static_cast<uint16_t>(nation);
  }
}

// The side comes first and the players follow. Players out of range are skipped one by one, and a
// player named again on a later line moves to that line's side.
void AllyList(ScenarioLine& line) {
  const int32_t side = line.Value(1);
  if (!InRange(side, 0, 6) || line.count < 3) return;
  for (int i = 2; i < line.count; ++i) {
    const int32_t player = line.Value(i);
    if (InRange(player, 1, LAST_PLAYER)) gAllyList[player] = static_cast<uint16_t>(side);
  }
}

void NationMax(ScenarioLine& line) {
  const int32_t count = line.Value(1);
  // The count may equal the number of slots, 50, while an index stops at 49.
  if (InRange(count, 1, static_cast<int32_t>(NATION_SLOTS))) gNationCount = static_cast<uint32_t>(count);
}

void NationName(ScenarioLine& line) {
  const int32_t nation = line.Value(1);
  // The test for three fields keeps the old name when the line gives none; a third field that is
  // present but empty clears the name.
  if (!InRange(nation, 0, LAST_NATION) || line.count < 3) return;
  CopyCut(line.Text(2), gNationNames[nation], std::size(gNationNames[nation]));
}

// Sets the current and the original controller to the same player, so the nation starts out under
// its original controller. gNationPlayer is a separate table, filled by PLAYER_LIST.
void NationPlayer(ScenarioLine& line) {
  const int32_t nation = line.Value(1);
  if (!InRange(nation, 0, LAST_NATION)) return;
  const uint32_t player = static_cast<uint32_t>(line.Value(2));
  gNations[nation].controller = player;
  gNations[nation].originalController = player;
}

// Each line puts the nation at war with one player, so a nation hostile to two players needs two
// lines. Nothing in this family sets the marks back to 0.
void Hostile(ScenarioLine& line) {
  const int32_t nation = line.Value(1);
  const int32_t player = line.Value(2);
  if (!InRange(nation, 0, LAST_NATION) || !InRange(player, 0, LAST_PLAYER)) return;
  gNations[nation].hostile = 1;
  gNations[nation].atWar[player] = 1;
}

void NeutralStatus(ScenarioLine& line) {
  const int32_t nation = line.Value(1);
  const int32_t status = line.Value(2);
  const int32_t leaning = line.Value(3);
  // Both values are checked before either is stored, so a bad leaning also leaves the status as it
  // was.
  if (!InRange(nation, 0, LAST_NATION) || !InRange(status, 0, 10) || !InRange(leaning, 0, 6)) return;
  gNeutralStatus.status[nation] = static_cast<uint32_t>(status);
  gNeutralStatus.leaning[nation] = static_cast<uint32_t>(leaning);
}

// Adds a rule to the nation rather than replacing one; a nation takes up to five and further lines
// are ignored. In FACMULT,3,150,2,7,8 the value is 150, the kind is 2 and the first two parameters
// are 7 and 8.
void FacMult(ScenarioLine& line) {
  const int32_t nation = line.Value(1);
  if (!InRange(nation, 1, LAST_NATION)) return;
  NationRecord& n = gNations[nation];
  // The stored count is signed and serves as the index of the new rule, so both ends are tested.
  if (n.facMultCount < 0 || n.facMultCount >= static_cast<int16_t>(FACMULT_RULES)) return;
  const int rule = n.facMultCount;
  n.facMultValues[rule] = line.Value(2);
  n.facMultKinds[rule] = Low16(line.Value(3));
  // The loop stops at the end of the line, so parameters that are not given keep what the record
  // held before.
  for (int k = 0; k < FACMULT_PARAMS && 4 + k < line.count; ++k) {
    n.facMultParams[rule][k] = static_cast<int16_t>(line.Value(4 + k));
  }
  // Raised last, once the rule's fields are in place.
  ++n.facMultCount;
}

// --- Gifts and supply help ------------------------------------------------------

void Gift(ScenarioLine& line) {
  const int32_t giver = line.Value(1);
  const int32_t player = line.Value(2);
  const int32_t area = line.Value(3);
  const int32_t amount = line.Value(4);
  // The first four values are all required; a missing field reads as 0 and drops the line here.
  if (giver <= 0 || player <= 0 || area <= 0 || amount <= 0) return;
  if (!InRange(player, 1, LAST_PLAYER)) return;
  // Each player has a single gift record, so a second GIFT line for the same player overwrites the
  // first.
  GiftRule& gift = gPlayerStates[player].gift;
  gift.giver = static_cast<uint32_t>(giver);
  gift.amount = static_cast<uint32_t>(amount);
  gift.destArea = static_cast<uint32_t>(area);
  // The end date is given as year, then month, the reverse of the DATE line. Both read as 0 when
  // they are left out.
  gift.endYear = static_cast<uint32_t>(line.Value(5));
  gift.endMonth = static_cast<uint32_t>(line.Value(6));
  // The fields from 7 on belong to the two stop lists; the array sizes are passed along with the
  // arrays.
  ReadGiftStopLists(line, 7, gift.stopNations, static_cast<int>(std::size(gift.stopNations)),
                    gift.stopAreas, static_cast<int>(std::size(gift.stopAreas)));
}

// Adds an entry to the player's list, up to ten, with a date bound, a weight and up to ten areas
// in fields 4 to 13. Lines beyond the tenth entry are ignored.
void SupplyHelp(ScenarioLine& line) {
  const int32_t player = line.Value(1);
  if (!InRange(player, 1, LAST_PLAYER)) return;
  PlayerStateRecord& state = gPlayerStates[player];
  if (state.supplyHelpCount >= SUPPLY_HELP_ENTRIES) return;
  const uint32_t entry = state.supplyHelpCount;
  state.supplyHelpDateBound[entry] = Low16(line.Value(2));
  state.supplyHelpWeight[entry] = Low16(line.Value(3));
  for (int k = 0; k < SUPPLY_HELP_AREAS && 4 + k < line.count; ++k) {
    state.supplyHelpAreas[entry].areas[k] = Low16(line.Value(4 + k));
  }
  ++state.supplyHelpCount;
}

void SupplyHelpMax(ScenarioLine& line) { gSupplyHelpMax = line.Value(1); }

// --- Espionage ---------------------------------------------------------------

void Security(ScenarioLine& line) {
  const int32_t player = line.Value(1);
  // Player 0 is accepted here and for SIGINT and SPY, unlike in PLAYER_LIST, which starts at 1.
  if (InRange(player, 0, LAST_PLAYER)) gSecurity[player] = static_cast<uint32_t>(line.Value(2));
}

void Sigint(ScenarioLine& line) {
  const int32_t player = line.Value(1);
  if (InRange(player, 0, LAST_PLAYER)) gSigint[player] = static_cast<uint32_t>(line.Value(2));
}

// The entry has a direction: SPY,1,2,3 sets gSpies[1][2] to 3 and leaves gSpies[2][1] alone.
void Spy(ScenarioLine& line) {
  const int32_t player = line.Value(1);
  const int32_t target = line.Value(2);
  if (!InRange(player, 0, LAST_PLAYER) || !InRange(target, 0, LAST_PLAYER)) return;
  gSpies[player][target] = static_cast<uint32_t>(line.Value(3));
}

// --- War readiness -------------------------------------------------------------

void StartReadiness(uint32_t (&words)[3], int32_t value) {
  // All three words start from the same value, so one number on the line is enough.
  std::fill(std::begin(words), std::end(words), static_cast<uint32_t>(value));
}

void WarReadinessStartUsa(ScenarioLine& line) { StartReadiness(gWarReadinessUS, line.Value(1)); }
void WarReadinessStartSov(ScenarioLine& line) { StartReadiness(gWarReadinessSoviet, line.Value(1)); }

// Fields 1 to 4 fill the words and fields 5 to 8 the bytes. There is no test of the field count,
// so a short line sets the remaining values to 0 instead of keeping them.
void ReadinessRule(const ScenarioLine& line, uint16_t (&words)[4], uint8_t (&bytes)[4]) {
  for (int k = 0; k < 4; ++k) words[k] = Low16(line.Value(1 + k));
  for (int k = 0; k < 4; ++k) bytes[k] = Low8(line.Value(5 + k));
}

void WarReadinessUsa(ScenarioLine& line) {
  ReadinessRule(line, gWarReadinessRules.usa, gWarReadinessRules.usaBytes);
}
void WarReadinessSov(ScenarioLine& line) {
  ReadinessRule(line, gWarReadinessRules.sov, gWarReadinessRules.sovBytes);
}

// Reads seven values from field 1 on; as in ReadinessRule, those missing from the line become 0.
void PerTurn(const ScenarioLine& line, uint8_t (&bytes)[7]) {
  for (int k = 0; k < 7; ++k) bytes[k] = Low8(line.Value(1 + k));
}

void WrPerTurnUsa(ScenarioLine& line) { PerTurn(line, gWarReadinessRules.perTurnUsa); }
void WrPerTurnSov(ScenarioLine& line) { PerTurn(line, gWarReadinessRules.perTurnSov); }

void WrChancePerTrs(ScenarioLine& line) {
  gWarReadinessRules.chancePerTrs[0] = Low8(line.Value(1));
  gWarReadinessRules.chancePerTrs[1] = Low8(line.Value(2));
}

void WrAdjustDefine(ScenarioLine& line) {
  const int32_t index = line.Value(1);
  if (!InRange(index, 0, WR_ADJUST_ENTRIES - 1)) return;
  // The cast makes the stored byte signed, so a byte of 251 is held as -5.
  gWrAdjustTable.first[index] = static_cast<int8_t>(Low8(line.Value(2)));
  gWrAdjustTable.second[index] = static_cast<int8_t>(Low8(line.Value(3)));
}

// --- Vichy ---------------------------------------------------------------------

// The current Vichy entry of the file being read, null before its first
// accepted VICHY_SETUP line.
VichyEntry* CurrentVichy(const ScenarioLine& line) {
  // A line that carries no parse state has no current entry, and the VICHY lines that need one
  // then do nothing.
  if (line.state == nullptr) return nullptr;
  const int32_t entry = line.state->currentVichyEntry;
  // The index starts at -1 in each file's state, which fails this test until a VICHY_SETUP line
  // has set it.
  if (!InRange(entry, 0, static_cast<int32_t>(VICHY_ENTRIES) - 1)) return nullptr;
  return &gVichyTable.entries[entry];
}

// Opens a new entry and makes it the target of the VICHY_CONVERT, VICHY_SAVE, VICHY_KILL,
// VICHY_IGNORE, VICHY_PLAYER and VICHY_MESSAGE lines after it. The target is kept in the state of
// the file being read, so an included file needs a setup line of its own.
void VichySetup(ScenarioLine& line) {
  const int32_t player = line.Value(1);
  const int32_t nation = line.Value(2);
  const int32_t value = line.Value(3);
  const int32_t area = line.Value(4);
  if (!InRange(player, 1, LAST_PLAYER) || !InRange(nation, 1, LAST_NATION) ||
      value >= VICHY_VALUE_LIMIT || !InRange(area, 1, LAST_AREA)) {
    return;
  }
  // The table holds eight entries; the test comes before the entry is touched because the count is
  // the index of the new one.
  if (gVichyTable.count >= VICHY_ENTRIES) return;
  const uint32_t index = gVichyTable.count;
  VichyEntry& entry = gVichyTable.entries[index];
  entry.player = Low16(player);
  entry.nation = Low16(nation);
  entry.value = Low16(value);
  entry.area = Low16(area);
  ++gVichyTable.count;
  if (line.state != nullptr) line.state->currentVichyEntry = static_cast<int32_t>(index);
}

// Shared by VICHY_CONVERT and VICHY_SAVE; the flag picks the array. VICHY_CONVERT,5,80 stores 80
// for type 5 in the convert array of the current entry.
void VichyTypeValue(ScenarioLine& line, bool convert) {
  VichyEntry* entry = CurrentVichy(line);
  const int32_t type = line.Value(1);
  if (entry == nullptr || !InRange(type, 1, VICHY_LAST_TYPE)) return;
  (convert ? entry->convert : entry->save)[type] = Low16(line.Value(2));
}

void VichyConvert(ScenarioLine& line) { VichyTypeValue(line, true); }
void VichySave(ScenarioLine& line) { VichyTypeValue(line, false); }

// Shared by VICHY_KILL and VICHY_IGNORE. Each line marks one area, so several areas take several
// lines, and no keyword here removes a mark.
void VichyMark(ScenarioLine& line, bool kill) {
  VichyEntry* entry = CurrentVichy(line);
  const int32_t area = line.Value(1);
  if (entry == nullptr || !InRange(area, 1, LAST_AREA)) return;
  (kill ? entry->kill : entry->ignore)[area] = 1;
}

void VichyKill(ScenarioLine& line) { VichyMark(line, true); }
void VichyIgnore(ScenarioLine& line) { VichyMark(line, false); }

// VICHY_PLAYER,120,3,50 gives area 120 of the current entry player 3 and value 50; without a third
// value the area gets 0.
void VichyPlayer(ScenarioLine& line) {
  VichyEntry* entry = CurrentVichy(line);
  const int32_t area = line.Value(1);
  const int32_t player = line.Value(2);
  if (entry == nullptr || !InRange(area, 1, LAST_AREA) || !InRange(player, 1, LAST_PLAYER)) return;
  entry->areaPlayer[area] = Low16(player);
  entry->areaValue[area] = Low16(line.Value(3));
}

void VichyMessage(ScenarioLine& line) {
  VichyEntry* entry = CurrentVichy(line);
  if (entry == nullptr) return;
  // Takes field 1 alone, so the message ends at its first "," or "/".
  CopyCut(line.Text(1), entry->message, std::size(entry->message));
}

// A single global value, so unlike the entry lines it needs no VICHY_SETUP before it.
void VichyCreated(ScenarioLine& line) { gVichyCreated = Low8(line.Value(1)); }

// --- Event flags ---------------------------------------------------------------

void EventFlag(ScenarioLine& line) {
  const int32_t index = line.Value(1);
  if (InRange(index, 0, EVENT_FLAG_COUNT - 1)) gEventFlags[index] = Low8(line.Value(2));
}

void PartitionViolated(ScenarioLine& line) { gPartitionViolated = Low8(line.Value(1)); }

// Ties each keyword to its action. None of the rows needs a region, so these lines work at any
// place in a file; a new keyword of the family needs a row here to be found.
constexpr ScenarioKeyword kSideKeywords[] = {
    {u"FACMULT", FacMult, false},
    {u"VICHY_SETUP", VichySetup, false},
    {u"VICHY_CONVERT", VichyConvert, false},
    {u"VICHY_SAVE", VichySave, false},
    {u"VICHY_KILL", VichyKill, false},
    {u"VICHY_IGNORE", VichyIgnore, false},
    {u"VICHY_PLAYER", VichyPlayer, false},
    {u"VICHY_MESSAGE", VichyMessage, false},
    {u"DATE", Date, false},
    {u"WINTER", Winter, false},
    {u"NATION_PLAYER", NationPlayer, false},
    {u"NEUTRAL_STATUS", NeutralStatus, false},
    {u"SECURITY", Security, false},
    {u"SIGINT", Sigint, false},
    {u"SPY", Spy, false},
    {u"WAR_READINESS_USA", WarReadinessUsa, false},
    {u"WAR_READINESS_SOV", WarReadinessSov, false},
    {u"WAR_READINESS_START_USA", WarReadinessStartUsa, false},
    {u"WAR_READINESS_START_SOV", WarReadinessStartSov, false},
    {u"WR_PER_TURN_USA", WrPerTurnUsa, false},
    {u"WR_PER_TURN_SOV", WrPerTurnSov, false},
    {u"WR_ADJUST_DEFINE", WrAdjustDefine, false},
    {u"WR_CHANCE_PER_TRS", WrChancePerTrs, false},
    {u"VICHY_CREATED", VichyCreated, false},
    {u"PARTITION_VIOLATED", PartitionViolated, false},
    {u"EVENT", EventFlag, false},
    {u"HOSTILE", Hostile, false},
    {u"SCEN_ID", ScenId, false},
    {u"PLAYER_LIST", PlayerList, false},
    {u"ALLY_LIST", AllyList, false},
    {u"NATION_MAX", NationMax, false},
    {u"NATION_NAME", NationName, false},
    {u"SUPPLY_HELP_MAX", SupplyHelpMax, false},
    {u"SUPPLY_HELP", SupplyHelp, false},
    {u"GIFT", Gift, false},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const ScenarioKeyword> SideKeywords() { return kSideKeywords; }

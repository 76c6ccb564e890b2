// Political events: the scenario keywords of this family. EVENT_POLI appends
// a new event; the EVENT_* lines after it fill the last event and are ignored
// while there is none. The list keywords act on the last condition of their
// kind and are ignored before its MINNUM line.
#include <algorithm>
#include <iterator>

#include "game/save/political_event.h"
#include "game/records/records.h"
#include "game/scenario/scenario_family_fields.h"
#include "game/scenario/scenario_keywords.h"

namespace {


// Appends the values from field first on, up to the field that ends the list.
void AppendValues(const ScenarioLine& line, int first, std::vector<int32_t>& out) {
  // Without an end marker the list runs to the last field. The values are added to what out
  // already holds, so a keyword given twice for one event extends its list rather than replacing
  // it.
  for (int i = first; i < line.count; ++i) {
    if (EndsValueList(line, i)) break;
    out.push_back(line.Value(i));
  }
}

// The action of a keyword that fills the last event.
template <void (*Fill)(const ScenarioLine&, PoliticalEvent&)>
void OnLastEvent(ScenarioLine& line) {
  // Each instantiation wraps one fill function as a plain handler whose signature fits the keyword
  // table. The last event is looked up again for every line, so an EVENT_POLI in between moves the
  // following lines on to the new event.
  if (PoliticalEvent* event = LastPoliticalEvent()) Fill(line, *event);
}

// --- Defining and restating events ---------------------------------------------

void EventPoli(ScenarioLine& line) {
  // The event is built completely and appended last, which makes it the one that OnLastEvent hands
  // to the lines that follow. Ids are not compared with earlier events, so a repeated id yields a
  // second entry.
  PoliticalEvent event;
  event.id = line.Value(1);
  event.nation = line.Value(2);
  event.occurrences = line.Value(3);
  event.maxOccurrences = line.Value(4);
  event.name = line.Text(5);
  // The flag is derived from the two counts and not read from the line: 1 of 2 gives 0, 2 of 2
  // gives 1, and 0 of 0 also gives 1.
  event.exhausted = event.occurrences >= event.maxOccurrences ? 1 : 0;
  gPoliticalEvents.push_back(std::move(event));
}

// Restates the progress of events defined earlier. It searches the whole list instead of using the
// last event, and it neither appends anything nor changes which event the next lines fill. Field 2
// is not read.
void EventPoliState(ScenarioLine& line) {
  const int32_t id = line.Value(1);
  const int32_t occurrences = line.Value(3);
  const int32_t maximum = line.Value(4);
  const std::u16string name = line.Text(5);
  for (PoliticalEvent& event : gPoliticalEvents) {
    // Id and name must both match, because ids alone need not be unique. The loop has no early
    // exit, so every event with the same pair is updated; a line that matches none passes without
    // a report.
    if (event.id != id || event.name != name) continue;
    event.occurrences = occurrences;
    // The flag is worked out from the maximum on this line, while the event's own maxOccurrences
    // keeps the value EVENT_POLI gave it.
    event.exhausted = occurrences >= maximum ? 1 : 0;
  }
}

// The count includes the keyword as field 0, so a keyword standing alone leaves the flag as it
// was. Low8 keeps only the low byte: 256 is stored as 0.
void IgnorePrior(const ScenarioLine& line, PoliticalEvent& e) {
  if (line.count >= 2) e.ignorePrior = Low8(line.Value(1));
}
// Takes the rest of the line instead of one field. A later line replaces the text, and a bare
// keyword keeps it.
void Description(const ScenarioLine& line, PoliticalEvent& e) {
  if (line.count >= 2) e.description = line.RestOfLine();
}
void Notice(const ScenarioLine& line, PoliticalEvent& e) {
  if (line.count >= 2) e.notice = line.RestOfLine();
}
void Video(const ScenarioLine& line, PoliticalEvent& e) { e.videoFlag = Low8(line.Value(1)); }
void NotSurrendered(const ScenarioLine& line, PoliticalEvent& e) { e.notSurrenderedPlayer = line.Value(1); }

// --- Prerequisites -----------------------------------------------------------------

void MinMaxStatus(const ScenarioLine& line, PoliticalEvent& e) {
  e.minStatus = line.Value(1);
  e.maxStatus = line.Value(2);
  // The bounds may be written in either order: 5 2 is stored as minimum 2 and maximum 5. This is
  // the only pair of limits put in order here; dates, victory points and gifts are stored as
  // written.
  if (e.minStatus > e.maxStatus) std::swap(e.minStatus, e.maxStatus);
}

// Year comes before quarter, first for the lower limit and then for the upper one.
void MinMaxDate(const ScenarioLine& line, PoliticalEvent& e) {
  e.minYear = line.Value(1);
  e.minQuarter = line.Value(2);
  e.maxYear = line.Value(3);
  e.maxQuarter = line.Value(4);
}

void MinMaxVp(const ScenarioLine& line, PoliticalEvent& e) {
  e.vpPlayer = line.Value(1);
  e.minVp = line.Value(2);
  e.maxVp = line.Value(3);
}

void MinMaxGift(const ScenarioLine& line, PoliticalEvent& e) {
  e.giftPlayer = line.Value(1);
  e.minGift = line.Value(2);
  e.maxGift = line.Value(3);
}

// Opens a condition with empty lists. Each kind has its own vector, so the lines of different
// kinds may be mixed without disturbing which condition a list line reaches.
void NewCondition(const ScenarioLine& line, std::vector<EventAreaCondition>& conditions) {
  EventAreaCondition condition;
  condition.requiredCount = line.Value(1);
  conditions.push_back(std::move(condition));
}

// Reads a single value, so a condition with three areas needs three lines. The flag picks the
// players list when true and the areas list when false.
void AddToLast(const ScenarioLine& line, std::vector<EventAreaCondition>& conditions, bool players) {
  if (conditions.empty()) return;
  (players ? conditions.back().players : conditions.back().areas).push_back(line.Value(1));
}

void FrozenMinNum(const ScenarioLine& line, PoliticalEvent& e) { NewCondition(line, e.frozenConditions); }
void FrozenRegList(const ScenarioLine& line, PoliticalEvent& e) { AddToLast(line, e.frozenConditions, false); }
void NotFrozenMinNum(const ScenarioLine& line, PoliticalEvent& e) { NewCondition(line, e.nonFrozenConditions); }
void NotFrozenRegList(const ScenarioLine& line, PoliticalEvent& e) {
  AddToLast(line, e.nonFrozenConditions, false);
}
// Control conditions are the only kind here whose players list gets filled; the frozen and
// non-frozen kinds take areas only.
void PlayerCtlMinNum(const ScenarioLine& line, PoliticalEvent& e) { NewCondition(line, e.controlConditions); }
void PlayerCtlPlyrList(const ScenarioLine& line, PoliticalEvent& e) {
  AddToLast(line, e.controlConditions, true);
}
void PlayerCtlRegList(const ScenarioLine& line, PoliticalEvent& e) {
  AddToLast(line, e.controlConditions, false);
}
// There is no MINNUM line for this kind: the areas go straight into one list of the event.
void NoUnitsRegList(const ScenarioLine& line, PoliticalEvent& e) { e.noUnitsAreas.push_back(line.Value(1)); }

// --- Probability -------------------------------------------------------------------

void BaseProb(const ScenarioLine& line, PoliticalEvent& e) { e.baseProbability = line.Value(1); }

// Besides storing the four settings, this sizes the history that belongs to the window.
void FactBombIncrProb(const ScenarioLine& line, PoliticalEvent& e) {
  e.bombingFactor = line.Value(1);
  e.bombingWindow = line.Value(2);
  e.bombingPlayer = line.Value(3);
  e.bombingNation = line.Value(4);
  // The clamp keeps a negative or huge window from reaching resize as an enormous size. Only the
  // history length is limited: a window of -3 gives an empty history while bombingWindow still
  // holds -3. New entries start at 0, and entries that already fit keep their values.
  const int32_t window = std::clamp(e.bombingWindow, 0, EVENT_BOMBING_HISTORY_MAX);
  e.bombingHistory.resize(static_cast<size_t>(window), 0);
}

// Each line adds a rule of its own. The fixed fields end at 3, and the open list of targets starts
// at field 4.
void AreaDisconnect(const ScenarioLine& line, PoliticalEvent& e) {
  DisconnectProbabilityRule rule;
  rule.increment = line.Value(1);
  rule.player = line.Value(2);
  rule.area = line.Value(3);
  AppendValues(line, 4, rule.targets);
  e.disconnectRules.push_back(std::move(rule));
}

// The area comes first here, whereas EVENT_INCR_PROB starts with the increment. Rules accumulate,
// one for each line.
void GarrisonIncrProb(const ScenarioLine& line, PoliticalEvent& e) {
  GarrisonProbabilityRule rule;
  rule.area = line.Value(1);
  rule.player = line.Value(2);
  rule.factor = line.Value(3);
  rule.unitClass = line.Value(4);
  rule.excludeMilitia = Low8(line.Value(5));
  e.garrisonRules.push_back(rule);
}

void IncrProb(const ScenarioLine& line, PoliticalEvent& e) {
  AreaProbabilityRule rule;
  rule.increment = line.Value(1);
  rule.area = line.Value(2);
  rule.player = line.Value(3);
  e.areaRules.push_back(rule);
}

void HistoryRule(const ScenarioLine& line, PoliticalEvent& e) {
  e.historyLastPercent = line.Value(1);
  e.historyMaxPercent = line.Value(2);
}

// --- Effects ---------------------------------------------------------------------

void NationStatus(const ScenarioLine& line, PoliticalEvent& e) {
  // A bad nation costs only this line; the event and its earlier status changes stay. Accepted
  // lines add up, so one event can change several nations.
  if (!IsNationId(line.Value(1))) return ReportBadLine(line, u"nation out of range, line dropped");
  e.statusChanges.push_back({line.Value(1), line.Value(2), line.Value(3), line.Value(4)});
}

void BuildMil(const ScenarioLine& line, PoliticalEvent& e) {
  // The check comes before any write, so a rejected line leaves an earlier area and count intact.
  // There is room for one area only, and a later valid line replaces it.
  if (!IsAreaId(line.Value(1))) return ReportBadLine(line, u"area out of range, line dropped");
  e.militiaArea = line.Value(1);
  e.militiaCount = line.Value(2);
}

void BuildSup(const ScenarioLine& line, PoliticalEvent& e) {
  if (!IsAreaId(line.Value(1))) return ReportBadLine(line, u"area out of range, line dropped");
  e.supplyArea = line.Value(1);
  e.supplyCount = line.Value(2);
}

void RegionCtlPlayer(const ScenarioLine& line, PoliticalEvent& e) {
  if (!IsPlayerNumber(line.Value(1))) return ReportBadLine(line, u"player out of range, line dropped");
  e.newController = line.Value(1);
  // The controller is overwritten but the areas accumulate: "1 10 11 end" followed by "2 12 end"
  // leaves player 2 with areas 10, 11 and 12.
  AppendValues(line, 2, e.controlAreas);
}

void GiftAdjust(const ScenarioLine& line, PoliticalEvent& e) {
  if (!IsPlayerNumber(line.Value(1))) return ReportBadLine(line, u"player out of range, line dropped");
  e.giftAdjustPlayer = line.Value(1);
  e.giftAdjustAmount = line.Value(2);
}

void UsaWrIncrease(const ScenarioLine& line, PoliticalEvent& e) {
  e.usWrIncreaseFixed = line.Value(1);
  e.usWrIncreaseDie = line.Value(2);
}

void UsaWrSet(const ScenarioLine& line, PoliticalEvent& e) {
  e.usWrSetLow = line.Value(1);
  e.usWrSetHigh = line.Value(2);
}

void UssrWrIncrease(const ScenarioLine& line, PoliticalEvent& e) {
  e.sovWrIncreaseFixed = line.Value(1);
  e.sovWrIncreaseDie = line.Value(2);
}

void UssrWrSet(const ScenarioLine& line, PoliticalEvent& e) {
  e.sovWrSetLow = line.Value(1);
  e.sovWrSetHigh = line.Value(2);
}

void RegionSurrender(const ScenarioLine& line, PoliticalEvent& e) {
  e.surrenderPasses = line.Value(1);
  e.surrenderNoLandUnits = Low8(line.Value(2));
  e.surrenderFlags = Low8(line.Value(3));
  e.surrenderListMode = line.Value(4);
  // The four fixed settings are replaced by a second line, while its areas are added to those
  // already listed.
  AppendValues(line, 5, e.surrenderAreas);
}

// This and the next handler set globals instead of event fields. They are therefore registered
// without OnLastEvent and take effect even before the first EVENT_POLI.
void VerboseEvaluation(ScenarioLine& line) { gEventVerbose = Low8(line.Value(1)); }
void ForceProbability(ScenarioLine& line) { gEventForceProbability = Low8(line.Value(1)); }

void FreezeWrRule(const ScenarioLine& line, PoliticalEvent& e) { e.freezeWrRule = Low8(line.Value(1)); }

// Builds the rule in a local copy and appends it only after the checks, so a bad line leaves no
// partial rule. The fields are not in the order of the words: the deterring count comes first on
// the line, and its areas come last.
void WrGarrison(const ScenarioLine& line, PoliticalEvent& e) {
  WarReadinessGarrison rule;
  uint32_t* w = rule.words;
  // The cast turns a negative value into a very large one, so the single upper-bound tests below
  // also reject negatives.
  auto value = [&](int i) { return static_cast<uint32_t>(line.Value(i)); };
  w[WRG_AREA] = value(2);
  w[WRG_PLAYER] = value(3);
  w[WRG_SIDE] = value(4);
  w[WRG_WORD3] = value(7);
  w[WRG_START_QUARTER] = 0;
  w[WRG_WORD5] = value(8);
  w[WRG_DETERRING_COUNT] = value(1);
  for (uint32_t k = 0; k < WR_GARRISON_DETERRING_AREAS; ++k) {
    // The open list starts at field 11. Reading stops at the end of the line, at an end marker or
    // when the word slots are full; further fields are ignored.
    const int i = 11 + static_cast<int>(k);
    if (i >= line.count || EndsValueList(line, i)) break;
    w[WRG_DETERRING_AREAS + k] = value(i);
  }
  w[WRG_DETERRING_WORDING] = value(9);
  w[WRG_POINTS_PER_100] = value(10);
  // Two fields share this word: field 5 is the base, and a nonzero field 6 adds 1000. Fields 3 and
  // 1 give 1003, 3 and 0 give 3.
  w[WRG_WORD22] = value(5) + (line.Value(6) != 0 ? 1000u : 0u);
  // Area 0 passes this test, unlike IsAreaId, which starts at 1. The count must not exceed the
  // slots that exist.
  bool sound = w[WRG_AREA] < AREA_SLOTS && IsPlayerNumber(line.Value(3)) &&
               w[WRG_DETERRING_COUNT] <= WR_GARRISON_DETERRING_AREAS;
  // Checks every slot, not just the first ones up to the deterring count.
  for (uint32_t k = 0; k < WR_GARRISON_DETERRING_AREAS; ++k) sound = sound && w[WRG_DETERRING_AREAS + k] < AREA_SLOTS;
  if (!sound) return ReportBadLine(line, u"area, player or deterring count out of range, line dropped");
  e.occupationRules.push_back(rule);
}

void StratLimitAdj(const ScenarioLine& line, PoliticalEvent& e) {
  // The field has 16 bits, so larger values wrap: 40000 is stored as -25536.
  e.stratLimitAdjust = static_cast<int16_t>(line.Value(1));
}

void PlayerWrThresh(const ScenarioLine& line, PoliticalEvent& e) { e.wrPlayer = line.Value(1); }

void FreezeWarReadiness(const ScenarioLine& line, PoliticalEvent& e) {
  // Sizing both vectors first makes the indexed writes below valid on an event that has none yet.
  // A second line overwrites all four pairs.
  e.wrThresholdValues.resize(4, 0);
  e.wrMultiplierValues.resize(4, 0);
  for (int k = 0; k < 4; ++k) {
    // Thresholds are fields 1 to 4 and multipliers fields 5 to 8, so pair 0 comes from fields 1
    // and 5.
    e.wrThresholdValues[static_cast<size_t>(k)] = line.Value(1 + k);
    e.wrMultiplierValues[static_cast<size_t>(k)] = line.Value(5 + k);
  }
}

// Quadruples of area, player, unit type and count; one naming an area,
// player or unit type outside the tables is dropped.
void AddUnits(const ScenarioLine& line, PoliticalEvent& e) {
  // The values are gathered first so that the end marker is settled before they are cut into
  // groups of four.
  std::vector<int32_t> values;
  AppendValues(line, 1, values);
  // Only complete groups are taken: of nine values the first eight form two entries and the ninth
  // is ignored without a report.
  for (size_t i = 0; i + 4 <= values.size(); i += 4) {
    if (!IsAreaId(values[i]) || !IsPlayerNumber(values[i + 1]) || !IsUnitTypeId(values[i + 2])) {
      ReportBadLine(line, u"area, player or unit type out of range, entry dropped");
      continue;
    }
    // Entries are stored flat, four numbers each, so whoever reads addUnits must step by four. The
    // count is copied unchecked.
    e.addUnits.insert(e.addUnits.end(), values.begin() + static_cast<std::ptrdiff_t>(i),
                      values.begin() + static_cast<std::ptrdiff_t>(i + 4));
  }
}

void NationFacmult(const ScenarioLine& line, PoliticalEvent& e) {
  if (!IsNationId(line.Value(1))) return ReportBadLine(line, u"nation out of range, line dropped");
  e.facmultNation = line.Value(1);
  e.facmultValue = line.Value(2);
}

void EventGift(const ScenarioLine& line, PoliticalEvent& e) {
  e.giftTarget = line.Value(2);
  const int32_t giver = line.Value(1);
  const int32_t area = line.Value(3);
  const int32_t amount = line.Value(4);
  // A value below 1 in any of these four ends the line without a report. Player 0 therefore cannot
  // give or receive here, although IsPlayerNumber accepts it.
  if (giver < 1 || e.giftTarget < 1 || area < 1 || amount < 1) return;
  if (!IsPlayerNumber(giver) || !IsPlayerNumber(e.giftTarget) || !IsAreaId(area)) {
    return ReportBadLine(line, u"player or area out of range, line dropped");
  }
  e.giftValue1 = giver;
  e.giftValue2 = amount;
  e.giftValue3 = area;
  e.giftYears = line.Value(5);
  e.giftMonths = line.Value(6);
  // The capacities are taken from the arrays themselves, so resizing a list in the record needs no
  // change here.
  ReadGiftStopLists(line, 7, e.giftList1, static_cast<int>(std::size(e.giftList1)), e.giftList2,
                    static_cast<int>(std::size(e.giftList2)));
}

// A handler takes effect only through its entry here. Those that need an event must be wrapped in
// OnLastEvent; the four plain ones append, search or set globals.
constexpr ScenarioKeyword kPoliticalEventKeywords[] = {
    {u"EVENT_POLI", EventPoli, false},
    {u"EVENT_POLI_STATE", EventPoliState, false},
    {u"EVENT_POLI_IGNORE_PRIOR", OnLastEvent<IgnorePrior>, false},
    {u"EVENT_POLI_DESCR", OnLastEvent<Description>, false},
    {u"EVENT_POLI_NOTICE", OnLastEvent<Notice>, false},
    {u"EVENT_POLI_VIDEO", OnLastEvent<Video>, false},
    {u"EVENT_POLI_PLYR_NOT_SURR", OnLastEvent<NotSurrendered>, false},
    {u"EVENT_POLI_MINMAX_STATUS", OnLastEvent<MinMaxStatus>, false},
    {u"EVENT_POLI_MINMAX_DATE", OnLastEvent<MinMaxDate>, false},
    {u"EVENT_POLI_MINMAX_VP", OnLastEvent<MinMaxVp>, false},
    {u"EVENT_POLI_MINMAX_GIFT", OnLastEvent<MinMaxGift>, false},
    {u"EVENT_FROZEN_MINNUM", OnLastEvent<FrozenMinNum>, false},
    {u"EVENT_FROZEN_REG_LIST", OnLastEvent<FrozenRegList>, false},
    {u"EVENT_NOTFROZEN_MINNUM", OnLastEvent<NotFrozenMinNum>, false},
    {u"EVENT_NOTFROZEN_REG_LIST", OnLastEvent<NotFrozenRegList>, false},
    {u"EVENT_PLAYERCTL_MINNUM", OnLastEvent<PlayerCtlMinNum>, false},
    {u"EVENT_PLAYERCTL_PLYR_LIST", OnLastEvent<PlayerCtlPlyrList>, false},
    {u"EVENT_PLAYERCTL_REG_LIST", OnLastEvent<PlayerCtlRegList>, false},
    {u"EVENT_NOUNITS_REG_LIST", OnLastEvent<NoUnitsRegList>, false},
    {u"EVENT_BASE_PROB", OnLastEvent<BaseProb>, false},
    {u"EVENT_FACTBOMB_INCR_PROB", OnLastEvent<FactBombIncrProb>, false},
    {u"EVENT_AREA_DISCONNECT", OnLastEvent<AreaDisconnect>, false},
    {u"EVENT_GARRISON_INCR_PROB", OnLastEvent<GarrisonIncrProb>, false},
    {u"EVENT_INCR_PROB", OnLastEvent<IncrProb>, false},
    {u"EVENT_HISTORY_RULE", OnLastEvent<HistoryRule>, false},
    {u"EVENT_NATION_STATUS", OnLastEvent<NationStatus>, false},
    {u"EVENT_BUILD_MIL", OnLastEvent<BuildMil>, false},
    {u"EVENT_BUILD_SUP", OnLastEvent<BuildSup>, false},
    {u"EVENT_REGION_CTL_PLAYER", OnLastEvent<RegionCtlPlayer>, false},
    {u"EVENT_GIFT_ADJUST", OnLastEvent<GiftAdjust>, false},
    {u"EVENT_USA_WR_INCREASE", OnLastEvent<UsaWrIncrease>, false},
    {u"EVENT_USA_WR_SET", OnLastEvent<UsaWrSet>, false},
    {u"EVENT_USSR_WR_INCREASE", OnLastEvent<UssrWrIncrease>, false},
    {u"EVENT_USSR_WR_SET", OnLastEvent<UssrWrSet>, false},
    {u"EVENT_REGION_SURRENDER", OnLastEvent<RegionSurrender>, false},
    {u"EVENT_VERBOSE_EVALUATION", VerboseEvaluation, false},
    {u"EVENT_FORCE_PROBABILITY", ForceProbability, false},
    {u"EVENT_FREEZE_WR_RULE", OnLastEvent<FreezeWrRule>, false},
    {u"EVENT_WR_GARRISON", OnLastEvent<WrGarrison>, false},
    {u"EVENT_STRAT_LIMIT_ADJ", OnLastEvent<StratLimitAdj>, false},
    {u"EVENT_PLAYER_WR_THRESH", OnLastEvent<PlayerWrThresh>, false},
    {u"EVENT_FREEZE_WAR_READINESS", OnLastEvent<FreezeWarReadiness>, false},
    {u"EVENT_ADD_UNITS", OnLastEvent<AddUnits>, false},
    {u"EVENT_NATION_FACMULT", OnLastEvent<NationFacmult>, false},
    {u"EVENT_GIFT", OnLastEvent<EventGift>, false},
};

}  // namespace

// The span refers to the table itself, which has static storage, so it stays valid for the whole
// run.
std::span<const ScenarioKeyword> PoliticalEventKeywords() { return kPoliticalEventKeywords; }

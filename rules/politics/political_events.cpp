/*
 * Decides whether a political event may happen now and how likely it is. CheckEventPrerequisites
 * runs every condition and joins the results, optionally writing a line for each to the message
 * list; EventProbability adds the rules' increments to a base chance, subtracts a share of earlier
 * increments and can spell out the sum as text. Both read the game tables through range-checked
 * helpers, since event data may name players, nations or areas that do not exist. Neither draws
 * dice, but a check can mark an event exhausted, and a disconnect rule borrows a unit slot for a
 * moment.
 */
#include "rules/politics/political_events.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/math_util.h"
#include "engine/printf.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "rules/economy/economy_util.h"
#include "rules/politics/political_event_hooks.h"

namespace {

// Added to the base chance while gEventForceProbability is set: a base of 10 starts at 210, so the
// result stays at 100 or more unless rules and history take off over 110.
constexpr int32_t FORCED_PROBABILITY_BONUS = 200;
constexpr uint32_t PROBE_MOVE_MODE = 5;          // strategic
constexpr uint32_t PROBE_MOVE_FLAGS = 0x900;
constexpr uint32_t LAST_PLAYER_WITH_UNITS = 5;   // players 1-5 hold land units that matter

// --- Safe reads of the tables -------------------------------------------------------

const AreaRecord& AreaAt(int32_t id) {
  static const AreaRecord kNoArea{};
  return (id >= 0 && id < static_cast<int32_t>(AREA_SLOTS)) ? gAreas[id] : kNoArea;
}

uint32_t NationController(int32_t nation) {
  return (nation >= 0 && nation < static_cast<int32_t>(NATION_SLOTS)) ? gNations[nation].controller : 0;
}

// The 0 returned for an unknown nation is also a real leaning, so an event whose status range
// includes 0 passes its status test for such a nation.
int32_t NationLeaning(int32_t nation) {
  if (nation < 0 || nation >= static_cast<int32_t>(NATION_SLOTS)) return 0;
  return static_cast<int32_t>(gNeutralStatus.leaning[nation]);
}

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < static_cast<int32_t>(PLAYER_COUNT); }

// Two lookups, player to side and side to points, each with its own range test; a failure in
// either counts as 0 points.
int64_t SideVictoryPoints(int32_t player) {
  if (!IsPlayerIndex(player)) return 0;
  const uint16_t side = gAllyList[player];
  return side < PLAYER_COUNT ? static_cast<int64_t>(gSideVictoryPoints[side]) : 0;
}

int64_t GiftAmount(int32_t player) {
  if (!IsPlayerIndex(player)) return 0;
  return static_cast<int32_t>(gPlayerStates[player].gift.amount);
}

bool InWindow(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }

// Sums are kept in 64 bits and cut to the int32_t range here, so an extreme rule value sticks at
// the limit instead of changing sign.
int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The signed player of a probability rule: p > 0 the area's owner must be p,
// p < 0 it must not be -p, 0 never.
bool RuleApplies(int32_t player, int32_t area) {
  const int64_t owner = AreaAt(area).owner;
  if (player > 0) return owner == player;
  // With player -2 the rule applies for each owner except 2, an owner of 0 included. Negating in
  // 64 bits keeps the lowest int32_t value valid.
  if (player < 0) return owner != -static_cast<int64_t>(player);
  return false;
}

// --- The verbose report ------------------------------------------------------------

std::u16string Decimal(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

const char16_t* Verdict(bool pass) { return pass ? u"(pass)" : u"(fail)"; }

// Holds the verbose lines until Flush, so they reach the message list together and in order. When
// it is off, Add does nothing; callers that build long lines test on() first to spare the work.
class Report {
 public:
  explicit Report(bool on) : on_(on) {}
  bool on() const { return on_; }
  void Add(std::u16string line) {
    if (on_) lines_.push_back(std::move(line));
  }
  void Add(bool pass, const char16_t* what) {
    if (on_) lines_.push_back(std::u16string(Verdict(pass)) + what);
  }
  // Each line goes to the event message list through "%s".
  void Flush() {
    for (const std::u16string& line : lines_) gPoliticalEventHooks.AddMessage(line.c_str());
    lines_.clear();
  }

 private:
  bool on_;
  std::vector<std::u16string> lines_;
};

// --- Area conditions ---------------------------------------------------------------

// The areas a frozen or non-frozen condition checks: its list, or when the
// list is empty every land area of the controller and every sea area in
// which the controller has a unit.
std::vector<int32_t> CheckedAreas(const EventAreaCondition& condition, uint32_t controller) {
  if (!condition.areas.empty()) return condition.areas;
  std::vector<int32_t> areas;
  // Without a controller the list stays empty, and CheckFrozenCondition then decides on zero
  // areas.
  if (controller == 0) return areas;
  const uint32_t end = economy::AreaEnd();
  for (uint32_t a = 1; a < end; ++a) {
    const AreaRecord& area = gAreas[a];
    const bool sea = area.kind == AREA_KIND_SEA;
    if ((!sea && area.owner == controller) ||
        (sea && CountUnits(static_cast<int32_t>(controller), a, 0) >= 1)) {
      areas.push_back(static_cast<int32_t>(a));
    }
  }
  return areas;
}

bool CheckFrozenCondition(const EventAreaCondition& condition, uint32_t controller, bool wantFrozen,
                          Report& report) {
  const std::vector<int32_t> areas = CheckedAreas(condition, controller);
  int64_t found = 0;
  for (int32_t a : areas) {
    if ((AreaAt(a).frozen != 0) == wantFrozen) ++found;
  }
  // A requiredCount of -1 asks for all checked areas: with 3 of 4 frozen, -1 fails and 3 passes.
  // An empty list meets -1, because 0 found equals 0 checked.
  const bool pass = condition.requiredCount == -1 ? found == static_cast<int64_t>(areas.size())
                                                  : found >= condition.requiredCount;
  if (report.on()) {
    const char16_t* kind = wantFrozen ? u"frozen" : u"nonfrozen";
    report.Add(std::u16string(Verdict(pass)) + u" - " + kind + u" regions : " +
               Decimal(static_cast<int64_t>(condition.areas.size())) + u" regions checked, " + Decimal(found) +
               u" found " + kind + u", " + Decimal(condition.requiredCount) + u" required " + kind);
  }
  return pass;
}

// Counts the listed areas whose owner is among the listed players: owners 1, 2 and 4 against
// players 1 and 2 give 2 matches. If either list is empty there are none, so a positive
// requirement fails.
bool CheckControlCondition(const EventAreaCondition& condition, Report& report) {
  int64_t matches = 0;
  for (int32_t a : condition.areas) {
    const int64_t owner = AreaAt(a).owner;
    for (int32_t p : condition.players) {
      if (owner == p) ++matches;
    }
  }
  const bool pass = matches >= condition.requiredCount;
  if (report.on()) {
    report.Add(std::u16string(Verdict(pass)) + u" - player control : " +
               Decimal(static_cast<int64_t>(condition.areas.size())) + u" regions checked, " + Decimal(matches) +
               u" regions match (" + Decimal(static_cast<int64_t>(condition.players.size())) +
               u" valid players) , " + Decimal(condition.requiredCount) + u" required");
  }
  return pass;
}

// An area outside the table counts as holding no units, so the condition passes.
bool CheckNoUnits(int32_t area, Report& report) {
  int64_t sum = 0;
  if (area >= 0 && area < static_cast<int32_t>(AREA_SLOTS)) {
    for (uint32_t p = 1; p <= LAST_PLAYER_WITH_UNITS; ++p) {
      sum += AiCountLand(static_cast<uint32_t>(area), p);
    }
  }
  const bool pass = sum == 0;
  if (report.on()) {
    report.Add(std::u16string(Verdict(pass)) + u" - no land unit requirement : " + Decimal(sum) +
               u" units found in region " + Decimal(area));
  }
  return pass;
}

// --- Increments ------------------------------------------------------------------------

template <typename T, size_t N>
int64_t SignedEntry(int32_t index, const T (&table)[N]) {
  if (index > 0 && static_cast<size_t>(index) < N) return table[index];
  if (index < 0 && -static_cast<int64_t>(index) < static_cast<int64_t>(N)) return -static_cast<int64_t>(table[-index]);
  return 0;
}

int64_t BombingIncrement(const PoliticalEvent& event) {
  const int64_t total = SignedEntry(event.bombingPlayer, gFactoryHitsByPlayer) +
                        SignedEntry(event.bombingNation, gFactoryHitsByNation);
  // Takes the hits since the total stored in the event and adds the stored history. With a total
  // of 12, a stored 9 and a history of 1 and 2, recent is 3 + 3 = 6, and a factor of 5 gives 30.
  // The event is only read here, so asking again gives the same answer.
  int64_t recent = total - event.bombingTotal;
  for (int32_t hits : event.bombingHistory) recent += hits;
  return static_cast<int64_t>(event.bombingFactor) * recent;
}

// A supply unit of a player standing in an area, for a move test only: the
// slot after the last unit holds it while the test runs and is handed back
// as it was. It is in no area's or carrier's list, draws no dice, counts as
// no built unit and is never sent to the other machines, so the game is as
// before once the test is over.
class SupplyProbe {
 public:
  SupplyProbe(uint32_t player, uint32_t nation, uint32_t area) : countBefore_(gUnitCount) {
    // Where no supply unit could be made (the game needs no supplies), there
    // is no probe either.
    if (PlayerOptionWord(PLAYER_NONE, OPTION_NO_SUPPLIES_REQUIRED) != 0) return;
    // Slots up to UNIT_FREE_SENTINEL are never borrowed, even when the unit count is still lower.
    // That also keeps 0 free to mean that there is no probe.
    const uint32_t id = std::max<uint32_t>(gUnitCount, UNIT_FREE_SENTINEL + 1);
    if (id >= UNIT_SLOTS) return;
    id_ = id;
    // The old contents must be saved before the slot is cleared, since the destructor puts them
    // back byte for byte in meaning, count included.
    saved_ = gUnits[id];
    UnitRecord& u = gUnits[id];
    u = UnitRecord{};
    u.owner = player;
    u.type = UNIT_SUPPLY;
    u.nation = nation;
    u.undoFloor = -1;
    u.node = ListNode{id, LIST_KIND_UNIT};
    u.area = area;
    u.placedArea = area;
    u.baseArea = area;
    u.homeArea = area;
    u.supplied = 2;
    // Raises the count so that the probe lies within the range of units in use while the move test
    // runs.
    gUnitCount = id + 1;
  }
  ~SupplyProbe() {
    // A probe that was never made has changed neither the slot nor the count, so there is nothing
    // to restore.
    if (id_ == 0) return;
    gUnits[id_] = saved_;
    gUnitCount = countBefore_;
  }
  // A copy would restore the slot a second time when it went away, possibly over newer data, so
  // copying is ruled out.
  SupplyProbe(const SupplyProbe&) = delete;
  SupplyProbe& operator=(const SupplyProbe&) = delete;
  uint32_t id() const { return id_; }

 private:
  uint32_t id_ = 0;
  uint32_t countBefore_;
  UnitRecord saved_{};
};

// True when a supply unit of the rule's player in its area could reach one
// of the player's target areas; when no probe can be made (no room in the
// unit table, or a game without supplies) the area counts as cut off.
bool AreaConnected(const DisconnectProbabilityRule& rule) {
  if (rule.area < 1 || rule.area >= static_cast<int32_t>(AREA_SLOTS) || !IsPlayerIndex(rule.player)) return false;
  const uint32_t player = static_cast<uint32_t>(rule.player);
  const uint32_t area = static_cast<uint32_t>(rule.area);
  const uint32_t areaNation = gAreas[area].nation;
  // The probe takes the area's nation if the player controls that nation, and otherwise the
  // player's home nation, as on captured foreign land.
  const uint32_t nation = NationController(static_cast<int32_t>(areaNation)) == player && areaNation < NATION_SLOTS
                              ? areaNation
                              : PlayerHomeNation(player);
  // Lives until the function ends, so each return below, including the one inside the loop, puts
  // the unit table back.
  const SupplyProbe probe(player, nation, area);
  if (probe.id() == 0) return false;
  for (int32_t target : rule.targets) {
    if (AreaAt(target).owner != player || target < 1) continue;
    // Set afresh for every target, because CanMoveUnit writes the mode of the first step back into
    // it.
    int32_t mode = static_cast<int32_t>(PROBE_MOVE_MODE);
    if (gPoliticalEventHooks.CanMoveUnit(probe.id(), area, static_cast<uint32_t>(target), &mode, nullptr, nullptr,
                                         PROBE_MOVE_FLAGS, nullptr)) {
      return true;
    }
  }
  return false;
}

int64_t DisconnectIncrement(const DisconnectProbabilityRule& rule) {
  // An area the player no longer owns counts as cut off at once, without a probe. Otherwise the
  // increment is all or nothing: 0 when one target can be reached, the full value when none can.
  if (static_cast<int64_t>(AreaAt(rule.area).owner) != rule.player) return rule.increment;
  return AreaConnected(rule) ? 0 : rule.increment;
}

// The owner's units in the area counted by the rule's unit class.
int64_t GarrisonCount(const GarrisonProbabilityRule& rule) {
  const AreaRecord& area = AreaAt(rule.area);
  // The owner indexes the second dimension of unitCount, so a value that is no player falls back
  // to column 0.
  const uint32_t owner = area.owner < PLAYER_COUNT ? area.owner : 0;
  auto units = [&](std::initializer_list<uint32_t> types) {
    int64_t sum = 0;
    for (uint32_t t : types) sum += area.unitCount[t][owner];
    return sum;
  };
  int64_t count = 0;
  // Each class contains the one before it: 0 is infantry, airborne and armor, 1 adds artillery and
  // flak, 2 adds aircraft. Militia is handled separately below: 2 infantry, 1 artillery and 3
  // militia make 5 in class 0 and 6 in class 1, or 2 and 3 when militia is excluded.
  switch (rule.unitClass) {
    case 0:
      count = units({UNIT_INFANTRY, UNIT_AIRBORNE, UNIT_ARMOR});
      break;
    case 1:
      count = units({UNIT_INFANTRY, UNIT_AIRBORNE, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_FLAK});
      break;
    case 2:
      count = units({UNIT_INFANTRY, UNIT_AIRBORNE, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_FLAK, UNIT_CARRIER_AIRGROUP,
                     UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER, UNIT_FIGHTER});
      break;
    // An unknown class reports the error and goes on with a count of 0, to which militia may still
    // be added.
    default:
      gPoliticalEventHooks.ShowMessagePopup(
          u"ERROR summing matching units for a political event probability calculation, please report as a "
          u"bug.");
      break;
  }
  if (rule.excludeMilitia == 0) count += units({UNIT_MILITIA});
  return count;
}

// Appends a piece of the formula to the text (EVENT_FORMULA_CHARS with its
// terminator), cutting what does not fit.
template <typename... Args>
void AppendPiece(char16_t* text, const char16_t* format, const Args&... args) {
  if (text == nullptr) return;
  char16_t piece[64];
  FormatN(64, piece, format, args...);
  // Finds the end of the text on every call, so the buffer must hold a terminated string before
  // the first piece is added. What it already contains stays in front.
  int32_t length = 0;
  while (length < EVENT_FORMULA_CHARS - 1 && text[length] != 0) ++length;
  for (int32_t i = 0; piece[i] != 0 && length < EVENT_FORMULA_CHARS - 1; ++i) text[length++] = piece[i];
  text[length] = 0;
}

void AppendTerm(char16_t* text, int64_t value) {
  // The plus flag writes the sign of positive values too, so terms join into a sum such as +15-20.
  AppendPiece(text, u"%+d", Saturate(value));
}

}  // namespace

// No test ends the check early: each one runs and is joined into the result, so a verbose report
// shows all the reasons for a failure and not just the first. The lines are sent only at the end,
// by Flush.
bool CheckEventPrerequisites(PoliticalEventList& events, PoliticalEvent& event, bool nextQuarter,
                             bool verbose) {
  (void)events;
  Report report(verbose);
  report.Add(u" ");
  report.Add(u"Verbose event check: " + event.description);
  bool all = true;

  // 1. Not exhausted.
  const bool fresh = event.exhausted == 0;
  if (!fresh) report.Add(false, u" - Event has already occurred");
  all = all && fresh;

  // 2. The nation's leaning.
  const int32_t leaning = NationLeaning(event.nation);
  const bool status = leaning >= event.minStatus && leaning <= event.maxStatus;
  report.Add(status, u" - nation's political status requirement");
  all = all && status;

  // 3. Special surrenders allowed; a refused one stays exhausted.
  const bool surrenders =
      !(event.freezeWrRule == 1 && PlayerOptionWord(PLAYER_NONE, OPTION_NO_SPECIAL_SURRENDERS) != 0);
  if (!surrenders) {
    // This outlives the call: later checks already fail at the first test, even if the option has
    // been switched off in the meantime.
    event.exhausted = 1;
    report.Add(false, u" - political events with surrender are disabled in game configuration");
  }
  all = all && surrenders;

  // 4. The date window in quarters.
  const int64_t month = static_cast<int64_t>(gMonth);
  // Counts quarters on one running scale, with 0 for the first quarter of a year. Month 6 of year
  // Y gives 4Y + 1; month 11 gives 4Y + 3, and with nextQuarter 4Y + 4, which is the first quarter
  // of the next year. Both ends of the window are included.
  const int64_t date = 4 * static_cast<int64_t>(gYear) + (month - 1) / 3 + (nextQuarter ? 1 : 0);
  const bool dated = InWindow(date, 4 * static_cast<int64_t>(event.minYear) + event.minQuarter,
                              4 * static_cast<int64_t>(event.maxYear) + event.maxQuarter);
  report.Add(dated, u" - date requirement.");
  all = all && dated;

  // 5. Victory points of the player's side.
  const bool vp = event.vpPlayer == 0 || InWindow(SideVictoryPoints(event.vpPlayer), event.minVp, event.maxVp);
  report.Add(vp, u" - player VP requirement.");
  all = all && vp;

  // 6. The player's gift amount.
  const bool gift = event.giftPlayer == 0 || InWindow(GiftAmount(event.giftPlayer), event.minGift, event.maxGift);
  report.Add(gift, u" - player Gift requirement.");
  all = all && gift;

  // 7. The player is still in the game.
  const bool standing = event.notSurrenderedPlayer == 0 ||
                        (event.notSurrenderedPlayer > 0 &&
                         gPoliticalEventHooks.IsPlayerOut(static_cast<uint32_t>(event.notSurrenderedPlayer)) == 0);
  report.Add(standing, u" - player surrender requirement");
  all = all && standing;

  // 8-11. Area conditions.
  const uint32_t controller = NationController(event.nation);
  for (const EventAreaCondition& c : event.frozenConditions) {
    // The call stands to the left of && on purpose: the other way round, an earlier failure would
    // skip the check and its report line.
    all = CheckFrozenCondition(c, controller, true, report) && all;
  }
  for (const EventAreaCondition& c : event.nonFrozenConditions) {
    all = CheckFrozenCondition(c, controller, false, report) && all;
  }
  for (const EventAreaCondition& c : event.controlConditions) all = CheckControlCondition(c, report) && all;
  for (int32_t area : event.noUnitsAreas) all = CheckNoUnits(area, report) && all;

  report.Add(all ? u"=PASS= all event prerequisites have passed" : u"=FAIL= some event prerequisites have failed");
  report.Flush();
  return all;
}

// Any of the three outputs may be null. Base 30, an area rule of +10 and history shares of 10 and
// 10 give 30 + 10 - 20 = 20 and append "(30+10-(10+10) = 20%)"; with no rules at all the text is
// just "(30%)". The result is not limited to 0-100, so callers must expect values outside it.
void EventProbability(const PoliticalEventList& events, const PoliticalEvent& event, int32_t* probability,
                      int32_t* increments, char16_t* text) {
  (void)events;
  int64_t chance = event.baseProbability;
  if (gEventForceProbability != 0) chance += FORCED_PROBABILITY_BONUS;
  int64_t sum = 0;
  AppendPiece(text, u"(%d", Saturate(chance));

  if (event.bombingFactor != 0) {
    const int64_t bombing = BombingIncrement(event);
    sum += bombing;
    AppendTerm(text, bombing);
  }
  for (const DisconnectProbabilityRule& rule : event.disconnectRules) {
    const int64_t added = DisconnectIncrement(rule);
    sum += added;
    AppendTerm(text, added);
  }
  for (const GarrisonProbabilityRule& rule : event.garrisonRules) {
    // The factor is applied per unit: -5 with 4 units takes off 20. When the owner does not match,
    // the rule still writes its +0 term, so the text has one term per rule.
    const int64_t added = RuleApplies(rule.player, rule.area) ? static_cast<int64_t>(rule.factor) * GarrisonCount(rule) : 0;
    sum += added;
    AppendTerm(text, added);
  }
  for (const AreaProbabilityRule& rule : event.areaRules) {
    const int64_t added = RuleApplies(rule.player, rule.area) ? rule.increment : 0;
    sum += added;
    AppendTerm(text, added);
  }
  // Cut to 32 bits before it is added, so the chance and the value handed back in increments rest
  // on the same sum.
  sum = Saturate(sum);
  chance += sum;

  const bool history = event.historyLastPercent != 0 || event.historyMaxPercent != 0;
  if (history) {
    // Both shares are whole percentages with the fraction dropped: a last increment of 15 at 50
    // percent takes off 7. They are subtracted, so positive earlier increments lower the chance.
    const int64_t a = static_cast<int64_t>(event.lastIncrement) * event.historyLastPercent / 100;
    const int64_t b = static_cast<int64_t>(event.maxIncrement) * event.historyMaxPercent / 100;
    chance -= a + b;
    if (text != nullptr) {
      AppendPiece(text, u"-(%d+", Saturate(a));
      AppendPiece(text, u"%d)", Saturate(b));
    }
  }

  const int32_t result = Saturate(chance);
  if (text != nullptr) {
    const bool rules = history || event.bombingFactor != 0 || !event.garrisonRules.empty() ||
                       !event.areaRules.empty() || !event.disconnectRules.empty();
    if (rules) {
      AppendPiece(text, u" = %d%%)", result);
    } else {
      AppendPiece(text, u"%%)");
    }
  }
  if (probability != nullptr) *probability = result;
  // Hands back the rules' sum alone, without the base chance, the forced bonus or the history
  // deduction.
  if (increments != nullptr) *increments = static_cast<int32_t>(sum);
}

/*
 * Tracks how ready the United States and the Soviet Union are for war and brings them in once they
 * are ready. Each has a true value and a low and high bound, the range shown under fog of war;
 * changes move all three together and the level query narrows the bounds. The same code serves
 * both nations through a Readiness view that points at the tables of one of them. Entry into the
 * war sets war flags, unfreezes areas and then has the frozen areas evaluated again. The remaining
 * rules limit moves of frozen units, turn Soviet border growth into readiness, hand areas to the
 * Soviets and repair the tables.
 */
#include "rules/politics/war_readiness.h"

#include <algorithm>
#include <cstring>

#include "engine/math_util.h"
#include "engine/printf.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/save/political_event.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/politics/neutral_nations.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/politics/politics_util.h"
#include "rules/turn/phase_machine.h"
#include "rules/war_end/surrender.h"

namespace {

using politics::IsArea;

constexpr uint32_t kGermany = PLAYER_GER;
constexpr uint32_t kJapan = PLAYER_JAP;
constexpr uint32_t kSoviet = PLAYER_SOV;
constexpr uint32_t kWesternAllies = PLAYER_UN;
constexpr uint32_t kSovietNation = 8;
constexpr uint32_t kUsNation = 10;
constexpr uint32_t kUsWarArea = 317;
constexpr uint32_t kSovietWarArea = 114;
constexpr uint32_t kSovietSecondWarArea = 124;
constexpr uint32_t kSovietWatchArea = 201;
constexpr uint32_t kPolandArea = 68;
constexpr uint32_t kEasternPoland = 94;
constexpr uint32_t kBaltics = 95;
constexpr uint32_t kBalticStaging = 104;
constexpr uint32_t kPolandStaging = 105;
constexpr uint32_t kEntryYear = 1944;
constexpr int32_t kFrozenForGood = 12;   // readiness this far past T2 no longer changes
constexpr int32_t kFirstYear = 1939;
constexpr int32_t kYearEntries = 7;
constexpr int32_t kTableCodes = 27;
constexpr int32_t kPlacedUnits = 50;

// The border troops that count: infantry, armor, artillery, airborne, flak.
constexpr uint32_t kBorderTypes[] = {UNIT_INFANTRY, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_AIRBORNE, UNIT_FLAK};
constexpr uint32_t kOtherTypes[] = {UNIT_CARRIER_AIRGROUP, UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER, UNIT_FIGHTER,
                                    UNIT_MILITIA};

// One nation's readiness: its value and known range, rules and texts.
struct Readiness {
  // The pointers lead straight into the game tables, so writing through any copy of this struct,
  // even a const one, changes the game state.
  uint32_t* wr;          // value, low, high
  uint16_t* thresholds;  // T0 first level, T1 war, T2 high level, T3 a year
  uint8_t* multipliers;  // M0, M1 (unused), M2, M3
  uint8_t* perTurn;      // die size per year 1939-1945
  uint32_t fogPlayer;
  int32_t turnCode;
  const char16_t* heading;
  const char16_t* rangeFormat;
  const char16_t* valueFormat;
  const char16_t* errorFormat;
  bool soviet;
};

Readiness Us() {
  return {gWarReadinessUS, gWarReadinessRules.usa, gWarReadinessRules.usaBytes, gWarReadinessRules.perTurnUsa,
          kWesternAllies, WR_CODE_US_TURN, u"@4005@US WR: ", u"@4022@ WR is now %d to %d", u"@4023@ WR is now %d ",
          u"@4021@Error (%d) - please report this as a bug", false};
}

Readiness Soviet() {
  return {gWarReadinessSoviet, gWarReadinessRules.sov, gWarReadinessRules.sovBytes, gWarReadinessRules.perTurnSov,
          kSoviet, WR_CODE_SOVIET_TURN, u"@4024@Sov WR: ", u"@4035@ WR is now %d to %d", u"@4036@ WR is now %d ",
          u"@4034@Error (%d) - please report this as a bug", true};
}

// The tables are unsigned but hold signed numbers, so a value below zero must be read through this
// cast to compare correctly.
int32_t Value(const Readiness& r, uint32_t k) { return static_cast<int32_t>(r.wr[k]); }
void Set(const Readiness& r, uint32_t k, int64_t v) { r.wr[k] = static_cast<uint32_t>(Clamp32(v)); }
int32_t T(const Readiness& r, uint32_t k) { return r.thresholds[k]; }

// Picks the multiplier for the current band and narrows the known range to what that band gives
// away. With thresholds 20, 40 and 60, a value of 45 and a range of 30 to 70, the range becomes 40
// to 59. The result is never below the level passed in.
int32_t Level(const Readiness& r, int32_t current) {
  const int32_t v = Value(r, 0);
  int32_t level = 0;
  // From the year in T3 on, the last multiplier applies whatever the value is.
  if (static_cast<int64_t>(gYear) >= T(r, 3)) {
    level = r.multipliers[3];
  } else if (v >= T(r, 2)) {
    level = r.multipliers[2];
  } else if (v >= T(r, 0)) {
    level = r.multipliers[0];
  }
  int32_t lo = Value(r, 1);
  int32_t hi = Value(r, 2);
  // T1 narrows the range although it has no multiplier of its own. The true value stays inside,
  // because each bound moves only as far as a threshold on its own side of the value.
  for (uint32_t k : {2u, 1u}) {
    if (v >= T(r, k) && lo < T(r, k)) lo = T(r, k);
    if (v < T(r, k) && hi >= T(r, k)) hi = T(r, k) - 1;
  }
  if (v >= T(r, 0)) {
    if (lo < T(r, 0)) lo = T(r, 0);
  } else if (hi >= T(r, 0)) {
    hi = T(r, 0) - 1;
  }
  Set(r, 1, lo);
  Set(r, 2, hi);
  return std::max(level, current);
}

// The reason text of a change code, as a format of the nation name or the
// caller's text; null for the error text.
const char16_t* Reason(const Readiness& r, int32_t code) {
  switch (code) {
    case 1: return r.soviet ? u"@4025@%s attacked by Axis." : u"@4006@%s attacked by Axis.";
    case 2: return u"@4006@%s attacked by Allies.";
    case 3: return r.soviet ? u"@4026@%s attacked." : nullptr;
    case 4: return r.soviet ? u"@4027@Vichy declared." : u"@4008@Vichy declared.";
    case 5: return r.soviet ? u"@4028@Japan attacks Russia." : u"@4009@Japan attacks Russia.";
    case 6: return r.soviet ? u"@4029@Germany attacks Russia." : nullptr;
    case 7: return r.soviet ? nullptr : u"@4010@Japan attacks US area.";
    case 8: return r.soviet ? nullptr : u"@4011@Japan attacks the WA.";
    case 9: return r.soviet ? nullptr : u"@4012@Germany attacks the WA.";
    case 10: return r.soviet ? u"@4030@Germany violates partition agreement." : nullptr;
    case 11: return r.soviet ? u"@4033@England is lost." : u"@4014@England is lost.";
    case 12: return r.soviet ? nullptr : u"@4015@Canada is lost.";
    case 13: return r.soviet ? nullptr : u"@4016@Italy attacked.";
    case 14: return r.soviet ? nullptr : u"@4017@Vichy attacked.";
    case 15: return r.soviet ? nullptr : u"@4018@Subs destroyed merchant shipping.";
    case 16: return r.soviet ? nullptr : u"@4019@Subs damaged merchant shipping.";
    case 17: return r.soviet ? nullptr : u"@4020@Japan takes Chinese Province.";
    case 18:
    case 19: return r.soviet ? nullptr : u"@4006@%s attacked by Allies.";
    case 29: return r.soviet ? u"@4032@Turn increase." : nullptr;
    case 30: return r.soviet ? nullptr : u"@4013@Turn increase.";
    default: return nullptr;
  }
}

// The arguments code prints the caller's text, or nothing when that is null or empty. A code that
// has no text for this nation gets the numbered error line instead.
void AppendReason(char16_t* text, const Readiness& r, int32_t code, int32_t nation, const char16_t* caller) {
  if (code == WR_CODE_ARGUMENTS) {
    if (caller != nullptr && caller[0] != 0) AppendFormatted(text, nullptr, u" %s.", caller);
    return;
  }
  const char16_t* reason = Reason(r, code);
  if (reason == nullptr) {
    AppendFormatted(text, nullptr, r.errorFormat, code);
  } else {
    AppendFormatted(text, nullptr, reason, BuiltInNationName(nation));
  }
}

// Applies one change and reports it; false means nothing changed and nothing was reported. The
// turn code takes its die from the yearly table and keeps the caller's fixed part, codes 1 to 27
// take both amounts from the adjustment table, and other codes use the caller's amounts as they
// are.
bool Change(const Readiness& r, int32_t code, int32_t fixed, int32_t die, int32_t nation, const char16_t* caller) {
  // With T2 at 60, a value of 72 or more is final, for decreases as well as increases.
  if (static_cast<int64_t>(Value(r, 0)) >= static_cast<int64_t>(T(r, 2)) + kFrozenForGood) return false;
  if (code == r.turnCode) {
    // Years outside the table use its nearest end: 1939 gives entry 0, while 1945 and later give
    // entry 6.
    const int32_t index = std::clamp(static_cast<int32_t>(gYear) - kFirstYear, 0, kYearEntries - 1);
    die = r.perTurn[index];
  } else if (code >= 1 && code <= kTableCodes) {
    fixed = gWrAdjustTable.first[code];
    die = gWrAdjustTable.second[code];
  }
  if (fixed == 0 && die == 0) return false;
  int64_t v = Value(r, 0);
  int64_t lo = Value(r, 1);
  int64_t hi = Value(r, 2);
  // The bounds move by the least and the most the die can give, so the true value stays between
  // them. A die of 6 on value 30, known as 28 to 33, gives a value of 31 to 36 and a range of 29
  // to 39. A negative die mirrors this, lowering the low bound by the full die and the high bound
  // by 1.
  if (die > 0) {
    v += RandomFromOne(gRandom, die);
    lo += 1;
    hi += die;
  } else if (die < 0) {
    // The lowest 32-bit number has no positive counterpart, so it is capped before being negated.
    v -= RandomFromOne(gRandom, -static_cast<int64_t>(die) > INT32_MAX ? INT32_MAX : -die);
    lo += die;
    hi -= 1;
  }
  // The fixed part is no secret and shifts all three numbers equally, leaving the width of the
  // range as it was.
  Set(r, 0, v + fixed);
  Set(r, 1, lo + fixed);
  Set(r, 2, hi + fixed);

  char16_t text[FORMAT_BUFFER_SIZE] = {};
  AppendFormatted(text, nullptr, r.heading);
  if (fixed != 0) AppendFormatted(text, nullptr, u"%+d ", fixed);
  if (die > 0) AppendFormatted(text, nullptr, u"+Die(%d) ", die);
  if (die < 0) AppendFormatted(text, nullptr, u"-Die(%d) ", -static_cast<int64_t>(die) > INT32_MAX ? INT32_MAX : -die);
  AppendReason(text, r, code, nation, caller);
  // The same line goes to the other machines, so under this player's fog option it carries only
  // the range.
  if (PlayerOptionWord(r.fogPlayer, OPTION_FOG_OF_WAR) != 0) {
    AppendFormatted(text, nullptr, r.rangeFormat, Value(r, 1), Value(r, 2));
  } else {
    AppendFormatted(text, nullptr, r.valueFormat, Value(r, 0));
  }
  politics::Report(text, true);
  return true;
}

// An id outside the map counts as not frozen, so the entry rules that depend on it do nothing for
// such an area.
bool Frozen(uint32_t area) { return IsArea(area) && gAreas[area].frozen != 0; }

void SetAtWar(uint32_t nation, uint32_t player) { gNations[nation].atWar[player] = 1; }

void Unfreeze(uint32_t area, uint32_t attacker) {
  if (IsArea(area)) UnfreezeOnAttack(area, attacker);
}

bool UsReady() { return Value(Us(), 0) >= T(Us(), 1); }
bool SovietReady() { return Value(Soviet(), 0) >= T(Soviet(), 1); }

// Counts Soviet units of the five border types only, taking a negative count as zero.
uint32_t BorderForces(uint32_t area) {
  if (!IsArea(area)) return 0;
  int64_t sum = 0;
  for (uint32_t type : kBorderTypes) sum += std::max<int16_t>(gAreas[area].unitCount[type][kSoviet], 0);
  return static_cast<uint32_t>(sum);
}

bool OwnsFrozenArea(uint32_t player) {
  const uint32_t end = politics::AreaEnd();
  for (uint32_t a = 1; a < end; ++a) {
    if (gAreas[a].owner == player && gAreas[a].frozen == 1) return true;
  }
  return false;
}

// Whether the extra unit of the carried quarters is granted: the roll's odds
// follow the carry as it steps on by r until it comes round to a whole unit.
// A carry that can never come round (r 2 meeting an odd carry) stops once it
// repeats.
bool ExtraUnit(int32_t carry, int32_t r) {
  // The carry must be above zero, which the caller checks. With r 1, carries 1, 2 and 3 give odds
  // of 1 in 4, 1 in 3 and 1 in 2. With r 3 and carry 3, the steps run 3, 2, 1, 4 and pass a whole
  // unit twice, giving 3 in 4. A carry of 4 or more skips the loop and is always granted.
  int32_t n = 1;
  int32_t m = 1;
  if (carry < 4) {
    bool seen[5] = {};
    int32_t c = carry;
    seen[c] = true;
    do {
      c += r;
      n += 1;
      if (c > 4) {
        c -= 4;
        m += 1;
      }
      if (c % 4 != 0 && seen[c]) break;
      seen[c] = true;
    } while (c % 4 != 0);
  }
  return RandomBelow(gRandom, n) < m;
}

}  // namespace

int32_t UsWarReadinessLevel(int32_t current) { return Level(Us(), current); }
int32_t SovietWarReadinessLevel(int32_t current) { return Level(Soviet(), current); }

bool ChangeUsWarReadiness(int32_t code, int32_t fixed, int32_t die, int32_t nation, const char16_t* text) {
  return Change(Us(), code, fixed, die, nation, text);
}

bool ChangeSovietWarReadiness(int32_t code, int32_t fixed, int32_t die, int32_t nation, const char16_t* text) {
  return Change(Soviet(), code, fixed, die, nation, text);
}

// The frozen area 317 marks that the United States is still out of the war. Every nation the
// Western Allies control goes to war with Germany and Japan, and the nations of those two players
// with the Western Allies. The flags are set before the areas are unfrozen, so the evaluation at
// the end sees both changes.
void UsEntersWar() {
  if (!UsReady() || !Frozen(kUsWarArea)) return;
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
    const uint32_t c = gNations[n].controller;
    if (c == kWesternAllies) {
      SetAtWar(n, kGermany);
      SetAtWar(n, kJapan);
    } else if (c == kGermany || c == kJapan) {
      SetAtWar(n, kWesternAllies);
    } else {
      continue;
    }
    gNetHooks.NetSendNationRecord(n);
  }
  Unfreeze(kUsWarArea, kJapan);
  Unfreeze(kUsWarArea, kGermany);
  gTurnHooks.EvaluateFrozenAreas();
}

void SovietEntersWar() {
  // Either sign is enough to go on: area 114 still frozen, or the Soviet nation not yet marked
  // hostile.
  if (!SovietReady() || !(Frozen(kSovietWarArea) || gNations[kSovietNation].hostile == 0)) return;
  NationRecord& soviet = gNations[kSovietNation];
  // Tested before the war flag is set below, so hostile is raised only if war with Germany already
  // stood when the call began.
  if (soviet.atWar[kGermany] != 0) soviet.hostile = 1;
  soviet.atWar[kGermany] = 1;
  gNetHooks.NetSendNationRecord(kSovietNation);
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
    if (gNations[n].controller != kGermany) continue;
    SetAtWar(n, kSoviet);
    gNetHooks.NetSendNationRecord(n);
  }
  Unfreeze(kSovietWarArea, kGermany);
  gTurnHooks.EvaluateFrozenAreas();
}

// Also enters the war by date: from 1944 on, the readiness value no longer matters. Unlike
// UsEntersWar, it sets the flags of the American nation alone and leaves the other nations'
// records as they are.
void CheckWarEntry(uint32_t player) {
  const bool late = gYear >= kEntryYear;
  if (player == kWesternAllies) {
    if (!(UsReady() || late) || !Frozen(kUsWarArea)) return;
    SetAtWar(kUsNation, kJapan);
    SetAtWar(kUsNation, kGermany);
    Unfreeze(kUsWarArea, kJapan);
    Unfreeze(kUsWarArea, kGermany);
    gNetHooks.NetSendNationRecord(kUsNation);
    gTurnHooks.EvaluateFrozenAreas();
    return;
  }
  if (player != kSoviet) return;
  if ((SovietReady() || late) && Frozen(kSovietWarArea)) {
    SetAtWar(kSovietNation, kGermany);
    SetAtWar(kGermany, kSoviet);  // nation 1 is Germany
    // Also rules out any later SovietAreaHandover, which requires this flag to be clear.
    gPartitionViolated = 1;
    Unfreeze(kSovietWarArea, kGermany);
    gNetHooks.NetSendNationRecord(kSovietNation);
    gNetHooks.NetSendNationRecord(1);
    gTurnHooks.EvaluateFrozenAreas();
    politics::SendPoliticalBlock();
  }
  // Area 124 is tested separately from area 114, so it can still be opened when the first block
  // had nothing to do.
  if ((SovietReady() || late) && Frozen(kSovietSecondWarArea)) {
    SetAtWar(kSovietNation, kGermany);
    gNetHooks.NetSendNationRecord(kSovietNation);
    Unfreeze(kSovietSecondWarArea, kGermany);
    gTurnHooks.EvaluateFrozenAreas();
  }
}

// Works out how many frozen units a player may move. Allowances are in quarters of a unit: 6 means
// one whole unit and two quarters. With apply, the quarters are carried from call to call; without
// it, the answer is a plain roll and no state changes.
int32_t FrozenStratMove(uint32_t p, uint32_t year, bool apply) {
  if (p >= PLAYER_COUNT) return 0;
  int32_t a = 0;
  int32_t steps = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    const int32_t from = gStratMoveLimit.years[p][k];
    if (from == 0) continue;
    ++steps;
    // Later steps overwrite earlier ones, so the years in the table have to ascend. A year of 0
    // marks an unused step.
    if (static_cast<int64_t>(year) >= from) a = gStratMoveLimit.allowances[p][k];
  }
  a = std::max(a, 0);
  const int32_t q = a / 4;
  const int32_t r = a % 4;
  // For an allowance of 6, a roll of 1 or 2 out of 4 gives 2 units and a roll of 3 or 4 gives 1.
  if (!apply) return RandomFromOne(gRandom, 4) <= r ? q + 1 : q;

  const int32_t carry = std::clamp<int32_t>(gFrozenMoveCarry[p] + r, INT16_MIN, INT16_MAX);
  gFrozenMoveCarry[p] = static_cast<int16_t>(carry);
  int32_t result = q;
  // A granted unit costs four quarters and may leave the carry negative, which bars further grants
  // until it is above zero again. With r 1 and a carry starting at 0, a grant on the first call
  // leaves -3, and the next chance comes four calls later, so each run of four calls yields
  // exactly one extra unit.
  if (carry > 0 && r > 0 && ExtraUnit(carry, r)) {
    result = q + 1;
    gFrozenMoveCarry[p] = static_cast<int16_t>(carry - 4);
  }
  // The line appears only if the player owns a frozen area and the number has changed or has a
  // fractional part. The Soviet line also needs areas 114 and 201 both to be frozen. The stored
  // count is only read here.
  const bool changed = static_cast<uint32_t>(result) != gFrozenMovers.count[p] && steps >= 2;
  const bool sovietWaits = p == kSoviet && (!Frozen(kSovietWarArea) || !Frozen(kSovietWatchArea));
  if (steps >= 1 && (changed || r != 0) && OwnsFrozenArea(p) && !sovietWaits) {
    char16_t text[FORMAT_BUFFER_SIZE];
    FormatN(FORMAT_BUFFER_SIZE, text, u"%s may strat move %d frozen units.", PlayerNameText(p), result);
    politics::Report(text, true);
  }
  return result;
}

void RecordSovietBorderForces() { gSovietBorderBaseline = BorderForces(kEasternPoland); }

// Growth beyond the recorded strength is added to the value and both bounds, so the range still
// encloses the value. A baseline of 10 and 13 units now add 3 to each, and the baseline becomes
// 13. It is not lowered when troops leave, so the same units cannot count twice by going away and
// coming back.
void SovietBorderBuildup() {
  if (gNations[1].atWar[kSoviet] != 0) return;
  const uint32_t n = BorderForces(kEasternPoland);
  if (n <= gSovietBorderBaseline) return;
  const int64_t grow = static_cast<int64_t>(n) - gSovietBorderBaseline;
  for (uint32_t k = 0; k < 3; ++k) gWarReadinessSoviet[k] = static_cast<uint32_t>(Clamp32(static_cast<int32_t>(gWarReadinessSoviet[k]) + grow));
  gSovietBorderBaseline = n;
}

void SovietAreaHandover() {
  // All five ids are checked before anything is written, so the handover happens in full or not at
  // all.
  for (uint32_t a : {kPolandArea, kEasternPoland, kBaltics, kBalticStaging, kPolandStaging}) {
    if (!IsArea(a)) return;
  }
  if (gNations[kSovietNation].atWar[kGermany] != 0 || gAreas[kPolandArea].owner != kGermany ||
      gAreas[kEasternPoland].owner != kWesternAllies || gAreas[kBaltics].owner != PLAYER_NEU || gPartitionViolated != 0) {
    return;
  }
  auto place = [](uint32_t to, uint32_t from, uint32_t type) {
    return gPoliticalEventHooks.AiPlaceUnits(to, from, kSoviet, type, kPlacedUnits);
  };
  // The freeze is lifted on both the receiving and the staging area while the owner and the units
  // change, and put back afterwards.
  gAreas[kEasternPoland].frozen = 0;
  gAreas[kPolandStaging].frozen = 0;
  gPoliticalEventHooks.ChangeAreaOwner(kEasternPoland, kSoviet, true);
  int64_t baseline = 0;
  // The baseline becomes the number of border troops placed here, so SovietBorderBuildup does not
  // take the handover itself for a buildup. Four infantry and two armor give 6; the types placed
  // next are left out because BorderForces does not count them.
  for (uint32_t type : kBorderTypes) baseline += std::max(place(kEasternPoland, kPolandStaging, type), 0);
  for (uint32_t type : kOtherTypes) place(kEasternPoland, kPolandStaging, type);
  gSovietBorderBaseline = static_cast<uint32_t>(baseline);
  gAreas[kEasternPoland].frozen = 1;
  gAreas[kPolandStaging].frozen = 1;
  gAreas[kEasternPoland].frozenConditions[0].kind = 0;
  gAreas[kBaltics].frozen = 0;
  gAreas[kBalticStaging].frozen = 0;
  gPoliticalEventHooks.ChangeAreaOwner(kBaltics, kSoviet, true);
  for (uint32_t type : kBorderTypes) place(kBaltics, kBalticStaging, type);
  for (uint32_t type : kOtherTypes) place(kBaltics, kBalticStaging, type);
  gAreas[kBalticStaging].frozen = 1;
  gAreas[kBaltics].frozen = 1;
  // Sent once the freezes are back on, so the peers do not see the areas in their unfrozen state.
  for (uint32_t a : {kEasternPoland, kBaltics, kBalticStaging, kPolandStaging}) gNetHooks.NetSendAreaRecord(-1, a, 0);
}

// Restores the rules the other functions count on. Bounds are widened until they enclose the
// value, so 30 with a range of 35 to 40 becomes 30 to 40, and negative carries and allowances are
// raised to 0.
void FixWarReadinessTables() {
  for (uint32_t* wr : {gWarReadinessUS, gWarReadinessSoviet}) {
    const int32_t v = static_cast<int32_t>(wr[0]);
    wr[1] = static_cast<uint32_t>(std::min(static_cast<int32_t>(wr[1]), v));
    wr[2] = static_cast<uint32_t>(std::max(static_cast<int32_t>(wr[2]), v));
  }
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
    gFrozenMoveCarry[p] = std::max<int16_t>(gFrozenMoveCarry[p], 0);
    for (int32_t& allowance : gStratMoveLimit.allowances[p]) allowance = std::max(allowance, 0);
  }
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    uint32_t* rule = gAreas[a].garrisonRule;
    if (rule[WRG_AREA] == 0) continue;
    // The count is checked against the size of the list before the loop uses it, so the loop
    // cannot read beyond the rule. Player 0 is not accepted.
    bool sound = rule[WRG_PLAYER] >= 1 && rule[WRG_PLAYER] < PLAYER_COUNT && rule[WRG_DETERRING_COUNT] <= WR_GARRISON_DETERRING_AREAS;
    for (uint32_t i = 0; sound && i < rule[WRG_DETERRING_COUNT]; ++i) {
      sound = rule[WRG_DETERRING_AREAS + i] < AREA_SLOTS;
    }
    // One bad entry clears the whole rule, and its area of 0 then marks it as absent.
    if (!sound) std::memset(rule, 0, sizeof gAreas[a].garrisonRule);
  }
}

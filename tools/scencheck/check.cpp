/*
 * Loads a scenario through the game's own loader into the global tables, reads its keyword lines a
 * second time, and tests both against the rules the game depends on. CheckDataFolder drives the
 * whole: ReadScenarioList names the files, CheckScenario runs LoadForCheck and then a Checker on
 * each, and CheckTutorial follows for the listed scripts. The Checker takes file, line and raw
 * fields from LineReader but final values from globals such as gAreas, so the same scenario must
 * have been loaded just before. As globals and hooks are shared, scenarios go one at a time.
 * FormatProblem turns a finding into report lines.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>

#include "engine/files.h"
#include "engine/text_lines.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/save/political_event.h"
#include "game/records/records.h"
#include "game/scenario/scenario.h"
#include "game/scenario/scenario_families.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_keywords.h"
#include "game/scenario/scenario_list.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "tools/scencheck/scencheck.h"

namespace scencheck {

// Each UTF-16 unit outside ASCII becomes one '?', so the length is kept. The limits on name
// lengths further down count on that.
std::string Narrow(const std::u16string& s) {
  std::string out;
  out.reserve(s.size());
  for (char16_t c : s) out.push_back(c < 128 ? static_cast<char>(c) : '?');
  return out;
}

namespace {

namespace fs = std::filesystem;

// The highest type that Kind::Type accepts and the last one CheckUnitTypes visits. Kind::Type22
// allows one more.
constexpr uint32_t kLastType = 21;
// This type and the next get rules of their own: a starting supply unit counts as five unit
// records, and a PIPE area must hold a factory.
constexpr uint32_t kSupply = 11;
constexpr uint32_t kFactory = 18;


// Widens byte by byte. The loop variable is unsigned so that byte 0xE9 becomes 0x00E9; a signed
// char would be extended to 0xFFE9. Narrow undoes this for ASCII only.
std::u16string Widen(const std::string& s) {
  std::u16string out;
  for (unsigned char c : s) out.push_back(c);
  return out;
}

// A file that cannot be opened gives the same empty string as an empty file, which is why callers
// report "missing or empty". Binary mode keeps carriage returns in the text, and the line loops
// have to cope with them.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// --- The loaded game -----------------------------------------------------------

// The area ids that have a region picture: the map's art description lines.
std::set<uint32_t> MapAreas(const fs::path& datDir) {
  std::set<uint32_t> ids;
  const std::string text = ReadFile(datDir / "ostravoartmap.txt");
  size_t at = 0;
  while ((at = text.find("map_region,", at)) != std::string::npos) {
    // Eleven is the length of "map_region,", so at now stands on the id: "map_region,42" gives 42.
    // The step also makes the next search start behind this match.
    at += 11;
    ids.insert(static_cast<uint32_t>(std::strtoul(text.c_str() + at, nullptr, 10)));
  }
  return ids;
}

// Clears what a scenario loaded before may have left in the globals. Several checks read a zero as
// "no line has set this", so a table left out here would let one scenario hide a gap in the next.
void ClearGame() {
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(gUnits, 0, sizeof gUnits);
  std::memset(gAreas, 0, sizeof gAreas);
  std::memset(gNations, 0, sizeof gNations);
  std::memset(gPlayerStates, 0, sizeof gPlayerStates);
  std::memset(gUnitTypes, 0, sizeof gUnitTypes);
  std::memset(gNationNames, 0, sizeof gNationNames);
  std::memset(gScenarioFiles, 0, sizeof gScenarioFiles);
  ClearPoliticalEvents();
  gUnitCount = 0;
  gUnitFreeHead = 0;
  gAreaCount = 0;
  gPopMultiplier = 1;
}

// What the loader reported while a scenario was read.
struct LoadLog {
  // Popups and fatal texts each make a load count as failed, while messages do so only when they
  // begin with the reader's error prefix.
  std::vector<std::u16string> popups;
  std::vector<std::u16string> fatals;
  std::vector<std::u16string> messages;  // the data-file error reports
};
// The hook lambdas capture nothing and reach the current log through this pointer. It is set only
// while LoadForCheck runs the loader and is null otherwise.
LoadLog* gLog = nullptr;

}  // namespace

// The packed number holds three counts that are added up: the last two digits, the hundreds digit,
// and whatever stands above it. For example, 3215 gives 15 + 2 + 3 = 20. Ids out of range and
// values of zero or less give 0, so callers need no bounds test.
uint32_t StartingUnits(uint32_t area, uint32_t type) {
  if (area >= AREA_SLOTS || type >= UNIT_TYPE_SLOTS) return 0;
  const int32_t packed = gAreas[area].initialUnits[type];
  if (packed <= 0) return 0;
  return static_cast<uint32_t>(packed % 100 + (packed / 100) % 10 + packed / 1000);
}

// Area ids index gAreas directly, so the count is the highest id plus one, gaps included: ids 1, 2
// and 7 give 8. The result is capped at the size of the table, and no picture lines give 0.
uint32_t MapAreaCount(const fs::path& datDir) {
  const std::set<uint32_t> ids = MapAreas(datDir);
  return ids.empty() ? 0 : std::min<uint32_t>(*ids.rbegin() + 1, AREA_SLOTS);
}

// Runs the loader on one file with the install folder and message hooks swapped, and puts both
// back before anything is reported. The loaded records stay in the globals on purpose, for the
// Checker to read. True means the loader succeeded and also reported nothing that counts as an
// error.
bool LoadForCheck(const fs::path& datDir, const std::string& scenarioFile, ScenarioReport* report) {
  ClearGame();
  // Must follow ClearGame, which sets the count to zero.
  gAreaCount = MapAreaCount(datDir);

  // Made absolute first, because the parent of a plain relative path such as "dat" is empty.
  const fs::path install = fs::absolute(datDir).parent_path();
  char16_t savedInstall[FOLDER_NAME_CHARACTERS];
  WideCopyN(savedInstall, FOLDER_NAME_CHARACTERS, gInstallFolder);
  WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, install.u16string().c_str());

  const ScenarioHooks savedHooks = gScenarioHooks;
  LoadLog log;
  gLog = &log;
  gScenarioHooks.AddMessage = [](const char16_t* t) -> int32_t {
    // The entry is added first, so size - 1 in the return value is the index of the new message.
    gLog->messages.emplace_back(t);
    return static_cast<int32_t>(gLog->messages.size()) - 1;
  };
  gScenarioHooks.ShowMessagePopup = [](const char16_t* t) { gLog->popups.emplace_back(t); };
  // Only records the text and returns, so control goes back to the loader. The text alone is
  // enough to make the result false below.
  gScenarioHooks.FatalStop = [](const char16_t* t) { gLog->fatals.emplace_back(t); };

  // The file takes row 0 of the scenario table and row 0 is selected, so LoadScenario needs no
  // scenario list.
  WideCopyN(gScenarioFiles[0], SCENARIO_FILE_CHARS, Widen(scenarioFile).c_str());
  gScenarioCount = 1;
  gSelectedScenario = 0;
  const bool ok = LoadScenario();

  // Hooks and pointer go back before log leaves scope; a hook called later would otherwise write
  // through a dangling gLog.
  gScenarioHooks = savedHooks;
  gLog = nullptr;
  WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, savedInstall);

  // The loader's return value is not enough: it may return true and still have shown a popup,
  // which turns this to false.
  bool clean = ok;
  for (const std::u16string& text : log.popups) {
    report->problems.push_back({scenarioFile, 0, Narrow(text), {}});
    clean = false;
  }
  for (const std::u16string& text : log.fatals) {
    report->problems.push_back({scenarioFile, 0, Narrow(text), {}});
    clean = false;
  }
  // The reader's own reports (an INCLUDE it refused, and so on).
  for (const std::u16string& text : log.messages) {
    // Only messages that start with this prefix count as faults; other messages are passed over.
    if (text.rfind(u"EngText Error", 0) == 0) {
      report->problems.push_back({scenarioFile, 0, "the reader reported: " + Narrow(text), {}});
      clean = false;
    }
  }
  report->loaded = clean;
  // Set even when the load failed, since CheckDataFolder compares the ids of all listed scenarios.
  report->scenarioId = gScenarioId;
  return clean;
}

namespace {

// --- The keyword lines, read again -----------------------------------------------

struct Line {
  // The file name in lower case, as Read opened it; together with number it tells a problem where
  // to point.
  std::string file;
  int32_t number = 0;
  std::vector<std::string> fields;
  int32_t region = 0;  // the current region when the line was read
};

// Reads the keyword lines again to keep what the loaded tables do not show: file, line number and
// raw fields. The lines of an included file follow directly after their INCLUDE line, and DATA
// names are gathered in a symbol table along the way.
class LineReader {
 public:
  LineReader(const fs::path& datDir, std::vector<Problem>* problems) : dat_(datDir), problems_(problems) {
    symbols_ = std::make_unique<SymbolTable>();
  }

  // Calls itself for each INCLUDE. The includer is null for the scenario file itself, and
  // otherwise names the line to blame when the file is missing or empty.
  void Read(const std::string& name, const Line* includer) {
    const std::string file = Lower(name);
    if (open_.count(file) != 0) return;  // the loader reports the cycle
    const std::string bytes = ReadFile(dat_ / file);
    if (bytes.empty()) {
      if (includer != nullptr) problems_->push_back({includer->file, includer->number, "The included file is missing or empty", includer->fields});
      return;
    }
    // Holds the files on the current chain of includes, not each file ever read. A file may
    // therefore be included twice in a row, while one that includes itself, directly or through
    // others, is cut off.
    open_.insert(file);
    // Local to the call: an included file starts at region 0, and after it the including file goes
    // on with its own region.
    int32_t region = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int position = 0;
    int32_t number = 0;
    char16_t text[SCENARIO_LINE_MAX + 1];
    while (position < size) {
      const int length = ReadTextLine(text, SCENARIO_LINE_MAX + 1, data, size, &position, 0);
      // Counted before empty lines are skipped, so that reported numbers match the file.
      ++number;
      if (length <= 0) continue;
      ScenarioLine split;
      SplitScenarioLine(text, length, &split);
      Line line;
      line.file = file;
      line.number = number;
      for (int i = 0; i < split.count; ++i) {
        line.fields.push_back(Narrow(std::u16string(split.starts[i], static_cast<size_t>(split.lengths[i]))));
      }
      if (line.fields.empty()) continue;
      const std::string& keyword = line.fields[0];
      // Done before the region is stored, so a REGION line already carries its own area.
      if (keyword == "REGION") region = Value(line, 1);
      line.region = region;
      // The value may itself be a name from an earlier DATA line, since Value looks it up in the
      // table built up to here.
      if (keyword == "DATA" && line.fields.size() >= 3) {
        AddSymbol(symbols_.get(), Widen(line.fields[1]).c_str(), Value(line, 2));
      }
      // Stored before the INCLUDE is followed, which keeps the lines in reading order. The call
      // below passes the local line rather than the stored copy, because the vector may move its
      // elements as it grows.
      lines_.push_back(line);
      if (keyword == "INCLUDE" && line.fields.size() >= 2) Read(line.fields[1], &line);
    }
    open_.erase(file);
  }

  // Field 0 is the keyword, so values start at 1. A missing field reads as 0, and callers may ask
  // for optional fields without testing the size.
  int32_t Value(const Line& line, size_t i) const {
    if (i >= line.fields.size()) return 0;
    return LookupSymbol(symbols_.get(), Widen(line.fields[i]).c_str());
  }

  // True when the text is a decimal number or a DATA name defined so far.
  bool Known(const std::string& text) const {
    if (IsNumber(text)) return true;
    const std::u16string wide = Widen(text);
    for (uint32_t k = 0; k < symbols_->count; ++k) {
      if (wide == symbols_->names[k]) return true;
    }
    return false;
  }

  // A sign alone is not a number: "-12" passes, while "-", "1.5" and the empty string fail.
  static bool IsNumber(const std::string& text) {
    size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (i >= text.size()) return false;
    for (; i < text.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
  }

  // The Checker keeps pointers to these elements, so nothing may be added once the first Read has
  // returned.
  std::vector<Line> lines_;

 private:
  fs::path dat_;
  std::vector<Problem>* problems_;
  std::unique_ptr<SymbolTable> symbols_;
  std::set<std::string> open_;
};

// --- Field rules ------------------------------------------------------------------

enum class Kind { Area, AreaOrZero, AreaAbs, Type, Type22, Attribute, Nation, NationOrZero, Player, PlayerOrZero };

// Says which fields of a keyword hold which kind of id, with the keyword as field 0. With first 2
// and step 2, BUILD_RESTRICT has fields 2, 4, 6 and so on tested; with step 0 only the one field
// is.
struct FieldRule {
  const char* keyword;
  int first;   // field index
  int step;    // 0: this field only; n: every n-th field from first to the end
  Kind kind;
};

// A keyword may have several rows, and CheckLine applies each that matches. Repeating groups take
// one row per member: the AI_RESEARCH rows at 7, 8 and 9 with step 4 test fields 7, 11, 15 as
// players, 8, 12, 16 as types and 9, 13, 17 as attributes.
constexpr FieldRule kRules[] = {
    {"REGION", 1, 0, Kind::AreaOrZero},
    {"CONNECT", 1, 1, Kind::AreaOrZero},
    {"POPPOOL", 1, 0, Kind::Area},
    {"RESPOOL", 1, 0, Kind::Area},
    {"AT_WAR", 1, 0, Kind::Area},
    {"AREA", 1, 0, Kind::Area},
    {"AREA", 2, 0, Kind::PlayerOrZero},
    {"FROZEN", 1, 0, Kind::AreaOrZero},
    {"WR_GARRISON", 1, 0, Kind::Area},
    {"WR_GARRISON", 2, 0, Kind::Player},
    {"WR_GARRISON", 3, 0, Kind::PlayerOrZero},
    {"WR_GARRISON", 10, 1, Kind::Area},
    {"VIC_AREA_VALUE", 1, 0, Kind::Area},
    {"VIC_AREA_MOVETYPE", 1, 0, Kind::Area},
    {"VIC_AREA_MOVETYPE", 5, 0, Kind::Area},
    {"UNIT_EXPLICIT_NATION", 1, 0, Kind::Nation},
    {"PIPE", 1, 0, Kind::Player},
    {"PIPE", 2, 0, Kind::Type},
    {"PIPE", 3, 0, Kind::Area},
    {"AI_BUILD", 1, 0, Kind::Player},
    {"AI_BUILD", 2, 0, Kind::Type},
    {"AI_BUILD", 8, 0, Kind::AreaOrZero},
    {"AI_BUILD_RESTRICT", 1, 0, Kind::Player},
    {"AI_BUILD_RESTRICT", 2, 0, Kind::Type},
    {"AI_RESEARCH", 1, 0, Kind::Player},
    {"AI_RESEARCH", 5, 0, Kind::Type},
    {"AI_RESEARCH", 6, 0, Kind::Attribute},
    {"AI_RESEARCH", 7, 4, Kind::Player},
    {"AI_RESEARCH", 8, 4, Kind::Type},
    {"AI_RESEARCH", 9, 4, Kind::Attribute},
    {"BUILD_RESTRICT", 1, 0, Kind::Nation},
    {"BUILD_RESTRICT", 2, 2, Kind::Type22},
    {"RESEARCH", 1, 0, Kind::PlayerOrZero},
    {"RESEARCH", 2, 0, Kind::Type22},
    {"RESEARCH", 3, 0, Kind::Attribute},
    {"ABOMB", 1, 0, Kind::Type},
    {"ABOMB", 2, 0, Kind::Attribute},
    {"NATION_UNIT_CAPABILITY_SET", 1, 0, Kind::Nation},
    {"GIFT", 1, 0, Kind::Player},
    {"GIFT", 2, 0, Kind::Player},
    {"GIFT", 3, 0, Kind::Area},
    {"SUPPLY_HELP", 1, 0, Kind::Player},
    {"SUPPLY_HELP", 4, 1, Kind::Area},
    {"SECURITY", 1, 0, Kind::Player},
    {"SIGINT", 1, 0, Kind::Player},
    {"SPY", 1, 0, Kind::Player},
    {"SPY", 2, 0, Kind::Player},
    {"PLAYER_LIST", 1, 0, Kind::Player},
    {"PLAYER_LIST", 2, 1, Kind::Nation},
    {"ALLY_LIST", 2, 1, Kind::Player},
    {"NATION_NAME", 1, 0, Kind::Nation},
    {"NATION_PLAYER", 1, 0, Kind::Nation},
    {"NATION_PLAYER", 2, 0, Kind::PlayerOrZero},
    {"HOSTILE", 1, 0, Kind::Nation},
    {"HOSTILE", 2, 0, Kind::Player},
    {"NEUTRAL_STATUS", 1, 0, Kind::Nation},
    {"FACMULT", 1, 0, Kind::Nation},
    {"VICHY_SETUP", 1, 0, Kind::Player},
    {"VICHY_SETUP", 2, 0, Kind::Nation},
    {"VICHY_SETUP", 4, 0, Kind::Area},
    {"VICHY_KILL", 1, 0, Kind::Area},
    {"VICHY_IGNORE", 1, 0, Kind::Area},
    {"VICHY_PLAYER", 1, 0, Kind::Area},
    {"WAR", 1, 0, Kind::Player},
    {"WAR", 2, 0, Kind::Player},
    {"WAR", 3, 0, Kind::PlayerOrZero},
    {"WAR", 6, 1, Kind::Area},
    {"DECLARE_WAR", 1, 0, Kind::Player},
    {"DECLARE_WAR", 2, 0, Kind::Player},
    {"CAUSE_WAR", 2, 0, Kind::Player},
    {"CAUSE_WAR", 3, 0, Kind::Player},
    {"CAUSE_WAR", 4, 1, Kind::Nation},
    {"SURRENDER", 1, 0, Kind::Player},
    {"SURRENDER", 2, 0, Kind::Player},
    {"SURRENDER", 3, 2, Kind::Area},
    {"SURRENDER_COMPLEX", 1, 0, Kind::Player},
    {"SURRENDER_COMPLEX", 2, 0, Kind::Player},
    {"SURRENDER_COMPLEX", 4, 2, Kind::AreaAbs},
    {"SURRENDER_ABOMB", 1, 0, Kind::Player},
    {"SURRENDER_ABOMB", 2, 0, Kind::Player},
    {"COUNTRY_SURRENDER_NATION", 1, 0, Kind::Nation},
    {"COUNTRY_SURRENDER_AREA", 1, 0, Kind::Nation},
    {"COUNTRY_SURRENDER_AREA", 4, 1, Kind::Area},
    {"COUNTRY_SURRENDER_TARGET", 1, 0, Kind::Nation},
    {"COUNTRY_SURRENDER_TARGET", 2, 0, Kind::Player},
    {"COUNTRY_SURRENDER_TARGET", 5, 1, Kind::Area},
    {"PARTISAN_ATTACK", 1, 1, Kind::Player},
    {"ATTACK_NEUTRAL_COST", 1, 0, Kind::Player},
    {"NO_FORT", 1, 1, Kind::Area},
    {"EVENT_POLI", 2, 0, Kind::Nation},
    {"EVENT_FROZEN_REG_LIST", 1, 0, Kind::Area},
    {"EVENT_NOTFROZEN_REG_LIST", 1, 0, Kind::Area},
    {"EVENT_PLAYERCTL_REG_LIST", 1, 0, Kind::Area},
    {"EVENT_PLAYERCTL_PLYR_LIST", 1, 0, Kind::Player},
    {"EVENT_NOUNITS_REG_LIST", 1, 0, Kind::Area},
    {"EVENT_BUILD_MIL", 1, 0, Kind::Area},
    {"EVENT_BUILD_SUP", 1, 0, Kind::Area},
    {"EVENT_INCR_PROB", 2, 0, Kind::Area},
    {"EVENT_GARRISON_INCR_PROB", 1, 0, Kind::Area},
    {"EVENT_NATION_STATUS", 1, 0, Kind::Nation},
    {"EVENT_REGION_CTL_PLAYER", 1, 0, Kind::Player},
    {"EVENT_REGION_CTL_PLAYER", 2, 1, Kind::Area},
    {"MAKE_INSTA_UNITS", 1, 0, Kind::PlayerOrZero},
    {"MAKE_INSTA_UNITS", 2, 0, Kind::Nation},
    {"MAKE_INSTA_UNITS", 5, 0, Kind::Type},
    {"MOBILIZE", 1, 0, Kind::Player},
    {"MOBILIZE", 2, 0, Kind::Nation},
    {"STRAT_MOVE_LIMIT", 1, 0, Kind::PlayerOrZero},
    {"SLOW_PROD", 1, 0, Kind::Player},
    {"KAMIKAZE", 1, 2, Kind::Type22},
    {"KAMIKAZE_PLAYER", 1, 2, Kind::Player},
    {"TECH_LIMIT", 6, 0, Kind::Player},
    {"TECH_LIMIT", 7, 0, Kind::NationOrZero},
    {"TECH_LIMIT", 8, 0, Kind::NationOrZero},
};

// Fields that hold text, not values: (keyword, first text field; -1 = all).
struct TextFields {
  const char* keyword;
  int first;
  int last;  // inclusive; -1 = to the end
};
// These fields are exempt from the number-or-name test; the other fields of the same line still
// get it. For REGION only field 2 is text, while VICHY_MESSAGE is text from field 1 to the end.
constexpr TextFields kTextFields[] = {
    {"DATA", 1, 1},          {"INCLUDE", 1, 1},        {"INCLUDE_NEW", 1, 1},
    {"AREADATA_FILE", 1, 1}, {"REGIONLOC_FILE", 1, 1}, {"REGION", 2, 2},
    {"NATION_NAME", 2, 2},   {"EVENT_POLI", 5, 5},     {"EVENT_POLI_STATE", 5, 5},
    {"COUNTRY_SURRENDER_TARGET", 3, 3},
    {"VICHY_MESSAGE", 1, -1}, {"REGIONPOPUP", 1, -1},  {"EVENT_POLI_DESCR", 1, -1},
    {"EVENT_POLI_NOTICE", 1, -1},
};

// Keywords whose value lists end at a field that begins with the letter e.
constexpr const char* kEndMarkerKeywords[] = {"EVENT_AREA_DISCONNECT", "EVENT_REGION_CTL_PLAYER",
                                              "EVENT_REGION_SURRENDER", "EVENT_WR_GARRISON",
                                              "EVENT_ADD_UNITS"};

// Tables the rules read as zero when no line sets them: each must be set on purpose.
constexpr const char* kRequiredKeywords[] = {
    "DATE", "SCEN_ID", "WINTER", "NATION_MAX", "PLAYER_LIST", "ALLY_LIST", "NATION_PLAYER", "NEUTRAL_STATUS",
    "UNITBASE", "TECH_WS_LIMIT", "ABOMB", "FACMULT", "BUILD_RESTRICT", "WAR_READINESS_USA", "WAR_READINESS_SOV",
    "WAR_READINESS_START_USA", "WAR_READINESS_START_SOV", "WR_PER_TURN_USA", "WR_PER_TURN_SOV", "WR_ADJUST_DEFINE",
    "SUPPLY_HELP_MAX", "SUPPLY_HELP", "SECURITY", "SURRENDER", "VICTORY", "ATTACK_NEUTRAL_COST",
    "EVENT_VERBOSE_EVALUATION", "EVENT_FORCE_PROBABILITY",
};

// One side of the comparison is a std::string, so the characters are compared and not the
// pointers.
bool InList(const std::string& keyword, std::span<const char* const> list) {
  return std::any_of(list.begin(), list.end(), [&](const char* k) { return keyword == k; });
}

bool IsTextField(const std::string& keyword, size_t i) {
  for (const TextFields& t : kTextFields) {
    if (keyword == t.keyword && static_cast<int>(i) >= t.first && (t.last < 0 || static_cast<int>(i) <= t.last)) {
      return true;
    }
  }
  return false;
}

// Built on the first call from the keyword tables of the game itself, so a keyword added there is
// known here without a second list. Entries with a null name are skipped.
const std::unordered_set<std::string>& KnownKeywords() {
  static const std::unordered_set<std::string> names = [] {
    std::unordered_set<std::string> out;
    const std::span<const ScenarioKeyword> families[] = {FileKeywords(), AreaKeywords(), UnitKeywords(),
                                                         SideKeywords(), PoliticalEventKeywords(), WarKeywords()};
    for (auto family : families) {
      for (const ScenarioKeyword& k : family) {
        if (k.keyword != nullptr) out.insert(Narrow(k.keyword));
      }
    }
    return out;
  }();
  return names;
}

// Tells a mistyped keyword from loose text: "REGOIN" has only capitals and is reported as unknown,
// while "// note" and words under three characters are passed over.
bool LooksLikeKeyword(const std::string& field) {
  if (field.size() < 3) return false;
  return std::all_of(field.begin(), field.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || c == '_' || (c >= '0' && c <= '9'); });
}

// Checks one scenario whose records are already in the globals. CheckLine judges each line alone
// and remembers those that matter later; the other checks then compare the loaded tables and point
// back to the remembered lines.
class Checker {
 public:
  Checker(const fs::path& datDir, const std::string& scenarioFile, ScenarioReport* report)
      : reader_(datDir, &report->problems), report_(report), scenarioFile_(scenarioFile) {
    mapAreas_ = MapAreas(datDir);
  }

  // The order matters: the CheckLine pass fills seen_, surrenderPlayers_, regionLine_, pipes_ and
  // the other notes, and the checks after it would find them empty if they ran sooner.
  void Run() {
    reader_.Read(scenarioFile_, nullptr);
    for (const Line& line : reader_.lines_) CheckLine(line);
    CheckRequired();
    CheckAreas();
    CheckNations();
    CheckUnitTypes();
    CheckTables();
    CheckExpectations();
  }

 private:
  void Add(const Line* line, const std::string& error) {
    if (line == nullptr) {
      report_->problems.push_back({scenarioFile_, 0, error, {}});
    } else {
      report_->problems.push_back({line->file, line->number, error, line->fields});
    }
  }

  int32_t V(const Line& line, size_t i) const { return reader_.Value(line, i); }

  // An area counts as on the map when it has a picture and a REGION line gave it a name. The test
  // for a positive id comes first, so a negative one is never used as an index.
  bool OnMap(int32_t id) const {
    return id > 0 && mapAreas_.count(static_cast<uint32_t>(id)) != 0 && gAreas[id].name[0] != 0;
  }

  void CheckField(const Line& line, size_t i, Kind kind) {
    const int32_t v = V(line, i);
    // The limit is exclusive. With no usable nation count it falls back to 50, so a bad NATION_MAX
    // is reported once by CheckNations instead of at each nation field.
    const int32_t nations = gNationCount > 1 ? static_cast<int32_t>(gNationCount) : 50;
    switch (kind) {
      case Kind::AreaOrZero:
        // The kinds ending in OrZero accept 0 as "none" and fall through to the strict test for
        // any other value.
        if (v == 0) return;
        [[fallthrough]];
      case Kind::Area:
        if (!OnMap(v)) Add(&line, "Field " + std::to_string(i) + ": area " + std::to_string(v) + " is not on the map");
        return;
      case Kind::AreaAbs:
        // The sign is dropped for the test, so -57 is checked as area 57. CheckTables treats
        // negative surrender codes the same way.
        if (!OnMap(v < 0 ? -v : v)) Add(&line, "Field " + std::to_string(i) + ": area " + std::to_string(v) + " is not on the map");
        return;
      case Kind::Type:
        if (v < 1 || v > static_cast<int32_t>(kLastType)) Add(&line, "Field " + std::to_string(i) + ": " + std::to_string(v) + " is not a unit type 1-21");
        return;
      case Kind::Type22:
        if (v < 1 || v > 22) Add(&line, "Field " + std::to_string(i) + ": " + std::to_string(v) + " is not a unit type");
        return;
      case Kind::Attribute:
        if (v < 0 || v > 16) Add(&line, "Field " + std::to_string(i) + ": " + std::to_string(v) + " is not an attribute");
        return;
      case Kind::NationOrZero:
        if (v == 0) return;
        [[fallthrough]];
      case Kind::Nation:
        if (v < 1 || v >= nations) Add(&line, "Field " + std::to_string(i) + ": nation " + std::to_string(v) + " is not in play");
        return;
      case Kind::PlayerOrZero:
        if (v == 0) return;
        [[fallthrough]];
      case Kind::Player:
        if (v < 1 || v > 6) Add(&line, "Field " + std::to_string(i) + ": " + std::to_string(v) + " is not a player 1-6");
        return;
    }
  }

  // Runs the tests that need only this line: keyword, plain values, field rules, then special
  // cases that do not fit kRules. In its second half it notes lines for the checks that follow.
  void CheckLine(const Line& line) {
    const std::string& keyword = line.fields[0];
    if (KnownKeywords().count(keyword) == 0) {
      if (LooksLikeKeyword(keyword)) Add(&line, "Unknown keyword (the line is ignored)");
      return;
    }
    // Noted before the return for free text below, so those keywords count as present too.
    seen_.insert(keyword);
    // These lines are free text that commas may have cut anywhere, so no field test makes sense
    // for them.
    if (keyword == "REGIONPOPUP" || keyword == "EVENT_POLI_DESCR" || keyword == "EVENT_POLI_NOTICE") return;

    // Every value field is a number or a name defined before it.
    const bool endMarkers = InList(keyword, kEndMarkerKeywords);
    for (size_t i = 1; i < line.fields.size(); ++i) {
      const std::string& f = line.fields[i];
      if (IsTextField(keyword, i)) {
        if (keyword == "REGION" || keyword == "NATION_NAME") {
          if (f.empty() || f.front() == ' ') Add(&line, "Field " + std::to_string(i) + ": the name is empty or starts with a blank");
        }
        continue;
      }
      // The end marker closes the value list, and the fields after it are not tested as values.
      if (endMarkers && !f.empty() && (f[0] == 'e' || f[0] == 'E')) break;
      if (f.empty()) {
        Add(&line, "Field " + std::to_string(i) + " is empty");
      } else if (!reader_.Known(f)) {
        Add(&line, "Field " + std::to_string(i) + ": \"" + f + "\" is neither a number nor a name defined before it");
      }
    }

    // The unit-type forms of UNIT, and the area form.
    if (keyword == "UNIT") {
      if (line.region > 0) {
        CheckField(line, 1, Kind::Type22);
      } else {
        CheckField(line, 1, Kind::Type22);
        // Before the first REGION line, field 2 chooses which side's attribute set the line
        // changes. Inside a region the line places units in the area, so this test does not apply
        // there.
        const int32_t set = V(line, 2);
        if (set < 1 || set > 6) Add(&line, "UNIT before the first REGION selects attribute set " + std::to_string(set) + ", not a side 1-6");
      }
    }
    for (const FieldRule& rule : kRules) {
      if (keyword != rule.keyword) continue;
      if (rule.step == 0) {
        // A line too short to have the field is not reported by this rule; only fields that are
        // present are judged.
        if (static_cast<size_t>(rule.first) < line.fields.size()) CheckField(line, static_cast<size_t>(rule.first), rule.kind);
        continue;
      }
      for (size_t i = static_cast<size_t>(rule.first); i < line.fields.size(); i += static_cast<size_t>(rule.step)) {
        if (endMarkers && !line.fields[i].empty() && line.fields[i][0] == 'e') break;
        // The neighbour list of CONNECT ends at its first 0, so whatever follows is not taken for
        // an area.
        if (keyword == "CONNECT" && V(line, i) == 0) break;
        CheckField(line, i, rule.kind);
      }
    }
    if (keyword == "AI_BUILD_RESTRICT") {
      const int32_t kind = V(line, 3);
      // Only for these two values of field 3 are the fields from 4 on areas. That depends on
      // another field, which a row of kRules cannot express.
      if (kind == 1 || kind == 2) {
        for (size_t i = 4; i < line.fields.size(); ++i) CheckField(line, i, Kind::Area);
      }
    }
    if (keyword == "BUILD_RESTRICT") {
      // The line holds pairs: kRules tests the types in the even fields, and this loop the
      // allowances in the odd ones. So 0 and 2 pass, while 1 and -3 are reported.
      for (size_t i = 3; i < line.fields.size(); i += 2) {
        const int32_t v = V(line, i);
        if (v == 1 || v < 0) Add(&line, "Field " + std::to_string(i) + ": a build allowance is 0 (forbidden) or 2 and more (allowed)");
      }
    }
    if (keyword == "PLAYER_LIST" && V(line, 1) == 6) {
      for (size_t i = 2; i < line.fields.size(); ++i) {
        if (V(line, i) != 22) Add(&line, "Only the generic neutral (22) belongs on Neutral's list: an attack on a frozen neutral area would bring every listed nation into the war");
      }
    }
    // The lines from here on are kept by address for the later checks, which need the loaded
    // tables as well as the line.
    if (keyword == "PIPE") pipes_.push_back(&line);
    if (keyword == "SUPPLY_HELP") supplyHelp_.push_back(&line);
    if (keyword == "FACMULT") facMults_.push_back(&line);
    if (keyword == "EVENT_POLI" && V(line, 1) == 99) Add(&line, "Event id 99 is the atomic bomb's video: no political event may use it");
    // Counts lines with this keyword across the scenario and its includes; CheckTables compares
    // the sum with 80.
    if (keyword == "EVENT_POLI") ++events_;
    if (keyword == "EVENT") {
      const int32_t index = V(line, 1);
      if (index < 81 || index > 88) Add(&line, "EVENT presets only the technology flags 81-88 (the events screen rewrites 1-80)");
    }
    if ((keyword == "EVENT_VERBOSE_EVALUATION" || keyword == "EVENT_FORCE_PROBABILITY") && V(line, 1) != 0) {
      Add(&line, "A debugging switch of the political events is on");
    }
    // A later line of the same keyword replaces the earlier one here, so a problem points to the
    // last of them.
    if (keyword == "DATE") date_ = &line;
    if (keyword == "NATION_MAX") nationMax_ = &line;
    if (keyword == "SCEN_ID") scenId_ = &line;
    if (keyword == "WAR_READINESS_USA") wrUsa_ = &line;
    if (keyword == "WAR_READINESS_SOV") wrSov_ = &line;
    if (keyword == "ABOMB") abomb_ = &line;
    if ((keyword == "SURRENDER" || keyword == "SURRENDER_COMPLEX") && line.fields.size() > 1) {
      surrenderPlayers_.insert(V(line, 1));
    }
    // An area reopened later keeps the name and kind of its first REGION line (the map's);
    // only its owner and nation may change.
    if (keyword == "REGION" && V(line, 1) > 0 && line.fields.size() >= 6) {
      // Names are compared as text but the kind in field 5 by value, so a plain number and a DATA
      // name that stands for it count as equal.
      const auto first = firstRegion_.find(V(line, 1));
      if (first == firstRegion_.end()) {
        firstRegion_[V(line, 1)] = &line;
      } else if (first->second->fields.size() >= 6 &&
                 (first->second->fields[2] != line.fields[2] || V(*first->second, 5) != V(line, 5))) {
        Add(&line, "Area " + line.fields[1] + " is reopened with another name or kind than " + first->second->file +
                       " line " + std::to_string(first->second->number) + " gives it");
      }
    }
    // Problems of an area are reported at the last REGION line that opened it.
    if (keyword == "REGION" && V(line, 1) > 0) regionLine_[V(line, 1)] = &line;
    if (keyword == "NATION_NAME" && line.fields.size() > 2) {
      if (line.fields[2].size() > 31) Add(&line, "A nation name has at most 31 characters");
    }
    if (keyword == "REGION" && line.fields.size() > 2 && line.fields[2].size() > 65) {
      Add(&line, "An area name has at most 65 characters");
    }
  }

  void CheckRequired() {
    for (const char* keyword : kRequiredKeywords) {
      if (seen_.count(keyword) == 0) Add(nullptr, std::string("No ") + keyword + " line: the rules would read this table as zero");
    }
    // Covers players 1 to 5 only, since 6 is Neutral. A player that owns no area at the start is
    // not expected to have the line.
    for (int32_t p = 1; p <= 5; ++p) {
      if (surrenderPlayers_.count(p) == 0 && PlayerInPlay(p)) {
        Add(nullptr, "No SURRENDER line for player " + std::to_string(p) + ": it could never surrender");
      }
    }
  }

  // A player is in play when it owns at least one area in the loaded tables. The loop starts at 1
  // because area 0 means "none".
  static bool PlayerInPlay(int32_t p) {
    for (uint32_t a = 1; a < gAreaCount; ++a) {
      if (gAreas[a].owner == static_cast<uint32_t>(p)) return true;
    }
    return false;
  }

  const Line* RegionLine(uint32_t area) const {
    const auto it = regionLine_.find(static_cast<int32_t>(area));
    return it == regionLine_.end() ? nullptr : it->second;
  }

  // Goes through the areas that have a map picture and checks the loaded record of each, its
  // starting units included, and afterwards the PIPE lines against those records.
  void CheckAreas() {
    uint64_t records = 0;
    for (uint32_t id : mapAreas_) {
      // Guards the gAreas access below, because the ids come straight from the map's text file.
      if (id >= AREA_SLOTS) continue;
      const AreaRecord& area = gAreas[id];
      const Line* at = RegionLine(id);
      if (area.name[0] == 0) {
        Add(nullptr, "Area " + std::to_string(id) + " has a map picture but no REGION line");
        continue;
      }
      if (area.moveCost < 1) Add(at, "Area " + std::to_string(id) + " has no MOVECOST: moves through it would cost nothing");
      if (area.owner > 6) Add(at, "Area " + std::to_string(id) + ": owner " + std::to_string(area.owner) + " is not a player 0-6");
      if (area.kind > 6) Add(at, "Area " + std::to_string(id) + ": kind " + std::to_string(area.kind) + " is not 0-6");
      bool any = false;
      for (uint32_t t = 1; t <= 22; ++t) {
        const uint32_t n = StartingUnits(id, t);
        if (n == 0) continue;
        any = true;
        // A supply unit takes five records and any other unit one: 10 supply and 30 others add 50
        // + 30 = 80 towards the limit of 4000.
        records += t == kSupply ? 5ull * n : n;
        // Only types 12 to 16 may start in a sea area.
        if (area.kind == AREA_KIND_SEA && (t < 12 || t > 16)) {
          Add(at, "Area " + std::to_string(id) + " is a sea area: its starting units of type " + std::to_string(t) + " would be deleted");
        }
      }
      if (!any) continue;
      // Each fleet of type 12 carries two airgroups of type 1: with 2 fleets, 4 airgroups pass and
      // 5 are reported.
      if (StartingUnits(id, 1) > 2 * StartingUnits(id, 12)) {
        Add(at, "Area " + std::to_string(id) + " has more carrier airgroups than its carrier fleets can take aboard");
      }
      if (area.owner < 1 || area.owner > 6) {
        Add(at, "Area " + std::to_string(id) + " has starting units but no owner");
        continue;
      }
      // An area of a nation that another side controls: the owner must be at war with it.
      const uint32_t nation = area.nation;
      if (nation >= 1 && nation < NATION_SLOTS) {
        const uint32_t controller = gNations[nation].controller;
        // Controller 6 is Neutral and is left out here, as is an area whose owner also controls
        // its nation.
        if (controller >= 1 && controller <= 5 && controller != area.owner) {
          const uint32_t ownerSide = gAllyList[area.owner];
          const uint32_t controllerSide = gAllyList[controller];
          // A side of 0 in the ally list means none is set, and no fault is claimed then. Two
          // different sides need the nation to be at war with the area's owner.
          if (ownerSide != 0 && controllerSide != 0 && ownerSide != controllerSide && gNations[nation].atWar[area.owner] == 0) {
            Add(at, "Area " + std::to_string(id) + ": units of player " + std::to_string(area.owner) + " stand in an area of nation " +
                        std::to_string(nation) + " (player " + std::to_string(controller) + ", another side) without a war");
          }
        }
      }
    }
    if (records > 4000) Add(nullptr, "The starting units make " + std::to_string(records) + " unit records (keep them under 4000)");
    for (const Line* pipe : pipes_) {
      const int32_t player = V(*pipe, 1);
      const int32_t area = std::atoi(pipe->fields.size() > 3 ? pipe->fields[3].c_str() : "0");
      const int32_t turns = std::atoi(pipe->fields.size() > 4 ? pipe->fields[4].c_str() : "0");
      // Keeps a number outside the table from being used as an index below. The PIPE rule in
      // kRules has already judged field 3.
      if (area < 1 || area >= static_cast<int32_t>(AREA_SLOTS)) continue;
      if (gAreas[area].owner != static_cast<uint32_t>(player)) Add(pipe, "The PIPE area is not owned by its player");
      if (StartingUnits(static_cast<uint32_t>(area), kFactory) == 0) Add(pipe, "The PIPE area has no factory");
      if (turns < 1 || turns > 19) Add(pipe, "A PIPE unit has 1-19 turns left");
    }
  }

  void CheckNations() {
    // Returns at once, because the loop below runs up to this count and a value out of range would
    // make its findings worthless.
    if (gNationCount < 2 || gNationCount > 50) {
      Add(nationMax_, "NATION_MAX must be 2-50");
      return;
    }
    for (uint32_t n = 1; n < gNationCount; ++n) {
      if (gNationNames[n][0] == 0) Add(nationMax_, "Nation " + std::to_string(n) + " has no NATION_NAME");
      const uint32_t controller = gNations[n].controller;
      // Nation 21 alone may be without a controlling player.
      if (n != 21 && (controller < 1 || controller > 6)) {
        Add(nationMax_, "Nation " + std::to_string(n) + " has no controlling player (NATION_PLAYER)");
      }
      // Only nations held by Neutral need a leaning, and it must name one of the players 1 to 5.
      if (controller == 6) {
        const uint32_t leaning = gGameState.neutralStatus.leaning[n];
        if (leaning < 1 || leaning > 5) {
          Add(nationMax_, "Neutral nation " + std::to_string(n) + " has leaning " + std::to_string(leaning) +
                              ": 0 and 6 offer it to a side on the first turn (set NEUTRAL_STATUS)");
        }
      }
    }
    for (uint32_t p = 1; p <= 6; ++p) {
      if (gPlayerList[p] == 0) Add(nullptr, "Player " + std::to_string(p) + " has no PLAYER_LIST line");
    }
  }

  // Tests the attribute sets of types 1 to 21 for each of the six sides, then the research bases.
  // Attributes go by index; the messages say which is meant, such as v[7] for range, v[8] for
  // evasion and v[10] for durability.
  void CheckUnitTypes() {
    for (uint32_t t = 1; t <= kLastType; ++t) {
      // Side 1 is the reference: the other sides may differ in strength, but not in type (v[0]) or
      // class (v[14]).
      const int32_t* first = gUnitTypes[t].sets[1];
      for (uint32_t s = 1; s <= 6; ++s) {
        const int32_t* v = gUnitTypes[t].sets[s];
        const std::string what = "Unit type " + std::to_string(t) + " of side " + std::to_string(s);
        if (v[0] < 1 || v[0] > 5 || v[14] < 1 || v[14] > 5) Add(nullptr, what + " has no type or class");
        if (v[0] != first[0] || v[14] != first[14]) Add(nullptr, what + " differs in type or class from side 1");
        if (v[10] < 1) Add(nullptr, what + " has durability 0");
        if (v[0] == 1 && v[10] >= 16) Add(nullptr, what + " is an air unit with durability 16 or more");
        if (v[8] < 1) Add(nullptr, what + " has evasion 0");
        // Types 1 to 10 and 12 to 16 fight. Supply, type 11, lies between them and may have range
        // 0.
        const bool fights = t <= 10 || (t >= 12 && t <= 16);
        if (fights && v[7] < 1) Add(nullptr, what + " fights but has range 0");
        // Here supply is included, and the factory, type 18, is added. Types 17 and 19 to 21 get
        // no cost test.
        const bool buildable = t <= 16 || t == kFactory;
        if (buildable && (v[13] < 1 || v[13] > 11)) Add(nullptr, what + " costs " + std::to_string(v[13]) + " (1-11)");
      }
    }
    if (gUnitTypes[kSupply].sets[1][14] != 2) Add(nullptr, "Supply must be of class 2 to go to sea");
    // Type, range, armor, durability, capacity, cost, class and the use values never change by research.
    for (uint32_t t = 1; t <= kLastType; ++t) {
      for (uint32_t a : {0u, 7u, 9u, 10u, 11u, 13u, 14u, 15u, 16u}) {
        // A base other than zero is what marks an attribute as open to research, so these must
        // stay at 0.
        if (gResearchBase[t][a] != 0) {
          Add(nullptr, "Unit type " + std::to_string(t) + " has a research base for attribute " + std::to_string(a) + ", which must not be researched");
        }
      }
    }
    // The attributes the breakthroughs and the scripted research plans raise need a base.
    constexpr uint32_t kResearched[][2] = {{4, 8}, {2, 8}, {10, 1}, {13, 1}, {14, 1}, {12, 1}, {9, 4}, {5, 4}, {16, 8},
                                           {3, 3}, {1, 3}, {2, 3}, {15, 12}, {5, 8}, {8, 4}, {8, 8}, {16, 5}, {4, 6},
                                           {4, 1}, {14, 3}, {3, 4}, {1, 8}, {13, 8}, {14, 8}, {2, 4}, {9, 8}};
    // Each cell is a unit type and an attribute: {4, 8} asks for a base for attribute 8, evasion,
    // of type 4.
    for (const auto& cell : kResearched) {
      if (gResearchBase[cell[0]][cell[1]] == 0) {
        Add(nullptr, "Unit type " + std::to_string(cell[0]) + " attribute " + std::to_string(cell[1]) +
                         " has no research base, but breakthroughs or the research plans raise it");
      }
    }
  }

  // Covers rules that tie several tables together or concern single settings. Where a line was
  // remembered the problem points to it; otherwise it goes to the scenario file.
  void CheckTables() {
    if (date_ != nullptr) {
      const uint32_t m = gMonth;
      if (m != 1 && m != 4 && m != 7 && m != 10) Add(date_, "Turns fall in months 1, 4, 7 and 10: the seasonal rules need them");
    }
    // The rule holds a unit type, an attribute and a threshold. A side whose attribute has reached
    // the threshold has the bomb: with a threshold of 5, a starting value of 4 passes and 5 is
    // reported.
    const int32_t* bomb = gGameState.atomicBombRule;
    // Type and attribute are tested first because both serve as indices into the unit tables in
    // the loop.
    if (bomb[0] >= 1 && bomb[0] <= static_cast<int32_t>(kLastType) && bomb[1] >= 0 && bomb[1] <= 16) {
      for (uint32_t p = 1; p <= 6; ++p) {
        if (gUnitTypes[bomb[0]].sets[p][bomb[1]] >= bomb[2]) {
          Add(abomb_, "Side " + std::to_string(p) + " has the atomic bomb at the start");
        }
      }
    } else {
      Add(abomb_, "The atomic bomb rule names no unit attribute");
    }
    const WarReadinessRules& wr = gGameState.warReadinessRules;
    // Both comparisons are strict, so two equal thresholds are reported as well.
    if (!(wr.usa[0] < wr.usa[1] && wr.usa[1] < wr.usa[2])) Add(wrUsa_, "United States readiness thresholds must rise: T0 < T1 < T2");
    if (wr.usa[1] <= 32) Add(wrUsa_, "The United States' war mark T1 must lie above 32 (Japan's preparation mark)");
    if (!(wr.sov[0] < wr.sov[1] && wr.sov[1] < wr.sov[2])) Add(wrSov_, "Soviet readiness thresholds must rise: T0 < T1 < T2");
    if (gSupplyHelpMax <= 0) Add(nullptr, "SUPPLY_HELP_MAX is 0: supply help never arrives");
    if (events_ > 80) Add(nullptr, "More than 80 political events: the events screen lists 80");
    // A player in play that holds no key area of one of its surrender groups gives up at
    // the first check.
    for (int32_t p = 1; p <= 5; ++p) {
      if (!PlayerInPlay(p)) continue;
      std::map<int32_t, bool> groupHeld;
      for (int k = 0; k < 10; ++k) {
        // Zero marks an unused slot of the ten, and a slot may be empty between used ones, so the
        // loop goes on instead of stopping.
        const int32_t code = gGameState.surrenderAreas[p][k];
        if (code == 0) continue;
        const int32_t a = code < 0 ? -code : code;
        const int32_t group = gGameState.surrenderValues[p][k];
        // One owned area is enough for a group: if group 1 lists areas 10 and 20 and the player
        // owns only 20, the group is held. Reading through operator[] also creates the entry as
        // false, so a group with no owned area still shows up in the loop below.
        groupHeld[group] = groupHeld[group] || (a < static_cast<int32_t>(AREA_SLOTS) && gAreas[a].owner == static_cast<uint32_t>(p));
      }
      for (const auto& [group, held] : groupHeld) {
        if (!held) Add(nullptr, "Player " + std::to_string(p) + " holds no key area of surrender group " + std::to_string(group) + ": it gives up at the first check");
      }
    }
    // The Soviet Union and the United States get their readiness level on top.
    for (const Line* line : facMults_) {
      const int32_t nation = V(*line, 1);
      // For these two nations a multiplier of 1 or less is accepted, as readiness adds to it
      // during the game.
      if ((nation == 8 || nation == 10) && V(*line, 2) > 1) Add(line, "Readiness raises the factory multiplier of this nation: no rule above 1");
    }
    for (const Line* line : supplyHelp_) {
      const int32_t player = V(*line, 1);
      bool owned = false;
      // The areas start at field 4. The player needs to own just one of them for the line to pass.
      for (size_t i = 4; i < line->fields.size(); ++i) {
        const int32_t a = V(*line, i);
        owned = owned || (a > 0 && a < static_cast<int32_t>(AREA_SLOTS) && gAreas[a].owner == static_cast<uint32_t>(player));
      }
      if (!owned) Add(line, "None of the supply help areas is the player's");
    }
  }

  // Compares the starting position with fixed lists that the production plans and other scripted
  // parts rely on. Entries made for another scenario id are skipped.
  void CheckExpectations() {
    for (uint32_t a : FleetProductionAreas()) {
      // An area without a name is not part of this scenario and is passed over.
      if (gAreas[a].name[0] != 0 && gAreas[a].portCount == 0) {
        Add(RegionLine(a), "Area " + std::to_string(a) + " has no port, but the production plans build fleets there");
      }
    }
    for (const ExpectedOwner& e : ExpectedOwners()) {
      if (e.scenarioId != gScenarioId) continue;
      const AreaRecord& area = gAreas[e.area];
      // An expected nation of 0 means any nation will do, while the owner is compared in each
      // case.
      if (area.owner != e.owner || (e.nation != 0 && area.nation != e.nation)) {
        Add(RegionLine(e.area), "Area " + std::to_string(e.area) + " must start with owner " + std::to_string(e.owner) +
                                    " and nation " + std::to_string(e.nation) + " (" + e.why + "); it has " +
                                    std::to_string(area.owner) + " and " + std::to_string(area.nation));
      }
    }
    for (const ExpectedForce& e : ExpectedForces()) {
      if (e.scenarioId != gScenarioId) continue;
      // If the area belongs to another player its units count as 0, however many stand there,
      // since they are not the expected player's force.
      const uint32_t have = gAreas[e.area].owner == e.owner ? StartingUnits(e.area, e.type) : 0;
      if (have < e.atLeast) {
        Add(RegionLine(e.area), "Area " + std::to_string(e.area) + " needs at least " + std::to_string(e.atLeast) +
                                    " units of type " + std::to_string(e.type) + " of player " + std::to_string(e.owner) +
                                    " on the first turn (" + e.why + "); it has " + std::to_string(have));
      }
    }
  }

  LineReader reader_;
  ScenarioReport* report_;
  std::string scenarioFile_;
  std::set<uint32_t> mapAreas_;
  // The keywords met so far, each stored once; CheckRequired looks up the ones that must not be
  // missing.
  std::set<std::string> seen_;
  std::set<int32_t> surrenderPlayers_;
  std::map<int32_t, const Line*> regionLine_;
  std::map<int32_t, const Line*> firstRegion_;
  std::vector<const Line*> pipes_;
  std::vector<const Line*> supplyHelp_;
  std::vector<const Line*> facMults_;
  int32_t events_ = 0;
  // This pointer and those after it stay null when the scenario has no such line, which Add
  // accepts.
  const Line* date_ = nullptr;
  const Line* nationMax_ = nullptr;
  const Line* scenId_ = nullptr;
  const Line* wrUsa_ = nullptr;
  const Line* wrSov_ = nullptr;
  const Line* abomb_ = nullptr;
};

// --- The scenario list ---------------------------------------------------------------

// The arguments of a call-like line: text in double quotes kept whole.
std::vector<std::string> Arguments(const std::string& inside) {
  std::vector<std::string> out;
  std::string current;
  bool quoted = false;
  for (char c : inside) {
    // The quotes only switch the state and are not copied. Blanks outside quotes are dropped and
    // commas inside them kept: 1, "a, b" gives the two arguments 1 and a, b.
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      out.push_back(current);
      current.clear();
    } else if (quoted || c != ' ') {
      current.push_back(c);
    }
  }
  // The last argument has no comma behind it. An empty text therefore gives one empty argument,
  // not none.
  out.push_back(current);
  return out;
}

// The tutorial keywords, the token counts (keyword included) each accepts,
// whether it needs a step, and whether it asks the player for something
// before the step goes on.
struct TutorialKeyword {
  const char* name;
  int least;
  int most;
  bool needsStep;
  bool asks = false;
};
// The two numbers count the keyword itself, so 2, 2 means exactly one argument. Keywords with the
// last flag set give the player something to do, which keeps a step open.
constexpr TutorialKeyword kTutorialKeywords[] = {
    {"TutorialNew", 2, 2, false},      {"TutId", 1, 2, false},           {"TutStop", 1, 99, false},
    {"TutIfData", 7, 7, true, true},   {"TutFlag", 2, 2, true},          {"TutPlayerControl", 3, 3, false},
    {"TutRepair", 3, 3, true, true},   {"TutButton", 3, 3, true, true},  {"TutTimes", 3, 3, true},
    {"TutNext", 1, 2, true},           {"TutMap", 2, 2, true, true},     {"TutClearHand", 1, 99, true, true},
    {"TutUnitBox", 2, 2, true, true},  {"TutMoveTypeTo", 4, 4, true, true}, {"TutPickUp", 2, 2, true, true},
    {"TutNextKey", 2, 2, true},        {"TutMsg", 2, 2, true},
};

// The tutorial script: known keywords with their token counts, steps only after
// TutorialNew and a TutId, no more steps than TutorialNew makes room for, and
// every jump to a step that exists.
void CheckTutorial(const fs::path& datDir, const std::string& file, std::vector<Problem>* problems) {
  const std::string text = ReadFile(datDir / file);
  // -1 means that no TutorialNew has been read, which is not the same as one that makes room for 0
  // steps.
  int32_t capacity = -1;
  std::set<int32_t> ids;
  // Jumps are collected and resolved only after the whole script has been read, because a step may
  // name one that comes later.
  std::vector<std::pair<int32_t, std::vector<std::string>>> jumps;  // line, fields
  bool inStep = false;
  // A step that shows a message but asks for nothing ends the tutorial as soon as it is shown.
  int32_t stepLine = 0;
  bool stepHasMessage = false;
  bool stepHasAction = false;
  // Judges the step that just ended and resets the notes for the next. It runs at each TutId and
  // once after the loop, without which the last step would never be judged. A stepLine of 0 means
  // no step is open.
  auto closeStep = [&]() {
    if (stepLine > 0 && stepHasMessage && !stepHasAction) {
      problems->push_back({file, stepLine, "The step shows a message but asks for nothing: the tutorial ends there at once", {}});
    }
    stepLine = 0;
    stepHasMessage = stepHasAction = false;
  };
  size_t start = 0;
  int32_t number = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line.compare(first, 2, "//") == 0) continue;
    const size_t open = line.find('(');
    // The last closing bracket is taken, so a message may hold brackets of its own.
    const size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) {
      problems->push_back({file, number, "Not a tutorial statement", {line}});
      continue;
    }
    std::vector<std::string> fields{line.substr(first, open - first)};
    const std::string inside = line.substr(open + 1, close - open - 1);
    // Arguments would turn empty brackets into one empty field; skipping it keeps "TutStop()" at
    // one token.
    if (inside.find_first_not_of(' ') != std::string::npos) {
      const std::vector<std::string> args = Arguments(inside);
      fields.insert(fields.end(), args.begin(), args.end());
    }
    const TutorialKeyword* keyword = nullptr;
    for (const TutorialKeyword& k : kTutorialKeywords) {
      if (fields[0] == k.name) keyword = &k;
    }
    const int tokens = static_cast<int>(fields.size());
    // The order of the branches matters: the token count is tested before any branch reads a
    // field, so fields[1] exists for TutorialNew. A line gets at most one report from the first
    // three branches.
    if (keyword == nullptr) {
      problems->push_back({file, number, "Unknown tutorial keyword", fields});
    } else if (tokens < keyword->least || tokens > keyword->most) {
      problems->push_back({file, number, "Wrong number of fields for " + fields[0], fields});
    } else if (keyword->needsStep && !inStep) {
      problems->push_back({file, number, fields[0] + " before the first TutId", fields});
    } else if (fields[0] == "TutorialNew") {
      capacity = std::atoi(fields[1].c_str());
    } else if (fields[0] == "TutId") {
      // Closes the step before it; only then may stepLine take the new line number.
      closeStep();
      stepLine = number;
      if (capacity < 0) problems->push_back({file, number, "TutId before TutorialNew", fields});
      // A TutId without a number opens a step that no jump can name and that does not count
      // towards the capacity.
      if (tokens == 2) ids.insert(std::atoi(fields[1].c_str()));
      inStep = capacity >= 0;
      if (static_cast<int32_t>(ids.size()) > capacity) problems->push_back({file, number, "More steps than TutorialNew makes room for", fields});
    } else if (fields[0] == "TutNext" || fields[0] == "TutIfData") {
      jumps.push_back({number, fields});
    }
    // A line with a wrong field count still counts here, so one slip does not also cause the
    // report that the step asks for nothing.
    if (keyword != nullptr && inStep) {
      stepHasMessage = stepHasMessage || fields[0] == "TutMsg";
      stepHasAction = stepHasAction || keyword->asks;
    }
  }
  closeStep();
  for (const auto& [line, fields] : jumps) {
    // The targets of TutNext begin at field 1, and those of TutIfData are its last two fields, 5
    // and 6.
    const size_t from = fields[0] == "TutNext" ? 1 : 5;
    for (size_t i = from; i < fields.size(); ++i) {
      const int32_t id = std::atoi(fields[i].c_str());
      // Three values are accepted as targets without a step of that number.
      if (id != 0 && id != -999999 && id != 10000000 && ids.count(id) == 0) {
        problems->push_back({file, line, "Step " + std::to_string(id) + " does not exist", fields});
      }
    }
  }
}

}  // namespace

ScenarioReport CheckScenario(const fs::path& datDir, const std::string& scenarioFile) {
  ScenarioReport report;
  // A scenario that does not load is reported as such; its records say nothing.
  if (!LoadForCheck(datDir, scenarioFile, &report)) return report;
  // Made only after a good load, since the checks read the records that LoadForCheck left in the
  // globals.
  Checker checker(datDir, scenarioFile, &report);
  checker.Run();
  return report;
}

// Collects the three kinds of line in maps keyed by scenario number and joins them at the end, so
// a text or player order may stand before its Scenario line. Rows with faults are still returned,
// and their files get checked too.
ScenarioList ReadScenarioList(const fs::path& datDir, std::vector<Problem>* problems) {
  constexpr char kFile[] = "ostravoscenario.txt";
  ScenarioList list;
  const std::string text = ReadFile(datDir / kFile);
  if (text.empty()) {
    problems->push_back({kFile, 0, "The scenario list is missing or empty", {}});
    return list;
  }
  // Being a sorted map, it returns the scenarios by number, not in file order. When a number is
  // used twice the later row wins.
  std::map<int32_t, ListedScenario> byIndex;
  std::map<int32_t, bool> texts;
  std::map<int32_t, std::vector<int32_t>> orders;
  size_t start = 0;
  int32_t number = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("//", 0) == 0 || line.empty()) continue;
    const size_t open = line.find('(');
    const size_t close = line.rfind(')');
    // Lines without a pair of brackets are passed over in silence, unlike in a tutorial script.
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    const std::string keyword = line.substr(0, open);
    const std::vector<std::string> args = Arguments(line.substr(open + 1, close - open - 1));
    // Puts the keyword back in front of the arguments, so that a report can show the whole line.
    const std::vector<std::string> fields = [&] {
      std::vector<std::string> f{keyword};
      f.insert(f.end(), args.begin(), args.end());
      return f;
    }();
    const int32_t n = args.empty() ? -1 : std::atoi(args[0].c_str());
    if (keyword == "Scenario" && args.size() >= 3) {
      ListedScenario s;
      s.index = n;
      s.file = args[1];
      s.title = args[2];
      s.line = number;
      if (n < 0 || n > 99) problems->push_back({kFile, number, "A scenario number is 0-99", fields});
      if (s.file.size() > 31) problems->push_back({kFile, number, "A scenario file name has at most 31 characters", fields});
      // Compared in lower case, so "Regions" in a file name is accepted as well.
      if (Lower(s.file).find("regions") == std::string::npos) {
        problems->push_back({kFile, number, "A scenario file name holds \"regions\" (its language variant is named from it)", fields});
      }
      if (s.title.size() > 63) problems->push_back({kFile, number, "A scenario title has at most 63 characters", fields});
      if (byIndex.count(n) != 0) problems->push_back({kFile, number, "The scenario number is used twice", fields});
      byIndex[n] = s;
    } else if (keyword == "ScenarioText") {
      texts[n] = true;
      if (args.size() >= 2 && args[1].size() > 1536) problems->push_back({kFile, number, "A description has at most 1536 characters", fields});
    } else if (keyword == "ScenarioPlayerOrder") {
      std::vector<int32_t> order;
      for (size_t i = 1; i < args.size(); ++i) order.push_back(std::atoi(args[i].c_str()));
      std::set<int32_t> unique(order.begin(), order.end());
      // An order of 1, 2, 3, 6 passes, while 6, 1, 2 is reported. The test for empty must come
      // first, because back() on an empty vector is undefined.
      if (order.empty() || order.back() != 6) {
        problems->push_back({kFile, number, "The player order must end with Neutral (6): the calendar advances when it has moved", fields});
      }
      if (unique.size() != order.size() || order.size() > 6) problems->push_back({kFile, number, "The player order names a player twice", fields});
      for (int32_t p : order) {
        if (p < 1 || p > 6) problems->push_back({kFile, number, "The player order names a player outside 1-6", fields});
      }
      orders[n] = order;
    } else if (keyword == "ScenarioTutorial" && args.size() >= 2) {
      // Here n is a SCEN_ID and not a row number of the list: CheckDataFolder looks it up among
      // the ids of the loaded scenarios.
      list.tutorials.push_back({n, args[1], number});
    } else if (!keyword.empty() && keyword[0] == 'S') {
      problems->push_back({kFile, number, "Unknown scenario list keyword", fields});
    }
  }
  for (auto& [n, s] : byIndex) {
    s.hasText = texts.count(n) != 0;
    // The count test avoids creating an empty entry through operator[]. A scenario without its own
    // line keeps an empty order, which is reported just below.
    if (orders.count(n) != 0) s.order = orders[n];
    if (!s.hasText) problems->push_back({kFile, s.line, "Scenario " + std::to_string(n) + " has no ScenarioText", {}});
    if (s.order.empty()) {
      problems->push_back({kFile, s.line, "Scenario " + std::to_string(n) + " has no ScenarioPlayerOrder (it would keep the previous row's)", {}});
    }
    list.scenarios.push_back(s);
  }
  return list;
}

// Checks the list, then each listed scenario, then the tutorials. The tutorials come last because
// their ids can only be compared once the scenarios have been loaded and their SCEN_IDs are known.
std::vector<Problem> CheckDataFolder(const fs::path& datDir) {
  std::vector<Problem> problems;
  const ScenarioList list = ReadScenarioList(datDir, &problems);
  std::map<uint32_t, std::string> ids;
  for (const ListedScenario& s : list.scenarios) {
    ScenarioReport report = CheckScenario(datDir, s.file);
    // A fault of a file several scenarios include is reported once.
    for (const Problem& p : report.problems) {
      const bool known = std::any_of(problems.begin(), problems.end(), [&](const Problem& q) {
        return q.file == p.file && q.line == p.line && q.error == p.error && q.line != 0;
      });
      if (!known) problems.push_back(p);
    }
    if (ids.count(report.scenarioId) != 0) {
      problems.push_back({"ostravoscenario.txt", s.line,
                          "SCEN_ID " + std::to_string(report.scenarioId) + " of " + s.file + " is also the id of " + ids[report.scenarioId],
                          {}});
    }
    // Stored after the comparison, so a scenario is never compared with itself. On a clash the
    // newer file replaces the older as the one named next time.
    ids[report.scenarioId] = s.file;
  }
  for (const ScenarioList::Tutorial& t : list.tutorials) {
    if (ids.count(static_cast<uint32_t>(t.scenarioId)) == 0) {
      problems.push_back({"ostravoscenario.txt", t.line, "The tutorial names a SCEN_ID that no listed scenario has", {}});
    }
    // An empty script is treated as missing, and CheckTutorial then has nothing to read.
    if (ReadFile(datDir / t.file).empty()) {
      problems.push_back({"ostravoscenario.txt", t.line, "The tutorial script " + t.file + " is missing", {}});
    } else {
      CheckTutorial(datDir, t.file, &problems);
    }
  }
  return problems;
}

// Builds the text through ReportDataFileError, so the tool's wording is the same as the game's.
// The message hook is replaced during the call and what it receives becomes the result.
std::vector<std::string> FormatProblem(const Problem& problem) {
  // The game's own data-file error report, caught on its way to the message list.
  static std::vector<std::string>* lines = nullptr;
  std::vector<std::string> out;
  const ScenarioHooks saved = gScenarioHooks;
  // The lambda below captures nothing and can still use this pointer because it is static. That
  // also means two calls must not overlap.
  lines = &out;
  gScenarioHooks.AddMessage = [](const char16_t* text) -> int32_t {
    lines->push_back(Narrow(text));
    return static_cast<int32_t>(lines->size()) - 1;
  };
  std::vector<std::u16string> params;
  for (const std::string& field : problem.fields) params.push_back(Widen(field));
  ReportDataFileError(Widen(problem.file).c_str(), problem.line, Widen(problem.error).c_str(), params);
  // Hook and pointer are put back before returning, so that no later message reaches a vector that
  // is gone.
  gScenarioHooks = saved;
  lines = nullptr;
  return out;
}

}  // namespace scencheck

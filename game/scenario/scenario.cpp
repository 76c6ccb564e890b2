/*
 * Turns the chosen scenario file and the files it includes into game state by handing their lines
 * to the actions their keywords name. LoadScenario picks the file, reads it whole and parses it;
 * an INCLUDE line comes back into the same parser through LoadIncludeFile, so an included file is
 * finished before the includer's next line. The reading stack and the depth counter are shared by
 * all levels and stop cycles and deep nesting, so a guard must hold a file's entry while its bytes
 * are parsed. The area data file comes after that, because the scenario file may name it.
 */
#include "game/scenario/scenario.h"

#include "engine/files.h"
#include "engine/printf.h"
#include "engine/script_file.h"
#include "engine/text_lines.h"
#include "engine/wide.h"
#include "game/scenario/include_files.h"
#include "game/records/records.h"
#include "game/scenario/scenario_families.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr char16_t kDefaultAreaDataFile[] = u"ostravoareadata.txt";
constexpr char16_t kNationsFile[] = u"ostravonations.txt";

// --- Keyword lookup --------------------------------------------------------

// Every keyword of every family by name, each name's entries in list order.
// Names are unique but for UNIT, whose area form (taken while a region is
// current) stands before its unit-type form.
using KeywordIndex = std::unordered_map<std::u16string_view, std::vector<const ScenarioKeyword*>>;

// Built once, on the first call. The index holds views of the names and pointers to the entries,
// so the families' tables must live as long as the program. The order of the families matters: the
// area family has to stand before the unit family for the area form of UNIT to be tried first.
const KeywordIndex& Keywords() {
  static const KeywordIndex index = [] {
    KeywordIndex byName;
    const std::span<const ScenarioKeyword> families[] = {
        FileKeywords(), AreaKeywords(),           UnitKeywords(),
        SideKeywords(), PoliticalEventKeywords(), WarKeywords(),
    };
    for (std::span<const ScenarioKeyword> family : families) {
      for (const ScenarioKeyword& keyword : family) {
        // A string view cannot be made from a null pointer, so an entry without a name stays out
        // of the index.
        if (keyword.keyword != nullptr) byName[keyword.keyword].push_back(&keyword);
      }
    }
    return byName;
  }();
  return index;
}

// The first entry whose region condition is met takes the line and ends the search, even when it
// has no action. With currentRegion at 5 a UNIT line goes to the area form; with 0 that form is
// passed over and the unit-type form gets it.
void RunLine(ScenarioLine& line) {
  const KeywordIndex& index = Keywords();
  const auto found = index.find(line.Keyword());
  if (found == index.end()) return;
  for (const ScenarioKeyword* keyword : found->second) {
    if (keyword->needsRegion && line.state->currentRegion <= 0) continue;
    if (keyword->action != nullptr) keyword->action(line);
    return;
  }
}

// --- Files being read ------------------------------------------------------

// The keyword files being read, outermost first.
ReadingStack gReading;
// Counts included files only, not the scenario file. An INCLUDE in the scenario file therefore
// finds 0 here, and with a limit of 16 the sixteenth level is still read (it finds 15) while the
// seventeenth is refused.
int32_t gIncludeDepth = 0;

// Keeps the file on the reading stack while it is parsed.
class ReadingGuard {
 public:
  ReadingGuard(const std::u16string& name, bool include) : include_(include) {
    gReading.Push(name);
    if (include_) ++gIncludeDepth;
  }
  ~ReadingGuard() {
    gReading.Pop();
    if (include_) --gIncludeDepth;
  }
  // A copy would pop the stack and lower the depth a second time when it is destroyed.
  ReadingGuard(const ReadingGuard&) = delete;
  ReadingGuard& operator=(const ReadingGuard&) = delete;

 private:
  bool include_;
};

std::u16string Formatted(const char16_t* format, const FormatArg& arg1, const FormatArg& arg2 = FormatArg(nullptr)) {
  char16_t text[FORMAT_BUFFER_SIZE];
  FormatToBuffer(text, format, arg1, arg2);
  return text;
}

// An empty language variant counts as missing, so the caller keeps the ordinary file.
bool FileHasBytes(const std::u16string& name) {
  const std::u16string path = DataFilePath(name);
  return !path.empty() && GetFileSizeByName(path.c_str()) >= 1;
}

// Reads a whole keyword file. False when it cannot be opened or read, or is
// too large; an empty file reads as no bytes.
bool ReadKeywordFile(const std::u16string& path, std::vector<uint8_t>* bytes) {
  bytes->clear();
  if (path.empty()) return false;
  const int64_t size = GetFileSizeByName(path.c_str());
  // The limit of 64 << 20 (67108864) bytes also keeps the size within the int32_t that ParseBytes
  // casts it to.
  if (size < 0 || size > SCENARIO_FILE_LIMIT) return false;
  if (size == 0) return true;
  bytes->resize(static_cast<size_t>(size));
  if (ReadWholeFile(path.c_str(), bytes->data(), false, size) == nullptr) {
    bytes->clear();
    return false;
  }
  return true;
}

void ParseBytes(const std::vector<uint8_t>& bytes, SymbolTable* table) {
  ParseScenarioData(bytes.data(), static_cast<int32_t>(bytes.size()), table);
}

// A field is a pointer with a length, so each copy is cut by its length and not by a terminator.
std::vector<std::u16string> LineFields(const ScenarioLine& line) {
  std::vector<std::u16string> fields;
  for (int i = 0; i < line.count; ++i) fields.emplace_back(line.starts[i], static_cast<size_t>(line.lengths[i]));
  return fields;
}

void ReportLine(const ScenarioLine* line, const char16_t* error) {
  if (line == nullptr) {
    ReportDataFileError(u"", 0, error, {});
  } else {
    ReportDataFileError(line->fileName.c_str(), line->lineNumber, error, LineFields(*line));
  }
}

template <size_t N>
void CopyName(char16_t (&dest)[N], const std::u16string& name) {
  WideCopyN(dest, static_cast<int32_t>(N), name.c_str());
}

template <size_t N>
std::u16string StoredName(const char16_t (&source)[N]) {
  // The scan also stops at the end of the array, so a name that fills it without a closing zero is
  // not read past.
  size_t n = 0;
  while (n < N && source[n] != 0) ++n;
  return std::u16string(source, n);
}

// --- The parser's own keywords ----------------------------------------------

// A file name of a keyword line must stay inside the data folders; an empty
// name is taken (it means the default file).
bool AcceptFileName(const ScenarioLine& line, const std::u16string& name) {
  if (name.empty() || IsDataRelativeName(name.c_str())) return true;
  ReportLine(&line, u"The file name is outside the data folder");
  return false;
}

void AreaDataFileLine(ScenarioLine& line) {
  const std::u16string name = line.Text(1);
  if (!AcceptFileName(line, name)) return;
  CopyName(gAreaDataFileName, name);
}

void RegionLocFileLine(ScenarioLine& line) {
  const std::u16string name = line.Text(1);
  if (!AcceptFileName(line, name)) return;
  CopyName(gRegionLocFileName, name);
  // Region locations are loaded at once, while AREADATA_FILE only stores its name for LoadScenario
  // to use later. An empty name passes null.
  gScenarioHooks.LoadRegionLocations(gRegionLocFileName[0] != 0 ? gRegionLocFileName : nullptr);
}

void DataLine(ScenarioLine& line) { AddSymbol(line.symbols, line.Text(1).c_str(), line.Number(2)); }

// Tries the language variant first and falls back to the named file when that gives no lines. With
// language 2, "rules.txt" is tried as "rulesLang02.txt"; a name without a dot has no variant and
// is tried as it stands.
void IncludeNewLine(ScenarioLine& line) {
  const std::u16string name = line.Text(1);
  if (name.empty() || !AcceptFileName(line, name)) return;
  ScriptFile reader;
  SetScriptLineHandler(&reader, gScenarioHooks.RulesScriptLine);
  std::u16string readName = name;
  int lines = 0;
  const int32_t language = LanguagePreference();
  if (language >= 1) {
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos) readName = Formatted(u"%sLang%2.2d.txt", name.substr(0, dot).c_str(), language);
    lines = LoadScriptFile(&reader, readName.c_str(), false);
  }
  // Without a chosen language lines is still 0, so the plain file is read here too.
  if (lines <= 0) {
    readName = name;
    LoadScriptFile(&reader, readName.c_str(), false);
  }
  CopyName(gRulesScriptPath, readName);
  FreeScriptFile(&reader);
}

void IncludeLine(ScenarioLine& line) {
  const std::u16string name = line.Text(1);
  // A name of 127 characters passes; one of 128 is dropped without a report.
  if (static_cast<int32_t>(name.size()) >= SCENARIO_INCLUDE_NAME_MAX) return;
  LoadIncludeFile(name.c_str(), line.symbols, &line);
}

constexpr ScenarioKeyword kFileKeywords[] = {
    {u"AREADATA_FILE", AreaDataFileLine, false},
    {u"REGIONLOC_FILE", RegionLocFileLine, false},
    {u"DATA", DataLine, false},
    {u"INCLUDE_NEW", IncludeNewLine, false},
    {u"INCLUDE", IncludeLine, false},
};

}  // namespace

std::span<const ScenarioKeyword> FileKeywords() { return kFileKeywords; }

// Each call has its own parse state, so a REGION line in an included file does not change the
// includer's current region. Only the symbol table travels between the levels.
void ParseScenarioData(const uint8_t* buffer, int32_t size, SymbolTable* table) {
  // The table is large; each level of an INCLUDE chain keeps its own copy.
  auto symbols = std::make_unique<SymbolTable>();
  // The table is copied as raw bytes here and at the end, so SymbolTable must stay trivially
  // copyable.
  if (table != nullptr) std::memcpy(symbols.get(), table, sizeof(SymbolTable));
  if (buffer != nullptr && size > 0) {
    ScenarioParseState state;
    ScenarioLine line;
    line.symbols = symbols.get();
    line.state = &state;
    // Reports take their file name from here, so the caller has to push the file before parsing
    // starts.
    if (!gReading.Empty()) line.fileName = gReading.InnermostName();
    char16_t text[SCENARIO_LINE_MAX + 1];
    int position = 0;
    while (position < size) {
      const int length = ReadTextLine(text, SCENARIO_LINE_MAX + 1, buffer, size, &position, 0);
      state.readPosition = position;
      // Empty lines are counted as well, so a reported number matches the line in the file.
      ++line.lineNumber;
      if (length <= 0) continue;  // an empty line
      SplitScenarioLine(text, length, &line);
      RunLine(line);
    }
  }
  if (table != nullptr) std::memcpy(table, symbols.get(), sizeof(SymbolTable));
}

// The checks run before anything is opened, and each one that fails reports the includer's line
// and lets the includer go on. Only a file that passes them all and still cannot be read leads to
// the fatal stop.
bool LoadIncludeFile(const char16_t* name, SymbolTable* table, const ScenarioLine* includer) {
  std::u16string file = ToLowerAscii(name != nullptr ? name : u"");
  const int32_t language = LanguagePreference();
  if (language >= 1 && file == kNationsFile) {
    const std::u16string variant = Formatted(u"ostravonationsLang%2.2d.txt", language);
    if (FileHasBytes(variant)) file = variant;
  }

  if (file.empty()) {
    ReportLine(includer, u"INCLUDE names no file");
    return false;
  }
  if (!IsDataRelativeName(file.c_str())) {
    ReportLine(includer, INCLUDE_OUTSIDE_DATA);
    return false;
  }
  if (gIncludeDepth >= SCENARIO_INCLUDE_DEPTH) {
    ReportLine(includer, INCLUDE_TOO_DEEP);
    return false;
  }
  if (gReading.Contains(file)) {
    ReportLine(includer, INCLUDE_BEING_READ);
    return false;
  }

  const std::u16string path = DataFilePath(file);
  std::vector<uint8_t> bytes;
  if (!ReadKeywordFile(path, &bytes)) {
    StopCannotLoad(path, file);
    return false;
  }
  // Recorded before parsing, so an includer is recorded ahead of the files it includes.
  gScenarioHooks.RecordDataFile(file.c_str(), bytes.data(), bytes.size());
  // The guard lives until ParseBytes has returned, which is what lets a nested INCLUDE of this
  // same file be found on the stack.
  ReadingGuard reading(file, true);
  ParseBytes(bytes, table);
  return true;
}

namespace {

void ShowUnableToLoad(const std::u16string& what) {
  gScenarioHooks.ShowMessagePopup(Formatted(u"Error: Unable to load %s", what.c_str()).c_str());
}

// Reads a keyword file of the data folder; shows the failure.
bool ReadOrReport(const std::u16string& name, std::vector<uint8_t>* bytes) {
  // A name outside the data folder gets an empty path, which ReadKeywordFile refuses; the pop-up
  // then shows the name.
  const std::u16string path = IsDataRelativeName(name.c_str()) ? DataFilePath(name) : std::u16string();
  if (ReadKeywordFile(path, bytes)) return true;
  ShowUnableToLoad(path.empty() ? name : path);
  return false;
}

// The scenario file to read: a scenario whose name holds "regions" has a
// language variant named from "regions", the two characters after it and
// "Lang%2.2d.txt", read when it exists.
std::u16string ScenarioFileToRead(const std::u16string& listed, int32_t language) {
  if (language < 1) return listed;
  const std::u16string lowered = ToLowerAscii(listed);
  const size_t at = lowered.find(u"regions");
  if (at == std::u16string::npos) return listed;
  // With language 3, "Maps\Regions05.txt" gives "regions05" (seven letters and two characters) and
  // so "regions05Lang03.txt"; whatever stood before "regions" is dropped.
  const std::u16string variant = Formatted(u"%sLang%2.2d.txt", lowered.substr(at, 9).c_str(), language);
  return FileHasBytes(variant) ? variant : listed;
}

void ReadTutorialName(int32_t language) {
  // Cleared first so that the name of an earlier scenario does not remain when the script sets
  // none.
  std::memset(gTutorialFileName, 0, sizeof gTutorialFileName);
  ScriptFile reader;
  SetScriptLineHandler(&reader, ParseTutorialLine);
  LoadLanguageScriptFile(&reader, u"ostravoscenario", language);
  FreeScriptFile(&reader);
}

}  // namespace

bool LoadScenario() {
  const std::u16string listed =
      gSelectedScenario < SCENARIO_LIST_MAX ? StoredName(gScenarioFiles[gSelectedScenario]) : std::u16string();
  const int32_t language = LanguagePreference();
  const std::u16string file = ScenarioFileToRead(listed, language);

  std::vector<uint8_t> bytes;
  if (!ReadOrReport(file, &bytes)) return false;
  gScenarioHooks.RecordDataFile(file.c_str(), bytes.data(), bytes.size());
  {
    ReadingGuard reading(file, false);
    // With no table passed in, the names the scenario file defines end with this call; the area
    // data file starts with its own table.
    ParseBytes(bytes, nullptr);
  }

  std::u16string areaData = StoredName(gAreaDataFileName);
  if (areaData.empty()) areaData = kDefaultAreaDataFile;
  // The buffer is used again, since the scenario bytes are no longer needed. When this read fails,
  // the records already hold what the scenario file set.
  if (!ReadOrReport(areaData, &bytes)) return false;
  ParseAreaData(bytes.data(), static_cast<int32_t>(bytes.size()));

  ReadTutorialName(language);
  return true;
}

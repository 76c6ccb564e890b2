/*
 * Loads the table of scenarios a new game can choose from and reports faulty data lines to the
 * player. LoadScenarioList empties the tables, gives the script reader its two handlers and starts
 * the load; ParseScenarioListLine then stores the entries, and ReportEngTextError turns a reader
 * error into messages sent through gScenarioHooks. The tutorial handler works on the same kind of
 * reader but compares with gScenarioId, so that id must be set before its pass.
 */
#include "game/scenario/scenario_list.h"

#include "engine/game_queries.h"
#include "engine/printf.h"
#include "engine/script_file.h"
#include "engine/wide.h"
#include "game/records/records.h"
#include "game/scenario/scenario_hooks.h"

#include <algorithm>

char16_t gScenarioFiles[SCENARIO_LIST_MAX][SCENARIO_FILE_CHARS];
char16_t gScenarioTitles[SCENARIO_LIST_MAX][SCENARIO_TITLE_CHARS];
uint32_t gScenarioCount;
uint32_t gSelectedScenario;

namespace {

constexpr int32_t kParamChars = 50;

void AddReportLine(const char16_t* format, const FormatArg& arg) {
  char16_t text[FORMAT_BUFFER_SIZE];
  FormatToBuffer(text, format, arg);
  gScenarioHooks.AddMessage(text);
}

}  // namespace

int32_t LanguagePreference() { return gGameQueries.PreferenceWord(PREF_LANGUAGE); }

void ParseTutorialLine(ScriptFile* sf) {
  if (sf == nullptr || sf->tokenCount < 3) return;
  char16_t keyword[32];
  GetTokenText(sf, 0, keyword, 32, true);
  if (WideCompare(keyword, u"ScenarioTutorial") != 0) return;
  if (static_cast<uint32_t>(GetTokenNumber(sf, 1)) != gScenarioId) return;
  char16_t file[SCRIPT_TEXT_MAX];
  // The name is read into a full-size buffer first and then cut to the size of gTutorialFileName,
  // counted in characters rather than bytes.
  GetTokenText(sf, 2, file, SCRIPT_TEXT_MAX);
  WideCopyN(gTutorialFileName, static_cast<int32_t>(sizeof gTutorialFileName / sizeof gTutorialFileName[0]), file);
}

void ReportDataFileError(const char16_t* fileName, int32_t lineNumber, const char16_t* error,
                         const std::vector<std::u16string>& params) {
  AddReportLine(u"EngText Error: File:%s,", fileName != nullptr ? fileName : u"");
  AddReportLine(u"Line: %d", lineNumber);
  AddReportLine(u"Error:%s,", error != nullptr ? error : u"");
  for (size_t i = 0; i < params.size(); ++i) {
    // One element more than the 50 characters shown, for the terminator.
    char16_t param[kParamChars + 1];
    WideCopyN(param, kParamChars + 1, params[i].c_str());
    char16_t text[FORMAT_BUFFER_SIZE];
    FormatToBuffer(text, u"Param %d: %s,", static_cast<int32_t>(i), param);
    gScenarioHooks.AddMessage(text);
  }
  gScenarioHooks.AddMessage(u" ");
}

void ReportEngTextError(ScriptFile* sf) {
  if (sf == nullptr) return;
  // The tokens as they stand in the line (labels not substituted), each cut
  // to its first kParamChars characters; read directly so that a long token
  // is shown cut rather than empty.
  std::vector<std::u16string> params;
  const int32_t count = std::min<int32_t>(sf->tokenCount, static_cast<int32_t>(sf->tokens.size()));
  for (int32_t i = 0; i < count; ++i) {
    const ScriptToken& token = sf->tokens[static_cast<size_t>(i)];
    // A token without a start becomes an empty parameter instead of being left out, so the numbers
    // in the report still match the token positions.
    const int32_t length = token.start != nullptr ? std::clamp<int32_t>(token.length, 0, kParamChars) : 0;
    params.emplace_back(length > 0 ? std::u16string(token.start, static_cast<size_t>(length)) : std::u16string());
  }
  ReportDataFileError(sf->fileName, sf->errorLine, sf->errorText, params);
}

void ParseScenarioListLine(ScriptFile* sf) {
  if (sf == nullptr || sf->tokenCount < 1) return;
  char16_t keyword[32];
  GetTokenText(sf, 0, keyword, 32, true);
  if (keyword[0] != u'S' || WideCompare(keyword, u"Scenario") != 0) return;
  const int32_t n = GetTokenNumber(sf, 1);
  // The number is the array index, so it is checked before either table is written; 0 to 99 are
  // accepted.
  if (n < 0 || n >= static_cast<int32_t>(SCENARIO_LIST_MAX)) return;
  char16_t text[SCRIPT_TEXT_MAX];
  GetTokenText(sf, 2, text, SCRIPT_TEXT_MAX);
  WideCopyN(gScenarioFiles[n], SCENARIO_FILE_CHARS, text);
  GetTokenText(sf, 3, text, SCRIPT_TEXT_MAX);
  WideCopyN(gScenarioTitles[n], SCENARIO_TITLE_CHARS, text);
  // The count is the highest number seen plus one, not the number of lines. Entries 0 and 5 alone
  // give 6, with entries 1 to 4 left empty; a repeated number replaces the earlier entry.
  if (static_cast<uint32_t>(n) >= gScenarioCount) gScenarioCount = static_cast<uint32_t>(n) + 1;
}

// For base "ostravoscenario" and language 3 the first name tried is "ostravoscenarioLang03.txt".
// With language 0 or less, lines stays 0 and the plain file is read at once.
int LoadLanguageScriptFile(ScriptFile* reader, const char16_t* base, int32_t language) {
  char16_t name[FORMAT_BUFFER_SIZE];
  int lines = 0;
  if (language >= 1) {
    FormatToBuffer(name, u"%sLang%2.2d.txt", base, language);
    lines = LoadScriptFile(reader, name, false);
  }
  if (lines <= 0) {
    FormatToBuffer(name, u"%s.txt", base);
    lines = LoadScriptFile(reader, name, false);
  }
  return lines;
}

void LoadScenarioList() {
  // Read again after a language change: no title of the previous list stays.
  std::fill(&gScenarioFiles[0][0], &gScenarioFiles[0][0] + sizeof gScenarioFiles / sizeof(char16_t), u'\0');
  std::fill(&gScenarioTitles[0][0], &gScenarioTitles[0][0] + sizeof gScenarioTitles / sizeof(char16_t), u'\0');
  // ParseScenarioListLine can only raise the count, so a shorter list needs it back at 0 before
  // the load.
  gScenarioCount = 0;
  ScriptFile reader;
  SetScriptLineHandler(&reader, ParseScenarioListLine);
  SetScriptErrorHandler(&reader, ReportEngTextError);
  const int lines = LoadLanguageScriptFile(&reader, u"ostravoscenario", LanguagePreference());
  // The reader is released before the result is tested, so it is already freed when FatalStop is
  // called.
  FreeScriptFile(&reader);
  if (lines <= 0) gScenarioHooks.FatalStop(u"Error: Can't load ostravoscenario.txt !!!");
}

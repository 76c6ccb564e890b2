/*
 * Keeps the scenario list tables, picks the tutorial file of the current scenario from script
 * lines, and turns data file errors into message lines. A script error is first broken into its
 * tokens, then takes the same reporting path as errors passed in directly, and the finished lines
 * leave through the AddMessage hook.
 */
#include "game/scenario_list.h"

#include "engine/game_queries.h"
#include "engine/printf.h"
#include "engine/script_file.h"
#include "engine/wide.h"
#include "game/records.h"
#include "game/scenario_hooks.h"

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
  // A line for another scenario leaves the tutorial file name as it was.
  if (static_cast<uint32_t>(GetTokenNumber(sf, 1)) != gScenarioId) return;
  char16_t file[SCRIPT_TEXT_MAX];
  GetTokenText(sf, 2, file, SCRIPT_TEXT_MAX);
  WideCopyN(gTutorialFileName, static_cast<int32_t>(sizeof gTutorialFileName / sizeof gTutorialFileName[0]), file);
}

void ReportDataFileError(const char16_t* fileName, int32_t lineNumber, const char16_t* error,
                         const std::vector<std::u16string>& params) {
  AddReportLine(u"EngText Error: File:%s,", fileName != nullptr ? fileName : u"");
  AddReportLine(u"Line: %d", lineNumber);
  AddReportLine(u"Error:%s,", error != nullptr ? error : u"");
  for (size_t i = 0; i < params.size(); ++i) {
    // The extra place is for the terminator, so at most 50 characters of a parameter are shown.
    // Numbering starts at 0.
    char16_t param[kParamChars + 1];
    WideCopyN(param, kParamChars + 1, params[i].c_str());
    char16_t text[FORMAT_BUFFER_SIZE];
    FormatToBuffer(text, u"Param %d: %s,", static_cast<int32_t>(i), param);
    gScenarioHooks.AddMessage(text);
  }
  // A line with a single blank closes the report and sets it apart from the next one.
  gScenarioHooks.AddMessage(u" ");
}

void ReportEngTextError(ScriptFile* sf) {
  if (sf == nullptr) return;
  std::vector<std::u16string> params;
  for (int32_t i = 0; i < sf->tokenCount; ++i) {
    char16_t token[kParamChars + 1];
    GetTokenText(sf, i, token, kParamChars + 1, true);
    params.emplace_back(token);
  }
  ReportDataFileError(sf->fileName, sf->errorLine, sf->errorText, params);
}

#pragma once
// Scenario keyword files are read line by line; each line is split into
// fields at "," and "/" and its first field names a keyword. The parser
// (scenario.h) finds the keyword in the tables of the keyword families and
// runs its action on the line. This header is what a family needs: the line
// with its fields, the parse state of the file being read and the symbol
// table of DATA names.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

constexpr int SCENARIO_SYMBOL_MAX = 768;      // DATA names of one scenario load
constexpr int SCENARIO_SYMBOL_CHARS = 40;     // a name has at most 39 characters
constexpr int SCENARIO_LINE_MAX = 1534;       // characters of a line that are read
constexpr int SCENARIO_FIELD_MAX = 64;        // fields of a line
constexpr int SCENARIO_FIELD_TEXT_MAX = 1535; // characters of a field read as text

struct SymbolTable {
  uint32_t count = 0;
  char16_t names[SCENARIO_SYMBOL_MAX][SCENARIO_SYMBOL_CHARS] = {};
  int32_t values[SCENARIO_SYMBOL_MAX] = {};
};

// Appends a name; ignored when the table is full, the name is empty or has
// SCENARIO_SYMBOL_CHARS characters or more. A name already defined keeps its
// first value (the lookup finds the first entry).
void AddSymbol(SymbolTable* table, const char16_t* name, int32_t value);

// The value of the first entry named exactly text; otherwise text read as a
// decimal integer (leading blanks, optional sign, up to the first non-digit;
// 0 when it does not start with a number). table may be null.
int32_t LookupSymbol(const SymbolTable* table, const char16_t* text);

// The state of one file being parsed; an included file starts afresh.
struct ScenarioParseState {
  int32_t currentRegion = 0;
  int32_t currentUnitType = 0;
  int32_t currentAttributeSet = 0;
  int32_t currentCapabilitySet = 0;
  int32_t currentVichyEntry = -1;  // none
  int32_t readPosition = 0;
};

// One line of a keyword file, split into its fields.
struct ScenarioLine {
  std::u16string text;                        // the line as read (control characters removed)
  const char16_t* starts[SCENARIO_FIELD_MAX] = {};
  int lengths[SCENARIO_FIELD_MAX] = {};
  int count = 0;                              // fields, the keyword included
  SymbolTable* symbols = nullptr;
  ScenarioParseState* state = nullptr;
  std::u16string fileName;                    // for reports
  int32_t lineNumber = 0;                     // 1-based

  // Field i as text: trailing blanks removed, leading blanks kept, at most
  // SCENARIO_FIELD_TEXT_MAX characters; empty past the end of the line.
  std::u16string Text(int i) const;
  // Field i as a value: a DATA name or a decimal number (LookupSymbol); 0
  // past the end of the line.
  int32_t Value(int i) const;
  // Field i as a plain decimal number (no DATA names); 0 past the end.
  int32_t Number(int i) const;
  // The rest of the line from the first character of field 1, separators
  // included, trailing blanks removed; empty when the line has one field.
  std::u16string RestOfLine() const;
  // The keyword: field 0 without its trailing blanks (leading blanks stay).
  std::u16string_view Keyword() const;
  // The keyword compared exactly.
  bool Is(const char16_t* keyword) const;
};

// Splits one line (already cut to SCENARIO_LINE_MAX characters, tabs made
// blanks, control characters dropped) into out's fields: at most maxFields
// fields at the separator characters; a separator at the very start of the
// line is skipped; two separators in a row give an empty field. The line's
// text is copied into out, so the fields stay valid while out lives.
// Scenario files separate at "," and "/"; the area data file at "," only.
void SplitScenarioLine(const char16_t* line, int length, ScenarioLine* out,
                       const char16_t* separators = u",/", int maxFields = SCENARIO_FIELD_MAX);

// A keyword of a family and its action. needsRegion: the keyword is taken only
// while a region is current (state->currentRegion above 0); otherwise the
// parser looks further down the keyword list.
using ScenarioKeywordAction = void (*)(ScenarioLine& line);
struct ScenarioKeyword {
  const char16_t* keyword;
  ScenarioKeywordAction action;
  bool needsRegion;
};

// The keyword families outside the parser's own file, each a table the parser
// consults. Sides, nations, politics and war readiness:
std::span<const ScenarioKeyword> SideKeywords();
// Political events (EVENT_POLI and the EVENT_* lines that follow it):
std::span<const ScenarioKeyword> PoliticalEventKeywords();
// War, surrender and victory rules:
std::span<const ScenarioKeyword> WarKeywords();

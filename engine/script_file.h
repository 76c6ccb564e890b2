#pragma once
// The reader of the game's statement files: game data, scenario list, rules
// scripts, credits, tutorials and language files. A file is a sequence of
// call-like statements, Keyword(argument, argument, ...), one per line unless
// the argument list goes on over several lines. The reader decodes the file,
// handles the directives LanguageText, Label, Include and StrCharacter itself,
// and hands every other statement to the loader's line handler, which reads
// the tokens through the typed getters below ($name tokens give label values).

#include <cstdint>
#include <string>
#include <vector>

constexpr int SCRIPT_TEXT_MAX = 1536;       // error text and file name buffers
constexpr int SCRIPT_TOKEN_LIMIT = 3072;    // a token this long or longer is an error
constexpr int SCRIPT_INCLUDE_DEPTH = 16;    // deepest nesting of Include files
constexpr int64_t SCRIPT_FILE_LIMIT = 64 << 20;  // larger files are not read

struct ScriptLabel {
  std::u16string name;
  std::u16string text;
  int32_t value = 0;
};

// A token is a span of the current statement, not terminated; the getters
// copy it. Valid only inside the handler call for its statement.
struct ScriptToken {
  const char16_t* start = nullptr;
  int32_t length = 0;
};

struct ScriptFile;
using ScriptHandler = void (*)(ScriptFile* sf);

struct ScriptFile {
  ScriptFile();
  ~ScriptFile();
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

  std::vector<ScriptLabel> labels;
  int32_t tokenCount = 0;  // tokens of the current statement, the keyword included
  std::vector<ScriptToken> tokens;
  int32_t errorCode = 0;   // token index given with the last error (0: the statement)
  char16_t errorText[SCRIPT_TEXT_MAX] = {};
  char16_t quoteChar = 34;
  char16_t fileName[SCRIPT_TEXT_MAX] = {};  // the file name as the caller or Include gave it
  std::u16string statement;                 // the current statement, control characters removed
  int32_t lineNumber = 0;                   // 1-based number of the current statement's last line
  int32_t errorLine = 0;                    // lineNumber at the last error
  ScriptHandler lineHandler = nullptr;
  ScriptHandler errorHandler = nullptr;
  void* user = nullptr;                     // for the handlers' own use

  // The paths being read, outermost first (Include nesting and cycles).
  std::vector<std::u16string> includeStack;
};

void InitScriptFile(ScriptFile* sf);
void FreeScriptFile(ScriptFile* sf);
inline void DestroyScriptFile(ScriptFile* sf) { FreeScriptFile(sf); }
void SetScriptLineHandler(ScriptFile* sf, ScriptHandler handler);
void SetScriptErrorHandler(ScriptFile* sf, ScriptHandler handler);

// Reads the file (the name as given when fullPath is set, else in the data
// folder) and runs every statement; returns the number of lines read, 0 when
// the file cannot be read. An Include of a file that is already being read,
// or nested deeper than SCRIPT_INCLUDE_DEPTH, or named with an absolute path or
// a ".." component, is reported and skipped.
int LoadScriptFile(ScriptFile* sf, const char16_t* name, bool fullPath);

// Runs the statements of an already decoded text, as LoadScriptFile does for
// a file's text. Returns the number of lines read.
int RunScriptText(ScriptFile* sf, const char16_t* text, int length);

// Decodes a file's bytes: UTF-8 when the file is at least 6 bytes long and
// starts with the byte-order mark or with "utf-8" (any case), else one
// character per byte.
std::u16string DecodeText(const uint8_t* bytes, int size);

// Token n into out (at most max - 1 characters and a terminator); returns its
// length. A $name token gives the label's text unless raw is set.
int GetTokenText(ScriptFile* sf, int n, char16_t* out, int max, bool raw = false);
int GetTokenNumber(ScriptFile* sf, int n);
int GetTokenHex(ScriptFile* sf, int n);
char16_t GetTokenChar(ScriptFile* sf, int n, int k);

// The hexadecimal digits after the first "x" of text, up to the first other
// character; 0 without an "x" or with fewer than two characters from it on.
int ParseHexText(const char16_t* text);

// Adds a label; returns its index, -1 for an empty name or value, or
// -100 - index when the name exists already (that label is kept unchanged).
// The value is "0x" hexadecimal or decimal, then every further "+" or "-"
// adds or subtracts the decimal number that follows it.
int AddLabel(ScriptFile* sf, const char16_t* name, const char16_t* valueText);
int FindLabel(const ScriptFile* sf, const char16_t* name);

// Replaces the label name in buffer (capacity characters) by the label's text
// (cut to fit) and returns its length; 0 when there is no such label.
int GetLabelText(const ScriptFile* sf, char16_t* buffer, int capacity = SCRIPT_TEXT_MAX);

void ReportScriptError(ScriptFile* sf, int code, const char16_t* text);

// Loads a language file (a statement file of LanguageText lines, with Label,
// Include and StrCharacter) from the data folder into the language table,
// which is cleared first; other statements are ignored. Returns the number of
// lines read.
int LoadLanguageFile(const char16_t* name);

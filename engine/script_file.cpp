/*
 * Reads script text made of statements such as Keyword(arg, "arg") and acts on them. A load turns
 * a file's bytes into 16-bit text, then for each statement fills the ScriptFile's statement
 * string, cuts it into tokens and runs either a built-in directive or the caller's line handler.
 * Tokens are pointers into the statement string, so a handler must fetch what it needs before the
 * next statement is read. Labels defined along the way stay in the same ScriptFile, and included
 * files see and extend them. Errors go through one report function to an optional error handler.
 */
#include "engine/script_file.h"

#include <cstdlib>
#include <cstring>

#include "engine/files.h"
#include "engine/language.h"
#include "engine/printf.h"
#include "engine/text_lines.h"

namespace {

constexpr char16_t CR = 13;
constexpr char16_t LF = 10;

// Keeps an error handler from being re-entered by errors it raises itself.
int gScriptErrorGuard = 0;

// The range 65 to 122 also takes in the six characters between Z and a, the underscore among them.
// Digits are accepted only after the first character of a keyword.
bool IsKeywordStart(char16_t c) { return c >= 65 && c <= 122; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLineBreak(char16_t c) { return c == CR || c == LF; }

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

size_t Length(const char16_t* s) {
  size_t n = 0;
  if (s) {
    while (s[n]) ++n;
  }
  return n;
}

// Copies at most capacity - 1 characters and always ends them with a zero: with capacity 4 and n
// 10, three characters and the zero are written. A capacity below 1 writes nothing.
void CopyCut(char16_t* dest, int capacity, const char16_t* src, size_t n) {
  if (capacity < 1) return;
  if (n > static_cast<size_t>(capacity - 1)) n = static_cast<size_t>(capacity - 1);
  if (n) std::memcpy(dest, src, n * sizeof(char16_t));
  dest[n] = 0;
}

// Passes over one line break (CR, LF or CR LF) at pos.
void SkipLineBreak(const char16_t* text, int length, int& pos) {
  bool cr = text[pos] == CR;
  ++pos;
  if (cr && pos < length && text[pos] == LF) ++pos;
}

// Stops on the line break without passing it, so that the caller's loop meets the break and counts
// the line.
void SkipRestOfLine(const char16_t* text, int length, int& pos) {
  while (pos < length && !IsLineBreak(text[pos])) ++pos;
}

// The statement reader: from pos, finds the next statement and copies it,
// without its control characters, into statement. line is the 1-based number
// of the line pos stands on. Returns false at the end of the text.
bool ReadStatement(const char16_t* text, int length, int& pos, int& line, char16_t quote,
                   std::u16string& statement) {
  while (pos < length) {
    // Before the keyword.
    char16_t c = text[pos];
    if (IsLineBreak(c)) {
      SkipLineBreak(text, length, pos);
      ++line;
      continue;
    }
    if (c == u'/' && pos + 1 < length && text[pos + 1] == u'/') {
      SkipRestOfLine(text, length, pos);
      continue;
    }
    if (!IsKeywordStart(c)) {
      ++pos;
      continue;
    }
    // The keyword.
    statement.clear();
    bool arguments = false;
    while (pos < length) {
      c = text[pos];
      // The break stays unread here: the outer loop passes it and counts the line. A keyword
      // therefore has to be followed by its parenthesis on the same line.
      if (IsLineBreak(c)) break;
      ++pos;
      if (c < 32) continue;
      if (IsKeywordStart(c) || IsDigit(c)) {
        statement.push_back(c);
        continue;
      }
      if (c == u'(') {
        statement.push_back(c);
        arguments = true;
      } else {
        SkipRestOfLine(text, length, pos);  // not a statement
      }
      break;
    }
    if (!arguments) continue;
    // The argument list, which may go on over several lines.
    bool quoting = false;
    // Line breaks and control characters vanish without a replacement, inside quotes too, so an
    // argument split over two lines is joined directly. Spaces are kept. Two slashes are ordinary
    // text here, not a comment.
    while (pos < length) {
      c = text[pos];
      if (IsLineBreak(c)) {
        SkipLineBreak(text, length, pos);
        ++line;
        continue;
      }
      ++pos;
      if (c < 32) continue;
      statement.push_back(c);
      if (c == quote) {
        quoting = !quoting;
      } else if (c == u')' && !quoting) {
        // Whatever follows the closing parenthesis on its line is dropped, so a line holds at most
        // one complete statement.
        SkipRestOfLine(text, length, pos);
        return true;
      }
    }
    return false;  // the argument list is never closed
  }
  return false;
}

// Token 0 is the keyword, the arguments follow from 1. Empty arguments make no token: A(,b) gives
// the two tokens A and b, so b has index 1. The pointers refer to sf->statement and are not
// zero-terminated; changing that string makes them invalid.
void Tokenize(ScriptFile* sf) {
  sf->tokens.clear();
  sf->tokenCount = 0;
  const std::u16string& s = sf->statement;
  size_t open = s.find(u'(');
  if (open == std::u16string::npos) return;
  size_t k = 0;
  while (k < open && s[k] == u' ') ++k;
  if (k < open) sf->tokens.push_back({s.data() + k, static_cast<int32_t>(open - k)});
  bool quoting = false;
  size_t start = 0;
  int32_t count = 0;
  for (size_t i = open + 1; i < s.size(); ++i) {
    char16_t c = s[i];
    if (!quoting && (c == u',' || c == u')')) {
      if (count > 0) sf->tokens.push_back({s.data() + start, count});
      count = 0;
      quoting = false;
      if (c == u')') break;
      continue;
    }
    // The quote character only switches the state and is not counted. For "a, b" the token starts
    // at a and is 4 long, because the comma inside the quotes does not end it.
    if (c == sf->quoteChar) {
      quoting = !quoting;
      continue;
    }
    // Spaces before an unquoted argument are skipped; once an argument has begun, or inside
    // quotes, they count as part of it.
    if (!quoting && count == 0 && c == u' ') continue;
    if (count == 0) start = i;
    ++count;
  }
  sf->tokenCount = static_cast<int32_t>(sf->tokens.size());
}

// The lengths are compared first because a token has no terminating zero. The match is exact,
// including case, and n must be a valid token index.
bool TokenEquals(const ScriptFile* sf, int n, const char16_t* word) {
  const ScriptToken& t = sf->tokens[static_cast<size_t>(n)];
  size_t len = Length(word);
  return static_cast<size_t>(t.length) == len && std::memcmp(t.start, word, len * sizeof(char16_t)) == 0;
}

// A label named by a "$name" token, or null (reported) when there is none.
const ScriptLabel* TokenLabel(ScriptFile* sf, int n, const char16_t* tokenText) {
  // The label is stored without its dollar sign, hence the step over the first character.
  int index = FindLabel(sf, tokenText + 1);
  if (index < 0) {
    ReportScriptError(sf, n, tokenText);
    return nullptr;
  }
  return &sf->labels[static_cast<size_t>(index)];
}

bool IsLabelToken(const char16_t* text) { return text[0] == u'$' && text[1] != 0; }

// Declared ahead because the loader and the directive code call each other: an Include runs a
// whole file from inside a statement of the outer one.
int LoadScriptFileFrom(ScriptFile* sf, const char16_t* name, bool fullPath);

// The counts include the keyword, so 3 means two arguments. A directive with a different count is
// not rejected here but falls through to the line handler like an unknown keyword.
void RunDirectiveOrHandler(ScriptFile* sf) {
  if (sf->tokenCount < 1) return;
  char16_t buffer[SCRIPT_TOKEN_LIMIT];
  if (TokenEquals(sf, 0, u"LanguageText") && sf->tokenCount == 3) {
    int id = GetTokenNumber(sf, 1);
    if (GetTokenText(sf, 2, buffer, SCRIPT_TOKEN_LIMIT) > 0) {
      AddLanguageText(gLanguageTable, buffer, 0, id, false);
    }
    return;
  }
  if (TokenEquals(sf, 0, u"Label") && sf->tokenCount == 3) {
    char16_t name[SCRIPT_TEXT_MAX];
    if (GetTokenText(sf, 1, name, SCRIPT_TEXT_MAX) > 0 && GetTokenText(sf, 2, buffer, SCRIPT_TOKEN_LIMIT) > 0) {
      AddLabel(sf, name, buffer);
    }
    return;
  }
  if (TokenEquals(sf, 0, u"Include") && sf->tokenCount == 2) {
    if (GetTokenText(sf, 1, buffer, SCRIPT_TEXT_MAX) > 0) {
      // The nested load overwrites the file name and line number, which error reports rely on, so
      // both are saved and put back. It also replaces the statement and tokens of this Include;
      // nothing below may use them after the call.
      char16_t outerName[SCRIPT_TEXT_MAX];
      std::memcpy(outerName, sf->fileName, sizeof outerName);
      int outerLine = sf->lineNumber;
      if (!IsDataRelativeName(buffer)) {
        ReportScriptError(sf, 1, u"Include names a file outside the data folder");
      } else {
        LoadScriptFileFrom(sf, buffer, false);
      }
      std::memcpy(sf->fileName, outerName, sizeof outerName);
      sf->lineNumber = outerLine;
    }
    return;
  }
  if (TokenEquals(sf, 0, u"StrCharacter") && sf->tokenCount == 2) {
    // Only the first character counts. RunScriptText passes quoteChar anew for each statement, so
    // the change takes effect with the next one.
    if (GetTokenText(sf, 1, buffer, SCRIPT_TOKEN_LIMIT) > 0) sf->quoteChar = buffer[0];
    return;
  }
  if (sf->lineHandler) {
    sf->lineHandler(sf);
  } else {
    // The whole keyword, however long: the report shortens what does not fit.
    const ScriptToken& keyword = sf->tokens[0];
    std::u16string text(keyword.start, static_cast<size_t>(keyword.length));
    ReportScriptError(sf, 0, text.c_str());
  }
}

// Treats both slash directions as equal and ignores the case of A to Z only, so Data/A.txt equals
// data\a.TXT. The include check needs this to recognise one file under two spellings.
bool SamePath(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    char16_t x = a[k], y = b[k];
    if (x == u'/') x = u'\\';
    if (y == u'/') y = u'\\';
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

ScriptFile::ScriptFile() { InitScriptFile(this); }
ScriptFile::~ScriptFile() { FreeScriptFile(this); }

// Clears both handlers too, so they have to be set after this call. Quote character 34 is the
// double quote.
void InitScriptFile(ScriptFile* sf) {
  sf->labels.clear();
  sf->tokens.clear();
  sf->tokenCount = 0;
  sf->errorCode = 0;
  sf->errorText[0] = 0;
  sf->quoteChar = 34;
  sf->fileName[0] = 0;
  sf->statement.clear();
  sf->lineNumber = 0;
  sf->errorLine = 0;
  sf->lineHandler = nullptr;
  sf->errorHandler = nullptr;
  sf->includeStack.clear();
}

// Swapping with empty containers gives the memory back, which clear() need not do. Tokens go
// together with the statement they point into, and a zero tokenCount makes the token getters
// return nothing.
void FreeScriptFile(ScriptFile* sf) {
  std::vector<ScriptLabel>().swap(sf->labels);
  std::vector<ScriptToken>().swap(sf->tokens);
  sf->tokenCount = 0;
  std::u16string().swap(sf->statement);
  sf->includeStack.clear();
}

void SetScriptLineHandler(ScriptFile* sf, ScriptHandler handler) { sf->lineHandler = handler; }
void SetScriptErrorHandler(ScriptFile* sf, ScriptHandler handler) { sf->errorHandler = handler; }

// Text counts as UTF-8 only when it starts with the byte order mark or with the word utf-8 in any
// case; that prefix is dropped. Otherwise, and for fewer than 6 bytes, each byte becomes the
// character of the same number, 0 to 255.
std::u16string DecodeText(const uint8_t* bytes, int size) {
  std::u16string text;
  if (!bytes || size <= 0) return text;
  text.reserve(static_cast<size_t>(size));
  int pos = 0;
  bool utf8 = false;
  if (size >= 6) {
    if (bytes[0] == 239 && bytes[1] == 187 && bytes[2] == 191) {
      utf8 = true;
      pos = 3;
    } else {
      const char* marker = "utf-8";
      bool match = true;
      for (int k = 0; k < 5; ++k) {
        int c = bytes[k];
        if (c >= 'A' && c <= 'Z') c += 32;
        if (c != marker[k]) match = false;
      }
      if (match) {
        utf8 = true;
        pos = 5;
      }
    }
  }
  if (!utf8) {
    for (int k = 0; k < size; ++k) text.push_back(bytes[k]);
    return text;
  }
  // The bound is tested before the byte is read, so a sequence cut off at the end of the data is
  // not read past it.
  auto continuation = [&](int k) { return k < size && (bytes[k] & 0xC0) == 0x80; };
  while (pos < size) {
    int b = bytes[pos];
    if (b < 0x80) {
      text.push_back(static_cast<char16_t>(b));
      ++pos;
    } else if ((b & 0xE0) == 0xC0 && continuation(pos + 1)) {
      // Five bits come from the first byte and six from the second: C3 A9 gives 3 * 64 + 41 = 233,
      // which is U+00E9.
      text.push_back(static_cast<char16_t>(((b & 0x1F) << 6) | (bytes[pos + 1] & 0x3F)));
      pos += 2;
    } else if ((b & 0xF0) == 0xE0 && continuation(pos + 1) && continuation(pos + 2)) {
      text.push_back(static_cast<char16_t>(((b & 0x0F) << 12) | ((bytes[pos + 1] & 0x3F) << 6) | (bytes[pos + 2] & 0x3F)));
      pos += 3;
    } else if ((b & 0xF8) == 0xF0) {
      ++pos;  // a four-byte sequence has no 16-bit character: skipped whole
      for (int k = 0; k < 3 && continuation(pos); ++k) ++pos;
    } else {
      ++pos;  // a stray or incomplete byte is dropped
    }
  }
  return text;
}

// Returns the number of lines, not of statements. The text must stay in place until the call
// returns, since nested includes run within it.
int RunScriptText(ScriptFile* sf, const char16_t* text, int length) {
  if (!sf || !text || length <= 0) return 0;
  int pos = 0;
  int line = 1;
  while (ReadStatement(text, length, pos, line, sf->quoteChar, sf->statement)) {
    sf->lineNumber = line;
    Tokenize(sf);
    RunDirectiveOrHandler(sf);
  }
  // Lines read: every line break, and a last line without one.
  bool lastOpen = !IsLineBreak(text[length - 1]);
  // The reader has reached the end by now, so line - 1 is the number of breaks. Two lines with one
  // break between them give 1 + 1 = 2, and with a final break 2 + 0 = 2.
  return line - 1 + (lastOpen ? 1 : 0);
}

int LoadScriptFile(ScriptFile* sf, const char16_t* name, bool fullPath) {
  return LoadScriptFileFrom(sf, name, fullPath);
}

namespace {

int LoadScriptFileFrom(ScriptFile* sf, const char16_t* name, bool fullPath) {
  if (!sf || !name || !name[0]) return 0;
  char16_t path[SCRIPT_TEXT_MAX] = {};
  if (fullPath) {
    CopyCut(path, SCRIPT_TEXT_MAX, name, Length(name));
  } else {
    BuildPath(path, SCRIPT_TEXT_MAX, 0, u"%s", name);
    if (!path[0]) return 0;
  }
  std::u16string pathText(path);
  // The stack holds only files whose statements are still running, so a file may be included twice
  // in a row but not from within itself, directly or through others.
  for (const std::u16string& open : sf->includeStack) {
    if (SamePath(open, pathText)) {
      ReportScriptError(sf, 1, u"Include of a file that is already being read");
      return 0;
    }
  }
  if (sf->includeStack.size() >= SCRIPT_INCLUDE_DEPTH) {
    ReportScriptError(sf, 1, u"Include files nested too deeply");
    return 0;
  }
  // A file that cannot be read gives 0 lines and calls no handler, also when
  // an Include names it (the Include restores the outer file name).
  CopyCut(sf->fileName, SCRIPT_TEXT_MAX, name, Length(name));
  int64_t fileSize = GetFileSizeByName(path);
  // The size is checked while still 64 bits wide, before it is narrowed to int. An empty file ends
  // here as well, with 0 lines.
  if (fileSize <= 0 || fileSize > SCRIPT_FILE_LIMIT) return 0;
  int size = static_cast<int>(fileSize);
  void* bytes = ReadWholeFile(path, nullptr, true, fileSize);
  if (!bytes) return 0;
  // Each file keeps its own decoded text, so a nested Include never frees the
  // text of the file that includes it.
  std::u16string text = DecodeText(static_cast<const uint8_t*>(bytes), size);
  std::free(bytes);
  sf->includeStack.push_back(pathText);
  int lines = RunScriptText(sf, text.data(), static_cast<int>(text.size()));
  sf->includeStack.pop_back();
  return lines;
}

}  // namespace

// Returns the length written, 0 on failure with out emptied. A token that does not fit is refused
// whole and reported, while the text of a label is cut to fit. With raw, a "$name" token comes
// back as written; a lone dollar sign is plain text either way.
int GetTokenText(ScriptFile* sf, int n, char16_t* out, int max, bool raw) {
  if (!out || max < 1) return 0;
  out[0] = 0;
  if (!sf || n < 0 || n >= sf->tokenCount) return 0;
  const ScriptToken& t = sf->tokens[static_cast<size_t>(n)];
  if (t.length >= max || t.length >= SCRIPT_TOKEN_LIMIT) {
    if (max > 1) ReportScriptError(sf, n, u"");
    return 0;
  }
  std::memcpy(out, t.start, static_cast<size_t>(t.length) * sizeof(char16_t));
  out[t.length] = 0;
  if (raw || t.length < 2 || out[0] != u'$') return t.length;
  const ScriptLabel* label = TokenLabel(sf, n, out);
  if (!label) {
    out[0] = 0;
    return 0;
  }
  CopyCut(out, max, label->text.data(), label->text.size());
  return static_cast<int>(Length(out));
}

namespace {

// Token n copied into a buffer of SCRIPT_TEXT_MAX characters (cut to fit).
void CopyToken(const ScriptFile* sf, int n, char16_t* buffer) {
  const ScriptToken& t = sf->tokens[static_cast<size_t>(n)];
  CopyCut(buffer, SCRIPT_TEXT_MAX, t.start, static_cast<size_t>(t.length));
}

// Token n as a number read by parse, or the value of the label a "$name"
// token names (0, reported, when there is no such label).
int TokenValue(ScriptFile* sf, int n, int (*parse)(const char16_t* text)) {
  if (!sf || n < 0 || n >= sf->tokenCount) return 0;
  char16_t buffer[SCRIPT_TEXT_MAX];
  CopyToken(sf, n, buffer);
  if (IsLabelToken(buffer)) {
    const ScriptLabel* label = TokenLabel(sf, n, buffer);
    return label ? label->value : 0;
  }
  return parse(buffer);
}

int ParseDecimalText(const char16_t* text) { return ParseDecimal(text, static_cast<int>(Length(text))); }

}  // namespace

int GetTokenNumber(ScriptFile* sf, int n) { return TokenValue(sf, n, ParseDecimalText); }

int GetTokenHex(ScriptFile* sf, int n) { return TokenValue(sf, n, ParseHexText); }

// A bad token index leaves len at 0, so it ends in the same report as a bad k, and the buffer is
// read only where GetTokenText filled it.
char16_t GetTokenChar(ScriptFile* sf, int n, int k) {
  if (!sf) return 0;
  char16_t buffer[SCRIPT_TOKEN_LIMIT];
  int len = 0;
  if (n >= 0 && n < sf->tokenCount) len = GetTokenText(sf, n, buffer, SCRIPT_TOKEN_LIMIT);
  if (k < 0 || k >= len) {
    ReportScriptError(sf, n, u"Character index out of range");
    return 0;
  }
  return buffer[k];
}

// Reads the digits after the first lower-case x and stops at the first character that is not a hex
// digit: 0x1F gives 31, and text without an x gives 0. Beyond eight digits only the low 32 bits
// remain.
int ParseHexText(const char16_t* text) {
  if (!text) return 0;
  const char16_t* x = text;
  while (*x && *x != u'x') ++x;
  if (!*x || !x[1]) return 0;
  uint32_t value = 0;
  for (const char16_t* p = x + 1; HexDigit(*p) >= 0; ++p) value = value * 16 + static_cast<uint32_t>(HexDigit(*p));
  return static_cast<int>(value);
}

// Returns the new label's index, -1 for missing or empty input, or -100 - index when the name
// exists: a duplicate of label 3 gives -103. The first definition stays unchanged.
int AddLabel(ScriptFile* sf, const char16_t* name, const char16_t* valueText) {
  if (!sf || !name || !name[0] || !valueText || !valueText[0]) return -1;
  int existing = FindLabel(sf, name);
  if (existing >= 0) return -100 - existing;
  size_t len = Length(valueText);
  uint32_t value = 0;
  size_t k = 0;
  if (len >= 3 && valueText[0] == u'0' && valueText[1] == u'x') {
    value = static_cast<uint32_t>(ParseHexText(valueText));
    k = 2;
    while (k < len && HexDigit(valueText[k]) >= 0) ++k;
  } else {
    int consumed = 0;
    value = static_cast<uint32_t>(ParseDecimal(valueText, static_cast<int>(len), &consumed));
    k = static_cast<size_t>(consumed);
  }
  // Adds or subtracts the decimal terms after the first number: 0x10+5-3 gives 16 + 5 - 3 = 18.
  // Other characters between terms are passed over. The unsigned arithmetic wraps on overflow
  // instead of being undefined.
  for (; k < len; ++k) {
    char16_t sign = valueText[k];
    if (sign != u'+' && sign != u'-') continue;
    size_t d = k + 1;
    while (d < len && valueText[d] == u' ') ++d;
    uint32_t term = 0;
    while (d < len && IsDigit(valueText[d])) term = term * 10 + static_cast<uint32_t>(valueText[d++] - u'0');
    value = sign == u'+' ? value + term : value - term;
    // Leaves k on the last character used, because the loop's own step moves on to the next one.
    k = d - 1;
  }
  ScriptLabel label;
  label.name = name;
  label.text = valueText;
  label.value = static_cast<int32_t>(value);
  sf->labels.push_back(std::move(label));
  return static_cast<int>(sf->labels.size()) - 1;
}

int FindLabel(const ScriptFile* sf, const char16_t* name) {
  if (!sf || !name) return -1;
  for (size_t k = 0; k < sf->labels.size(); ++k) {
    if (sf->labels[k].name == name) return static_cast<int>(k);
  }
  return -1;
}

// The buffer is both input and output: it holds the label's name on entry and its text on return.
// For an unknown name the result is 0 and the name stays in it.
int GetLabelText(const ScriptFile* sf, char16_t* buffer, int capacity) {
  if (!buffer || capacity < 1) return 0;
  int index = FindLabel(sf, buffer);
  if (index < 0) return 0;
  const std::u16string& text = sf->labels[static_cast<size_t>(index)].text;
  CopyCut(buffer, capacity, text.data(), text.size());
  return static_cast<int>(Length(buffer));
}

// The error fields are filled before the handler runs, since it receives only the ScriptFile.
// Without a handler they stay as they were. The guard is shared by all ScriptFiles, so an error
// raised inside any handler is dropped.
void ReportScriptError(ScriptFile* sf, int code, const char16_t* text) {
  if (!sf || gScriptErrorGuard > 0 || !sf->errorHandler) return;
  ++gScriptErrorGuard;
  if (!text) text = u"";
  size_t len = Length(text);
  if (len < SCRIPT_TEXT_MAX) {
    CopyCut(sf->errorText, SCRIPT_TEXT_MAX, text, len);
  } else {
    FormatN(SCRIPT_TEXT_MAX, sf->errorText, u"String Too Long %32s", text);
  }
  sf->errorLine = sf->lineNumber;
  sf->errorCode = code;
  sf->errorHandler(sf);
  --gScriptErrorGuard;
}

int LoadLanguageFile(const char16_t* name) {
  ClearLanguageTable(gLanguageTable);
  ScriptFile sf;
  // The empty handler swallows every statement that is not a built-in directive; the LanguageText
  // directives fill the table. No error handler is set, so errors in the file pass silently.
  SetScriptLineHandler(&sf, [](ScriptFile*) {});
  return LoadScriptFile(&sf, name, false);
}

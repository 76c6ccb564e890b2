#pragma once
#include <cstdint>

// Language texts.
//
// Every user-visible text is written in the code as "@", its decimal id,
// "@" and the default (English) wording: u"@2130@Exit the game?". A language
// file stores translations by id in the one global table gLanguageTable, and
// the printf engine resolves every format and every string argument through
// it. A translation is used only when its conversions ("%d", "%s", ...) are
// the same as the default's, in the same order; otherwise the default wording
// is shown.
//
// Text id form: a text is numbered when its first character is "@" and its
// second a decimal digit; the id is the number after the first "@"; the
// default part is everything after the second "@" (empty when that "@" ends
// the text). A numbered text without a second "@" is not split.
//
// Ids run from 0 to MAX_LANGUAGE_TEXT_ID; larger ids are refused, so that a
// stray number in a language file cannot make the table allocate gigabytes.

constexpr int32_t MAX_LANGUAGE_TEXT_ID = 100000;

// A default part handed out by ResolveTextId.
struct LanguageScratchText {
  char16_t* text = nullptr;  // owned
  int32_t capacity = 0;      // in characters
};

// One translation.
struct LanguageText {
  char16_t* text = nullptr;  // owned; null when the id has no translation
  int32_t capacity = 0;      // in characters
  int32_t specsChecked = 0;  // 1 once its conversions were found to match
};

struct LanguageTable {
  // Scratch texts handed out since the last formatting call.
  int32_t scratchCount = 0;
  int32_t scratchCapacity = 0;
  LanguageScratchText* scratch = nullptr;
  // Translations indexed by id; used is one more than the highest id stored.
  int32_t used = 0;
  int32_t capacity = 0;
  LanguageText* texts = nullptr;

  LanguageTable() = default;
  ~LanguageTable();
  LanguageTable(const LanguageTable&) = delete;
  LanguageTable& operator=(const LanguageTable&) = delete;
};

// The language table of the game.
extern LanguageTable gLanguageTable;

// Stores a copy of text under id, or, when id is negative, under the first id
// from `from` on that has no text (growing the table when none is free).
// Replacing a translation makes it subject to the conversion check again.
// Returns the id, or -1 when nothing was stored: a null text, an id (or, for
// a negative id, a free id) above MAX_LANGUAGE_TEXT_ID, or an allocation
// failure. trackChange is accepted for the script reader and has no effect.
int32_t AddLanguageText(LanguageTable& table, const char16_t* text, int32_t from, int32_t id,
                        bool trackChange);

// The stored text of id, or null when id is out of range or has no text.
const char16_t* GetLanguageText(const LanguageTable& table, int32_t id);

// The id of a numbered text; -1 when the text is not numbered, or when the id
// is not below the table's capacity and allowBeyond is not set. Ids too large
// for 32 bits read as INT32_MAX.
int32_t ParseTextId(const LanguageTable& table, const char16_t* text, bool allowBeyond);

// A text that is not numbered (or null) is returned unchanged. With
// checkSpecs, a numbered text whose id has a translation with matching
// conversions gives that translation. Otherwise a numbered text gives its
// default part, copied into a scratch text that stays valid until the next
// formatting call has finished with it (a scratch text may itself be passed
// to that call); a numbered text without a second "@" is returned unchanged.
const char16_t* ResolveTextId(LanguageTable& table, const char16_t* text, bool checkSpecs);

// Makes every scratch text free for reuse (their buffers are kept); called at
// the start of every formatting call.
void ResetScratchTexts(LanguageTable& table);

// Frees every text and scratch buffer and sets all counts to 0.
void ClearLanguageTable(LanguageTable& table);

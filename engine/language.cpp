/*
 * Keeps a table of texts addressed by number and turns strings of the form "@12@Hello" into the
 * text to show. AddLanguageText fills the slots. ResolveTextId gives slot 12 when its format
 * conversions agree with the caller's string, and otherwise a copy of the default part "Hello".
 * Those copies sit in scratch buffers that ResetScratchTexts hands out again, so a resolved
 * default must not be kept past a reset.
 */
#include "engine/language.h"

#include <cstddef>
#include <new>

#include "engine/grow_array.h"
#include "engine/printf.h"
#include "engine/wide.h"

LanguageTable gLanguageTable;

namespace {

constexpr int32_t SCRATCH_GROWTH = 10;
constexpr int32_t TEXT_GROWTH = 100;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The order of tests keeps an empty string from being read past its terminator.
bool IsNumbered(const char16_t* text) {
  return text != nullptr && text[0] == u'@' && IsDigit(text[1]);
}

// Index of the "@" that ends the id, or -1.
int32_t SecondAt(const char16_t* text) {
  for (int32_t i = 1; text[i] != 0; ++i) {
    if (text[i] == u'@') {
      return i;
    }
  }
  return -1;
}

bool GrowTexts(LanguageTable& table, int32_t id) {
  if (id < table.capacity) {
    return true;
  }
  return GrowArray(table.texts, table.capacity, table.capacity, id + TEXT_GROWTH, TEXT_GROWTH);
}

// Starting at or beyond `used` gives that id itself: with 10 used, from 50 gives 50, leaving a gap
// of empty slots.
int32_t FirstFreeId(const LanguageTable& table, int32_t from) {
  int32_t id = from < 0 ? 0 : from;
  while (id < table.used && table.texts[id].text != nullptr) {
    ++id;
  }
  return id;
}

// Whether the conversions of a and b agree kind by kind.
bool SpecsAgree(const char16_t* a, const char16_t* b) {
  FormatSpec specsA[MAX_FORMAT_SPECS];
  FormatSpec specsB[MAX_FORMAT_SPECS];
  const int32_t countA = ParseFormatSpecs(a, specsA);
  const int32_t countB = ParseFormatSpecs(b, specsB);
  // Zero and negative counts are treated alike, as nothing to compare.
  if (countA <= 0 && countB <= 0) {
    return true;
  }
  if (countA != countB) {
    return false;
  }
  for (int32_t i = 0; i < countA; ++i) {
    if (specsA[i].kind != specsB[i].kind) {
      return false;
    }
  }
  return true;
}

// The next scratch text with room for `length` characters and a terminator;
// null when memory runs out.
LanguageScratchText* NextScratch(LanguageTable& table, int32_t length) {
  if (table.scratchCount == table.scratchCapacity &&
      !GrowArray(table.scratch, table.scratchCapacity, table.scratchCapacity,
                 table.scratchCapacity + SCRATCH_GROWTH, SCRATCH_GROWTH)) {
    return nullptr;
  }
  LanguageScratchText& entry = table.scratch[table.scratchCount];
  if (entry.capacity < length + 1) {
    char16_t* text = new (std::nothrow) char16_t[static_cast<size_t>(length) + 1];
    if (text == nullptr) {
      return nullptr;
    }
    // The old buffer goes only once the new one exists, so a failed allocation leaves the entry
    // usable.
    delete[] entry.text;
    entry.text = text;
    entry.capacity = length + 1;
  }
  ++table.scratchCount;
  return &entry;
}

}  // namespace

LanguageTable::~LanguageTable() { ClearLanguageTable(*this); }

int32_t AddLanguageText(LanguageTable& table, const char16_t* text, int32_t from, int32_t id,
                        bool /*trackChange*/) {
  if (text == nullptr) {
    return -1;
  }
  if (id < 0) {
    id = FirstFreeId(table, from);
  }
  // The limit is tested first, so an id above it never grows the table.
  if (id > MAX_LANGUAGE_TEXT_ID || !GrowTexts(table, id)) {
    return -1;
  }
  const int32_t length = WideLength(text);
  LanguageText& entry = table.texts[id];
  if (entry.text == nullptr || entry.capacity < length + 1) {
    char16_t* copy = new (std::nothrow) char16_t[static_cast<size_t>(length) + 1];
    if (copy == nullptr) {
      return -1;
    }
    delete[] entry.text;
    entry.text = copy;
    entry.capacity = length + 1;
  }
  // The caller may pass the slot's own text, which already fits and needs no copy.
  if (entry.text != text) {
    WideCopy(entry.text, text);
  }
  // The new text may hold other conversions, so an earlier agreement no longer counts.
  entry.specsChecked = 0;
  if (table.used < id + 1) {
    table.used = id + 1;
  }
  return id;
}

const char16_t* GetLanguageText(const LanguageTable& table, int32_t id) {
  if (id < 0 || id >= table.used) {
    return nullptr;
  }
  return table.texts[id].text;
}

int32_t ParseTextId(const LanguageTable& table, const char16_t* text, bool allowBeyond) {
  if (!IsNumbered(text)) {
    return -1;
  }
  int64_t id = 0;
  for (int32_t i = 1; IsDigit(text[i]); ++i) {
    id = id * 10 + (text[i] - u'0');
    // Clamping at each digit keeps a long run of digits from overflowing the 64-bit value.
    if (id > INT32_MAX) {
      id = INT32_MAX;
    }
  }
  // The bound is the capacity, not `used`, so a returned id may still name an empty slot.
  if (id >= table.capacity && !allowBeyond) {
    return -1;
  }
  return static_cast<int32_t>(id);
}

// The result may be the caller's pointer, a table text or a scratch text, so the caller must not
// free it.
const char16_t* ResolveTextId(LanguageTable& table, const char16_t* text, bool checkSpecs) {
  if (!IsNumbered(text)) {
    return text;
  }
  if (checkSpecs) {
    const int32_t id = ParseTextId(table, text, false);
    if (id >= 0 && id < table.used && table.texts[id].text != nullptr) {
      LanguageText& entry = table.texts[id];
      if (entry.specsChecked != 0) {
        return entry.text;
      }
      if (SpecsAgree(text, entry.text)) {
        entry.specsChecked = 1;
        return entry.text;
      }
    }
  }
  const int32_t secondAt = SecondAt(text);
  if (secondAt < 0) {
    return text;
  }
  // For "@12@Hello" the second "@" is at 3 and the default starts at 4.
  const char16_t* defaultPart = text + secondAt + 1;
  LanguageScratchText* scratch = NextScratch(table, secondAt + 1 + WideLength(defaultPart));
  if (scratch == nullptr) {
    // Out of memory: the default part of the caller's own text serves as well.
    return defaultPart;
  }
  WideCopy(scratch->text, defaultPart);
  return scratch->text;
}

void ResetScratchTexts(LanguageTable& table) { table.scratchCount = 0; }

void ClearLanguageTable(LanguageTable& table) {
  // Runs to the capacity because entries past the count keep their buffers after a reset.
  for (int32_t i = 0; i < table.scratchCapacity; ++i) {
    delete[] table.scratch[i].text;
  }
  delete[] table.scratch;
  table.scratch = nullptr;
  table.scratchCount = 0;
  table.scratchCapacity = 0;
  for (int32_t i = 0; i < table.capacity; ++i) {
    delete[] table.texts[i].text;
  }
  delete[] table.texts;
  table.texts = nullptr;
  table.used = 0;
  table.capacity = 0;
}

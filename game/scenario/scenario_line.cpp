/*
 * Cuts one line of a scenario file into fields and reads those fields as text, as numbers or as
 * DATA names. SplitScenarioLine copies the line into the ScenarioLine and records each field as a
 * pointer into that copy and a length, so the accessors work without splitting again. Value passes
 * the trimmed field to LookupSymbol, which searches the names stored by AddSymbol before it tries
 * a decimal number. A DATA name must therefore be added before the lines that use it are read.
 */
#include "game/scenario/scenario_keywords.h"

#include "engine/text_lines.h"

#include <algorithm>

namespace {

int Length(const char16_t* text) {
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// Control characters count as blanks too, so a carriage return or tab left at the end of a field
// is trimmed with the spaces.
bool IsTrailingBlank(char16_t c) { return c == u' ' || c < 32; }

}  // namespace

void AddSymbol(SymbolTable* table, const char16_t* name, int32_t value) {
  if (table == nullptr || name == nullptr || table->count >= SCENARIO_SYMBOL_MAX) return;
  const int n = Length(name);
  if (n == 0 || n >= SCENARIO_SYMBOL_CHARS) return;
  // The extra character is the terminator; n is at most 39 here, so name and terminator fit the 40
  // characters of an entry.
  std::copy(name, name + n + 1, table->names[table->count]);
  table->values[table->count] = value;
  ++table->count;
}

int32_t LookupSymbol(const SymbolTable* table, const char16_t* text) {
  if (text == nullptr) return 0;
  const std::u16string_view wanted(text);
  if (table != nullptr) {
    // The count is held to the array size so that the search cannot run past the table.
    const uint32_t count = std::min<uint32_t>(table->count, SCENARIO_SYMBOL_MAX);
    for (uint32_t i = 0; i < count; ++i) {
      if (table->names[i][0] != text[0]) continue;  // most names differ at once
      if (wanted == std::u16string_view(table->names[i])) return table->values[i];
    }
  }
  return ParseDecimal(text, static_cast<int>(wanted.size()));
}

void SplitScenarioLine(const char16_t* line, int length, ScenarioLine* out, const char16_t* separators,
                       int maxFields) {
  length = std::clamp(length, 0, SCENARIO_LINE_MAX);
  maxFields = std::clamp(maxFields, 1, SCENARIO_FIELD_MAX);
  const std::u16string_view stops(separators);
  auto isSeparator = [&stops](char16_t c) { return stops.find(c) != std::u16string_view::npos; };
  out->text.assign(line, static_cast<size_t>(length));
  out->count = 0;
  const char16_t* text = out->text.data();
  // One leading separator is skipped, so "/DATE,5" has DATE as field 0, while a second one in
  // ",,A" makes field 0 empty.
  int start = (length > 0 && isSeparator(text[0])) ? 1 : 0;
  while (out->count < maxFields) {
    int end = start;
    while (end < length && !isSeparator(text[end])) ++end;
    out->starts[out->count] = text + start;
    out->lengths[out->count] = end - start;
    ++out->count;
    // A field that reaches the end of the line is the last one. "A,,B/" gives "A", "", "B" and "",
    // because the final separator opens an empty field at the end.
    if (end >= length) break;
    start = end + 1;
  }
}

std::u16string ScenarioLine::Text(int i) const {
  if (i < 0 || i >= count) return {};
  int n = lengths[i];
  while (n > 0 && IsTrailingBlank(starts[i][n - 1])) --n;
  n = std::min(n, SCENARIO_FIELD_TEXT_MAX);
  return std::u16string(starts[i], static_cast<size_t>(n));
}

int32_t ScenarioLine::Value(int i) const {
  if (i < 0 || i >= count) return 0;
  // Text removes trailing blanks first, so "USA " finds the name USA; a leading blank stays and
  // keeps a name from matching.
  return LookupSymbol(symbols, Text(i).c_str());
}

int32_t ScenarioLine::Number(int i) const {
  if (i < 0 || i >= count) return 0;
  return ParseDecimal(starts[i], lengths[i]);
}

std::u16string ScenarioLine::RestOfLine() const {
  if (count < 2) return {};
  const char16_t* begin = starts[1];
  // The end comes from the whole text, not from a field length, so characters beyond the field
  // limit are included.
  const char16_t* end = text.data() + text.size();
  while (end > begin && IsTrailingBlank(end[-1])) --end;
  return std::u16string(begin, end);
}

std::u16string_view ScenarioLine::Keyword() const {
  if (count < 1) return {};
  int n = lengths[0];
  while (n > 0 && IsTrailingBlank(starts[0][n - 1])) --n;
  return std::u16string_view(starts[0], static_cast<size_t>(n));
}

bool ScenarioLine::Is(const char16_t* keyword) const { return count > 0 && Keyword() == keyword; }

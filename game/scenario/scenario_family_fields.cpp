/*
 * Reports faulty lines and reads the variable-length tails of scenario lines for the keyword
 * handlers. All three functions work on the fields already split into the line and keep no state
 * between calls.
 */
#include "game/scenario/scenario_family_fields.h"

#include <string>
#include <vector>

#include "game/scenario/scenario_list.h"

void ReportBadLine(const ScenarioLine& line, const char16_t* error) {
  std::vector<std::u16string> fields;
  for (int i = 0; i < line.count; ++i) fields.emplace_back(line.starts[i], static_cast<size_t>(line.lengths[i]));
  ReportDataFileError(line.fileName.c_str(), line.lineNumber, error, fields);
}

bool EndsValueList(const ScenarioLine& line, int i) {
  // A missing field is not an end marker, so callers must test the field count themselves. An
  // empty or blank field also gives false.
  if (i < 0 || i >= line.count) return false;
  const char16_t* at = line.starts[i];
  int n = line.lengths[i];
  int k = 0;
  while (k < n && at[k] == u' ') ++k;
  return k < n && (at[k] == u'e' || at[k] == u'/');
}

void ReadGiftStopLists(const ScenarioLine& line, int first, int16_t* nations, int nationMax,
                       int16_t* areas, int areaMax) {
  // The fields 1 5 2 10 11 give nations {5} and areas {10, 11}. List mode is never left, so a
  // later 1 or 2 is an area.
  int nationCount = 0;
  int areaCount = 0;
  bool listMode = false;
  int i = first;
  while (i < line.count) {
    const int32_t value = line.Value(i);
    if (listMode) {
      if (areaCount < areaMax) areas[areaCount++] = static_cast<int16_t>(value);
      ++i;
    } else if (value == 1) {
      const int32_t nation = line.Value(i + 1);
      if (nationCount < nationMax) nations[nationCount++] = static_cast<int16_t>(nation);
      i += 2;
    } else if (value == 2) {
      listMode = true;
      ++i;
    } else {
      break;
    }
  }
}

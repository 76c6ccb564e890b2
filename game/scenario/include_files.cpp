/*
 * Makes two spellings of a data file name compare equal, builds the file's path and ends the
 * program when it cannot be loaded. Because the stack compares keys, a file opened as "A/b.txt" is
 * found again under "a\B.TXT".
 */
#include "game/scenario/include_files.h"

#include "engine/files.h"
#include "engine/printf.h"
#include "game/scenario/scenario_hooks.h"

char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

std::u16string ToLowerAscii(std::u16string text) {
  for (char16_t& c : text) c = LowerAscii(c);
  return text;
}

std::u16string IncludeKey(const std::u16string& name) {
  std::u16string key = ToLowerAscii(name);
  for (char16_t& c : key) {
    if (c == u'/') c = u'\\';
  }
  return key;
}

bool ReadingStack::Contains(const std::u16string& name) const {
  const std::u16string key = IncludeKey(name);
  for (const File& open : files_) {
    if (open.key == key) return true;
  }
  return false;
}

std::u16string DataFilePath(const std::u16string& name) {
  char16_t path[PATH_CHARACTERS] = {};
  // A failed build gives an empty path, which StopCannotLoad takes as its cue to print the name
  // instead.
  if (!BuildPath(path, PATH_CHARACTERS, FOLDER_DATA, u"%s", name.c_str())) return {};
  return path;
}

void StopCannotLoad(const std::u16string& path, const std::u16string& name) {
  char16_t message[FORMAT_BUFFER_SIZE];
  FormatToBuffer(message, u"Error: Fatal can't load %s", path.empty() ? name.c_str() : path.c_str());
  gScenarioHooks.FatalStop(message);
}

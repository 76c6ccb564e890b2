/*
 * Keeps one log file open at a time in sLog and writes narrow text lines to it. OpenProductionLog
 * closes the previous file first, and while sLog holds no file ProductionLogLine drops its line,
 * so callers need not check. Paths are built as wide text from the install and data folder names.
 */
#include "ai/shared/production/production_log.h"

#include <cstdio>

#include "engine/files.h"
#include "engine/language.h"
#include "engine/wide.h"

namespace {

FileHandle sLog = INVALID_FILE_HANDLE;

std::u16string Widen(const char* text) {
  std::u16string out;
  // The step through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (const char* c = text; *c != 0; ++c) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
  return out;
}

// The data folder's name with the platform's separator.
std::u16string DataFolder() {
  std::u16string folder(gInstallFolder, WideLength(gInstallFolder));
  std::u16string kind(FolderOfKind(FOLDER_DATA));
  if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') folder.push_back(u'/');
  folder += kind;
  for (char16_t& c : folder) {
    if (c == u'\\') c = u'/';
  }
  return folder;
}

}  // namespace

std::u16string ProductionLogPath(uint32_t player, uint32_t turn) {
  char name[64];
  // Player 1 on turn 3 gives /debug/p01turn3.txt; the player is padded to two digits, the turn is
  // not.
  std::snprintf(name, sizeof name, "/debug/p%2.2uturn%u.txt", player, turn);
  return DataFolder() + Widen(name);
}

bool OpenProductionLog(uint32_t player, uint32_t turn) {
  CloseProductionLog();
  // Creating the file fails when the debug folder is missing: nothing is
  // logged then.
  sLog = OpenFileForWrite(ProductionLogPath(player, turn).c_str());
  return sLog != INVALID_FILE_HANDLE;
}

void CloseProductionLog() {
  if (sLog != INVALID_FILE_HANDLE) CloseFile(sLog);
  sLog = INVALID_FILE_HANDLE;
}

bool ProductionLogOpen() { return sLog != INVALID_FILE_HANDLE; }

void ProductionLogLine(const std::string& line) {
  if (sLog == INVALID_FILE_HANDLE) return;
  const std::string text = line + "\r\n";
  WriteToFile(sLog, text.data(), static_cast<int64_t>(text.size()));
}

std::string NarrowName(const char16_t* name) {
  std::string out;
  if (name == nullptr) return out;
  // A numbered text ("@394@Infantry") logs its words.
  name = ResolveTextId(gLanguageTable, name, true);
  if (name == nullptr) return out;
  // A character stored as a surrogate pair gives two question marks.
  for (const char16_t* c = name; *c != 0; ++c) out.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
  return out;
}

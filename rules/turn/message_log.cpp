/*
 * Keeps the fixed-size message log and the growing list of event messages. Log lines live inside
 * their block and push out the oldest, while list entries own heap copies of their texts until
 * ClearMessages or the destructor frees them. Changes through AddMessage and SetMessageValue also
 * refresh an open event pop-up.
 */
#include "rules/turn/message_log.h"

#include <cstdlib>
#include <cstring>

#include "engine/screens.h"
#include "engine/wide.h"
#include "game/records/records.h"
#include "rules/turn/main_loop.h"

namespace {

constexpr int32_t kEventPopupScreen = 27;
constexpr int32_t kGrowthStep = 1000;

void RefreshEventPopupWhenShown() {
  if (GetScreenLayerById(kEventPopupScreen) > 0) {
    RefreshScreen(kEventPopupScreen, false);
    gMapDirty = 1;
  }
}

}  // namespace

MessageList gMessageList;

void AddLogLine(const char16_t* text) {
  MessageLog& log = gMessageLog;
  uint32_t count = log.count;
  if (count >= MESSAGE_LOG_LINES) {
    std::memmove(log.lines[0], log.lines[1], sizeof(log.lines[0]) * (MESSAGE_LOG_LINES - 1));
    count = MESSAGE_LOG_LINES - 1;
  }
  char16_t* line = log.lines[count];
  int32_t n = 0;
  if (text != nullptr) {
    for (; n < static_cast<int32_t>(MESSAGE_LOG_LINE_CHARS) - 1 && text[n] != 0; ++n) line[n] = text[n];
  }
  line[n] = 0;
  log.count = static_cast<uint16_t>(count + 1);
}

void BoundMessageLog(MessageLog& log) {
  if (log.count > MESSAGE_LOG_LINES) log.count = MESSAGE_LOG_LINES;
  for (auto& line : log.lines) line[MESSAGE_LOG_LINE_CHARS - 1] = 0;
}

MessageList::~MessageList() {
  for (int32_t i = 0; i < count; ++i) std::free(entries[i].text);
  std::free(entries);
}

int32_t GrowMessageList(int32_t n) {
  MessageList& list = gMessageList;
  if (n <= list.capacity) return list.capacity;
  auto* grown = static_cast<MessageEntry*>(std::calloc(static_cast<size_t>(n), sizeof(MessageEntry)));
  if (grown == nullptr) return list.capacity;
  // The old entries are freed only after the copy, so a failed allocation leaves the list intact.
  // Growth moves the entries but not their texts: entry pointers become invalid, text pointers
  // stay good.
  if (list.count > 0) std::memcpy(grown, list.entries, sizeof(MessageEntry) * static_cast<size_t>(list.count));
  std::free(list.entries);
  list.entries = grown;
  list.capacity = n;
  return n;
}

int32_t AddMessage(const char16_t* text) {
  MessageList& list = gMessageList;
  // Capacity rises in steps of 1000, so the 1001st message grows it to 2000. A failed allocation
  // is tried once more.
  for (int attempt = 0; list.count >= list.capacity && attempt < 2; ++attempt) {
    GrowMessageList(list.capacity + kGrowthStep);
  }
  if (list.count >= list.capacity) {
    RefreshEventPopupWhenShown();
    return -1;
  }
  const int32_t length = WideLength(text);
  auto* copy = static_cast<char16_t*>(std::malloc(sizeof(char16_t) * static_cast<size_t>(length + 1)));
  MessageEntry& entry = list.entries[list.count];
  std::memset(entry.values, 0, sizeof entry.values);
  int32_t result = -1;
  if (copy != nullptr) {
    if (length > 0) std::memcpy(copy, text, sizeof(char16_t) * static_cast<size_t>(length));
    copy[length] = 0;
    entry.text = copy;
    if (length > list.longest) list.longest = length;
    // The count rises only once the copy exists; if it fails, the slot stays free for the next
    // message.
    result = list.count;
    ++list.count;
  }
  RefreshEventPopupWhenShown();
  return result;
}

int32_t SetMessageValue(int32_t entry, int32_t k, uint32_t value) {
  MessageList& list = gMessageList;
  if (entry >= 0 && entry < list.count && k >= 0 && k < 4) list.entries[entry].values[k] = value;
  RefreshEventPopupWhenShown();
  return 0;
}

const char16_t* GetMessageText(int32_t entry) {
  const MessageList& list = gMessageList;
  if (entry < 0 || entry >= list.count) return nullptr;
  return list.entries[entry].text;
}

void ClearMessages() {
  MessageList& list = gMessageList;
  for (int32_t i = 0; i < list.count; ++i) std::free(list.entries[i].text);
  std::free(list.entries);
  // Resetting pointer and counts lets AddMessage start again from nothing and keeps the destructor
  // from freeing the texts twice.
  list.entries = nullptr;
  list.count = 0;
  list.capacity = 0;
  list.longest = 0;
}

void FreeMessages() { ClearMessages(); }

#pragma once
// The two text stores that tell the player what the rules did.
//
// The message log (gMessageLog, inside the game-state block) is the game's
// running log of at most 400 lines of 79 characters: it is saved with the
// game and travels with the block to network peers. The event message list
// (gMessageList, not saved) holds the texts the player must see now: the
// frame pump opens the event pop-up (screen 27) while it is not empty, and
// the pop-up empties it when it closes. Each entry carries four values that
// the pop-up may use (0 when appended).

#include <cstdint>

struct MessageLog;

// Appends one line to the message log, dropping the oldest line when 400 are
// held. The text is cut to 79 characters.
void AddLogLine(const char16_t* text);

// Makes a message log taken from a save or a peer safe to use: the count is
// held to 400 and every line ends within its 80 characters.
void BoundMessageLog(MessageLog& log);

struct MessageEntry {
  char16_t* text;      // owned by the list
  uint32_t values[4];
};
static_assert(sizeof(MessageEntry::values) == 16);

struct MessageList {
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t longest = 0;  // the longest text appended since the list was emptied
  MessageEntry* entries = nullptr;

  MessageList() = default;
  MessageList(const MessageList&) = delete;
  MessageList& operator=(const MessageList&) = delete;
  ~MessageList();
};

extern MessageList gMessageList;

// Appends a copy of the text; the new entry's index, or -1 when the list
// cannot grow or the copy cannot be made.
int32_t AddMessage(const char16_t* text);
// Sets value k (0..3) of an existing entry; anything out of range changes
// nothing. Returns 0.
int32_t SetMessageValue(int32_t entry, int32_t k, uint32_t value);
// The entry's text; null for an entry outside 0 .. count - 1.
const char16_t* GetMessageText(int32_t entry);
// Makes room for n entries; returns the capacity (unchanged when n is not
// above it or the room cannot be had).
int32_t GrowMessageList(int32_t n);
// Frees every text and the entries; count, capacity and longest become 0.
void ClearMessages();
void FreeMessages();

#pragma once
#include <cstdint>

#include "engine/wide.h"

// A small growable wide-text buffer owned by its holder. It only grows:
// growing allocates a new zero-filled buffer, keeps the old content and
// frees the old buffer, so pointers into the buffer taken before a grow are
// no longer valid afterwards. When an allocation fails the buffer keeps its
// old capacity and content, and the operations report the old capacity.
struct WideTextBuffer {
  int32_t capacity = 0;       // in characters
  char16_t* buffer = nullptr;  // capacity characters; null while capacity is 0

  WideTextBuffer() = default;
  ~WideTextBuffer();
  WideTextBuffer(const WideTextBuffer&) = delete;
  WideTextBuffer& operator=(const WideTextBuffer&) = delete;
  WideTextBuffer(WideTextBuffer&& other) noexcept;
  WideTextBuffer& operator=(WideTextBuffer&& other) noexcept;

  // Frees the buffer; the capacity becomes 0.
  void FreeTextBuffer();

  // When n exceeds the capacity, a new zero-filled buffer of n characters
  // replaces the old one, keeping its content. Returns the capacity.
  int32_t GrowTextBuffer(int32_t n);

  // Grows to the source's capacity and copies its whole content. Returns the
  // capacity (copying nothing when the buffer could not grow).
  int32_t CopyTextBuffer(const WideTextBuffer& source);

  // For a text of 1 to 2047 characters: grows to its length + 1 and copies it
  // with its terminator. Other texts (null, empty, 2048 characters or more)
  // change nothing. Returns the capacity.
  int32_t SetBufferText(const char16_t* text);

  // Grows to n characters and returns the buffer; null when the buffer could
  // not reach n characters (or n is below 1).
  char16_t* StringPoolAlloc(int32_t n);
};

// The engine's string pool: scratch space handed out by StringPoolAlloc, for
// instance by AppendFormattedN. Its buffer is replaced whenever it grows, so
// a text kept in it must not be passed to a call that uses the pool.
extern WideTextBuffer gStringPool;

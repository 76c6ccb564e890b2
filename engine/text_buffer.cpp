/*
 * Manages one owned character array together with its capacity. CopyTextBuffer, SetBufferText and
 * StringPoolAlloc grow it through GrowTextBuffer and compare the capacity returned with the one
 * they asked for, which is how a failed allocation shows. Freeing and moving reset pointer and
 * capacity together, so an emptied buffer can be freed again or reused.
 */
#include "engine/text_buffer.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

constexpr int32_t MAX_BUFFER_TEXT = 2047;

bool PointsInto(const char16_t* p, const char16_t* start, int32_t count) {
  // Compared as integers because the order of pointers into different arrays is unspecified.
  const auto address = reinterpret_cast<uintptr_t>(p);
  const auto first = reinterpret_cast<uintptr_t>(start);
  return start != nullptr && address >= first &&
         address < first + static_cast<uintptr_t>(count) * sizeof(char16_t);
}

}  // namespace

WideTextBuffer gStringPool;

WideTextBuffer::~WideTextBuffer() { FreeTextBuffer(); }

WideTextBuffer::WideTextBuffer(WideTextBuffer&& other) noexcept
    : capacity(other.capacity), buffer(other.buffer) {
  other.capacity = 0;
  other.buffer = nullptr;
}

WideTextBuffer& WideTextBuffer::operator=(WideTextBuffer&& other) noexcept {
  // Without this test a self-move would free the buffer and lose the text.
  if (this != &other) {
    FreeTextBuffer();
    capacity = other.capacity;
    buffer = other.buffer;
    other.capacity = 0;
    other.buffer = nullptr;
  }
  return *this;
}

void WideTextBuffer::FreeTextBuffer() {
  delete[] buffer;
  buffer = nullptr;
  capacity = 0;
}

int32_t WideTextBuffer::GrowTextBuffer(int32_t n) {
  if (n <= capacity) {
    return capacity;
  }
  char16_t* grown = new (std::nothrow) char16_t[static_cast<size_t>(n)]();
  if (grown == nullptr) {
    return capacity;
  }
  for (int32_t i = 0; i < capacity; ++i) {
    grown[i] = buffer[i];
  }
  delete[] buffer;
  buffer = grown;
  capacity = n;
  return capacity;
}

int32_t WideTextBuffer::CopyTextBuffer(const WideTextBuffer& source) {
  if (&source == this) {
    return capacity;
  }
  if (GrowTextBuffer(source.capacity) < source.capacity) {
    return capacity;
  }
  for (int32_t i = 0; i < source.capacity; ++i) {
    buffer[i] = source.buffer[i];
  }
  return capacity;
}

int32_t WideTextBuffer::SetBufferText(const char16_t* text) {
  const int32_t length = WideLength(text);
  if (length < 1 || length > MAX_BUFFER_TEXT) {
    return capacity;
  }
  // The text may lie inside this very buffer; growing would free it.
  if (PointsInto(text, buffer, capacity)) {
    // Ascending order matters: the source lies at or after the destination, so each unit is read
    // before it is overwritten. With text at buffer + 3 and length 4, units 3 to 7 move to 0 to 4.
    for (int32_t i = 0; i <= length; ++i) {
      buffer[i] = text[i];
    }
    return capacity;
  }
  if (GrowTextBuffer(length + 1) < length + 1) {
    return capacity;
  }
  WideCopy(buffer, text);
  return capacity;
}

// Successive calls return the start of the same buffer, so a later request shares the space of an
// earlier one, and old content is not cleared.
char16_t* WideTextBuffer::StringPoolAlloc(int32_t n) {
  if (n < 1 || GrowTextBuffer(n) < n) {
    return nullptr;
  }
  return buffer;
}

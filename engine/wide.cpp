/*
 * Walks zero-terminated text one char16_t unit at a time, keeping no state and allocating nothing,
 * so a surrogate pair counts as two.
 */
#include "engine/wide.h"

#include <cstddef>

int32_t WideLength(const char16_t* text) {
  if (text == nullptr) {
    return 0;
  }
  size_t length = 0;
  while (text[length] != 0) {
    ++length;
  }
  return length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
}

char16_t* WideCopy(char16_t* dest, const char16_t* source) {
  if (dest == nullptr) {
    return dest;
  }
  size_t i = 0;
  if (source != nullptr) {
    for (; source[i] != 0; ++i) {
      dest[i] = source[i];
    }
  }
  dest[i] = 0;
  return dest;
}

int32_t WideCopyN(char16_t* dest, int32_t capacity, const char16_t* source) {
  if (dest == nullptr || capacity < 1) {
    return 0;
  }
  int32_t i = 0;
  if (source != nullptr) {
    // Stops one short of capacity to leave room for the terminator: capacity 4 with u"abcdef"
    // copies and returns 3.
    for (; i < capacity - 1 && source[i] != 0; ++i) {
      dest[i] = source[i];
    }
  }
  dest[i] = 0;
  return i;
}

int32_t WideCompare(const char16_t* a, const char16_t* b) {
  static const char16_t kEmpty[1] = {0};
  if (a == nullptr) {
    a = kEmpty;
  }
  if (b == nullptr) {
    b = kEmpty;
  }
  size_t i = 0;
  // Testing only a for the end is enough: if b ends first, its 0 differs from a[i].
  while (a[i] != 0 && a[i] == b[i]) {
    ++i;
  }
  return static_cast<int32_t>(a[i]) - static_cast<int32_t>(b[i]);
}

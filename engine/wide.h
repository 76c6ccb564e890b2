#pragma once
#include <cstdint>

// Wide text helpers. All text of the game is UTF-16 in char16_t units and
// zero-terminated. Write literals with the u prefix: u"@2130@Exit the game?"
// is a const char16_t*.
//
// Every helper treats a null pointer as an empty text.

// Number of characters before the terminator (0 for null). Texts longer
// than INT32_MAX characters report INT32_MAX.
int32_t WideLength(const char16_t* text);

// Copies source with its terminator into dest, which must be large enough;
// returns dest. A null source gives an empty dest; a null dest does nothing.
char16_t* WideCopy(char16_t* dest, const char16_t* source);

// Bounded copy: dest holds capacity characters; at most capacity - 1 are
// copied and dest is always terminated (nothing happens when capacity < 1).
// Returns the number of characters copied.
int32_t WideCopyN(char16_t* dest, int32_t capacity, const char16_t* source);

// Compares by character code: below 0 when a sorts before b, 0 when equal,
// above 0 after.
int32_t WideCompare(const char16_t* a, const char16_t* b);

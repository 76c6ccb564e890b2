#pragma once
#include <cstddef>
#include <cstdint>

// Conversion between the game's wide text (UTF-16) and narrow text, which on
// this system is UTF-8. Malformed input (an unpaired surrogate, a bad UTF-8
// sequence) converts to U+FFFD rather than failing.

// Texts of this many characters or more are refused by ToNarrow and ToWide.
constexpr uint32_t CONVERT_MAX_CHARACTERS = 1024;

// Owns one narrow and one wide buffer, reused from call to call while they
// are long enough and freed with the object. The text a call returns stays
// valid until the next call of the same direction on the same converter.
struct StringConverter {
  char* narrowBuffer = nullptr;
  uint32_t narrowCapacity = 0;  // bytes
  char16_t* wideBuffer = nullptr;
  uint32_t wideCapacity = 0;  // UTF-16 units

  StringConverter() = default;
  ~StringConverter();
  StringConverter(const StringConverter&) = delete;
  StringConverter& operator=(const StringConverter&) = delete;
};

// The UTF-8 form of a wide text in the converter's narrow buffer. Null for
// null, for a text of CONVERT_MAX_CHARACTERS UTF-16 units or more, and when
// memory runs out. A buffer too short for the result is replaced by one of
// the result's length + 8 bytes.
char* ToNarrow(StringConverter& converter, const char16_t* wide);
// The wide form of a UTF-8 text in the converter's wide buffer. Null for
// null, for a text of CONVERT_MAX_CHARACTERS characters (code points) or
// more, and when memory runs out. A buffer too short for the result is
// replaced by one of the result's length + 8 units.
char16_t* ToWide(StringConverter& converter, const char* narrow);

// Converts the UTF-8 text into at most n UTF-16 units (a character that would
// not fit whole is left out) and terminates it. Without a buffer one of
// n + 1 units is taken with std::malloc (release it with std::free). A null
// text stores an empty string into a given buffer. Returns the buffer (null
// when none was given and none could be had).
char16_t* NarrowToWide(const char* narrow, char16_t* buffer, size_t n);
// Converts the wide text into at most n UTF-8 bytes (a character that would
// not fit whole is left out) and terminates it; buffer rules as above, with
// n + 1 bytes.
char* WideToNarrow(const char16_t* wide, char* buffer, size_t n);

#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/rect.h"
#include "engine/wide.h"

// The game's own wide printf.
//
// Every text of the game is built here, never with the C library's
// formatting. The conversions and their width and precision rules are the
// engine's own:
//
//   %%          a "%"
//   %d %i %u    32-bit signed decimal ("-" when negative; flag "+" puts "+"
//               before a value of 0 or more). %u is signed as well.
//   %s %S       a wide string, translated when it is a numbered text
//               ("@id@default") unless given as LiteralText; a null
//               pointer prints nothing
//   %c %C       one character (the low 16 bits of the argument)
//   %<n>@       nothing; consumes no argument
//   %e %E %f %g %G
//               a double: 10 significant digits, written "3.14159", "3.",
//               "0.05", "0.0" for 0; all five behave alike
//   %x %X       "0x" and lower / upper case hexadecimal digits
//
// Flags " ", "+", "-", "0" (the last one wins), a width and ".precision" may
// stand between "%" and the conversion. Width pads to its size: strings with
// spaces on the left (on the right with "-"); every other conversion on the
// left, with "0" when a precision is given, else with spaces. Then the
// precision cuts the text to that many characters ("%2.2d" of 5 gives "05",
// of 123 gives "12"); for a double it sets the number of fraction digits
// (cut without rounding, or extended with "0": "%.2f" of 3 gives "3.00").
// Length modifiers, "*", "o", "p", "n", "F", "a" or any other character make
// the whole format invalid; an invalid format is printed as it stands and
// consumes no argument. A "%" at the very end stays literal.
//
// Output: FormatWide (n, ...) writes at most n - 1 characters and a
// terminator. A conversion that would make the text reach n characters is
// left out whole, and so is the literal text after the last conversion;
// literal text before a conversion is cut at the limit.
//
// Numbered texts: a format or a string argument of the form "@id@default" is
// replaced by the current language's text for the id when that translation
// has the same conversions in the same order, else by its default part.
//
// Arguments are typed. FormatArg converts implicitly from the integer types,
// char16_t, double (and float) and wide strings, so calls read like printf:
//     FormatToBuffer(buffer, u"@854@Combat required in %s", areaName);
// A data text used as a format can never read beyond its arguments:
//   - a missing argument gives an empty conversion text (width and precision
//     still apply: "%3d" with no argument gives three spaces);
//   - a number for %s prints nothing; a string for %d, %c, %x or %f counts
//     as 0 (%c then prints nothing);
//   - an integer for %f is converted to a double, a double for %d, %c or %x
//     is truncated toward zero (clamped to the 32-bit range, NaN as 0);
//   - %d, %c and %x read integers as 32 bits: wider values keep their low
//     32 bits.
//
// The engine is not re-entrant (main thread only): it keeps shared working
// buffers that grow and are reused from call to call. Within that rule any
// string argument is safe: an argument (or the format) may be the output
// buffer itself, gFormatBuffer, or a default text handed out by
// ResolveTextId, since the output is written only when the text is complete.

constexpr int32_t FORMAT_BUFFER_SIZE = 1536;
constexpr int32_t MAX_FORMAT_SPECS = 49;

// Conversion kinds.
enum : int32_t {
  FORMAT_KIND_PERCENT = 0,
  FORMAT_KIND_INTEGER = 5,
  FORMAT_KIND_STRING = 6,
  FORMAT_KIND_CHAR = 7,
  FORMAT_KIND_IGNORED = 8,
  FORMAT_KIND_FLOAT = 9,
  FORMAT_KIND_HEX = 10,
  FORMAT_KIND_HEX_UPPER = 11,
};

// Flags of a conversion.
enum : int32_t {
  FORMAT_FLAG_NONE = 0,
  FORMAT_FLAG_MINUS = 1,
  FORMAT_FLAG_PLUS = 2,
  FORMAT_FLAG_ZERO = 3,
  FORMAT_FLAG_SPACE = 4,
};

// One parsed conversion.
struct FormatSpec {
  int32_t kind;       // FORMAT_KIND_...
  int32_t ordinal;    // 0-based index among the specs
  int32_t flag;       // FORMAT_FLAG_...
  int32_t width;      // 0 = none
  int32_t precision;  // 0 = none
  int32_t start;      // index of its "%" in the format
  int32_t end;        // index of its conversion character; for "%%" the first "%"
};
static_assert(sizeof(FormatSpec) == 28);

// A string argument shown as it stands, never looked up as a numbered text:
// for texts a player typed (names of saved games, of players).
//     FormatN(n, out, u"@1095@Saved game %s", LiteralText{name});
struct LiteralText {
  const char16_t* text;
};

// One typed argument.
struct FormatArg {
  enum class Type : int32_t { Integer, Double, String };

  Type type;
  union {
    int64_t integer;
    double real;
    const char16_t* text;
  };
  bool literal = false;  // a string not to be translated

  constexpr FormatArg(int value) : type(Type::Integer), integer(value) {}
  constexpr FormatArg(unsigned value) : type(Type::Integer), integer(value) {}
  constexpr FormatArg(long value) : type(Type::Integer), integer(value) {}
  constexpr FormatArg(unsigned long value)
      : type(Type::Integer), integer(static_cast<int64_t>(value)) {}
  constexpr FormatArg(long long value) : type(Type::Integer), integer(value) {}
  constexpr FormatArg(unsigned long long value)
      : type(Type::Integer), integer(static_cast<int64_t>(value)) {}
  constexpr FormatArg(char16_t value) : type(Type::Integer), integer(value) {}
  constexpr FormatArg(double value) : type(Type::Double), real(value) {}
  constexpr FormatArg(const char16_t* value) : type(Type::String), text(value) {}
  constexpr FormatArg(LiteralText value) : type(Type::String), text(value.text), literal(true) {}
  constexpr FormatArg(std::nullptr_t) : type(Type::String), text(nullptr) {}
  // Narrow and wchar_t texts are not game text.
  FormatArg(const char*) = delete;
  FormatArg(const wchar_t*) = delete;
};

// A list of arguments read in order: the engine's equivalent of a va_list.
struct FormatArgs {
  const FormatArg* args = nullptr;
  int32_t count = 0;
  int32_t next = 0;

  // The next argument, or null when the list is used up.
  const FormatArg* Next() { return next < count ? &args[next++] : nullptr; }
};

// Shared buffer of the formatting draw helpers (and free for any caller that
// formats one line at a time).
extern char16_t gFormatBuffer[FORMAT_BUFFER_SIZE];

// Parses the conversions of format into specs (room for MAX_FORMAT_SPECS;
// may be null to count only). Returns their number, 0 for a null, empty or
// invalid format, -1 for a format of 1536 characters or more.
int32_t ParseFormatSpecs(const char16_t* format, FormatSpec* specs);

// Formats into out, which holds at least n characters. Nothing happens when
// out is null or n is below 1; out becomes empty when format is null.
void FormatWide(int32_t n, char16_t* out, const char16_t* format, FormatArgs args);

// FormatWide with n = 1536.
void FormatV(char16_t* out, const char16_t* format, FormatArgs args);

// Builds a FormatArgs over the given arguments and calls function with it.
template <typename Function, typename... Args>
void CallWithFormatArgs(Function&& function, const Args&... args) {
  const FormatArg list[sizeof...(Args) + 1] = {args..., nullptr};
  function(FormatArgs{list, static_cast<int32_t>(sizeof...(Args)), 0});
}

// FormatWide with a list of arguments; nothing when out or format is null.
template <typename... Args>
void FormatN(int32_t n, char16_t* out, const char16_t* format, const Args&... args) {
  if (out == nullptr || format == nullptr) {
    return;
  }
  CallWithFormatArgs([&](FormatArgs list) { FormatWide(n, out, format, list); }, args...);
}

// FormatN with n = 1536: out holds at least 1536 characters.
template <typename... Args>
void FormatToBuffer(char16_t* out, const char16_t* format, const Args&... args) {
  FormatN(FORMAT_BUFFER_SIZE, out, format, args...);
}

// Formats into gFormatBuffer and draws the text at x, y within clip (no clip
// when null) in the current font.
void DrawTextFormatV(int32_t x, int32_t y, const Rect* clip, const char16_t* format,
                     FormatArgs args);

template <typename... Args>
void DrawTextFormat(int32_t x, int32_t y, const Rect* clip, const char16_t* format,
                    const Args&... args) {
  CallWithFormatArgs([&](FormatArgs list) { DrawTextFormatV(x, y, clip, format, list); },
                     args...);
}

// Formats into gFormatBuffer and draws the text at x, y without a clip.
template <typename... Args>
void PrintTextAt(int32_t x, int32_t y, const char16_t* format, const Args&... args) {
  DrawTextFormat(x, y, nullptr, format, args...);
}

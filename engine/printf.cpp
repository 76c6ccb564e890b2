/*
 * Formats UTF-16 text in the manner of printf, with its own rules for widths, precisions and
 * doubles. FormatWide resolves the format through the language table, splits it into specs, and
 * for each spec builds a body, then applies the width, then the precision, and appends the outcome
 * if it fits. The text grows in a shared buffer and reaches the caller's buffer as the last step,
 * so the output may also be the format or an argument of the same call. That buffer and the
 * language table's scratch texts are shared state, so calls must not overlap.
 */
#include "engine/printf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/language.h"
#include "engine/text_buffer.h"
#include "engine/text_draw.h"

// DrawTextFormatV overwrites this text on every call, so a pointer to it holds its content just
// until the next one.
char16_t gFormatBuffer[FORMAT_BUFFER_SIZE];

namespace {

// The text under construction; grown to n + 1 characters by every call and
// never shrunk.
WideTextBuffer gFormatResult;

// Room for the longest number text: a sign, "0.", 323 zeros and 10 digits.
constexpr int32_t NUMBER_TEXT_SIZE = 400;
// Widths and precisions are read up to this value.
constexpr int32_t MAX_SPEC_NUMBER = 1000000000;

// The addresses are compared as integers because ordering pointers into unrelated arrays has no
// defined result. The end is exclusive, so a count of 0 matches nothing.
bool PointsInto(const char16_t* p, const char16_t* start, int32_t count) {
  const auto address = reinterpret_cast<uintptr_t>(p);
  const auto first = reinterpret_cast<uintptr_t>(start);
  return start != nullptr && address >= first &&
         address < first + static_cast<uintptr_t>(count) * sizeof(char16_t);
}

// A letter without a kind gives -1, which makes ParseSpecs treat the whole format as plain text.
int32_t KindOf(char16_t c) {
  switch (c) {
    case u'%':
      return FORMAT_KIND_PERCENT;
    case u'd':
    case u'i':
    case u'u':
      return FORMAT_KIND_INTEGER;
    case u's':
    case u'S':
      return FORMAT_KIND_STRING;
    case u'c':
    case u'C':
      return FORMAT_KIND_CHAR;
    case u'@':
      return FORMAT_KIND_IGNORED;
    case u'e':
    case u'E':
    case u'f':
    case u'g':
    case u'G':
      return FORMAT_KIND_FLOAT;
    case u'x':
      return FORMAT_KIND_HEX;
    case u'X':
      return FORMAT_KIND_HEX_UPPER;
    default:
      return -1;
  }
}

// FormatWide takes the next argument on this answer alone; a wrong answer would shift all later
// arguments by one.
bool ConsumesArgument(int32_t kind) {
  return kind != FORMAT_KIND_PERCENT && kind != FORMAT_KIND_IGNORED;
}

// The text of one conversion, kept as pieces so that huge widths and
// precisions cost nothing until the text is known to fit: left padding, the
// body, right padding, an appended "." and appended "0"s, all cut to limit.
struct Conversion {
  // Widths and precisions reach 1000000000 each, so their sums with the text lengths could pass 32
  // bits.
  int64_t padLeft = 0;
  char16_t padChar = u' ';
  const char16_t* body = nullptr;
  int64_t bodyLength = 0;
  int64_t padRight = 0;
  int64_t dotExtension = 0;
  int64_t zeroExtension = 0;
  // Counts from the first padding character, so left padding uses it up before the body does.
  int64_t limit = INT64_MAX;

  int64_t FullLength() const {
    return padLeft + bodyLength + padRight + dotExtension + zeroExtension;
  }
  int64_t Length() const {
    const int64_t full = FullLength();
    return full < limit ? full : limit;
  }

  // Writes the Length() characters of the conversion to dest.
  void WriteTo(char16_t* dest) const {
    // left is the budget shared by all the pieces; once it is used up, the later ones write
    // nothing.
    int64_t left = Length();
    auto put = [&](char16_t c, int64_t count) {
      for (; count > 0 && left > 0; --count, --left) {
        *dest++ = c;
      }
    };
    put(padChar, padLeft);
    // With no body the length is 0 and the copy is skipped, so memcpy does not see the null
    // pointer.
    const int64_t taken = std::min(bodyLength, left);
    if (taken > 0) {
      std::memcpy(dest, body, static_cast<size_t>(taken) * sizeof(char16_t));
      dest += taken;
      left -= taken;
    }
    put(u' ', padRight);
    put(u'.', dotExtension);
    put(u'0', zeroExtension);
  }
};

// Converting a double outside the int32 range is undefined in C++, so such values are held at the
// nearest limit and NaN becomes 0. The rest is cut towards zero: -2.9 gives -2.
int32_t DoubleToInt32(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= 2147483647.0) {
    return INT32_MAX;
  }
  if (value <= -2147483648.0) {
    return INT32_MIN;
  }
  return static_cast<int32_t>(value);
}

// The 32-bit integer an argument stands for (0 for a string).
int32_t ArgInt32(const FormatArg& arg) {
  switch (arg.type) {
    case FormatArg::Type::Integer:
      // Keeps the low 32 bits: 4294967297 becomes 1 and 4294967295 becomes -1.
      return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(arg.integer)));
    case FormatArg::Type::Double:
      return DoubleToInt32(arg.real);
    case FormatArg::Type::String:
      break;
  }
  return 0;
}

// A string counts as 0.0, and integers beyond 53 bits may be rounded.
double ArgDouble(const FormatArg& arg) {
  switch (arg.type) {
    case FormatArg::Type::Integer:
      return static_cast<double>(arg.integer);
    case FormatArg::Type::Double:
      return arg.real;
    case FormatArg::Type::String:
      break;
  }
  return 0.0;
}

// Returns the position after the last character and writes no terminator, so calls can be chained.
int32_t PutAscii(char16_t* out, int32_t at, const char* text) {
  for (; *text != 0; ++text) {
    out[at++] = static_cast<char16_t>(*text);
  }
  return at;
}

int32_t FormatDecimal(int32_t value, bool plus, char16_t* out) {
  int32_t length = 0;
  // The magnitude is held in 64 bits because the negative of -2147483648 does not fit in 32.
  int64_t magnitude = value;
  if (value < 0) {
    out[length++] = u'-';
    magnitude = -magnitude;
  } else if (plus) {
    out[length++] = u'+';
  }
  char16_t digits[12];
  int32_t count = 0;
  // Digits come out lowest first and are reversed below: 120 is collected as 0, 2, 1. The test at
  // the end of the loop lets 0 produce one digit.
  do {
    digits[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) {
    out[length++] = digits[--count];
  }
  return length;
}

// The prefix stays "0x" in both cases: 255 gives "0xff" or "0xFF". Leading zeros are not written,
// and 8 digits hold any 32-bit value.
int32_t FormatHex(uint32_t value, bool upper, char16_t* out) {
  const char* digitSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  int32_t length = PutAscii(out, 0, "0x");
  char16_t digits[8];
  int32_t count = 0;
  do {
    digits[count++] = static_cast<char16_t>(digitSet[value & 15]);
    value >>= 4;
  } while (value != 0);
  while (count > 0) {
    out[length++] = digits[--count];
  }
  return length;
}

// The text of a double before width and precision: 10 significant digits,
// fixed form for decimal exponents -1 to 9 ("3.14159", "3.", "0.5"), values
// below 0.1 written out in full ("0.05", "0.001234"), larger ones in exponent
// form ("1.5e+012"). 0 gives "0.0".
int32_t FormatDouble(double value, char16_t* out) {
  // NaN must be caught first because it fails every comparison below. Negative zero is not below
  // 0, so it gives "0.0" without a sign.
  if (std::isnan(value)) {
    return PutAscii(out, 0, "nan");
  }
  int32_t length = 0;
  if (value < 0) {
    out[length++] = u'-';
    value = -value;
  }
  if (std::isinf(value)) {
    return PutAscii(out, length, "inf");
  }
  if (value == 0) {
    return PutAscii(out, length, "0.0");
  }
  // "d.ddddddddde+XX", correctly rounded to 10 significant digits.
  char scientific[32];
  // to_chars writes no terminator; the one added after it ends the exponent loop below.
  const std::to_chars_result converted =
      std::to_chars(scientific, scientific + sizeof scientific, value,
                    std::chars_format::scientific, 9);
  *converted.ptr = 0;
  char digits[10];
  digits[0] = scientific[0];
  for (int32_t i = 1; i < 10; ++i) {
    // Skips the point at index 1, so the digits stand in one row.
    digits[i] = scientific[i + 1];
  }
  int32_t digitCount = 10;
  // Drops trailing zeros but keeps at least one digit, so 3.0 is left with "3".
  while (digitCount > 1 && digits[digitCount - 1] == '0') {
    --digitCount;
  }
  const char* exponentText = scientific + 12;  // after "e"
  const bool negativeExponent = exponentText[0] == '-';
  int32_t exponent = 0;
  for (const char* p = exponentText + 1; *p != 0; ++p) {
    exponent = exponent * 10 + (*p - '0');
  }
  if (negativeExponent) {
    exponent = -exponent;
  }

  // The exponent is the one after rounding. 9999999999.7 rounds to 1.000000000e+10, so it leaves
  // this branch and becomes "1.e+010".
  if (exponent >= -1 && exponent <= 9) {
    if (exponent == -1) {
      out[length++] = u'0';
      out[length++] = u'.';
      for (int32_t i = 0; i < digitCount; ++i) {
        out[length++] = static_cast<char16_t>(digits[i]);
      }
      return length;
    }
    // Zeros stand in for dropped digits before the point. 1234.5 has the digits 12345 and exponent
    // 3, giving "1234", the point and "5"; 1000 has the single digit 1 and gives "1000.".
    for (int32_t i = 0; i <= exponent; ++i) {
      out[length++] = static_cast<char16_t>(i < digitCount ? digits[i] : '0');
    }
    out[length++] = u'.';
    for (int32_t i = exponent + 1; i < digitCount; ++i) {
      out[length++] = static_cast<char16_t>(digits[i]);
    }
    return length;
  }
  if (exponent < -1) {
    // Below 0.1 the exponent form "5.e-002" is written out as "0.05".
    out[length++] = u'0';
    out[length++] = u'.';
    // For 0.001234 the exponent is -3, so two zeros go before the digits 1234.
    for (int32_t i = 0; i < -exponent - 1; ++i) {
      out[length++] = u'0';
    }
    for (int32_t i = 0; i < digitCount; ++i) {
      out[length++] = static_cast<char16_t>(digits[i]);
    }
    return length;
  }
  out[length++] = static_cast<char16_t>(digits[0]);
  out[length++] = u'.';
  for (int32_t i = 1; i < digitCount; ++i) {
    out[length++] = static_cast<char16_t>(digits[i]);
  }
  out[length++] = u'e';
  out[length++] = u'+';
  // The exponent has three digits, enough for the largest double at 308.
  out[length++] = static_cast<char16_t>(u'0' + exponent / 100 % 10);
  out[length++] = static_cast<char16_t>(u'0' + exponent / 10 % 10);
  out[length++] = static_cast<char16_t>(u'0' + exponent % 10);
  return length;
}

// Produces the body of a conversion from its argument (null when missing).
void BuildBody(const FormatSpec& spec, const FormatArg* arg, char16_t* numberText,
               Conversion& conversion) {
  // A missing argument leaves the body empty, but width and precision still apply: "%5d" then
  // gives five spaces.
  if (!ConsumesArgument(spec.kind) || arg == nullptr) {
    return;
  }
  int32_t length = 0;
  switch (spec.kind) {
    case FORMAT_KIND_INTEGER:
      length = FormatDecimal(ArgInt32(*arg), spec.flag == FORMAT_FLAG_PLUS, numberText);
      break;
    case FORMAT_KIND_STRING:
      if (arg->type == FormatArg::Type::String && arg->text != nullptr) {
        // A literal argument is shown as it stands; other strings go through the language table
        // first. An argument that is no string, or a null one, gives an empty body.
        conversion.body = arg->literal ? arg->text : ResolveTextId(gLanguageTable, arg->text, true);
        conversion.bodyLength = WideLength(conversion.body);
      }
      return;
    case FORMAT_KIND_CHAR: {
      const auto c = static_cast<char16_t>(static_cast<uint32_t>(ArgInt32(*arg)) & 0xFFFF);
      // A zero character would end the finished text early, so it adds nothing.
      if (c != 0) {
        numberText[length++] = c;
      }
      break;
    }
    case FORMAT_KIND_FLOAT:
      length = FormatDouble(ArgDouble(*arg), numberText);
      break;
    case FORMAT_KIND_HEX:
    case FORMAT_KIND_HEX_UPPER:
      length = FormatHex(static_cast<uint32_t>(ArgInt32(*arg)),
                         spec.kind == FORMAT_KIND_HEX_UPPER, numberText);
      break;
    default:
      return;
  }
  // The body points into the caller's numberText, which must live until the conversion is written.
  conversion.body = numberText;
  conversion.bodyLength = length;
}

// Must run before ApplyPrecision, since the padding is measured on the uncut text. 3.14159 under
// "%8.2f" is first padded to "03.14159" and then cut to "03.14".
void ApplyWidth(const FormatSpec& spec, Conversion& conversion) {
  if (spec.width <= 0 || spec.kind == FORMAT_KIND_IGNORED) {
    return;
  }
  const int64_t length = conversion.Length();
  if (length >= spec.width) {
    return;
  }
  const int64_t pad = spec.width - length;
  if (spec.kind == FORMAT_KIND_STRING) {
    if (spec.flag == FORMAT_FLAG_MINUS) {
      conversion.padRight = pad;
    } else {
      conversion.padLeft = pad;
    }
    return;
  }
  // Numbers and characters are padded on the left whatever the flag. The zeros come from a
  // precision above 0, not from the "0" flag.
  conversion.padLeft = pad;
  conversion.padChar = spec.precision > 0 ? u'0' : u' ';
}

void ApplyPrecision(const FormatSpec& spec, int32_t n, Conversion& conversion) {
  const int64_t precision = spec.precision;
  if (precision <= 0 || spec.kind == FORMAT_KIND_IGNORED) {
    return;
  }
  if (spec.kind != FORMAT_KIND_FLOAT) {
    // For other kinds the precision is a limit on the whole conversion, padding included: "%.3s"
    // of "abcdef" gives "abc".
    conversion.limit = precision;
    return;
  }
  // A double is padded on the left only, so its "." can only be in the body.
  int64_t dot = -1;
  for (int64_t i = 0; i < conversion.bodyLength; ++i) {
    if (conversion.body[i] == u'.') {
      dot = i;
      break;
    }
  }
  const int64_t length = conversion.Length();
  if (dot >= 0) {
    // Surplus decimals are cut without rounding, so 2.999 with precision 2 becomes "2.99". Missing
    // ones are filled with zeros, 0.5 with precision 3 becoming "0.500", unless the result would
    // not fit in n.
    const int64_t fraction = conversion.bodyLength - dot - 1;
    if (fraction > precision) {
      conversion.bodyLength = dot + 1 + precision;
    } else if (fraction < precision && length + (precision - fraction) < n) {
      conversion.zeroExtension = precision - fraction;
    }
  } else if (length + 1 + precision < n) {
    // Reached by a body without a point, such as "inf", which becomes "inf.00" with precision 2.
    conversion.dotExtension = 1;
    conversion.zeroExtension = precision;
  }
}

// Frees the scratch texts of the previous call, except those that this
// call's format or string arguments still point into.
void ReleaseScratchTexts(const char16_t* format, const FormatArgs& args) {
  LanguageTable& table = gLanguageTable;
  ResetScratchTexts(table);
  int32_t keep = 0;
  auto pin = [&](const char16_t* text) {
    // Slots below keep are already held, so the search stops there. A match keeps its slot and all
    // lower ones: a format in slot 1 and an argument in slot 3 give keep 4.
    for (int32_t i = table.scratchCapacity - 1; i >= keep && text != nullptr; --i) {
      if (PointsInto(text, table.scratch[i].text, table.scratch[i].capacity)) {
        keep = i + 1;
        return;
      }
    }
  };
  if (table.scratchCapacity > 0) {
    pin(format);
    for (int32_t i = 0; i < args.count; ++i) {
      if (args.args[i].type == FormatArg::Type::String) {
        pin(args.args[i].text);
      }
    }
  }
  table.scratchCount = keep;
}

}  // namespace

namespace {

// ParseFormatSpecs over a format of known length.
int32_t ParseSpecs(const char16_t* format, int32_t length, FormatSpec* specs) {
  // FormatWide handles -1 like 0, so a format this long is copied without any conversion.
  if (length >= FORMAT_BUFFER_SIZE) {
    return -1;
  }
  int32_t count = 0;
  int32_t i = 0;
  // Specs beyond the array size are not parsed and stay in the text as written.
  while (i < length && count < MAX_FORMAT_SPECS) {
    if (format[i] != u'%') {
      const char16_t* next = std::char_traits<char16_t>::find(format + i, static_cast<size_t>(length - i), u'%');
      if (next == nullptr) {
        break;
      }
      i = static_cast<int32_t>(next - format);
    }
    FormatSpec spec{};
    spec.ordinal = count;
    spec.start = i;
    bool afterPoint = false;
    bool complete = false;
    int32_t j = i + 1;
    for (; j < length; ++j) {
      const char16_t c = format[j];
      // One bad character after a "%" discards the specs already found too, so the format is then
      // shown unconverted. The upper bound 120 is "x", the highest letter KindOf knows.
      if (c < 32 || c > 120) {
        return 0;
      }
      if (c == u' ') {
        // The last flag wins. A "0" counts as a flag unless it follows another digit of a number,
        // so "%05d" has the zero flag and width 5.
        spec.flag = FORMAT_FLAG_SPACE;
      } else if (c == u'+') {
        spec.flag = FORMAT_FLAG_PLUS;
      } else if (c == u'-') {
        spec.flag = FORMAT_FLAG_MINUS;
      } else if (c == u'0') {
        spec.flag = FORMAT_FLAG_ZERO;
      } else if (c == u'.') {
        afterPoint = true;
      } else if (c >= u'1' && c <= u'9') {
        int64_t number = 0;
        for (; j < length && format[j] >= u'0' && format[j] <= u'9'; ++j) {
          number = number * 10 + (format[j] - u'0');
          // Capping at each digit keeps the value from overflowing, however many digits follow.
          if (number > MAX_SPEC_NUMBER) {
            number = MAX_SPEC_NUMBER;
          }
        }
        --j;  // the loop steps onto the character after the number
        (afterPoint ? spec.precision : spec.width) = static_cast<int32_t>(number);
      } else {
        const int32_t kind = KindOf(c);
        if (kind < 0) {
          return 0;
        }
        spec.kind = kind;
        // For "%%" the spec ends at its first "%", so the second one is copied as the start of the
        // next literal text.
        spec.end = kind == FORMAT_KIND_PERCENT ? i : j;
        complete = true;
        break;
      }
    }
    if (!complete) {
      break;  // a "%" running into the end of the format stays literal
    }
    if (specs != nullptr) {
      specs[count] = spec;
    }
    ++count;
    i = j + 1;
  }
  return count;
}

// Copies count characters (none when count is not above 0).
void CopyText(char16_t* dest, const char16_t* from, int32_t count) {
  if (count > 0) {
    std::memcpy(dest, from, static_cast<size_t>(count) * sizeof(char16_t));
  }
}

}  // namespace

// With specs null the specs are just counted; otherwise the array needs room for MAX_FORMAT_SPECS
// entries.
int32_t ParseFormatSpecs(const char16_t* format, FormatSpec* specs) {
  return ParseSpecs(format, WideLength(format), specs);
}

void FormatWide(int32_t n, char16_t* out, const char16_t* format, FormatArgs args) {
  if (out == nullptr || n < 1) {
    return;
  }
  // n includes the terminator. INT32_MAX is refused because n + 1 would overflow.
  if (n == INT32_MAX || gFormatResult.GrowTextBuffer(n + 1) < n + 1) {
    out[0] = 0;
    return;
  }
  // Must come before the format is resolved below, so that scratch texts made during this call are
  // not released by it.
  ReleaseScratchTexts(format, args);
  if (format == nullptr) {
    out[0] = 0;
    return;
  }
  const char16_t* text = ResolveTextId(gLanguageTable, format, true);
  FormatSpec specs[MAX_FORMAT_SPECS];
  const int32_t textLength = WideLength(text);
  const int32_t count = ParseSpecs(text, textLength, specs);
  char16_t* result = gFormatResult.buffer;
  int32_t length = 0;

  if (count <= 0) {
    // Without specs the text is taken whole or not at all: one of n characters or more gives an
    // empty result.
    if (textLength < n) {
      CopyText(result, text, textLength);
      length = textLength;
    }
  } else {
    int32_t literal = 0;  // start of the literal text before the next spec
    for (int32_t s = 0; s < count; ++s) {
      const FormatSpec& spec = specs[s];
      // The literal text before the spec, as much of it as fits.
      const int32_t literalLength = std::min(spec.start - literal, n - 1 - length);
      CopyText(result + length, text + literal, literalLength);
      length += std::max(literalLength, 0);
      char16_t numberText[NUMBER_TEXT_SIZE];
      Conversion conversion;
      BuildBody(spec, ConsumesArgument(spec.kind) ? args.Next() : nullptr, numberText,
                conversion);
      ApplyWidth(spec, conversion);
      ApplyPrecision(spec, n, conversion);
      const int64_t conversionLength = conversion.Length();
      // A conversion that does not fit is left out entirely, and the loop goes on. With n 8,
      // "Gold: %d" and 1234 would need 10 characters, so the result is "Gold: ".
      if (length + conversionLength < n) {
        conversion.WriteTo(result + length);
        length += static_cast<int32_t>(conversionLength);
      }
      literal = spec.end + 1;
    }
    // The tail after the last spec is likewise added whole or dropped.
    if (length + (textLength - literal) < n) {
      CopyText(result + length, text + literal, textLength - literal);
      length += std::max(textLength - literal, 0);
    }
  }
  // Each step above keeps length below n, so the terminator fits both here and in out.
  result[length] = 0;
  CopyText(out, result, length + 1);
}

// The size of out is not passed in, so the caller must provide FORMAT_BUFFER_SIZE characters.
void FormatV(char16_t* out, const char16_t* format, FormatArgs args) {
  FormatWide(FORMAT_BUFFER_SIZE, out, format, args);
}

void DrawTextFormatV(int32_t x, int32_t y, const Rect* clip, const char16_t* format,
                     FormatArgs args) {
  // An argument may itself point into gFormatBuffer, because FormatWide reads its arguments before
  // it writes there.
  FormatWide(FORMAT_BUFFER_SIZE, gFormatBuffer, format, args);
  DrawTextAt(x, y, gFormatBuffer, clip);
}

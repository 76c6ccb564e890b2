// Fuzzes the wide printf engine together with the language table.
//
// Input: a 12-byte header, then texts separated by 0x00 bytes: a language
// text, a format and up to eight string arguments. Bytes become characters
// one to one, except that 0xFE followed by two bytes gives any 16-bit
// character (little-endian).
//   header[0]      id of the language text: 0-15, or from 0xF0 on the
//                  32-bit value of header[4..7] (huge and negative ids)
//   header[1]      bits 0-5: n - 1 for the small buffer; bit 7: put
//                  "@id@" in front of the format so the translation applies
//   header[2..3]   two bits per argument: integer, double, string, end
//   header[4..11]  value bits for the number arguments
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/language.h"
#include "engine/math_util.h"
#include "engine/printf.h"

namespace {

constexpr size_t HEADER_SIZE = 12;
constexpr int MAX_ARGS = 8;

std::vector<std::u16string> SplitTexts(const uint8_t* data, size_t size) {
  std::vector<std::u16string> texts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      texts.emplace_back();
    } else if (data[i] == 0xFE && i + 2 < size) {
      const auto c = static_cast<char16_t>(data[i + 1] | (data[i + 2] << 8));
      if (c != 0) {
        texts.back() += c;
      }
      i += 2;
    } else {
      texts.back() += static_cast<char16_t>(data[i]);
    }
  }
  return texts;
}

void Check(bool condition) {
  if (!condition) {
    abort();
  }
}

// The terminator must lie inside the n characters of out.
void CheckTerminated(const char16_t* out, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (out[i] == 0) {
      return;
    }
  }
  abort();
}

void FormatInto(int32_t n, const char16_t* format, const FormatArgs& args) {
  // Exactly n characters on the heap, so that any overrun is seen.
  std::vector<char16_t> out(static_cast<size_t>(n), u'#');
  FormatWide(n, out.data(), format, args);
  CheckTerminated(out.data(), n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < HEADER_SIZE) {
    return 0;
  }
  uint64_t bits = 0;
  memcpy(&bits, data + 4, sizeof bits);
  int32_t id = data[0] % 16;
  if (data[0] >= 0xF0) {
    memcpy(&id, data + 4, sizeof id);
  }
  const int32_t smallN = 1 + (data[1] & 0x3F);
  const bool numbered = (data[1] & 0x80) != 0;
  const uint16_t kinds = static_cast<uint16_t>(data[2] | (data[3] << 8));

  std::vector<std::u16string> texts = SplitTexts(data + HEADER_SIZE, size - HEADER_SIZE);
  while (texts.size() < 2) {
    texts.emplace_back();
  }
  std::u16string format = texts[1];
  if (numbered) {
    const std::string number = std::to_string(id < 0 ? 0 : id);
    format = u"@" + std::u16string(number.begin(), number.end()) + u"@" + format;
  }

  ClearLanguageTable(gLanguageTable);
  const int32_t stored = AddLanguageText(gLanguageTable, texts[0].c_str(), 0, id, false);
  Check(stored <= MAX_LANGUAGE_TEXT_ID);
  Check(gLanguageTable.capacity <= MAX_LANGUAGE_TEXT_ID + 100);

  std::vector<FormatArg> args;
  size_t nextText = 2;
  for (int i = 0; i < MAX_ARGS; ++i) {
    const int kind = (kinds >> (2 * i)) & 3;
    if (kind == 3) {
      break;
    }
    if (kind == 0) {
      args.emplace_back(static_cast<long long>(bits >> i));
    } else if (kind == 1) {
      double value = 0;
      const uint64_t rotated = (bits << i) | (bits >> ((64 - i) & 63));
      memcpy(&value, &rotated, sizeof value);
      args.emplace_back(value);
    } else {
      args.emplace_back(nextText < texts.size() ? texts[nextText++].c_str() : nullptr);
    }
  }
  const FormatArgs list{args.data(), static_cast<int32_t>(args.size()), 0};

  FormatSpec specs[MAX_FORMAT_SPECS];
  const int32_t count = ParseFormatSpecs(format.c_str(), specs);
  Check(count >= -1 && count <= MAX_FORMAT_SPECS);
  for (int32_t i = 0; i < count; ++i) {
    Check(specs[i].start <= specs[i].end);
    Check(specs[i].end < static_cast<int32_t>(format.size()));
  }
  Check(ResolveTextId(gLanguageTable, format.c_str(), true) != nullptr);

  FormatInto(smallN, format.c_str(), list);
  FormatInto(FORMAT_BUFFER_SIZE, format.c_str(), list);

  // The variadic entry points with a fixed mix of arguments.
  const char16_t* text0 = texts.size() > 2 ? texts[2].c_str() : nullptr;
  std::vector<char16_t> small(static_cast<size_t>(smallN), u'#');
  FormatN(smallN, small.data(), format.c_str(), text0, static_cast<int>(bits), 2.5, text0);
  CheckTerminated(small.data(), smallN);
  std::vector<char16_t> large(FORMAT_BUFFER_SIZE, u'#');
  FormatToBuffer(large.data(), format.c_str(), static_cast<int>(bits >> 32), text0, 0.05);
  CheckTerminated(large.data(), FORMAT_BUFFER_SIZE);

  // Appending to a text of header-chosen length, and to a small buffer.
  const size_t prefill = (bits & 0x7FF) % FORMAT_BUFFER_SIZE;
  std::vector<char16_t> dest(FORMAT_BUFFER_SIZE, u'p');
  dest[prefill] = 0;
  AppendFormattedV(dest.data(), text0, format.c_str(), list);
  CheckTerminated(dest.data(), FORMAT_BUFFER_SIZE);
  std::vector<char16_t> smallDest(static_cast<size_t>(smallN), 0);
  AppendFormattedNV(smallN, smallDest.data(), text0, format.c_str(), list);
  CheckTerminated(smallDest.data(), smallN);
  return 0;
}

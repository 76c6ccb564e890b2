/*
 * Turns raw bytes into cleaned text lines, cuts text into pieces and reads the pieces back as
 * strings or numbers. ReadTextLine moves a caller-held position through a byte buffer. SplitText
 * records each piece as a pointer into the caller's text plus a length, so that text must outlive
 * the pieces. GetFieldText and GetFieldNumber pass a piece through FilterControlChars, and the
 * number getter ends in ParseDecimal. Nothing is kept between calls, but wrapping depends on the
 * current font.
 */
#include "engine/text_lines.h"

#include <climits>
#include <cstring>

#include "engine/heap.h"
#include "engine/text_draw.h"

namespace {

constexpr char16_t CR = 13;
constexpr char16_t LF = 10;
constexpr char16_t TAB = 9;
constexpr int MAX_SEPARATORS = 10;
constexpr int FIELD_BUFFER = 1536;

bool IsLineBreak(int c) { return c == CR || c == LF; }

bool IsSeparator(char16_t c, const char16_t* separators) {
  for (int k = 0; k < MAX_SEPARATORS && separators[k]; ++k) {
    if (separators[k] == c) return true;
  }
  return false;
}

}  // namespace

// Reading goes on after out is full, so the position still reaches the end of the line: with max
// 4, "abcdef" stores "abc" and consumes all six bytes.
int ReadTextLine(char16_t* out, int max, const uint8_t* bytes, int size, int* pos, int collapse) {
  if (!out || max < 1 || !pos) return 0;
  std::memset(out, 0, sizeof(char16_t) * static_cast<size_t>(max));
  if (!bytes || size <= 0) {
    *pos = size > 0 ? size : 0;
    return 0;
  }
  int p = *pos < 0 ? 0 : *pos;
  int stored = 0;
  while (p < size && !IsLineBreak(bytes[p])) {
    int c = bytes[p++];
    if (c == TAB) c = ' ';
    if (c < 32) continue;
    if (stored < max - 1) out[stored++] = static_cast<char16_t>(c);
  }
  if (collapse) {
    while (p < size && IsLineBreak(bytes[p])) ++p;
  } else if (p < size) {
    bool cr = bytes[p] == CR;
    ++p;
    // CR LF is one break here, but LF CR is two: the CR is left for the next call, which returns
    // an empty line.
    if (cr && p < size && bytes[p] == LF) ++p;
  }
  *pos = p;
  return stored;
}

// Each outer pass scans one piece from s, and s then moves to where the scan stopped. In field
// mode with a comma, "ab,,cd" gives "ab", an empty piece and "cd": the scan backs up to the end of
// a field, so the next piece starts on its separator, and a second separator before any content
// closes that piece as empty.
int SplitText(const char16_t* text, const char16_t** starts, int* lengths, int maxPieces, int length,
              int width, const char16_t* separators) {
  if (!text || !starts || !lengths || maxPieces < 1 || length <= 0) return 0;
  if (width < 0) width = 0;
  int pieces = 0;
  int s = 0;
  while (s < length && pieces < maxPieces) {
    int w = 0;
    int lastContent = s;
    int breakPos = s;
    int firstContent = -1;
    bool forced = false;
    int separatorCount = 0;
    int i = s;
    for (; i < length; ++i) {
      if (width > 0 ? w > width : breakPos != s) break;
      if (separatorCount >= 2) break;
      char16_t c = text[i];
      if (c == LF) {
        forced = true;
        continue;
      }
      if (c == u'~') {
        forced = true;
        w = width + 1;
        continue;
      }
      if (c == CR) {
        // forced lasts for the rest of the piece, so when wrapping, a CR at any point after an LF
        // ends the line.
        if (forced) {
          w = width + 1;
          continue;
        }
        c = u' ';
      } else if (c < 32) {
        continue;
      }
      // Field splitting only needs to know that something was read, so it does
      // not depend on the current font; wrapping measures in the font.
      w += width > 0 ? CharacterWidth(c) : 1;
      if (separators) {
        if (IsSeparator(c, separators)) {
          separatorCount += firstContent >= 1 ? 2 : 1;
          breakPos = lastContent;
        } else {
          lastContent = i;
          if (firstContent < 0) firstContent = i;
        }
      } else if (c == u' ') {
        breakPos = lastContent;
      } else {
        lastContent = i;
        if (firstContent < 0) firstContent = i;
      }
      // Goes back to the last word's end. At 10 pixels a character and width 35, "ab cd" overflows
      // on the c, i returns to 1 and the line is "ab"; the next line starts with the space.
      if (w > width && breakPos > s) {
        i = breakPos;
        lastContent = i;
      }
    }
    if (width > 0) {
      starts[pieces] = text + s;
      lengths[pieces] = lastContent - s + 1;
    } else if (firstContent >= 0) {
      starts[pieces] = text + firstContent;
      lengths[pieces] = lastContent - firstContent + 1;
    } else {
      starts[pieces] = text + s;
      lengths[pieces] = 0;
    }
    ++pieces;
    s = i;
  }
  return pieces;
}

int FilterControlChars(const char16_t* text, int n, char16_t* out, int mode) {
  if (!out) return 0;
  int stored = 0;
  if (text) {
    bool seenKept = false;
    for (int k = 0; k < n; ++k) {
      char16_t c = text[k];
      if ((mode & FILTER_CUT_COMMENT) && c == u'/' && k + 1 < n && text[k + 1] == u'/') break;
      if (c == CR) {
        c = u' ';
      } else if (c < 32) {
        continue;
      }
      if ((mode & FILTER_LEADING_BLANKS) && !seenKept && c == u' ') continue;
      seenKept = true;
      out[stored++] = c;
    }
    if (mode & FILTER_TRAILING_BLANKS) {
      while (stored > 0 && (out[stored - 1] == u' ' || out[stored - 1] == TAB || out[stored - 1] < 27)) {
        --stored;
      }
    }
  }
  out[stored] = 0;
  return stored;
}

char16_t* GetFieldText(int i, const char16_t* const* starts, const int* lengths, int count, char16_t* out,
                       int outBytes) {
  if (!out) return out;
  int capacity = outBytes / 2;
  if (capacity < 1) return out;
  out[0] = 0;
  if (capacity >= FIELD_BUFFER + 1 || i < 0 || i >= count || !starts || !lengths) return out;
  char16_t filtered[FIELD_BUFFER];
  int n = lengths[i];
  // Leaves room for the terminator FilterControlChars writes after n characters.
  if (n > FIELD_BUFFER - 1) n = FIELD_BUFFER - 1;
  if (n < 0) n = 0;
  int len = FilterControlChars(starts[i], n, filtered, FILTER_TRAILING_BLANKS);
  if (len > capacity - 1) len = capacity - 1;
  std::memcpy(out, filtered, sizeof(char16_t) * static_cast<size_t>(len));
  out[len] = 0;
  return out;
}

int ParseDecimal(const char16_t* text, int n, int* consumed) {
  int k = 0;
  long long value = 0;
  bool negative = false;
  if (text) {
    while (k < n && (text[k] == u' ' || text[k] == TAB)) ++k;
    if (k < n && (text[k] == u'-' || text[k] == u'+')) {
      negative = text[k] == u'-';
      ++k;
    }
    while (k < n && text[k] >= u'0' && text[k] <= u'9') {
      // Adding digits stops once value passes 2147483648, so a long number cannot overflow it,
      // while k still passes the remaining digits. The limit is INT_MAX + 1 so that -2147483648
      // stays exact.
      if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (text[k] - u'0');
      ++k;
    }
  }
  if (consumed) *consumed = k;
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int GetFieldNumber(int i, const char16_t* const* starts, const int* lengths, int count) {
  if (i < 0 || i >= count || !starts || !lengths) return 0;
  char16_t filtered[FIELD_BUFFER];
  int n = lengths[i];
  if (n > FIELD_BUFFER - 1) n = FIELD_BUFFER - 1;
  if (n < 0) n = 0;
  int len = FilterControlChars(starts[i], n, filtered, FILTER_TRAILING_BLANKS);
  return ParseDecimal(filtered, len);
}

int AppendCrLf(uint8_t* buffer, int pos, int size) {
  // One byte stays free after the pair: with size 10, pos 7 writes and returns 9, while pos 8 is
  // refused.
  if (!buffer || pos < 0 || pos + 2 >= size) return pos;
  buffer[pos] = CR;
  buffer[pos + 1] = LF;
  return pos + 2;
}

bool InitGameEventList(GameEventList* list, int n) {
  // Accepting a list that already has entries would overwrite the only pointer it holds to them.
  if (!list || list->entries || n < 1) return false;
  void* entries = HeapAllocateZeroed(n, sizeof(GameEventEntry));
  if (!entries) return false;
  list->entries = static_cast<GameEventEntry*>(entries);
  list->count = 0;
  list->capacity = n;
  return true;
}

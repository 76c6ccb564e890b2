#pragma once
// Line-by-line reading of 8-bit data files, the field splitter (which also
// word-wraps text to a pixel width), the field getters and a CR LF writer.

#include <cstdint>

// Reads the next line of the byte buffer [bytes, bytes + size) from *pos into
// out (max characters including the terminator; one byte is one character).
// Tabs become spaces, other control bytes except CR and LF are dropped, and a
// line longer than max - 1 characters is cut (the rest is read and dropped).
// With collapse set, every line break that directly follows the end of the
// line is passed over as well, so blank lines vanish; without it exactly one
// line break (CR, LF or CR LF) is passed over. *pos ends at the next line, or
// at size. Returns the number of characters stored.
int ReadTextLine(char16_t* out, int max, const uint8_t* bytes, int size, int* pos, int collapse);

// Splits length characters of text into at most maxPieces pieces, storing
// each piece's start and length; returns the number of pieces.
// width 0: fields divided by the separator characters (the first up to 10 of
// separators), or by spaces when separators is null. Blanks around a
// separator stay with the neighbouring field; two separators in a row give an
// empty field.
// width > 0: word-wrapping into lines of at most width pixels in the current
// font; "~" and an LF followed by a CR force a break, a single CR is a space.
int SplitText(const char16_t* text, const char16_t** starts, int* lengths, int maxPieces, int length,
              int width, const char16_t* separators);

// Mode bits of FilterControlChars.
constexpr int FILTER_LEADING_BLANKS = 1;   // drop spaces and CRs before the first kept character
constexpr int FILTER_TRAILING_BLANKS = 2;  // drop spaces, tabs and characters below 27 at the end
constexpr int FILTER_CUT_COMMENT = 4;      // cut the text at the first "//"

// Copies n characters of text into out without control characters (a CR
// becomes a space), applying the mode bits above; out must hold n + 1
// characters. Returns the number of characters stored (out is terminated).
int FilterControlChars(const char16_t* text, int n, char16_t* out, int mode);

// Piece i, without control characters and trailing blanks, into out (a buffer
// of outBytes bytes, so outBytes / 2 - 1 characters and a terminator). out is
// empty when i is out of range or outBytes / 2 is 1537 or more. Returns out.
char16_t* GetFieldText(int i, const char16_t* const* starts, const int* lengths, int count, char16_t* out,
                       int outBytes);

// Piece i read as a decimal integer (leading blanks and a sign allowed, reading
// stops at the first other character; values beyond 32 bits saturate). 0 when
// i is out of range.
int GetFieldNumber(int i, const char16_t* const* starts, const int* lengths, int count);

// Reads a decimal integer the way the field getters do: leading blanks, an
// optional sign, digits up to the first other character; saturates at the
// 32-bit limits. *consumed (optional) receives the number of characters read.
int ParseDecimal(const char16_t* text, int n, int* consumed = nullptr);

// Writes CR LF at buffer[pos] when pos + 2 is below size and returns pos + 2;
// otherwise returns pos unchanged.
int AppendCrLf(uint8_t* buffer, int pos, int size);

// The game event list: a fixed table of 16-byte entries from the own heap.
struct GameEventEntry {
  int32_t words[4];
};
static_assert(sizeof(GameEventEntry) == 16);

struct GameEventList {
  int32_t count;
  int32_t capacity;
  GameEventEntry* entries;
};

// Gives the list n zero-filled entries from the own heap; count 0, capacity n.
// False when the list is null, already has entries, n is below 1 or the heap
// is exhausted.
bool InitGameEventList(GameEventList* list, int n);

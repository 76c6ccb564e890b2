// Feeds arbitrary bytes through the line reader, the field splitter (fields
// and word-wrapping) and the field getters.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  int n = static_cast<int>(size);
  int pos = 0;
  std::vector<char16_t> line(1535);
  const char16_t* starts[64];
  int lengths[64];
  char16_t field[1536];
  // Six bytes by sizeof, so longer fields meet the size limit.
  char16_t small[3];
  const char16_t* separators[] = {u",", u",/", u" ,", nullptr, u"0123456789abcdef"};
  while (pos < n) {
    int before = pos;
    // The last argument follows the parity of the line's start offset: 1 at offset 0, 0 at offset
    // 7.
    int len = ReadTextLine(line.data(), 1535, data, n, &pos, (before & 1) ? 0 : 1);
    // The offset must grow with each read, or the loop would never end; at most 1534 characters
    // leave room for the terminator.
    if (pos <= before || pos > n || len > 1534 || line[static_cast<size_t>(len)] != 0) __builtin_trap();
    for (const char16_t* sep : separators) {
      for (int width : {0, 1, 37, 400}) {
        int pieces = SplitText(line.data(), starts, lengths, 64, len, width, sep);
        if (pieces < 0 || pieces > 64) __builtin_trap();
        for (int k = 0; k < pieces; ++k) {
          // A piece may end exactly at the terminator, but not beyond it.
          if (lengths[k] < 0 || starts[k] < line.data() || starts[k] + lengths[k] > line.data() + len) __builtin_trap();
        }
        // With 3 pieces, k runs from -1 to 3, so both ends ask for a missing field.
        for (int k = -1; k <= pieces; ++k) {
          GetFieldText(k, starts, lengths, pieces, field, sizeof field);
          GetFieldText(k, starts, lengths, pieces, small, sizeof small);
          GetFieldNumber(k, starts, lengths, pieces);
        }
      }
    }
  }
  return 0;
}

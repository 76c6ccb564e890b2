// Feeds arbitrary bytes to the text converters, as UTF-8 and as UTF-16. Every
// conversion must stay inside its buffers, and converting the result back and
// forth must give the same text again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/string_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t n = data[0] % 40;
  std::string narrow(reinterpret_cast<const char*>(data + 1), size - 1);
  narrow = narrow.c_str();  // up to the first zero byte
  std::u16string wide((size - 1) / 2, u'\0');
  std::memcpy(wide.data(), data + 1, wide.size() * 2);
  wide = wide.c_str();

  StringConverter converter;
  if (const char16_t* w = ToWide(converter, narrow.c_str())) {
    std::u16string once = w;
    const char* back = ToNarrow(converter, once.c_str());
    if (back && std::u16string(ToWide(converter, back)) != once) std::abort();
  }
  if (const char* s = ToNarrow(converter, wide.c_str())) {
    std::string once = s;
    const char16_t* back = ToWide(converter, once.c_str());
    if (back && std::string(ToNarrow(converter, back)) != once) std::abort();
  }

  char16_t* boundedWide = NarrowToWide(narrow.c_str(), nullptr, n);
  char* boundedNarrow = WideToNarrow(wide.c_str(), nullptr, n);
  if (!boundedWide || !boundedNarrow) std::abort();
  if (std::char_traits<char16_t>::length(boundedWide) > n || std::strlen(boundedNarrow) > n) std::abort();
  std::free(boundedWide);
  std::free(boundedNarrow);
  return 0;
}

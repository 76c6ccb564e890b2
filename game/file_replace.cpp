#include "game/file_replace.h"

#include <cstdio>
#include <string>

#include "engine/files.h"
#include "platform/files.h"

bool ReplaceFileContents(const char16_t* path, const void* data, int64_t bytes) {
  if (path == nullptr || path[0] == 0 || (bytes > 0 && data == nullptr) || bytes < 0) return false;
  const std::u16string temporary = std::u16string(path) + u".tmp";
  if (WriteWholeFile(temporary.c_str(), data, bytes, FILE_ATTR_DEFAULT) != bytes) {
    PlatformDeleteFile(temporary.c_str());
    return false;
  }
  const std::string from = PlatformResolvePath(temporary.c_str());
  const std::string to = PlatformResolvePath(path);
  if (from.empty() || to.empty() || std::rename(from.c_str(), to.c_str()) != 0) {
    PlatformDeleteFile(temporary.c_str());
    return false;
  }
  return true;
}

/*
 * Checks the arguments of a whole-file write, then hands the bytes to the platform layer as one
 * piece.
 */
#include "game/file_replace.h"

#include <cstddef>

#include "platform/durable_file.h"

bool ReplaceFileContents(const char16_t* path, const void* data, int64_t bytes) {
  // Null data is accepted only with zero bytes.
  if (path == nullptr || path[0] == 0 || (bytes > 0 && data == nullptr) || bytes < 0) return false;
  const PlatformBytes piece{data, static_cast<size_t>(bytes)};
  return PlatformReplaceFile(path, &piece, 1);
}

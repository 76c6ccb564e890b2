#pragma once
// Replacing a file so that it is never seen half written: the new content
// goes to a temporary file of a unique name in the same folder, is flushed to
// the disk and is then renamed over the target. On any failure the target is
// left as it was and the temporary file is removed. Two writers never share
// a temporary file. Temporary files of the target that a stopped writer left
// behind (none holds them locked) are removed after a successful replace.

#include <cstddef>
#include <cstdint>

struct PlatformBytes {
  const void* data;
  size_t size;
};

// Writes the pieces, in order, as the whole new content of the file at the
// path (resolved as the other file calls resolve paths). False when the file
// could not be replaced.
bool PlatformReplaceFile(const char16_t* path, const PlatformBytes* pieces, size_t count);

#pragma once
// Writing a small file whole, so that a crash while writing never leaves a
// short one: the bytes go to a temporary file of a unique name beside it,
// flushed to the disk, which then replaces the file in one rename.
#include <cstdint>

// Writes the bytes to the file (a full path); false, with the file as it
// was, when the temporary file cannot be written whole or renamed.
bool ReplaceFileContents(const char16_t* path, const void* data, int64_t bytes);

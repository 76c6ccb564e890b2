#pragma once
// Pictures decoded ahead of their loads: while an art file is read, the TGA
// pictures it names are read on this thread and decoded on worker threads a
// bounded number ahead, and LoadTextureFile takes a decoded picture instead
// of decoding the file itself. A picture nobody asked for is dropped when
// the prefetch stops; a file not prefetched, or not a TGA picture, loads as
// before. The textures made are the same either way.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image_headers.h"

// Starts decoding the pictures of the art folder's files, in this order (the
// order they are expected to be loaded in). Replaces a prefetch running.
void StartTexturePrefetch(const std::vector<std::u16string>& artFileNames);
// Waits for the workers and drops every picture not taken.
void StopTexturePrefetch();
// The decoded picture of the file at this path (as LoadTextureFile builds
// it), waiting for its worker if needed; false when the file was not
// prefetched, was taken already or did not decode (the caller loads it
// itself then).
bool TakePrefetchedPicture(const char16_t* path, DecodedImage* out);

// Pictures decoded and taken since the process started, for tests and
// benchmarks.
struct TexturePrefetchCounts {
  int64_t decoded;
  int64_t taken;
};
TexturePrefetchCounts TexturePrefetchCounters();

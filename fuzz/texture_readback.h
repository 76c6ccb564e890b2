#pragma once
// What the picture fuzz targets do with a texture the loader gave: its last
// texel is read through a lock (so a texture smaller than it claims is found
// by the address checker), then it is freed.
#include <cstddef>
#include <cstdint>

#include "platform/texture.h"

inline void ReadLastTexelAndFree(PlatformTexture* texture) {
  if (!texture) return;
  PlatformLockedRect locked{};
  if (PlatformLockTexture(texture, &locked, true)) {
    const int32_t h = PlatformTextureHeight(texture);
    const auto* last = static_cast<const uint8_t*>(locked.bits) + static_cast<size_t>(h - 1) * locked.pitch;
    volatile uint8_t sink = last[locked.pitch - 1];
    (void)sink;
    PlatformUnlockTexture(texture);
  }
  PlatformFreeTexture(texture);
}

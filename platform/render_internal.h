#pragma once
// Shared between the drawing and texture parts of the platform layer only;
// nothing outside platform/ includes this header.

#include "platform/texture.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

struct PlatformTexture {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t format = TEXTURE_FORMAT_UNKNOWN;
  int32_t bytesPerTexel = 0;
  int32_t pitch = 0;
  std::vector<uint8_t> pixels;     // the CPU copy, `pitch` bytes a row
  // A picture never locked for writing keeps its CPU copy run-length packed
  // here; `pixels` then holds the unpacked texels only while they are read
  // (locked within the last few frames), else it is empty.
  std::vector<uint8_t> packed;
  uint32_t lastRead = 0;           // TexturesTrimCpuCopies's frame count at the last lock
  SDL_Texture* device = nullptr;   // the renderer's copy, or null
  bool deviceStale = true;         // the CPU copy is newer than the renderer's copy
  bool cpuStale = false;           // a render target drawn into since its last read back
  bool renderTarget = false;
  bool linearFilter = true;
  bool blend = true;               // alpha blended when drawn; false copies texels as they are
  bool locked = false;
  bool lockedForWrite = false;
  uint8_t modR = 255, modG = 255, modB = 255, modA = 255;  // colour modulation last given
  PlatformTexture* prev = nullptr;  // every live texture is on one list
  PlatformTexture* next = nullptr;
};

// The renderer, or null without a window or while the device is lost.
SDL_Renderer* RenderSdlRenderer();

// The main window, or null (for the input and video parts of the layer).
SDL_Window* RenderSdlWindow();

// The renderer's copy of the texture, made or brought up to date from the
// CPU copy; null when there is no renderer or the copy cannot be made.
SDL_Texture* TextureDeviceObject(PlatformTexture* texture);

// Releases every texture's renderer copy (the renderer is going away); the
// CPU copies stay and are uploaded again on first use.
void TexturesDropDeviceObjects();

// Called once a presented frame: frees the unpacked texels of the packed
// pictures nobody has locked for a while (their packed copy stays).
void TexturesTrimCpuCopies();

// Brings a render-target texture's CPU copy up to date from the renderer.
bool TextureSyncFromDevice(PlatformTexture* texture);

// Reads pixels of the current render target as A8R8G8B8.
bool RenderReadTargetPixels(const SDL_Rect* rect, void* out, int pitch);

// Switches the renderer's target temporarily; returns the previous one.
SDL_Texture* RenderSwapSdlTarget(SDL_Texture* target);

// A texture is being freed: stop drawing into it if it is the target.
void RenderForgetTarget(PlatformTexture* texture);

// Starts SDL's video subsystem once; false when it cannot start.
bool RenderEnsureVideo();

// Converts one row of texels of a format to A8R8G8B8 as a texture sampler
// expands them (4-bit and 5-bit channels replicated into 8 bits).
void ExpandTexelRow(uint32_t format, const uint8_t* source, uint32_t* out, int count);

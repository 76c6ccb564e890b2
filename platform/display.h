#pragma once
#include "platform/render_types.h"

#include <cstdint>

// The displays and their modes as SDL reports them, shaped so that the
// engine can enumerate adapters, modes, device types and format
// combinations and pick its windowed and full-screen settings from them.
//
// A display is an adapter (numbered from 0). Mode formats are the
// TEXTURE_FORMAT_* codes of render_types.h: X8R8G8B8 for 24/32-bit modes,
// R5G6B5, X1R5G5B5, A2R10G10B10, R8G8B8. Device types: DISPLAY_DEVICE_HAL is
// a hardware-accelerated SDL renderer, DISPLAY_DEVICE_SOFTWARE SDL's
// software renderer; there is no reference device. A mode's refresh rate is
// 0 where SDL does not know it.

enum : int32_t {
  DISPLAY_DEVICE_HAL = 1,
  DISPLAY_DEVICE_REFERENCE = 2,
  DISPLAY_DEVICE_SOFTWARE = 3,
};

// Present intervals, as bits of PlatformDeviceCaps::presentIntervals.
enum : uint32_t {
  PRESENT_INTERVAL_ONE = 0x00000001,        // wait for one vertical blank (vsync)
  PRESENT_INTERVAL_IMMEDIATE = 0x80000000,  // do not wait
};

struct PlatformDisplayMode {
  int32_t width;
  int32_t height;
  int32_t refreshRate;
  uint32_t format;
};

struct PlatformDeviceCaps {
  bool hardwareTransform;     // vertices can be processed in hardware
  bool pureDevice;            // never: SDL has no such device
  uint32_t presentIntervals;  // PRESENT_INTERVAL_* bits the device offers
  int32_t maxTextureWidth;    // 0 when only known once the device exists
  int32_t maxTextureHeight;
};

// Number of displays; 0 when the video system cannot start.
int32_t PlatformDisplayCount();

// The display's name (UTF-8) into `out` (`size` bytes, always terminated);
// false for an unknown display.
bool PlatformDisplayName(int32_t display, char* out, int32_t size);

// The display's modes of one format, and mode `index` of them, in the order
// SDL lists them. Modes whose format SDL does not report count as
// X8R8G8B8.
int32_t PlatformDisplayModeCount(int32_t display, uint32_t format);
bool PlatformDisplayModeAt(int32_t display, uint32_t format, int32_t index, PlatformDisplayMode* out);

// The mode the desktop of the display runs in.
bool PlatformDesktopDisplayMode(int32_t display, PlatformDisplayMode* out);

// What a device type of a display can do; false when the type does not
// exist here (the reference device, or a hardware device without an
// accelerated SDL renderer).
bool PlatformGetDeviceCaps(int32_t display, int32_t deviceType, PlatformDeviceCaps* out);

// Whether a back buffer of `backBufferFormat` can be shown on a display
// running in `adapterFormat`, windowed or full screen: the colour channels
// must agree (alpha aside: A8R8G8B8 and X8R8G8B8 on X8R8G8B8, A1R5G5B5 and
// X1R5G5B5 on X1R5G5B5, R5G6B5 and A2R10G10B10 on themselves), and a
// windowed one needs the desktop's format.
bool PlatformCheckDeviceType(int32_t display, int32_t deviceType, uint32_t adapterFormat,
                             uint32_t backBufferFormat, bool windowed);

// Multisampling: only type 0 (none) exists, with one quality level.
bool PlatformCheckMultiSampleType(int32_t display, int32_t deviceType, uint32_t format,
                                  bool windowed, int32_t type, uint32_t* qualityLevels);

// Tests: replace what display 0 reports by the given desktop mode and mode
// list (one display); null `desktop` returns to what SDL reports.
void PlatformSetDisplayModesForTesting(const PlatformDisplayMode* desktop,
                                       const PlatformDisplayMode* modes, int32_t count);

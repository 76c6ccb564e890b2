/*
 * Answers questions about displays, their modes and the devices usable on them, from SDL or, while
 * test displays are installed, from that fixed list. SDL pixel formats are first folded into
 * TEXTURE_FORMAT_ codes, and mode counting, mode lookup and the device type check compare those
 * codes. The checks build on each other: the type and multisample checks need the caps call to
 * succeed, and that call needs a known display.
 */
#include "platform/display.h"

#include "platform/render_internal.h"

#include <cstring>
#include <vector>

namespace {

struct TestDisplays {
  bool active = false;
  PlatformDisplayMode desktop{};
  std::vector<PlatformDisplayMode> modes;
};

TestDisplays gTestDisplays;

// Several SDL formats share one code, so that a mode's format can be compared directly with the
// result of DisplayFormatOf.
uint32_t FormatOfSdl(Uint32 sdl) {
  switch (sdl) {
    case SDL_PIXELFORMAT_RGB565: return TEXTURE_FORMAT_R5G6B5;
    case SDL_PIXELFORMAT_RGB555:
    case SDL_PIXELFORMAT_ARGB1555: return TEXTURE_FORMAT_X1R5G5B5;
    case SDL_PIXELFORMAT_ARGB2101010: return TEXTURE_FORMAT_A2R10G10B10;
    case SDL_PIXELFORMAT_RGB24:
    case SDL_PIXELFORMAT_BGR24: return TEXTURE_FORMAT_R8G8B8;
    default: return TEXTURE_FORMAT_X8R8G8B8;  // 24/32-bit modes, and modes SDL gives no format
  }
}

PlatformDisplayMode ModeOfSdl(const SDL_DisplayMode& m) {
  return PlatformDisplayMode{m.w, m.h, m.refresh_rate, FormatOfSdl(m.format)};
}

bool KnownDisplay(int32_t display) {
  if (gTestDisplays.active) return display == 0;
  // The order matters: video must be up before SDL can count displays. A negative count, SDL's
  // error result, makes every index unknown.
  return RenderEnsureVideo() && display >= 0 && display < SDL_GetNumVideoDisplays();
}

// Every mode of a display, in SDL's order.
std::vector<PlatformDisplayMode> AllModes(int32_t display) {
  if (gTestDisplays.active) return gTestDisplays.modes;
  std::vector<PlatformDisplayMode> modes;
  if (!KnownDisplay(display)) return modes;
  int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m;
    // A mode SDL fails to read is left out. Counting and lookup both walk this list, so their
    // indexes still agree.
    if (SDL_GetDisplayMode(display, i, &m) == 0) modes.push_back(ModeOfSdl(m));
  }
  return modes;
}

bool HaveAcceleratedRenderer() {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED)) {
      return true;
    }
  }
  return false;
}

// The adapter format a back-buffer format is shown in (0: none).
uint32_t DisplayFormatOf(uint32_t backBufferFormat) {
  switch (backBufferFormat) {
    case TEXTURE_FORMAT_A8R8G8B8:
    case TEXTURE_FORMAT_X8R8G8B8: return TEXTURE_FORMAT_X8R8G8B8;
    case TEXTURE_FORMAT_A1R5G5B5:
    case TEXTURE_FORMAT_X1R5G5B5: return TEXTURE_FORMAT_X1R5G5B5;
    case TEXTURE_FORMAT_R5G6B5: return TEXTURE_FORMAT_R5G6B5;
    case TEXTURE_FORMAT_A2R10G10B10: return TEXTURE_FORMAT_A2R10G10B10;
    default: return 0;
  }
}

}  // namespace

int32_t PlatformDisplayCount() {
  if (gTestDisplays.active) return 1;
  if (!RenderEnsureVideo()) return 0;
  int count = SDL_GetNumVideoDisplays();
  return count > 0 ? count : 0;
}

bool PlatformDisplayName(int32_t display, char* out, int32_t size) {
  if (!out || size < 1 || !KnownDisplay(display)) return false;
  const char* name = gTestDisplays.active ? "Test display" : SDL_GetDisplayName(display);
  if (!name) name = "";
  // strncpy writes no terminator when the name fills the space, so the last byte is set by hand:
  // size 5 turns "Test display" into "Test".
  std::strncpy(out, name, static_cast<size_t>(size) - 1);
  out[size - 1] = '\0';
  return true;
}

int32_t PlatformDisplayModeCount(int32_t display, uint32_t format) {
  int32_t count = 0;
  for (const PlatformDisplayMode& m : AllModes(display)) {
    if (m.format == format) ++count;
  }
  return count;
}

bool PlatformDisplayModeAt(int32_t display, uint32_t format, int32_t index, PlatformDisplayMode* out) {
  if (!out || index < 0) return false;
  for (const PlatformDisplayMode& m : AllModes(display)) {
    if (m.format != format) continue;
    // The index counts down only on modes of the wanted format. With formats A, B, A and index 1
    // for A, the first A lowers it to 0, B is skipped and the third mode is returned.
    if (index-- == 0) {
      *out = m;
      return true;
    }
  }
  return false;
}

bool PlatformDesktopDisplayMode(int32_t display, PlatformDisplayMode* out) {
  if (!out || !KnownDisplay(display)) return false;
  if (gTestDisplays.active) {
    *out = gTestDisplays.desktop;
    return true;
  }
  SDL_DisplayMode m;
  if (SDL_GetDesktopDisplayMode(display, &m) != 0) return false;
  *out = ModeOfSdl(m);
  return true;
}

bool PlatformGetDeviceCaps(int32_t display, int32_t deviceType, PlatformDeviceCaps* out) {
  if (!out || !KnownDisplay(display)) return false;
  if (deviceType == DISPLAY_DEVICE_HAL) {
    if (!HaveAcceleratedRenderer()) return false;
    *out = PlatformDeviceCaps{true, false, PRESENT_INTERVAL_IMMEDIATE | PRESENT_INTERVAL_ONE, 0, 0};
    return true;
  }
  if (deviceType == DISPLAY_DEVICE_SOFTWARE) {
    *out = PlatformDeviceCaps{false, false, PRESENT_INTERVAL_IMMEDIATE | PRESENT_INTERVAL_ONE, 0, 0};
    return true;
  }
  return false;
}

bool PlatformCheckDeviceType(int32_t display, int32_t deviceType, uint32_t adapterFormat,
                             uint32_t backBufferFormat, bool windowed) {
  PlatformDeviceCaps caps;
  if (!PlatformGetDeviceCaps(display, deviceType, &caps)) return false;
  // An unlisted back-buffer format maps to 0 and so matches no real adapter format. A8R8G8B8
  // passes with X8R8G8B8 but fails with R5G6B5.
  if (DisplayFormatOf(backBufferFormat) != adapterFormat) return false;
  // A window shares the desktop's current mode, so that format must match; full screen needs just
  // one listed mode in the format.
  if (windowed) {
    PlatformDisplayMode desktop;
    return PlatformDesktopDisplayMode(display, &desktop) && desktop.format == adapterFormat;
  }
  return PlatformDisplayModeCount(display, adapterFormat) > 0;
}

bool PlatformCheckMultiSampleType(int32_t display, int32_t deviceType, uint32_t format,
                                  bool windowed, int32_t type, uint32_t* qualityLevels) {
  (void)format;
  (void)windowed;
  PlatformDeviceCaps caps;
  // Only type 0, no multisampling, is accepted, with a single quality level.
  if (type != 0 || !PlatformGetDeviceCaps(display, deviceType, &caps)) return false;
  if (qualityLevels) *qualityLevels = 1;
  return true;
}

void PlatformSetDisplayModesForTesting(const PlatformDisplayMode* desktop,
                                       const PlatformDisplayMode* modes, int32_t count) {
  if (!desktop) {
    // A null desktop drops the test list, and later queries go to SDL again.
    gTestDisplays = TestDisplays{};
    return;
  }
  gTestDisplays.active = true;
  gTestDisplays.desktop = *desktop;
  // A null list or a count of 0 or less gives an empty range: the test display then has a desktop
  // mode but no listed modes.
  gTestDisplays.modes.assign(modes, modes + (modes && count > 0 ? count : 0));
}

/*
 * Builds a tree of adapters, device types and format combinations from the Platform queries, then
 * picks one windowed and one full-screen DeviceSettings from it. EnumerateDisplay works top down:
 * an adapter's usable modes yield its adapter formats, these drive the combinations tried for each
 * device type, and devices or adapters left without a combination are dropped. The two Find
 * functions search the tree in list order, so the order of appending decides between equally good
 * entries. The chosen settings point into the tree, so EnumerateDisplay must run before the
 * searches, and FreeDisplayEnumeration only once the settings are no longer used.
 */
#include "engine/display_settings.h"

#include <algorithm>
#include <new>

#include "engine/engine_dx9.h"
#include "platform/render_types.h"

namespace {

// EnumerateModes visits the formats in this order, which fixes the order of the combinations and
// so which of two equally good ones a search meets first.
constexpr uint32_t kAdapterFormats[] = {TEXTURE_FORMAT_X8R8G8B8, TEXTURE_FORMAT_X1R5G5B5,
                                        TEXTURE_FORMAT_R5G6B5, TEXTURE_FORMAT_A2R10G10B10};

// Tried in this order for each adapter format. Where a HAL device takes both on an X8R8G8B8
// desktop, A8R8G8B8 comes up first and is only held until the exact match X8R8G8B8 replaces it.
constexpr uint32_t kBackBufferFormats[] = {TEXTURE_FORMAT_A8R8G8B8,    TEXTURE_FORMAT_X8R8G8B8,
                                           TEXTURE_FORMAT_A2R10G10B10, TEXTURE_FORMAT_R5G6B5,
                                           TEXTURE_FORMAT_A1R5G5B5,    TEXTURE_FORMAT_X1R5G5B5};

// HAL leads, so a search meets an adapter's HAL device before its software and reference devices,
// which serve as fallbacks.
constexpr int32_t kDeviceTypes[] = {DISPLAY_DEVICE_HAL, DISPLAY_DEVICE_SOFTWARE,
                                    DISPLAY_DEVICE_REFERENCE};

// Inclusive bound: BuildMultiSampleTypes asks about types 0 to 16, 17 queries for each
// combination.
constexpr int32_t kMaxMultiSampleType = 16;

// GrowableList has no destructor, so each list must be freed by hand before the delete or its
// memory leaks. A list added to DeviceCombination needs a line here too. Lists that were never
// filled hold null, so a half-built combination can be passed.
void FreeCombination(DeviceCombination* combination) {
  if (!combination) return;
  combination->depthStencilFormats.Free();
  combination->multiSampleTypes.Free();
  combination->multiSampleQualities.Free();
  combination->conflicts.Free();
  combination->vertexProcessingKinds.Free();
  combination->presentIntervals.Free();
  delete combination;
}

// Frees the combinations before the list that holds their pointers. EnumerateDevices also calls
// this for devices it rejects or could not finish.
void FreeDevice(DeviceEntry* device) {
  if (!device) return;
  for (int32_t i = 0; i < device->combinations.count; ++i) FreeCombination(device->combinations.At(i));
  device->combinations.Free();
  delete device;
}

// Takes the whole branch with it: devices, their combinations, and the display modes, which are
// plain values and need no loop.
void FreeAdapter(AdapterEntry* adapter) {
  if (!adapter) return;
  for (int32_t i = 0; i < adapter->devices.count; ++i) FreeDevice(adapter->devices.At(i));
  adapter->devices.Free();
  adapter->displayModes.Free();
  delete adapter;
}

// Strict ordering for std::sort: two equal modes give false both ways. Refresh rate is compared
// last, so modes of one size and format end up in rising refresh order, which ChooseFullScreenMode
// relies on.
bool ModeBefore(const PlatformDisplayMode& a, const PlatformDisplayMode& b) {
  if (a.width != b.width) return a.width < b.width;
  if (a.height != b.height) return a.height < b.height;
  if (a.format != b.format) return a.format < b.format;
  return a.refreshRate < b.refreshRate;
}

// The depth-stencil formats of a combination. This system draws without a
// depth buffer: no format passes the device checks, so a combination that
// needs one is dropped.
EngineResult BuildDepthStencilFormats(const DisplayEnumeration& e, DeviceCombination* combination) {
  (void)e;
  (void)combination;
  return RESULT_OK;
}

// Collects the sample types the back-buffer format accepts, in rising order, so SettingsFrom,
// which takes the first entry, gets the lowest accepted one.
EngineResult BuildMultiSampleTypes(DeviceCombination* combination) {
  for (int32_t type = 0; type <= kMaxMultiSampleType; ++type) {
    uint32_t qualities = 0;
    if (!PlatformCheckMultiSampleType(combination->adapterOrdinal, combination->deviceType,
                                      combination->backBufferFormat, combination->windowed != 0, type,
                                      &qualities)) {
      continue;
    }
    // Both lists grow together, so index i of one belongs to index i of the other. If the second
    // append fails the lengths differ, but the error makes BuildCombination discard the whole
    // combination.
    EngineResult r = combination->multiSampleTypes.Append(static_cast<uint32_t>(type));
    if (r == RESULT_OK) r = combination->multiSampleQualities.Append(qualities);
    if (r != RESULT_OK) return r;
  }
  return RESULT_OK;
}

// Checks each accepted depth format against each sample type and records the pairs the device
// refuses. It reads both lists, so it has to run after they are built; with no depth formats the
// result stays empty.
EngineResult BuildConflicts(DeviceCombination* combination) {
  for (int32_t d = 0; d < combination->depthStencilFormats.count; ++d) {
    uint32_t depth = combination->depthStencilFormats.At(d);
    for (int32_t m = 0; m < combination->multiSampleTypes.count; ++m) {
      uint32_t type = combination->multiSampleTypes.At(m);
      if (!PlatformCheckMultiSampleType(combination->adapterOrdinal, combination->deviceType, depth,
                                        combination->windowed != 0, static_cast<int32_t>(type),
                                        nullptr)) {
        EngineResult r = combination->conflicts.Append(DepthMultiSampleConflict{depth, type});
        if (r != RESULT_OK) return r;
      }
    }
  }
  return RESULT_OK;
}

// A kind refused by the callback is not an error: the result is still RESULT_OK, and
// BuildCombination notices a full refusal by the empty list.
EngineResult AddVertexKind(const DisplayEnumeration& e, const DeviceEntry& device,
                           DeviceCombination* combination, int32_t kind) {
  if (e.confirmDevice && !e.confirmDevice(device.caps, kind, combination->backBufferFormat)) {
    return RESULT_OK;
  }
  return combination->vertexProcessingKinds.Append(kind);
}

// The order of appending is the order of preference, because SettingsFrom takes entry 0: pure
// hardware, hardware, mixed, then software. The first three need hardware transform, and mixed
// must also be asked for in the enumeration.
EngineResult BuildVertexProcessingKinds(const DisplayEnumeration& e, const DeviceEntry& device,
                                        DeviceCombination* combination) {
  EngineResult r = RESULT_OK;
  if (device.caps.hardwareTransform) {
    if (device.caps.pureDevice) r = AddVertexKind(e, device, combination, VERTEX_PROCESSING_PURE_HARDWARE);
    if (r == RESULT_OK) r = AddVertexKind(e, device, combination, VERTEX_PROCESSING_HARDWARE);
    if (r == RESULT_OK && e.usesMixedVertexProcessing) {
      r = AddVertexKind(e, device, combination, VERTEX_PROCESSING_MIXED);
    }
  }
  // Offered whatever the capabilities say, so a device without hardware transform still has a kind
  // unless the callback refuses it.
  if (r == RESULT_OK) r = AddVertexKind(e, device, combination, VERTEX_PROCESSING_SOFTWARE);
  return r;
}

// Keeps the intervals the device reports, immediate first, so that it becomes the windowed default
// where supported. With capability bits 0x80000003 a full-screen combination gets immediate,
// default, one and two; a windowed one gets the same without two.
EngineResult BuildPresentIntervals(const DeviceEntry& device, DeviceCombination* combination) {
  const uint32_t intervals[] = {PRESENT_INTERVAL_IMMEDIATE_VALUE, PRESENT_INTERVAL_DEFAULT_VALUE,
                                PRESENT_INTERVAL_ONE_VALUE,       PRESENT_INTERVAL_TWO_VALUE,
                                PRESENT_INTERVAL_THREE_VALUE,     PRESENT_INTERVAL_FOUR_VALUE};
  for (uint32_t interval : intervals) {
    bool keep;
    // The default interval has the value 0, so the bit test below could never accept it; it is
    // kept without asking.
    if (interval == PRESENT_INTERVAL_DEFAULT_VALUE) {
      keep = true;
    } else {
      keep = (device.caps.presentIntervals & interval) != 0;
      bool multiFrame = interval == PRESENT_INTERVAL_TWO_VALUE ||
                        interval == PRESENT_INTERVAL_THREE_VALUE || interval == PRESENT_INTERVAL_FOUR_VALUE;
      // Waiting for more than one frame is offered to full-screen combinations only, even when the
      // device reports the bit.
      if (multiFrame && combination->windowed) keep = false;
    }
    if (!keep) continue;
    EngineResult r = combination->presentIntervals.Append(interval);
    if (r != RESULT_OK) return r;
  }
  return RESULT_OK;
}

// One combination for a device, or null (with RESULT_OK) when it fails a
// check. An allocation failure comes back in *result.
DeviceCombination* BuildCombination(const DisplayEnumeration& e, const DeviceEntry& device,
                                    uint32_t adapterFormat, uint32_t backBufferFormat, bool windowed,
                                    EngineResult* result) {
  *result = RESULT_OK;
  auto* combination = new (std::nothrow) DeviceCombination;
  if (!combination) {
    *result = RESULT_OUT_OF_MEMORY;
    return nullptr;
  }
  combination->adapterOrdinal = device.adapterOrdinal;
  combination->deviceType = device.deviceType;
  combination->adapterFormat = adapterFormat;
  combination->backBufferFormat = backBufferFormat;
  combination->windowed = windowed ? 1 : 0;

  // Two separate answers: r carries an allocation failure, keep tells whether the combination is
  // still usable. Once either turns bad the later steps are skipped, and a combination that merely
  // failed a check returns null with RESULT_OK, so the enumeration goes on.
  EngineResult r = RESULT_OK;
  bool keep = true;
  if (e.usesDepthBuffer) {
    r = BuildDepthStencilFormats(e, combination);
    keep = r == RESULT_OK && combination->depthStencilFormats.count > 0;
  }
  if (keep && r == RESULT_OK) {
    r = BuildMultiSampleTypes(combination);
    keep = r == RESULT_OK && combination->multiSampleTypes.count > 0;
  }
  if (keep && r == RESULT_OK) r = BuildConflicts(combination);
  if (keep && r == RESULT_OK) {
    r = BuildVertexProcessingKinds(e, device, combination);
    // SettingsFrom reads the first kind without checking the count, so a combination with none
    // must not survive.
    keep = r == RESULT_OK && combination->vertexProcessingKinds.count > 0;
  }
  if (keep && r == RESULT_OK) r = BuildPresentIntervals(device, combination);
  if (r != RESULT_OK || !keep) {
    FreeCombination(combination);
    *result = r;
    return nullptr;
  }
  return combination;
}

// Tries every adapter format with every back-buffer format, full screen before windowed, and
// appends what the device accepts. One adapter format gives at most 12 combinations: 6 back-buffer
// formats times 2 window states.
EngineResult EnumerateDeviceCombinations(const DisplayEnumeration& e, DeviceEntry* device,
                                         const GrowableList<uint32_t>& adapterFormats) {
  for (int32_t a = 0; a < adapterFormats.count; ++a) {
    uint32_t adapterFormat = adapterFormats.At(a);
    for (uint32_t backBufferFormat : kBackBufferFormats) {
      // With a minimum of 0 all formats pass. A minimum of 1 drops X8R8G8B8, R5G6B5 and X1R5G5B5;
      // a minimum of 8 leaves only A8R8G8B8.
      if (AlphaChannelBits(backBufferFormat) < e.minAlphaChannelBits) continue;
      for (int w = 0; w < 2; ++w) {
        bool windowed = w == 1;
        // If both requirements are set, neither window state gets through and no combination is
        // made.
        if (windowed && e.requiresFullScreen) continue;
        if (!windowed && e.requiresWindowed) continue;
        if (!PlatformCheckDeviceType(device->adapterOrdinal, device->deviceType, adapterFormat,
                                     backBufferFormat, windowed)) {
          continue;
        }
        EngineResult r;
        DeviceCombination* combination =
            BuildCombination(e, *device, adapterFormat, backBufferFormat, windowed, &r);
        if (r != RESULT_OK) return r;
        // Null with RESULT_OK means a check failed; only this pairing is passed over.
        if (!combination) continue;
        r = device->combinations.Append(combination);
        if (r != RESULT_OK) {
          // The list takes ownership only when the append succeeds, so until then the combination
          // must be freed here. EnumerateDevices and EnumerateDisplay follow the same rule.
          FreeCombination(combination);
          return r;
        }
      }
    }
  }
  return RESULT_OK;
}

// Adds a device entry for each type that reports capabilities and yields at least one combination.
// An error stops the loop; devices already appended stay with the adapter, which EnumerateDisplay
// then frees.
EngineResult EnumerateDevices(const DisplayEnumeration& e, AdapterEntry* adapter,
                              const GrowableList<uint32_t>& adapterFormats) {
  for (int32_t type : kDeviceTypes) {
    auto* device = new (std::nothrow) DeviceEntry;
    if (!device) return RESULT_OUT_OF_MEMORY;
    device->adapterOrdinal = adapter->adapterOrdinal;
    device->deviceType = type;
    // No capabilities means the adapter lacks this device type, which is normal, so the next type
    // is tried.
    if (!PlatformGetDeviceCaps(adapter->adapterOrdinal, type, &device->caps)) {
      FreeDevice(device);
      continue;
    }
    EngineResult r = EnumerateDeviceCombinations(e, device, adapterFormats);
    if (r != RESULT_OK) {
      FreeDevice(device);
      return r;
    }
    if (device->combinations.count < 1) {
      FreeDevice(device);
      continue;
    }
    r = adapter->devices.Append(device);
    if (r != RESULT_OK) {
      FreeDevice(device);
      return r;
    }
  }
  return RESULT_OK;
}

// Keeps the mode when it is deep enough and (unless it stands for a driver
// without a mode list) large enough, with its format.
EngineResult AddUsableMode(const DisplayEnumeration& e, const PlatformDisplayMode& mode, bool anySize,
                           AdapterEntry* adapter, GrowableList<uint32_t>* formats) {
  bool large = mode.width >= e.minFullScreenWidth && mode.height >= e.minFullScreenHeight;
  // anySize waives only the size limits; the colour depth must still be met, so a format unknown
  // to ColourChannelBits, which counts as 0 bits, fails any positive minimum.
  if ((!large && !anySize) || ColourChannelBits(mode.format) < e.minColourChannelBits) return RESULT_OK;
  EngineResult r = adapter->displayModes.Append(mode);
  // Each format is listed once however many modes share it; a duplicate would make
  // EnumerateDeviceCombinations build the same combinations again.
  if (r == RESULT_OK && !formats->Contains(mode.format)) r = formats->Append(mode.format);
  return r;
}

// The adapter's modes of the allowed formats that are large and deep
// enough, sorted; the formats that gave a mode go into `formats`. A format
// whose modes all have no known size (a headless driver's) stands for one
// mode of the fallback size, whatever that size is.
EngineResult EnumerateModes(const DisplayEnumeration& e, AdapterEntry* adapter,
                            GrowableList<uint32_t>* formats) {
  for (int32_t f = 0; f < e.allowedAdapterFormats.count; ++f) {
    uint32_t format = e.allowedAdapterFormats.At(f);
    int32_t count = PlatformDisplayModeCount(adapter->adapterOrdinal, format);
    bool sized = false;  // a mode of this format has a known size
    for (int32_t i = 0; i < count; ++i) {
      PlatformDisplayMode mode;
      if (!PlatformDisplayModeAt(adapter->adapterOrdinal, format, i, &mode)) continue;
      // Noted before the size limits are applied: a format whose real modes are all too small gets
      // no fallback mode.
      if (mode.width > 0 && mode.height > 0) sized = true;
      EngineResult r = AddUsableMode(e, mode, false, adapter, formats);
      if (r != RESULT_OK) return r;
    }
    // A driver listing one 0x0 mode leaves sized false, so a fallback of 320x200 is added with
    // refresh rate 0, even below a 640x480 minimum. A format with a count of 0 gets nothing, as
    // the display does not offer it.
    if (count > 0 && !sized && e.fallbackWidth > 0 && e.fallbackHeight > 0) {
      EngineResult r = AddUsableMode(e, PlatformDisplayMode{e.fallbackWidth, e.fallbackHeight, 0, format},
                                     true, adapter, formats);
      if (r != RESULT_OK) return r;
    }
  }
  // Sorted once all formats are in; ChooseFullScreenMode needs rising refresh rates within a size.
  std::sort(adapter->displayModes.data, adapter->displayModes.data + adapter->displayModes.count,
            ModeBefore);
  return RESULT_OK;
}

// Fills the settings from the first entry of each list, so the list order set during enumeration
// is the preference. The pointers are borrowed from the enumeration, and the back-buffer size
// stays 0 for the windowed search to set.
DeviceSettings SettingsFrom(const DisplayEnumeration& e, AdapterEntry* adapter, DeviceEntry* device,
                            DeviceCombination* combination, const PlatformDisplayMode& mode) {
  DeviceSettings s;
  s.adapter = adapter;
  s.device = device;
  s.combination = combination;
  s.displayMode = mode;
  if (e.usesDepthBuffer && combination->depthStencilFormats.count > 0) {
    s.depthStencilFormat = combination->depthStencilFormats.At(0);
  }
  s.multiSampleType = combination->multiSampleTypes.count > 0 ? combination->multiSampleTypes.At(0) : 0;
  s.multiSampleQuality = 0;
  s.vertexProcessing = combination->vertexProcessingKinds.At(0);
  s.presentInterval =
      combination->presentIntervals.count > 0 ? combination->presentIntervals.At(0) : 0;
  return s;
}

// With neither flag set every device passes; with both set none does, since a device has one type.
bool DeviceAllowed(const DeviceEntry& device, bool requireHal, bool requireRef) {
  if (requireHal && device.deviceType != DISPLAY_DEVICE_HAL) return false;
  if (requireRef && device.deviceType != DISPLAY_DEVICE_REFERENCE) return false;
  return true;
}

// The full-screen display mode of an adapter for a combination: the
// requested size when listed (the desktop's refresh rate, else the highest),
// else the desktop's size and refresh rate, else a mode of the desktop's
// width, else any mode.
bool ChooseFullScreenMode(const AdapterEntry& adapter, const DeviceCombination& combination,
                          const PlatformDisplayMode& desktop, int32_t requestedWidth,
                          int32_t requestedHeight, PlatformDisplayMode* out) {
  bool taken = false;
  bool requestedTaken = false;
  bool desktopTaken = false;  // the desktop's own mode: only the requested size replaces it
  PlatformDisplayMode best{};
  for (int32_t i = 0; i < adapter.displayModes.count; ++i) {
    const PlatformDisplayMode& mode = adapter.displayModes.At(i);
    if (mode.format != combination.adapterFormat) continue;
    if (mode.width == requestedWidth && mode.height == requestedHeight) {
      // The first mode of the requested size replaces any fallback held so far, whatever its
      // refresh rate; later ones must be faster.
      if (!requestedTaken || mode.refreshRate > best.refreshRate) {
        best = mode;
        taken = requestedTaken = true;
      }
      // Relies on the sort. With rates 60, 75 and 144 and a desktop at 75, 60 is taken, 75
      // replaces it and the loop stops; with a desktop at 100 nothing matches and 144 wins.
      if (mode.refreshRate == desktop.refreshRate) break;
      continue;
    }
    // Fallbacks no longer matter once the requested size or the desktop's exact mode is held, but
    // the loop goes on because the requested size may still follow the desktop's mode.
    if (requestedTaken || desktopTaken) continue;
    bool desktopSize = mode.width == desktop.width && mode.height == desktop.height;
    if (desktopSize && mode.refreshRate == desktop.refreshRate) {
      best = mode;
      taken = desktopTaken = true;
    } else if (desktopSize && taken && mode.refreshRate > best.refreshRate) {
      best = mode;
    } else if (mode.width == desktop.width) {
      best = mode;
      taken = true;
    } else if (!taken) {
      best = mode;
      taken = true;
    }
  }
  if (taken) *out = best;
  return taken;
}

}  // namespace

// Reports the smallest colour channel where they differ: R5G6B5 gives 5 despite its 6 green bits,
// and R3G3B2 gives 2.
int32_t ColourChannelBits(uint32_t format) {
  switch (format) {
    case TEXTURE_FORMAT_R8G8B8:
    case TEXTURE_FORMAT_A8R8G8B8:
    case TEXTURE_FORMAT_X8R8G8B8: return 8;
    case TEXTURE_FORMAT_R5G6B5:
    case TEXTURE_FORMAT_X1R5G5B5:
    case TEXTURE_FORMAT_A1R5G5B5: return 5;
    case TEXTURE_FORMAT_A4R4G4B4:
    case 30:  // X4R4G4B4
      return 4;
    case 27:  // R3G3B2
    case 29:  // A8R3G3B2
      return 2;
    case 31:  // A2B10G10R10
    case TEXTURE_FORMAT_A2R10G10B10: return 10;
    default: return 0;
  }
}

// The X formats have unused bits in place of alpha, so they fall to the default and count as 0.
int32_t AlphaChannelBits(uint32_t format) {
  switch (format) {
    case TEXTURE_FORMAT_A8R8G8B8:
    case 29:  // A8R3G3B2
      return 8;
    case TEXTURE_FORMAT_A4R4G4B4: return 4;
    case 31:  // A2B10G10R10
    case TEXTURE_FORMAT_A2R10G10B10: return 2;
    case TEXTURE_FORMAT_A1R5G5B5: return 1;
    default: return 0;
  }
}

// Fills the enumeration for the two searches. On an error the adapters finished so far stay in the
// list, so the caller still has to call FreeDisplayEnumeration.
EngineResult EnumerateDisplay(DisplayEnumeration* e) {
  if (!e || !e->direct3D) return RESULT_FAIL;
  // Emptied first so that a repeated call does not list each format twice.
  e->allowedAdapterFormats.Free();
  for (uint32_t format : kAdapterFormats) {
    if (e->allowedAdapterFormats.Append(format) != RESULT_OK) return RESULT_OUT_OF_MEMORY;
  }
  int32_t adapterCount = PlatformDisplayCount();
  for (int32_t ordinal = 0; ordinal < adapterCount; ++ordinal) {
    auto* adapter = new (std::nothrow) AdapterEntry;
    if (!adapter) return RESULT_OUT_OF_MEMORY;
    adapter->adapterOrdinal = ordinal;
    PlatformDisplayName(ordinal, adapter->description, static_cast<int32_t>(sizeof adapter->description));
    GrowableList<uint32_t> formats;
    EngineResult r = EnumerateModes(*e, adapter, &formats);
    if (r == RESULT_OK) r = EnumerateDevices(*e, adapter, formats);
    // Needed only to build the devices. It is freed before the result is looked at so that the
    // success and error paths both release it.
    formats.Free();
    if (r != RESULT_OK) {
      FreeAdapter(adapter);
      return r;
    }
    if (adapter->devices.count < 1) {
      FreeAdapter(adapter);
      continue;
    }
    r = e->adapters.Append(adapter);
    if (r != RESULT_OK) {
      FreeAdapter(adapter);
      return r;
    }
  }
  return RESULT_OK;
}

// Leaves both lists empty, so a second call finds nothing to free. Windowed and full-screen
// settings chosen earlier still hold pointers to the freed entries and must not be followed
// afterwards.
void FreeDisplayEnumeration(DisplayEnumeration* e) {
  if (!e) return;
  for (int32_t i = 0; i < e->adapters.count; ++i) FreeAdapter(e->adapters.At(i));
  e->adapters.Free();
  e->allowedAdapterFormats.Free();
}

// Considers only windowed combinations whose adapter format equals the desktop format of display
// 0, since a windowed device shares the desktop's mode. The engine is written only on success; a
// failed search leaves its settings and flag untouched.
bool FindBestWindowedSettings(EngineDx9* engine, bool requireHal, bool requireRef) {
  const DisplayEnumeration& e = engine->enumeration;
  PlatformDisplayMode desktop;
  if (!PlatformDesktopDisplayMode(0, &desktop)) return false;
  AdapterEntry* bestAdapter = nullptr;
  DeviceEntry* bestDevice = nullptr;
  DeviceCombination* best = nullptr;
  bool done = false;
  for (int32_t a = 0; a < e.adapters.count && !done; ++a) {
    AdapterEntry* adapter = e.adapters.At(a);
    for (int32_t d = 0; d < adapter->devices.count && !done; ++d) {
      DeviceEntry* device = adapter->devices.At(d);
      if (!DeviceAllowed(*device, requireHal, requireRef)) continue;
      for (int32_t c = 0; c < device->combinations.count; ++c) {
        DeviceCombination* combination = device->combinations.At(c);
        if (!combination->windowed || combination->adapterFormat != desktop.format) continue;
        bool hal = device->deviceType == DISPLAY_DEVICE_HAL;
        bool formatsMatch = combination->backBufferFormat == combination->adapterFormat;
        // Takes the first candidate, then lets a HAL device replace another type, then a HAL match
        // of back buffer and desktop format replace anything. The test of best comes first because
        // bestDevice is null until something is held.
        if (!best || (bestDevice->deviceType != DISPLAY_DEVICE_HAL && hal) || (hal && formatsMatch)) {
          bestAdapter = adapter;
          bestDevice = device;
          best = combination;
        }
        // Nothing can rank higher, so done also ends the two outer loops, which the break alone
        // would not.
        if (hal && formatsMatch) {
          done = true;
          break;
        }
      }
    }
  }
  if (!best) return false;
  DeviceSettings s = SettingsFrom(e, bestAdapter, bestDevice, best, desktop);
  int32_t width = engine->requestedWidth, height = engine->requestedHeight;
  // An existing window decides the size: a client rectangle from (10, 20) to (810, 620) gives
  // 800x600, whatever size was requested.
  if (engine->window) {
    width = engine->clientRect.right - engine->clientRect.left;
    height = engine->clientRect.bottom - engine->clientRect.top;
  }
  s.backBufferWidth = width;
  s.backBufferHeight = height;
  engine->windowedSettings = s;
  engine->settingsWindowed = 1;
  return true;
}

// Ranks the full-screen combinations of all adapters, then picks a mode for the winner. Unlike the
// windowed search, it compares each adapter with that display's own desktop mode, and skips an
// adapter whose desktop mode cannot be read.
bool FindBestFullScreenSettings(EngineDx9* engine, bool requireHal, bool requireRef) {
  const DisplayEnumeration& e = engine->enumeration;
  AdapterEntry* bestAdapter = nullptr;
  DeviceEntry* bestDevice = nullptr;
  DeviceCombination* best = nullptr;
  PlatformDisplayMode bestDesktop{};
  bool done = false;
  for (int32_t a = 0; a < e.adapters.count && !done; ++a) {
    AdapterEntry* adapter = e.adapters.At(a);
    PlatformDisplayMode desktop;
    if (!PlatformDesktopDisplayMode(adapter->adapterOrdinal, &desktop)) continue;
    for (int32_t d = 0; d < adapter->devices.count && !done; ++d) {
      DeviceEntry* device = adapter->devices.At(d);
      if (!DeviceAllowed(*device, requireHal, requireRef)) continue;
      for (int32_t c = 0; c < device->combinations.count; ++c) {
        DeviceCombination* combination = device->combinations.At(c);
        if (combination->windowed) continue;
        bool hal = device->deviceType == DISPLAY_DEVICE_HAL;
        bool desktopFormat = combination->adapterFormat == desktop.format;
        bool formatsMatch = combination->backBufferFormat == combination->adapterFormat;
        // The held combination is judged against the desktop it was found with, which may belong
        // to another display; that is why bestDesktop is stored along with it.
        bool bestDesktopFormat = best && best->adapterFormat == bestDesktop.format;
        // In rising order: any combination, a HAL device, HAL with the desktop's format, and HAL
        // with desktop, adapter and back-buffer formats all equal, which ends the search. Among
        // equals below the top rank the first one found stays.
        if (!best || (bestDevice->deviceType != DISPLAY_DEVICE_HAL && hal) ||
            (hal && desktopFormat && !bestDesktopFormat) || (hal && desktopFormat && formatsMatch)) {
          bestAdapter = adapter;
          bestDevice = device;
          best = combination;
          bestDesktop = desktop;
        }
        if (hal && desktopFormat && formatsMatch) {
          done = true;
          break;
        }
      }
    }
  }
  if (!best) return false;
  PlatformDisplayMode mode;
  if (!ChooseFullScreenMode(*bestAdapter, *best, bestDesktop, engine->requestedWidth,
                            engine->requestedHeight, &mode)) {
    return false;
  }
  DeviceSettings s = SettingsFrom(e, bestAdapter, bestDevice, best, mode);
  // Replaces the interval SettingsFrom took from the list, so full-screen presents do not wait for
  // the vertical blank.
  s.presentInterval = PRESENT_INTERVAL_IMMEDIATE_VALUE;
  engine->fullScreenSettings = s;
  engine->settingsWindowed = 0;
  return true;
}

// Both searches always run, so both sets of settings are filled where possible and either can be
// used later. Each successful search also sets settingsWindowed, so the flag has to be decided
// again after both.
bool ChooseDeviceSettings(EngineDx9* engine, bool fullScreen) {
  bool fullScreenFound = FindBestFullScreenSettings(engine, false, false);
  bool windowedFound = FindBestWindowedSettings(engine, false, false);
  if (windowedFound) {
    // With full screen asked for but not found, this gives 1 and the windowed settings are used.
    // If neither search succeeds the flag keeps its old value.
    engine->settingsWindowed = (fullScreen && fullScreenFound) ? 0 : 1;
  } else if (fullScreenFound) {
    engine->settingsWindowed = 0;
  }
  return fullScreenFound || windowedFound;
}

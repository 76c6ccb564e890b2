#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "engine/engine_result.h"
#include "platform/display.h"

// What the machine's displays can do, and the device settings chosen from
// it. Before the device exists the engine lists every adapter (display),
// its display modes, its device types and the format combinations each
// device takes, then picks one windowed and one full-screen set of settings.

struct EngineDx9;

// The one container of the enumeration: values of a trivially copyable
// type. Appending grows the capacity to 16, then doubles it; a failed
// allocation gives RESULT_OUT_OF_MEMORY and leaves the list as it was.
// Lists of pointers own what they point at; their owner frees it.
template <class T>
struct GrowableList {
  static_assert(std::is_trivially_copyable_v<T>);
  T* data = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;

  EngineResult Append(const T& value) {
    if (count >= capacity) {
      int32_t grown = capacity < 16 ? 16 : capacity * 2;
      T* bigger = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(grown)));
      if (bigger == nullptr) return RESULT_OUT_OF_MEMORY;
      if (count > 0) std::memcpy(static_cast<void*>(bigger), data, sizeof(T) * static_cast<size_t>(count));
      std::free(data);
      data = bigger;
      capacity = grown;
    }
    data[count++] = value;
    return RESULT_OK;
  }
  T& At(int32_t index) const { return data[index]; }
  // Values compared byte for byte (pointers by address).
  bool Contains(const T& value) const {
    for (int32_t i = 0; i < count; ++i) {
      if (std::memcmp(&data[i], &value, sizeof(T)) == 0) return true;
    }
    return false;
  }
  void Free() {
    std::free(data);
    data = nullptr;
    count = capacity = 0;
  }
};

// Vertex-processing kinds.
enum : int32_t {
  VERTEX_PROCESSING_SOFTWARE = 0,
  VERTEX_PROCESSING_MIXED = 1,
  VERTEX_PROCESSING_HARDWARE = 2,
  VERTEX_PROCESSING_PURE_HARDWARE = 3,
};

// Present intervals (values of a device's present-interval list).
enum : uint32_t {
  PRESENT_INTERVAL_DEFAULT_VALUE = 0x00000000,
  PRESENT_INTERVAL_ONE_VALUE = 0x00000001,
  PRESENT_INTERVAL_TWO_VALUE = 0x00000002,
  PRESENT_INTERVAL_THREE_VALUE = 0x00000004,
  PRESENT_INTERVAL_FOUR_VALUE = 0x00000008,
  PRESENT_INTERVAL_IMMEDIATE_VALUE = 0x80000000,
};

struct DepthMultiSampleConflict {
  uint32_t depthStencilFormat;
  uint32_t multiSampleType;
};

struct DeviceCombination {
  int32_t adapterOrdinal = 0;
  int32_t deviceType = 0;
  uint32_t adapterFormat = 0;
  uint32_t backBufferFormat = 0;
  uint8_t windowed = 0;
  GrowableList<uint32_t> depthStencilFormats;
  GrowableList<uint32_t> multiSampleTypes;
  GrowableList<uint32_t> multiSampleQualities;  // one per type
  GrowableList<DepthMultiSampleConflict> conflicts;
  GrowableList<int32_t> vertexProcessingKinds;
  GrowableList<uint32_t> presentIntervals;
};

struct DeviceEntry {
  int32_t adapterOrdinal = 0;
  int32_t deviceType = 0;  // DISPLAY_DEVICE_HAL, _SOFTWARE, _REFERENCE
  PlatformDeviceCaps caps{};
  GrowableList<DeviceCombination*> combinations;
};

struct AdapterEntry {
  int32_t adapterOrdinal = 0;
  char description[128] = {};  // the adapter's identifier: the display's name
  GrowableList<PlatformDisplayMode> displayModes;
  GrowableList<DeviceEntry*> devices;
};

// Given the device capabilities, a vertex-processing kind and the
// back-buffer format: whether that kind is acceptable.
using ConfirmDeviceCallback = bool (*)(const PlatformDeviceCaps& caps, int32_t vertexProcessing,
                                       uint32_t backBufferFormat);

struct DisplayEnumeration {
  bool direct3D = false;  // the display system answered
  GrowableList<AdapterEntry*> adapters;
  ConfirmDeviceCallback confirmDevice = nullptr;  // null accepts every kind
  int32_t minFullScreenWidth = 640;
  int32_t minFullScreenHeight = 480;
  int32_t minColourChannelBits = 5;
  int32_t minAlphaChannelBits = 0;
  int32_t minDepthBits = 15;
  int32_t minStencilBits = 0;
  bool usesDepthBuffer = false;
  bool usesMixedVertexProcessing = false;
  bool requiresWindowed = false;
  bool requiresFullScreen = false;
  GrowableList<uint32_t> allowedAdapterFormats;
  // The size a display stands for when its driver lists no mode of a known
  // size (headless drivers list one mode of 0x0): the window size asked for.
  int32_t fallbackWidth = 0;
  int32_t fallbackHeight = 0;
};

struct DeviceSettings {
  AdapterEntry* adapter = nullptr;
  DeviceEntry* device = nullptr;
  DeviceCombination* combination = nullptr;
  PlatformDisplayMode displayMode{};
  uint32_t depthStencilFormat = 0;
  uint32_t multiSampleType = 0;
  uint32_t multiSampleQuality = 0;
  int32_t vertexProcessing = VERTEX_PROCESSING_SOFTWARE;
  uint32_t presentInterval = PRESENT_INTERVAL_DEFAULT_VALUE;
  int32_t backBufferWidth = 0;   // windowed settings only: the client size
  int32_t backBufferHeight = 0;
};

// Bits of a colour channel of a format (8 for the 32-bit formats, 5, 4, 2,
// 10; 0 for anything else), and of its alpha channel.
int32_t ColourChannelBits(uint32_t format);
int32_t AlphaChannelBits(uint32_t format);

// Lists adapters, modes, devices and combinations. RESULT_FAIL when the
// display system did not answer, RESULT_OUT_OF_MEMORY when a list cannot be
// made, else RESULT_OK. Adapters without a device are left out.
EngineResult EnumerateDisplay(DisplayEnumeration* enumeration);

// Frees every adapter with its modes, devices and combinations.
void FreeDisplayEnumeration(DisplayEnumeration* enumeration);

// Pick the engine's windowed / full-screen settings from its enumeration;
// true when found. The windowed one also sets the settings-windowed flag,
// the full-screen one clears it.
bool FindBestWindowedSettings(EngineDx9* engine, bool requireHal, bool requireRef);
bool FindBestFullScreenSettings(EngineDx9* engine, bool requireHal, bool requireRef);

// Both searches; the windowed settings are used unless full screen was
// asked for and found (or no windowed settings exist). False when neither
// was found.
bool ChooseDeviceSettings(EngineDx9* engine, bool fullScreen);

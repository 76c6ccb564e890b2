#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/display_settings.h"
#include "engine/engine_result.h"
#include "engine/rect.h"
#include "platform/display.h"
#include "platform/render_types.h"

// The engine object: the one owner of the main window and its drawing
// device, the nesting counters of scenes and sprite batches, the texture
// table (textures.h), the font table (fonts.h) and the display enumeration
// with the chosen device settings (display_settings.h).
//
// The device is the platform layer's window renderer with its back buffer,
// which keeps its picture from one present to the next. A lost device never
// raises an error: frames are skipped until a reset succeeds.

struct TextureRecord;
struct FontRecord;

// What the device is made with; filled by BuildPresentParameters before
// every device creation.
struct PresentParameters {
  int32_t backBufferWidth = 0;
  int32_t backBufferHeight = 0;
  uint32_t backBufferFormat = 0;
  uint32_t backBufferCount = 0;
  uint32_t multiSampleType = 0;
  uint32_t multiSampleQuality = 0;
  uint32_t swapEffect = 0;  // SWAP_EFFECT_COPY: the back buffer is kept
  uint8_t windowed = 0;
  uint8_t enableAutoDepthStencil = 0;
  uint32_t autoDepthStencilFormat = 0;
  uint32_t flags = 0;
  int32_t refreshRate = 0;
  uint32_t presentationInterval = 0;
};

constexpr uint32_t SWAP_EFFECT_COPY = 3;
constexpr uint32_t PRESENT_FLAG_DISCARD_DEPTHSTENCIL = 2;

// Behaviour flags by vertex-processing kind.
constexpr uint32_t CREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t CREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr uint32_t CREATE_MIXED_VERTEXPROCESSING = 0x80;
constexpr uint32_t CREATE_PUREDEVICE_HARDWARE = 0x50;

// Window styles: windowed with the fixed-size flag, windowed resizable,
// full screen.
constexpr uint32_t WINDOW_STYLE_FIXED = 0x10CA0000;
constexpr uint32_t WINDOW_STYLE_RESIZABLE = 0x10CF0000;
constexpr uint32_t WINDOW_STYLE_POPUP = 0x80000000;
constexpr uint32_t WINDOW_STYLE_FULL_SCREEN = 0x90080000;

struct Viewport {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  float minZ = 0.0f;
  float maxZ = 1.0f;
};

struct SurfaceDescription {
  uint32_t format = 0;
  int32_t width = 0;
  int32_t height = 0;
};

using SceneCallback = void (*)();
using CursorCallback = void (*)();
// The program's window procedure: every window message goes through it.
using WindowProcedure = intptr_t (*)(uint32_t message, uintptr_t wParam, intptr_t lParam);

// How often the device brackets were really opened and closed, and how
// often a viewport was given to the device (for checks of the nesting).
struct DeviceCallCounts {
  int32_t sceneBegins = 0;
  int32_t sceneEnds = 0;
  int32_t spriteBegins = 0;
  int32_t spriteEnds = 0;
  int32_t viewportSets = 0;
  int32_t presents = 0;
};

struct EngineDx9 {
  bool direct3D = false;  // the display system answered; false until the window is made
  PresentParameters presentParameters;
  bool device = false;  // the device exists
  bool sprite = false;  // the sprite object exists (all textured drawing)
  bool line = false;    // the line object exists (one-pixel lines)
  void* instance = nullptr;
  WindowProcedure windowProc = nullptr;
  int32_t iconId = 0;
  PlatformDeviceCaps deviceCaps{};
  SurfaceDescription backBufferDesc;
  uint32_t behaviourFlags = 0;
  uint32_t windowStyle = 0;
  Rect windowRect;
  Rect clientRect;
  uint8_t windowed = 0;
  bool window = false;  // the main window exists
  uint8_t windowAlive = 1;
  int32_t desktopWidth = 0;
  int32_t desktopHeight = 0;
  uint8_t deviceReady = 0;
  int32_t sceneDepth = 0;
  int32_t spriteDepth = 0;
  int32_t currentFont = -1;
  int32_t rememberedFont = -1;
  uint32_t savedFontColour = 0;
  uint8_t maximised = 0;
  uint8_t minimised = 0;
  uint8_t deviceLost = 0;
  SceneCallback defaultSceneCallback = nullptr;
  CursorCallback cursorCallback = nullptr;
  FontRecord* fonts = nullptr;
  int32_t fontCount = 0;
  int32_t fontCapacity = 0;
  DisplayEnumeration enumeration;
  DeviceSettings windowedSettings;
  DeviceSettings fullScreenSettings;
  uint8_t settingsWindowed = 0;
  int32_t textureCount = 0;
  int32_t textureCapacity = 0;
  TextureRecord* textures = nullptr;
  int32_t requestedWidth = 0;
  int32_t requestedHeight = 0;
  uint32_t textureFormat = 21;  // TEXTURE_FORMAT_A8R8G8B8
  const Rect* textClipRect = nullptr;
  int32_t frameParity = 0;
  uint8_t fixedSize = 0;
  int32_t backBufferWidth = 0;
  int32_t backBufferHeight = 0;
  Viewport cachedViewport;
  int32_t minimumWindowWidth = 512;
  int32_t minimumWindowHeight = 512;

  // The viewport the device draws with now (the cached one is what was last
  // given through SetViewportCached; a reset gives the whole back buffer).
  Viewport deviceViewport;
  DeviceCallCounts calls;
};

extern EngineDx9 gEngine;

// Non-zero while the main window exists.
extern int32_t gMainWindow;
// The back buffer's size in pixels, updated after creation and every reset.
extern int32_t gScreenWidth;
extern int32_t gScreenHeight;
// Rises whenever the device is made (a new window, a reset after a loss or a
// resize): what was drawn into render-target textures is gone then.
extern uint32_t gDeviceGeneration;
// The client area in desktop coordinates (UpdateClientScreenRect).
extern Rect gClientScreenRect;
// The format of new textures: 21 (A8R8G8B8) or 26 (A4R4G4B4).
extern uint32_t& gTextureFormat;

// The window's title and class name; start-up copies the game's own over
// them before the window is made.
constexpr int32_t WINDOW_NAME_CHARACTERS = 64;
extern char16_t gWindowTitle[WINDOW_NAME_CHARACTERS];
extern char16_t gWindowClassName[WINDOW_NAME_CHARACTERS];

// Asked before the window closes (start-up installs the exit question);
// false keeps the window. Null lets it close.
using CloseRequestHook = bool (*)();
extern CloseRequestHook gCloseRequestHook;

// Creates the main window and the device. Width and height are the client
// size windowed, the display mode in full screen. False when a window exists
// already, when no display answers or no settings fit, or when the device
// cannot be made. Also installs the hooks through which the fatal path and
// ShutdownEngine reach the window.
bool CreateEngineWindow(EngineDx9* engine, void* instance, WindowProcedure windowProc, int32_t width,
                        int32_t height, bool fullScreen, int32_t iconId);

// Makes the device from the chosen settings (called by CreateEngineWindow).
EngineResult CreateEngineDevice(EngineDx9* engine);
void BuildPresentParameters(EngineDx9* engine);
EngineResult RestoreDeviceObjects(EngineDx9* engine);
EngineResult InvalidateDeviceObjects(EngineDx9* engine);
EngineResult ResetDevice(EngineDx9* engine);

// Destroys the main window and its device (textures and fonts stay).
void DestroyEngineWindow(EngineDx9* engine);

// The engine's last step: releases every rasterised font's pages, all
// textures, the sprite and line objects, the device and the window, then
// frees the texture table, the enumeration and the font table.
void DestroyEngine(EngineDx9* engine);

// The engine's message handler. Window messages use the classic numbers
// (WM_SIZE 0x0005, ...); for WM_SIZING lParam is a Rect* that may be
// changed. Messages the engine does not handle, and WM_SIZE and WM_PAINT after
// the engine has acted on them, go on to EngineWndProcBody.
intptr_t EngineWndProc(EngineDx9* engine, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Draws one frame through the callback (the default scene callback when
// null) and presents it. Returns 0, or the engine error number of a failed
// present other than a device loss.
int32_t PresentFrame(SceneCallback sceneCallback);
int32_t PresentBackBuffer();
// Marks the device lost when something drawn outside the frames (a video's
// picture) found it so; the next frame tries the reset.
void NoteDeviceLost();
// Full screen only: PresentBackBuffer unless the frame parity already
// equals the argument.
void PresentBackBufferIfDue(int32_t parity);

// Nested brackets; they return the new depth (0 when nothing could be
// opened).
int32_t BeginSceneNested();
int32_t EndSceneNested();
int32_t BeginSpriteBatch();
int32_t EndSpriteBatch();

// Gives the device a viewport unless it equals the cached one.
void SetViewportCached(const Viewport& viewport);
// The whole back buffer as a viewport.
Viewport FullViewport();
// A clip rectangle as a viewport, cut to the back buffer (possibly empty).
Viewport ClipViewport(const Rect& clip);
// The pixels a viewport covers, as the platform's clip rectangle.
PlatformRect ViewportRect(const Viewport& viewport);

// Re-reads the window and client rectangles; a changed client size resets
// the device to it and raises the window-resized flag. Returns the reset's
// result (0 without a change).
EngineResult UpdateWindowRects(EngineDx9* engine);
// gClientScreenRect from the window (a window that cannot be measured is a
// fatal error).
void UpdateClientScreenRect();

// The engine's small error number of a result (1 for success, 0 unknown).
int32_t EngineErrorFromResult(EngineResult result);

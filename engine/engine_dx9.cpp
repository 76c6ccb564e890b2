/*
 * Creates the main window and its drawing device, draws and presents frames, and resets the device
 * after a loss or a change of client size. Creation goes from chosen settings to present
 * parameters to the platform window, and then restores the sprite, line and font objects. The
 * scene and sprite brackets work on the global engine object and share its depth counters, while
 * most other functions take an engine pointer. A failed reset or a missing sprite shows up as the
 * device-lost flag, which the next frame acts on before anything is drawn. Window messages lead
 * back to the same resize, present and destroy functions.
 */
#include "engine/engine_dx9.h"

#include <algorithm>

#include "engine/fatal.h"
#include "engine/fonts.h"
#include "engine/gdi_fonts.h"
#include "engine/media.h"
#include "engine/screens.h"
#include "engine/string_convert.h"
#include "engine/textures.h"
#include "platform/render.h"

EngineDx9 gEngine;
int32_t gMainWindow = 0;
int32_t gScreenWidth = 0;
int32_t gScreenHeight = 0;
uint32_t gDeviceGeneration = 0;
Rect gClientScreenRect;
// An alias of the engine's own field, so the reset to a fresh object in DestroyEngine also puts
// this back to its default of 21.
uint32_t& gTextureFormat = gEngine.textureFormat;
char16_t gWindowTitle[WINDOW_NAME_CHARACTERS] = u"RirOd9";
char16_t gWindowClassName[WINDOW_NAME_CHARACTERS] = u"RirOd9Class";
CloseRequestHook gCloseRequestHook = nullptr;

namespace {

// Window messages the engine handles itself.
constexpr uint32_t kWmSize = 0x0005;
constexpr uint32_t kWmPaint = 0x000F;
constexpr uint32_t kWmClose = 0x0010;
constexpr uint32_t kWmSetCursor = 0x0020;
constexpr uint32_t kWmSizing = 0x0214;
constexpr uint32_t kWmExitSizeMove = 0x0232;
constexpr uint32_t kWmMediaEvent = 0x8001;
// These three are the wParam values that come with kWmSize.
constexpr uintptr_t kSizeRestored = 0;
constexpr uintptr_t kSizeMinimised = 1;
constexpr uintptr_t kSizeMaximised = 2;

// Chooses by settingsWindowed, not by windowed: CreateEngineDevice copies the first into the
// second only when it starts making a device.
const DeviceSettings& SettingsInUse(const EngineDx9& e) {
  return e.settingsWindowed ? e.windowedSettings : e.fullScreenSettings;
}

// The size is kept twice, in the globals that the viewport functions read and in the engine. Both
// are written here so that they can't drift apart.
void CopyBackBufferSize(EngineDx9* e, int32_t width, int32_t height) {
  gScreenWidth = width;
  gScreenHeight = height;
  e->backBufferWidth = width;
  e->backBufferHeight = height;
}

// The client area: the window's client size windowed; the back buffer in
// full screen, where the window is the display.
Rect CurrentClientRect(const EngineDx9& e) {
  int32_t width = e.backBufferWidth, height = e.backBufferHeight;
  if (e.windowed) PlatformGetClientSize(&width, &height);
  return Rect{0, 0, width, height};
}

void ReadWindowRects(EngineDx9* e) {
  PlatformRect window;
  // If the window can't be measured, the last known rectangle stays, and HandleSizing keeps using
  // it for a fixed-size window.
  if (PlatformGetWindowRect(&window)) e->windowRect = Rect{window.left, window.top, window.right, window.bottom};
  e->clientRect = CurrentClientRect(*e);
}

// The size comes from the platform and not from the request, so a back buffer made in another size
// still gives the right globals. The format is taken from the present parameters.
void ReadBackBufferDescription(EngineDx9* e) {
  e->backBufferDesc.width = PlatformBackBufferWidth();
  e->backBufferDesc.height = PlatformBackBufferHeight();
  e->backBufferDesc.format = e->presentParameters.backBufferFormat;
  CopyBackBufferSize(e, e->backBufferDesc.width, e->backBufferDesc.height);
}

// A kind not listed here falls back to software vertex processing.
uint32_t BehaviourFlags(int32_t vertexProcessing) {
  switch (vertexProcessing) {
    case VERTEX_PROCESSING_MIXED: return CREATE_MIXED_VERTEXPROCESSING;
    case VERTEX_PROCESSING_HARDWARE: return CREATE_HARDWARE_VERTEXPROCESSING;
    case VERTEX_PROCESSING_PURE_HARDWARE: return CREATE_PUREDEVICE_HARDWARE;
    default: return CREATE_SOFTWARE_VERTEXPROCESSING;
  }
}

// The fatal path hides the window so that its message is seen; this
// system's message box stands on its own, so the window goes.
void CloseMainWindowForMessage() { DestroyEngineWindow(&gEngine); }

void DestroyMainWindow() { DestroyEngineWindow(&gEngine); }

// Returns 1 when the proposed rectangle was changed and 0 when it may stand. A window that is too
// small grows to the right and downwards, leaving left and top alone: with a minimum width of 512,
// left 100 and right 400 become 100 and 612.
intptr_t HandleSizing(EngineDx9* e, Rect* proposed) {
  if (!proposed) return 0;
  if (e->fixedSize) {
    *proposed = e->windowRect;
    return 1;
  }
  bool changed = false;
  if (proposed->right - proposed->left < e->minimumWindowWidth) {
    proposed->right = proposed->left + e->minimumWindowWidth;
    changed = true;
  }
  if (proposed->bottom - proposed->top < e->minimumWindowHeight) {
    proposed->bottom = proposed->top + e->minimumWindowHeight;
    changed = true;
  }
  return changed ? 1 : 0;
}

}  // namespace

Viewport FullViewport() { return Viewport{0, 0, gScreenWidth, gScreenHeight, 0.0f, 1.0f}; }

// On an 800 by 600 back buffer the clip (-10, 20, 900, 50) becomes x 0, y 20, width 800, height
// 30. A clip wholly outside would give a negative size, which the last max turns into 0.
Viewport ClipViewport(const Rect& clip) {
  int32_t left = std::max(clip.left, 0), top = std::max(clip.top, 0);
  int32_t right = std::min(clip.right, gScreenWidth), bottom = std::min(clip.bottom, gScreenHeight);
  return Viewport{left, top, std::max(right - left, 0), std::max(bottom - top, 0), 0.0f, 1.0f};
}

PlatformRect ViewportRect(const Viewport& v) { return PlatformRect{v.x, v.y, v.x + v.width, v.y + v.height}; }

bool CreateEngineWindow(EngineDx9* e, void* instance, WindowProcedure windowProc, int32_t width, int32_t height,
                        bool fullScreen, int32_t iconId) {
  if (!e) return false;
  // A second window is refused before anything of the first is touched.
  if (e->window || PlatformHasWindow()) return false;
  e->requestedWidth = width;
  e->requestedHeight = height;
  // Drops the result of an earlier enumeration before the structure is filled again below.
  FreeDisplayEnumeration(&e->enumeration);
  e->direct3D = PlatformDisplayCount() > 0;
  if (!e->direct3D) return false;
  e->enumeration.direct3D = true;
  e->enumeration.fallbackWidth = width;
  e->enumeration.fallbackHeight = height;
  if (EnumerateDisplay(&e->enumeration) != RESULT_OK) {
    FreeDisplayEnumeration(&e->enumeration);
    e->enumeration.direct3D = false;
    e->direct3D = false;
    return false;
  }
  e->instance = instance;
  e->windowProc = windowProc;
  e->iconId = iconId;
  // Full screen records the requested mode as the desktop size. Windowed asks the display, and
  // keeps the earlier values if it doesn't answer.
  if (fullScreen) {
    e->windowStyle = WINDOW_STYLE_POPUP;
    e->desktopWidth = width;
    e->desktopHeight = height;
  } else {
    e->windowStyle = e->fixedSize ? WINDOW_STYLE_FIXED : WINDOW_STYLE_RESIZABLE;
    PlatformDisplayMode desktop{};
    if (PlatformDesktopDisplayMode(0, &desktop)) {
      e->desktopWidth = desktop.width;
      e->desktopHeight = desktop.height;
    }
  }
  // The window does not exist yet, so the requested size stands in as the client area.
  // BuildPresentParameters derives the windowed back buffer size from it.
  e->clientRect = Rect{0, 0, width, height};
  if (!ChooseDeviceSettings(e, fullScreen)) return false;
  if (CreateEngineDevice(e) != RESULT_OK) return false;
  // CreateEngineDevice has already raised the generation once, so a new window raises it by two.
  // Compare it for a change, not for a step of one.
  ++gDeviceGeneration;
  SetMainWindowHooks(CloseMainWindowForMessage, DestroyMainWindow);
  return true;
}

// Needs windowed, the chosen settings and, when windowed, clientRect to be set already. It only
// fills the structure; nothing reaches the platform until the window is made or the device is
// reset.
void BuildPresentParameters(EngineDx9* e) {
  const DeviceSettings& s = SettingsInUse(*e);
  PresentParameters& pp = e->presentParameters;
  // Starting from defaults keeps the depth format and flags at 0 when no depth buffer is used,
  // whatever an earlier call left there.
  pp = PresentParameters{};
  pp.backBufferCount = 1;
  pp.swapEffect = SWAP_EFFECT_COPY;
  pp.windowed = e->windowed;
  pp.enableAutoDepthStencil = e->enumeration.usesDepthBuffer ? 1 : 0;
  if (pp.enableAutoDepthStencil) {
    pp.autoDepthStencilFormat = s.depthStencilFormat;
    pp.flags = PRESENT_FLAG_DISCARD_DEPTHSTENCIL;
  }
  pp.multiSampleType = s.multiSampleType;
  pp.multiSampleQuality = s.multiSampleQuality;
  pp.presentationInterval = s.presentInterval;
  pp.backBufferFormat = s.combination ? s.combination->backBufferFormat : 0;
  // A windowed back buffer matches the client area and has no refresh rate of its own; full screen
  // takes all three values from the chosen display mode.
  if (e->windowed) {
    pp.backBufferWidth = e->clientRect.right - e->clientRect.left;
    pp.backBufferHeight = e->clientRect.bottom - e->clientRect.top;
    pp.refreshRate = 0;
  } else {
    pp.backBufferWidth = s.displayMode.width;
    pp.backBufferHeight = s.displayMode.height;
    pp.refreshRate = s.displayMode.refreshRate;
  }
}

EngineResult CreateEngineDevice(EngineDx9* e) {
  const DeviceSettings& s = SettingsInUse(*e);
  // Settings without a combination or device can't be used: both pointers are followed further
  // down.
  if (!s.combination || !s.device) return RESULT_INVALID_CALL;
  // Must come before BuildPresentParameters, which reads windowed to decide where the back buffer
  // size comes from.
  e->windowed = e->settingsWindowed;
  if (!e->windowed) e->windowStyle = WINDOW_STYLE_FULL_SCREEN;
  BuildPresentParameters(e);
  e->behaviourFlags = BehaviourFlags(s.vertexProcessing);

  char title[256];
  WideToNarrow(gWindowTitle, title, sizeof title - 1);
  PlatformWindowSettings window;
  window.title = title;
  window.width = e->presentParameters.backBufferWidth;
  window.height = e->presentParameters.backBufferHeight;
  window.fullScreen = !e->windowed;
  window.fixedSize = e->fixedSize != 0;
  window.display = s.combination->adapterOrdinal;
  window.refreshRate = e->presentParameters.refreshRate;
  window.vsync = e->presentParameters.presentationInterval == PRESENT_INTERVAL_DEFAULT_VALUE ||
                 e->presentParameters.presentationInterval == PRESENT_INTERVAL_ONE_VALUE;
  window.softwareRenderer = s.device->deviceType == DISPLAY_DEVICE_SOFTWARE;
  bool made = PlatformCreateWindow(window);
  // Recorded before ReadWindowRects, because in full screen the client rectangle is built from
  // this size. ReadBackBufferDescription later replaces it with the measured one.
  CopyBackBufferSize(e, e->presentParameters.backBufferWidth, e->presentParameters.backBufferHeight);
  if (!made) return RESULT_NOT_AVAILABLE;

  // The device flag has to be set before RestoreDeviceObjects, which derives the sprite flag from
  // it and fails without it.
  e->window = true;
  e->device = true;
  gMainWindow = 1;
  if (!e->fixedSize) PlatformSetWindowMinimumSize(e->minimumWindowWidth, e->minimumWindowHeight);
  ReadWindowRects(e);
  e->deviceCaps = s.device->caps;
  e->deviceCaps.maxTextureWidth = PlatformMaxTextureSize();
  e->deviceCaps.maxTextureHeight = PlatformMaxTextureSize();
  ReadBackBufferDescription(e);
  ++gDeviceGeneration;
  EngineResult result = RestoreDeviceObjects(e);
  // PresentFrame draws nothing until this is set, so a device whose objects could not be restored
  // shows no frames.
  if (result == RESULT_OK) e->deviceReady = 1;
  return result;
}

// Call this after the back buffer size has been updated, since FullViewport reads the global size.
// The device and cached viewports are set together; otherwise SetViewportCached could skip a
// viewport that the device does not really have.
EngineResult RestoreDeviceObjects(EngineDx9* e) {
  // A new or reset device draws into the whole back buffer.
  e->deviceViewport = FullViewport();
  e->cachedViewport = e->deviceViewport;
  for (int32_t n = 0; n < e->fontCount; ++n) {
    if (e->fonts[n].raster) RestoreRasterFontObjects(e->fonts[n].raster);
  }
  e->sprite = e->device;
  if (!e->sprite) return RESULT_FAIL;
  e->line = true;
  return RESULT_OK;
}

EngineResult InvalidateDeviceObjects(EngineDx9* e) {
  for (int32_t n = 0; n < e->fontCount; ++n) {
    if (e->fonts[n].raster) InvalidateRasterFontObjects(e->fonts[n].raster);
  }
  e->line = false;
  e->sprite = false;
  return RESULT_OK;
}

// The objects are invalidated first and come back only after a successful platform reset. After
// any failure the sprite flag is therefore false, which is how TryResetLostDevice recognises a
// device that reports ready but still needs a reset. The new size must already be in the present
// parameters.
EngineResult ResetDevice(EngineDx9* e) {
  InvalidateDeviceObjects(e);
  if (!PlatformResetDevice(e->presentParameters.backBufferWidth, e->presentParameters.backBufferHeight)) {
    return PlatformTestDevice() == DEVICE_LOST ? RESULT_DEVICE_LOST : RESULT_NOT_AVAILABLE;
  }
  ReadBackBufferDescription(e);
  ++gDeviceGeneration;
  EngineResult result = RestoreDeviceObjects(e);
  if (result != RESULT_OK) {
    InvalidateDeviceObjects(e);
    return result;
  }
  return RESULT_OK;
}

// May be called again once the window is gone: it then only clears windowAlive. Cleanup goes ahead
// if either the engine or the platform still has a window.
void DestroyEngineWindow(EngineDx9* e) {
  if (!e) return;
  e->windowAlive = 0;
  if (!e->window && !PlatformHasWindow()) return;
  InvalidateDeviceObjects(e);
  PlatformDestroyWindow();
  e->window = false;
  e->device = false;
  e->deviceReady = 0;
  // Brackets still open end with the device, so the depths go back to 0 and a later window starts
  // balanced.
  e->sceneDepth = 0;
  e->spriteDepth = 0;
  gMainWindow = 0;
}

void DestroyEngine(EngineDx9* e) {
  if (!e) return;
  for (int32_t n = 0; n < e->fontCount; ++n) {
    if (e->fonts[n].raster) DeleteRasterFontObjects(e->fonts[n].raster);
  }
  DestroyTextureTable();
  e->sprite = false;
  e->line = false;
  DestroyEngineWindow(e);
  e->direct3D = false;
  FreeDisplayEnumeration(&e->enumeration);
  // The font table has to outlive DestroyEngineWindow, which walks the fonts to invalidate them.
  // The assignment that follows resets every field, including callbacks and counters, so whatever
  // they refer to must be released before it.
  DestroyFontTable();
  *e = EngineDx9{};
  gScreenWidth = gScreenHeight = 0;
}

// --- frames ---

int32_t BeginSceneNested() {
  EngineDx9& e = gEngine;
  // Only the outermost bracket reaches the platform; inner ones just count. If the platform
  // refuses, the depth stays 0 and the caller gets 0.
  if (e.sceneDepth >= 1) return ++e.sceneDepth;
  if (!e.device || !PlatformBeginScene()) return 0;
  ++e.calls.sceneBegins;
  e.sceneDepth = 1;
  return 1;
}

int32_t EndSceneNested() {
  EngineDx9& e = gEngine;
  // An end without a matching begin changes nothing.
  if (e.sceneDepth < 1) return e.sceneDepth;
  if (--e.sceneDepth == 0) {
    // A sprite batch can't outlast its scene. With scene depth 1 and sprite depth 2, closing the
    // scene drops the sprite depth to 0 and counts one sprite end.
    if (e.spriteDepth > 0) {
      e.spriteDepth = 0;
      if (e.sprite) {
        ++e.calls.spriteEnds;
      } else {
        e.deviceLost = 1;
      }
    }
    PlatformEndScene();
    ++e.calls.sceneEnds;
  }
  return e.sceneDepth;
}

// Each batch also holds one scene level, so it can be opened outside a scene. Without a sprite
// object the result is 0 but the scene level stays taken; EndSpriteBatch gives it back. When the
// scene itself could not be opened, that same call finds depth 0 and does nothing, so pairing
// every begin with an end balances in both cases.
int32_t BeginSpriteBatch() {
  EngineDx9& e = gEngine;
  if (BeginSceneNested() < 1) return 0;
  if (!e.sprite) {
    e.spriteDepth = 0;
    e.deviceLost = 1;
    return 0;
  }
  if (e.spriteDepth < 1) {
    ++e.calls.spriteBegins;
    e.spriteDepth = 1;
  } else {
    ++e.spriteDepth;
  }
  return e.spriteDepth;
}

int32_t EndSpriteBatch() {
  EngineDx9& e = gEngine;
  if (!e.sprite) {
    e.spriteDepth = 0;
    e.deviceLost = 1;
  } else if (e.spriteDepth > 0) {
    if (--e.spriteDepth == 0) ++e.calls.spriteEnds;
  }
  // Runs in every case to release the scene level taken by BeginSpriteBatch. It may also zero the
  // sprite depth, so the depth is read for the return value only afterwards.
  EndSceneNested();
  return e.spriteDepth;
}

void SetViewportCached(const Viewport& viewport) {
  EngineDx9& e = gEngine;
  const Viewport& c = e.cachedViewport;
  // The depth range is not compared: a viewport that differs only in minZ or maxZ is ignored.
  // FullViewport and ClipViewport both use 0 to 1.
  if (viewport.x == c.x && viewport.y == c.y && viewport.width == c.width && viewport.height == c.height) return;
  e.deviceViewport = viewport;
  e.cachedViewport = viewport;
  ++e.calls.viewportSets;
}

namespace {

// Resets a lost device once it may be reset. A reset that failed leaves the
// device to be reset again, as a lost one that may be reset now.
void TryResetLostDevice(EngineDx9& e) {
  PlatformDeviceState state = PlatformTestDevice();
  // Ready but without a sprite means that an earlier reset failed after the objects had been
  // invalidated. While the device is still lost, neither branch runs and the next frame asks
  // again.
  if (state == DEVICE_NOT_RESET || (state == DEVICE_READY && !e.sprite)) {
    // The desktop mode may have changed during the loss, so a windowed device takes over its
    // current format before the reset.
    if (e.windowed && e.windowedSettings.adapter) {
      PlatformDisplayMode desktop;
      if (PlatformDesktopDisplayMode(e.windowedSettings.adapter->adapterOrdinal, &desktop)) {
        e.windowedSettings.displayMode = desktop;
        e.presentParameters.backBufferFormat = desktop.format;
      }
    }
    // On failure the lost flag stays set, and the next PresentFrame tries again.
    if (ResetDevice(&e) == RESULT_OK) e.deviceLost = 0;
  } else if (state == DEVICE_READY) {
    // Reset in the meantime (a resized window resets the device too): the
    // next frame is drawn again.
    e.deviceLost = 0;
  }
}

}  // namespace

void NoteDeviceLost() {
  if (gEngine.device) gEngine.deviceLost = 1;
}

int32_t PresentFrame(SceneCallback sceneCallback) {
  EngineDx9& e = gEngine;
  if (e.minimised || PlatformIsWindowMinimised() || !e.device || !e.deviceReady) return 0;
  // The reset is tried while a video plays too, so that the video's own
  // pictures (and the videos after it) show again.
  if (e.deviceLost) {
    TryResetLostDevice(e);
    return 0;  // no frame while the device was lost
  }
  if (IsVideoPlaying()) return 0;
  if (BeginSceneNested() > 0) {
    SceneCallback callback = sceneCallback ? sceneCallback : e.defaultSceneCallback;
    if (callback) callback();
  }
  // Also called when no scene could be opened, where it does nothing. If the caller already had a
  // scene open, only the level taken here is closed.
  EndSceneNested();
  ++e.calls.presents;
  switch (PlatformPresent()) {
    // Flips between 0 and 1 for frames that were really shown; skipped, lost and failed presents
    // leave it. PresentBackBufferIfDue relies on this.
    case PRESENT_OK: e.frameParity = 1 - e.frameParity; break;
    case PRESENT_DEVICE_LOST: e.deviceLost = 1; break;
    case PRESENT_FAILED: return EngineErrorFromResult(RESULT_FAIL);
    case PRESENT_SKIPPED: break;
  }
  return 0;
}

int32_t PresentBackBuffer() { return PresentFrame(nullptr); }

// In full screen with frameParity 1, a call with 0 presents; once that succeeds the parity is 0,
// and a second call with 0 does nothing.
void PresentBackBufferIfDue(int32_t parity) {
  if (gEngine.windowed || gEngine.frameParity == parity) return;
  PresentFrame(nullptr);
}

// --- window ---

EngineResult UpdateWindowRects(EngineDx9* e) {
  if (!e->window) return RESULT_OK;
  // Saved first because ReadWindowRects overwrites clientRect.
  Rect before = e->clientRect;
  ReadWindowRects(e);
  int32_t width = e->clientRect.right - e->clientRect.left;
  int32_t height = e->clientRect.bottom - e->clientRect.top;
  // The client rectangle starts at 0, 0, so merely moving the window leaves its size equal and
  // causes no reset.
  if (width == before.right - before.left && height == before.bottom - before.top) return RESULT_OK;
  // ResetDevice takes its size from the present parameters, so they are updated before it is
  // called.
  e->presentParameters.backBufferWidth = width;
  e->presentParameters.backBufferHeight = height;
  EngineResult result = RESULT_OK;
  if (e->device) result = ResetDevice(e);
  // Raised even if the reset failed, since the window has changed size either way.
  gWindowResized = 1;
  return result;
}

void UpdateClientScreenRect() {
  PlatformRect client;
  if (!PlatformGetClientScreenRect(&client)) FatalError(u"ERROR : Can't get window rect", nullptr);
  gClientScreenRect = Rect{client.left, client.top, client.right, client.bottom};
}

intptr_t EngineWndProc(EngineDx9* e, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!e) return 0;
  switch (message) {
    case kWmSetCursor:
      if (e->cursorCallback) e->cursorCallback();
      return 0;
    case kWmSize:
      if (e->windowed && e->window) e->windowStyle = e->fixedSize ? WINDOW_STYLE_FIXED : WINDOW_STYLE_RESIZABLE;
      if (wParam == kSizeMinimised) {
        e->minimised = 1;
        e->maximised = 0;
      } else if (wParam == kSizeMaximised) {
        e->maximised = 1;
        e->minimised = 0;
        UpdateWindowRects(e);
      } else if (wParam == kSizeRestored) {
        // Only a return from maximised or minimised updates the size here. Sizes passed through
        // while the border is dragged are left until kWmExitSizeMove, which saves a device reset
        // at each step.
        if (e->maximised) {
          e->maximised = 0;
          UpdateWindowRects(e);
        } else if (e->minimised) {
          e->minimised = 0;
          UpdateWindowRects(e);
        }
      }
      // The window-message body follows the window's moves and sizes too.
      return EngineWndProcBody(message, wParam, lParam);
    case kWmPaint:
      RedrawScreens(0, 0);
      PresentFrame(nullptr);
      return EngineWndProcBody(message, wParam, lParam);
    case kWmClose:
      // A hook that answers false keeps the window, and the message ends here.
      if (gCloseRequestHook && !gCloseRequestHook()) return 0;
      DestroyEngineWindow(e);
      return 0;
    case kWmSizing: return HandleSizing(e, reinterpret_cast<Rect*>(lParam));
    case kWmExitSizeMove:
      UpdateWindowRects(e);
      // The repaint goes through the program's own procedure when there is one, so that it sees
      // this paint like any other message.
      if (e->windowProc) {
        e->windowProc(kWmPaint, 0, 0);
      } else {
        EngineWndProc(e, kWmPaint, 0, 0);
      }
      return 0;
    case kWmMediaEvent: HandleMediaEvent(lParam); return 0;
    default: return EngineWndProcBody(message, wParam, lParam);
  }
}

// Several results can share a number: success and RESULT_NO_AUTOGEN both give 1. A failed present
// goes in as RESULT_FAIL, so PresentFrame returns 22 for it.
int32_t EngineErrorFromResult(EngineResult result) {
  switch (result) {
    case RESULT_OK:
    case RESULT_NO_AUTOGEN: return 1;
    case RESULT_CONFLICTING_RENDER_STATE: return 2;
    case RESULT_CONFLICTING_TEXTURE_FILTER: return 3;
    case RESULT_CONFLICTING_TEXTURE_PALETTE: return 4;
    case RESULT_DEVICE_LOST: return 5;
    case RESULT_DEVICE_NOT_RESET: return 6;
    case RESULT_DRIVER_INTERNAL_ERROR: return 7;
    case RESULT_INVALID_CALL: return 8;
    case RESULT_INVALID_DEVICE: return 9;
    case RESULT_MORE_DATA: return 10;
    case RESULT_NOT_AVAILABLE: return 11;
    case RESULT_NOT_FOUND: return 12;
    case RESULT_OUT_OF_VIDEO_MEMORY: return 13;
    case RESULT_TOO_MANY_OPERATIONS: return 14;
    case RESULT_UNSUPPORTED_ALPHA_ARG: return 15;
    case RESULT_UNSUPPORTED_ALPHA_OPERATION: return 16;
    case RESULT_UNSUPPORTED_COLOUR_ARG: return 17;
    case RESULT_UNSUPPORTED_COLOUR_OPERATION: return 18;
    case RESULT_UNSUPPORTED_FACTOR_VALUE: return 19;
    case RESULT_UNSUPPORTED_TEXTURE_FILTER: return 20;
    case RESULT_WRONG_TEXTURE_FORMAT: return 21;
    case RESULT_FAIL: return 22;
    case RESULT_INVALID_ARG: return 23;
    case RESULT_OUT_OF_MEMORY: return 24;
    default: return 0;
  }
}

#pragma once
#include "platform/render_types.h"

#include <cstdint>

// The main window and its drawing device, on SDL2.
//
// Everything is drawn into one back-buffer texture of the back-buffer size;
// PlatformPresent copies it to the window, so the back buffer keeps its
// picture from one present to the next and partial redraws work. Colours
// are 32-bit 0xAARRGGBB. Main thread only; failures come back as return
// values.
//
// The device can be lost (the renderer reports a reset, or a test calls
// PlatformSimulateDeviceLoss). Then nothing is drawn, PlatformPresent
// reports PRESENT_DEVICE_LOST, PlatformTestDevice tells when a reset may be
// tried, and PlatformResetDevice makes the device anew; textures are brought
// back from their CPU copies (texture.h).

struct PlatformTexture;

struct PlatformWindowSettings {
  const char* title = "";      // UTF-8
  int32_t width = 1024;        // back-buffer size: the client size windowed,
  int32_t height = 768;        //   the display mode in full screen
  bool fullScreen = false;
  bool fixedSize = true;       // windowed: the window cannot be resized
  int32_t display = 0;         // which display the window opens on
  int32_t refreshRate = 0;     // full screen: the display mode's refresh rate, 0 = any
  bool vsync = false;          // present waits for the vertical blank
  bool softwareRenderer = false;  // use SDL's software renderer even when another exists
                                  // (the renderer preference may force it as well)
};

// Which renderer the window draws with. Automatic takes the renderer SDL
// offers unless its OpenGL is a software rasteriser (llvmpipe, softpipe,
// swrast and the like), which costs many times SDL's own software renderer
// for the same frame; the other two force one or the other.
enum PlatformRendererPreference : int32_t {
  RENDERER_AUTOMATIC = 0,
  RENDERER_SOFTWARE = 1,
  RENDERER_ACCELERATED = 2,
};

// Whether an OpenGL renderer string names a software rasteriser (null or
// empty: no).
bool PlatformIsSoftwareRasteriser(const char* glRenderer);

// Whether to draw with SDL's software renderer instead of the one SDL made:
// `driverName` is that renderer's SDL name ("opengl", "opengles2",
// "software", ...), `glRenderer` its OpenGL renderer string (null when it is
// not an OpenGL renderer or the string is unknown). A preference other than
// automatic decides alone; a value outside the three counts as automatic.
bool PlatformShouldUseSoftwareRenderer(int32_t preference, const char* driverName, const char* glRenderer);

// Whether the machine has a graphics device node that a hardware OpenGL
// could drive (dri/card*, dri/renderD* or nvidia* under /dev). Without one,
// every OpenGL SDL could offer is a software rasteriser, and the automatic
// choice takes SDL's software renderer without making an OpenGL one first.
bool PlatformHasGpuDevice();
// The folder PlatformHasGpuDevice looks in ("/dev"; null puts that back).
void PlatformSetDeviceFolderForTesting(const char* folder);

// The preference every window made afterwards follows (and a device made
// anew after a loss); automatic until set.
void PlatformSetRendererPreference(int32_t preference);

// The SDL name of the renderer the window draws with ("" without one).
const char* PlatformRendererName();

// Creates the window and the device (renderer and back buffer). False when
// a window exists already, for a size outside 1 .. 16384, or when SDL cannot
// make the window or a renderer. Full screen asks the display for the mode;
// when it cannot switch, the window covers the desktop and presents scale
// the back buffer to it. The back buffer starts opaque black.
bool PlatformCreateWindow(const PlatformWindowSettings& settings);

// Releases the device and the window (textures keep their CPU copies).
void PlatformDestroyWindow();

// Destroys the window and leaves SDL's video subsystem (at program end).
void PlatformShutdownVideo();

bool PlatformHasWindow();
bool PlatformIsWindowMinimised();
// Tests cannot minimise a window of the dummy video driver; this stands in.
void PlatformSetWindowMinimisedForTesting(bool minimised);

void PlatformSetWindowTitle(const char* titleUtf8);
// The window's title as the desktop shows it (UTF-8); empty without a window.
const char* PlatformGetWindowTitle();
void PlatformSetWindowMinimumSize(int32_t width, int32_t height);
// The window's outer rectangle (frame included) and its client area, in
// desktop coordinates; false without a window.
bool PlatformGetWindowRect(PlatformRect* out);
bool PlatformGetClientScreenRect(PlatformRect* out);
// The client area's size.
bool PlatformGetClientSize(int32_t* width, int32_t* height);
// Maps a point of the window's client area to the back buffer (they differ
// when a full-screen window could not get its display mode).
void PlatformWindowToBackBuffer(int32_t* x, int32_t* y);

int32_t PlatformBackBufferWidth();
int32_t PlatformBackBufferHeight();
// The largest texture side the renderer takes (16384 when it sets none).
int32_t PlatformMaxTextureSize();
// Tests: pretend the renderer takes at most this side (0 = the real value).
void PlatformSetMaxTextureSizeForTesting(int32_t size);

// --- device state ---

enum PlatformDeviceState {
  DEVICE_NONE,       // no window or device
  DEVICE_READY,
  DEVICE_LOST,       // lost, and cannot be reset yet
  DEVICE_NOT_RESET,  // lost, and can be reset now
};

PlatformDeviceState PlatformTestDevice();

// Makes the device anew with a back buffer of the given size (after a loss,
// or to follow a resized window). The back buffer is opaque black after it.
// False while the device is DEVICE_LOST, without a window, or when the
// renderer or the back buffer cannot be made (the device is then lost).
bool PlatformResetDevice(int32_t width, int32_t height);

// Tests: loses the device now: the renderer and every texture's renderer
// copy are released. PlatformTestDevice reports DEVICE_LOST for the next
// `lostChecks` calls, then DEVICE_NOT_RESET.
void PlatformSimulateDeviceLoss(int32_t lostChecks);

// --- frames ---

// Scene brackets: false without a usable device. Drawing does not need
// them; they tell whether a frame can be drawn now.
bool PlatformBeginScene();
void PlatformEndScene();

enum PlatformPresentResult {
  PRESENT_OK,
  PRESENT_SKIPPED,      // no window or device, or the window is minimised
  PRESENT_DEVICE_LOST,  // nothing was shown; see PlatformTestDevice
  PRESENT_FAILED,
};

// Copies the back buffer to the window and shows it.
PlatformPresentResult PlatformPresent();

// --- drawing (into the current render target; nothing while lost) ---

// Limits every drawing into the back buffer (clears, sprites, lines) to the
// rectangle, on top of each call's own clip, until it is lifted with null:
// a redraw of part of the screen changes no pixel outside that part.
void PlatformSetDrawLimit(const PlatformRect* limit);

// Whether a draw limit is set; the rectangle goes to `limit` when it is.
bool PlatformGetDrawLimit(PlatformRect* limit);

// Moves everything drawn into the back buffer afterwards (clears, sprites,
// lines and their clips; not the draw limit) by (x, y), until it is set
// back to (0, 0): a screen laid out for a smaller size is drawn at its place
// in a larger window with its own coordinates. Render targets are drawn
// into unmoved.
void PlatformSetDrawOrigin(int32_t x, int32_t y);
void PlatformGetDrawOrigin(int32_t* x, int32_t* y);

// Writes the colour, alpha included and without blending, into the
// rectangle cut to the target (null = the whole target).
void PlatformClear(const PlatformRect* rect, uint32_t argb);

// One sprite: the source rectangle of the texture (null = all of it) is
// placed with its top-left texel at the origin, rotated by `angle` radians
// (clockwise on screen) about (centreX, centreY), mirrored left to right
// when `mirror` is set (x becomes -x), scaled by scaleX and scaleY, and
// moved by (x, y). The texture's colours are multiplied by `colour`
// (0xFFFFFFFF = unchanged) and alpha blended onto the target. Only pixels
// inside `clip` (null = the whole target) are touched; an empty or inverted
// clip draws nothing.
struct PlatformSprite {
  float x = 0.0f;
  float y = 0.0f;
  float centreX = 0.0f;
  float centreY = 0.0f;
  float angle = 0.0f;
  float scaleX = 1.0f;   // factors: the engine's scale 4000 (100%) is 1.0
  float scaleY = 1.0f;
  bool mirror = false;
  uint32_t colour = 0xFFFFFFFFu;
  const PlatformRect* clip = nullptr;
};
void PlatformDrawSprite(PlatformTexture* texture, const PlatformRect* source,
                        const PlatformSprite& sprite);

// A polyline through `count` points (at least 2), `width` pixels wide
// (1 or less: one-pixel lines), alpha blended, cut to `clip` (null = the
// whole target).
void PlatformDrawLines(const PlatformPointF* points, int32_t count, float width, uint32_t argb,
                       const PlatformRect* clip);

// Draws into a render-target texture (PlatformCreateTexture with
// renderTarget) instead of the back buffer; null returns to the back buffer.
// False when the texture is not a render target or cannot be made.
bool PlatformSetRenderTarget(PlatformTexture* target);
PlatformTexture* PlatformGetRenderTarget();
// The size of the current render target.
void PlatformGetTargetSize(int32_t* width, int32_t* height);

// Reads the back buffer's pixels in the rectangle (null = all) as
// 0xAARRGGBB, `pitch` bytes a row. False without a usable device or for a
// rectangle outside the back buffer.
bool PlatformReadBackBuffer(const PlatformRect* rect, uint32_t* out, int32_t pitch);

/*
 * Owns one SDL window, its renderer and a back-buffer texture that takes the drawing meant for the
 * screen. Drawing calls pass through the origin, limit and clip handling into the back buffer or a
 * chosen target texture, and a present stretches the back buffer over the window. All of them
 * share gRender, whose state decides whether drawing does anything. Once the device is lost,
 * drawing stops until PlatformResetDevice has built a new renderer and back buffer.
 */
#include "platform/render.h"

#include "platform/render_internal.h"

#include <SDL_opengl.h>
#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Limit for either side of the back buffer, and the texture size reported when the renderer states
// no limit of its own.
constexpr int32_t kMaxBackBufferSide = 16384;

struct RenderState {
  bool videoStarted = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* backBuffer = nullptr;
  int32_t backBufferWidth = 0;
  int32_t backBufferHeight = 0;
  // Kept after window creation so that a reset makes the renderer with the same vsync and software
  // choices.
  PlatformWindowSettings settings;
  PlatformDeviceState state = DEVICE_NONE;
  // How many more PlatformTestDevice calls answer DEVICE_LOST before one answers DEVICE_NOT_RESET.
  // A reset is refused while this is above zero.
  int32_t lostChecks = 0;
  bool minimisedForTesting = false;
  int32_t maxTextureForTesting = 0;
  PlatformTexture* target = nullptr;  // null: the back buffer
  bool clipKnown = false;             // the renderer's clip state is the one cached below
  bool clipOn = false;
  SDL_Rect clip{};
  bool limitOn = false;  // PlatformSetDrawLimit
  // In back-buffer pixels; unlike clips and clear rectangles, it is not moved by the draw origin.
  PlatformRect limit{};
  int32_t originX = 0;  // PlatformSetDrawOrigin (back buffer only)
  int32_t originY = 0;
  int32_t rendererPreference = RENDERER_AUTOMATIC;
};

RenderState gRender;

// The draw origin applies to drawing into the back buffer only.
int32_t OriginX() { return gRender.target ? 0 : gRender.originX; }
int32_t OriginY() { return gRender.target ? 0 : gRender.originY; }

// Shifts both corners, so the size stays the same: with the origin at (10, 20), {0, 0, 50, 50}
// becomes {10, 20, 60, 70}.
PlatformRect MovedByOrigin(const PlatformRect& rect) {
  const int32_t dx = OriginX(), dy = OriginY();
  return PlatformRect{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// The state is tested as well as the pointers, because WatchRenderEvents can mark the device lost
// while the renderer and back buffer still exist.
bool Ready() {
  return gRender.state == DEVICE_READY && gRender.renderer && gRender.backBuffer;
}

void TargetSize(int32_t* w, int32_t* h) {
  if (gRender.target) {
    *w = gRender.target->width;
    *h = gRender.target->height;
  } else {
    *w = gRender.backBufferWidth;
    *h = gRender.backBufferHeight;
  }
}

// Cuts a rectangle to the current target (and to the draw limit while one
// is set and the target is the back buffer); false when nothing is left.
bool CutToTarget(const PlatformRect* rect, SDL_Rect* out) {
  int32_t w, h;
  TargetSize(&w, &h);
  int32_t left = 0, top = 0, right = w, bottom = h;
  if (gRender.limitOn && !gRender.target) {
    left = std::max(left, gRender.limit.left);
    top = std::max(top, gRender.limit.top);
    right = std::min(right, gRender.limit.right);
    bottom = std::min(bottom, gRender.limit.bottom);
  }
  // For example, {600, 400, 700, 500} on a 640x480 target is cut to right 640 and bottom 480,
  // giving an SDL_Rect at (600, 400) of 40x80.
  if (rect) {
    left = std::max(left, rect->left);
    top = std::max(top, rect->top);
    right = std::min(right, rect->right);
    bottom = std::min(bottom, rect->bottom);
  }
  // Right and bottom are exclusive, so equal edges already mean an empty rectangle.
  if (left >= right || top >= bottom) return false;
  *out = SDL_Rect{left, top, right - left, bottom - top};
  return true;
}

// Skips the SDL call when the clip is the one already set. SDL changes the clip by itself when the
// render target changes, so code that switches targets or makes a renderer must clear clipKnown,
// or a stale clip would be taken for the current one.
void SetClip(const SDL_Rect* clip) {
  bool on = clip != nullptr;
  if (gRender.clipKnown && gRender.clipOn == on &&
      (!on || std::memcmp(&gRender.clip, clip, sizeof(SDL_Rect)) == 0)) {
    return;
  }
  SDL_RenderSetClipRect(gRender.renderer, clip);
  gRender.clipKnown = true;
  gRender.clipOn = on;
  if (on) gRender.clip = *clip;
}

// Applies a caller's clip rectangle (null = the whole target); false when
// it leaves nothing to draw into.
bool ApplyClip(const PlatformRect* clip) {
  // Clipping can be switched off only when no draw limit is in force; otherwise a null clip has to
  // become the limit's rectangle, which the next branch works out.
  if (!clip && !(gRender.limitOn && !gRender.target)) {
    SetClip(nullptr);
    return true;
  }
  if (!clip) {
    SDL_Rect cut;
    if (!CutToTarget(nullptr, &cut)) return false;
    SetClip(&cut);
    return true;
  }
  if (clip->left >= clip->right || clip->top >= clip->bottom) return false;
  SDL_Rect cut;
  if (!CutToTarget(clip, &cut)) return false;
  SetClip(&cut);
  return true;
}

// Finds the driver by name, as its index depends on how SDL was built. Callers must test for -1
// before using the result, since SDL_CreateRenderer takes -1 to mean any suitable driver.
int SoftwareDriverIndex() {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0) return i;
  }
  return -1;
}

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The OpenGL renderer string of an OpenGL renderer just made (its context
// is the current one); null for another kind of renderer.
const char* GlRendererString(const char* driverName) {
  // The prefix also matches SDL's "opengles" and "opengles2" drivers. glGetString needs a current
  // context, hence the last test.
  if (!driverName || !StartsWith(driverName, "opengl") || !SDL_GL_GetCurrentContext()) return nullptr;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  // Looked up at run time through SDL, so this code does not have to link to an OpenGL library.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return nullptr;
  return reinterpret_cast<const char*>(getString(GL_RENDERER));
}

// Whether the renderer SDL made is to be replaced by its software renderer.
bool ReplaceBySoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  // When SDL cannot describe the renderer, the one already made is kept.
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  return PlatformShouldUseSoftwareRenderer(gRender.rendererPreference, info.name, GlRendererString(info.name));
}

// SDL would otherwise show the software renderer's window surface through a
// texture of an OpenGL, paying for that OpenGL on every present: the video
// driver's own framebuffer is shown instead.
void ShowFramebufferDirectly() { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); }

// Automatic choice on a machine without a graphics device: any OpenGL would
// be a software rasteriser, so none is made (nor its libraries loaded).
bool SoftwareWithoutProbe(int software) {
  // Without a software driver there is nothing to fall back on, so SDL's own choice has to be
  // tried. The explicit software choices also answer false here: MakeRenderer skips the
  // accelerated attempt for them on its own.
  if (software < 0 || gRender.rendererPreference == RENDERER_ACCELERATED) return false;
  if (gRender.rendererPreference == RENDERER_SOFTWARE || gRender.settings.softwareRenderer) return false;
  return !PlatformHasGpuDevice();
}

// Makes at most two attempts: first SDL's own choice, then the software driver if the first was
// skipped, failed or was rejected by ReplaceBySoftware. A failed first attempt therefore ends in
// software even under RENDERER_ACCELERATED. Needs gRender.renderer to be null on entry.
bool MakeRenderer() {
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  // The back buffer is itself a target texture, so the renderer must support drawing into
  // textures.
  Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (gRender.settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  int software = SoftwareDriverIndex();
  if (SoftwareWithoutProbe(software)) {
    ShowFramebufferDirectly();
  } else if (!gRender.settings.softwareRenderer && gRender.rendererPreference != RENDERER_SOFTWARE) {
    gRender.renderer = SDL_CreateRenderer(gRender.window, -1, flags);
    if (gRender.renderer && software >= 0 && ReplaceBySoftware(gRender.renderer)) {
      // SDL allows one renderer per window, so the rejected one has to go before the software
      // renderer can be made. The hint is set in between, before the software renderer asks for
      // the window's surface.
      SDL_DestroyRenderer(gRender.renderer);
      gRender.renderer = nullptr;
      ShowFramebufferDirectly();
    }
  }
  if (!gRender.renderer && software >= 0) {
    gRender.renderer = SDL_CreateRenderer(gRender.window, software, flags);
  }
  // A new renderer does not have the clip that was cached for the old one.
  gRender.clipKnown = false;
  return gRender.renderer != nullptr;
}

// Makes the new texture before destroying the old one, so a failure leaves the previous back
// buffer and its size in place. On success the new back buffer is the current target and is
// cleared to opaque black.
bool MakeBackBuffer(int32_t width, int32_t height) {
  SDL_Texture* backBuffer = SDL_CreateTexture(gRender.renderer, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_TARGET, width, height);
  if (!backBuffer) return false;
  // Presenting copies the pixels as they are; alpha values left in the back buffer have no effect
  // on the window.
  SDL_SetTextureBlendMode(backBuffer, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(backBuffer, SDL_ScaleModeLinear);  // for a window of another size
  if (gRender.backBuffer) SDL_DestroyTexture(gRender.backBuffer);
  gRender.backBuffer = backBuffer;
  gRender.backBufferWidth = width;
  gRender.backBufferHeight = height;
  gRender.target = nullptr;
  SDL_SetRenderTarget(gRender.renderer, backBuffer);
  gRender.clipKnown = false;
  SDL_SetRenderDrawBlendMode(gRender.renderer, SDL_BLENDMODE_NONE);
  // A new target texture has undefined contents until something is drawn into it.
  SDL_SetRenderDrawColor(gRender.renderer, 0, 0, 0, 255);
  SDL_RenderClear(gRender.renderer);
  return true;
}

// Releases the renderer and everything made with it; the textures keep
// their CPU copies.
void ReleaseDevice() {
  // Destroying an SDL renderer frees its textures as well, so device objects are dropped first,
  // while their handles are still valid. The device state and the back-buffer size are left for
  // the callers to set.
  TexturesDropDeviceObjects();
  if (gRender.backBuffer) SDL_DestroyTexture(gRender.backBuffer);
  gRender.backBuffer = nullptr;
  if (gRender.renderer) SDL_DestroyRenderer(gRender.renderer);
  gRender.renderer = nullptr;
  gRender.target = nullptr;
  gRender.clipKnown = false;
}

// SDL calls this when an event is added to the queue, not when it is polled, so Ready turns false
// before the program reads the event. It changes state only; releasing the old objects is left to
// PlatformResetDevice. SDL ignores the return value of a watch.
int SDLCALL WatchRenderEvents(void*, SDL_Event* event) {
  if ((event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET) &&
      gRender.state == DEVICE_READY) {
    // The back buffer's picture (and after a device reset every texture) is
    // gone; the next present reports the loss and the reset makes all anew.
    gRender.state = DEVICE_LOST;
    gRender.lostChecks = 0;
  }
  return 0;
}

bool ValidSize(int32_t width, int32_t height) {
  return width >= 1 && height >= 1 && width <= kMaxBackBufferSide && height <= kMaxBackBufferSide;
}

// Switches the display mode only for an exact size match. SDL may offer a larger mode instead: a
// request for 800x600 answered with 1024x768 is turned down, and the window covers the desktop.
// The refresh rate is a wish and is not compared.
void EnterFullScreen(const PlatformWindowSettings& s) {
  SDL_DisplayMode wanted{};
  wanted.w = s.width;
  wanted.h = s.height;
  wanted.refresh_rate = s.refreshRate;
  SDL_DisplayMode closest{};
  if (SDL_GetClosestDisplayMode(s.display, &wanted, &closest) && closest.w == s.width &&
      closest.h == s.height && SDL_SetWindowDisplayMode(gRender.window, &closest) == 0 &&
      SDL_SetWindowFullscreen(gRender.window, SDL_WINDOW_FULLSCREEN) == 0) {
    return;
  }
  // No such mode: cover the desktop; presents scale the back buffer to it.
  SDL_SetWindowFullscreen(gRender.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace

// --- renderer choice ---

bool PlatformIsSoftwareRasteriser(const char* glRenderer) {
  // An unknown renderer string counts as hardware, so the renderer in use is kept.
  if (!glRenderer || !*glRenderer) return false;
  std::string name(glRenderer);
  // The words below are in lower case, so "Software Rasterizer" matches too. The cast is needed
  // because tolower is undefined for negative char values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"}) {
    if (name.find(word) != std::string::npos) return true;
  }
  return false;
}

// An explicit preference decides before anything is detected. In automatic mode, "opengl" with a
// string containing "llvmpipe" gives true, while a driver without an OpenGL string gives false.
bool PlatformShouldUseSoftwareRenderer(int32_t preference, const char* driverName, const char* glRenderer) {
  if (preference == RENDERER_SOFTWARE) return true;
  if (preference == RENDERER_ACCELERATED) return false;
  if (driverName && std::strcmp(driverName, "software") == 0) return false;  // it is SDL's already
  return PlatformIsSoftwareRasteriser(glRenderer);
}

namespace {
std::string gDeviceFolder = "/dev";

// Tests name prefixes, so "card" finds "card0". A folder that is missing or cannot be opened
// counts as having no such entry.
bool FolderHasEntry(const std::string& folder, const char* prefix) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  const size_t length = std::strlen(prefix);
  while (const dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix, length) == 0) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}
}  // namespace

// One match is enough. The first two checks look for entries such as card0 or renderD128 in the
// dri subfolder, the third looks directly in the device folder.
bool PlatformHasGpuDevice() {
  const std::string dri = gDeviceFolder + "/dri";
  return FolderHasEntry(dri, "card") || FolderHasEntry(dri, "renderD") || FolderHasEntry(gDeviceFolder, "nvidia");
}

void PlatformSetDeviceFolderForTesting(const char* folder) { gDeviceFolder = folder ? folder : "/dev"; }

// Takes effect when a renderer is next made; the current one stays, even through a reset that
// merely changes the back-buffer size.
void PlatformSetRendererPreference(int32_t preference) { gRender.rendererPreference = preference; }

const char* PlatformRendererName() {
  SDL_RendererInfo info;
  if (!gRender.renderer || SDL_GetRendererInfo(gRender.renderer, &info) != 0 || !info.name) return "";
  return info.name;
}

// --- internal ---

SDL_Renderer* RenderSdlRenderer() { return Ready() ? gRender.renderer : nullptr; }

SDL_Window* RenderSdlWindow() { return gRender.window; }

// Reads whichever target is current. A null rect means the whole target, the draw origin is not
// applied, and pitch is in bytes.
bool RenderReadTargetPixels(const SDL_Rect* rect, void* out, int pitch) {
  if (!Ready()) return false;
  return SDL_RenderReadPixels(gRender.renderer, rect, SDL_PIXELFORMAT_ARGB8888, out, pitch) == 0;
}

// Returns the old target so that the caller can put it back; null stands for the window itself. It
// does not touch gRender.target, so callers making a lasting switch must update that too. Needs a
// live renderer.
SDL_Texture* RenderSwapSdlTarget(SDL_Texture* target) {
  SDL_Texture* previous = SDL_GetRenderTarget(gRender.renderer);
  SDL_SetRenderTarget(gRender.renderer, target);
  gRender.clipKnown = false;
  return previous;
}

// Returns drawing to the back buffer if this texture is the current target. A null texture is
// turned away separately, because it would equal gRender.target while the back buffer is in use.
void RenderForgetTarget(PlatformTexture* texture) {
  if (gRender.target != texture || !texture) return;
  gRender.target = nullptr;
  if (gRender.renderer && gRender.backBuffer) RenderSwapSdlTarget(gRender.backBuffer);
}

// Starts SDL's video once; the flag lets later calls succeed at once and tells
// PlatformShutdownVideo whether there is anything to stop.
bool RenderEnsureVideo() {
  if (gRender.videoStarted) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  gRender.videoStarted = true;
  return true;
}

// --- window ---

bool PlatformCreateWindow(const PlatformWindowSettings& settings) {
  // One window at a time: a second call fails until PlatformDestroyWindow has run.
  if (gRender.window || !ValidSize(settings.width, settings.height)) return false;
  if (!RenderEnsureVideo()) return false;
  gRender.settings = settings;
  // The caller's title string may not outlive this call, so the pointer is not kept.
  gRender.settings.title = nullptr;
  int display = settings.display;
  // A display number that does not exist falls back to the first display.
  if (display < 0 || display >= SDL_GetNumVideoDisplays()) display = 0;
  gRender.settings.display = display;
  // A full-screen window stays hidden until EnterFullScreen has set its mode.
  Uint32 flags = settings.fullScreen ? SDL_WINDOW_HIDDEN
                                     : (SDL_WINDOW_SHOWN | (settings.fixedSize ? 0 : SDL_WINDOW_RESIZABLE));
  gRender.window = SDL_CreateWindow(settings.title ? settings.title : "",
                                    SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                    SDL_WINDOWPOS_CENTERED_DISPLAY(display), settings.width,
                                    settings.height, flags);
  if (!gRender.window) return false;
  if (settings.fullScreen) {
    EnterFullScreen(gRender.settings);
    SDL_ShowWindow(gRender.window);
  }
  // A failure here undoes the window and whatever was made of the device, so the call can be
  // repeated. The video subsystem stays started.
  if (!MakeRenderer() || !MakeBackBuffer(settings.width, settings.height)) {
    ReleaseDevice();
    SDL_DestroyWindow(gRender.window);
    gRender.window = nullptr;
    return false;
  }
  SDL_AddEventWatch(WatchRenderEvents, nullptr);
  gRender.state = DEVICE_READY;
  gRender.lostChecks = 0;
  gRender.minimisedForTesting = false;
  return true;
}

void PlatformDestroyWindow() {
  if (!gRender.window) return;
  // The watch goes first so that no render event can change the state during the teardown. The
  // renderer is then released before the window it draws to.
  SDL_DelEventWatch(WatchRenderEvents, nullptr);
  ReleaseDevice();
  SDL_DestroyWindow(gRender.window);
  gRender.window = nullptr;
  gRender.state = DEVICE_NONE;
  gRender.backBufferWidth = gRender.backBufferHeight = 0;
}

// Can be called without a window or without video started. Clearing the flag lets
// RenderEnsureVideo start video again later.
void PlatformShutdownVideo() {
  PlatformDestroyWindow();
  if (gRender.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  gRender.videoStarted = false;
}

bool PlatformHasWindow() { return gRender.window != nullptr; }

bool PlatformIsWindowMinimised() {
  if (!gRender.window) return false;
  return gRender.minimisedForTesting || (SDL_GetWindowFlags(gRender.window) & SDL_WINDOW_MINIMIZED);
}

void PlatformSetWindowMinimisedForTesting(bool minimised) { gRender.minimisedForTesting = minimised; }

void PlatformSetWindowTitle(const char* titleUtf8) {
  if (gRender.window) SDL_SetWindowTitle(gRender.window, titleUtf8 ? titleUtf8 : "");
}

const char* PlatformGetWindowTitle() { return gRender.window ? SDL_GetWindowTitle(gRender.window) : ""; }

void PlatformSetWindowMinimumSize(int32_t width, int32_t height) {
  if (gRender.window && width > 0 && height > 0) SDL_SetWindowMinimumSize(gRender.window, width, height);
}

// Right and bottom are exclusive: a 640x480 client area at (100, 50) gives {100, 50, 740, 530}.
bool PlatformGetClientScreenRect(PlatformRect* out) {
  if (!gRender.window || !out) return false;
  int x, y, w, h;
  SDL_GetWindowPosition(gRender.window, &x, &y);
  SDL_GetWindowSize(gRender.window, &w, &h);
  *out = PlatformRect{x, y, x + w, y + h};
  return true;
}

bool PlatformGetWindowRect(PlatformRect* out) {
  if (!PlatformGetClientScreenRect(out)) return false;
  int top = 0, left = 0, bottom = 0, right = 0;
  // Not every video driver can report the borders; the result is then the client rectangle. With a
  // top border of 30 and 4 on the other sides, {100, 50, 740, 530} grows to {96, 20, 744, 534}.
  if (SDL_GetWindowBordersSize(gRender.window, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  out->left -= left;
  out->top -= top;
  out->right += right;
  out->bottom += bottom;
  return true;
}

bool PlatformGetClientSize(int32_t* width, int32_t* height) {
  if (!gRender.window) return false;
  int w, h;
  SDL_GetWindowSize(gRender.window, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

// Undoes the stretching done by PlatformPresent, each axis on its own: with a 640-wide back buffer
// in a 1280-wide window, x = 300 becomes 300 * 640 / 1280 = 150. Multiplying first keeps
// precision, and 64 bits keep the product from overflowing. A window side of zero leaves its
// coordinate unchanged.
void PlatformWindowToBackBuffer(int32_t* x, int32_t* y) {
  if (!gRender.window || !x || !y) return;
  int w, h;
  SDL_GetWindowSize(gRender.window, &w, &h);
  if (w > 0 && w != gRender.backBufferWidth) {
    *x = static_cast<int32_t>(static_cast<int64_t>(*x) * gRender.backBufferWidth / w);
  }
  if (h > 0 && h != gRender.backBufferHeight) {
    *y = static_cast<int32_t>(static_cast<int64_t>(*y) * gRender.backBufferHeight / h);
  }
}

int32_t PlatformBackBufferWidth() { return gRender.backBufferWidth; }
int32_t PlatformBackBufferHeight() { return gRender.backBufferHeight; }

int32_t PlatformMaxTextureSize() {
  if (gRender.maxTextureForTesting > 0) return gRender.maxTextureForTesting;
  SDL_RendererInfo info;
  if (gRender.renderer && SDL_GetRendererInfo(gRender.renderer, &info) == 0 &&
      info.max_texture_width > 0) {
    // Reports the smaller side so that a square of this size fits: limits of 16384x8192 give 8192.
    // A missing height limit is taken to equal the width.
    return std::min(info.max_texture_width, info.max_texture_height > 0 ? info.max_texture_height
                                                                         : info.max_texture_width);
  }
  return kMaxBackBufferSide;
}

void PlatformSetMaxTextureSizeForTesting(int32_t size) { gRender.maxTextureForTesting = size; }

// --- device state ---

PlatformDeviceState PlatformTestDevice() {
  if (!gRender.window) return DEVICE_NONE;
  if (gRender.state != DEVICE_LOST) return gRender.state;
  if (gRender.lostChecks > 0) {
    --gRender.lostChecks;
    return DEVICE_LOST;
  }
  return DEVICE_NOT_RESET;
}

// A ready device just gets a new back buffer and keeps its renderer and textures. If that fails,
// or the device was lost, everything is released and made again. The window's own size is not
// changed.
bool PlatformResetDevice(int32_t width, int32_t height) {
  if (!gRender.window || !ValidSize(width, height)) return false;
  if (gRender.state == DEVICE_LOST && gRender.lostChecks > 0) return false;
  if (gRender.state == DEVICE_READY && gRender.renderer) {
    // A new back-buffer size for the same renderer.
    RenderForgetTarget(gRender.target);
    if (MakeBackBuffer(width, height)) return true;
  }
  ReleaseDevice();
  // Set before rebuilding, so a failed attempt leaves the device lost with no checks pending, and
  // the caller can try again.
  gRender.state = DEVICE_LOST;
  gRender.lostChecks = 0;
  if (!MakeRenderer() || !MakeBackBuffer(width, height)) {
    ReleaseDevice();
    return false;
  }
  gRender.state = DEVICE_READY;
  return true;
}

// Really releases the renderer and back buffer, so recovery takes the same full rebuild as a true
// loss. Negative counts are treated as zero.
void PlatformSimulateDeviceLoss(int32_t lostChecks) {
  if (!gRender.window) return;
  ReleaseDevice();
  gRender.state = DEVICE_LOST;
  gRender.lostChecks = std::max(lostChecks, 0);
}

// --- frames ---

bool PlatformBeginScene() { return Ready(); }
// Nothing to finish here: PlatformPresent is what shows the picture.
void PlatformEndScene() {}

PlatformPresentResult PlatformPresent() {
  // Tested before Ready, so a minimised window reports a skipped frame even while the device is
  // lost.
  if (!gRender.window || gRender.state == DEVICE_NONE || PlatformIsWindowMinimised()) {
    return PRESENT_SKIPPED;
  }
  if (!Ready()) return PRESENT_DEVICE_LOST;
  SDL_Renderer* r = gRender.renderer;
  // A null target is the window. The copy with null rectangles stretches the whole back buffer
  // over it, and the earlier target is then restored so that SDL's target and gRender.target still
  // agree.
  SDL_Texture* current = RenderSwapSdlTarget(nullptr);
  int copied = SDL_RenderCopy(r, gRender.backBuffer, nullptr, nullptr);
  SDL_RenderPresent(r);
  RenderSwapSdlTarget(current);
  TexturesTrimCpuCopies();
  // Tested before the copy's result, so a loss is reported as such even if the copy failed too.
  if (gRender.state != DEVICE_READY) return PRESENT_DEVICE_LOST;  // lost while presenting
  return copied == 0 ? PRESENT_OK : PRESENT_FAILED;
}

// --- drawing ---

void PlatformSetDrawLimit(const PlatformRect* limit) {
  gRender.limitOn = limit != nullptr;
  if (limit) gRender.limit = *limit;
}

// Leaves the caller's rectangle untouched when no limit is set.
bool PlatformGetDrawLimit(PlatformRect* limit) {
  if (gRender.limitOn && limit) *limit = gRender.limit;
  return gRender.limitOn;
}

void PlatformSetDrawOrigin(int32_t x, int32_t y) {
  gRender.originX = x;
  gRender.originY = y;
}

void PlatformGetDrawOrigin(int32_t* x, int32_t* y) {
  if (x) *x = gRender.originX;
  if (y) *y = gRender.originY;
}

// A null rect clears the whole target, or just the draw limit while one applies. The colour is
// unpacked from ARGB: 0x80FF4000 gives red 255, green 64, blue 0 and alpha 128.
void PlatformClear(const PlatformRect* rect, uint32_t argb) {
  if (!Ready()) return;
  SDL_Rect cut;
  PlatformRect moved{};
  if (rect) moved = MovedByOrigin(*rect);
  if (!CutToTarget(rect ? &moved : nullptr, &cut)) return;
  SDL_Renderer* r = gRender.renderer;
  // The rectangle is already cut, and a clip left by an earlier draw would shrink the fill.
  SetClip(nullptr);
  // Without blending the alpha is written as given, so a target texture can be cleared to
  // transparent.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                         static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24));
  // A fill is used because SDL_RenderClear would ignore the rectangle and clear the whole target.
  SDL_RenderFillRect(r, &cut);
}

void PlatformDrawSprite(PlatformTexture* texture, const PlatformRect* source,
                        const PlatformSprite& sprite) {
  // A texture cannot be the source while it is also the current target.
  if (!Ready() || !texture || texture == gRender.target) return;
  // The source rectangle, cut to the texture; (u0, v0)-(u1, v1) is the part
  // drawn, in the sprite's own coordinates (the source's top-left is 0, 0).
  PlatformRect src = source ? *source : PlatformRect{0, 0, texture->width, texture->height};
  int32_t left = std::max(src.left, 0), top = std::max(src.top, 0);
  int32_t right = std::min(src.right, texture->width), bottom = std::min(src.bottom, texture->height);
  if (left >= right || top >= bottom) return;
  PlatformRect movedClip{};
  if (sprite.clip) movedClip = MovedByOrigin(*sprite.clip);
  if (!ApplyClip(sprite.clip ? &movedClip : nullptr)) return;
  const float originX = static_cast<float>(OriginX()), originY = static_cast<float>(OriginY());
  SDL_Texture* device = TextureDeviceObject(texture);
  if (!device) return;
  SDL_Renderer* r = gRender.renderer;

  // Keeps the visible part where it would lie in the uncut sprite. A source from -10 to 30 on a
  // 64-wide texture is cut to 0 to 30, so u runs from 10 to 40 and the first 10 units stay empty.
  float u0 = static_cast<float>(left - src.left), v0 = static_cast<float>(top - src.top);
  float u1 = u0 + static_cast<float>(right - left), v1 = v0 + static_cast<float>(bottom - top);
  float c = std::cos(sprite.angle), s = std::sin(sprite.angle);
  if (sprite.angle == 0.0f) {
    c = 1.0f;
    s = 0.0f;
  }
  // Maps a point of the sprite to the target: rotate about the centre, mirror, scale, then move.
  // Since y points down, a positive angle turns clockwise. Mirroring negates x about the sprite's
  // own zero, so an unrotated, unscaled 32-wide sprite at x = 100 then covers 68 to 100.
  auto place = [&](float u, float v) {
    float dx = u - sprite.centreX, dy = v - sprite.centreY;
    float px = sprite.centreX + dx * c - dy * s;
    float py = sprite.centreY + dx * s + dy * c;
    if (sprite.mirror) px = -px;
    return SDL_FPoint{originX + sprite.x + px * sprite.scaleX, originY + sprite.y + py * sprite.scaleY};
  };
  Uint8 cr = static_cast<Uint8>(sprite.colour >> 16), cg = static_cast<Uint8>(sprite.colour >> 8),
        cb = static_cast<Uint8>(sprite.colour), ca = static_cast<Uint8>(sprite.colour >> 24);

  // The sine is also near zero at half a turn, where both corners change places and the flips
  // below reproduce the rotation.
  if (std::fabs(s) < 1e-6f) {
    // Axis-aligned: a plain copy, mirrored by flips.
    SDL_FPoint a = place(u0, v0), b = place(u1, v1);
    // Rounds the edges rather than the size, so adjoining sprites meet without a gap: edges at
    // 10.5 and 20.5 become 11 and 21, and a neighbour starting at 20.5 starts at 21 as well. Min
    // and max put the edges in order after mirroring or a negative scale.
    float x0 = std::floor(std::min(a.x, b.x) + 0.5f), x1 = std::floor(std::max(a.x, b.x) + 0.5f);
    float y0 = std::floor(std::min(a.y, b.y) + 0.5f), y1 = std::floor(std::max(a.y, b.y) + 0.5f);
    // A sprite scaled so small that both edges round to the same pixel is not drawn.
    if (x0 >= x1 || y0 >= y1) return;
    if (texture->modR != cr || texture->modG != cg || texture->modB != cb) {
      SDL_SetTextureColorMod(device, cr, cg, cb);
      texture->modR = cr, texture->modG = cg, texture->modB = cb;
    }
    // The texture remembers the modulation last set on its device object, which saves repeated SDL
    // calls. Code that changes one must change the other.
    if (texture->modA != ca) {
      SDL_SetTextureAlphaMod(device, ca);
      texture->modA = ca;
    }
    SDL_Rect from{left, top, right - left, bottom - top};
    SDL_FRect to{x0, y0, x1 - x0, y1 - y0};
    // Corner b is the source's lower right, so finding it left of or above a means that axis is
    // reversed.
    int flip = (b.x < a.x ? SDL_FLIP_HORIZONTAL : 0) | (b.y < a.y ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0) {
      SDL_RenderCopyF(r, device, &from, &to);
    } else {
      SDL_RenderCopyExF(r, device, &from, &to, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    return;
  }

  // Rotated: two textured triangles through the whole transform, so that
  // unequal scales after a rotation come out as they should.
  if (texture->modR != 255 || texture->modG != 255 || texture->modB != 255 || texture->modA != 255) {
    // The tint travels in the vertices on this path, so the texture's own modulation is set to
    // neutral and the remembered values follow.
    SDL_SetTextureColorMod(device, 255, 255, 255);
    SDL_SetTextureAlphaMod(device, 255);
    texture->modR = texture->modG = texture->modB = texture->modA = 255;
  }
  float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
  const float corners[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  SDL_Vertex vertices[4];
  for (int i = 0; i < 4; ++i) {
    float u = corners[i][0], v = corners[i][1];
    vertices[i].position = place(u, v);
    vertices[i].color = SDL_Color{cr, cg, cb, ca};
    // Texture coordinates run from 0 to 1 over the whole texture: src.left 16 plus u 8 on a
    // 64-wide texture gives 24 / 64 = 0.375.
    vertices[i].tex_coord = SDL_FPoint{(static_cast<float>(src.left) + u) / tw,
                                       (static_cast<float>(src.top) + v) / th};
  }
  // Both triangles share the diagonal from corner 0 to corner 2.
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, device, vertices, 4, kIndices, 6);
}

void PlatformDrawLines(const PlatformPointF* points, int32_t count, float width, uint32_t argb,
                       const PlatformRect* clip) {
  if (!Ready() || !points || count < 2) return;
  PlatformRect movedClip{};
  if (clip) movedClip = MovedByOrigin(*clip);
  if (!ApplyClip(clip ? &movedClip : nullptr)) return;
  // The caller's points are const, so they are copied, and only when there is an origin to add.
  std::vector<PlatformPointF> moved;
  if (OriginX() != 0 || OriginY() != 0) {
    moved.assign(points, points + count);
    for (PlatformPointF& p : moved) {
      p.x += static_cast<float>(OriginX());
      p.y += static_cast<float>(OriginY());
    }
    points = moved.data();
  }
  SDL_Renderer* r = gRender.renderer;
  Uint8 cr = static_cast<Uint8>(argb >> 16), cg = static_cast<Uint8>(argb >> 8),
        cb = static_cast<Uint8>(argb), ca = static_cast<Uint8>(argb >> 24);
  // Applies to both ways of drawing below, since geometry without a texture uses the renderer's
  // draw blend mode.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
  if (width <= 1.0f) {
    // The cast below reads the points as SDL's own type, so the sizes have to match.
    static_assert(sizeof(PlatformPointF) == sizeof(SDL_FPoint));
    SDL_RenderDrawLinesF(r, reinterpret_cast<const SDL_FPoint*>(points), count);
    return;
  }
  float half = width * 0.5f;
  for (int32_t i = 0; i + 1 < count; ++i) {
    float dx = points[i + 1].x - points[i].x, dy = points[i + 1].y - points[i].y;
    float length = std::sqrt(dx * dx + dy * dy);
    // Two equal points in a row have no direction, and the division below would be by zero.
    if (length <= 0.0f) continue;
    // The normal, scaled to half the width, pushes the quad's edges to both sides. From (0, 0) to
    // (10, 0) at width 4 it is (0, 2), so the quad spans y from -2 to 2.
    float nx = -dy / length * half, ny = dx / length * half;
    SDL_Color colour{cr, cg, cb, ca};
    SDL_Vertex quad[4] = {
        {{points[i].x + nx, points[i].y + ny}, colour, {0, 0}},
        {{points[i + 1].x + nx, points[i + 1].y + ny}, colour, {0, 0}},
        {{points[i + 1].x - nx, points[i + 1].y - ny}, colour, {0, 0}},
        {{points[i].x - nx, points[i].y - ny}, colour, {0, 0}},
    };
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, nullptr, quad, 4, kIndices, 6);
  }
}

bool PlatformSetRenderTarget(PlatformTexture* target) {
  if (!Ready()) return false;
  if (!target) {
    // Null returns drawing to the back buffer, where the draw origin and limit apply again.
    RenderSwapSdlTarget(gRender.backBuffer);
    gRender.target = nullptr;
    return true;
  }
  // Refused unless the texture was made as a render target and is not locked; on failure the
  // current target stays.
  if (!target->renderTarget || target->locked) return false;
  SDL_Texture* device = TextureDeviceObject(target);
  if (!device) return false;
  RenderSwapSdlTarget(device);
  gRender.target = target;
  target->cpuStale = true;  // what is drawn now is only on the renderer's side
  return true;
}

PlatformTexture* PlatformGetRenderTarget() { return gRender.target; }

void PlatformGetTargetSize(int32_t* width, int32_t* height) {
  int32_t w, h;
  TargetSize(&w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

bool PlatformReadBackBuffer(const PlatformRect* rect, uint32_t* out, int32_t pitch) {
  if (!Ready() || !out) return false;
  PlatformRect all{0, 0, gRender.backBufferWidth, gRender.backBufferHeight};
  PlatformRect want = rect ? *rect : all;
  // A rectangle reaching outside the back buffer is refused, not cut. Pitch is in bytes at 4 per
  // pixel, so a 100-wide area needs at least 400.
  if (want.left < 0 || want.top < 0 || want.right > all.right || want.bottom > all.bottom ||
      want.left >= want.right || want.top >= want.bottom ||
      pitch < (want.right - want.left) * 4) {
    return false;
  }
  SDL_Rect area{want.left, want.top, want.right - want.left, want.bottom - want.top};
  // SDL reads from the current target, so the back buffer is selected for the read and the
  // caller's target is put back afterwards, whether or not the read worked.
  SDL_Texture* previous = RenderSwapSdlTarget(gRender.backBuffer);
  bool ok = SDL_RenderReadPixels(gRender.renderer, &area, SDL_PIXELFORMAT_ARGB8888, out, pitch) == 0;
  RenderSwapSdlTarget(previous);
  return ok;
}

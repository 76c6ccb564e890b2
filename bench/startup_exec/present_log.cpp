// A preload library for the start-up benchmark: every SDL_RenderPresent of
// the program is passed on and its wall-clock time (nanoseconds since the
// epoch) appended as one line to the file named by OSTRAVO_PRESENT_LOG.
// The offscreen driver has no window manager: after the first frame the
// window is told it is exposed and has the focus, as a desktop tells a
// window it has just mapped.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <ctime>

namespace {

void TellWindowShown(SDL_Renderer* renderer) {
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  if (window == nullptr) return;
  for (Uint8 kind : {Uint8{SDL_WINDOWEVENT_EXPOSED}, Uint8{SDL_WINDOWEVENT_FOCUS_GAINED}}) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window);
    event.window.event = kind;
    SDL_PushEvent(&event);
  }
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  static int fd = [] {
    const char* path = std::getenv("OSTRAVO_PRESENT_LOG");
    return path != nullptr ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  static bool told = false;
  if (real != nullptr) real(renderer);
  if (!told) {
    told = true;
    TellWindowShown(renderer);
  }
  if (fd < 0) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char line[32];
  const int n = std::snprintf(line, sizeof line, "%lld\n",
                              static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  if (n > 0 && write(fd, line, static_cast<size_t>(n)) < 0) return;
}

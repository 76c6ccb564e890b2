/*
 * Shows an error box through SDL, or writes the message to standard error when the environment
 * offers no display or SDL cannot show the box.
 */
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool HeadlessRun() {
  // The dummy and offscreen drivers have no screen to show a box on.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
    return true;
  }
  // An empty variable counts as unset; either X11 or Wayland is enough.
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (!display || !*display) && (!wayland || !*wayland);
}

}  // namespace

void PlatformShowMessageBox(const char* caption, const char* text) {
  if (!caption) caption = "";
  if (!text) text = "";
  if (!HeadlessRun() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) == 0) {
    return;
  }
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
}

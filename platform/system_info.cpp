/*
 * Answers from two live queries: the name of SDL's current video driver, and page count times page
 * size. No driver gives false; a failed memory query gives 0.
 */
#include "platform/system_info.h"

#include <SDL.h>
#include <unistd.h>

#include <cstring>

bool PlatformHeadlessVideo() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  return std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

uint64_t PlatformPhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

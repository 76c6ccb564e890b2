/*
 * Reads a monotonic clock, so changes to the system time don't move it, and cuts it to 32 bits.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

uint32_t PlatformMilliseconds() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void PlatformSleep(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

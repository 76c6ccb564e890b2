#pragma once
// What the tests over the loopback transport share: a bounded wait for a
// condition, and the port this process's session hosts on.

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "net/session/net_session.h"

namespace net_test {

// Polls `done` every 2 ms until it holds or `ms` have passed (15 s unless
// told: a loaded parallel run may be slow); whether it held.
template <typename F>
bool WaitUntil(F done, int ms = 15000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The port written after the first of the session's local addresses that
// has one; 0 when none has.
inline uint32_t HostedPort() {
  char16_t text[NET_LOCAL_ADDRESS_CHARS];
  const std::u16string s = gNetSession.ListLocalAddresses(text, NET_LOCAL_ADDRESS_CHARS, true);
  const size_t colon = s.find(u':');
  uint32_t port = 0;
  for (size_t i = colon + 1; colon != std::u16string::npos && i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    port = port * 10 + (s[i] - u'0');
  }
  return port;
}

}  // namespace net_test

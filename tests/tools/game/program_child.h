#pragma once
// For a test's child that runs the whole program: under the sanitizers the
// leaks of the system's font library are not the program's, and a child
// that ends normally would fail on them. Call in the child before exec.

#include <cstdlib>
#include <string>

namespace program_child {

inline void SuppressSystemLeaks(const char* suppressions) {
  const char* lsan = std::getenv("LSAN_OPTIONS");
  const std::string options = std::string(lsan != nullptr ? lsan : "") + (lsan != nullptr && *lsan ? ":" : "") +
                              "suppressions=" + suppressions;
  setenv("LSAN_OPTIONS", options.c_str(), 1);
}

}  // namespace program_child

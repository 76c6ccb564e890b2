// The game's entry point. Start-up (window, data loading, main loop) is
// built on the engine layers as they land; until then the program reports
// what it can do and ends.
#include <cstdio>

int main() {
  std::puts("ostravo: the engine foundation is built; start-up and the main loop are not yet.");
  return 0;
}

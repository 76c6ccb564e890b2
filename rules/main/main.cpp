// The game's entry point: start-up, the main loop and shutdown.
#include <string>
#include <vector>

#include "rules/startup.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return RunGame(arguments);
}

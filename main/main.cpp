// The game's entry point: the layers above the rules install their services
// into the rules' hook tables, then start-up, the main loop and shutdown.
#include <cstdlib>
#include <string>
#include <vector>

#include "main/program_services.h"
#include "rules/turn/startup.h"
#include "ui/network/lobby_autopilot.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  InstallProgramServices();
  // Tests that start several copies of the program drive their lobbies.
  if (const char* script = std::getenv("OSTRAVO_LOBBY")) InstallLobbyAutopilot(script);
  return RunGame(arguments);
}

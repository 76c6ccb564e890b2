#include "platform/stop_signals.h"

#include <SDL_hints.h>
#include <signal.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t gStopSignalled = 0;

extern "C" void NoteStopSignal(int) { gStopSignalled = 1; }

}  // namespace

void PlatformWatchStopSignals() {
  // The video system would otherwise install its own handlers, which post a
  // close request; the game asks before it closes, and no one answers a run
  // without a person.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool PlatformStopSignalled() { return gStopSignalled != 0; }

void PlatformClearStopSignalForTesting() { gStopSignalled = 0; }

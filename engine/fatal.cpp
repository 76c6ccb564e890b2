/*
 * Ends the program in order after an error or as the last step of a run. Other parts register
 * plain function pointers here, so the shutdown reaches the window and the sessions without this
 * code knowing their types. The fatal path runs those hooks once, and ShutdownEngine is the part
 * it shares with a normal exit.
 */
#include "engine/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "engine/heap.h"
#include "engine/string_convert.h"
#include "platform/message_box.h"

EngineHook gButtonClickHook = nullptr;

namespace {

EngineHook sCloseWindow = nullptr;
EngineHook sDestroyWindow = nullptr;
EngineHook sCloseSessions = nullptr;
bool sInFatalError = false;

// The message, cut to what the converter takes.
void CopyMessage(const char16_t* text, char16_t* out, size_t room) {
  size_t n = 0;
  if (text) {
    // The test n + 1 < room keeps one place for the terminator, so room must be at least 1. A null
    // text gives an empty string.
    for (; n + 1 < room && text[n]; ++n) out[n] = text[n];
  }
  out[n] = u'\0';
}

}  // namespace

void SetButtonClickHook(EngineHook hook) { gButtonClickHook = hook; }

void SetMainWindowHooks(EngineHook closeWindow, EngineHook destroyWindow) {
  sCloseWindow = closeWindow;
  sDestroyWindow = destroyWindow;
}

void SetSessionShutdownHook(EngineHook closeSessions) { sCloseSessions = closeSessions; }

void ShutdownEngine() {
  if (sCloseSessions) sCloseSessions();
  if (sDestroyWindow) sDestroyWindow();
}

void FatalError(const char16_t* text, EngineHook cleanup) {
  char16_t message[CONVERT_MAX_CHARACTERS];
  CopyMessage(text, message, CONVERT_MAX_CHARACTERS);
  static StringConverter converter;  // outlives the exit below
  const char* narrow = ToNarrow(converter, message);

  // Read before it is set, so that a hook or cleanup that raises a fatal error itself finds it
  // true and does not start the same hooks again.
  bool nested = sInFatalError;
  sInFatalError = true;
  if (!nested) {
    if (sCloseWindow) sCloseWindow();
    if (cleanup) cleanup();
    ShutdownEngine();
  }
  PlatformShowMessageBox("ERROR", narrow ? narrow : "");
  FreeHeap();
  std::fflush(nullptr);
  std::exit(1);
}

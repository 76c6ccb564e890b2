#pragma once

// The orderly end of the program after an error it cannot go on from, and
// the engine's last step at a normal exit.

using EngineHook = void (*)();

// Minimises the main window so that the message can be seen, calls cleanup
// when given, shuts the engine down, shows the text in a message box
// captioned "ERROR", releases the own heap and ends the process with exit
// code 1. The text is converted before cleanup runs, so it may live in memory
// that cleanup releases. A fatal error raised while another is being handled
// skips straight to the message and the exit.
[[noreturn]] void FatalError(const char16_t* text, EngineHook cleanup);

// Closes every network session, then destroys the main window.
void ShutdownEngine();

// The function the input dispatch calls when a menu button is clicked and
// when a list row is clicked or chosen by its key (not for a button's
// hotkey); null for none.
extern EngineHook gButtonClickHook;
void SetButtonClickHook(EngineHook hook);

// Hooks through which the shutdown reaches the main window and the network
// sessions, which live in parts of the program built on the engine. Each may
// be null (nothing to do).
//   closeWindow: minimise the main window (the fatal path, before cleanup).
//   destroyWindow: destroy the main window.
void SetMainWindowHooks(EngineHook closeWindow, EngineHook destroyWindow);
//   closeSessions: close every network session that has been constructed.
void SetSessionShutdownHook(EngineHook closeSessions);

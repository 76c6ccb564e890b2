#include "engine/fatal.h"
#include "engine/screens.h"

// Input values and the dispatch. (First cut: the values exist; the walks
// follow.)

int32_t gMouseX = 0;
int32_t gMouseY = 0;
int32_t gClickX = -1;
int32_t gClickY = -1;
int32_t gLeftPressed = 0;
int32_t gRightPressed = 0;
int32_t gLeftHeld = 0;
int32_t gRightHeld = 0;
int32_t gWheelDelta = 0;
int32_t gKeyCode = 0;
int32_t gLastKeyDown = 0;
int32_t gShiftHeld = 0;
int32_t gCtrlHeld = 0;
F12HookFn gF12Hook = nullptr;
uint32_t gVideoSkipBits = 0;
int32_t gPreviousKey = 0;
int32_t gPreviousKeyDown = 0;
int32_t gCursorShown = 0;
ClickRecord gClickRecord{};
WidgetInput gWidgetInput{};
ListHit gLastListHover{};

intptr_t EngineWndProcBody(uint32_t, uintptr_t, intptr_t) { return 0; }
intptr_t DispatchWindowMessage(uint32_t, uintptr_t, intptr_t) { return 0; }
void PumpMessages() {}
int32_t RunInputFrame(int32_t, int32_t) { return 1; }
int32_t DispatchMouse(int32_t, int32_t) { return 0; }
int32_t DispatchKeys() { return 0; }
int32_t ClickButtons(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t*) { return 0; }
void SetMouseCursor(int32_t, bool) {}
bool IsShiftDown() { return gShiftHeld != 0; }
bool IsCtrlDown() { return gCtrlHeld != 0; }
bool IsAltDown() { return false; }
bool AlwaysTrue() { return true; }
void FatalErrorFormatV(int32_t, const char16_t* format, FormatArgs args) {
  static char16_t buffer[FORMAT_BUFFER_SIZE];
  FormatWide(FORMAT_BUFFER_SIZE, buffer, format, args);
  FatalError(buffer, nullptr);
}
void ResetInputStateForTesting() {}

#pragma once
#include <cstdint>

// The system clipboard's text, as UTF-16. Main thread only; needs the video
// system (the window) to be up.

// Copies the clipboard's text into `out` (at most capacity - 1 units and a
// terminator; a surrogate pair is never cut in two) and returns the length
// of the whole text in UTF-16 units, so that a caller can tell that it did not
// fit. With a null `out` or a capacity of 0 it only measures. Returns -1 (and
// leaves `out` empty) when the clipboard holds no text or cannot be read.
// Malformed text is left out.
int32_t PlatformGetClipboardText(char16_t* out, int32_t capacity);

// Puts a terminated UTF-16 text on the clipboard; an unpaired surrogate is
// stored as U+FFFD. False when the clipboard cannot be written.
bool PlatformSetClipboardText(const char16_t* text);

#pragma once

// Shows a modal message box with the caption and text (both UTF-8) and waits
// until the player dismisses it. Without a display (no video device, or a
// headless run) the message goes to standard error instead.
void PlatformShowMessageBox(const char* caption, const char* text);

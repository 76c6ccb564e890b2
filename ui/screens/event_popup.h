#pragma once
// The event pop-up (screen 27): the game's event messages of the message
// list as a scrollable column of lines, each with up to four pictures in
// front of its text. The frame pump opens it while messages wait and closes
// it after the message delay; its close button or any key closes it sooner,
// its keep button keeps it up. Every close empties the message list.

#include <cstdint>

#include "engine/rect.h"

struct ListWidget;

extern ListWidget gEventPopupList;
extern int32_t gEventPopupPicture;   // the background texture; 0 or less: none
extern int32_t gEventPopupPictureX;  // where the background is drawn
extern int32_t gEventPopupPictureY;
extern Rect gEventPopupRect;         // the text area (the frame without a background)

// Screen callbacks.
void BuildEventPopup(int32_t screen);
void PaintEventPopup(int32_t screen, int32_t level);
void CloseEventPopup(int32_t screen);
int32_t HandleEventPopupKey(int32_t screen, int32_t key);
// Row callbacks.
void ExitEventPopup(int32_t value);
void KeepEventPopup(int32_t value);

// Fills screen 27's callbacks into the rules' screen callbacks.
void InstallEventPopup();
// Frees the list and the background (exit and tests).
void ResetEventPopup();

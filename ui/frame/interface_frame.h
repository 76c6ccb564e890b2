#pragma once
// The frame that every screen of the interface shares: registration of the
// screen catalogue, the switch between the main screens, the common close
// callback, the help-text table with its key labels, the hover help under
// the mouse, the scroll-bar pictures of list screens, the busy test of the
// key commands and the chat log of network games. Main thread only.

#include <cstdint>

#include "engine/printf.h"
#include "engine/rect.h"
#include "rules/hooks/interface_hooks.h"

struct ListWidget;

// Fills the screen callbacks (rules/hooks/interface_hooks.h, gScreenCallbacks)
// that the interface frame provides: the message pop-up and the yes/no
// question whole, and the shared hover, close and stop callbacks of the
// screens whose own parts are built elsewhere. The start-up registers the
// screens with them afterwards.
void InstallScreenCallbacks();

// --- callbacks shared by many screens ---

void CloseScreenDefault(int32_t screen);
void NoOp(int32_t screen, int32_t x, int32_t y);
int32_t StopMouse(int32_t screen, int32_t x, int32_t y, int32_t arg);
int32_t ShowHoverHelp(int32_t screen, int32_t x, int32_t y, int32_t arg);
int32_t PassMouseMove(int32_t screen, int32_t x, int32_t y, int32_t arg);
int32_t ClickDebugOverlay(int32_t screen, int32_t x, int32_t y, int32_t arg);

// Opens one of the main screens and closes the others; with redraw set,
// redraws every screen at the end.
void SwitchToScreen(int32_t id, uint8_t redraw);

// --- help texts ---

inline constexpr int32_t HELP_TEXT_ENTRIES = 1023;
inline constexpr int32_t HELP_TEXT_CHARACTERS = 2048;
struct HelpTextEntry {
  uint32_t rowValue;  // 0 = free entry
  uint32_t screen;    // slot index
  char16_t* text;     // owned
  int32_t capacity;
};
struct HelpTextTable {
  int32_t count;
  HelpTextEntry entries[HELP_TEXT_ENTRIES];
};
extern HelpTextTable gHelpTexts;

int32_t SetHelpTextV(int32_t screen, int32_t rowValue, const char16_t* format, FormatArgs args);
template <typename... Args>
int32_t SetHelpText(int32_t screen, int32_t rowValue, const char16_t* format, const Args&... args) {
  int32_t result = -1;
  CallWithFormatArgs([&](FormatArgs list) { result = SetHelpTextV(screen, rowValue, format, list); }, args...);
  return result;
}
// The text found (textOut when a live text was used, else the table's own
// text), or null. Both outputs hold FORMAT_BUFFER_SIZE characters.
const char16_t* FindHelpText(int32_t screen, int32_t rowValue, char16_t* textOut, char16_t* secondOut);
void ClearHelpTexts(int32_t screen, int32_t rowValue);
// Appends the key label of the row (" [x]", " [^A]", " [F10]") to text,
// which holds HELP_TEXT_CHARACTERS characters.
void FormatKeyLabel(int32_t screen, int32_t rowValue, char16_t* text);
// Frees every help text (exit and tests).
void FreeHelpTexts();

// --- hover state ---
//
// The one tooltip lives in the rules' gHoverText, whose frame pump times it:
// its shown text is the text to draw, its waiting text the pending second
// text, its start time the time from which the text may be drawn and its
// show time the time at which the second text replaces the first.
inline auto& gHoverMainText = gHoverText.shown;
inline auto& gHoverSecondText = gHoverText.waiting;
inline auto& gHoverShowTime = gHoverText.startTime;
inline auto& gHoverSecondTime = gHoverText.showTime;
extern char16_t gHoverShownText[HOVER_TEXT_CHARACTERS];  // the text last drawn
extern int32_t gHoverX;
extern int32_t gHoverY;
void ClearHoverTexts();
// The id of the topmost screen at the mouse below the debug and movement
// overlays (which lie over everything and pass the mouse on); 0 none.
int32_t ScreenUnderMouse();
// Draws the hover text in its pop-up frame near its anchor once its delay
// has passed (the movement overlay's last step); copies it to
// gHoverShownText.
void DrawHoverText();
// A window part the hover text must leave uncovered (the combat control
// window beside the area under the mouse); empty (right <= left) for none.
extern Rect gHoverKeepClear;
// Where a hover box of the size at (x, y) goes so that it leaves keepClear
// uncovered: unmoved when it does not cover it, else below the part, above
// it, or left of it, whichever fits the window first.
void PlaceClearOf(const Rect& keepClear, int32_t width, int32_t height, int32_t* x, int32_t* y);

// --- list widget frames, busy test, chat ---

void SetWidgetFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, ListWidget* widget, int32_t step,
                    uint8_t interfaceArt);

bool IsInterfaceBusy();

inline constexpr int32_t CHAT_LINES = 40;
inline constexpr int32_t CHAT_LINE_CHARACTERS = 128;
extern char16_t gChatLog[CHAT_LINES][CHAT_LINE_CHARACTERS];
void AddChatLine(const char16_t* sender, const char16_t* text);

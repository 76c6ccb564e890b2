#pragma once
// The modal message services: the timed message pop-up (screen 12) with its
// computer-opponent and replay-logged variants, the yes/no question (screen
// 28) and the three number prompts (the text-input box, screen 32). Each
// waits by running the frame pump, so the game keeps drawing and receiving
// while the player reads or answers. Main thread only; calls do not nest.

#include <cstdint>

#include "engine/printf.h"
#include "engine/rect.h"
#include "rules/turn/startup.h"

struct ListWidget;

inline constexpr int32_t POPUP_TEXT_CHARACTERS = 1536;
extern char16_t gPopupText[POPUP_TEXT_CHARACTERS];
extern uint32_t gPopupEndTime;
extern ListWidget gMessagePopupList;
extern char16_t gYesNoQuestion[POPUP_TEXT_CHARACTERS];
extern uint32_t gYesNoAnswer;  // 1 yes, 0 no
// 0 the question alone, 1 the units that can fire on the move, 2 the
// warnings on unspent production.
extern uint8_t gYesNoMode;
struct OpFireThreats {
  uint32_t count;  // may exceed 10
  uint32_t units[10];
};
extern OpFireThreats gOpFireThreats;
extern ListWidget gYesNoList;

// Preference word of the computer opponent's message delay (milliseconds);
// the message delay itself is PREF_MESSAGE_DELAY (rules/turn/startup.h).
inline constexpr int32_t PREF_AI_MESSAGE_DELAY = 3;
// Frame-pump caller codes of the waits.
inline constexpr int32_t PUMP_CODE_MESSAGE_POPUP = 5;
inline constexpr int32_t PUMP_CODE_YES_NO = 11;
inline constexpr uint32_t YES_NO_DEADLINE_MS = 3000000;
inline constexpr uint32_t KEEP_OPEN_MS = 3600000;
// Picture ids of the pop-up's close and keep buttons (five states each).
inline constexpr int32_t POPUP_CLOSE_PICTURE = 67020;
inline constexpr int32_t POPUP_KEEP_PICTURE = 67030;
inline constexpr int32_t YES_NO_YES = 2;
inline constexpr int32_t YES_NO_NO = 1;
// The answer boxes of "gui/yes-no.tga", centred on (280, 235) and (360, 235).
inline constexpr int32_t YES_NO_BOX_WIDTH = 68;
inline constexpr int32_t YES_NO_BOX_HEIGHT = 32;

// How long a report of the number of lines stays up at the least, so that
// it can be read: a few seconds, and more for every line (at most a
// minute); the longer of this and the player's delay is taken.
inline constexpr uint32_t READING_BASE_MS = 2500;
inline constexpr uint32_t READING_PER_LINE_MS = 1200;
inline constexpr uint32_t READING_MAX_MS = 60000;
uint32_t ReadingTimeMs(int32_t lines, int32_t delay);

void ShowMessagePopupV(const char16_t* format, FormatArgs args);
void ShowAiMessagePopupV(const char16_t* format, FormatArgs args);
void ShowMessagePopupLoggedV(const char16_t* format, FormatArgs args);
uint32_t AskYesNoV(const char16_t* format, FormatArgs args);
int32_t PromptForIntegerV(const char16_t* format, FormatArgs args);
double PromptForFloatV(const char16_t* format, FormatArgs args);
uint32_t PromptForHexV(const char16_t* format, FormatArgs args);
// Any typed text into answer (ENTRY_TEXT_CHARACTERS wide); false when
// cancelled (the answer is then empty).
bool PromptForTextV(char16_t* answer, const char16_t* format, FormatArgs args);
// True when the last number prompt was cancelled or its answer was no
// number; the caller then keeps its value.
bool PromptAnswerRefused();
// An integer: blanks, an optional sign, digits, blanks. With fraction: a
// whole floating-point text between blanks ("2.5", "1e3", "-inf"), not NaN.
bool IsNumberAnswer(const char16_t* text, bool fraction);

template <typename... Args>
void ShowMessagePopup(const char16_t* format, const Args&... args) {
  CallWithFormatArgs([&](FormatArgs list) { ShowMessagePopupV(format, list); }, args...);
}
template <typename... Args>
void ShowAiMessagePopup(const char16_t* format, const Args&... args) {
  CallWithFormatArgs([&](FormatArgs list) { ShowAiMessagePopupV(format, list); }, args...);
}
template <typename... Args>
void ShowMessagePopupLogged(const char16_t* format, const Args&... args) {
  CallWithFormatArgs([&](FormatArgs list) { ShowMessagePopupLoggedV(format, list); }, args...);
}
template <typename... Args>
uint32_t AskYesNo(const char16_t* format, const Args&... args) {
  uint32_t answer = 0;
  CallWithFormatArgs([&](FormatArgs list) { answer = AskYesNoV(format, list); }, args...);
  return answer;
}
template <typename... Args>
int32_t PromptForInteger(const char16_t* format, const Args&... args) {
  int32_t value = 0;
  CallWithFormatArgs([&](FormatArgs list) { value = PromptForIntegerV(format, list); }, args...);
  return value;
}
template <typename... Args>
double PromptForFloat(const char16_t* format, const Args&... args) {
  double value = 0;
  CallWithFormatArgs([&](FormatArgs list) { value = PromptForFloatV(format, list); }, args...);
  return value;
}
template <typename... Args>
bool PromptForText(char16_t* answer, const char16_t* format, const Args&... args) {
  bool accepted = false;
  CallWithFormatArgs([&](FormatArgs list) { accepted = PromptForTextV(answer, format, list); }, args...);
  return accepted;
}
template <typename... Args>
uint32_t PromptForHex(const char16_t* format, const Args&... args) {
  uint32_t value = 0;
  CallWithFormatArgs([&](FormatArgs list) { value = PromptForHexV(format, list); }, args...);
  return value;
}

// The typed text as a decimal i32: optional blanks, an optional sign and
// digits; 0 for anything else and for a number outside the 32-bit range.
int32_t ParseIntegerAnswer(const char16_t* text);
// The typed text read from its end as hexadecimal digits (AARRGGBB).
uint32_t ParseHexAnswer(const char16_t* text);

// Screen callbacks and row callbacks.
void BuildMessagePopup(int32_t screen);
void PaintMessagePopup(int32_t screen, int32_t level);
void BuildYesNoPopup(int32_t screen);
void PaintYesNoPopup(int32_t screen, int32_t level);
void CloseMessagePopup(int32_t value);
void KeepMessagePopup(int32_t value);
void AnswerYesNo(int32_t value);
// The question's key callback: Escape answers No.
int32_t HandleYesNoKey(int32_t screen, int32_t code);
void ComputeMessagePopupRect(Rect* rect);
void ComputeYesNoRect(Rect* rect);

// The yes-no picture's texture number (0 until loaded, -1 when it failed).
extern int32_t gYesNoPicture;

#pragma once
// The political and technology events screen (screen 48). In the political
// mode it lists every political event of the scenario with the occurrences
// left and its present chance as a formula, red when it could fire now,
// black while it has not happened and grey once it has; in the technology
// mode the eight technology breakthroughs with their chances and years. A
// button returns to the screen that opened it (the political status or the
// research screen). Building the list changes nothing of the game.

#include <cstdint>

struct ListWidget;

extern ListWidget gPoliticalEventsList;

inline constexpr uint32_t POLITICAL_EVENTS_POLITICAL = 0;
inline constexpr uint32_t POLITICAL_EVENTS_TECHNOLOGY = 1;
// The screen's mode, set by the screen that opens it.
extern uint32_t gPoliticalEventsMode;

// The event texts: 200 slots of 1536 characters with the mode each belongs
// to. Slots 1-80 hold the political events, 81-88 the breakthroughs.
inline constexpr int32_t EVENT_TEXT_SLOTS = 200;
inline constexpr int32_t EVENT_TEXT_CHARS = 1536;
inline constexpr int32_t EVENT_POLITICAL_SLOTS = 80;
inline constexpr int32_t EVENT_FIRST_BREAKTHROUGH = 81;
inline constexpr int32_t EVENT_BREAKTHROUGHS = 8;
struct EventTextSlot {
  char16_t text[EVENT_TEXT_CHARS];
  uint32_t mode;
};
extern EventTextSlot gEventTexts[EVENT_TEXT_SLOTS];

// Row values: the return button, and a slot's first line (lines after the
// first have no value of their own).
inline constexpr int32_t EVENTS_RETURN_TO_STATUS = 1;
inline constexpr int32_t EVENTS_RETURN_TO_RESEARCH = 2;
inline constexpr int32_t EventLineValue(int32_t slot) { return 1000 + slot; }

// The colours of the lines.
inline constexpr uint32_t EVENT_COLOUR_POSSIBLE = 0xFFC00000u;
inline constexpr uint32_t EVENT_COLOUR_PENDING = 0xFF000000u;
inline constexpr uint32_t EVENT_COLOUR_HAPPENED = 0xFFA0A0A0u;

// Writes the text of a political event into a slot: its name, the
// occurrences left when it may occur more than once, and its chance as a
// formula; truncated to the slot.
struct PoliticalEventText {
  const char16_t* name;
  int32_t maxOccurrences;
  int32_t occurrences;
  const char16_t* formula;
};
void WritePoliticalEventText(char16_t* slot, const PoliticalEventText& text);

// Screen callbacks.
void BuildPoliticalEvents(int32_t screen);
void PaintPoliticalEvents(int32_t screen, int32_t level);
// The return button.
void ReturnFromPoliticalEvents(int32_t value);
// Opens the screen in a mode (the research screen's technology events).
void ShowPoliticalEventsScreen(uint32_t mode);

// Fills screen 48's callbacks.
void InstallPoliticalEvents();
// Frees the list and empties the texts (exit and tests).
void ResetPoliticalEvents();

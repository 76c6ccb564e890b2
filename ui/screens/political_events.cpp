/*
 * Fills one list widget with event lines for the mode stored in gPoliticalEventsMode, which has to
 * be set before the switch to the screen because BuildPoliticalEvents reads it on opening. The
 * build writes texts into gEventTexts, then AddLines turns the slots of that mode into coloured,
 * wrapped rows, and painting only draws the finished list. Slot numbers tie the data together: the
 * same index reaches a text, its possible and happened marks or its entry in gEventFlags. Clicking
 * the return button passes its row value to ReturnFromPoliticalEvents, which picks the screen to
 * go back to.
 */
#include "ui/screens/political_events.h"

#include <algorithm>

#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/menu_buttons.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/records.h"
#include "game/save/political_event.h"
#include "game/state/hooks.h"
#include "rules/politics/political_events.h"
#include "rules/war_end/victory.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"

ListWidget gPoliticalEventsList;
uint32_t gPoliticalEventsMode = POLITICAL_EVENTS_POLITICAL;
// The functions here fill only slots 1 to 88; AddLines passes over the slots left empty.
EventTextSlot gEventTexts[EVENT_TEXT_SLOTS];

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kBackgroundId = 86100;
constexpr uint32_t kStatusReturnFrames = 86001;
constexpr uint32_t kResearchReturnFrames = 86021;
constexpr int32_t kWrapWidth = 400;
// Two text columns: the first runs from 140 to 540 at the wrap width of 400, which leaves 20
// pixels before the second.
constexpr int32_t kFirstX = 140, kSecondX = 560, kTop = 130, kColumnBottom = 710;
constexpr uint32_t kRowFlags = ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE;

// The order matters: entry k goes to slot 81 + k, and LineColour reads gEventFlags at that slot.
// The third entry, index 2, is therefore coloured by gEventFlags[83].
const char16_t* const kBreakthroughs[EVENT_BREAKTHROUGHS] = {
    u"@4266@German technology breakthrough in jet engines. (25%/1943)",
    u"@4267@Allied technology breakthrough in proximity fused flak. (25%/1943)",
    u"@4268@Soviet technology breakthrough in rocket artillery. (15%/1941)",
    u"@4269@German technology breakthrough in infantry anti-tank rockets. (20%/1942)",
    u"@4270@German technology breakthrough in submarine snorkels. (20%/1943)",
    u"@4271@Allied technology breakthrough in ASW torpedoes. (25%/1943)",
    u"@4272@Allied technology breakthrough in landing craft (Higgins Boat). (75%/1942)",
    u"@4273@Allied technology breakthrough in amphibious landing ships (LST). (75%/1942)"};

// Whether each political slot's event could fire now, and whether it has
// happened (it can fire no more), filled with the texts. The game's own
// occurred flags are left as they are.
bool gPossibleNow[EVENT_POLITICAL_SLOTS + 1];
// Both arrays have one element more than there are slots so that they can be indexed by slot
// number, 1 to 80.
bool gHappened[EVENT_POLITICAL_SLOTS + 1];

// Appends text to dest (capacity characters with its terminator), cutting
// what does not fit.
void AppendTruncated(char16_t* dest, int32_t capacity, const char16_t* text) {
  int32_t length = WideLength(dest);
  for (int32_t i = 0; text[i] != 0 && length < capacity - 1; ++i) dest[length++] = text[i];
  dest[std::min(length, capacity - 1)] = 0;
}

// The return buttons' frames are the opening screens' art; cut them here
// too when the screen is opened before those screens were.
void LoadButtonFrames(const char16_t* file, uint32_t sheetId, uint32_t frames) {
  // Only the first frame is looked up; it stands for both rows cut below.
  if (FindTexture(frames) > 0) return;
  if (const int32_t sheet = LoadTextureFile(file, sheetId, kColourKey, 0, true); sheet > 0) {
    const int32_t width = PictureWidth(sheet);
    MakeSubTextureFrames(sheet, 48, 46, 5, 0, 0, width, frames, 0, 0, 0);
    MakeSubTextureFrames(sheet, 48, 46, 5, 0, 47, width, frames + 5, 0, 0, 0);
  }
}

// Textures already present are kept, so opening the screen again loads nothing twice.
void LoadArt() {
  if (FindTexture(kBackgroundId) == 0) LoadTextureFile(u"gui/politicalevents.bmp", kBackgroundId, kColourKey, 0, true);
  LoadButtonFrames(u"gui/polevent_but.bmp", 86000, kStatusReturnFrames);
  LoadButtonFrames(u"gui/techevent_but.bmp", 86020, kResearchReturnFrames);
}

// The value serves three ends: it identifies the row, keys its help text and is what the callback
// receives. The last two arguments of SetRowColours are the row's x and y.
void AddReturnButton(int32_t screen, uint32_t frames, int32_t value, const char16_t* help) {
  ListWidget* w = &gPoliticalEventsList;
  SetRowColours(w, GetCurrentRow(w), 0, 89);
  AddPictureCells(w, MinusId(frames), 5, 0, 0);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, value);
  SetCurrentRowCallback(w, ReturnFromPoliticalEvents);
  SetHelpText(screen, value, u"%s", help);
}

void WriteBreakthroughTexts() {
  // These texts are constant, so they are written once; the first slot stands for all eight and is
  // empty again after ResetPoliticalEvents.
  if (gEventTexts[EVENT_FIRST_BREAKTHROUGH].text[0] != 0) return;
  for (int32_t k = 0; k < EVENT_BREAKTHROUGHS; ++k) {
    EventTextSlot& slot = gEventTexts[EVENT_FIRST_BREAKTHROUGH + k];
    WideCopyN(slot.text, EVENT_TEXT_CHARS, kBreakthroughs[k]);
    slot.mode = POLITICAL_EVENTS_TECHNOLOGY;
  }
}

// The political events' slots from the events as they stand now.
void WritePoliticalTexts() {
  // Victory points and area status are brought up to date before the loop asks about prerequisites
  // and chances.
  ComputeVictoryPoints();
  gGameHooks.RecomputeAreaStatus(0);
  const bool phasePassed = gGermanTurnBegun != 0;
  int32_t k = 1;
  static char16_t formula[EVENT_FORMULA_CHARS];
  for (PoliticalEvent& e : gPoliticalEvents) {
    // Events beyond the eightieth get no slot, which keeps k inside all three arrays.
    if (k > EVENT_POLITICAL_SLOTS) break;
    gPossibleNow[k] = CheckEventPrerequisites(gPoliticalEvents, e, phasePassed, false);
    gHappened[k] = e.exhausted != 0;
    // The buffer is shared by all events; clearing it keeps one event's formula from showing under
    // the next.
    formula[0] = 0;
    int32_t probability = 0, increments = 0;
    EventProbability(gPoliticalEvents, e, &probability, &increments, formula);
    WritePoliticalEventText(gEventTexts[k].text, {e.name.c_str(), e.maxOccurrences, e.occurrences, formula});
    gEventTexts[k].mode = POLITICAL_EVENTS_POLITICAL;
    ++k;
  }
  // Empties the remaining slots, so a scenario with fewer events does not show lines from an
  // earlier one.
  for (; k <= EVENT_POLITICAL_SLOTS; ++k) {
    gEventTexts[k].text[0] = 0;
    gPossibleNow[k] = false;
    gHappened[k] = false;
  }
}

// Possible is tested first and wins over happened. A breakthrough slot beyond the size of
// gEventFlags counts as pending.
uint32_t LineColour(int32_t slot) {
  if (slot <= EVENT_POLITICAL_SLOTS) {
    if (gPossibleNow[slot]) return EVENT_COLOUR_POSSIBLE;
    return gHappened[slot] ? EVENT_COLOUR_HAPPENED : EVENT_COLOUR_PENDING;
  }
  return slot < static_cast<int32_t>(sizeof gEventFlags) && gEventFlags[slot] != 0 ? EVENT_COLOUR_HAPPENED
                                                                                 : EVENT_COLOUR_PENDING;
}

void AddLines(uint32_t mode) {
  ListWidget* w = &gPoliticalEventsList;
  static WrapLine lines[WRAP_MAX_LINES];
  // The height belongs to the font selected at this moment, so SelectFont has to come before
  // AddLines.
  const int32_t lineHeight = TextExtent(nullptr, -1) + 1;
  int32_t x = kFirstX, y = kTop;
  for (int32_t s = 0; s < EVENT_TEXT_SLOTS; ++s) {
    const EventTextSlot& slot = gEventTexts[s];
    // The breakthrough texts stay in their slots while the political mode is shown, hence the test
    // of the mode as well as of the text.
    if (slot.text[0] == 0 || slot.mode != mode) continue;
    const int32_t count = WrapText(slot.text, lines, kWrapWidth);
    const uint32_t colour = LineColour(s);
    for (int32_t i = 0; i < count; ++i) {
      SetRowColours(w, GetCurrentRow(w), x, y);
      SetCurrentRowFlags(w, ROW_HAS_TEXT);
      if (i == 0) SetCurrentRowValue(w, EventLineValue(s));
      if (ListCell* cell = AddTextCell(w, u"%s", lines[i])) {
        // The line's colour in every state of the row.
        cell->textColour = colour;
        cell->stateMask = (1u << LIST_STATES) - 1;
      }
      y += lineHeight;
    }
    y += 10;
    // Tested only between events, so one event's lines stay in one column. With a line height of
    // 16, the second column starts once y passes 694.
    if (y + lineHeight > kColumnBottom) {
      x = kSecondX;
      y = kTop;
    }
  }
}

}  // namespace

// The slot must hold EVENT_TEXT_CHARS characters. A maximum of 3 with 1 occurrence gives the name,
// "[2] " and the formula; a maximum of 1 leaves the bracket out. A null name or formula adds
// nothing.
void WritePoliticalEventText(char16_t* slot, const PoliticalEventText& t) {
  slot[0] = 0;
  AppendTruncated(slot, EVENT_TEXT_CHARS, t.name != nullptr ? t.name : u"");
  AppendTruncated(slot, EVENT_TEXT_CHARS, u" ");
  if (t.maxOccurrences > 1) {
    char16_t left[32];
    FormatN(32, left, u"[%d] ", t.maxOccurrences - t.occurrences);
    AppendTruncated(slot, EVENT_TEXT_CHARS, left);
  }
  if (t.formula != nullptr) AppendTruncated(slot, EVENT_TEXT_CHARS, t.formula);
}

// The old buttons, help texts and rows go first, then font and art are set before any row is
// measured. Any mode other than technology is treated as political.
void BuildPoliticalEvents(int32_t screen) {
  SetCurrentScreen(screen);
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  PrepareList(&gPoliticalEventsList, screen, ScreenRectOf(screen), 256, EVENT_COLOUR_HAPPENED);
  SelectFont(4, true);
  LoadArt();
  const uint32_t mode = gPoliticalEventsMode == POLITICAL_EVENTS_TECHNOLOGY ? POLITICAL_EVENTS_TECHNOLOGY
                                                                            : POLITICAL_EVENTS_POLITICAL;
  if (mode == POLITICAL_EVENTS_TECHNOLOGY) {
    AddReturnButton(screen, kResearchReturnFrames, EVENTS_RETURN_TO_RESEARCH, u"@4265@Return to the research screen.");
    WriteBreakthroughTexts();
  } else {
    AddReturnButton(screen, kStatusReturnFrames, EVENTS_RETURN_TO_STATUS,
                    u"@4252@Return to the political status screen.");
    WritePoliticalTexts();
  }
  AddLines(mode);
}

void PaintPoliticalEvents(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  PaintScreenBackground(screen, kBackgroundId);
  DrawListWidget(&gPoliticalEventsList, false);
}

// Every value except EVENTS_RETURN_TO_STATUS leads to the research screen.
void ReturnFromPoliticalEvents(int32_t value) {
  SwitchToScreen(value == EVENTS_RETURN_TO_STATUS ? SCREEN_POLITICAL_STATUS : SCREEN_RESEARCH, 1);
}

// The mode is stored before the switch, since the build reads it.
void ShowPoliticalEventsScreen(uint32_t mode) {
  gPoliticalEventsMode = mode;
  SwitchToScreen(SCREEN_POLITICAL_EVENTS, 1);
}

void InstallPoliticalEvents() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_POLITICAL_EVENTS];
  set.OnDraw = PaintPoliticalEvents;
  set.OnOpen = BuildPoliticalEvents;
  set.OnClose = CloseScreenDefault;
  set.OnMouseOver = ShowHoverHelp;
}

void ResetPoliticalEvents() {
  DestroyListWidget(&gPoliticalEventsList);
  for (EventTextSlot& slot : gEventTexts) {
    slot.text[0] = 0;
    slot.mode = 0;
  }
  gPoliticalEventsMode = POLITICAL_EVENTS_POLITICAL;
}

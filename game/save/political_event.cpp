/*
 * Holds the one shared event list.
 */
#include "game/save/political_event.h"

PoliticalEventList gPoliticalEvents;

void ClearPoliticalEvents() { gPoliticalEvents.clear(); }

// Adding an event can invalidate this pointer.
PoliticalEvent* LastPoliticalEvent() {
  return gPoliticalEvents.empty() ? nullptr : &gPoliticalEvents.back();
}

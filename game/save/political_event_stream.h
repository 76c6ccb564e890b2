#pragma once
// The political events in a saved game: chunk 27 carries the whole event list
// as a flat stream of little-endian 32-bit words (EventStream). Every scalar
// takes one word (u8 and i16 values sign-extended), a string is its length in
// UTF-16 code units and one word per unit, an array is its count and its
// items. The events follow one another in list order, each item in a fixed
// order that is the file format.

#include <cstdint>
#include <string>
#include <vector>

#include "game/save/political_event.h"
#include "game/save/save_game.h"

// Appends the whole EventStream of the events to the words.
void WriteEvents(const PoliticalEventList& events, std::vector<uint32_t>* words);

// Reads a whole EventStream from the words between cursor and end, appending
// the events; advances the cursor. Never reads at or past end. True only when
// every item of every event was read whole; an event cut short is appended
// with the items it got (the rest keep their defaults). A count of events
// that the words cannot hold is refused before any event is read.
bool ReadEvents(const uint32_t*& cursor, const uint32_t* end, PoliticalEventList* events);

// Reads a string item; false (with the units read so far kept) when the words
// end early.
bool ReadStreamString(const uint32_t*& cursor, const uint32_t* end, std::u16string* text);

// The smallest number of words of one whole event (every string and array
// empty).
inline constexpr uint32_t EVENT_STREAM_MIN_WORDS = 96;

// The most a saved event list holds: events, the units of a text or the
// items of any list of an event, and the memory its texts and lists take
// when read (besides four times the stream's own bytes). Far above any
// scenario's events; a stream beyond them is refused before anything is
// allocated for it, and a game's list beyond them is not saved.
inline constexpr uint32_t EVENT_STREAM_MAX_EVENTS = 4096;
inline constexpr uint32_t EVENT_STREAM_MAX_ITEMS = 4096;
inline constexpr uint64_t EVENT_STREAM_MAX_DECODED_BYTES = uint64_t{64} << 20;

// True when ReadEvents reads the stream of these events (words long, as
// WriteEvents wrote it) back whole: within the limits above.
bool EventsFitStream(const PoliticalEventList& events, size_t words);

// Chunk 27: op 0 empties gPoliticalEvents; op 1 writes {27, 4, W, 4 W} and
// the W words; op 2 reads exactly the chunk's words into gPoliticalEvents
// (emptied first), failing when the stream is not whole.
int32_t PoliticalEventsChunk(uint32_t index, SaveStream& stream, uint32_t op, const SaveChunkHeader& head);

// Op 2 into a list other than gPoliticalEvents (the loader reads into a
// staging list and keeps the running game's list until the file is checked).
bool ReadPoliticalEventsChunk(SaveStream& stream, const SaveChunkHeader& head, PoliticalEventList* events);

/*
 * Checks how a list of political events becomes a run of 32-bit words and comes back from it.
 * Small helpers wrap WriteEvents and ReadEvents, and two lists count as equal when their streams
 * are equal. The tests go from the empty list and the order of the words, through round trips, to
 * streams that are cut short, carry false counts or go over the limits. The last two also drive
 * the chunk handler, which moves the global gPoliticalEvents to and from a save body, and they
 * leave that list cleared.
 */
#include <gtest/gtest.h>

#include "game/save/political_event_stream.h"
#include "tests/game/save_fixture.h"

namespace {

std::vector<uint32_t> StreamOf(const PoliticalEventList& events) {
  std::vector<uint32_t> words;
  WriteEvents(events, &words);
  return words;
}

// The events are handed back even when the read fails, so that a test can see how far it got. The
// reader moves `cursor` itself, and each read here also checks that it stopped at or before the
// end of the words.
PoliticalEventList ReadAll(const std::vector<uint32_t>& words, bool* ok) {
  PoliticalEventList events;
  const uint32_t* cursor = words.data();
  *ok = ReadEvents(cursor, words.data() + words.size(), &events);
  EXPECT_LE(cursor, words.data() + words.size());
  return events;
}

// The index of the first word of `run` in the stream after `from`.
size_t Find(const std::vector<uint32_t>& words, std::vector<uint32_t> run, size_t from = 0) {
  for (size_t i = from; i + run.size() <= words.size(); ++i) {
    if (std::equal(run.begin(), run.end(), words.begin() + static_cast<std::ptrdiff_t>(i))) return i;
  }
  return std::string::npos;
}

TEST(PoliticalEventStream, AnEmptyListIsOneWordAndReadsBackEmpty) {
  EXPECT_EQ(StreamOf({}), (std::vector<uint32_t>{0}));
  bool ok = false;
  EXPECT_TRUE(ReadAll({0}, &ok).empty());
  EXPECT_TRUE(ok);
}

TEST(PoliticalEventStream, ItemsComeInTheFileOrder) {
  PoliticalEvent e;
  e.id = 4;
  e.nation = 9;
  e.statusChanges = {{12, 0, 3, -1}};  // nation, min, max, change
  e.areaRules = {{30, 2, 5}};          // area, player, increment
  e.frozenConditions = {{1, {6}, {77}}};  // required, players, areas
  e.facmultNation = 8;
  e.facmultValue = 150;
  e.giftTarget = 2;
  e.giftValue1 = 10;
  e.giftValue2 = 20;
  e.giftValue3 = 30;
  e.giftYears = 1;
  e.giftMonths = 6;
  const std::vector<uint32_t> w = StreamOf({e});
  // Count, id, nation, exhausted, occurrences, max, ignorePrior, video, then
  // the three strings, empty: one 0 word each.
  EXPECT_EQ(std::vector<uint32_t>(w.begin(), w.begin() + 11), (std::vector<uint32_t>{1, 4, 9, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The stream has its own order within an item: {12, 0, 3, -1} in memory becomes 3, 0, 12,
  // 0xffffffff, a negative value being stored as its bit pattern.
  EXPECT_NE(Find(w, {3, 0, 12, static_cast<uint32_t>(-1)}), std::string::npos);  // max, min, nation, change
  EXPECT_NE(Find(w, {1, 5, 30, 2}), std::string::npos);  // count, increment, area, player
  // One condition with required 1, then one area, 77, and one player, 6: each list comes behind
  // its own count.
  EXPECT_NE(Find(w, {1, 1, 1, 77, 1, 6}), std::string::npos);  // areas before players
  EXPECT_NE(Find(w, {8, 150, 2, 20, 30, 10, 6, 1}), std::string::npos);  // value2, value3, value1, months, years
}

TEST(PoliticalEventStream, EveryFieldRoundTrips) {
  const PoliticalEventList events = {SampleEvent(1), SampleEvent(2), PoliticalEvent{}};
  const std::vector<uint32_t> words = StreamOf(events);
  bool ok = false;
  const PoliticalEventList back = ReadAll(words, &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(back.size(), 3u);
  // Equal streams cover what the writer writes. The single checks below hold signed values, a byte
  // and defaults against known numbers, which catches a mistake that the writer and the reader
  // share.
  EXPECT_EQ(StreamOf(back), words);
  EXPECT_EQ(back[0].stratLimitAdjust, -5);
  EXPECT_EQ(back[0].giftList1[0], -7);
  EXPECT_EQ(back[0].videoFlag, 0xff);
  EXPECT_EQ(back[2].maxYear, EVENT_OPEN_BOUND);  // defaults kept
  EXPECT_EQ(back[2].newController, -1);
}

TEST(PoliticalEventStream, AStreamCutShortKeepsTheWholeEventsAndFails) {
  const std::vector<uint32_t> words = StreamOf({SampleEvent(1), SampleEvent(2)});
  // One missing word leaves only the last event incomplete. It still comes back, with what was
  // read before the end, behind the first one, which is whole.
  std::vector<uint32_t> cut(words.begin(), words.end() - 1);
  bool ok = true;
  PoliticalEventList back = ReadAll(cut, &ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(StreamOf({back[0]}), StreamOf({SampleEvent(1)}));
  EXPECT_TRUE(back[1].bombingHistory.size() < 3u);

  // Cut inside the event's strings: the rest keeps its defaults.
  const std::vector<uint32_t> one = StreamOf({SampleEvent(1)});
  // Twelve words are the event count, the seven fixed words and four words of the strings.
  cut.assign(one.begin(), one.begin() + 12);
  back = ReadAll(cut, &ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].maxStatus, EVENT_MAX_STATUS);
}

TEST(PoliticalEventStream, HugeCountsNeverReadPastTheEndNorAllocateForThem) {
  struct Case {
    const char* what;
    std::vector<uint32_t> words;
  };
  // A valid stream with one false count, so that the reader gets through the words before it.
  std::vector<uint32_t> longArray = StreamOf({PoliticalEvent{}});
  longArray[25] = 0x7fffffff;  // the count of the first condition array
  const Case cases[] = {
      {"event count", {0x7fffffff, 1, 2, 3}},
      {"string length", {1, 4, 9, 0, 0, 0, 0, 0, 0xffffffff, 65, 66}},
      {"array count", longArray},
  };
  for (const Case& c : cases) {
    bool ok = true;
    const PoliticalEventList back = ReadAll(c.words, &ok);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_LE(back.size(), 1u) << c.what;
  }
}

// Counts beyond the most an event list holds are refused at the count,
// however many words follow; the same lists are not saved either, so that no
// game writes a file it refuses.
TEST(PoliticalEventStream, ListsBeyondTheLimitsAreNeitherReadNorWritten) {
  struct Case {
    const char* what;
    PoliticalEventList events;
  };
  // Each list is one item over its limit, so that a single pop_back below brings it exactly to the
  // limit, which is still accepted.
  PoliticalEventList text(1), ints(1), conditions(1), many(EVENT_STREAM_MAX_EVENTS + 1);
  text[0].description.assign(EVENT_STREAM_MAX_ITEMS + 1, u'x');
  ints[0].noUnitsAreas.assign(EVENT_STREAM_MAX_ITEMS + 1, 3);
  conditions[0].controlConditions.resize(2);
  conditions[0].controlConditions[1].players.assign(EVENT_STREAM_MAX_ITEMS + 1, 1);
  const Case beyond[] = {{"a text", text}, {"a list of areas", ints}, {"a condition's players", conditions},
                         {"events", many}};
  for (const Case& c : beyond) {
    bool ok = true;
    const PoliticalEventList back = ReadAll(StreamOf(c.events), &ok);
    EXPECT_FALSE(ok) << c.what;
    gPoliticalEvents = c.events;
    std::vector<uint8_t> body;
    SaveStream out(&body);
    EXPECT_EQ(PoliticalEventsChunk(0, out, SAVE_CHUNK_WRITE, SaveChunkHeader{}), 0) << c.what;
  }
  // At the limits they are read and written.
  text[0].description.pop_back();
  ints[0].noUnitsAreas.pop_back();
  conditions[0].controlConditions[1].players.pop_back();
  many.pop_back();
  for (const PoliticalEventList& events : {text, ints, conditions, many}) {
    bool ok = false;
    EXPECT_EQ(StreamOf(ReadAll(StreamOf(events), &ok)), StreamOf(events));
    EXPECT_TRUE(ok);
    gPoliticalEvents = events;
    std::vector<uint8_t> body;
    SaveStream out(&body);
    EXPECT_EQ(PoliticalEventsChunk(0, out, SAVE_CHUNK_WRITE, SaveChunkHeader{}), 1);
  }
  // The list is global and this test has no fixture to reset it.
  ClearPoliticalEvents();
}

TEST(PoliticalEventStream, TheChunkHandlerKeepsTheEventsWhenItsDataAreShort) {
  gPoliticalEvents = {SampleEvent(1)};
  std::vector<uint8_t> body;
  SaveStream out(&body);
  ASSERT_EQ(PoliticalEventsChunk(0, out, SAVE_CHUNK_WRITE, SaveChunkHeader{}), 1);
  SaveChunkHeader head;
  std::memcpy(&head, body.data(), sizeof head);
  EXPECT_EQ(head.id, 27u);
  EXPECT_EQ(head.elementSize, 4u);
  EXPECT_EQ(head.total, 4 * head.count);
  EXPECT_EQ(body.size(), 16u + head.total);

  gPoliticalEvents = {SampleEvent(2), SampleEvent(3)};
  SaveStream shortIn(body.data() + 16, head.total - 4);
  // The stream is one word shorter than the header promises. A failed read must not touch the
  // global list, so the two events set above are still there.
  EXPECT_EQ(PoliticalEventsChunk(0, shortIn, SAVE_CHUNK_READ, head), 0);
  EXPECT_EQ(gPoliticalEvents.size(), 2u);

  SaveStream in(body.data() + 16, head.total);
  EXPECT_EQ(PoliticalEventsChunk(0, in, SAVE_CHUNK_READ, head), 1);
  ASSERT_EQ(gPoliticalEvents.size(), 1u);
  EXPECT_EQ(gPoliticalEvents[0].name, u"Event B");
  PoliticalEventsChunk(0, in, SAVE_CHUNK_CLEAR, head);
  EXPECT_TRUE(gPoliticalEvents.empty());
}

}  // namespace

#include "game/save/political_event_stream.h"

#include <algorithm>
#include <cstring>

namespace {

// --- Writing -------------------------------------------------------------------

class WordWriter {
 public:
  explicit WordWriter(std::vector<uint32_t>* words) : words_(words) {}
  void I32(int32_t v) { words_->push_back(static_cast<uint32_t>(v)); }
  void U8(uint8_t v) { I32(static_cast<int8_t>(v)); }
  void I16(int16_t v) { I32(v); }
  void Text(const std::u16string& s) {
    words_->push_back(static_cast<uint32_t>(s.size()));
    for (char16_t c : s) words_->push_back(c);
  }
  void Ints(const std::vector<int32_t>& v) {
    words_->push_back(static_cast<uint32_t>(v.size()));
    for (int32_t x : v) I32(x);
  }
  template <class T, class F>
  void Array(const std::vector<T>& v, F each) {
    words_->push_back(static_cast<uint32_t>(v.size()));
    for (const T& x : v) each(*this, x);
  }

 private:
  std::vector<uint32_t>* words_;
};

void WriteCondition(WordWriter& w, const EventAreaCondition& c) {
  w.I32(c.requiredCount);
  w.Ints(c.areas);
  w.Ints(c.players);
}

void WriteEvent(WordWriter& w, const PoliticalEvent& e) {
  w.I32(e.id);
  w.I32(e.nation);
  w.U8(e.exhausted);
  w.I32(e.occurrences);
  w.I32(e.maxOccurrences);
  w.U8(e.ignorePrior);
  w.U8(e.videoFlag);
  w.Text(e.name);
  w.Text(e.description);
  w.Text(e.notice);
  for (int32_t v : {e.notSurrenderedPlayer, e.minStatus, e.maxStatus, e.minYear, e.minQuarter, e.maxYear,
                    e.maxQuarter, e.vpPlayer, e.minVp, e.maxVp, e.giftPlayer, e.minGift, e.maxGift}) {
    w.I32(v);
  }
  w.Array(e.frozenConditions, WriteCondition);
  w.Array(e.nonFrozenConditions, WriteCondition);
  w.Array(e.controlConditions, WriteCondition);
  w.Ints(e.noUnitsAreas);
  for (int32_t v : {e.baseProbability, e.bombingFactor, e.bombingWindow, e.bombingPlayer, e.bombingNation}) w.I32(v);
  w.Array(e.garrisonRules, [](WordWriter& o, const GarrisonProbabilityRule& r) {
    o.I32(r.area);
    o.I32(r.player);
    o.I32(r.factor);
    o.I32(r.unitClass);
    o.U8(r.excludeMilitia);
  });
  w.Array(e.areaRules, [](WordWriter& o, const AreaProbabilityRule& r) {
    o.I32(r.increment);
    o.I32(r.area);
    o.I32(r.player);
  });
  w.Array(e.disconnectRules, [](WordWriter& o, const DisconnectProbabilityRule& r) {
    o.I32(r.increment);
    o.I32(r.player);
    o.I32(r.area);
    o.Ints(r.targets);
  });
  w.I32(e.historyLastPercent);
  w.I32(e.historyMaxPercent);
  w.Array(e.statusChanges, [](WordWriter& o, const NationStatusChange& c) {
    o.I32(c.maxLeaning);
    o.I32(c.minLeaning);
    o.I32(c.nation);
    o.I32(c.change);
  });
  for (int32_t v : {e.militiaCount, e.militiaArea, e.supplyCount, e.supplyArea, e.newController, e.wrPlayer}) w.I32(v);
  w.Ints(e.controlAreas);
  w.U8(e.freezeWrRule);
  w.Array(e.occupationRules, [](WordWriter& o, const WarReadinessGarrison& g) {
    for (uint32_t word : g.words) o.I32(static_cast<int32_t>(word));
  });
  w.I16(e.stratLimitAdjust);
  w.Ints(e.wrThresholdValues);
  w.Ints(e.wrMultiplierValues);
  w.Ints(e.addUnits);
  for (int32_t v : {e.facmultNation, e.facmultValue, e.giftTarget, e.giftValue2, e.giftValue3, e.giftValue1,
                    e.giftMonths, e.giftYears}) {
    w.I32(v);
  }
  for (int16_t v : e.giftList1) w.I16(v);
  for (int16_t v : e.giftList2) w.I16(v);
  for (int32_t v : {e.giftAdjustPlayer, e.giftAdjustAmount, e.usWrIncreaseFixed, e.usWrIncreaseDie, e.usWrSetLow,
                    e.usWrSetHigh, e.sovWrIncreaseFixed, e.sovWrIncreaseDie, e.sovWrSetLow, e.sovWrSetHigh,
                    e.surrenderPasses}) {
    w.I32(v);
  }
  w.U8(e.surrenderNoLandUnits);
  w.I32(e.surrenderListMode);
  w.Ints(e.surrenderAreas);
  w.U8(e.surrenderFlags);
  w.I32(e.lastIncrement);
  w.I32(e.maxIncrement);
  w.I32(e.bombingTotal);
  w.Ints(e.bombingHistory);
}

// --- Reading -------------------------------------------------------------------

// The fewest words an element of each kind takes in the stream.
constexpr uint32_t kConditionWords = 3;     // requiredCount, two empty lists
constexpr uint32_t kGarrisonRuleWords = 5;
constexpr uint32_t kAreaRuleWords = 3;
constexpr uint32_t kDisconnectRuleWords = 4;  // three words and an empty list
constexpr uint32_t kStatusChangeWords = 4;

template <class T>
constexpr uint32_t MinWords();
template <>
constexpr uint32_t MinWords<EventAreaCondition>() { return kConditionWords; }
template <>
constexpr uint32_t MinWords<GarrisonProbabilityRule>() { return kGarrisonRuleWords; }
template <>
constexpr uint32_t MinWords<AreaProbabilityRule>() { return kAreaRuleWords; }
template <>
constexpr uint32_t MinWords<DisconnectProbabilityRule>() { return kDisconnectRuleWords; }
template <>
constexpr uint32_t MinWords<NationStatusChange>() { return kStatusChangeWords; }
template <>
constexpr uint32_t MinWords<WarReadinessGarrison>() { return WR_GARRISON_WORDS; }

// Reads items while words remain; the first missing item makes ok false and
// leaves that field (and every later one) at its default. A text or list
// cut short keeps the items read.
//
// Every count is checked before anything is made for it: it must be within
// the most a text or list of an event holds (EVENT_STREAM_MAX_ITEMS), and
// room is made only for the items the words left can hold (at the fewest
// words an item takes), at their size in memory charged against the budget
// that every text and list of the stream shares. A count that fails is not
// read further, and the field keeps its default.
class WordReader {
 public:
  WordReader(const uint32_t*& cursor, const uint32_t* end, int64_t* budget = nullptr)
      : cursor_(cursor), end_(end), budget_(budget) {}
  bool ok() const { return ok_; }

  bool Word(uint32_t* out) {
    if (cursor_ >= end_) {
      ok_ = false;
      return false;
    }
    *out = *cursor_++;
    return true;
  }
  void I32(int32_t& v) {
    uint32_t w;
    if (Word(&w)) v = static_cast<int32_t>(w);
  }
  void U8(uint8_t& v) {
    uint32_t w;
    if (Word(&w)) v = static_cast<uint8_t>(w & 0xff);
  }
  void I16(int16_t& v) {
    uint32_t w;
    if (Word(&w)) v = static_cast<int16_t>(static_cast<uint16_t>(w & 0xffff));
  }
  void Text(std::u16string& s) {
    uint32_t n;
    size_t room;
    if (!Count(false, 1, sizeof(char16_t), &n, &room)) return;
    s.clear();
    s.reserve(room);
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t w;
      if (!Word(&w)) return;
      s.push_back(static_cast<char16_t>(w & 0xffff));
    }
  }
  void Ints(std::vector<int32_t>& v) {
    uint32_t n;
    size_t room;
    if (!Count(true, 1, sizeof(int32_t), &n, &room)) return;
    v.clear();
    v.reserve(room);
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t w;
      if (!Word(&w)) return;
      v.push_back(static_cast<int32_t>(w));
    }
  }
  template <class T, class F>
  void Array(std::vector<T>& v, F each) {
    uint32_t n;
    size_t room;
    if (!Count(true, MinWords<T>(), sizeof(T), &n, &room)) return;
    v.clear();
    v.reserve(room);
    for (uint32_t i = 0; i < n && ok_; ++i) {
      if (cursor_ >= end_) {
        ok_ = false;
        return;
      }
      T item{};
      each(*this, item);
      v.push_back(std::move(item));
    }
  }

 private:
  // Reads a count word into n (a signed count below 1 is an empty list) and
  // the room to make for it into room. False (ok false) for a count beyond
  // the most a list holds or room beyond the budget.
  bool Count(bool signedCount, uint32_t minWords, size_t itemBytes, uint32_t* n, size_t* room) {
    uint32_t w;
    if (!Word(&w)) return false;
    *n = signedCount && static_cast<int32_t>(w) < 1 ? 0 : w;
    const uint64_t fits = static_cast<uint64_t>(end_ - cursor_) / minWords;
    *room = static_cast<size_t>(std::min<uint64_t>(*n, fits));
    const uint64_t bytes = uint64_t{*room} * itemBytes;
    if (*n > EVENT_STREAM_MAX_ITEMS || (budget_ != nullptr && bytes > static_cast<uint64_t>(*budget_))) {
      ok_ = false;
      return false;
    }
    if (budget_ != nullptr) *budget_ -= static_cast<int64_t>(bytes);
    return true;
  }

  const uint32_t*& cursor_;
  const uint32_t* end_;
  int64_t* budget_;
  bool ok_ = true;
};

// The memory the events' texts and lists may take: four times the stream's
// own bytes, and never more than EVENT_STREAM_MAX_DECODED_BYTES.
constexpr int64_t kDecodedBytesPerStreamByte = 4;

int64_t DecodedBudget(uint64_t words) {
  const uint64_t bytes = kDecodedBytesPerStreamByte * 4 * words;
  return static_cast<int64_t>(std::min<uint64_t>(bytes, EVENT_STREAM_MAX_DECODED_BYTES));
}

void ReadCondition(WordReader& r, EventAreaCondition& c) {
  r.I32(c.requiredCount);
  r.Ints(c.areas);
  r.Ints(c.players);
}

void ReadEvent(WordReader& r, PoliticalEvent& e) {
  r.I32(e.id);
  r.I32(e.nation);
  r.U8(e.exhausted);
  r.I32(e.occurrences);
  r.I32(e.maxOccurrences);
  r.U8(e.ignorePrior);
  r.U8(e.videoFlag);
  r.Text(e.name);
  r.Text(e.description);
  r.Text(e.notice);
  for (int32_t* v : {&e.notSurrenderedPlayer, &e.minStatus, &e.maxStatus, &e.minYear, &e.minQuarter, &e.maxYear,
                     &e.maxQuarter, &e.vpPlayer, &e.minVp, &e.maxVp, &e.giftPlayer, &e.minGift, &e.maxGift}) {
    r.I32(*v);
  }
  r.Array(e.frozenConditions, ReadCondition);
  r.Array(e.nonFrozenConditions, ReadCondition);
  r.Array(e.controlConditions, ReadCondition);
  r.Ints(e.noUnitsAreas);
  for (int32_t* v : {&e.baseProbability, &e.bombingFactor, &e.bombingWindow, &e.bombingPlayer, &e.bombingNation}) {
    r.I32(*v);
  }
  r.Array(e.garrisonRules, [](WordReader& o, GarrisonProbabilityRule& g) {
    o.I32(g.area);
    o.I32(g.player);
    o.I32(g.factor);
    o.I32(g.unitClass);
    o.U8(g.excludeMilitia);
  });
  r.Array(e.areaRules, [](WordReader& o, AreaProbabilityRule& a) {
    o.I32(a.increment);
    o.I32(a.area);
    o.I32(a.player);
  });
  r.Array(e.disconnectRules, [](WordReader& o, DisconnectProbabilityRule& d) {
    o.I32(d.increment);
    o.I32(d.player);
    o.I32(d.area);
    o.Ints(d.targets);
  });
  r.I32(e.historyLastPercent);
  r.I32(e.historyMaxPercent);
  r.Array(e.statusChanges, [](WordReader& o, NationStatusChange& c) {
    o.I32(c.maxLeaning);
    o.I32(c.minLeaning);
    o.I32(c.nation);
    o.I32(c.change);
  });
  for (int32_t* v : {&e.militiaCount, &e.militiaArea, &e.supplyCount, &e.supplyArea, &e.newController, &e.wrPlayer}) {
    r.I32(*v);
  }
  r.Ints(e.controlAreas);
  r.U8(e.freezeWrRule);
  r.Array(e.occupationRules, [](WordReader& o, WarReadinessGarrison& g) {
    for (uint32_t& word : g.words) {
      int32_t v = 0;
      o.I32(v);
      word = static_cast<uint32_t>(v);
    }
  });
  r.I16(e.stratLimitAdjust);
  r.Ints(e.wrThresholdValues);
  r.Ints(e.wrMultiplierValues);
  r.Ints(e.addUnits);
  for (int32_t* v : {&e.facmultNation, &e.facmultValue, &e.giftTarget, &e.giftValue2, &e.giftValue3, &e.giftValue1,
                     &e.giftMonths, &e.giftYears}) {
    r.I32(*v);
  }
  for (int16_t& v : e.giftList1) r.I16(v);
  for (int16_t& v : e.giftList2) r.I16(v);
  for (int32_t* v : {&e.giftAdjustPlayer, &e.giftAdjustAmount, &e.usWrIncreaseFixed, &e.usWrIncreaseDie,
                     &e.usWrSetLow, &e.usWrSetHigh, &e.sovWrIncreaseFixed, &e.sovWrIncreaseDie, &e.sovWrSetLow,
                     &e.sovWrSetHigh, &e.surrenderPasses}) {
    r.I32(*v);
  }
  r.U8(e.surrenderNoLandUnits);
  r.I32(e.surrenderListMode);
  r.Ints(e.surrenderAreas);
  r.U8(e.surrenderFlags);
  r.I32(e.lastIncrement);
  r.I32(e.maxIncrement);
  r.I32(e.bombingTotal);
  r.Ints(e.bombingHistory);
}

}  // namespace

void WriteEvents(const PoliticalEventList& events, std::vector<uint32_t>* words) {
  WordWriter w(words);
  words->push_back(static_cast<uint32_t>(events.size()));
  for (const PoliticalEvent& e : events) WriteEvent(w, e);
}

bool ReadStreamString(const uint32_t*& cursor, const uint32_t* end, std::u16string* text) {
  WordReader r(cursor, end);
  r.Text(*text);
  return r.ok();
}

bool ReadEvents(const uint32_t*& cursor, const uint32_t* end, PoliticalEventList* events) {
  if (cursor >= end) return false;
  const int32_t count = static_cast<int32_t>(*cursor++);
  // An empty list is the single word 0, so no word need follow it.
  if (count < 1) return true;
  if (cursor >= end) return false;
  // Every whole event takes at least EVENT_STREAM_MIN_WORDS words: a count
  // the words cannot hold, or beyond the most a game holds, is corrupt, and
  // is refused before it drives the allocation of thousands of records.
  const uint64_t left = static_cast<uint64_t>(end - cursor);
  if (static_cast<uint32_t>(count) > EVENT_STREAM_MAX_EVENTS ||
      static_cast<uint64_t>(count) > left / EVENT_STREAM_MIN_WORDS + 1) {
    return false;
  }
  bool ok = true;
  int64_t budget = DecodedBudget(left);
  events->reserve(events->size() + static_cast<size_t>(count));
  for (int32_t i = 0; i < count && cursor < end; ++i) {
    PoliticalEvent event;
    WordReader r(cursor, end, &budget);
    ReadEvent(r, event);
    ok = ok && r.ok();
    events->push_back(std::move(event));
  }
  return ok && events->size() >= static_cast<size_t>(count);
}

namespace {

// What ReadEvents charges against its budget for the event's texts and lists.
template <class T>
uint64_t ListBytes(const std::vector<T>& v) {
  return uint64_t{sizeof(T)} * v.size();
}
uint64_t TextBytes(const std::u16string& s) { return uint64_t{sizeof(char16_t)} * s.size(); }

// Whether the event's texts and lists are within EVENT_STREAM_MAX_ITEMS, and
// the bytes ReadEvents charges for them.
bool EventFits(const PoliticalEvent& e, uint64_t* bytes) {
  bool fits = true;
  auto text = [&](const std::u16string& s) {
    fits = fits && s.size() <= EVENT_STREAM_MAX_ITEMS;
    *bytes += TextBytes(s);
  };
  auto list = [&](const auto& v) {
    fits = fits && v.size() <= EVENT_STREAM_MAX_ITEMS;
    *bytes += ListBytes(v);
  };
  text(e.name);
  text(e.description);
  text(e.notice);
  for (const auto* conditions : {&e.frozenConditions, &e.nonFrozenConditions, &e.controlConditions}) {
    list(*conditions);
    for (const EventAreaCondition& c : *conditions) {
      list(c.areas);
      list(c.players);
    }
  }
  list(e.noUnitsAreas);
  list(e.garrisonRules);
  list(e.areaRules);
  list(e.disconnectRules);
  for (const DisconnectProbabilityRule& r : e.disconnectRules) list(r.targets);
  list(e.statusChanges);
  list(e.controlAreas);
  list(e.occupationRules);
  list(e.wrThresholdValues);
  list(e.wrMultiplierValues);
  list(e.addUnits);
  list(e.surrenderAreas);
  list(e.bombingHistory);
  return fits;
}

}  // namespace

bool EventsFitStream(const PoliticalEventList& events, size_t words) {
  if (events.size() > EVENT_STREAM_MAX_EVENTS) return false;
  if (events.empty()) return true;
  uint64_t bytes = 0;
  for (const PoliticalEvent& e : events) {
    if (!EventFits(e, &bytes)) return false;
  }
  // The reader's budget is reckoned from the words after the count.
  return bytes <= static_cast<uint64_t>(DecodedBudget(words - 1));
}

bool ReadPoliticalEventsChunk(SaveStream& stream, const SaveChunkHeader& head, PoliticalEventList* events) {
  if (static_cast<int32_t>(head.total) <= 0) return true;
  if (head.total % 4 != 0) return false;
  std::vector<uint32_t> words(head.total / 4);
  if (!stream.Read(words.data(), head.total)) return false;
  events->clear();
  const uint32_t* cursor = words.data();
  return ReadEvents(cursor, words.data() + words.size(), events);
}

int32_t PoliticalEventsChunk(uint32_t, SaveStream& stream, uint32_t op, const SaveChunkHeader& head) {
  switch (op) {
    case SAVE_CHUNK_CLEAR:
      ClearPoliticalEvents();
      return 1;
    case SAVE_CHUNK_WRITE: {
      std::vector<uint32_t> words;
      words.reserve(gPoliticalEvents.size() * 724 + 1);
      WriteEvents(gPoliticalEvents, &words);
      const uint64_t bytes = uint64_t{4} * words.size();
      // A list the loader would refuse is not written as if it were saved.
      if (bytes > UINT32_MAX || !EventsFitStream(gPoliticalEvents, words.size())) return 0;
      if (!stream.WriteHeader(CHUNK_POLITICAL_EVENTS, 4, static_cast<uint32_t>(words.size()),
                              static_cast<uint32_t>(bytes))) {
        return 0;
      }
      return stream.Write(words.data(), static_cast<size_t>(bytes)) ? 1 : 0;
    }
    case SAVE_CHUNK_READ: {
      PoliticalEventList events;
      if (!ReadPoliticalEventsChunk(stream, head, &events)) return 0;
      gPoliticalEvents = std::move(events);
      return 1;
    }
    default:
      return 0;
  }
}

#pragma once
// The queue of the distance, path and retreat searches: entries of an area,
// its predecessor and a remaining budget 0..1000, taken highest budget first
// and, among equal budgets, the one put in last. It grows as needed: an area
// is put in again each time a neighbour reaches it with a better budget, so
// a dense map may hold far more entries than it has areas.
//
// One list per budget (the last one put in at its head), and a bit per
// budget telling which lists hold entries, so that the next budget is found
// a word of 64 budgets at a time.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class SearchQueue {
 public:
  static constexpr int32_t kTop = 1000;

  // Empties the queue (its storage is kept for the next search).
  void Clear() {
    for (int32_t v = 0; v <= top_; ++v) head_[v] = -1;
    for (uint64_t& word : filled_) word = 0;
    entries_.clear();
    top_ = -1;
    size_ = 0;
    peak_ = 0;
  }
  bool Empty() const { return size_ == 0; }
  size_t Size() const { return size_; }
  // The largest number of entries held at once since the last Clear.
  size_t Peak() const { return peak_; }

  // Values outside 0..1000 are not queued.
  // Both are inlined into the searches' inner loops.
  [[gnu::always_inline]] void Push(uint16_t area, uint16_t predecessor, int32_t value) {
    if (value < 0 || value > kTop) return;
    if (value > top_) {
      for (int32_t v = top_ + 1; v <= value; ++v) head_[v] = -1;
      top_ = value;
    }
    const auto slot = static_cast<int32_t>(entries_.size());
    entries_.push_back(Entry{area, predecessor, head_[value]});
    head_[value] = slot;
    filled_[value >> 6] |= uint64_t{1} << (value & 63);
    ++size_;
    if (size_ > peak_) peak_ = size_;
  }

  // Takes the entry with the highest value, the last one put in among equals.
  [[gnu::always_inline]] bool Pop(uint16_t* area, uint16_t* predecessor, int32_t* value) {
    if (top_ >= 0 && head_[top_] < 0) top_ = HighestFilled(top_);
    if (top_ < 0) return false;
    const int32_t slot = head_[top_];
    const Entry e = entries_[slot];
    head_[top_] = e.next;
    if (e.next < 0) filled_[top_ >> 6] &= ~(uint64_t{1} << (top_ & 63));
    --size_;
    *area = e.area;
    *predecessor = e.predecessor;
    *value = top_;
    return true;
  }

 private:
  struct Entry {
    uint16_t area;
    uint16_t predecessor;
    int32_t next;
  };

  // The highest budget at or below `from` whose list holds entries; -1 none.
  int32_t HighestFilled(int32_t from) const {
    int32_t w = from >> 6;
    uint64_t bits = filled_[w] & (~uint64_t{0} >> (63 - (from & 63)));
    while (bits == 0) {
      if (--w < 0) return -1;
      bits = filled_[w];
    }
    return w * 64 + 63 - std::countl_zero(bits);
  }

  std::vector<Entry> entries_;
  int32_t head_[kTop + 1] = {};
  uint64_t filled_[(kTop + 64) / 64] = {};
  int32_t top_ = -1;
  size_t size_ = 0;
  size_t peak_ = 0;
};

#include "engine/heap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

OwnHeap gOwnHeap = {false, nullptr, 0, HEAP_NO_BLOCK, HEAP_NO_BLOCK, 0, 0, 0};

namespace {

// The C runtime allocation behind the arena: the arena starts 4 bytes past a
// 16-byte boundary so that the first block's data is 16-byte aligned.
void* sAllocation = nullptr;
constexpr size_t kAlignSlack = 16;

void WriteBlock(uint32_t offset, const HeapBlock& block) {
  std::memcpy(gOwnHeap.arena + offset, &block, sizeof block);
}

uint8_t& Marker(uint32_t offset, const HeapBlock& block) {
  return gOwnHeap.arena[offset + block.size - 1];
}

// A block shorter than header and marker has no room for its marker: it
// lies inside the header. Such a block arises only as a split remainder of
// exactly 12 bytes and only ever lives on the free list.
void SetMarker(uint32_t offset, const HeapBlock& block, uint8_t mark) {
  if (block.size >= HEAP_BLOCK_OVERHEAD) Marker(offset, block) = mark;
}

// Walks a list from its head, calling visit(offset, block) for every member
// until visit returns false. Returns false when the chain is damaged: a link
// that leaves the arena, a block that does not fit in it, a back link that
// does not match, or more members than the arena can hold.
template <class Visit>
bool WalkList(uint32_t head, Visit&& visit) {
  const uint32_t maxBlocks = gOwnHeap.total / HEAP_HEADER_SIZE + 1;
  uint32_t steps = 0;
  uint32_t previous = HEAP_NO_BLOCK;
  for (uint32_t offset = head; offset != HEAP_NO_BLOCK;) {
    HeapBlock block;
    if (++steps > maxBlocks || !HeapReadBlock(offset, &block) || block.previous != previous) {
      return false;
    }
    if (!visit(offset, block)) return true;
    previous = offset;
    offset = block.next;
  }
  return true;
}

// List operations. Callers have walked the list first; should an earlier
// write of the same operation have clobbered a header (only possible when
// blocks overlap, that is in a damaged heap), they write nothing through a
// link that no longer leads to a block, and the totals show the damage.
bool Unlink(uint32_t offset, uint32_t& head) {
  HeapBlock block;
  if (!HeapReadBlock(offset, &block)) return false;
  HeapBlock other;
  if (block.previous != HEAP_NO_BLOCK) {
    if (!HeapReadBlock(block.previous, &other)) return false;
    other.next = block.next;
    WriteBlock(block.previous, other);
  } else {
    head = block.next;
  }
  if (block.next != HEAP_NO_BLOCK) {
    if (!HeapReadBlock(block.next, &other)) return false;
    other.previous = block.previous;
    WriteBlock(block.next, other);
  }
  return true;
}

void PushFront(uint32_t offset, uint32_t size, uint32_t& head) {
  HeapBlock first;
  if (head != HEAP_NO_BLOCK && HeapReadBlock(head, &first)) {
    first.previous = offset;
    WriteBlock(head, first);
  }
  WriteBlock(offset, HeapBlock{size, head, HEAP_NO_BLOCK});
  head = offset;
}

// Sums both lists into the totals and the lowest free total. True when the
// heap is sound: both chains intact, every used block marked as used, and
// the two totals together covering the arena.
bool RecomputeTotals() {
  uint64_t used = 0;
  bool marksIntact = true;
  bool usedIntact = WalkList(gOwnHeap.usedList, [&](uint32_t offset, const HeapBlock& block) {
    used += block.size;
    if (Marker(offset, block) != HEAP_MARK_USED) marksIntact = false;
    return true;
  });
  uint64_t freeSum = 0;
  bool freeIntact = WalkList(gOwnHeap.freeList, [&](uint32_t, const HeapBlock& block) {
    freeSum += block.size;
    return true;
  });
  bool sound = usedIntact && freeIntact && marksIntact && used + freeSum == gOwnHeap.total;
  gOwnHeap.usedTotal = usedIntact && marksIntact && used <= gOwnHeap.total ? static_cast<uint32_t>(used)
                                                                           : HEAP_NO_BLOCK;
  if (freeIntact && freeSum <= gOwnHeap.total) {
    gOwnHeap.freeTotal = static_cast<uint32_t>(freeSum);
    gOwnHeap.lowestFree = std::min(gOwnHeap.lowestFree, gOwnHeap.freeTotal);
  }
  return sound;
}

// Whether a block at offset grown by `extra` still ends inside the arena
// (always so in a sound heap).
bool FitsInArena(uint32_t offset, uint32_t size, uint32_t extra) {
  return uint64_t{offset} + size + extra <= gOwnHeap.total;
}

bool IsOnList(uint32_t head, uint32_t wanted, bool* intact) {
  bool found = false;
  *intact = WalkList(head, [&](uint32_t offset, const HeapBlock&) {
    found = found || offset == wanted;
    return true;  // the whole list, so that damage anywhere on it shows
  });
  return found;
}

}  // namespace

bool HeapReadBlock(uint32_t offset, HeapBlock* block) {
  if (!gOwnHeap.initialised || !block) return false;
  const uint32_t total = gOwnHeap.total;
  if (total < HEAP_HEADER_SIZE || offset > total - HEAP_HEADER_SIZE) return false;
  HeapBlock read;
  std::memcpy(&read, gOwnHeap.arena + offset, sizeof read);
  if (read.size < HEAP_HEADER_SIZE || read.size > total - offset) return false;
  *block = read;
  return true;
}

bool InitHeap(uint32_t size) {
  if (gOwnHeap.initialised) return true;
  if (size < HEAP_BLOCK_OVERHEAD || size > 0xFFFFFFFFu - 64) return false;
  void* memory = std::calloc(static_cast<size_t>(size) + 4 + kAlignSlack, 1);
  if (!memory) return false;
  uintptr_t start = reinterpret_cast<uintptr_t>(memory);
  size_t shift = (4 - start % kAlignSlack + kAlignSlack) % kAlignSlack;
  sAllocation = memory;
  gOwnHeap = OwnHeap{true, static_cast<uint8_t*>(memory) + shift, size, HEAP_NO_BLOCK, HEAP_NO_BLOCK,
                     size, 0, size};
  PushFront(0, size, gOwnHeap.freeList);
  SetMarker(0, HeapBlock{size, HEAP_NO_BLOCK, HEAP_NO_BLOCK}, HEAP_MARK_FREE);
  return true;
}

void FreeHeap() {
  if (!gOwnHeap.initialised) return;
  std::free(sAllocation);
  sAllocation = nullptr;
  gOwnHeap = OwnHeap{false, nullptr, 0, HEAP_NO_BLOCK, HEAP_NO_BLOCK, 0, 0, 0};
}

void* HeapAllocate(size_t bytes) {
  if (!gOwnHeap.initialised || bytes == 0 || gOwnHeap.freeList == HEAP_NO_BLOCK) return nullptr;
  // Blocks take whole multiples of HEAP_BLOCK_ALIGN bytes, so that every
  // block's data keeps the alignment of the first one and callers may keep
  // any structure in the heap.
  if (bytes > gOwnHeap.total) return nullptr;
  const uint64_t rounded = (static_cast<uint64_t>(bytes) + HEAP_BLOCK_OVERHEAD + HEAP_BLOCK_ALIGN - 1) &
                           ~static_cast<uint64_t>(HEAP_BLOCK_ALIGN - 1);
  if (rounded > gOwnHeap.total) return nullptr;
  const uint32_t need = static_cast<uint32_t>(rounded);

  uint32_t best = HEAP_NO_BLOCK;
  uint32_t bestSize = 0;
  bool intact = WalkList(gOwnHeap.freeList, [&](uint32_t offset, const HeapBlock& block) {
    if (block.size >= need && (best == HEAP_NO_BLOCK || block.size < bestSize)) {
      best = offset;
      bestSize = block.size;
    }
    return bestSize != need;
  });
  if (!intact || best == HEAP_NO_BLOCK) return nullptr;

  uint32_t taken = bestSize;
  if (bestSize - need >= HEAP_SPLIT_REMAINDER) {
    uint32_t rest = best + need;
    HeapBlock restBlock{bestSize - need, HEAP_NO_BLOCK, HEAP_NO_BLOCK};
    PushFront(rest, restBlock.size, gOwnHeap.freeList);
    SetMarker(rest, restBlock, HEAP_MARK_FREE);
    taken = need;
  }
  if (!Unlink(best, gOwnHeap.freeList)) {
    RecomputeTotals();
    return nullptr;
  }
  PushFront(best, taken, gOwnHeap.usedList);
  SetMarker(best, HeapBlock{taken, 0, 0}, HEAP_MARK_USED);

  if (!RecomputeTotals()) return nullptr;
  return gOwnHeap.arena + best + HEAP_HEADER_SIZE;
}

void* HeapAllocateZeroed(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  void* memory = HeapAllocate(count * size);
  if (memory) std::memset(memory, 0, count * size);
  return memory;
}

void* HeapRelease(void* pointer) {
  if (!pointer || !gOwnHeap.initialised) return nullptr;
  uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
  uintptr_t base = reinterpret_cast<uintptr_t>(gOwnHeap.arena);
  if (address < base + HEAP_HEADER_SIZE || address - base >= gOwnHeap.total) return nullptr;
  uint32_t offset = static_cast<uint32_t>(address - base - HEAP_HEADER_SIZE);

  HeapBlock block;
  if (!HeapReadBlock(offset, &block) || block.size < HEAP_BLOCK_OVERHEAD ||
      Marker(offset, block) != HEAP_MARK_USED) {
    return nullptr;
  }
  bool usedIntact = false;
  if (!IsOnList(gOwnHeap.usedList, offset, &usedIntact) || !usedIntact) return nullptr;
  if (!WalkList(gOwnHeap.freeList, [](uint32_t, const HeapBlock&) { return true; })) return nullptr;

  Marker(offset, block) = HEAP_MARK_FREE;
  if (!Unlink(offset, gOwnHeap.usedList)) {
    RecomputeTotals();
    return nullptr;
  }
  PushFront(offset, block.size, gOwnHeap.freeList);

  // Merge with the free neighbours: one that ends where this block starts
  // takes it in, one that starts where it ends is taken in. Free blocks never
  // touch each other, so this ends after at most two merges.
  for (int round = 0; round < 3; ++round) {
    HeapBlock current;
    if (!HeapReadBlock(offset, &current)) break;
    uint32_t before = HEAP_NO_BLOCK;
    uint32_t after = HEAP_NO_BLOCK;
    bool intact = WalkList(gOwnHeap.freeList, [&](uint32_t other, const HeapBlock& otherBlock) {
      if (other != offset && other + otherBlock.size == offset) before = other;
      if (other != offset && offset + current.size == other) after = other;
      return before == HEAP_NO_BLOCK && after == HEAP_NO_BLOCK;
    });
    if (!intact) break;
    if (before != HEAP_NO_BLOCK) {
      HeapBlock grown;
      if (!Unlink(offset, gOwnHeap.freeList) || !HeapReadBlock(before, &grown) ||
          !FitsInArena(before, grown.size, current.size)) {
        break;
      }
      grown.size += current.size;
      WriteBlock(before, grown);
      SetMarker(before, grown, HEAP_MARK_FREE);
      offset = before;
    } else if (after != HEAP_NO_BLOCK) {
      HeapBlock absorbed;
      if (!HeapReadBlock(after, &absorbed) || !Unlink(after, gOwnHeap.freeList) ||
          !HeapReadBlock(offset, &current) || !FitsInArena(offset, current.size, absorbed.size)) {
        break;
      }
      current.size += absorbed.size;
      WriteBlock(offset, current);
      SetMarker(offset, current, HEAP_MARK_FREE);
    } else {
      break;
    }
  }
  RecomputeTotals();
  return nullptr;
}

void HeapReleaseAndNull(void** pointer) {
  if (pointer) *pointer = HeapRelease(*pointer);
}

#pragma once
#include <cstddef>
#include <cstdint>

// The engine's own heap: one arena taken from the C runtime at start-up and
// carved into blocks. Every block starts with a HeapBlock header and ends in
// a marker byte ('w' while in use, 'f' while free); the header's size counts
// the whole block (header, data and marker), so an allocation of n bytes
// takes n + 13, rounded up to a multiple of 8. Free and used blocks sit on two doubly linked lists whose
// links are offsets into the arena; new members go to the front.
//
// Allocation takes the smallest free block that fits (the first of equal
// ones; an exact fit ends the search) and splits it when at least 12 bytes
// would remain. Release merges the block with the free blocks next to it.
// A damaged heap (a block chain that leaves the arena, loops, or a used block
// whose marker was overwritten) makes allocations give null; no operation
// follows a bad link.
//
// The data pointer sits right behind the 12-byte header. The arena is placed
// so that the first block's data is 16-byte aligned, and whole multiples of 8
// per block keep every later block's data 8-byte aligned, so any structure
// may live in the heap. Main thread only.

constexpr uint32_t HEAP_NO_BLOCK = 0xFFFFFFFFu;  // the end of a list
constexpr uint32_t HEAP_HEADER_SIZE = 12;
constexpr uint32_t HEAP_BLOCK_OVERHEAD = 13;  // header and marker
constexpr uint32_t HEAP_SPLIT_REMAINDER = 12;  // smallest remainder worth splitting off
constexpr uint32_t HEAP_BLOCK_ALIGN = 8;       // block sizes are rounded up to multiples of this
constexpr uint8_t HEAP_MARK_USED = 'w';
constexpr uint8_t HEAP_MARK_FREE = 'f';

// The header in front of every block, as it lies in the arena (which does not
// keep it aligned: read it with HeapReadBlock).
struct HeapBlock {
  uint32_t size;      // whole block: header, data and marker
  uint32_t next;      // arena offset of the next block of its list, or HEAP_NO_BLOCK
  uint32_t previous;  // arena offset of the previous block, or HEAP_NO_BLOCK
};
static_assert(sizeof(HeapBlock) == HEAP_HEADER_SIZE);
static_assert(offsetof(HeapBlock, size) == 0);
static_assert(offsetof(HeapBlock, next) == 4);
static_assert(offsetof(HeapBlock, previous) == 8);

struct OwnHeap {
  bool initialised;
  uint8_t* arena;       // first block; total + 4 bytes are usable behind it
  uint32_t total;       // arena size handed out in blocks
  uint32_t freeList;    // offset of the first free block, or HEAP_NO_BLOCK
  uint32_t usedList;    // offset of the first used block, or HEAP_NO_BLOCK
  uint32_t freeTotal;   // bytes in free blocks
  uint32_t usedTotal;   // bytes in used blocks; HEAP_NO_BLOCK when a used marker is damaged
  uint32_t lowestFree;  // the smallest free total seen
};
extern OwnHeap gOwnHeap;

// Takes an arena of `size` bytes as one free block. True at once when the
// heap exists already; false when the memory cannot be had or `size` is too
// small to hold one block.
bool InitHeap(uint32_t size);
// Returns the arena to the C runtime.
void FreeHeap();
// `bytes` bytes from the heap, or null (no heap, 0 bytes, nothing fits, or
// the heap is damaged).
void* HeapAllocate(size_t bytes);
// `count` x `size` zeroed bytes, or null (also when the product overflows).
void* HeapAllocateZeroed(size_t count, size_t size);
// Releases a block and returns null. Null, a pointer that is not a block in
// use (also one released already) and a damaged heap change nothing.
void* HeapRelease(void* pointer);
// Releases *pointer and clears it.
void HeapReleaseAndNull(void** pointer);
template <class T>
void HeapReleaseAndNull(T** pointer) {
  if (pointer) *pointer = static_cast<T*>(HeapRelease(*pointer));
}

// Reads the header of the block at an arena offset; false when the offset
// does not hold a block that lies inside the arena.
bool HeapReadBlock(uint32_t offset, HeapBlock* block);

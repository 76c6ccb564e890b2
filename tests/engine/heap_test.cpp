/*
 * Checks a heap that hands out blocks from one arena, keeping free and used blocks on two linked
 * lists of offsets in the global gOwnHeap. The tests allocate and release, then walk both lists
 * through the block headers and compare offsets, sizes and totals with hand-worked values. Later
 * ones overwrite markers or header fields directly and expect calls to return null rather than
 * loop. As the heap is global, the tests release it and initialise it afresh to start from a known
 * arena.
 */
#include "engine/heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using Blocks = std::vector<std::pair<uint32_t, uint32_t>>;  // {offset, size}, list order

// Follows the next offsets from head and copies what it finds. The limit of 1000 entries ends the
// walk on a looped chain, and an unreadable header ends it early with the blocks gathered so far.
Blocks ListOf(uint32_t head) {
  Blocks blocks;
  for (uint32_t offset = head; offset != HEAP_NO_BLOCK && blocks.size() < 1000;) {
    HeapBlock block;
    if (!HeapReadBlock(offset, &block)) break;
    blocks.emplace_back(offset, block.size);
    offset = block.next;
  }
  return blocks;
}

Blocks FreeBlocks() { return ListOf(gOwnHeap.freeList); }
Blocks UsedBlocks() { return ListOf(gOwnHeap.usedList); }

// Inverse of data = arena + offset + header size, so the result is the block's offset as the lists
// store it.
uint32_t OffsetOf(const void* data) {
  return static_cast<uint32_t>(static_cast<const uint8_t*>(data) - gOwnHeap.arena) - HEAP_HEADER_SIZE;
}

// Writes behind the heap's back, leaving its totals and lists unadjusted. memcpy works whatever
// the alignment of the offset.
void WriteField(uint32_t offset, uint32_t value) { std::memcpy(gOwnHeap.arena + offset, &value, 4); }

class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // InitHeap keeps a heap that already exists, so without this release a leftover one would stay
    // in place of the 1000-byte arena.
    FreeHeap();
    ASSERT_TRUE(InitHeap(1000));
  }
  void TearDown() override { FreeHeap(); }
};

TEST_F(HeapTest, AllocationSplitsAndReleaseMergesBack) {
  EXPECT_EQ(FreeBlocks(), (Blocks{{0, 1000}}));
  // A block's last byte is its marker; with one free block covering the arena that is byte 999.
  EXPECT_EQ(gOwnHeap.arena[999], HEAP_MARK_FREE);

  uint8_t* p = static_cast<uint8_t*>(HeapAllocate(100));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p, gOwnHeap.arena + HEAP_HEADER_SIZE);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  // 100 bytes, header and marker take 113, rounded up to a multiple of 8.
  EXPECT_EQ(FreeBlocks(), (Blocks{{120, 880}}));
  EXPECT_EQ(UsedBlocks(), (Blocks{{0, 120}}));
  // Data starts 12 bytes into the block, so p[107] is byte 119, the last of the 120.
  EXPECT_EQ(p[107], HEAP_MARK_USED);
  EXPECT_EQ(gOwnHeap.arena[999], HEAP_MARK_FREE);
  EXPECT_EQ(gOwnHeap.usedTotal, 120u);
  EXPECT_EQ(gOwnHeap.freeTotal, 880u);
  EXPECT_EQ(gOwnHeap.lowestFree, 880u);

  // HeapRelease returns null on success as well as on refusal, so only the lists and totals show
  // that the block went back.
  EXPECT_EQ(HeapRelease(p), nullptr);
  EXPECT_EQ(FreeBlocks(), (Blocks{{0, 1000}}));
  EXPECT_TRUE(UsedBlocks().empty());
  EXPECT_EQ(gOwnHeap.usedTotal, 0u);
  EXPECT_EQ(gOwnHeap.freeTotal, 1000u);
  // lowestFree is a low-water mark: it stays at 880 although all 1000 bytes are free again.
  EXPECT_EQ(gOwnHeap.lowestFree, 880u);
}

// A remainder of 8 bytes stays inside the allocated block, while 16 become a free block of their
// own. Either way the used and free totals must still add up to 1000.
TEST_F(HeapTest, SplitsOnlyWhenTwelveBytesOrMoreRemain) {
  struct Case {
    size_t bytes;
    uint32_t usedSize;
    Blocks freeAfter;
  } cases[] = {
      {987, 1000, {}},            // exact fit
      {979, 1000, {}},            // 992 needed, 8 left over: used whole
      {971, 984, {{984, 16}}},    // 984 needed, 16 left over: split
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    void* p = HeapAllocate(c.bytes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(UsedBlocks(), (Blocks{{0, c.usedSize}}));
    EXPECT_EQ(FreeBlocks(), c.freeAfter);
    EXPECT_EQ(gOwnHeap.usedTotal + gOwnHeap.freeTotal, 1000u);
    HeapRelease(p);
    EXPECT_EQ(FreeBlocks(), (Blocks{{0, 1000}}));
  }
  EXPECT_EQ(HeapAllocate(988), nullptr);  // needs 1008
}

TEST_F(HeapTest, TakesTheSmallestFittingBlockFirstMetOnTies) {
  void* a = HeapAllocate(100);  // 0..120
  void* b = HeapAllocate(10);   // 120..144
  void* c = HeapAllocate(100);  // 144..264
  void* d = HeapAllocate(10);   // 264..288, tail 712 free
  ASSERT_TRUE(a && b && c && d);
  HeapRelease(a);
  HeapRelease(c);
  // A released block goes to the front of the free list, so c, released last, comes before a.
  EXPECT_EQ(FreeBlocks(), (Blocks{{144, 120}, {0, 120}, {288, 712}}));

  EXPECT_EQ(HeapAllocate(50), c);  // the two 120-byte holes tie: the first on the list
  // 50 bytes need 63, rounded to 64. The rest of the hole, 144 + 64 = 208 with 56 bytes, takes
  // over its place on the list.
  EXPECT_EQ(FreeBlocks(), (Blocks{{208, 56}, {0, 120}, {288, 712}}));
  EXPECT_EQ(HeapAllocate(43), static_cast<uint8_t*>(c) + 64);  // exact fit of the 56 left
  // 200 bytes need 216, more than the 120-byte hole has. The tail starts at 288, 24 bytes after
  // d's block at 264.
  EXPECT_EQ(HeapAllocate(200), static_cast<uint8_t*>(d) + 24);  // only the tail fits
}

TEST_F(HeapTest, ReleaseMergesWithBothNeighbours) {
  void* a = HeapAllocate(100);
  void* b = HeapAllocate(100);
  void* c = HeapAllocate(100);
  ASSERT_TRUE(a && b && c);
  HeapRelease(a);
  HeapRelease(c);  // joins the free tail
  // c at 240 and the tail at 360 become one block of 760 bytes, which moves to the front of the
  // list.
  EXPECT_EQ(FreeBlocks(), (Blocks{{240, 760}, {0, 120}}));
  HeapRelease(b);  // joins the block before and the block after
  EXPECT_EQ(FreeBlocks(), (Blocks{{0, 1000}}));
  EXPECT_EQ(gOwnHeap.arena[999], HEAP_MARK_FREE);
  EXPECT_EQ(gOwnHeap.freeTotal, 1000u);
  // The low point came with all three blocks in use, before the first release.
  EXPECT_EQ(gOwnHeap.lowestFree, 1000u - 3 * 120);
}

TEST_F(HeapTest, ReleasingWhatIsNotABlockInUseChangesNothing) {
  uint8_t* p = static_cast<uint8_t*>(HeapAllocate(100));
  uint8_t* q = static_cast<uint8_t*>(HeapAllocate(20));
  ASSERT_TRUE(p && q);
  HeapRelease(q);
  int outside = 0;
  // Covers null, a block already released, addresses inside p's data, the arena's start, a header
  // byte, the last byte, and addresses beyond or outside the arena.
  void* strays[] = {nullptr, q, p + 1, p + 50, gOwnHeap.arena, gOwnHeap.arena + 5,
                    gOwnHeap.arena + 999, gOwnHeap.arena + 2000, &outside};
  Blocks freeBefore = FreeBlocks();
  Blocks usedBefore = UsedBlocks();
  for (void* stray : strays) {
    EXPECT_EQ(HeapRelease(stray), nullptr);
    EXPECT_EQ(FreeBlocks(), freeBefore);
    EXPECT_EQ(UsedBlocks(), usedBefore);
  }
  // Only p's 120 bytes are still in use.
  EXPECT_EQ(gOwnHeap.freeTotal, 880u);
  EXPECT_NE(HeapAllocate(100), nullptr);  // still sound
}

TEST_F(HeapTest, ReleaseAndNullClearsThePointer) {
  char* text = static_cast<char*>(HeapAllocate(16));
  ASSERT_NE(text, nullptr);
  // Called with a char pointer here and a void pointer below, so both types must keep compiling.
  HeapReleaseAndNull(&text);
  EXPECT_EQ(text, nullptr);
  void* raw = HeapAllocate(8);
  HeapReleaseAndNull(&raw);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(FreeBlocks(), (Blocks{{0, 1000}}));
}

TEST_F(HeapTest, ExhaustionAndRefusedSizes) {
  std::vector<void*> blocks;
  while (void* p = HeapAllocate(50)) blocks.push_back(p);
  // 50 bytes take 64 with header, marker and rounding, so 15 blocks use 960 and leave 40 free.
  EXPECT_EQ(blocks.size(), 1000u / 64);
  EXPECT_EQ(gOwnHeap.usedTotal + gOwnHeap.freeTotal, 1000u);
  EXPECT_LT(gOwnHeap.freeTotal, 64u);
  for (void* p : blocks) HeapRelease(p);
  EXPECT_EQ(FreeBlocks(), (Blocks{{0, 1000}}));

  // Adding the 13 bytes of header and marker to 0xFFFFFFF3 gives exactly 2^32, which is 0 in 32
  // bits; the larger values wrap too. Such a wrapped sum must not pass for a small request.
  for (size_t bytes : {size_t{0}, size_t{988}, size_t{0xFFFFFFF3}, size_t{0xFFFFFFFF}, SIZE_MAX}) {
    EXPECT_EQ(HeapAllocate(bytes), nullptr) << bytes;
  }
  // The product of count and size does not fit in size_t.
  EXPECT_EQ(HeapAllocateZeroed(SIZE_MAX / 2, 3), nullptr);
  EXPECT_EQ(FreeBlocks(), (Blocks{{0, 1000}}));
}

TEST_F(HeapTest, ZeroedAllocationClearsReusedMemory) {
  uint8_t* dirty = static_cast<uint8_t*>(HeapAllocate(40));
  ASSERT_NE(dirty, nullptr);
  std::memset(dirty, 0xAB, 40);
  HeapRelease(dirty);
  uint8_t* clean = static_cast<uint8_t*>(HeapAllocateZeroed(10, 4));
  // The check below proves something only if the same memory comes back, still holding 0xAB unless
  // it was cleared.
  ASSERT_EQ(clean, dirty);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(clean[i], 0) << i;
}

TEST_F(HeapTest, LifecycleWithoutAHeap) {
  uint8_t* arena = gOwnHeap.arena;
  EXPECT_TRUE(InitHeap(5000));  // already there: kept as it is
  EXPECT_EQ(gOwnHeap.arena, arena);
  EXPECT_EQ(gOwnHeap.total, 1000u);

  FreeHeap();
  EXPECT_FALSE(gOwnHeap.initialised);
  EXPECT_EQ(HeapAllocate(10), nullptr);
  int local = 0;
  EXPECT_EQ(HeapRelease(&local), nullptr);
  // Releasing a heap that is already gone must do no harm.
  FreeHeap();
  // The header takes 12 bytes and the marker one, so 13 is the smallest arena accepted. It still
  // cannot serve one byte, which needs 14 before rounding.
  EXPECT_FALSE(InitHeap(12));  // no room for a block
  EXPECT_TRUE(InitHeap(13));
  EXPECT_EQ(HeapAllocate(1), nullptr);
}

TEST_F(HeapTest, OverwrittenMarkerDamagesTheHeap) {
  uint8_t* p = static_cast<uint8_t*>(HeapAllocate(100));
  ASSERT_NE(p, nullptr);
  p[107] = 0;  // the block's last byte: its marker
  EXPECT_EQ(HeapAllocate(10), nullptr);
  // usedTotal holds HEAP_NO_BLOCK instead of a byte count once the damage has been noticed.
  EXPECT_EQ(gOwnHeap.usedTotal, HEAP_NO_BLOCK);
  EXPECT_EQ(HeapRelease(p), nullptr);  // not marked in use: left alone
  // The failed allocation had already put its block on the used list, beside p's.
  EXPECT_EQ(UsedBlocks().size(), 2u);
  EXPECT_EQ(HeapAllocate(10), nullptr);
}

TEST_F(HeapTest, CorruptedChainsGiveNullAndNeverHang) {
  struct Corruption {
    const char* what;
    // Within a header the size is at 0, the next offset at 4 and the previous offset at 8.
    uint32_t fieldOffset;  // in the header of the free block at offset 0
    uint32_t value;
  } cases[] = {
      {"next points at itself", 4, 0},
      {"next points at a used block", 4, 113},
      {"next points past the arena", 4, 5000},
      {"next points into the arena's tail", 4, 995},
      {"previous does not match", 8, 7},
      {"size overlaps the next blocks", 0, 888},
      {"size runs past the arena", 0, 1001},
      {"size below a header", 0, 3},
  };
  for (const Corruption& c : cases) {
    SCOPED_TRACE(c.what);
    // Damage from one case would carry over into the next, so each gets a new arena.
    FreeHeap();
    ASSERT_TRUE(InitHeap(1000));
    void* p = HeapAllocate(100);
    void* q = HeapAllocate(100);
    ASSERT_TRUE(p && q);
    HeapRelease(p);  // free list: 0 (113 bytes), 226 (774 bytes)
    WriteField(c.fieldOffset, c.value);
    EXPECT_EQ(HeapAllocate(10), nullptr);
    // Null is also the result of a normal release; what counts here is that the call returns at
    // all.
    EXPECT_EQ(HeapRelease(q), nullptr);
    EXPECT_EQ(HeapAllocate(10), nullptr);
  }

  // A loop on the used list.
  FreeHeap();
  ASSERT_TRUE(InitHeap(1000));
  void* a = HeapAllocate(10);
  void* b = HeapAllocate(10);
  ASSERT_TRUE(a && b);
  // New blocks join the front of the used list, so the head is b's block.
  uint32_t first = gOwnHeap.usedList;
  // Makes the block's next offset name itself, so a walk without a guard would not end.
  WriteField(first + 4, first);
  EXPECT_EQ(HeapRelease(a), nullptr);
  EXPECT_EQ(HeapRelease(b), nullptr);
  EXPECT_EQ(HeapAllocate(10), nullptr);
  EXPECT_EQ(OffsetOf(b), first);
}

}  // namespace

namespace {

// Runs without the fixture, so it releases the heap itself before and after. The odd arena size
// and odd requests check that rounding keeps later blocks aligned: 1 byte takes 16, 13 bytes take
// 32, and 29 take 48.
TEST(HeapAlignment, EveryBlockKeepsItsDataAligned) {
  FreeHeap();
  ASSERT_TRUE(InitHeap(4003));
  for (size_t bytes : {size_t{1}, size_t{3}, size_t{13}, size_t{7}, size_t{100}, size_t{2}, size_t{29}}) {
    void* p = HeapAllocate(bytes);
    ASSERT_NE(p, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << bytes;
  }
  FreeHeap();
}

}  // namespace

// Drives the own heap with a script of allocations, releases and stray
// writes into the arena (as an overrunning caller would make them). The heap
// must never read or write outside its arena, never hang, and, while nothing
// has been overwritten, keep its totals adding up to the arena.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/heap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FreeHeap();
  if (!InitHeap(4096)) return 0;
  std::vector<void*> live;
  bool damaged = false;
  for (size_t i = 0; i + 2 < size; i += 3) {
    uint32_t value = data[i + 1] | (data[i + 2] << 8);
    switch (data[i] % 4) {
      case 0:
      case 1:
        if (void* p = HeapAllocate(value % 600)) live.push_back(p);
        break;
      case 2:
        if (!live.empty()) {
          size_t k = value % live.size();
          HeapRelease(live[k]);
          if (value & 0x8000) HeapRelease(live[k]);  // a double release now and then
          live.erase(live.begin() + static_cast<long>(k));
        }
        break;
      case 3:
        if (value & 1) {  // rarely: a stray byte somewhere in the arena
          gOwnHeap.arena[(value >> 1) % gOwnHeap.total] = data[i];
          damaged = true;
        }
        break;
    }
    if (!damaged && gOwnHeap.usedTotal + gOwnHeap.freeTotal != gOwnHeap.total) std::abort();
  }
  for (void* p : live) HeapRelease(p);
  if (!damaged && (gOwnHeap.usedTotal != 0 || gOwnHeap.freeTotal != gOwnHeap.total)) std::abort();
  FreeHeap();
  return 0;
}

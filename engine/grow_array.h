#pragma once
// Growing the engine's counted tables: plain arrays with a capacity and a
// count in use, enlarged by a fixed step.

#include <algorithm>
#include <cstdint>
#include <new>

// Grows array (capacity elements, count of them in use) to hold at least
// needed elements: to needed or by step, whichever is more. New elements are
// value-initialised (zero for plain records). False, with the array
// unchanged, when memory runs out.
template <class T>
bool GrowArray(T*& array, int32_t& capacity, int32_t count, int32_t needed, int32_t step) {
  if (needed <= capacity) return true;
  const int32_t grown = std::max(needed, capacity + step);
  T* bigger = new (std::nothrow) T[static_cast<size_t>(grown)]();
  if (!bigger) return false;
  std::copy(array, array + count, bigger);
  delete[] array;
  array = bigger;
  capacity = grown;
  return true;
}

#pragma once

// Internal to the object arrays: the steps that CArray and CConstArray share
// over their two element kinds (strong and const strong pointers).

#include <cstdint>
#include <utility>
#include <vector>

#include "veko/base/Cast.h"
#include "veko/base/IComparable.h"
#include "veko/containers/IEnum.h"
#include "veko/containers/TSimpleArray.h"

namespace veko::arrays {

[[noreturn]] void throwEndOfEnum(IBase* enumerator);

inline IBase* mutableBase(const IBase* p) noexcept { return const_cast<IBase*>(p); }

// Puts the taken elements into a room opened at index (-1: the end).
template <class E>
void insertRange(TCleaningSimpleArray<E>& s, int32_t index, std::vector<E>& taken) {
  int32_t n = static_cast<int32_t>(taken.size());
  if (n == 0) return;
  if (index < 0) index = s.getCount();
  s.insertGap(index, n);
  for (int32_t i = 0; i < n; ++i) s[index + i] = std::move(taken[i]);
}

// Takes what the enumerator yields, exactly getCount elements when it knows
// its count, and inserts it at index. The elements are taken before the
// array changes, so an enumerator over this same array reads it unchanged;
// when the enumerator fails, the elements taken so far are placed and the
// failure passes on (no half-filled room stays behind).
template <class E, class Next>
void insertFromEnum(TCleaningSimpleArray<E>& s, int32_t index, IConstEnum& e, Next next) {
  std::vector<E> taken;
  try {
    int32_t n = e.getCount();
    if (n >= 0) {
      taken.reserve(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) taken.push_back(next());
    } else {
      while (e.hasMore()) taken.push_back(next());
    }
  } catch (...) {
    insertRange(s, index, taken);
    throw;
  }
  insertRange(s, index, taken);
}

// The slot order of the natural sort: null first, then IComparable.
template <class E>
int32_t compareNaturally(const E& a, const E& b) {
  if (!a) return b ? -1 : 0;
  if (!b) return 1;
  return checkedCastTo<IComparable>(mutableBase(a.get()))->compareTo(mutableBase(b.get()));
}

template <class E, class Compare>
void siftDown(E* items, int32_t parent, int32_t size, Compare& compare) {
  for (;;) {
    int32_t left = 2 * parent + 1;
    if (left >= size) return;
    int32_t right = left + 1;
    int32_t child = (right < size && compare(items[right], items[left]) > 0) ? right : left;
    if (compare(items[parent], items[child]) >= 0) return;
    std::swap(items[parent], items[child]);
    parent = child;
  }
}

// In-place heap sort in the fixed order of comparisons callers may observe.
// Swaps never throw, so an exception of the comparison loses no element.
template <class E, class Compare>
void heapSort(TCleaningSimpleArray<E>& s, Compare compare) {
  int32_t n = s.getCount();
  if (n < 2) return;
  E* items = s.getBuffer();
  for (int32_t p = n / 2 - 1; p >= 0; --p) siftDown(items, p, n, compare);
  for (int32_t size = n - 1; size > 0; --size) {
    std::swap(items[0], items[size]);
    siftDown(items, 0, size, compare);
  }
}

// The position of an array enumerator over shared storage, read afresh at
// every call so that later changes of the array show.
template <class E>
class ArrayCursor {
public:
  ArrayCursor(const P<TCleaningSimpleArray<E>>& storage, bool reverse)
      : storage(storage), position(reverse ? storage->getCount() - 1 : 0), reverse(reverse) {}

  bool hasMore() const { return position >= 0 && position < storage->getCount(); }
  int32_t getCount() const { return storage->getCount(); }
  E take(IBase* enumerator) {
    if (!hasMore()) throwEndOfEnum(enumerator);
    E element = (*storage)[position];
    position += reverse ? -1 : 1;
    return element;
  }
  void reset() { position = reverse ? storage->getCount() - 1 : 0; }

private:
  P<TCleaningSimpleArray<E>> storage;
  int32_t position;
  bool reverse;
};

} // namespace veko::arrays

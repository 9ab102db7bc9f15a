#pragma once

#include <cstdint>
#include <utility>

#include "veko/base/CObject.h"

namespace veko {

namespace arrays {
// Indices outside an array are refused with CInvalidArgError before any
// slot is touched.
[[noreturn]] void throwBadIndex(const char* method, int32_t index, IBase* array);
} // namespace arrays

// Growable array of one element type, held by value as a member or shared
// as the storage of an object array. Grows by its step while small (so
// small lists stay small), then at least doubles. Elements are strong pointers, frail
// entries, raw pointers or plain records; copying a slot copies the value
// (and with it the reference of a counted element). Every index argument
// is checked: one outside the array throws CInvalidArgError instead of
// reaching outside the buffer.
template <class T>
class TSimpleArray : public CObject {
public:
  explicit TSimpleArray(int32_t growthStep = 10) noexcept : step(growthStep > 0 ? growthStep : 10) {}
  TSimpleArray(const TSimpleArray& o) : CObject(), step(o.step) {
    setCapacity(o.count);
    for (int32_t i = 0; i < o.count; ++i) buffer[i] = o.buffer[i];
    count = o.count;
  }
  TSimpleArray& operator=(const TSimpleArray& o) {
    if (this != &o) {
      TSimpleArray copy(o);
      swapContents(copy);
    }
    return *this;
  }
  ~TSimpleArray() override { delete[] buffer; }

  int32_t getCount() const noexcept { return count; }
  int32_t getCapacity() const noexcept { return capacity; }
  int32_t getGrowthStep() const noexcept { return step; }
  bool isEmpty() const noexcept { return count == 0; }
  T* getBuffer() noexcept { return buffer; }
  const T* getBuffer() const noexcept { return buffer; }
  T& operator[](int32_t index) { return buffer[checkElement("operator[]", index)]; }
  const T& operator[](int32_t index) const { return buffer[checkElement("operator[]", index)]; }
  T& getAt(int32_t index) { return buffer[checkElement("getAt", index)]; }
  const T& getAt(int32_t index) const { return buffer[checkElement("getAt", index)]; }
  void setAt(int32_t index, const T& value) { buffer[checkElement("setAt", index)] = value; }

  void add(const T& value) {
    // The value may live in this buffer: copy it before a growth frees it.
    T copy(value);
    ensureCapacity(count + 1);
    buffer[count++] = std::move(copy);
  }
  void add(T&& value) {
    T taken(std::move(value));
    ensureCapacity(count + 1);
    buffer[count++] = std::move(taken);
  }

  // Moves the slots from index on up by n; the n slots at index keep copies
  // of their former values until the caller overwrites them.
  void insertGap(int32_t index, int32_t n) {
    if (index < 0 || index > count) badIndex("insertGap", index);
    if (n <= 0) return;
    if (n > INT32_MAX - count) badIndex("insertGap", n);
    ensureCapacity(count + n);
    for (int32_t i = count - 1; i >= index; --i) buffer[i + n] = buffer[i];
    count += n;
  }

  // Copies n slots from src to dest in the order that keeps overlapping
  // ranges intact; the count stays.
  void moveItems(int32_t dest, int32_t src, int32_t n) {
    if (n <= 0) return;
    if (src < 0 || src > count - n) badIndex("moveItems", src);
    if (dest < 0 || dest > INT32_MAX - n) badIndex("moveItems", dest);
    ensureCapacity(dest + n);
    if (dest < src) {
      for (int32_t i = 0; i < n; ++i) buffer[dest + i] = buffer[src + i];
    } else if (dest > src) {
      for (int32_t i = n - 1; i >= 0; --i) buffer[dest + i] = buffer[src + i];
    }
  }

  void setCapacity(int32_t n) {
    if (n == capacity) return;
    T* fresh = n > 0 ? new T[n]() : nullptr;
    int32_t kept = count < n ? count : (n > 0 ? n : 0);
    for (int32_t i = 0; i < kept; ++i) fresh[i] = std::move(buffer[i]);
    T* old = buffer;
    buffer = fresh;
    capacity = n > 0 ? n : 0;
    count = kept;
    delete[] old;
  }

  // index -1 appends.
  void insertAt(int32_t index, const T& value) {
    if (index < -1 || index > count) badIndex("insertAt", index);
    T copy(value);
    if (index < 0) index = count;
    insertGap(index, 1);
    buffer[index] = std::move(copy);
  }

  void insertBefore(const T& before, const T& value) {
    int32_t at = indexOf(before);
    if (at < 0) add(value);
    else insertAt(at, value);
  }

  void insertOrMove(int32_t index, const T& value) {
    int32_t at = indexOf(value);
    if (at >= 0) move(index, at);
    else insertAt(index, value);
  }

  // The element at from ends up just before the element that was at to;
  // to = count (or -1) moves it to the end. The last slot afterwards holds
  // a stale copy, which a cleaning array resets.
  void move(int32_t to, int32_t from) {
    if (to < -1 || to > count) badIndex("move", to);
    checkElement("move", from);
    if (to < 0) to = count;
    insertGap(to, 1);
    int32_t src = from >= to ? from + 1 : from;
    buffer[to] = buffer[src];
    moveItems(src, src + 1, count - src - 1);
    --count;
  }

  int32_t indexOf(const T& value, int32_t from = 0) const {
    if (from < 0) badIndex("indexOf", from);
    for (int32_t i = from; i < count; ++i) {
      if (buffer[i] == value) return i;
    }
    return -1;
  }

  bool contains(const T& value) const { return indexOf(value) >= 0; }

  // Removal resets each vacated slot, so no stale reference stays behind.
  // The removed value is released only once the array is consistent again,
  // so a destructor that reaches back into the array finds it whole.
  void removeAt(int32_t index) {
    checkElement("removeAt", index);
    [[maybe_unused]] T removed(std::move(buffer[index]));
    moveItems(index, index + 1, count - index - 1);
    --count;
    buffer[count] = T();
  }

  // Keeps the capacity; the old elements are released after the array is
  // empty.
  void clear() {
    if (count == 0) return;
    T* old = buffer;
    buffer = new T[capacity]();
    count = 0;
    delete[] old;
  }

  // Shortening releases the elements that fall out of use, after the count
  // is set; growing fills the new elements with default values.
  void setCount(int32_t n) {
    if (n < 0) badIndex("setCount", n);
    if (n >= count) {
      ensureCapacity(n);
      for (int32_t i = count; i < n; ++i) buffer[i] = T();
      count = n;
      return;
    }
    T* dropped = new T[count - n]();
    for (int32_t i = n; i < count; ++i) dropped[i - n] = std::move(buffer[i]);
    int32_t old = count;
    count = n;
    for (int32_t i = n; i < old; ++i) buffer[i] = T();
    delete[] dropped;
  }

protected:
  int32_t checkElement(const char* method, int32_t index) const {
    if (index < 0 || index >= count) badIndex(method, index);
    return index;
  }
  [[noreturn]] void badIndex(const char* method, int32_t index) const {
    arrays::throwBadIndex(method, index, const_cast<TSimpleArray*>(this));
  }
  // The first growths go by the step; once the capacity passes the step the
  // array at least doubles, so appending stays amortised constant.
  void ensureCapacity(int32_t needed) {
    if (needed <= capacity) return;
    int32_t increment = capacity > step ? capacity : step;
    int32_t grown = increment > INT32_MAX - capacity ? INT32_MAX : capacity + increment;
    setCapacity(needed > grown ? needed : grown);
  }
  void swapContents(TSimpleArray& o) noexcept {
    std::swap(buffer, o.buffer);
    std::swap(capacity, o.capacity);
    std::swap(count, o.count);
    std::swap(step, o.step);
  }

  template <class U>
  friend class TCleaningSimpleArray;

private:
  T* buffer = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;
  int32_t step;
};

// A simple array that resets every slot it vacates to the default value at
// once, so a removed object loses the array's reference immediately. The
// slots from count to capacity-1 always hold the default value.
template <class T>
class TCleaningSimpleArray : public CObject {
public:
  explicit TCleaningSimpleArray(int32_t growthStep = 10) noexcept : items(growthStep) {}
  TCleaningSimpleArray(const TCleaningSimpleArray& o) : CObject(), items(o.items) {}
  TCleaningSimpleArray& operator=(const TCleaningSimpleArray& o) {
    items = o.items;
    return *this;
  }

  int32_t getCount() const noexcept { return items.getCount(); }
  int32_t getCapacity() const noexcept { return items.getCapacity(); }
  bool isEmpty() const noexcept { return items.isEmpty(); }
  T* getBuffer() noexcept { return items.getBuffer(); }
  const T* getBuffer() const noexcept { return items.getBuffer(); }
  T& operator[](int32_t index) { return items[index]; }
  const T& operator[](int32_t index) const { return items[index]; }
  T& getAt(int32_t index) { return items[index]; }
  const T& getAt(int32_t index) const { return items[index]; }
  void setAt(int32_t index, const T& value) { items.setAt(index, value); }

  void add(const T& value) { items.add(value); }
  void add(T&& value) { items.add(std::move(value)); }
  void insertGap(int32_t index, int32_t n) { items.insertGap(index, n); }
  void moveItems(int32_t dest, int32_t src, int32_t n) { items.moveItems(dest, src, n); }
  void setCapacity(int32_t n) { items.setCapacity(n); }
  void insertAt(int32_t index, const T& value) { items.insertAt(index, value); }
  void insertBefore(const T& before, const T& value) { items.insertBefore(before, value); }
  void insertOrMove(int32_t index, const T& value) {
    int32_t at = items.indexOf(value);
    if (at >= 0) move(index, at);
    else items.insertAt(index, value);
  }
  void move(int32_t to, int32_t from) {
    items.move(to, from);
    clean(1);
  }
  int32_t indexOf(const T& value, int32_t from = 0) const { return items.indexOf(value, from); }
  bool contains(const T& value) const { return items.contains(value); }

  bool remove(const T& value) {
    int32_t at = items.indexOf(value);
    if (at < 0) return false;
    items.removeAt(at);
    return true;
  }
  void removeAt(int32_t index) { items.removeAt(index); }

  void setCount(int32_t n) { items.setCount(n); }

  void clear() { items.clear(); }

  // Resets up to n slots from count on, never past the capacity.
  void clean(int32_t n) {
    int32_t end = items.getCount() + n;
    if (end > items.getCapacity()) end = items.getCapacity();
    for (int32_t i = items.getCount(); i < end; ++i) items.buffer[i] = T();
  }

  const TSimpleArray<T>& getItems() const noexcept { return items; }

private:
  TSimpleArray<T> items;
};

} // namespace veko

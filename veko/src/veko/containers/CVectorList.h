#pragma once

#include <algorithm>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/base/Cast.h"
#include "veko/containers/IList.h"

namespace veko {

// Throws CInvalidArgError "invalid vector<T> subscript".
[[noreturn]] void throwBadVectorListIndex();

// IList over a contiguous vector. Not synchronised: one thread at a time.
// Indices outside the list throw CInvalidArgError with the message
// "invalid vector<T> subscript", for set and removeAt too, so nothing
// outside the vector is touched.
template <class T>
class CVectorList : public CObject, public virtual IList<T> {
public:
  using typename IList<T>::IIterator;
  using typename IList<T>::iterator;
  using typename IList<T>::const_iterator;
  using typename IList<T>::Less;

  CVectorList() = default;
  CVectorList(const CVectorList&) = delete;
  CVectorList& operator=(const CVectorList&) = delete;

  static P<CVectorList> create() { return P<CVectorList>(new CVectorList(), adoptRef); }

  void add(const P<T>& element) override { items.push_back(element); }
  void set(int32_t index, const P<T>& element) override { items[checked(index)] = element; }
  void removeAt(int32_t index) override {
    // Released after the vector has closed the gap.
    P<T> removed = std::move(items[checked(index)]);
    items.erase(items.begin() + index);
  }
  bool remove(const P<T>& element) override {
    int32_t at = indexOf(element);
    if (at < 0) return false;
    removeAt(at);
    return true;
  }
  P<T> get(int32_t index) const override { return items[checked(index)]; }
  int32_t indexOf(const P<T>& element) const override {
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].get() == element.get()) return static_cast<int32_t>(i);
    }
    return -1;
  }
  bool contains(const P<T>& element) const override { return indexOf(element) != -1; }
  bool isEmpty() const override { return items.empty(); }
  int32_t getCount() const override { return static_cast<int32_t>(items.size()); }
  void clear() override {
    std::vector<P<T>> old;
    old.swap(items);
  }
  void sort(const Less& less) override { std::sort(items.begin(), items.end(), less); }

  const_iterator begin() const override { return constBegin(); }
  iterator begin() override { return iterator(P<IIterator>(new _iterator(this, 0), adoptRef)); }
  const_iterator end() const override { return constEnd(); }
  iterator end() override { return iterator(P<IIterator>(new _iterator(this, items.size()), adoptRef)); }
  const_iterator constBegin() const override {
    return const_iterator(P<IIterator>(new _const_iterator(this, 0), adoptRef));
  }
  const_iterator constEnd() const override {
    return const_iterator(P<IIterator>(new _const_iterator(this, items.size()), adoptRef));
  }

  // A position in the vector. Kind tells the mutable cursor from the const
  // one: cursors of different kinds are never equal.
  template <int Kind>
  class Cursor : public CObject, public virtual IIterator {
  public:
    Cursor(const CVectorList* list, size_t position) : list(list), position(position) {}
    bool equals(IIterator* other) override {
      auto* o = castTo<Cursor>(other);
      return o && o->list == list && o->position == position;
    }
    void next() override { ++position; }
    P<T> get() override { return list->items[list->checked(position)]; }

  private:
    const CVectorList* list;
    size_t position;
  };
  using _iterator = Cursor<0>;
  using _const_iterator = Cursor<1>;

private:
  size_t checked(int32_t index) const { return checked(index < 0 ? items.size() : static_cast<size_t>(index)); }
  size_t checked(size_t index) const {
    if (index >= items.size()) throwBadVectorListIndex();
    return index;
  }

  std::vector<P<T>> items;
};

} // namespace veko

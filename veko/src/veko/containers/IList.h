#pragma once

#include <cstdint>
#include <functional>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

// An ordered list of strong pointers to T, searched by identity. Iteration
// goes through cursors wrapped in small value types; cursors do not test
// for the end themselves, callers compare with end().
template <class T>
class IList : public virtual IBase {
public:
  class IIterator : public virtual IBase {
  public:
    // True for a cursor of the same kind at the same position.
    virtual bool equals(IIterator* other) = 0;
    virtual void next() = 0;
    virtual P<T> get() = 0;
  };

  class iterator {
  public:
    explicit iterator(P<IIterator> cursor) : cursor(std::move(cursor)) {}
    bool operator==(const iterator& o) const { return cursor->equals(o.cursor.get()); }
    bool operator!=(const iterator& o) const { return !cursor->equals(o.cursor.get()); }
    iterator& operator++() {
      cursor->next();
      return *this;
    }
    P<T> operator*() const { return cursor->get(); }

  private:
    P<IIterator> cursor;
  };

  class const_iterator {
  public:
    explicit const_iterator(P<IIterator> cursor) : cursor(std::move(cursor)) {}
    bool operator==(const const_iterator& o) const { return cursor->equals(o.cursor.get()); }
    bool operator!=(const const_iterator& o) const { return !cursor->equals(o.cursor.get()); }
    const_iterator& operator++() {
      cursor->next();
      return *this;
    }
    P<T> operator*() const { return cursor->get(); }

  private:
    P<IIterator> cursor;
  };

  // A strict weak order: true when the first element goes before the second.
  using Less = std::function<bool(const P<T>& first, const P<T>& second)>;

  virtual void add(const P<T>& element) = 0;
  virtual void set(int32_t index, const P<T>& element) = 0;
  virtual void removeAt(int32_t index) = 0;
  virtual bool remove(const P<T>& element) = 0;
  // Throws CInvalidArgError "invalid vector<T> subscript" for a bad index.
  virtual P<T> get(int32_t index) const = 0;
  virtual int32_t indexOf(const P<T>& element) const = 0;
  virtual bool contains(const P<T>& element) const = 0;
  virtual bool isEmpty() const = 0;
  virtual int32_t getCount() const = 0;
  virtual void clear() = 0;
  // Not stable: equal elements may change places.
  virtual void sort(const Less& less) = 0;
  virtual const_iterator begin() const = 0;
  virtual iterator begin() = 0;
  virtual const_iterator end() const = 0;
  virtual iterator end() = 0;
  virtual const_iterator constBegin() const = 0;
  virtual const_iterator constEnd() const = 0;
};

} // namespace veko

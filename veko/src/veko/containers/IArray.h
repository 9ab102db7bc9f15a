#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/containers/IEnum.h"

namespace veko {

// A mutable list of objects, kept with a reference each and searched by
// identity (the same object), never by value. Elements may be null and the
// same object may be an element several times. Positions are 0-based; -1
// stands for the end where an insert position is taken.
class IArray : public virtual IBase {
public:
  // Negative, 0 or positive as the first slot orders before, with or after
  // the second; either slot may be null.
  using CompareFunction = int32_t (*)(const P<IBase>& first, const P<IBase>& second, void* context);

  virtual void add(IBase* obj) = 0;
  virtual void addAll(IEnum& e) = 0;
  virtual void addAll(IArray& array) = 0;
  virtual void insert(int32_t index, IBase* obj) = 0;
  virtual void insertAll(int32_t index, IEnum& e) = 0;
  virtual void insertAll(int32_t index, IArray& array) = 0;
  virtual void insertBefore(IBase* before, IBase* obj) = 0;
  virtual void insertAllBefore(IBase* before, IEnum& e) = 0;
  virtual void insertAllBefore(IBase* before, IArray& array) = 0;
  virtual bool remove(IBase* obj) = 0;
  virtual void removeAt(int32_t index) = 0;
  virtual void removeAll(IEnum& e) = 0;
  virtual void removeAll(IArray& array) = 0;
  virtual void removeAll() = 0;
  virtual void insertOrMove(int32_t index, IBase* obj) = 0;
  virtual void move(int32_t to, int32_t from) = 0;
  virtual int32_t indexOf(IBase* obj) = 0;
  virtual int32_t indexOf(int32_t from, IBase* obj) = 0;
  virtual void setCount(int32_t n) = 0;
  virtual int32_t getCount() = 0;
  // Borrowed: no reference is added; the caller takes its own.
  virtual IBase* getAt(int32_t index) = 0;
  virtual void setAt(int32_t index, IBase* obj) = 0;
  virtual int32_t getSize() = 0;
  virtual P<IEnum> getEnum() = 0;
  virtual P<IConstEnum> getConstEnum() = 0;
  virtual P<IEnum> getReverseEnum() = 0;
  virtual P<IConstEnum> getReverseConstEnum() = 0;
  virtual bool contains(IBase* obj) = 0;
  virtual bool isEmpty() = 0;
  virtual void clear() = 0;
  virtual void compact() = 0;
  virtual IBase* get(int32_t index) = 0;
  virtual void sort(CompareFunction compare, void* context) = 0;
  // By the elements' own IComparable order; null elements come first when
  // ascending, last when descending.
  virtual void sort(bool ascending) = 0;

  static P<IEnum> getEnumOf(const P<IArray>& array);
};

} // namespace veko

#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class String;

// Walks a collection of const elements without knowing its class.
class IConstEnum : public virtual IBase {
public:
  virtual bool hasMore() = 0;
  // The number of elements in all, whatever the position; -1 when unknown.
  virtual int32_t getCount() = 0;
  // Throws CEndOfEnumError, naming the enumerator, when none is left.
  virtual PC<IBase> nextConst() = 0;
  virtual void reset() = 0;
};

// The same walk over mutable elements.
class IEnum : public virtual IConstEnum {
public:
  virtual P<IBase> next() = 0;
};

// The next element as a string; the null string when the element is none.
String nextAsString(IConstEnum& e);
String nextAsString(const P<IConstEnum>& e);
String nextAsString(const P<IEnum>& e);

} // namespace veko

#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {

// A JSON-like value: null, boolean, number, string, array or map.
// Its toString gives the value's text and is const, which keeps it apart
// from the toString of IBase: seen as an IBase, a variant still answers
// the object-model default.
class IVariant : public virtual IBase {
public:
  virtual String toString() const = 0;
  // A deep copy.
  virtual P<IVariant> clone() const = 0;
};

} // namespace veko

#pragma once

#include "veko/base/CObject.h"
#include "veko/values/IVariant.h"

namespace veko::python {

// A Python object in a variant; it holds one reference to it.
class CPyObjectVariant : public CObject, public virtual IVariant {
public:
  // object: a PyObject*; a reference is taken.
  explicit CPyObjectVariant(void* object);
  ~CPyObjectVariant() override;
  // The object's address in lower-case hexadecimal.
  String toString() const override;
  P<IVariant> clone() const override;
  void* getObject() const { return object; }

private:
  void* object;
};

} // namespace veko::python

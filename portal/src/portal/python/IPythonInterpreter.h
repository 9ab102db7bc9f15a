#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/errors/CException.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"
#include "veko/values/CVariant.h"

namespace veko::python {

class CPyObjectVariant;

// Every failure of the Python bridge.
class CPythonError : public CError {
public:
  explicit CPythonError(const String& message) : CError(message, String::fromLiteral("CPythonError")) {}
  P<CException> clone() const override { return P<CException>(new CPythonError(*this), adoptRef); }
};

// The process's embedded Python: Debian's CPython 3 started isolated (no
// site, no environment, no bytecode), with its standard library from the
// prefix recorded at build. Variants cross into Python and back: texts as
// str, numbers, booleans, arrays as tuples, maps as dicts, null as None;
// Python values without a variant form come back as CPyObjectVariant.
class IPythonInterpreter : public virtual IBase {
public:
  virtual int32_t getMajorVersion() = 0;
  // Starts the runtime once; the program folder's "python/" joins the
  // module path when present. Later calls do nothing.
  virtual void initialize() = 0;
  virtual void addSystemPath(const IURI& path) = 0;
  virtual P<CPyObjectVariant> importModule(const String& name) = 0;
  // A Python exception in the function gives CVariantNull.
  virtual P<IVariant> callFunction(const P<CPyObjectVariant>& object, const String& name,
                                   const P<CVariantArray>& arguments) = 0;
};

} // namespace veko::python

namespace portal {

// The process-wide interpreter, released with the other singletons.
veko::P<veko::python::IPythonInterpreter> getPythonInterpreter();

} // namespace portal

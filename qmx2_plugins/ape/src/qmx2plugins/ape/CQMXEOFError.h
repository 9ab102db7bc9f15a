#pragma once

#include "veko/errors/CException.h"

namespace qmx2::common {

// The end of a source's samples: a CError of type "CQMXEOFError" (not a
// CQMXError, and silent: nothing goes to the debugger output).
class CQMXEOFError : public veko::CError {
public:
  explicit CQMXEOFError(const veko::String& message);
  CQMXEOFError(const CQMXEOFError&) = default;
  veko::P<veko::CException> clone() const override;
};

} // namespace qmx2::common

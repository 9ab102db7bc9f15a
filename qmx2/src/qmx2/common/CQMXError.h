#pragma once

#include "veko/errors/CException.h"

namespace qmx2::common {

// The framework's own failure: a CError of type "CQMXError". Making one
// writes its message to the debugger output, also when it is caught and
// dropped later, so failed plug-in trials leave a trace.
class CQMXError : public veko::CError {
public:
  explicit CQMXError(const veko::String& message);
  CQMXError(const CQMXError&) = default;
  veko::P<veko::CException> clone() const override;
};

} // namespace qmx2::common

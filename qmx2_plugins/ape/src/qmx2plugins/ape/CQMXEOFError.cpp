/*
 * Gives the end-of-samples error its fixed type name and a clone that keeps the derived type.
 */
#include "qmx2plugins/ape/CQMXEOFError.h"

namespace qmx2::common {

CQMXEOFError::CQMXEOFError(const veko::String& message)
    : veko::CError(message, veko::String::fromLatin1("CQMXEOFError")) {}

veko::P<veko::CException> CQMXEOFError::clone() const { return veko::makeP<CQMXEOFError>(*this); }

} // namespace qmx2::common

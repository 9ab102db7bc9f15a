#pragma once

#include <wx/string.h>

#include "veko/errors/CException.h"

namespace wxutil {

// The error of the wx utilities and the editors' type-name conversions: a
// base-library error that also keeps its message as a wxString.
class CWXError : public veko::CError {
public:
  explicit CWXError(const wxString& message);
  veko::P<veko::CException> clone() const override;
  const wxString& getWxMessage() const { return wxMessage; }

private:
  wxString wxMessage;
};

} // namespace wxutil

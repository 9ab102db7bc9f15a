#pragma once

#include "veko/errors/CException.h"

namespace veko::gui {

// "Error converting image data (details)." or, without details, "Error
// converting image data."
class CImageConversionError : public CError {
public:
  explicit CImageConversionError(const String& details = String());
  P<CException> clone() const override;
};

} // namespace veko::gui

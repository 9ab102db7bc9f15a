#pragma once

#include <cstdint>

#include "veko/errors/CException.h"

namespace veko::gui::format::mng {

// A failure of libmng or of the JNG writer: type "MNG Error", the message
// given, and the libmng result that caused it (0 where none applies).
class CMNGError : public CError {
public:
  explicit CMNGError(const String& message, int32_t code = 0);
  P<CException> clone() const override;
  int32_t getCode() const { return code; }

private:
  int32_t code;
};

} // namespace veko::gui::format::mng

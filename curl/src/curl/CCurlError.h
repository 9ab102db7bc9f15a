#pragma once

#include "veko/errors/CException.h"

namespace curl {

// A libcurl failure of the download classes; type "Curl error".
class CCurlError : public veko::CError {
public:
  explicit CCurlError(const veko::String& message);
  veko::P<veko::CException> clone() const override;
};

// Nothing for code 0; else CCurlError "<libcurl text> in line <line> of <path>".
void checkCode(int line, const char* sourcePath, int code);

} // namespace curl

/*
 * Lets other code reach the libcurl easy handle behind an object.
 */
#pragma once

#include "veko/base/IBase.h"

typedef void CURL;

namespace curlpp {

class ICURLBase : public virtual veko::IBase {
public:
  virtual CURL* getHandle() = 0;
};

} // namespace curlpp

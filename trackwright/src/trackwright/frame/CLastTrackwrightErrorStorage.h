#pragma once

#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

// The record of one failed export, made once and never changed.
class CLastTrackwrightErrorStorage : public veko::CObject {
public:
  CLastTrackwrightErrorStorage(const veko::String& message, const veko::String& type)
      : message(message), type(type) {}
  CLastTrackwrightErrorStorage(const veko::String& message, const char* type)
      : message(message), type(veko::String::fromLatin1(type)) {}
  CLastTrackwrightErrorStorage(const char16_t* message, const char16_t* type)
      : message(veko::String::copyWChar(message)), type(veko::String::copyWChar(type)) {}

  const veko::String message;
  const veko::String type;
};

namespace trackwright {

// The calling thread's last failure. The slot is thread_local: a failure on
// one thread is never seen on another, and no lock is needed.
void setLastError(CLastTrackwrightErrorStorage* record);
veko::P<CLastTrackwrightErrorStorage> getLastError();

} // namespace trackwright

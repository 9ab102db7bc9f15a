#pragma once

#include "curlpp/ICURLBase.h"
#include "veko/base/CObject.h"

namespace curlpp {

// Owns one libcurl easy handle and its error buffer.
class CURLBase : public veko::CObject, public virtual ICURLBase {
public:
  CURLBase();
  ~CURLBase() override;
  CURLBase(const CURLBase&) = delete;
  CURLBase& operator=(const CURLBase&) = delete;

  // curl_easy_reset; this also unsets the error buffer.
  virtual void reset();
  CURL* getHandle() override;

protected:
  // Raises CURLException for a non-zero code of a setopt or getinfo.
  static void check(int code);
  const char* getErrorText() const { return errorBuffer; }
  void registerErrorBuffer();

  CURL* handle = nullptr;
  char errorBuffer[256];
};

} // namespace curlpp

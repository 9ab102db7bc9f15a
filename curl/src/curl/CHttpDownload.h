#pragma once

#include <cstdint>

#include "curl/CHttpBase.h"
#include "curl/IDownloadListener.h"
#include "veko/containers/TFrailArray.h"

namespace curl {

// Hands the body to its listeners with the progress figures.
class CHttpDownload : public CHttpBase {
public:
  CHttpDownload(veko::IURI& uri, IDownloadListener* listener, bool owned);
  void addListener(IDownloadListener* listener, bool owned);
  bool onData(const uint8_t* data, int32_t length) override;
  int64_t getTotal() const { return total; }

  // "Content-Length" as a byte count: digits only and within range, else
  // -1 (unknown).
  static int64_t parseContentLength(const veko::String& text);

private:
  veko::TFrailArray<IDownloadListener> listeners;
  int64_t total = 0;
  bool totalKnown = false;
};

} // namespace curl

#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {
class IURI;
}

namespace qmx2::common {

// What every source answers, audio or video. Times are seconds. A source
// may be handed out closed or open: users check isOpened and open it.
class ISource : public virtual veko::IBase {
public:
  virtual bool isOpened() = 0;
  virtual void open() = 0;
  virtual void close() = 0;
  virtual void skipToTime(double time) = 0;
  virtual double getDuration() = 0;
  // Buffer fill in percent; 100 means nothing is missing.
  virtual int32_t getBufferStatus() = 0;
  virtual bool isEOF() = 0;
  virtual void setStartTime(double time) = 0;
  virtual double getStartTime() = 0;
  // Null for a source without a URI.
  virtual veko::P<veko::IURI> getURI() = 0;
  virtual bool isLicenceFree() = 0;
  virtual veko::String getPluginName() = 0;
};

} // namespace qmx2::common

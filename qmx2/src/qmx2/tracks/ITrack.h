#pragma once

#include <cstdint>

#include "qmx2/tracks/IBuffer.h"
#include "qmx2/tracks/IProcessCommand.h"
#include "veko/text/String.h"

namespace qmx2::common {

// One track on a track list's time line (seconds).
class ITrack : public virtual qmx2::IBuffer, public virtual IProcessCommand {
public:
  virtual veko::String getId() = 0;
  virtual void setId(const veko::String& id) = 0;
  virtual bool isOpened() = 0;
  virtual void open() = 0;
  virtual void close() = 0;
  // Mixing order among tracks playing at once, ascending.
  virtual int32_t getSortIndex() = 0;
  virtual double getStartTime() = 0;
  virtual double getDuration() = 0;
  virtual bool isEnabled() = 0;
  virtual veko::String getDescription() = 0;
};

} // namespace qmx2::common

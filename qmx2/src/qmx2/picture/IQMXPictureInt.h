#pragma once

#include "qmx2/picture/IQMXPicture.h"

namespace qmx2::common {

// A picture whose time may be changed.
class IQMXPictureInt : public virtual IQMXPicture {
public:
  virtual void setTimestamp(double timestamp) = 0;
};

} // namespace qmx2::common

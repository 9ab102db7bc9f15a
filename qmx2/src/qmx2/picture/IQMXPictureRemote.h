#pragma once

#include "qmx2/picture/IQMXPictureInt.h"

namespace qmx2::common {

// Carries a picture of any kind across a pipe: writes its kind before it
// and remakes the right class when read.
class IQMXPictureRemote : public virtual IQMXPictureInt {
public:
  virtual veko::P<IQMXPicture> getPicture() = 0;
};

} // namespace qmx2::common

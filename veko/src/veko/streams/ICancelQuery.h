#pragma once

#include "veko/base/IBase.h"

namespace veko {

// The optional stop query of the copy loops, asked once before every read;
// a cancelled copy ends quietly.
class ICancelQuery : public virtual IBase {
public:
  virtual bool isCancelled() = 0;
};

} // namespace veko

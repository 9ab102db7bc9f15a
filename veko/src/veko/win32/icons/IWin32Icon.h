#pragma once

#include "veko/system/IIcon.h"
#include "veko/win32/icons/Handles.h"

namespace veko::win32 {

// An icon over an icon handle, which it destroys at the end while it owns it.
class IWin32Icon : public virtual IIcon {
public:
  virtual void setOwned(bool owned) = 0;
  virtual bool isOwned() = 0;
  virtual IconHandle getHandle() = 0;
};

} // namespace veko::win32

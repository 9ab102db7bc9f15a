#pragma once

#include <atomic>

#include "veko/base/CObject.h"
#include "veko/win32/icons/IWin32Icon.h"

namespace veko::gui {
class IRGBAImage;
}

namespace veko::win32 {

class CIcon : public CObject, public virtual IWin32Icon {
public:
  CIcon(IconHandle handle, bool owned);
  ~CIcon() override;

  void getSize(int32_t& width, int32_t& height) override;
  void setOwned(bool value) override { owned = value; }
  bool isOwned() override { return owned; }
  IconHandle getHandle() override { return handle; }

  // The pixels behind the handle; null once the handle is gone.
  P<gui::IRGBAImage> getImage();

private:
  IconHandle handle;
  std::atomic<bool> owned;
};

} // namespace veko::win32

#pragma once

#include "veko/base/CObject.h"
#include "veko/system/IIconFactory.h"

namespace veko::win32 {

// The icon factory over the stand-ins of the shell: the process's system
// image list, the built-in system icons (or the icon theme), icon files
// (ICO, PNG) and the handle and module tables.
class CIconFactory : public CObject, public virtual IIconFactory {
public:
  CIconFactory();

  P<IIcon> loadIcon(const IURI& uri, int32_t width, int32_t height) override;
  P<IIcon> tryLoadIcon(const IURI& uri, int32_t width, int32_t height) override;
  P<IURI> getStandardIconURI(int32_t id) override;
  P<IURI> makeIconURI(const void* pixels, int32_t stride, int32_t rows) override;

private:
  bool vistaOrLater;
};

} // namespace veko::win32

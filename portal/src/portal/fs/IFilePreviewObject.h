#pragma once

#include <cstdint>

#include "veko/files/IFileObject.h"
#include "veko/values/IThumbnail.h"

namespace portal {

// A file object that offers previews.
class IFilePreviewObject : public veko::IFileObject, public virtual veko::IBase {
public:
  // The preview nearest to the wanted size; null when there is none.
  virtual veko::P<veko::IThumbnail> getThumbnail(int32_t width, int32_t height) = 0;
};

} // namespace portal

#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/containers/IEnum.h"

namespace veko {
class IInStream;
class IURI;
class IValueList;
} // namespace veko

namespace veko::gui {

class IAnimation;

// A codec that reads animations; options and flag as for image loaders.
class IAnimationLoader : public virtual IBase {
public:
  // Null when the data is not for this loader.
  virtual P<IAnimation> tryLoadAnimation(IInStream& stream, IValueList* options = nullptr, bool flag = false) = 0;
  virtual P<IAnimation> tryLoadAnimation(IURI& uri, IValueList* options = nullptr, bool flag = false) = 0;
  virtual P<IAnimation> loadAnimation(IInStream& stream, IValueList* options = nullptr, bool flag = false) = 0;
  virtual P<IAnimation> loadAnimation(IURI& uri, IValueList* options = nullptr, bool flag = false) = 0;
  // The extensions it reads, each with its dot. Named apart from the image
  // loader's list, which a class implementing both may answer differently.
  virtual P<IEnum> getAnimationExtensions() = 0;
};

} // namespace veko::gui

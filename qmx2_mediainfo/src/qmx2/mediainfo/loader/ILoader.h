#pragma once

#include "qmx2/mediainfo/model/IMediaFile.h"
#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {
class IURI;
}

namespace qmx2::mediainfo {

// A probing back end.
class ILoader : public virtual veko::IBase {
public:
  // The media file found at the URI, or null when it could not be probed.
  virtual veko::P<IMediaFile> load(veko::IURI& uri) = 0;
};

} // namespace qmx2::mediainfo

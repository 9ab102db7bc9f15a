#pragma once

#include <memory>

#include "qmx2/mediainfo/loader/mediainfo/IMediaInfoLibrary.h"
#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace veko {
class IURI;
}

namespace qmx2::mediainfo::loader::mediainfo {

class MediaInfoInstance;

// The text dump of a fixed list of MediaInfo fields for the host's log:
// general fields, then each video and each audio stream. Reads the file as
// a stream, never by path, and never touches the cache. Holds one use of
// the library and one MediaInfo instance for its life.
class CMediaInfoFetcher : public veko::CObject {
public:
  explicit CMediaInfoFetcher(veko::IURI& uri);
  CMediaInfoFetcher(veko::IURI& uri, const veko::P<IMediaInfoLibrary>& library);
  ~CMediaInfoFetcher() override;

  // Empty text when the file could not be read.
  veko::String fetch();

private:
  veko::P<veko::IURI> uri;
  std::unique_ptr<MediaInfoInstance> instance;
};

} // namespace qmx2::mediainfo::loader::mediainfo

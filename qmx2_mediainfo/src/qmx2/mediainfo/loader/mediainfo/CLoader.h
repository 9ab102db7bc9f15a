#pragma once

#include "qmx2/mediainfo/loader/ILoader.h"
#include "qmx2/mediainfo/loader/mediainfo/IMediaInfoLibrary.h"
#include "veko/base/CObject.h"

namespace qmx2::mediainfo {
class CMediaFileCache;
}

namespace qmx2::mediainfo::loader::mediainfo {

// The MediaInfo back end: answers from the media-file cache when it can,
// otherwise loads the MediaInfo library, opens the file by path (or feeds
// it as a stream), reads container, duration, tags and streams and stores
// the result in the cache. A failed store is logged; the probe's result is
// still returned.
class CLoader : public veko::CObject, public virtual ILoader {
public:
  // Over the real library.
  CLoader();
  explicit CLoader(const veko::P<IMediaInfoLibrary>& library);

  veko::P<IMediaFile> load(veko::IURI& uri) override;

private:
  veko::P<IMediaInfoLibrary> library;
};

// The process's cache object, made on first use.
CMediaFileCache& getMediaFileCache();

} // namespace qmx2::mediainfo::loader::mediainfo

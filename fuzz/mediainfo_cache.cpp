// The probe cache's reader over any entry: the first byte tells whether
// the entry gets the right header (size and time of its source) or is
// taken as it stands. Loading never throws; an entry that gives a media
// file stays and writes back to the same record, any other is removed.
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "qmx2/mediainfo/cache/CMediaFileCache.h"
#include "qmx2/mediainfo/cache/win32/CacheFiles.h"
#include "qmx2/mediainfo/model/CMediaFile.h"
#include "veko/base/Cast.h"
#include "veko/streams/CDataOutStream.h"
#include "veko/uri/IPathes.h"

using namespace veko;
using qmx2::mediainfo::CMediaFileCache;

namespace {

std::string headerFor(const std::string& source) {
  int64_t size = 0;
  int64_t modified = 0;
  qmx2::mediainfo::cachefiles::statSource(source, size, modified);
  P<CMemoryIOStream> buffer = CMemoryIOStream::create();
  P<CDataOutStream> out = CDataOutStream::create(buffer.get());
  out->writeUInt32(CMediaFileCache::Magic);
  out->writeInt32(CMediaFileCache::Version);
  out->writeInt64(size);
  out->writeInt64(modified);
  return fuzz::contentOf(*buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > fuzz::MaxInput) return 0;
  static const std::string source = [] {
    std::string path = (fuzz::folder() / "media.bin").string();
    std::ofstream(path, std::ios::binary) << "media bytes";
    return path;
  }();
  P<IURI> media = getPathes()->nativePathToURI(String::fromUTF8(source));
  std::string entry = uriToPath(*CMediaFileCache::mediaFileCacheKey(*media)).toStdString();
  std::string record = fuzz::bytesOf(data + 1, size - 1);
  const bool headed = (data[0] & 1) == 0;
  std::ofstream(entry, std::ios::binary | std::ios::trunc) << (headed ? headerFor(source) : std::string()) << record;

  CMediaFileCache cache;
  P<qmx2::mediainfo::IMediaFile> file = cache.load(*media);
  const bool kept = std::filesystem::exists(entry);
  fuzz::require(kept == (file != nullptr), "an entry stays exactly when it is read");
  if (file && headed) {
    P<CMemoryIOStream> buffer = CMemoryIOStream::create();
    P<CDataOutStream> out = CDataOutStream::create(buffer.get());
    castTo<ISerializable>(file.get())->serialize(out.get());
    fuzz::require(fuzz::contentOf(*buffer) == record, "a read entry writes back to its record");
  }
  std::filesystem::remove(entry);
  return 0;
}

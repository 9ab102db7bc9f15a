#pragma once

#include <cstdint>

#include "qmx2/mediainfo/loader/mediainfo/IMediaInfoLibrary.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {
class ISeekableInStream;
}

namespace qmx2::mediainfo::loader::mediainfo {

// One use of the library and one MediaInfo instance, for the life of this
// value. isValid is false when the library could not be loaded.
class MediaInfoInstance {
public:
  explicit MediaInfoInstance(const veko::P<IMediaInfoLibrary>& library);
  ~MediaInfoInstance();
  MediaInfoInstance(const MediaInfoInstance&) = delete;
  MediaInfoInstance& operator=(const MediaInfoInstance&) = delete;

  bool isValid() const { return handle != nullptr; }
  bool openPath(const veko::String& path);
  // Feeds the stream to MediaInfo through one 1 MiB buffer, seeking where
  // MediaInfo asks; true when MediaInfo recognised the data.
  bool openStream(veko::ISeekableInStream& stream);

  veko::String get(int32_t kind, int32_t number, const char* name);
  int32_t getInt(int32_t kind, int32_t number, const char* name, int32_t defaultValue);
  double getDouble(int32_t kind, int32_t number, const char* name);

private:
  veko::P<IMediaInfoLibrary> library;
  bool acquired = false;
  void* handle = nullptr;
};

} // namespace qmx2::mediainfo::loader::mediainfo

#pragma once

#include <cstdint>

#include "qmx2/mediainfo/model/IMediaFile.h"
#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace veko {
class IURI;
class ISerializable;
} // namespace veko

namespace qmx2::mediainfo {

// The disk cache of MediaInfo probes: one file per media URI, directly in
// the user's private temporary folder (0700), named "qor_mediainfo" + the
// SHA-256 hex of the URI text and a fixed salt + ".qormediafiletmp".
//
// An entry begins with a magic, a format version and the size and
// modification time of the source file when it was probed, then the
// media-file record. An entry whose source changed, or that cannot be read
// whole, is deleted and counts as missing, so the file is probed again.
// Only local files are cached: their size and time tell a stale entry.
class CMediaFileCache : public veko::CObject {
public:
  static constexpr const char* Extension = ".qormediafiletmp";
  static constexpr const char* NamePrefix = "qor_mediainfo";
  // 24 ASCII characters; entries are found again only while it stays the same.
  static constexpr const char* Salt = "qmx2-mediainfo-cache-v01";
  static constexpr uint32_t Magic = 0x43584D51;  // "QMXC"
  static constexpr int32_t Version = 1;
  // Larger entries are not ours.
  static constexpr int64_t MaxEntryBytes = 16 * 1024 * 1024;

  // The entry's URI for a media URI.
  static veko::P<veko::IURI> mediaFileCacheKey(veko::IURI& mediaURI);

  // Writes the record of the media file for the URI, replacing an older
  // entry; throws the system's error when it cannot.
  void store(veko::IURI& mediaURI, veko::ISerializable& mediaFile);
  // The stored media file, or null when there is no usable entry.
  veko::P<IMediaFile> load(veko::IURI& mediaURI);
};

} // namespace qmx2::mediainfo

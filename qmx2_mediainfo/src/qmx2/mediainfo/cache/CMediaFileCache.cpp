/*
 * Stores probed media files on disk and loads them again while the source file is unchanged. Both
 * directions first take the source's size and modification time, then derive the entry's path from
 * the media URI. store builds header and record in memory before writing the entry; load checks
 * that header field by field before it lets CMediaFile read the record. An entry that fails a
 * check is removed, and the caller gets null.
 */
#include "qmx2/mediainfo/cache/CMediaFileCache.h"

#include <string>

#include "qmx2/mediainfo/cache/win32/CacheFiles.h"
#include "qmx2/mediainfo/model/CMediaFile.h"
#include "vexhash/hashlib/CSHA256.h"
#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CDataInStream.h"
#include "veko/streams/CDataOutStream.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/system/ISystem.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"

namespace qmx2::mediainfo {

using veko::P;
using veko::String;

namespace {

// Magic, version, source size and modification time: 24 bytes before the record.
constexpr int32_t HeaderBytes = 4 + 4 + 8 + 8;

// The empty result for a URI that is no local path makes statSource return false, which ends store
// and load early.
std::string nativePath(veko::IURI& uri) {
  try {
    return veko::uriToPath(uri).toStdString();
  } catch (const veko::CException&) {
    return std::string();  // not a local file
  }
}

std::string memoryBytes(veko::CMemoryIOStream& stream) {
  P<veko::IMemoryBlock> block = stream.getMemoryBlock();
  return std::string(reinterpret_cast<const char*>(block->getData()), static_cast<size_t>(block->getSize()));
}

} // namespace

// The name depends on the URI's text, so two spellings of one file's URI get separate entries.
P<veko::IURI> CMediaFileCache::mediaFileCacheKey(veko::IURI& mediaURI) {
  P<vexhash::hashlib::IHash> hash = vexhash::hashlib::createSHA256();
  hash->update(mediaURI.toString());
  hash->update(String::fromLiteral(Salt));
  String name = String::fromLiteral(NamePrefix) + hash->getDigestHex() + Extension;
  P<veko::IURI> folder = veko::getSystem()->getTempFolder();
  return veko::CURI::create(*folder, veko::CURI(name));
}

void CMediaFileCache::store(veko::IURI& mediaURI, veko::ISerializable& mediaFile) {
  int64_t size = 0;
  int64_t modified = 0;
  if (!cachefiles::statSource(nativePath(mediaURI), size, modified)) return;
  P<veko::CMemoryIOStream> buffer = veko::CMemoryIOStream::create();
  P<veko::CDataOutStream> out = veko::CDataOutStream::create(buffer.get());
  out->writeUInt32(Magic);
  out->writeInt32(Version);
  out->writeInt64(size);
  out->writeInt64(modified);
  // Serializing into memory means that an exception here leaves an existing entry untouched.
  mediaFile.serialize(out.get());
  P<veko::IURI> key = mediaFileCacheKey(mediaURI);
  cachefiles::writeEntry(nativePath(*key), memoryBytes(*buffer));
}

P<IMediaFile> CMediaFileCache::load(veko::IURI& mediaURI) {
  int64_t size = 0;
  int64_t modified = 0;
  if (!cachefiles::statSource(nativePath(mediaURI), size, modified)) return nullptr;
  P<veko::IURI> key = mediaFileCacheKey(mediaURI);
  std::string path = nativePath(*key);
  std::string bytes;
  cachefiles::ReadResult result = cachefiles::readEntry(path, MaxEntryBytes, bytes);
  // Nothing exists to remove, unlike the failures that fall through to removeEntry.
  if (result == cachefiles::ReadResult::Missing) return nullptr;
  if (result == cachefiles::ReadResult::Read && static_cast<int64_t>(bytes.size()) >= HeaderBytes) {
    P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(static_cast<int32_t>(bytes.size()));
    block->assign(bytes.data(), static_cast<int32_t>(bytes.size()));
    P<veko::CMemoryIOStream> stream = veko::CMemoryIOStream::create(block.get(), key.get());
    P<veko::CDataInStream> in = veko::CDataInStream::create(stream.get());
    try {
      // The && chain reads the fields in the order store wrote them and stops at the first
      // mismatch; change both places together.
      if (in->readUInt32() == Magic && in->readInt32() == Version && in->readInt64() == size &&
          in->readInt64() == modified) {
        P<CMediaFile> file = CMediaFile::create();
        file->deserialize(in.get());
        // Bytes left over after the record mean a damaged entry, even if the record itself was
        // readable.
        if (stream->getPosition() == stream->getSize()) return file;
      }
    } catch (const veko::CException&) {
      // A damaged entry: removed below, and the file is probed again.
    }
  }
  cachefiles::removeEntry(path);
  return nullptr;
}

} // namespace qmx2::mediainfo

/*
 * Ties one library use and one MediaInfo handle to the life of an object, and feeds files into
 * that handle. A file is opened by path or pushed through as a stream, after which fields are read
 * by name as text or numbers. The getters pass the handle on unchecked, so callers test isValid
 * first.
 */
#include "qmx2/mediainfo/loader/mediainfo/MediaInfoInstance.h"

#include "veko/containers/CBoxedValue.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/ISeekableStream.h"

namespace qmx2::mediainfo::loader::mediainfo {

namespace {
constexpr int32_t BufferBytes = 1048576;
// MediaInfo may ask to go back: a bound on its seeks keeps a damaged file
// from turning the feed into an endless loop.
constexpr int32_t MaxSeeks = 65536;
} // namespace

MediaInfoInstance::MediaInfoInstance(const veko::P<IMediaInfoLibrary>& lib) : library(lib) {
  if (!library || !library->loadLibrary()) return;
  // Recorded apart from the handle, so that the use is given back even when newInstance yields
  // null.
  acquired = true;
  handle = library->newInstance();
}

MediaInfoInstance::~MediaInfoInstance() {
  // The handle goes first, because giving back the last use unloads the library that must delete
  // it.
  if (handle) library->deleteInstance(handle);
  if (acquired) library->unloadLibrary();
}

bool MediaInfoInstance::openPath(const veko::String& path) {
  return handle && !path.isEmpty() && library->open(handle, path);
}

bool MediaInfoInstance::openStream(veko::ISeekableInStream& stream) {
  // An empty stream holds nothing MediaInfo could read, though it finalises
  // without complaint.
  if (!handle || stream.getSize() == 0) return false;
  veko::P<veko::IMemoryBlock> buffer = veko::CMemoryBlock::create(BufferBytes);
  uint64_t size = static_cast<uint64_t>(stream.getSize());
  library->openBufferInit(handle, size, static_cast<uint64_t>(stream.getPosition()));
  int32_t seeks = 0;
  int32_t n = 0;
  do {
    n = stream.read(buffer->getData(), BufferBytes);
    // A negative result is handled as the end of data; the cast to size_t would otherwise make it
    // a huge count.
    if (n < 0) n = 0;
    size_t status = library->openBufferContinue(handle, buffer->getData(), static_cast<size_t>(n));
    if (status & IMediaInfoLibrary::ContinueFinished) break;
    uint64_t target = library->openBufferContinueGoToGet(handle);
    if (target != IMediaInfoLibrary::NoSeek) {
      // A target equal to size is allowed. The 65536th seek still runs and the next one ends the
      // feed, which is finalised all the same.
      if (target > size || ++seeks > MaxSeeks) break;
      stream.seek(static_cast<int64_t>(target));
      // MediaInfo must be told the new offset after a seek, or it would take the next bytes as
      // following the previous ones.
      library->openBufferInit(handle, size, static_cast<uint64_t>(stream.getPosition()));
    }
  } while (n > 0);
  return library->openBufferFinalize(handle) != 0;
}

veko::String MediaInfoInstance::get(int32_t kind, int32_t number, const char* name) {
  return library->get(handle, kind, static_cast<size_t>(number), veko::String::fromUTF8(name));
}

int32_t MediaInfoInstance::getInt(int32_t kind, int32_t number, const char* name, int32_t defaultValue) {
  return veko::String::toIntOr(get(kind, number, name), defaultValue, 10);
}

double MediaInfoInstance::getDouble(int32_t kind, int32_t number, const char* name) {
  return veko::CDouble::parseOrDefault(get(kind, number, name), 0.0);
}

} // namespace qmx2::mediainfo::loader::mediainfo

#pragma once

#include <cstddef>
#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/text/String.h"

namespace qmx2::mediainfo::loader::mediainfo {

// MediaInfoLib's C interface as the back end calls it. Texts are veko
// strings here; the library's own wide texts are converted inside.
class IMediaInfoLibrary : public virtual veko::IBase {
public:
  // Stream kinds of get.
  static constexpr int32_t KindGeneral = 0;
  static constexpr int32_t KindVideo = 1;
  static constexpr int32_t KindAudio = 2;
  // The bit of openBufferContinue's answer that says MediaInfo has enough.
  static constexpr size_t ContinueFinished = 8;
  // openBufferContinueGoToGet's answer when no seek is wanted.
  static constexpr uint64_t NoSeek = ~uint64_t{0};

  // Takes one use of the library, loading it with the first; false when it
  // cannot be loaded (the use is not taken).
  virtual bool loadLibrary() = 0;
  // Gives back one use; the library is unloaded with the last.
  virtual void unloadLibrary() = 0;

  virtual void* newInstance() = 0;
  virtual void deleteInstance(void* handle) = 0;
  // Opens a file by its native path; false when MediaInfo cannot.
  virtual bool open(void* handle, const veko::String& path) = 0;
  virtual size_t openBufferInit(void* handle, uint64_t size, uint64_t offset) = 0;
  virtual size_t openBufferContinue(void* handle, const uint8_t* buffer, size_t count) = 0;
  virtual uint64_t openBufferContinueGoToGet(void* handle) = 0;
  virtual size_t openBufferFinalize(void* handle) = 0;
  // One field by name (the text, searched by name); empty when absent.
  virtual veko::String get(void* handle, int32_t kind, size_t number, const veko::String& name) = 0;
};

} // namespace qmx2::mediainfo::loader::mediainfo

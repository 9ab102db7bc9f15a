#pragma once

#include "qmx2/mediainfo/loader/mediainfo/IMediaInfoLibrary.h"
#include "veko/base/CObject.h"

namespace qmx2::mediainfo::loader::mediainfo {

// libmediainfo.so.0 bound at run time through MediaInfoLib's own loader
// (MediaInfoDLL.h), which keeps the use count. Its wide texts are wchar_t,
// UTF-32 on Linux, converted here. Callers serialise their use (the
// library lock of the C interface).
class CMediaInfoDll : public veko::CObject, public virtual IMediaInfoLibrary {
public:
  bool loadLibrary() override;
  void unloadLibrary() override;
  void* newInstance() override;
  void deleteInstance(void* handle) override;
  bool open(void* handle, const veko::String& path) override;
  size_t openBufferInit(void* handle, uint64_t size, uint64_t offset) override;
  size_t openBufferContinue(void* handle, const uint8_t* buffer, size_t count) override;
  uint64_t openBufferContinueGoToGet(void* handle) override;
  size_t openBufferFinalize(void* handle) override;
  veko::String get(void* handle, int32_t kind, size_t number, const veko::String& name) override;
};

// The process's binding of the real library.
veko::P<IMediaInfoLibrary> getMediaInfoLibrary();

} // namespace qmx2::mediainfo::loader::mediainfo

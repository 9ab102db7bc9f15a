#pragma once

#include "apesdk/CIO.h"
#include "veko/base/P.h"

namespace veko {
class IStreamBase;
class IURI;
}

namespace qmx2::ape {

// The SDK's byte store over the base library's streams: always the URI it
// was made for (the SDK's names are ignored), opened on the first read,
// write or seek. A write open creates or truncates the target. Without a
// stream Read, Write, Seek and GetSize give -1 (GetPosition 0).
class CApeIo : public APE::CIO {
public:
  explicit CApeIo(const veko::IURI& uri);
  ~CApeIo() override;
  CApeIo(const CApeIo&) = delete;
  CApeIo& operator=(const CApeIo&) = delete;

  int Open(const wchar_t* name, bool openReadOnly = false) override;
  int Close() override;
  int Read(void* buffer, uint32_t bytesToRead, uint32_t* bytesRead) override;
  int Write(const void* buffer, uint32_t bytesToWrite, uint32_t* bytesWritten) override;
  int Seek(int64_t distance, uint32_t moveMode) override;
  int Create(const wchar_t*) override { return 0; }
  int Delete() override { return 0; }
  int SetEOF() override { return 0; }
  int64_t GetPosition() override;
  int64_t GetSize() override;
  int GetName(wchar_t*) override { return 0; }

  bool hasStream() const { return stream != nullptr; }

private:
  veko::P<veko::IURI> uri;
  veko::P<veko::IStreamBase> stream;
};

} // namespace qmx2::ape

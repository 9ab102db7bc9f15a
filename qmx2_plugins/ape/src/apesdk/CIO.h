#pragma once

#include <cstdint>

namespace APE {

// The byte store under the decompressor and the compressor. Results are
// the SDK's codes: 0 success, -1 failure. Positions and sizes are 64-bit.
class CIO {
public:
  // Move modes of Seek, those of the Windows file API.
  enum SeekMode : uint32_t { FileBegin = 0, FileCurrent = 1, FileEnd = 2 };

  virtual ~CIO() = default;
  virtual int Open(const wchar_t* name, bool openReadOnly = false) = 0;
  virtual int Close() = 0;
  virtual int Read(void* buffer, uint32_t bytesToRead, uint32_t* bytesRead) = 0;
  virtual int Write(const void* buffer, uint32_t bytesToWrite, uint32_t* bytesWritten) = 0;
  virtual int Seek(int64_t distance, uint32_t moveMode) = 0;
  virtual int Create(const wchar_t* name) = 0;
  virtual int Delete() = 0;
  virtual int SetEOF() = 0;
  virtual int64_t GetPosition() = 0;
  virtual int64_t GetSize() = 0;
  virtual int GetName(wchar_t* buffer) = 0;
};

} // namespace APE

#pragma once

#include <cstdint>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/streams/IResetableStream.h"

namespace veko {

class IMutex;
class IStreamFactory;

// Gives any input stream markers. While a marker exists, everything read
// from the source is also written to a temporary file, from which reads
// after resetToMarker replay it; past the replayed bytes reading goes on
// from the source. Without markers reads pass straight through. The
// temporary file lives while a marker does, and after the last marker
// goes, until the bytes it still holds for the current position have been
// read again, so giving up a marker never loses data. All operations run
// under one re-entrant lock.
class CResetableInStreamEmulator : public CObject, public virtual IResetableInStream {
public:
  // The emulator's own markers.
  class IMarker : public virtual IStreamMarker {
  public:
    virtual int64_t getPosition() = 0;
    virtual P<IStreamMarker> getBufferMarker() = 0;
  };

  // The stream manager opens the temporary file unless a factory is given.
  CResetableInStreamEmulator(IInStream* source, IStreamFactory* streamFactory = nullptr);
  ~CResetableInStreamEmulator() override;

  static P<CResetableInStreamEmulator> create(IInStream* source, IStreamFactory* streamFactory = nullptr);

  int64_t getPosition() override;
  int64_t getSize() override;
  bool isClosed() override;
  void close() override;
  P<IURI> getURI() override;

  int32_t readFully(void* buffer, int32_t count) override;
  int32_t read(void* buffer, int32_t count) override;
  int32_t readSome(void* buffer, int32_t count) override;
  int32_t skipFully(int32_t count) override;
  int32_t skip(int32_t count) override;
  int32_t skipSome(int32_t count) override;
  bool isEOF() override;

  P<IStreamMarker> createMarker() override;
  // CCastError for a marker of another class; CInvalidArgError for one
  // that was disposed or made by another emulator.
  void resetToMarker(IStreamMarker* marker) override;

  // The temporary file while one exists (for tests and diagnostics).
  P<IURI> getBufferFile();

private:
  class CMarker;
  friend class CMarker;

  enum class Source { Read, Some, Fully };

  void removeMarker(CMarker* marker);
  void releaseBuffer();
  void releaseBufferWhenUnused();
  int32_t replay(uint8_t* buffer, int32_t count);
  void keep(const void* bytes, int32_t count);
  int32_t readOn(void* buffer, int32_t count, Source how);
  int32_t skipOn(int32_t count, Source how);

  P<IMutex> lock;
  P<IInStream> source;
  int64_t position = 0;
  int64_t bufferStart = -1;
  int64_t bufferEnd = 0;
  P<IStreamFactory> streamFactory;
  P<IResetableIOStream> buffer;
  P<IURI> bufferFile;
  std::vector<CMarker*> markers;
  uint8_t scratch[1024];
};

} // namespace veko

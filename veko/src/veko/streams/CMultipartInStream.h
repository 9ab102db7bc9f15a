#pragma once

#include <cstdint>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/streams/IMultipartInStream.h"
#include "veko/streams/ISeekableStream.h"

namespace veko {

// Reads a list of parts, each a slice of another stream, as one seekable
// stream; positions count from the start of the first part. A part's
// stream is positioned when the part becomes current: seeked when it is
// seekable, otherwise skipped forward ("Error make part current. Can't
// skip back" when it is already past the slice). Markers remember the
// position; seeks outside 0 to getSize throw CInvalidArgError. After close
// the parts are given up and every read throws CStreamClosedError.
class CMultipartInStream : public CObject, public virtual ISeekableInStream, public virtual IMultipartInStream {
public:
  class CPart : public CObject {
  public:
    CPart(IInStream* stream, int64_t offset, int64_t length);
    // Positions the stream at p bytes into the slice.
    void activate(int64_t p);
    int32_t read(void* buffer, int32_t count);
    int32_t skip(int32_t count);
    bool isAtEnd();
    // The stream's position relative to the slice.
    int64_t getPartPosition();

    P<IInStream> stream;
    int64_t offset;
    int64_t length;

  private:
    int32_t remaining(int32_t count);
  };

  class CMarker : public CObject, public virtual IStreamMarker {
  public:
    explicit CMarker(int64_t p) : position(p) {}
    void dispose() override {}
    int64_t position;
  };

  CMultipartInStream();
  ~CMultipartInStream() override;
  static P<CMultipartInStream> create();

  virtual int32_t getPartCount();
  virtual P<CPart> getPart(int32_t index);

  void addPart(IInStream* stream, int64_t offset, int64_t length) override;
  void addStream(IInStream* stream) override;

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
  void resetToMarker(IStreamMarker* marker) override;
  void seek(int64_t position) override;
  void seekFromEnd(int64_t offset) override;
  void seekRelative(int64_t offset) override;

private:
  void checkOpen() const;
  void start();
  int32_t transfer(uint8_t* buffer, int32_t count, bool isSkip);

  std::vector<P<CPart>> parts;
  int32_t current = -1;
  bool closed = false;
};

} // namespace veko

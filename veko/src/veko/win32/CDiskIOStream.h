#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "veko/base/CObject.h"
#include "veko/streams/ISeekableStream.h"

namespace veko {
class IMutex;
}

namespace veko::win32 {

// Open arguments of the disk streams.
enum DiskSharingMode : int32_t { ShareNone = 0, ShareRead = 1, ShareReadWrite = 2 };
enum DiskCreationMode : int32_t { OpenExisting = 1, CreateAlways = 2, OpenAlways = 3 };
enum DiskAccess : int32_t { AccessRead = 1, AccessWrite = 2, AccessReadWrite = 3 };

// A local file read and written through one file descriptor. Small reads
// go through a read buffer, so that reading a file a few bytes at a time
// costs no system call per read; writes go straight to the file, and every
// write and seek first gives up what is buffered (the descriptor is moved
// back to the stream's position), so two streams on one file see each
// other's writes as soon as the reader seeks or reads past its buffer.
// Every operation that touches the file runs under the stream's
// re-entrant lock; after close each one throws CStreamClosedError, while
// isClosed and getURI still answer.
//
// Sharing stands in for the Windows share modes through open-file
// advisory locks: each opener holds a shared lock on one byte per right
// it uses (read, write, delete) and one per right it refuses to others; an
// open that uses a refused right, or refuses a right in use, fails with
// the sharing violation (32). Only disk streams honour these locks.
// Delete-on-close unlinks the file when this stream closes.
class CDiskIOStream : public CObject,
                      public virtual ISeekableIOStream,
                      public virtual ISeekableInStream,
                      public virtual ISeekableOutStream,
                      public virtual ISeekableStream {
public:
  class IMarker : public virtual IStreamMarker {
  public:
    virtual int64_t getPosition() = 0;
  };
  class CMarker : public CObject, public virtual IMarker {
  public:
    explicit CMarker(int64_t p) : position(p) {}
    void dispose() override {}
    int64_t getPosition() override { return position; }

  private:
    int64_t position;
  };

  // The file of a "file" URI or a URI without scheme.
  CDiskIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode, int32_t access, bool deleteOnClose);
  // The file at a native path; its URI comes from the path service.
  CDiskIOStream(const String& nativePath, int32_t sharingMode, int32_t creationMode, int32_t access,
                bool deleteOnClose);
  ~CDiskIOStream() override;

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

  void write(const void* buffer, int32_t count) override;
  int32_t writeSome(const void* buffer, int32_t count) override;
  void flush() override;

  P<IStreamMarker> createMarker() override;
  void resetToMarker(IStreamMarker* marker) override;
  void seek(int64_t position) override;
  void seekFromEnd(int64_t offset) override;
  void seekRelative(int64_t offset) override;

private:
  void open(const String& path, int32_t sharingMode, int32_t creationMode, int32_t access, bool deleteOnClose);
  void checkOpen() const;
  void moveTo(int64_t offset, int whence);
  void closeFile() noexcept;
  // Buffered bytes not yet delivered; the descriptor stands after them.
  int32_t buffered() const { return bufferEnd - bufferStart; }
  // Moves the descriptor back to the stream's position and forgets the
  // buffer, before anything that uses the descriptor's own position.
  void dropBuffer();
  // One read(2) into the empty buffer; false at the end of the file.
  bool fillBuffer();

  static constexpr int32_t ReadBufferBytes = 8 * 1024;

  int fd = -1;
  // The descriptor that holds the sharing locks: fd itself when readable.
  int lockFd = -1;
  P<IMutex> lock;
  P<IURI> uri;
  std::string deletePath;
  std::unique_ptr<uint8_t[]> readBuffer;
  int32_t bufferStart = 0;
  int32_t bufferEnd = 0;
};

// The read-only form: an existing file opened for reading.
class CDiskInStream : public CObject, public virtual ISeekableInStream, public virtual ISeekableStream {
public:
  CDiskInStream(IURI& uri, int32_t sharingMode);
  CDiskInStream(const String& nativePath, int32_t sharingMode);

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
  CDiskIOStream stream;
};

// The write-only form.
class CDiskOutStream : public CObject, public virtual ISeekableOutStream, public virtual ISeekableStream {
public:
  CDiskOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode, bool deleteOnClose);
  CDiskOutStream(const String& nativePath, int32_t sharingMode, int32_t creationMode, bool deleteOnClose);

  int64_t getPosition() override;
  int64_t getSize() override;
  bool isClosed() override;
  void close() override;
  P<IURI> getURI() override;

  void write(const void* buffer, int32_t count) override;
  int32_t writeSome(const void* buffer, int32_t count) override;
  void flush() override;

  P<IStreamMarker> createMarker() override;
  void resetToMarker(IStreamMarker* marker) override;
  void seek(int64_t position) override;
  void seekFromEnd(int64_t offset) override;
  void seekRelative(int64_t offset) override;

private:
  CDiskIOStream stream;
};

} // namespace veko::win32

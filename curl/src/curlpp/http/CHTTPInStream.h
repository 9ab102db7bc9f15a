/*
 * Wraps a byte stream behind the same interface. The wrapper keeps no position, size or closed
 * flag of its own, so reading, skipping or closing through it acts on the wrapped stream, and
 * anyone else who holds that stream sees the change.
 */
#pragma once

#include "veko/base/CObject.h"
#include "veko/streams/IInStream.h"

namespace curlpp::http {

// Forwards every operation to the wrapped stream: what the client hands to
// libcurl as a request body.
class CHTTPInStream : public veko::CObject, public virtual veko::IInStream {
public:
  // The stream must not be null, because each method below calls straight through it.
  explicit CHTTPInStream(veko::IInStream* inner);
  int64_t getPosition() override { return inner->getPosition(); }
  int64_t getSize() override { return inner->getSize(); }
  bool isClosed() override { return inner->isClosed(); }
  void close() override { inner->close(); }
  veko::P<veko::IURI> getURI() override { return inner->getURI(); }
  int32_t readFully(void* b, int32_t n) override { return inner->readFully(b, n); }
  int32_t read(void* b, int32_t n) override { return inner->read(b, n); }
  int32_t readSome(void* b, int32_t n) override { return inner->readSome(b, n); }
  int32_t skipFully(int32_t n) override { return inner->skipFully(n); }
  int32_t skip(int32_t n) override { return inner->skip(n); }
  int32_t skipSome(int32_t n) override { return inner->skipSome(n); }
  bool isEOF() override { return inner->isEOF(); }

private:
  veko::P<veko::IInStream> inner;
};

} // namespace curlpp::http

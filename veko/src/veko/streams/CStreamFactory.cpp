/*
 * Turns a null answer to an opening attempt into an exception. Each create method passes its
 * arguments unchanged to the virtual try form of the same kind, then hands the result and the URI
 * to one shared helper. The class keeps no state, so the choice of who opens a stream, and any
 * locking, lie with the subclass.
 */
#include "veko/streams/CStreamFactory.h"

#include "veko/errors/CException.h"
#include "veko/streams/ISeekableStream.h"
#include "veko/uri/IURI.h"

namespace veko {

namespace {

// Returns a non-null stream as it is. The URI serves only to name the missing file in the error;
// exceptions thrown by the try form itself pass through unchanged.
template <class T>
P<T> found(P<T> stream, IURI& uri) {
  if (!stream) throw CFileNotFoundError(&uri);
  return stream;
}

} // namespace

P<IInStream> CStreamFactory::createInStream(IURI& uri, int32_t s) { return found(tryCreateInStream(uri, s), uri); }

P<IResetableInStream> CStreamFactory::createResetableInStream(IURI& uri, int32_t s) {
  return found(tryCreateResetableInStream(uri, s), uri);
}

P<ISeekableInStream> CStreamFactory::createSeekableInStream(IURI& uri, int32_t s) {
  return found(tryCreateSeekableInStream(uri, s), uri);
}

P<IOutStream> CStreamFactory::createOutStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return found(tryCreateOutStream(uri, s, c, d), uri);
}

P<IResetableOutStream> CStreamFactory::createResetableOutStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return found(tryCreateResetableOutStream(uri, s, c, d), uri);
}

P<ISeekableOutStream> CStreamFactory::createSeekableOutStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return found(tryCreateSeekableOutStream(uri, s, c, d), uri);
}

P<IIOStream> CStreamFactory::createIOStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return found(tryCreateIOStream(uri, s, c, d), uri);
}

P<IResetableIOStream> CStreamFactory::createResetableIOStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return found(tryCreateResetableIOStream(uri, s, c, d), uri);
}

P<ISeekableIOStream> CStreamFactory::createSeekableIOStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return found(tryCreateSeekableIOStream(uri, s, c, d), uri);
}

} // namespace veko

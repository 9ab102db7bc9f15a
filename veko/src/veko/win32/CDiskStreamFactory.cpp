/*
 * Turns a URI into a disk stream, or into null when its scheme is not one that disk files use. The
 * public methods differ only in the interface they return: each hands its arguments to one of
 * three helpers, which test the scheme and build the stream. The stream's constructor opens the
 * file, so a failed open arrives as an exception, not as null.
 */
#include "veko/win32/CDiskStreamFactory.h"

#include "veko/streams/CStreamManager.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"
#include "veko/win32/CDiskIOStream.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::win32 {

namespace {

// Tests the scheme alone: a URI with neither scheme nor path passes here, and the stream's
// constructor then throws CFileNotFoundError.
bool serves(IURI& uri) { return !uri.hasScheme() || uri.isScheme(String::fromLatin1("file")); }

P<CDiskInStream> openIn(IURI& uri, int32_t s) {
  return serves(uri) ? makeP<CDiskInStream>(uri, s) : nullptr;
}

P<CDiskOutStream> openOut(IURI& uri, int32_t s, int32_t c, bool d) {
  return serves(uri) ? makeP<CDiskOutStream>(uri, s, c, d) : nullptr;
}

// CDiskIOStream takes its access as an argument, so it is named here; the in and out streams fix
// their own.
P<CDiskIOStream> openIO(IURI& uri, int32_t s, int32_t c, bool d) {
  return serves(uri) ? makeP<CDiskIOStream>(uri, s, c, AccessReadWrite, d) : nullptr;
}

} // namespace

P<IInStream> CDiskStreamFactory::tryCreateInStream(IURI& uri, int32_t s) { return openIn(uri, s); }
P<IResetableInStream> CDiskStreamFactory::tryCreateResetableInStream(IURI& uri, int32_t s) { return openIn(uri, s); }
P<ISeekableInStream> CDiskStreamFactory::tryCreateSeekableInStream(IURI& uri, int32_t s) { return openIn(uri, s); }

P<IOutStream> CDiskStreamFactory::tryCreateOutStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return openOut(uri, s, c, d);
}
P<IResetableOutStream> CDiskStreamFactory::tryCreateResetableOutStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return openOut(uri, s, c, d);
}
P<ISeekableOutStream> CDiskStreamFactory::tryCreateSeekableOutStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return openOut(uri, s, c, d);
}

P<IIOStream> CDiskStreamFactory::tryCreateIOStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return openIO(uri, s, c, d);
}
P<IResetableIOStream> CDiskStreamFactory::tryCreateResetableIOStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return openIO(uri, s, c, d);
}
P<ISeekableIOStream> CDiskStreamFactory::tryCreateSeekableIOStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return openIO(uri, s, c, d);
}

P<CDiskStreamFactory>& createCDiskStreamFactory(P<CDiskStreamFactory>& out) { return createObject(out); }

// The registry starts with the disk stream factory.
P<IStreamManager>& createStreamManagerSingleton(P<IStreamManager>& out) {
  // Cleared first and set only once the factory is added, so an exception in between leaves null,
  // not a manager without disk streams.
  out = nullptr;
  P<CStreamManager> manager;
  createCStreamManager(manager);
  P<CDiskStreamFactory> disk;
  manager->addStreamFactory(createCDiskStreamFactory(disk).get());
  out = manager;
  return out;
}

} // namespace veko::win32

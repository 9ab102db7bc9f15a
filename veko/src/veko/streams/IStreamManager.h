#pragma once

#include <cstdint>

#include "veko/base/P.h"
#include "veko/streams/IStreamFactory.h"

namespace veko {

// The process-wide stream registry: a stream factory that asks its
// registered factories in registration order and hands out the first
// stream one opens.
class IStreamManager : public virtual IStreamFactory {
public:
  // Appends the factory (listed twice when added twice).
  virtual void addStreamFactory(IStreamFactory* factory) = 0;
  // Removes the first entry that is this very object; others are ignored.
  virtual void removeStreamFactory(IStreamFactory* factory) = 0;
};

P<IStreamManager> getStreamManager();

// An input stream for the URI from the registry; CFileNotFoundError when no
// factory opens it.
P<IInStream> openStream(IURI& uri, int32_t sharingMode);
// An output stream for the URI from the registry; CFileNotFoundError when
// no factory opens it.
P<IOutStream> createOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode, bool deleteOnClose);

} // namespace veko

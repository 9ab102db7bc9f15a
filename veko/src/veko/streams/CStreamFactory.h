#pragma once

#include "veko/base/CObject.h"
#include "veko/streams/IStreamFactory.h"

namespace veko {

// Base of stream factories: each throwing form asks its try form and
// throws CFileNotFoundError for the URI when it answers null. Subclasses
// give the nine try forms.
class CStreamFactory : public CObject, public virtual IStreamFactory {
public:
  P<IInStream> createInStream(IURI& uri, int32_t sharingMode) override;
  P<IResetableInStream> createResetableInStream(IURI& uri, int32_t sharingMode) override;
  P<ISeekableInStream> createSeekableInStream(IURI& uri, int32_t sharingMode) override;
  P<IOutStream> createOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode, bool deleteOnClose) override;
  P<IResetableOutStream> createResetableOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                  bool deleteOnClose) override;
  P<ISeekableOutStream> createSeekableOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                bool deleteOnClose) override;
  P<IIOStream> createIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode, bool deleteOnClose) override;
  P<IResetableIOStream> createResetableIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                bool deleteOnClose) override;
  P<ISeekableIOStream> createSeekableIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                              bool deleteOnClose) override;
};

} // namespace veko

#pragma once

#include "veko/streams/CStreamFactory.h"

namespace veko::win32 {

// Opens disk streams for "file" URIs and URIs without a scheme; answers
// null for every other scheme. Input kinds open an existing file for
// reading, output kinds for writing, input-output kinds for both.
class CDiskStreamFactory : public CStreamFactory {
public:
  P<IInStream> tryCreateInStream(IURI& uri, int32_t sharingMode) override;
  P<IResetableInStream> tryCreateResetableInStream(IURI& uri, int32_t sharingMode) override;
  P<ISeekableInStream> tryCreateSeekableInStream(IURI& uri, int32_t sharingMode) override;
  P<IOutStream> tryCreateOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                   bool deleteOnClose) override;
  P<IResetableOutStream> tryCreateResetableOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                     bool deleteOnClose) override;
  P<ISeekableOutStream> tryCreateSeekableOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                   bool deleteOnClose) override;
  P<IIOStream> tryCreateIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode, bool deleteOnClose) override;
  P<IResetableIOStream> tryCreateResetableIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                   bool deleteOnClose) override;
  P<ISeekableIOStream> tryCreateSeekableIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                 bool deleteOnClose) override;
};

} // namespace veko::win32

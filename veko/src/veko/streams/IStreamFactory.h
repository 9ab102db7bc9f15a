#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class IURI;
class IInStream;
class IResetableInStream;
class ISeekableInStream;
class IOutStream;
class IResetableOutStream;
class ISeekableOutStream;
class IIOStream;
class IResetableIOStream;
class ISeekableIOStream;

// Opens streams named by URIs, in pairs per stream kind: the try form
// answers null for a URI the factory does not serve, the other throws
// CFileNotFoundError for it instead. For a URI it serves, both open the
// stream or throw the stream's own error. Input kinds take a sharing mode;
// output and input-output kinds also a creation mode and the
// delete-on-close flag, whose meaning is the factory's.
class IStreamFactory : public virtual IBase {
public:
  virtual P<IInStream> tryCreateInStream(IURI& uri, int32_t sharingMode) = 0;
  virtual P<IInStream> createInStream(IURI& uri, int32_t sharingMode) = 0;
  virtual P<IResetableInStream> tryCreateResetableInStream(IURI& uri, int32_t sharingMode) = 0;
  virtual P<IResetableInStream> createResetableInStream(IURI& uri, int32_t sharingMode) = 0;
  virtual P<ISeekableInStream> tryCreateSeekableInStream(IURI& uri, int32_t sharingMode) = 0;
  virtual P<ISeekableInStream> createSeekableInStream(IURI& uri, int32_t sharingMode) = 0;
  virtual P<IOutStream> tryCreateOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                           bool deleteOnClose) = 0;
  virtual P<IOutStream> createOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode, bool deleteOnClose) = 0;
  virtual P<IResetableOutStream> tryCreateResetableOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                             bool deleteOnClose) = 0;
  virtual P<IResetableOutStream> createResetableOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                          bool deleteOnClose) = 0;
  virtual P<ISeekableOutStream> tryCreateSeekableOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                           bool deleteOnClose) = 0;
  virtual P<ISeekableOutStream> createSeekableOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                        bool deleteOnClose) = 0;
  virtual P<IIOStream> tryCreateIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                         bool deleteOnClose) = 0;
  virtual P<IIOStream> createIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode, bool deleteOnClose) = 0;
  virtual P<IResetableIOStream> tryCreateResetableIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                           bool deleteOnClose) = 0;
  virtual P<IResetableIOStream> createResetableIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                        bool deleteOnClose) = 0;
  virtual P<ISeekableIOStream> tryCreateSeekableIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                         bool deleteOnClose) = 0;
  virtual P<ISeekableIOStream> createSeekableIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                      bool deleteOnClose) = 0;
};

} // namespace veko

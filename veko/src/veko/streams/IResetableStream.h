#pragma once

#include "veko/base/P.h"
#include "veko/streams/IIOStream.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IOutStream.h"
#include "veko/streams/IStreamMarker.h"

namespace veko {

// Streams that can mark a position and return to it. The four interfaces
// declare the same two operations; an implementation gives them one body.
// A stream with markers of its own accepts only its own marker class and
// throws CCastError for any other.
class IResetableStream : public virtual IStreamBase {
public:
  virtual P<IStreamMarker> createMarker() = 0;
  virtual void resetToMarker(IStreamMarker* marker) = 0;
};

class IResetableInStream : public virtual IInStream {
public:
  virtual P<IStreamMarker> createMarker() = 0;
  virtual void resetToMarker(IStreamMarker* marker) = 0;
};

class IResetableOutStream : public virtual IOutStream {
public:
  virtual P<IStreamMarker> createMarker() = 0;
  virtual void resetToMarker(IStreamMarker* marker) = 0;
};

class IResetableIOStream : public virtual IIOStream {
public:
  virtual P<IStreamMarker> createMarker() = 0;
  virtual void resetToMarker(IStreamMarker* marker) = 0;
};

} // namespace veko

#pragma once

#include "qmx2/sources/IEncodeListener.h"
#include "qmx2/sources/IAudioFormat.h"
#include "veko/base/CObject.h"
#include "veko/containers/TFrailArray.h"

namespace qmx2::common {

class IAudioSource;
class IQMXContext;

// Copies a whole audio source into a writer in blocks of two seconds,
// telling its listeners the progress; a listener that answers false stops
// it (not an error). It closes what it used when done, cancelled or
// destroyed; after a failure both ends stay open until it is destroyed.
class CAudioEncoder : public veko::CObject {
public:
  CAudioEncoder(IQMXContext* context, IAudioSource* source, IAudioFormat* format);
  ~CAudioEncoder() override;

  virtual void addListener(IEncodeListener* listener);
  virtual void addListenerOwned(IEncodeListener* listener);
  virtual bool removeListener(IEncodeListener* listener);

  // Throws CQMXError for a source without a valid sample format, found
  // once the source is open and before the writer is opened. True when the
  // whole source was written, false when a listener stopped it.
  bool encode();
  veko::P<IAudioFormat> getFormat() const { return format; }

private:
  bool report(double total, double done);

  veko::TFrailArray<IEncodeListener> listeners;
  veko::P<IAudioSource> source;
  veko::P<IAudioFormat> format;
  veko::P<IQMXContext> context;
};

} // namespace qmx2::common

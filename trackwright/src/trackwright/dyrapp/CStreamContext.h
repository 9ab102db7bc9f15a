#pragma once

#include "qmx2/encoding/CSampleReader.h"
#include "qmx2/sources/IAudioSource.h"
#include "veko/capi/IInstanceWrapper.h"
#include "veko/base/P.h"

namespace dyrapp {

// What the engine gets as the context of a PCM stream: the sample reader
// over the track's source, and the source for its format and duration.
// Freed when the engine lets go of the stream (PcmStreamCallbacks entry 14).
class CStreamContext : public veko::IInstanceWrapper {
public:
  CStreamContext(qmx2::common::CSampleReader* reader, qmx2::common::IAudioSource* source)
      : reader(reader), source(source) {}
  void destroy() override { delete this; }

  qmx2::common::CSampleReader* getReader() const { return reader.get(); }
  qmx2::common::IAudioSource* getSource() const { return source.get(); }

private:
  veko::P<qmx2::common::CSampleReader> reader;
  veko::P<qmx2::common::IAudioSource> source;
};

} // namespace dyrapp

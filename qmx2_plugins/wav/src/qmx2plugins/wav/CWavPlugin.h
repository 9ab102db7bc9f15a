#pragma once

#include "qmx2plugins/common/CMediaPlugin.h"

namespace qmx2plugins::wav {

// qmx2_wav: reads and writes RIFF WAVE files ("wav", "wave").
class CWavPlugin : public CMediaPlugin {
public:
  explicit CWavPlugin(qmx2::common::IQMXContext* context);

  // Opens the file to check it: CQMXError when it is not a readable WAVE
  // file, null when no audio source is asked for.
  veko::P<qmx2::common::ISource> tryCreateSource(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                                 SSourceParams* params) override;
  // Null when no audio writer is asked for; the file is made on open.
  veko::P<qmx2::common::IFormat> tryCreateFormat(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                                 SFormatParams* params) override;
};

} // namespace qmx2plugins::wav

/*
 * Builds parameter records from plain audio values. Passing null to copyParamRecord yields an
 * all-zero record with its size field already set.
 */
#include "qmx2/plugin/ParamRecords.h"

namespace qmx2::common {

IQMXPlugin::SSourceParams makeSourceParams(int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample,
                                           bool keepOpened) {
  IQMXPlugin::SSourceParams p = copyParamRecord<IQMXPlugin::SSourceParams>(nullptr);
  p.keepOpened = keepOpened ? 1 : 0;
  p.sampleRate = sampleRate;
  p.channelCount = channelCount;
  p.bytesPerSample = bytesPerSample;
  return p;
}

IQMXPlugin::SFormatParams makeFormatParams(int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample) {
  // Only three fields are set below, so videoParameters and the reserved words stay 0.
  IQMXPlugin::SFormatParams p = copyParamRecord<IQMXPlugin::SFormatParams>(nullptr);
  p.sampleRate = sampleRate;
  p.channelCount = channelCount;
  p.bytesPerSample = bytesPerSample;
  return p;
}

} // namespace qmx2::common

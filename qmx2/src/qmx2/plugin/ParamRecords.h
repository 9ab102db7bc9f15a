#pragma once

#include <cstring>

#include "qmx2/plugin/IQMXPlugin.h"

namespace qmx2::common {

// The copying rule of the parameter records: the receiver starts from an
// all-zero record of its own size and copies as many bytes as the caller's
// size field says, but nothing at all when that is more than its own size,
// so an older caller's shorter record reads as zero in its missing fields
// and a record claiming more than it can hold is never read past its end.
// The receiver's own size goes into the size field afterwards.
template <class Record>
Record copyParamRecord(const Record* given) {
  Record own;
  std::memset(&own, 0, sizeof own);
  if (given && given->size <= sizeof own) std::memcpy(&own, given, given->size);
  own.size = sizeof own;
  return own;
}

// The records the handler builds for its default operations.
IQMXPlugin::SSourceParams makeSourceParams(int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample,
                                           bool keepOpened);
IQMXPlugin::SFormatParams makeFormatParams(int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample);

} // namespace qmx2::common

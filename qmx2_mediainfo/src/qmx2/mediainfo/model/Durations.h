#pragma once

#include <cstdint>

namespace veko {
class IDataInStream;
}

namespace qmx2::mediainfo {

// Seconds to whole milliseconds, truncated toward zero. A value that is not
// a number, or lies beyond what 64 bits of milliseconds hold, is taken as
// unknown (0): back ends pass numbers read from the outside.
int64_t secondsToMilliseconds(double seconds);
double millisecondsToSeconds(int64_t milliseconds);

// A count read from a record, checked against the bytes still in the
// stream (each element takes at least elementBytes): a negative count or
// one the rest cannot hold is damaged data (CStreamError), found before
// anything is made for it.
int32_t readCheckedCount(veko::IDataInStream& in, int32_t elementBytes);

} // namespace qmx2::mediainfo

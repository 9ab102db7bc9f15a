#include "qmx2/mediainfo/model/Durations.h"

#include <cmath>

#include "veko/errors/CException.h"
#include "veko/streams/IDataInStream.h"

namespace qmx2::mediainfo {

namespace {
// Far inside int64 milliseconds (about 292 million years), and exact as a double.
constexpr double MaxMilliseconds = 9.0e15;
// Without a known size, no record of ours holds more streams than this.
constexpr int64_t MaxCountWithoutSize = 65536;
} // namespace

int64_t secondsToMilliseconds(double seconds) {
  double ms = seconds * 1000.0;
  if (!std::isfinite(ms) || std::fabs(ms) > MaxMilliseconds) return 0;
  return static_cast<int64_t>(ms);
}

double millisecondsToSeconds(int64_t milliseconds) { return static_cast<double>(milliseconds) / 1000.0; }

int32_t readCheckedCount(veko::IDataInStream& in, int32_t elementBytes) {
  int32_t count = in.readInt32();
  int64_t size = in.getSize();
  int64_t position = in.getPosition();
  int64_t limit = (size >= 0 && position >= 0) ? (size - position) / elementBytes : MaxCountWithoutSize;
  if (count < 0 || count > limit) {
    throw veko::CStreamError(veko::String::fromUTF8("Damaged media-file record: stream count out of range."),
                             in.getURI().get());
  }
  return count;
}

} // namespace qmx2::mediainfo

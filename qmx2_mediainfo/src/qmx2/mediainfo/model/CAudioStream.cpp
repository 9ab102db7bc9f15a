/*
 * Keeps the figures of one audio stream and moves them to and from a data stream as a fixed record
 * of 28 bytes. Duration is held in whole milliseconds and converted at the accessors, so a set
 * value of 1.2345 seconds reads back as 1.234.
 */
#include "qmx2/mediainfo/model/CAudioStream.h"

#include "qmx2/mediainfo/model/Durations.h"
#include "veko/streams/IDataInStream.h"
#include "veko/streams/IDataOutStream.h"

namespace qmx2::mediainfo {

veko::P<CAudioStream> CAudioStream::create() { return veko::makeP<CAudioStream>(); }
veko::P<CAudioStream> CAudioStream::create(int32_t index) { return veko::makeP<CAudioStream>(index); }

double CAudioStream::getDuration() { return millisecondsToSeconds(durationMs); }
void CAudioStream::setDuration(double seconds) { durationMs = secondsToMilliseconds(seconds); }

void CAudioStream::serialize(veko::IDataOutStream* out) {
  out->writeInt32(index);
  out->writeInt32(codec);
  out->writeInt64(durationMs);
  out->writeInt32(sampleRate);
  out->writeInt32(channelCount);
  out->writeInt32(bytesPerSample);
}

// Reads must keep the order and widths of serialize, as the record carries no tags.
bool CAudioStream::deserialize(veko::IDataInStream* in) {
  index = in->readInt32();
  codec = in->readInt32();
  durationMs = in->readInt64();
  sampleRate = in->readInt32();
  channelCount = in->readInt32();
  bytesPerSample = in->readInt32();
  return true;
}

} // namespace qmx2::mediainfo

/*
 * Keeps the figures of one video stream and moves them to and from a data stream as a fixed record
 * of 40 bytes. Duration is stored in whole milliseconds, while callers see seconds.
 */
#include "qmx2/mediainfo/model/CVideoStream.h"

#include "qmx2/mediainfo/model/Durations.h"
#include "veko/streams/IDataInStream.h"
#include "veko/streams/IDataOutStream.h"

namespace qmx2::mediainfo {

veko::P<CVideoStream> CVideoStream::create() { return veko::makeP<CVideoStream>(); }
veko::P<CVideoStream> CVideoStream::create(int32_t index) { return veko::makeP<CVideoStream>(index); }

double CVideoStream::getDuration() { return millisecondsToSeconds(durationMs); }
void CVideoStream::setDuration(double seconds) { durationMs = secondsToMilliseconds(seconds); }

// A field added here needs the same place in deserialize and its width in RecordBytes, which
// bounds the stream count on reading.
void CVideoStream::serialize(veko::IDataOutStream* out) {
  out->writeInt32(index);
  out->writeInt32(codec);
  out->writeInt64(durationMs);
  out->writeInt32(width);
  out->writeInt32(height);
  out->writeDouble(aspectNum);
  out->writeDouble(aspectDen);
}

bool CVideoStream::deserialize(veko::IDataInStream* in) {
  index = in->readInt32();
  codec = in->readInt32();
  durationMs = in->readInt64();
  width = in->readInt32();
  height = in->readInt32();
  aspectNum = in->readDouble();
  aspectDen = in->readDouble();
  return true;
}

} // namespace qmx2::mediainfo

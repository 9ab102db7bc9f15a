#pragma once

#include <cstdint>

namespace qmx2::mediainfo::loader::ffmpeg {

// An FFmpeg codec identifier (AVCodecID) as a codec code; MPEG audio
// layer 2 is 5 here.
int32_t codecFromCodecId(int32_t codecId);
// An FFmpeg sample format (AVSampleFormat) as bytes per sample; 0 unknown.
int32_t bytesPerSampleFromSampleFormat(int32_t sampleFormat);
// The display aspect ratio of a picture of width x height with the given
// sample aspect ratio, as one number; 0.0 when any of them is unknown.
double displayAspect(int32_t width, int32_t height, int32_t sarNum, int32_t sarDen);

} // namespace qmx2::mediainfo::loader::ffmpeg

#pragma once

#include <cstdint>

namespace qmx2::mediainfo {

// Container codes answered by IMediaFile::getFormat; values belong to the
// C interface and to the cache record.
enum ContainerFormat : int32_t {
  FormatUnknown = 0,
  FormatMatroska = 1,
  FormatMpeg4 = 2,
  FormatMpegVideo = 3,
  FormatBdav = 4,
  FormatWindowsMedia = 5,
  FormatMpegAudio = 6,
  FormatFlac = 7,
  FormatOgg = 8,
  FormatWave = 9,
  FormatAc3 = 10,
  FormatAiff = 11,
  FormatAmr = 12,
  FormatAdts = 13,
  FormatMonkeysAudio = 14,
};

// Codec codes answered by IStream::getCodecID.
enum CodecCode : int32_t {
  CodecUnknown = 0,
  CodecAvc = 1,
  CodecAac = 2,
  CodecPcm = 3,
  CodecMpegVideo = 4,
  CodecMpegAudio = 5,
  CodecVc1 = 6,
  CodecWma = 7,
  CodecAc3 = 8,
  CodecMpeg4Visual = 9,
  CodecFlac = 10,
  CodecVorbis = 11,
  CodecMpegLayer3 = 12,
  CodecMpegLayer2 = 13,
  CodecAmr = 14,
  CodecOpus = 15,
  CodecJpeg = 16,
};

} // namespace qmx2::mediainfo

/*
 * Translates FFmpeg's codec, sample format and picture shape values into the numbers the media
 * model stores. The functions keep no state, and the FFmpeg loader calls them for each stream it
 * maps. A value they don't know gives CodecUnknown, 0 or 0.0 instead of an error, so one odd
 * stream doesn't end the probe.
 */
#include "qmx2/mediainfo/loader/ffmpeg/CodecMaps.h"

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/samplefmt.h>
}

#include "qmx2/mediainfo/model/MediaCodes.h"

namespace qmx2::mediainfo::loader::ffmpeg {

int32_t codecFromCodecId(int32_t id) {
  // The PCM identifiers from S16LE to LXF, contiguous in every release.
  if (id >= AV_CODEC_ID_PCM_S16LE && id <= AV_CODEC_ID_PCM_LXF) return CodecPcm;
  switch (static_cast<AVCodecID>(id)) {
    case AV_CODEC_ID_H264: return CodecAvc;
    case AV_CODEC_ID_AAC: return CodecAac;
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_MPEG2TS: return CodecMpegVideo;
    case AV_CODEC_ID_MP2: return CodecMpegAudio;
    case AV_CODEC_ID_VC1: return CodecVc1;
    case AV_CODEC_ID_WMAV1:
    case AV_CODEC_ID_WMAV2: return CodecWma;
    case AV_CODEC_ID_AC3: return CodecAc3;
    case AV_CODEC_ID_H263:
    case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_MSMPEG4V1:
    case AV_CODEC_ID_MSMPEG4V2:
    case AV_CODEC_ID_MSMPEG4V3: return CodecMpeg4Visual;
    case AV_CODEC_ID_FLAC: return CodecFlac;
    case AV_CODEC_ID_VORBIS: return CodecVorbis;
    case AV_CODEC_ID_MP3: return CodecMpegLayer3;
    case AV_CODEC_ID_AMR_NB:
    case AV_CODEC_ID_AMR_WB: return CodecAmr;
    case AV_CODEC_ID_OPUS: return CodecOpus;
    case AV_CODEC_ID_MJPEG:
    case AV_CODEC_ID_MJPEGB: return CodecJpeg;
    default: return CodecUnknown;
  }
}

// Packed and planar formats share a case: planar only puts each channel in its own buffer, and the
// sample keeps its size.
int32_t bytesPerSampleFromSampleFormat(int32_t format) {
  switch (static_cast<AVSampleFormat>(format)) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_U8P: return 1;
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P: return 2;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_S32P:
    case AV_SAMPLE_FMT_FLTP: return 4;
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_DBLP: return 8;
    default: return 0;
  }
}

// For 1440x1080 with 4:3 samples this is 5760 / 3240, about 1.778. FFmpeg reports an unset sample
// ratio as 0:1, which gives 0.0 here and not square pixels. The casts come before the products, so
// large sizes can't overflow an int.
double displayAspect(int32_t width, int32_t height, int32_t sarNum, int32_t sarDen) {
  if (width <= 0 || height <= 0 || sarNum <= 0 || sarDen <= 0) return 0.0;
  return (static_cast<double>(width) * sarNum) / (static_cast<double>(height) * sarDen);
}

} // namespace qmx2::mediainfo::loader::ffmpeg

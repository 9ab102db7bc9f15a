/* The media probing library: probes a media file named by a URI through
 * MediaInfo (with its disk cache) or FFmpeg and reads back the container,
 * the duration, six tags and the audio and video streams.
 *
 * Every handle an export returns belongs to the caller, who destroys it
 * with qmx2_mediainfo_handle_destroy (or, from C++, through its virtual
 * destructor). Handles passed in are borrowed. A stream handle keeps its
 * stream alive after the media-file handle it came from is destroyed.
 * Texts are zero-terminated UTF-16. A null or foreign handle gives 0, 0.0
 * or null. */
#ifndef QMX2_MEDIAINFO_H
#define QMX2_MEDIAINFO_H

#include <stdint.h>
#ifdef __cplusplus
#include <cstddef>
#else
#include <stddef.h>
#include <uchar.h>
#endif

#if defined(QMX2_MEDIAINFO_BUILD)
#define QMX2_MEDIAINFO_API __attribute__((visibility("default")))
#else
#define QMX2_MEDIAINFO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Container codes of qmx2_mediainfo_mediafile_getFormat. */
enum {
  QMX2_MEDIAINFO_FORMAT_UNKNOWN = 0,
  QMX2_MEDIAINFO_FORMAT_MATROSKA = 1,
  QMX2_MEDIAINFO_FORMAT_MPEG4 = 2,
  QMX2_MEDIAINFO_FORMAT_MPEG_VIDEO = 3,
  QMX2_MEDIAINFO_FORMAT_BDAV = 4,
  QMX2_MEDIAINFO_FORMAT_WINDOWS_MEDIA = 5,
  QMX2_MEDIAINFO_FORMAT_MPEG_AUDIO = 6,
  QMX2_MEDIAINFO_FORMAT_FLAC = 7,
  QMX2_MEDIAINFO_FORMAT_OGG = 8,
  QMX2_MEDIAINFO_FORMAT_WAVE = 9,
  QMX2_MEDIAINFO_FORMAT_AC3 = 10,
  QMX2_MEDIAINFO_FORMAT_AIFF = 11,
  QMX2_MEDIAINFO_FORMAT_AMR = 12,
  QMX2_MEDIAINFO_FORMAT_ADTS = 13,
  QMX2_MEDIAINFO_FORMAT_MONKEYS_AUDIO = 14
};

/* Codec codes of qmx2_mediainfo_stream_getCodecID. */
enum {
  QMX2_MEDIAINFO_CODEC_UNKNOWN = 0,
  QMX2_MEDIAINFO_CODEC_AVC = 1,
  QMX2_MEDIAINFO_CODEC_AAC = 2,
  QMX2_MEDIAINFO_CODEC_PCM = 3,
  QMX2_MEDIAINFO_CODEC_MPEG_VIDEO = 4,
  QMX2_MEDIAINFO_CODEC_MPEG_AUDIO = 5,
  QMX2_MEDIAINFO_CODEC_VC1 = 6,
  QMX2_MEDIAINFO_CODEC_WMA = 7,
  QMX2_MEDIAINFO_CODEC_AC3 = 8,
  QMX2_MEDIAINFO_CODEC_MPEG4_VISUAL = 9,
  QMX2_MEDIAINFO_CODEC_FLAC = 10,
  QMX2_MEDIAINFO_CODEC_VORBIS = 11,
  QMX2_MEDIAINFO_CODEC_MPEG_LAYER3 = 12,
  QMX2_MEDIAINFO_CODEC_MPEG_LAYER2 = 13,
  QMX2_MEDIAINFO_CODEC_AMR = 14,
  QMX2_MEDIAINFO_CODEC_OPUS = 15,
  QMX2_MEDIAINFO_CODEC_JPEG = 16
};

/* Every handle begins with its table of operations: the C++ virtual
 * destructor's two entries, then destroy. */
typedef struct qmx2_mediainfo_handle qmx2_mediainfo_handle;
typedef struct qmx2_mediainfo_handle_ops {
  void (*complete_destructor)(qmx2_mediainfo_handle* handle);
  void (*deleting_destructor)(qmx2_mediainfo_handle* handle);
  void (*destroy)(qmx2_mediainfo_handle* handle);
} qmx2_mediainfo_handle_ops;
struct qmx2_mediainfo_handle {
  const qmx2_mediainfo_handle_ops* ops;
};

/* A string handle: the handle, then its own zero-terminated UTF-16 copy of
 * the text and the text's length in UTF-16 units. */
typedef struct qmx2_mediainfo_string {
  const qmx2_mediainfo_handle_ops* ops;
  const char16_t* text;
  int32_t length;
} qmx2_mediainfo_string;

/* Object handles: a media file, an audio or a video stream. */
typedef qmx2_mediainfo_handle qmx2_mediainfo_object;

static inline void qmx2_mediainfo_handle_destroy(void* handle) {
  if (handle) ((qmx2_mediainfo_handle*)handle)->ops->destroy((qmx2_mediainfo_handle*)handle);
}

/* Probing, dump and cache extension. The back-end names are "mediainfo"
 * (the default) and "ffmpeg", compared exactly. */
QMX2_MEDIAINFO_API qmx2_mediainfo_object* qmx2_mediainfo_createMediaFile(const char16_t* uri);
QMX2_MEDIAINFO_API qmx2_mediainfo_object* qmx2_mediainfo_createMediaFileEx(const char16_t* uri,
                                                                           const char16_t* backEnd);
QMX2_MEDIAINFO_API qmx2_mediainfo_string* qmx2_mediainfo_fetchMediaInfoForLogging(const char16_t* uri);
QMX2_MEDIAINFO_API qmx2_mediainfo_string* qmx2_mediainfo_getMediaFileCacheExtension(void);

/* Media-file getters. */
QMX2_MEDIAINFO_API double qmx2_mediainfo_mediafile_getDuration(qmx2_mediainfo_object* mediaFile);
QMX2_MEDIAINFO_API int qmx2_mediainfo_mediafile_getFormat(qmx2_mediainfo_object* mediaFile);
QMX2_MEDIAINFO_API qmx2_mediainfo_string* qmx2_mediainfo_mediafile_getAlbumName(qmx2_mediainfo_object* mediaFile);
QMX2_MEDIAINFO_API qmx2_mediainfo_string* qmx2_mediainfo_mediafile_getArtistName(qmx2_mediainfo_object* mediaFile);
QMX2_MEDIAINFO_API qmx2_mediainfo_string* qmx2_mediainfo_mediafile_getTrackName(qmx2_mediainfo_object* mediaFile);
QMX2_MEDIAINFO_API qmx2_mediainfo_string* qmx2_mediainfo_mediafile_getTrackPosition(qmx2_mediainfo_object* mediaFile);
QMX2_MEDIAINFO_API qmx2_mediainfo_string* qmx2_mediainfo_mediafile_getGenre(qmx2_mediainfo_object* mediaFile);
QMX2_MEDIAINFO_API qmx2_mediainfo_string* qmx2_mediainfo_mediafile_getRecordedDate(qmx2_mediainfo_object* mediaFile);
/* Null when the container has no usual extension. */
QMX2_MEDIAINFO_API qmx2_mediainfo_string* qmx2_mediainfo_mediafile_getCommonFileExtension(
    qmx2_mediainfo_object* mediaFile);
QMX2_MEDIAINFO_API int qmx2_mediainfo_mediafile_getAudioStreamCount(qmx2_mediainfo_object* mediaFile);
QMX2_MEDIAINFO_API int qmx2_mediainfo_mediafile_getVideoStreamCount(qmx2_mediainfo_object* mediaFile);
/* Null for an index outside 0 to count - 1. */
QMX2_MEDIAINFO_API qmx2_mediainfo_object* qmx2_mediainfo_mediafile_getAudioStream(qmx2_mediainfo_object* mediaFile,
                                                                                int index);
QMX2_MEDIAINFO_API qmx2_mediainfo_object* qmx2_mediainfo_mediafile_getVideoStream(qmx2_mediainfo_object* mediaFile,
                                                                                int index);

/* Stream getters: stream_ for audio and video streams alike. */
QMX2_MEDIAINFO_API int qmx2_mediainfo_stream_getCodecID(qmx2_mediainfo_object* stream);
QMX2_MEDIAINFO_API int qmx2_mediainfo_stream_getIndex(qmx2_mediainfo_object* stream);
QMX2_MEDIAINFO_API double qmx2_mediainfo_stream_getDuration(qmx2_mediainfo_object* stream);
QMX2_MEDIAINFO_API int qmx2_mediainfo_audiostream_getSampleRate(qmx2_mediainfo_object* stream);
QMX2_MEDIAINFO_API int qmx2_mediainfo_audiostream_getChannelCount(qmx2_mediainfo_object* stream);
QMX2_MEDIAINFO_API int qmx2_mediainfo_audiostream_getBytesPerSample(qmx2_mediainfo_object* stream);
QMX2_MEDIAINFO_API int qmx2_mediainfo_videostream_getWidth(qmx2_mediainfo_object* stream);
QMX2_MEDIAINFO_API int qmx2_mediainfo_videostream_getHeight(qmx2_mediainfo_object* stream);
QMX2_MEDIAINFO_API double qmx2_mediainfo_videostream_getDisplayAspectNum(qmx2_mediainfo_object* stream);
/* Always 1.0: the numerator carries the whole ratio. */
QMX2_MEDIAINFO_API double qmx2_mediainfo_videostream_getDisplayAspectDen(qmx2_mediainfo_object* stream);

#ifdef __cplusplus
}
#endif

#endif /* QMX2_MEDIAINFO_H */

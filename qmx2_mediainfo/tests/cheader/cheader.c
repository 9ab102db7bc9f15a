/* A C host of the library: the public header compiles as C11, and handles,
 * string layout and destroy work from C. */
#define _POSIX_C_SOURCE 200809L
#include "qmx2_mediainfo.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int failures = 0;

/* Counts a failed check and goes on, so one run reports them all; the do-while makes the macro a
   single statement. */
#define EXPECT(condition)                                              \
  do {                                                                 \
    if (!(condition)) {                                                \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                      \
    }                                                                  \
  } while (0)

/* WAV numbers are little-endian: 8000 = 0x1F40 goes out as 40 1F. */
static void put16(FILE* f, unsigned v) {
  fputc((int)(v & 0xFF), f);
  fputc((int)((v >> 8) & 0xFF), f);
}

static void put32(FILE* f, unsigned long v) {
  put16(f, (unsigned)(v & 0xFFFF));
  put16(f, (unsigned)(v >> 16));
}

/* One second of 16-bit mono silence at 8000 Hz. */
static void writeWav(const char* path) {
  FILE* f = fopen(path, "wb");
  /* 8000 samples of 2 bytes each. */
  unsigned long dataBytes = 16000;
  unsigned long i;
  fwrite("RIFF", 1, 4, f);
  /* The RIFF size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
     data chunk's header make 36, and 16000 more give 16036. */
  put32(f, 36 + dataBytes);
  fwrite("WAVEfmt ", 1, 8, f);
  put32(f, 16);
  put16(f, 1);
  put16(f, 1);
  put32(f, 8000);
  /* Bytes per second, 8000 samples times 2 bytes; the next value is the bytes per sample frame. */
  put32(f, 16000);
  put16(f, 2);
  put16(f, 16);
  fwrite("data", 1, 4, f);
  put32(f, dataBytes);
  for (i = 0; i < dataBytes; ++i) fputc(0, f);
  fclose(f);
}

/* True when the handle is not null, has the same length and characters, and its text is
   zero-terminated beyond that length; an empty ascii matches only a string of length 0. */
static int equalsAscii(const qmx2_mediainfo_string* s, const char* ascii) {
  size_t i;
  size_t n = strlen(ascii);
  if (!s || s->length != (int32_t)n) return 0;
  for (i = 0; i < n; ++i)
    if (s->text[i] != (char16_t)ascii[i]) return 0;
  return s->text[n] == 0;
}

/* The terminator is copied before the loop tests it, so out needs room for one more unit than
   ascii has characters. */
static void toUtf16(const char* ascii, char16_t* out) {
  while ((*out++ = (char16_t)(unsigned char)*ascii++) != 0) {
  }
}

int main(void) {
  char folder[] = "/tmp/qmx2mi-c-XXXXXX";
  char path[256];
  char uriText[300];
  char16_t uri[300];
  qmx2_mediainfo_string* extension;
  qmx2_mediainfo_object* file;

  /* 2 tells a failed setup from failed checks, which give 1. */
  if (!mkdtemp(folder)) return 2;
  snprintf(path, sizeof path, "%s/silence.wav", folder);
  snprintf(uriText, sizeof uriText, "file://%s", path);
  toUtf16(uriText, uri);
  writeWav(path);

  extension = qmx2_mediainfo_getMediaFileCacheExtension();
  EXPECT(equalsAscii(extension, ".qormediafiletmp"));
  qmx2_mediainfo_handle_destroy(extension);

  EXPECT(qmx2_mediainfo_createMediaFile(NULL) == NULL);
  EXPECT(qmx2_mediainfo_createMediaFileEx(uri, u"FFmpeg") == NULL);

  file = qmx2_mediainfo_createMediaFileEx(uri, u"ffmpeg");
  EXPECT(file != NULL);
  if (file) {
    /* Taken from the file while it lives, then read after the file is destroyed: a stream handle
       has a life of its own. */
    qmx2_mediainfo_object* audio = qmx2_mediainfo_mediafile_getAudioStream(file, 0);
    qmx2_mediainfo_string* album = qmx2_mediainfo_mediafile_getAlbumName(file);
    EXPECT(fabs(qmx2_mediainfo_mediafile_getDuration(file) - 1.0) < 0.01);
    EXPECT(qmx2_mediainfo_mediafile_getFormat(file) == QMX2_MEDIAINFO_FORMAT_UNKNOWN);
    EXPECT(qmx2_mediainfo_mediafile_getAudioStreamCount(file) == 1);
    EXPECT(equalsAscii(album, ""));
    qmx2_mediainfo_handle_destroy(album);
    qmx2_mediainfo_handle_destroy(file);
    EXPECT(audio != NULL);
    EXPECT(qmx2_mediainfo_stream_getCodecID(audio) == QMX2_MEDIAINFO_CODEC_PCM);
    EXPECT(qmx2_mediainfo_audiostream_getSampleRate(audio) == 8000);
    EXPECT(qmx2_mediainfo_audiostream_getBytesPerSample(audio) == 2);
    qmx2_mediainfo_handle_destroy(audio);
  }

  /* rmdir removes only an empty folder, so the file goes first. */
  unlink(path);
  rmdir(folder);
  return failures == 0 ? 0 : 1;
}

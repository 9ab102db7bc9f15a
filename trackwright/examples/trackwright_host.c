/* trackwright_host: how a host loads and drives libtrackwright.so.
 *   trackwright_host info FILE       duration of an audio file
 *   trackwright_host encode IN OUT   encodes IN to OUT (by OUT's extension) with a progress bar
 * Only trackwright.h is used. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "trackwright.h"

/* UTF-8 to UTF-16 for the paths given on the command line (BMP and pairs). */
static char16_t* widen(const char* text) {
  size_t length = strlen(text);
  char16_t* out = calloc(length + 1, sizeof(char16_t));
  size_t n = 0;
  const unsigned char* p = (const unsigned char*)text;
  while (out && *p) {
    unsigned long c = *p++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3Fu >> more;
    while (more-- > 0 && (*p & 0xC0) == 0x80) c = (c << 6) | (*p++ & 0x3F);
    if (c >= 0x10000) {
      c -= 0x10000;
      out[n++] = (char16_t)(0xD800 + (c >> 10));
      out[n++] = (char16_t)(0xDC00 + (c & 0x3FF));
    } else {
      out[n++] = (char16_t)c;
    }
  }
  return out;
}

static void printLastError(const char* what) {
  TRACKWRIGHT_Handle* message = TRACKWRIGHT_GetLastErrorMessage();
  fprintf(stderr, "%s failed", what);
  if (message) {
    const char16_t* text = TRACKWRIGHT_StringHandle_GetText(message);
    fputs(": ", stderr);
    for (; text && *text; ++text) fputc(*text < 128 ? (int)*text : '?', stderr);
    TRACKWRIGHT_Handle_Destroy(message);
  }
  fputc('\n', stderr);
}

static uint8_t progressBar(double progress, int32_t reserved) {
  (void)reserved;
  int filled = (int)(progress * 40.0 + 0.5);
  fprintf(stderr, "\r[%-40.*s] %3d%%", filled, "########################################", (int)(progress * 100.0 + 0.5));
  if (progress >= 1.0) fputc('\n', stderr);
  return 1;
}

static TRACKWRIGHT_Handle* openSource(const char* path) {
  char16_t* uri = widen(path);
  TRACKWRIGHT_Handle* source = TRACKWRIGHT_CreateAudioSourceFromURI(uri, 44100, 2, 2, 0);
  free(uri);
  if (!source) printLastError("opening the source");
  return source;
}

static int info(const char* path) {
  TRACKWRIGHT_Handle* source = openSource(path);
  if (!source) return 1;
  printf("%s: %.3f s\n", path, TRACKWRIGHT_AudioSource_GetDuration(source));
  TRACKWRIGHT_Handle_Destroy(source);
  return 0;
}

static int encode(const char* in, const char* out) {
  TRACKWRIGHT_Handle* source = openSource(in);
  if (!source) return 1;
  char16_t* target = widen(out);
  TRACKWRIGHT_Handle* format = TRACKWRIGHT_CreateAudioFormatFromURI(target, 44100, 2, 2, 0.0, 0, 0, 0);
  free(target);
  int rc = 1;
  if (!format) {
    printLastError("making the writer");
  } else {
    TRACKWRIGHT_Handle* encoder = TRACKWRIGHT_CreateAudioEncoder(source, format);
    if (!encoder) {
      printLastError("making the encoder");
    } else {
      TRACKWRIGHT_AudioEncoder_SetCallback(encoder, progressBar);
      rc = TRACKWRIGHT_AudioEncoder_Encode(encoder);
      if (rc != 0) printLastError("encoding");
      TRACKWRIGHT_Handle_Destroy(encoder);
    }
    TRACKWRIGHT_Handle_Destroy(format);
  }
  TRACKWRIGHT_Handle_Destroy(source);
  return rc;
}

int main(int argc, char** argv) {
  if (argc < 3 || (strcmp(argv[1], "encode") == 0 && argc < 4)) {
    fprintf(stderr, "usage: %s info FILE | encode IN OUT\n", argv[0]);
    return 2;
  }
  if (TRACKWRIGHT_OnBeforeStartup() == TRACKWRIGHT_ERR_OTHER_INSTANCE) fputs("another instance runs\n", stderr);
  if (TRACKWRIGHT_InitStartup() != 0) {
    printLastError("start-up");
    return 1;
  }
  int rc = 2;
  if (strcmp(argv[1], "info") == 0) rc = info(argv[2]);
  else if (strcmp(argv[1], "encode") == 0) rc = encode(argv[2], argv[3]);
  else fprintf(stderr, "unknown command: %s\n", argv[1]);
  TRACKWRIGHT_DeInitAll();
  return rc;
}

/* A host built against an installed prefix alone: it links the four
 * libraries and makes a real call into each.  Usage: consumer FILE.wav */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cuebridge.h"
#include "listbridge.h"
#include "qmx2_mediainfo.h"
#include "trackwright.h"

/* "file://" + an absolute ASCII path, as UTF-16. */
static char16_t* fileUri(const char* path) {
  const char* scheme = "file://";
  size_t length = strlen(scheme) + strlen(path);
  /* calloc zeroes the extra unit, which therefore already terminates the text. */
  char16_t* uri = calloc(length + 1, sizeof(char16_t));
  if (!uri) return NULL;
  size_t n = 0;
  for (const char* p = scheme; *p; ++p) uri[n++] = (char16_t)*p;
  /* Without the unsigned char step a byte such as 0xE9 could be sign-extended to 0xFFE9 where char
     is signed. */
  for (const char* p = path; *p; ++p) uri[n++] = (char16_t)(unsigned char)*p;
  return uri;
}

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] != '/') {
    fprintf(stderr, "usage: %s /absolute/file.wav\n", argv[0]);
    return 2;
  }
  char16_t* uri = fileUri(argv[1]);
  if (!uri) return 1;
  /* Failures are counted instead of ending the run, so one broken library does not hide the result
     of the next. */
  int failures = 0;

  TRACKWRIGHT_OnBeforeStartup();
  if (TRACKWRIGHT_InitStartup() != 0) {
    fputs("trackwright: start-up failed\n", stderr);
    failures++;
  } else {
    TRACKWRIGHT_Handle* list = TRACKWRIGHT_getValidCodecExtensions(TRACKWRIGHT_MEDIA_AUDIO);
    int32_t extensions = TRACKWRIGHT_getExtensionCount(list);
    TRACKWRIGHT_Handle_Destroy(list);
    TRACKWRIGHT_Handle* source = TRACKWRIGHT_CreateAudioSourceFromURI(uri, 44100, 2, 2, 0);
    /* A source that could not be opened gets -1.0, which the duration checks below also count as
       failed. */
    double seconds = source ? TRACKWRIGHT_AudioSource_GetDuration(source) : -1.0;
    TRACKWRIGHT_Handle_Destroy(source);
    printf("trackwright: %.3f s, %d extensions\n", seconds, (int)extensions);
    if (!source || seconds <= 0.0) {
      TRACKWRIGHT_Handle* message = TRACKWRIGHT_GetLastErrorMessage();
      const char16_t* text = message ? TRACKWRIGHT_StringHandle_GetText(message) : NULL;
      fputs("trackwright: opening the source failed: ", stderr);
      /* The message is UTF-16; units outside ASCII print as '?', so a surrogate pair shows as two. */
      for (; text && *text; ++text) fputc(*text < 128 ? (int)*text : '?', stderr);
      fputc('\n', stderr);
      TRACKWRIGHT_Handle_Destroy(message);
    }
    /* Source and extension problems together add a single failure, whichever of them occurred. */
    if (!source || seconds <= 0.0 || extensions <= 0) failures++;
  }
  TRACKWRIGHT_DeInitAll();

  qmx2_mediainfo_object* media = qmx2_mediainfo_createMediaFile(uri);
  printf("qmx2_mediainfo: %.3f s\n", media ? qmx2_mediainfo_mediafile_getDuration(media) : -1.0);
  if (!media) failures++;
  qmx2_mediainfo_handle_destroy(media);

  int types = listbridge_PlaylistFactory_getSupportedFileTypesCount();
  printf("listbridge: %d file types\n", types);
  if (types <= 0) failures++;

  cuebridge_sheet* sheet = cuebridge_createCueSheet();
  printf("cuebridge: %d files\n", sheet ? cuebridge_CueSheet_getFileCount(sheet) : -1);
  if (!sheet) failures++;
  cuebridge_destroy(sheet);

  free(uri);
  /* The count is reduced to 0 or 1, keeping it apart from the usage code 2. */
  return failures == 0 ? 0 : 1;
}

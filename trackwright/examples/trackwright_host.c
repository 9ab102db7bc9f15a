/* trackwright_host: how a host loads and drives libtrackwright.so.
 *   trackwright_host info FILE       duration of an audio file
 *   trackwright_host encode IN OUT   encodes IN to OUT (by OUT's extension) with a progress bar
 *   trackwright_host play FILE       plays FILE on the default output device (the null device when there is none)
 *   trackwright_host tags FILE [field=value ...]
 *                                    sets the given fields (title, artist, album, albumartist, track, year,
 *                                    genre, comment), stores them, and prints the tag and its pictures
 * FILE may be a path or a URI. Only trackwright.h is used. */
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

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

/* A path becomes an absolute file URI, its bytes percent-encoded where a
 * URI may not hold them; a text with "://" is taken as a URI already. */
static char16_t* uriOf(const char* path) {
  if (strstr(path, "://")) return widen(path);
  char folder[PATH_MAX] = "";
  if (path[0] != '/' && !getcwd(folder, sizeof folder)) return NULL;
  size_t length = strlen(folder) + strlen(path) + 2;
  char* absolute = malloc(length);
  char* encoded = malloc(length * 3 + 8);
  if (!absolute || !encoded) {
    free(absolute);
    free(encoded);
    return NULL;
  }
  snprintf(absolute, length, "%s%s%s", folder, folder[0] ? "/" : "", path);
  strcpy(encoded, "file://");
  char* out = encoded + strlen(encoded);
  for (const unsigned char* p = (const unsigned char*)absolute; *p; ++p) {
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || strchr("/-._~", *p))
      *out++ = (char)*p;
    else
      out += sprintf(out, "%%%02X", *p);
  }
  *out = 0;
  char16_t* uri = widen(encoded);
  free(absolute);
  free(encoded);
  return uri;
}

/* UTF-16 to UTF-8 on stdout. */
static void printText(const char16_t* text) {
  for (; text && *text; ++text) {
    unsigned long c = *text;
    if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) c = 0x10000 + ((c - 0xD800) << 10) + (*++text - 0xDC00);
    if (c < 0x80) {
      putchar((int)c);
    } else if (c < 0x800) {
      putchar((int)(0xC0 | (c >> 6)));
      putchar((int)(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      putchar((int)(0xE0 | (c >> 12)));
      putchar((int)(0x80 | ((c >> 6) & 0x3F)));
      putchar((int)(0x80 | (c & 0x3F)));
    } else {
      putchar((int)(0xF0 | (c >> 18)));
      putchar((int)(0x80 | ((c >> 12) & 0x3F)));
      putchar((int)(0x80 | ((c >> 6) & 0x3F)));
      putchar((int)(0x80 | (c & 0x3F)));
    }
  }
}

/* Prints a text handle and frees it. */
static void printHandle(TRACKWRIGHT_Handle* text) {
  printText(TRACKWRIGHT_StringHandle_GetText(text));
  TRACKWRIGHT_Handle_Destroy(text);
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
  char16_t* uri = uriOf(path);
  if (!uri) return NULL;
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
  char16_t* target = uriOf(out);
  if (!target) {
    TRACKWRIGHT_Handle_Destroy(source);
    return 1;
  }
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

/* The player reports from its playback thread; main waits for "stopped". */
static pthread_mutex_t playLock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t playChanged = PTHREAD_COND_INITIALIZER;
static int playStopped = 0;
static int lastSecond = -1;

static void onPlayer(double duration, double position, int32_t state) {
  pthread_mutex_lock(&playLock);
  if (state == 2) {
    playStopped = 1;
    pthread_cond_broadcast(&playChanged);
  } else if ((int)position != lastSecond) {
    lastSecond = (int)position;
    fprintf(stderr, "\r%6.1f / %.1f s", position, duration);
  }
  pthread_mutex_unlock(&playLock);
}

static int play(const char* path) {
  char16_t* uri = uriOf(path);
  if (!uri) return 1;
  TRACKWRIGHT_Handle* player = TRACKWRIGHT_CreatePlayerFromURI(uri);
  free(uri);
  if (!player) {
    printLastError("making the player");
    return 1;
  }
  int rc = TRACKWRIGHT_Player_SetCallback(player, onPlayer);
  if (rc == 0) rc = TRACKWRIGHT_Player_Play(player);
  if (rc != 0) {
    printLastError("playing");
  } else {
    /* The end is reported by the player; the deadline only guards a
     * player that never reports. */
    struct timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 24 * 3600;
    pthread_mutex_lock(&playLock);
    int waited = 0;
    while (!playStopped && waited != ETIMEDOUT) waited = pthread_cond_timedwait(&playChanged, &playLock, &deadline);
    pthread_mutex_unlock(&playLock);
    fputc('\n', stderr);
    puts(playStopped ? "stopped" : "no end reported");
    rc = playStopped ? 0 : 1;
  }
  TRACKWRIGHT_Player_Stop(player);
  TRACKWRIGHT_Handle_Destroy(player);
  return rc;
}

typedef TRACKWRIGHT_Handle* (*TagGetter)(TRACKWRIGHT_Handle*);
typedef void (*TagSetter)(TRACKWRIGHT_Handle*, const char16_t*);
static const struct {
  const char* name;
  TagGetter get;
  TagSetter set;
} tagFields[] = {
    {"title", TRACKWRIGHT_FileTag_GetTitle, TRACKWRIGHT_FileTag_SetTitle},
    {"artist", TRACKWRIGHT_FileTag_GetArtist, TRACKWRIGHT_FileTag_SetArtist},
    {"album", TRACKWRIGHT_FileTag_GetAlbum, TRACKWRIGHT_FileTag_SetAlbum},
    {"albumartist", TRACKWRIGHT_FileTag_GetAlbumArtist, TRACKWRIGHT_FileTag_SetAlbumArtist},
    {"track", TRACKWRIGHT_FileTag_GetTrackNumber, TRACKWRIGHT_FileTag_SetTrackNumber},
    {"year", TRACKWRIGHT_FileTag_GetYear, TRACKWRIGHT_FileTag_SetYear},
    {"genre", TRACKWRIGHT_FileTag_GetGenre, TRACKWRIGHT_FileTag_SetGenre},
    {"comment", TRACKWRIGHT_FileTag_GetComment, TRACKWRIGHT_FileTag_SetComment},
};
#define TAG_FIELD_COUNT (sizeof tagFields / sizeof tagFields[0])

static int setTagField(TRACKWRIGHT_Handle* tag, const char* assignment) {
  const char* equals = strchr(assignment, '=');
  for (size_t i = 0; equals && i < TAG_FIELD_COUNT; ++i) {
    if (strlen(tagFields[i].name) == (size_t)(equals - assignment) &&
        strncmp(tagFields[i].name, assignment, (size_t)(equals - assignment)) == 0) {
      char16_t* value = widen(equals + 1);
      if (!value) return 1;
      tagFields[i].set(tag, value);
      free(value);
      return 0;
    }
  }
  fprintf(stderr, "not a field=value: %s\n", assignment);
  return 1;
}

static int tags(const char* path, int count, char** assignments) {
  char16_t* uri = uriOf(path);
  if (!uri) return 1;
  TRACKWRIGHT_Handle* tag = TRACKWRIGHT_CreateFileTag(uri);
  free(uri);
  if (!tag) {
    printLastError("reading the tag");
    return 1;
  }
  int rc = 0;
  for (int i = 0; i < count && rc == 0; ++i) rc = setTagField(tag, assignments[i]);
  if (rc == 0 && count > 0 && TRACKWRIGHT_StoreFileTag(tag) != TRACKWRIGHT_OK) {
    printLastError("storing the tag");
    rc = 1;
  }
  if (rc == 0) {
    for (size_t i = 0; i < TAG_FIELD_COUNT; ++i) {
      printf("%s: ", tagFields[i].name);
      printHandle(tagFields[i].get(tag));
      putchar('\n');
    }
    int32_t pictures = TRACKWRIGHT_FileTag_GetCoverArtWorkCount(tag);
    printf("pictures: %d\n", pictures);
    for (int32_t i = 0; i < pictures; ++i) {
      TRACKWRIGHT_Handle* art = TRACKWRIGHT_FileTag_GetCoverArtWorkByIndex(tag, i);
      if (!art) continue;
      TRACKWRIGHT_Handle* data = TRACKWRIGHT_CoverArt_GetData(art);
      printf("  %d: type %d, ", i, TRACKWRIGHT_CoverArt_GetType(art));
      printHandle(TRACKWRIGHT_CoverArt_GetMimeType(art));
      printf(", %lld bytes\n", (long long)TRACKWRIGHT_MemoryBlock_GetSize(data));
      TRACKWRIGHT_Handle_Destroy(data);
      TRACKWRIGHT_Handle_Destroy(art);
    }
  }
  TRACKWRIGHT_Handle_Destroy(tag);
  return rc;
}

int main(int argc, char** argv) {
  if (argc < 3 || (strcmp(argv[1], "encode") == 0 && argc < 4)) {
    fprintf(stderr, "usage: %s info FILE | encode IN OUT | play FILE | tags FILE [field=value ...]\n", argv[0]);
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
  else if (strcmp(argv[1], "play") == 0) rc = play(argv[2]);
  else if (strcmp(argv[1], "tags") == 0) rc = tags(argv[2], argc - 3, argv + 3);
  else fprintf(stderr, "unknown command: %s\n", argv[1]);
  TRACKWRIGHT_DeInitAll();
  return rc;
}

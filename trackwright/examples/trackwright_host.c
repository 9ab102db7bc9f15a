/* trackwright_host: how a host loads and drives libtrackwright.so.
 *   trackwright_host info FILE       duration and sample format of an audio file
 *   trackwright_host encode [--rate HZ] [--channels N] [--bits N] IN OUT
 *                                    encodes IN to OUT (by OUT's extension), in IN's own rate,
 *                                    channels and bit depth where OUT's format holds them
 *   trackwright_host play FILE       plays FILE on the default output device (the null device when there is none)
 *   trackwright_host tags FILE [field=value ...]
 *                                    sets the given fields (title, artist, album, albumartist, track, year,
 *                                    genre, comment), stores them, and prints the tag and its pictures
 * Options: --quiet (no progress), --help, --version. FILE may be a path or a
 * URI. Exit codes: 0 success, 1 failure, 2 usage; an encode stopped by
 * SIGINT, SIGTERM or SIGHUP leaves no file and ends by that signal. The sample format of a
 * source is read with libqmx2_mediainfo.so; whether the player has an
 * output device is asked of PortAudio, which the library plays through;
 * the rest goes through trackwright.h. */
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <portaudio.h>

#include "qmx2_mediainfo.h"
#include "trackwright.h"

#ifndef TRACKWRIGHT_HOST_VERSION
#define TRACKWRIGHT_HOST_VERSION "unknown"
#endif

enum { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

/* The media kind of writers in TRACKWRIGHT_getValidCodecExtensions. */
enum { MEDIA_AUDIO_FORMAT = 16 };

static const char* const usageText =
    "usage: trackwright_host [--quiet] COMMAND ...\n"
    "  info FILE                       duration and sample format of an audio file\n"
    "  encode [OPTIONS] IN OUT         encode IN to OUT, the format chosen by OUT's extension\n"
    "      --rate HZ                   sample rate of OUT (default: IN's where OUT's format holds it)\n"
    "      --channels N                channel count of OUT, 1 to 8 (default: IN's)\n"
    "      --bits N                    bits per sample, 8, 16, 24 or 32 (default: IN's)\n"
    "  play FILE                       play FILE on the default output device\n"
    "  tags FILE [FIELD=VALUE ...]     set and store tag fields, then print the tag\n"
    "      fields: title, artist, album, albumartist, track, year, genre, comment\n"
    "      (track: NUMBER or NUMBER/TOTAL; year: up to four digits; an empty value clears)\n"
    "  --quiet, -q                     no progress display\n"
    "  --help, -h                      this text\n"
    "  --version                       the version\n"
    "FILE, IN and OUT are local files (paths or file URIs).\n"
    "Exit codes: 0 success, 1 failure, 2 usage.\n";

static int showProgress = 0;
/* The progress line is open on stderr: a message first ends it. */
static int progressLineOpen = 0;
static pthread_mutex_t outputLock = PTHREAD_MUTEX_INITIALIZER;

static void endProgressLine(void) {
  if (!progressLineOpen) return;
  fputc('\n', stderr);
  progressLineOpen = 0;
}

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

/* UTF-16 as UTF-8 on a stream. */
static void printText(FILE* stream, const char16_t* text) {
  for (; text && *text; ++text) {
    unsigned long c = *text;
    if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) c = 0x10000 + ((c - 0xD800) << 10) + (*++text - 0xDC00);
    if (c < 0x80) {
      fputc((int)c, stream);
    } else if (c < 0x800) {
      fputc((int)(0xC0 | (c >> 6)), stream);
      fputc((int)(0x80 | (c & 0x3F)), stream);
    } else if (c < 0x10000) {
      fputc((int)(0xE0 | (c >> 12)), stream);
      fputc((int)(0x80 | ((c >> 6) & 0x3F)), stream);
      fputc((int)(0x80 | (c & 0x3F)), stream);
    } else {
      fputc((int)(0xF0 | (c >> 18)), stream);
      fputc((int)(0x80 | ((c >> 12) & 0x3F)), stream);
      fputc((int)(0x80 | ((c >> 6) & 0x3F)), stream);
      fputc((int)(0x80 | (c & 0x3F)), stream);
    }
  }
}

/* Prints a text handle on stdout and frees it. */
static void printHandle(TRACKWRIGHT_Handle* text) {
  printText(stdout, TRACKWRIGHT_StringHandle_GetText(text));
  TRACKWRIGHT_Handle_Destroy(text);
}

static int isWordChar(char16_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

/* The library's texts may start with the name of the class that raised
 * them ("CPlayer::init could not ...", "CWavSource: ..."): a user has no
 * use for it. A class name is C, a capital and a lower-case letter on. */
static const char16_t* withoutClassName(const char16_t* text) {
  if (!text || text[0] != 'C' || !(text[1] >= 'A' && text[1] <= 'Z')) return text;
  const char16_t* p = text + 1;
  int lower = 0;
  for (;;) {
    for (; isWordChar(*p); ++p) lower |= *p >= 'a' && *p <= 'z';
    if (p[0] == ':' && p[1] == ':' && isWordChar(p[2])) {
      p += 2;
      continue;
    }
    break;
  }
  if (*p == ':') ++p;
  if (!lower || *p != ' ') return text;
  while (*p == ' ') ++p;
  return *p ? p : text;
}

/* "trackwright_host: WHAT 'PATH': CAUSE" on stderr, the cause being the
 * given library message, else the given text. */
static int failWith(const char* what, const char* path, TRACKWRIGHT_Handle* message, const char* cause) {
  pthread_mutex_lock(&outputLock);
  endProgressLine();
  fprintf(stderr, "trackwright_host: %s", what);
  if (path) fprintf(stderr, " '%s'", path);
  const char16_t* text = message ? withoutClassName(TRACKWRIGHT_StringHandle_GetText(message)) : NULL;
  if (text && *text) {
    fputs(": ", stderr);
    printText(stderr, text);
  } else {
    fprintf(stderr, ": %s", cause ? cause : "unknown error");
  }
  fputc('\n', stderr);
  if (message) TRACKWRIGHT_Handle_Destroy(message);
  pthread_mutex_unlock(&outputLock);
  return EXIT_FAILED;
}

/* The same with the library's last error as the cause (or the given text
 * when there is none). */
static int fail(const char* what, const char* path, const char* cause) {
  return failWith(what, path, cause ? NULL : TRACKWRIGHT_GetLastErrorMessage(), cause);
}

static int usageError(const char* problem, const char* detail) {
  fprintf(stderr, "trackwright_host: %s%s%s\n", problem, detail ? ": " : "", detail ? detail : "");
  fputs("Try 'trackwright_host --help'.\n", stderr);
  return EXIT_USAGE;
}

/* The signal that asked an encode to stop, 0 while none did. */
static volatile sig_atomic_t stopSignal = 0;

static void onStopSignal(int signalNumber) { stopSignal = signalNumber; }

/* An encode stopped by a signal is cancelled through its progress
 * callback, so the library removes what it had written; the program then
 * ends by that signal as it would have without the handler. A second
 * signal ends it at once. */
static void catchStopSignals(void) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = onStopSignal;
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, NULL);
  sigaction(SIGTERM, &action, NULL);
  sigaction(SIGHUP, &action, NULL);
}

static void endByStopSignal(void) {
  if (!stopSignal) return;
  int signalNumber = stopSignal;
  TRACKWRIGHT_DeInitAll();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

static uint8_t progressBar(double progress, int32_t reserved) {
  (void)reserved;
  if (stopSignal) return 0;
  if (!showProgress) return 1;
  if (progress < 0.0) progress = 0.0;
  if (progress > 1.0) progress = 1.0;
  int filled = (int)(progress * 40.0 + 0.5);
  pthread_mutex_lock(&outputLock);
  fprintf(stderr, "\r[%-40.*s] %3d%%", filled, "########################################", (int)(progress * 100.0 + 0.5));
  progressLineOpen = 1;
  if (progress >= 1.0) endProgressLine();
  pthread_mutex_unlock(&outputLock);
  return 1;
}

/* The sample format of a file as the media probe reads it; zeros where it
 * cannot tell. */
typedef struct {
  int rate, channels, bytes;
} Format;

static Format probeFormat(const char16_t* uri) {
  static const char16_t mediainfo[] = u"mediainfo";
  static const char16_t ffmpeg[] = u"ffmpeg";
  const char16_t* backEnds[] = {mediainfo, ffmpeg};
  Format found = {0, 0, 0};
  for (size_t i = 0; i < 2 && found.rate == 0; ++i) {
    qmx2_mediainfo_object* file = qmx2_mediainfo_createMediaFileEx(uri, backEnds[i]);
    if (!file) continue;
    qmx2_mediainfo_object* stream =
        qmx2_mediainfo_mediafile_getAudioStreamCount(file) > 0 ? qmx2_mediainfo_mediafile_getAudioStream(file, 0) : NULL;
    if (stream) {
      Format f = {qmx2_mediainfo_audiostream_getSampleRate(stream), qmx2_mediainfo_audiostream_getChannelCount(stream),
                  qmx2_mediainfo_audiostream_getBytesPerSample(stream)};
      if (f.rate > 0 && f.rate <= 768000 && f.channels > 0 && f.channels <= 8) found = f;
      qmx2_mediainfo_handle_destroy(stream);
    }
    qmx2_mediainfo_handle_destroy(file);
  }
  /* Decoders of lossy formats hand out float or 64-bit samples: 16 bits
   * then, as for a depth the probe does not know. */
  if (found.bytes < 1 || found.bytes > 4) found.bytes = 2;
  return found;
}

/* What each written format holds at most, and the rates its codec takes
 * (a list ended by 0; none for a format of any rate up to maxRate). A
 * writer given another rate would pick one of its own. */
static const int mp3Rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 0};
static const int opusRates[] = {8000, 12000, 16000, 24000, 48000, 0};
static const int aacRates[] = {7350, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000, 0};
static const struct {
  const char* extension;
  const char* name;
  int maxBytes, maxChannels, maxRate;
  const int* rates;
} writerLimits[] = {{"wav", "WAVE", 4, 8, 768000, NULL},  {"flac", "FLAC", 3, 8, 655350, NULL},
                    {"ape", "Monkey's Audio", 3, 2, 768000, NULL}, {"mp3", "MP3", 4, 2, 48000, mp3Rates},
                    {"ogg", "Ogg Vorbis", 4, 8, 192000, NULL}, {"oga", "Ogg Vorbis", 4, 8, 192000, NULL},
                    {"opus", "Opus", 4, 2, 48000, opusRates}, {"m4a", "AAC", 4, 8, 96000, aacRates},
                    {"wma", "WMA", 4, 2, 48000, NULL}};

static const char* extensionOf(const char* path) {
  const char* slash = strrchr(path, '/');
  const char* dot = strrchr(path, '.');
  return dot && (!slash || dot > slash + 1) ? dot + 1 : "";
}

/* Whether the format of the extension holds the rate; when not, the rates
 * it holds as the cause of the refusal. */
static int holdsRate(const char* extension, int rate, char* cause, size_t size) {
  for (size_t i = 0; i < sizeof writerLimits / sizeof writerLimits[0]; ++i) {
    if (strcasecmp(writerLimits[i].extension, extension) != 0) continue;
    const int* rates = writerLimits[i].rates;
    int held = rates ? 0 : rate <= writerLimits[i].maxRate;
    for (; rates && *rates; ++rates) held |= *rates == rate;
    if (held) return 1;
    if (writerLimits[i].rates) {
      int n = snprintf(cause, size, "%s holds the sample rates", writerLimits[i].name);
      for (rates = writerLimits[i].rates; *rates && n > 0 && (size_t)n < size; ++rates)
        n += snprintf(cause + n, size - (size_t)n, "%s %d", rates == writerLimits[i].rates ? "" : ",", *rates);
      if (n > 0 && (size_t)n < size) snprintf(cause + n, size - (size_t)n, " Hz, not %d Hz", rate);
    } else {
      snprintf(cause, size, "%s holds sample rates up to %d Hz, not %d Hz", writerLimits[i].name,
               writerLimits[i].maxRate, rate);
    }
    return 0;
  }
  return 1;
}

static void fitToWriter(Format* format, const char* extension) {
  for (size_t i = 0; i < sizeof writerLimits / sizeof writerLimits[0]; ++i) {
    if (strcasecmp(writerLimits[i].extension, extension) != 0) continue;
    if (format->bytes > writerLimits[i].maxBytes) format->bytes = writerLimits[i].maxBytes;
    if (format->channels > writerLimits[i].maxChannels) format->channels = writerLimits[i].maxChannels;
  }
}

/* The extensions the library writes, "a, b, c", in a buffer of the caller;
 * whether the given one is among them. */
static int writableExtensions(const char* extension, char* list, size_t size) {
  int found = 0;
  list[0] = 0;
  TRACKWRIGHT_Handle* extensions = TRACKWRIGHT_getValidCodecExtensions(MEDIA_AUDIO_FORMAT);
  int32_t count = extensions ? TRACKWRIGHT_getExtensionCount(extensions) : 0;
  for (int32_t i = 0; i < count; ++i) {
    TRACKWRIGHT_Handle* name = TRACKWRIGHT_getExtension(extensions, i);
    const char16_t* text = name ? TRACKWRIGHT_StringHandle_GetText(name) : NULL;
    char ascii[32];
    size_t n = 0;
    for (; text && *text && n + 1 < sizeof ascii; ++text) ascii[n++] = *text < 128 ? (char)*text : '?';
    ascii[n] = 0;
    if (n > 0 && strstr(list, ascii) == NULL && strlen(list) + n + 3 < size) {
      if (list[0]) strcat(list, ", ");
      strcat(list, ascii);
    }
    if (n > 0 && strcasecmp(ascii, extension) == 0) found = 1;
    if (name) TRACKWRIGHT_Handle_Destroy(name);
  }
  if (extensions) TRACKWRIGHT_Handle_Destroy(extensions);
  return found;
}

static int contentMatchesName(const char* path);

/* A local file that opens but holds no audio the probe or the library can
 * read (a text file named ".mp3") is said to be no audio file; the
 * library's own error stands for anything else. */
static TRACKWRIGHT_Handle* openSource(const char* path, const char16_t* uri, Format format, int probed) {
  TRACKWRIGHT_Handle* source = TRACKWRIGHT_CreateAudioSourceFromURI(uri, format.rate, format.channels, format.bytes, 0);
  if (source) return source;
  struct stat info;
  int readable = !strstr(path, "://") && stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, R_OK) == 0;
  if (readable && !contentMatchesName(path)) {
    char cause[200];
    snprintf(cause, sizeof cause, "it is no audio file: its content is not that of a '%s' file", extensionOf(path));
    fail("cannot open", path, cause);
  } else if (readable && !probed) {
    fail("cannot open", path, "it is no audio file: no audio stream was found in it");
  } else {
    fail("cannot open", path, NULL);
  }
  return NULL;
}

static int info(const char* path) {
  char16_t* uri = uriOf(path);
  if (!uri) return fail("cannot open", path, strerror(errno));
  Format format = probeFormat(uri);
  Format read = {format.rate ? format.rate : 44100, format.channels ? format.channels : 2, format.bytes};
  TRACKWRIGHT_Handle* source = openSource(path, uri, read, format.rate != 0);
  free(uri);
  if (!source) return EXIT_FAILED;
  double duration = TRACKWRIGHT_AudioSource_GetDuration(source);
  TRACKWRIGHT_Handle_Destroy(source);
  if (duration < 0.0) return fail("cannot read", path, NULL);
  printf("%s: %.3f s", path, duration);
  if (format.rate)
    printf(", %d Hz, %d channel%s, %d bits", format.rate, format.channels, format.channels == 1 ? "" : "s",
           format.bytes * 8);
  putchar('\n');
  return EXIT_OK;
}

/* Paths of one existing file (also through a link). */
static int sameFile(const char* a, const char* b) {
  struct stat first, second;
  if (stat(a, &first) != 0 || stat(b, &second) != 0) return 0;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

static int encode(const char* in, const char* out, Format wanted) {
  if (!strstr(in, "://") && !strstr(out, "://") && sameFile(in, out))
    return fail("cannot encode", in, "the output is the input file itself");
  char16_t* source16 = uriOf(in);
  char16_t* target16 = uriOf(out);
  if (!source16 || !target16) {
    free(source16);
    free(target16);
    return fail("cannot encode", in, strerror(errno));
  }
  /* The source's own format unless an option says otherwise, within what
   * the target holds; 44.1 kHz stereo where the probe cannot tell. */
  const char* extension = extensionOf(out);
  char rateCause[256];
  if (wanted.rate && !holdsRate(extension, wanted.rate, rateCause, sizeof rateCause)) {
    free(source16);
    free(target16);
    return fail("cannot write", out, rateCause);
  }
  Format own = probeFormat(source16);
  Format format = {wanted.rate ? wanted.rate : own.rate ? own.rate : 44100,
                   wanted.channels ? wanted.channels : own.channels ? own.channels : 2,
                   wanted.bytes ? wanted.bytes : own.bytes};
  Format fitted = format;
  fitToWriter(&fitted, extension);
  if (!wanted.bytes) format.bytes = fitted.bytes;
  if (!wanted.channels) format.channels = fitted.channels;

  int rc = EXIT_FAILED;
  TRACKWRIGHT_Handle* source = NULL;
  TRACKWRIGHT_Handle* encoder = NULL;
  struct stat existing;
  const int isFolder = !strstr(out, "://") && stat(out, &existing) == 0 && S_ISDIR(existing.st_mode);
  TRACKWRIGHT_Handle* target = NULL;
  if (isFolder)
    fail("cannot write", out, "it is a folder; name the output file, for example with .flac at its end");
  else
    target = TRACKWRIGHT_CreateAudioFormatFromURI(target16, format.rate, format.channels, format.bytes, 0.0, 0, 0, 0);
  if (!target && !isFolder) {
    /* Taken first: the look-up of the extensions clears it. */
    TRACKWRIGHT_Handle* why = TRACKWRIGHT_GetLastErrorMessage();
    char writable[512];
    if (writableExtensions(extension, writable, sizeof writable)) {
      failWith("cannot write", out, why, "unknown error");
      why = NULL;
    } else {
      char cause[640];
      if (extension[0])
        snprintf(cause, sizeof cause, "no writer for '%s' files; the extensions that can be written are %s", extension,
                 writable[0] ? writable : "(none)");
      else
        snprintf(cause, sizeof cause, "the name has no extension to choose the format by; the extensions that can be written are %s",
                 writable[0] ? writable : "(none)");
      fail("cannot write", out, cause);
    }
    if (why) TRACKWRIGHT_Handle_Destroy(why);
  } else if (target) {
    source = openSource(in, source16, format, own.rate != 0);
  }
  if (source) {
    encoder = TRACKWRIGHT_CreateAudioEncoder(source, target);
    if (!encoder) fail("cannot encode", in, NULL);
  }
  if (encoder) {
    TRACKWRIGHT_AudioEncoder_SetCallback(encoder, progressBar);
    if (stopSignal) {
      /* Stopped before the encode began: nothing was written. */
    } else if (TRACKWRIGHT_AudioEncoder_Encode(encoder) == 0) {
      if (!stopSignal) rc = EXIT_OK;
    } else {
      fail("encoding failed for", out, NULL);
    }
    TRACKWRIGHT_Handle_Destroy(encoder);
  }
  if (target) TRACKWRIGHT_Handle_Destroy(target);
  if (source) TRACKWRIGHT_Handle_Destroy(source);
  free(source16);
  free(target16);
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
  } else if (showProgress && (int)position != lastSecond) {
    lastSecond = (int)position;
    pthread_mutex_lock(&outputLock);
    fprintf(stderr, "\r%6.1f / %.1f s", position, duration);
    progressLineOpen = 1;
    pthread_mutex_unlock(&outputLock);
  }
  pthread_mutex_unlock(&playLock);
}

/* Whether the player finds an output device: as the library chooses it, the
 * default output device of PortAudio's ALSA or JACK interface that takes at
 * least one of the formats the library tries. Without one the library plays
 * to a silent device. */
static int takesAFormat(PaDeviceIndex device, int maxChannels) {
  static const double rates[] = {8000, 9600, 11025, 12000, 16000, 22050, 24000,
                                 32000, 44100, 48000, 88200, 96000, 192000};
  static const PaSampleFormat formats[] = {paInt8, paInt16, paInt24, paInt32};
  for (int channels = 1; channels <= maxChannels; ++channels)
    for (size_t f = 0; f < sizeof formats / sizeof formats[0]; ++f)
      for (size_t r = 0; r < sizeof rates / sizeof rates[0]; ++r) {
        PaStreamParameters output = {device, channels, formats[f], 0, NULL};
        if (Pa_IsFormatSupported(NULL, &output, rates[r]) == paFormatIsSupported) return 1;
      }
  return 0;
}

static int hasOutputDevice(void) {
  if (Pa_Initialize() != paNoError) return 0;
  static const PaHostApiTypeId interfaces[] = {paALSA, paJACK};
  int found = 0;
  for (size_t i = 0; i < sizeof interfaces / sizeof interfaces[0] && !found; ++i) {
    PaHostApiIndex index = Pa_HostApiTypeIdToHostApiIndex(interfaces[i]);
    const PaHostApiInfo* api = index >= 0 ? Pa_GetHostApiInfo(index) : NULL;
    if (!api || api->defaultOutputDevice == paNoDevice) continue;
    const PaDeviceInfo* device = Pa_GetDeviceInfo(api->defaultOutputDevice);
    found = device && device->maxOutputChannels > 0 && takesAFormat(api->defaultOutputDevice, device->maxOutputChannels);
  }
  Pa_Terminate();
  return found;
}

static int play(const char* path) {
  char16_t* uri = uriOf(path);
  if (!uri) return fail("cannot open", path, strerror(errno));
  /* Opened first for the reason when it cannot be; the player plays it in
   * the device's format. */
  Format device = {44100, 2, 2};
  TRACKWRIGHT_Handle* source = openSource(path, uri, device, 1);
  free(uri);
  if (!source) return EXIT_FAILED;
  double duration = TRACKWRIGHT_AudioSource_GetDuration(source);
  TRACKWRIGHT_Handle* player = TRACKWRIGHT_CreatePlayerFromAudioSource(source);
  if (!player) {
    TRACKWRIGHT_Handle_Destroy(source);
    return fail("cannot play", path, NULL);
  }
  int rc = TRACKWRIGHT_Player_SetCallback(player, onPlayer);
  if (rc == 0 && !hasOutputDevice()) {
    pthread_mutex_lock(&outputLock);
    fputs("trackwright_host: no audio output device could be opened; playing to the silent device\n", stderr);
    pthread_mutex_unlock(&outputLock);
  }
  if (rc == 0) rc = TRACKWRIGHT_Player_Play(player);
  if (rc != 0) {
    rc = fail("cannot play", path, NULL);
  } else {
    /* The player ends by itself at the end of the source, also on a device
     * that reports no progress; the deadline only guards against a player
     * that never reports. */
    struct timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += (time_t)(duration > 0.0 ? duration : 0.0) + 120;
    pthread_mutex_lock(&playLock);
    int waited = 0;
    while (!playStopped && waited != ETIMEDOUT) waited = pthread_cond_timedwait(&playChanged, &playLock, &deadline);
    pthread_mutex_unlock(&playLock);
    pthread_mutex_lock(&outputLock);
    endProgressLine();
    pthread_mutex_unlock(&outputLock);
    if (playStopped) {
      puts("stopped");
      rc = EXIT_OK;
    } else {
      rc = fail("playing did not end", path, "the player reported no end");
    }
  }
  TRACKWRIGHT_Player_Stop(player);
  TRACKWRIGHT_Handle_Destroy(player);
  TRACKWRIGHT_Handle_Destroy(source);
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

static int findTagField(const char* assignment) {
  const char* equals = strchr(assignment, '=');
  for (size_t i = 0; equals && i < TAG_FIELD_COUNT; ++i) {
    if (strlen(tagFields[i].name) == (size_t)(equals - assignment) &&
        strncmp(tagFields[i].name, assignment, (size_t)(equals - assignment)) == 0)
      return (int)i;
  }
  return -1;
}

/* The first bytes of each tagged format, so that no tag of one format is
 * written into a file of another that only carries its name. */
static size_t id3Size(const unsigned char* b, size_t n) {
  if (n < 10 || memcmp(b, "ID3", 3) != 0) return 0;
  return 10 + (((size_t)(b[6] & 0x7F) << 21) | ((size_t)(b[7] & 0x7F) << 14) | ((size_t)(b[8] & 0x7F) << 7) |
               (size_t)(b[9] & 0x7F));
}

static int contentMatchesName(const char* path) {
  unsigned char b[4096];
  FILE* file = fopen(path, "rb");
  if (!file) return 1; /* the library says why it cannot be read */
  size_t n = fread(b, 1, sizeof b, file);
  fclose(file);
  const char* e = extensionOf(path);
  size_t skip = id3Size(b, n);
  const unsigned char* after = skip + 4 <= n ? b + skip : NULL;
  if (!strcasecmp(e, "mp3")) return skip > 0 || (n >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0);
  if (!strcasecmp(e, "flac")) return after && memcmp(after, "fLaC", 4) == 0;
  if (!strcasecmp(e, "ape")) return after && memcmp(after, "MAC ", 4) == 0;
  if (!strcasecmp(e, "ogg") || !strcasecmp(e, "oga") || !strcasecmp(e, "opus")) return n >= 4 && !memcmp(b, "OggS", 4);
  if (!strcasecmp(e, "m4a") || !strcasecmp(e, "m4b") || !strcasecmp(e, "mp4")) return n >= 8 && !memcmp(b + 4, "ftyp", 4);
  if (!strcasecmp(e, "wma") || !strcasecmp(e, "asf"))
    return n >= 8 && !memcmp(b, "\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8);
  if (!strcasecmp(e, "wav")) return n >= 12 && (!memcmp(b, "RIFF", 4) || !memcmp(b, "RF64", 4)) && !memcmp(b + 8, "WAVE", 4);
  return 1;
}

/* Whether the value fits its field: track and year are numbers (a track
 * also "N/TOTAL"); an empty value clears any field. */
static int validTagValue(const char* field, const char* value) {
  int isTrack = !strcmp(field, "track");
  if (!isTrack && strcmp(field, "year") != 0) return 1;
  if (!*value) return 1;
  const char* p = value;
  size_t digits = strspn(p, "0123456789");
  if (digits == 0 || digits > 4) return 0;
  p += digits;
  if (isTrack && *p == '/') {
    ++p;
    digits = strspn(p, "0123456789");
    if (digits == 0 || digits > 4) return 0;
    p += digits;
  }
  return *p == 0;
}

static int sameText(const char16_t* a, const char16_t* b) {
  for (; a && b && *a && *a == *b; ++a, ++b) {}
  return (a ? *a : 0) == (b ? *b : 0);
}

static int tags(const char* path, int count, char** assignments) {
  for (int i = 0; i < count; ++i) {
    int field = findTagField(assignments[i]);
    if (field < 0 && strchr(assignments[i], '=') && strchr(assignments[i], '=') != assignments[i]) {
      char problem[300];
      snprintf(problem, sizeof problem,
               "unknown field '%.*s' (the fields are title, artist, album, albumartist, track, year, genre, comment)",
               (int)(strchr(assignments[i], '=') - assignments[i]) > 64 ? 64 : (int)(strchr(assignments[i], '=') - assignments[i]),
               assignments[i]);
      return usageError(problem, assignments[i]);
    }
    if (field < 0) return usageError("not a field=value", assignments[i]);
    if (!validTagValue(tagFields[field].name, strchr(assignments[i], '=') + 1)) {
      char problem[64];
      snprintf(problem, sizeof problem, "not a valid %s (%s)", tagFields[field].name,
               !strcmp(tagFields[field].name, "track") ? "a number, or NUMBER/TOTAL" : "a year of up to four digits");
      return usageError(problem, assignments[i]);
    }
  }
  if (!strstr(path, "://")) {
    struct stat info;
    if (stat(path, &info) != 0) return fail("cannot read the tags of", path, strerror(errno));
    if (!S_ISREG(info.st_mode)) return fail("cannot read the tags of", path, "not a regular file");
    if (!contentMatchesName(path)) {
      char cause[200];
      snprintf(cause, sizeof cause, "its content is not a '%s' file", extensionOf(path));
      return fail("cannot read the tags of", path, cause);
    }
  }
  char16_t* uri = uriOf(path);
  if (!uri) return fail("cannot read the tags of", path, strerror(errno));
  /* The library's tags also read and write Monkey's Audio files, which it
   * leaves out of the types it names as tagged. */
  if (!TRACKWRIGHT_UriSupportsFileTags(uri) && strcasecmp(extensionOf(path), "ape") != 0) {
    free(uri);
    return fail("cannot read the tags of", path, "files of this type carry no tags");
  }
  TRACKWRIGHT_Handle* tag = TRACKWRIGHT_CreateFileTag(uri);
  if (!tag) {
    free(uri);
    return fail("cannot read the tags of", path, NULL);
  }
  int rc = EXIT_OK;
  for (int i = 0; i < count; ++i) {
    const char* equals = strchr(assignments[i], '=');
    char16_t* value = widen(equals + 1);
    if (!value) {
      rc = fail("cannot set tags of", path, strerror(errno));
      break;
    }
    tagFields[findTagField(assignments[i])].set(tag, value);
    free(value);
  }
  if (rc == EXIT_OK && count > 0 && TRACKWRIGHT_StoreFileTag(tag) != TRACKWRIGHT_OK) rc = fail("cannot store the tags of", path, NULL);
  /* The file is read again: a field its tag format has no room for (an
   * album artist in a WAVE file) is dropped by the save, and the user is
   * told which. */
  int printable = rc == EXIT_OK;
  if (rc == EXIT_OK && count > 0) {
    printable = 0;
    TRACKWRIGHT_Handle* stored = TRACKWRIGHT_CreateFileTag(uri);
    if (!stored) {
      rc = fail("cannot read back the tags of", path, NULL);
    } else {
      TRACKWRIGHT_Handle_Destroy(tag);
      tag = stored;
      char dropped[160] = "";
      for (int i = 0; i < count; ++i) {
        int field = findTagField(assignments[i]);
        char16_t* wanted = widen(strchr(assignments[i], '=') + 1);
        TRACKWRIGHT_Handle* now = tagFields[field].get(tag);
        int kept = sameText(wanted, now ? TRACKWRIGHT_StringHandle_GetText(now) : NULL);
        if (now) TRACKWRIGHT_Handle_Destroy(now);
        free(wanted);
        if (!kept && !strstr(dropped, tagFields[field].name)) {
          if (dropped[0]) strcat(dropped, ", ");
          strcat(dropped, tagFields[field].name);
        }
      }
      printable = 1;
      if (dropped[0]) {
        char cause[256];
        snprintf(cause, sizeof cause, "the file's tag format cannot hold %s; the other fields are stored", dropped);
        rc = fail("cannot store every field in", path, cause);
      }
    }
  }
  free(uri);
  if (printable) {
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

/* A whole number within low and high, or -1. */
static long numberIn(const char* text, long low, long high) {
  char* end = NULL;
  errno = 0;
  long value = strtol(text, &end, 10);
  if (errno || !end || *end || end == text || value < low || value > high) return -1;
  return value;
}

int main(int argc, char** argv) {
  int quiet = 0;
  Format wanted = {0, 0, 0};
  char* words[4];
  int wordCount = 0;
  int tagStart = -1;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    /* After "tags FILE" every word is a field assignment. */
    if (tagStart < 0 && wordCount == 2 && strcmp(words[0], "tags") == 0) tagStart = i;
    if (tagStart >= 0) break;
    if (!strcmp(a, "--help") || !strcmp(a, "-h")) {
      fputs(usageText, stdout);
      return EXIT_OK;
    }
    if (!strcmp(a, "--version")) {
      printf("trackwright_host %s\n", TRACKWRIGHT_HOST_VERSION);
      return EXIT_OK;
    }
    if (!strcmp(a, "--quiet") || !strcmp(a, "-q")) {
      quiet = 1;
    } else if (!strcmp(a, "--rate") || !strcmp(a, "--channels") || !strcmp(a, "--bits")) {
      if (i + 1 >= argc) return usageError("a value is missing after", a);
      const char* value = argv[++i];
      long n = !strcmp(a, "--rate")       ? numberIn(value, 1000, 768000)
               : !strcmp(a, "--channels") ? numberIn(value, 1, 8)
                                          : numberIn(value, 8, 32);
      if (n < 0 || (!strcmp(a, "--bits") && n % 8 != 0)) return usageError("not a valid value for", a);
      if (!strcmp(a, "--rate")) wanted.rate = (int)n;
      else if (!strcmp(a, "--channels")) wanted.channels = (int)n;
      else wanted.bytes = (int)n / 8;
    } else if (a[0] == '-' && a[1] != 0) {
      return usageError("unknown option", a);
    } else if (wordCount < 4) {
      words[wordCount++] = argv[i];
    } else {
      return usageError("too many arguments", a);
    }
  }
  if (tagStart < 0 && wordCount == 2 && strcmp(words[0], "tags") == 0) tagStart = argc;
  if (wordCount == 0) return usageError("no command given", NULL);
  const char* command = words[0];
  int argumentsWanted = !strcmp(command, "encode") ? 3 : !strcmp(command, "info") || !strcmp(command, "play") || !strcmp(command, "tags") ? 2 : 0;
  if (argumentsWanted == 0) return usageError("unknown command", command);
  if (wordCount != argumentsWanted) return usageError(wordCount < argumentsWanted ? "missing arguments for" : "too many arguments for", command);
  if ((wanted.rate || wanted.channels || wanted.bytes) && strcmp(command, "encode") != 0)
    return usageError("--rate, --channels and --bits are options of", "encode");

  showProgress = !quiet && isatty(STDERR_FILENO);
  /* No single-instance hand-over here: that is for the application; a
   * command-line host runs beside any other. */
  if (TRACKWRIGHT_InitStartup() != 0) return fail("cannot start the library", NULL, NULL);
  int rc;
  if (!strcmp(command, "info")) rc = info(words[1]);
  else if (!strcmp(command, "encode")) {
    catchStopSignals();
    rc = encode(words[1], words[2], wanted);
    endByStopSignal();
  }
  else if (!strcmp(command, "play")) rc = play(words[1]);
  else rc = tags(words[1], argc - tagStart, argv + tagStart);
  TRACKWRIGHT_DeInitAll();
  return rc;
}

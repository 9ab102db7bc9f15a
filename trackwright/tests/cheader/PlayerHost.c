/* A host in C that drives the player through the public header only.
 *
 *   trackwright_test_playerhost replay FOLDER
 *     plays a short WAV; its progress callback calls Play on the report that
 *     ends the first run, and playback must run a second time.
 *   trackwright_test_playerhost stall FOLDER
 *     plays an editor track list whose file is a FIFO that gets no byte, so
 *     the playback thread waits inside the source; Stop gives up after its
 *     ten seconds, and the Play after it must return at once.
 *
 * Exit code 0 when the host saw what it expects; the reason on stderr
 * otherwise. */
#define _POSIX_C_SOURCE 200809L

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "trackwright.h"

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void pause10ms(void) {
  struct timespec t = {0, 10 * 1000 * 1000};
  nanosleep(&t, NULL);
}

static char16_t* wide(const char* text) {
  size_t n = strlen(text);
  char16_t* out = malloc((n + 1) * sizeof(char16_t));
  for (size_t i = 0; i <= n; ++i) out[i] = (unsigned char)text[i];
  return out;
}

static void lastError(const char* what) {
  TRACKWRIGHT_Handle* message = TRACKWRIGHT_GetLastErrorMessage();
  fprintf(stderr, "%s: ", what);
  for (const char16_t* c = message ? TRACKWRIGHT_StringHandle_GetText(message) : NULL; c && *c; ++c)
    fputc(*c < 128 ? (char)*c : '?', stderr);
  fputc('\n', stderr);
  if (message) TRACKWRIGHT_Handle_Destroy(message);
}

static void put16(FILE* f, unsigned v) {
  fputc((int)(v & 0xff), f);
  fputc((int)((v >> 8) & 0xff), f);
}

static void put32(FILE* f, unsigned long v) {
  put16(f, (unsigned)(v & 0xffff));
  put16(f, (unsigned)(v >> 16));
}

/* 16-bit stereo 44100 Hz PCM of a square wave. */
static int writeWav(const char* path, unsigned frames) {
  FILE* f = fopen(path, "wb");
  if (!f) return 0;
  unsigned long bytes = (unsigned long)frames * 4;
  fwrite("RIFF", 1, 4, f);
  put32(f, 36 + bytes);
  fwrite("WAVEfmt ", 1, 8, f);
  put32(f, 16);
  put16(f, 1);
  put16(f, 2);
  put32(f, 44100);
  put32(f, 44100 * 4);
  put16(f, 4);
  put16(f, 16);
  fwrite("data", 1, 4, f);
  put32(f, bytes);
  for (unsigned i = 0; i < frames; ++i) {
    unsigned v = (i / 50) % 2 ? 0x2000 : 0xE000;
    put16(f, v);
    put16(f, v);
  }
  return fclose(f) == 0;
}

static TRACKWRIGHT_Handle* player;
static atomic_int lastState = -1;
static atomic_int runsEnded;     /* reports of state 2 that follow one of state 0 */
static atomic_int replayedReports; /* reports of state 0 after the first run ended */
static atomic_int replayResult = -1;
static _Atomic double replaySeconds = -1.0;

static void onReport(double duration, double position, int32_t state) {
  (void)duration;
  (void)position;
  int previous = atomic_exchange(&lastState, state);
  if (state == 0 && atomic_load(&runsEnded) > 0) atomic_fetch_add(&replayedReports, 1);
  if (state == 2 && previous == 0 && atomic_fetch_add(&runsEnded, 1) == 0) {
    /* A host that repeats the track: Play from the report that ends it. */
    double started = now();
    atomic_store(&replayResult, TRACKWRIGHT_Player_Play(player));
    atomic_store(&replaySeconds, now() - started);
  }
}

static int replay(const char* folder) {
  char path[4096], uri[4200];
  snprintf(path, sizeof path, "%s/tone.wav", folder);
  if (!writeWav(path, 44100 * 3 / 10)) return fprintf(stderr, "cannot write %s\n", path), 1;
  snprintf(uri, sizeof uri, "file://%s", path);
  char16_t* text = wide(uri);
  player = TRACKWRIGHT_CreatePlayerFromURI(text);
  free(text);
  if (!player) return lastError("CreatePlayerFromURI"), 1;
  TRACKWRIGHT_Player_SetCallback(player, onReport);
  if (TRACKWRIGHT_Player_Play(player) != 0) return lastError("Play"), 1;
  /* Two runs of 0.3 s with their ends; the deadline only stops a host that
   * would otherwise wait for ever. */
  double deadline = now() + 60.0;
  while (atomic_load(&runsEnded) < 2 && now() < deadline) pause10ms();
  int ended = atomic_load(&runsEnded);
  TRACKWRIGHT_Player_Stop(player);
  TRACKWRIGHT_Handle_Destroy(player);
  if (atomic_load(&replayResult) != 0) return fprintf(stderr, "Play from the report gave %d\n", replayResult), 1;
  if (atomic_load(&replaySeconds) > 2.0)
    return fprintf(stderr, "Play from the report took %.1f s\n", (double)atomic_load(&replaySeconds)), 1;
  if (atomic_load(&replayedReports) == 0 || ended < 2)
    return fprintf(stderr, "no second run: %d runs ended, %d reports after the first\n", ended,
                   atomic_load(&replayedReports)),
           1;
  printf("replayed; Play from the report returned in %.0f ms\n", (double)atomic_load(&replaySeconds) * 1000.0);
  return 0;
}

/* Whether a slave of the FFmpeg plug-in holds the file open: the one read
 * plug-in that reads a FIFO (the WAV plug-in refuses a file of size 0), so
 * with a writer open and no byte in the FIFO it waits in its read, and the
 * playback thread waits for it inside the source. */
static int ffmpegSlaveHolds(const char* path) {
  DIR* processes = opendir("/proc");
  if (!processes) return 0;
  int found = 0;
  struct dirent* entry;
  while (!found && (entry = readdir(processes))) {
    char* end;
    long pid = strtol(entry->d_name, &end, 10);
    if (*end || pid <= 0 || pid == (long)getpid()) continue;
    char name[64], command[4096] = {0};
    snprintf(name, sizeof name, "/proc/%ld/cmdline", pid);
    FILE* f = fopen(name, "rb");
    if (!f) continue;
    size_t n = fread(command, 1, sizeof command - 1, f);
    fclose(f);
    int isFfmpegSlave = 0;
    for (size_t i = 0; i < n; i += strlen(command + i) + 1)
      if (strcmp(command + i, "qmx2_ffmpeg") == 0) isFfmpegSlave = 1;
    if (!isFfmpegSlave) continue;
    snprintf(name, sizeof name, "/proc/%ld/fd", pid);
    DIR* fds = opendir(name);
    if (!fds) continue;
    struct dirent* fd;
    while (!found && (fd = readdir(fds))) {
      char link[512], target[4096];
      snprintf(link, sizeof link, "%s/%s", name, fd->d_name);
      ssize_t length = readlink(link, target, sizeof target - 1);
      if (length <= 0) continue;
      target[length] = 0;
      found = strcmp(target, path) == 0;
    }
    closedir(fds);
  }
  closedir(processes);
  return found;
}

/* Opens the FIFO for writing and closes it again, over and over, so that
 * whoever opens it for reading gets an empty file at once. */
static atomic_int unblocking = 1;
static const char* fifoPath;

static void* unblock(void* ignored) {
  (void)ignored;
  while (atomic_load(&unblocking)) {
    int writer = open(fifoPath, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) close(writer);
    pause10ms();
  }
  return NULL;
}

static int stall(const char* folder) {
  char fifo[4096], xml[8192];
  snprintf(fifo, sizeof fifo, "%s/stalled.wav", folder);
  fifoPath = fifo;
  unlink(fifo);
  if (mkfifo(fifo, 0600) != 0) return perror("mkfifo"), 1;
  /* The track starts after two seconds of silence: the player opens the
   * list, and its file is opened only while playing. */
  snprintf(xml, sizeof xml,
           "<Editor><Tracks><Track><TrackStart>2</TrackStart><SourceStartTime>0</SourceStartTime>"
           "<SourceEndTime>5</SourceEndTime><Uri>%s</Uri><Modifiers></Modifiers></Track></Tracks></Editor>",
           fifo);
  char16_t* text = wide(xml);
  TRACKWRIGHT_Handle* source = TRACKWRIGHT_CreateAudioSourceFromEditorXml(text, 44100, 2, 2);
  free(text);
  if (!source) return lastError("CreateAudioSourceFromEditorXml"), 1;
  player = TRACKWRIGHT_CreatePlayerFromAudioSource(source);
  if (!player) return lastError("CreatePlayerFromAudioSource"), 1;
  if (TRACKWRIGHT_Player_Play(player) != 0) return lastError("Play"), 1;
  /* Wait for the reader of the file: a writer's open succeeds once there is
   * one. Kept open without a byte, the writer holds the reader in its read.
   * Close-on-exec: a slave the library starts must not hold it too. */
  int writer = -1;
  double deadline = now() + 60.0;
  while (writer < 0 && now() < deadline) {
    writer = open(fifo, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0) pause10ms();
  }
  if (writer < 0) return fprintf(stderr, "the player never opened the file\n"), 1;
  while (!ffmpegSlaveHolds(fifo) && now() < deadline) pause10ms();
  if (!ffmpegSlaveHolds(fifo)) return fprintf(stderr, "no reader of the file waits in it\n"), 1;
  int stopped = TRACKWRIGHT_Player_Stop(player);
  double started = now();
  int played = TRACKWRIGHT_Player_Play(player);
  double seconds = now() - started;
  /* Let every reader go: the source fails, the thread ends. */
  close(writer);
  pthread_t unblocker;
  pthread_create(&unblocker, NULL, unblock, NULL);
  TRACKWRIGHT_Player_Stop(player);
  TRACKWRIGHT_Handle_Destroy(player);
  TRACKWRIGHT_Handle_Destroy(source);
  atomic_store(&unblocking, 0);
  pthread_join(unblocker, NULL);
  unlink(fifo);
  if (stopped != TRACKWRIGHT_ERR_PLAYER) return fprintf(stderr, "Stop gave %d, not its time-out\n", stopped), 1;
  if (played != 0) return fprintf(stderr, "Play after the time-out gave %d\n", played), 1;
  /* Only "not the ten seconds of a wait": a bound any loaded machine keeps. */
  if (seconds > 2.0) return fprintf(stderr, "Play after the time-out took %.1f s\n", seconds), 1;
  printf("returned in %.0f ms\n", seconds * 1000.0);
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 3) return fprintf(stderr, "usage: %s replay|stall FOLDER\n", argv[0]), 2;
  if (TRACKWRIGHT_InitStartup() != 0) return lastError("InitStartup"), 1;
  int result = strcmp(argv[1], "replay") == 0 ? replay(argv[2]) : strcmp(argv[1], "stall") == 0 ? stall(argv[2]) : 2;
  TRACKWRIGHT_DeInitAll();
  return result;
}

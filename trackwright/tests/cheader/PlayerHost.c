/* A host in C that drives the player through the public header only.
 *
 *   trackwright_test_playerhost replay FOLDER
 *     plays a short WAV; its progress callback calls Play on the report that
 *     ends the first run, and playback must run a second time.
 *   trackwright_test_playerhost stall FOLDER
 *     plays an editor track list over a WAV and stops (SIGSTOP) the slave
 *     that reads it, so the playback thread waits inside the source for a
 *     reply that does not come; Stop gives up after its ten seconds, and the
 *     Play after it must return at once. The slave goes on (SIGCONT) at the
 *     end.
 *
 * Exit code 0 when the host saw what it expects; the reason on stderr
 * otherwise. */
/* struct ucred of SO_PEERCRED */
#define _GNU_SOURCE

#include <dirent.h>
#include <linux/sockios.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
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

/* The header of 16-bit PCM; the samples follow. */
static void writeWavHeader(FILE* f, unsigned long rate, unsigned channels, unsigned long bytes) {
  fwrite("RIFF", 1, 4, f);
  put32(f, 36 + bytes);
  fwrite("WAVEfmt ", 1, 8, f);
  put32(f, 16);
  put16(f, 1);
  put16(f, channels);
  put32(f, rate);
  put32(f, rate * channels * 2);
  put16(f, channels * 2);
  put16(f, 16);
  fwrite("data", 1, 4, f);
  put32(f, bytes);
}

/* 16-bit stereo 44100 Hz PCM of a square wave. */
static int writeWav(const char* path, unsigned frames) {
  FILE* f = fopen(path, "wb");
  if (!f) return 0;
  writeWavHeader(f, 44100, 2, (unsigned long)frames * 4);
  for (unsigned i = 0; i < frames; ++i) {
    unsigned v = (i / 50) % 2 ? 0x2000 : 0xE000;
    put16(f, v);
    put16(f, v);
  }
  return fclose(f) == 0;
}

/* Silence in 16-bit PCM, its samples left to a sparse end of the file. */
static int writeSilentWav(const char* path, unsigned long rate, unsigned channels, unsigned long frames) {
  FILE* f = fopen(path, "wb");
  if (!f) return 0;
  unsigned long bytes = frames * channels * 2;
  writeWavHeader(f, rate, channels, bytes);
  int written = fflush(f) == 0 && ftruncate(fileno(f), (off_t)(44 + bytes)) == 0;
  return fclose(f) == 0 && written;
}

static TRACKWRIGHT_Handle* player;
static atomic_int lastState = -1;
static atomic_int runsEnded;     /* reports of state 2 that follow one of state 0 */
static atomic_int replayedReports; /* reports of state 0 after the first run ended */
static atomic_int replayResult = -1;
static _Atomic double replaySeconds = -1.0;

static void holdSlaves(void);
/* The file of the stall case, whose slaves the first report that finds
 * them stops. */
static const char* heldFile;
static atomic_int holding; /* 0: not yet, 1: slaves stopped, -1: they did not stop */
/* The thread of the report that stopped them: the playback thread. */
static atomic_int reporter;
/* Reports of a stopped player while the slaves are held. */
static atomic_int endedWhileHeld;

static void onReport(double duration, double position, int32_t state) {
  (void)duration;
  (void)position;
  if (heldFile) {
    if (state == 0 && atomic_load(&holding) == 0) {
      atomic_store(&reporter, (int)gettid());
      holdSlaves();
    } else if (state == 2 && atomic_load(&holding) == 1) {
      atomic_fetch_add(&endedWhileHeld, 1);
    }
    return;
  }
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

/* The fields of /proc/PID/stat (or a thread's) after the command: the
 * state and the parent. False when the process has gone. */
static int readStat(const char* name, char* command, size_t size, char* state, long* parent) {
  FILE* f = fopen(name, "r");
  if (!f) return 0;
  char line[1024];
  size_t n = fread(line, 1, sizeof line - 1, f);
  fclose(f);
  line[n] = 0;
  char* open = strchr(line, '(');
  char* close = strrchr(line, ')');
  if (!open || !close || close < open) return 0;
  snprintf(command, size, "%.*s", (int)(close - open - 1), open + 1);
  return sscanf(close + 1, " %c %ld", state, parent) == 2;
}

/* Whether a descriptor in the folder (/proc/PID/fd) passes the test with
 * its number and what it stands for. */
static int anyDescriptor(const char* folder, int (*test)(int fd, const char* target, const void* data),
                         const void* data) {
  DIR* fds = opendir(folder);
  if (!fds) return 0;
  int found = 0;
  struct dirent* entry;
  while (!found && (entry = readdir(fds))) {
    char link[600], target[4096];
    snprintf(link, sizeof link, "%s/%s", folder, entry->d_name);
    ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0) continue;
    target[length] = 0;
    found = test(atoi(entry->d_name), target, data);
  }
  closedir(fds);
  return found;
}

static int isPath(int fd, const char* target, const void* path) {
  (void)fd;
  return strcmp(target, path) == 0;
}

static int holdsFile(long pid, const char* path) {
  char folder[64];
  snprintf(folder, sizeof folder, "/proc/%ld/fd", pid);
  return anyDescriptor(folder, isPath, path);
}

/* Slaves the library started for this process that hold the file. */
static int slavesHolding(const char* path, pid_t* slaves, int most) {
  DIR* processes = opendir("/proc");
  if (!processes) return 0;
  int count = 0;
  struct dirent* entry;
  while (count < most && (entry = readdir(processes))) {
    char* end;
    long pid = strtol(entry->d_name, &end, 10);
    if (*end || pid <= 0) continue;
    char name[64], command[64], state;
    long parent;
    snprintf(name, sizeof name, "/proc/%ld/stat", pid);
    if (!readStat(name, command, sizeof command, &state, &parent) || parent != (long)getpid() ||
        strcmp(command, "qmx2_slave") != 0)
      continue;
    if (holdsFile(pid, path)) slaves[count++] = (pid_t)pid;
  }
  closedir(processes);
  return count;
}

/* Whether every thread of the process has stopped. */
static int allStopped(pid_t pid) {
  char folder[64];
  snprintf(folder, sizeof folder, "/proc/%ld/task", (long)pid);
  DIR* tasks = opendir(folder);
  if (!tasks) return 0;
  int stopped = 1, threads = 0;
  struct dirent* task;
  while (stopped && (task = readdir(tasks))) {
    if (task->d_name[0] == '.') continue;
    char name[600], command[64], state;
    long parent;
    snprintf(name, sizeof name, "%s/%s/stat", folder, task->d_name);
    stopped = readStat(name, command, sizeof command, &state, &parent) && state == 'T';
    ++threads;
  }
  closedir(tasks);
  return stopped && threads > 0;
}

static pid_t heldSlaves[8];
static atomic_int heldCount;

/* On the playback thread, in its report, which comes between its source
 * calls: that thread alone calls into the source while it plays, so a slave
 * stopped now has no request half served, and the next call the thread
 * makes into it waits for a reply that does not come. */
static void holdSlaves(void) {
  int count = slavesHolding(heldFile, heldSlaves, 8);
  if (count == 0) return;
  for (int i = 0; i < count; ++i) kill(heldSlaves[i], SIGSTOP);
  atomic_store(&heldCount, count);
  double deadline = now() + 60.0;
  for (int i = 0; i < count; ++i)
    while (!allStopped(heldSlaves[i]) && now() < deadline) pause10ms();
  int stopped = 1;
  for (int i = 0; i < count; ++i) stopped = stopped && allStopped(heldSlaves[i]);
  atomic_store(&holding, stopped ? 1 : -1);
}

static void releaseSlaves(void) {
  for (int i = 0, count = atomic_exchange(&heldCount, 0); i < count; ++i) kill(heldSlaves[i], SIGCONT);
}

/* Whether the descriptor is this process's end of a held slave's socket
 * with bytes on it that the slave has not read. */
static int queuedToHeld(int fd) {
  struct ucred peer;
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return 0;
  int queued = 0;
  for (int i = 0, count = atomic_load(&heldCount); i < count; ++i)
    if (peer.pid == heldSlaves[i] && ioctl(fd, SIOCOUTQ, &queued) == 0 && queued > 0) return 1;
  return 0;
}

/* Whether the playback thread waits for a held slave's reply: blocked in a
 * receive (its system call and descriptor, from /proc/self/task/TID/syscall)
 * on that slave's socket, whose request the slave has not read. Bytes queued
 * to a held slave alone prove nothing: another slave holding the file may
 * be told to quit, or the thread may have sent a one-way call and gone on
 * with what the slave had put into the shared ring. */
static int playbackThreadWaits(void) {
  char name[64], line[256];
  snprintf(name, sizeof name, "/proc/self/task/%d/syscall", atomic_load(&reporter));
  FILE* f = fopen(name, "r");
  if (!f) return 0;
  int got = fgets(line, sizeof line, f) != NULL;
  fclose(f);
  /* A running thread shows "running", one outside a system call -1. */
  long number;
  unsigned long fd;
  if (!got || sscanf(line, "%ld %lx", &number, &fd) != 2 || number != SYS_recvfrom) return 0;
  return queuedToHeld((int)fd);
}

static int stall(const char* folder) {
  char file[4096], xml[8192];
  snprintf(file, sizeof file, "%s/held.wav", folder);
  /* Eight channels at 192 kHz: the ring of chunks the slave reads ahead
   * holds a few tenths of a second, and the player's first fill of its
   * device alone needs more, so the playback thread soon asks the slave. */
  const unsigned long rate = 192000;
  const unsigned channels = 8;
  if (!writeSilentWav(file, rate, channels, rate * 5)) return fprintf(stderr, "cannot write %s\n", file), 1;
  snprintf(xml, sizeof xml,
           "<Editor><Tracks><Track><TrackStart>0</TrackStart><SourceStartTime>0</SourceStartTime>"
           "<SourceEndTime>5</SourceEndTime><Uri>%s</Uri><Modifiers></Modifiers></Track></Tracks></Editor>",
           file);
  char16_t* text = wide(xml);
  TRACKWRIGHT_Handle* source = TRACKWRIGHT_CreateAudioSourceFromEditorXml(text, (int32_t)rate, (int32_t)channels, 2);
  free(text);
  if (!source) return lastError("CreateAudioSourceFromEditorXml"), 1;
  player = TRACKWRIGHT_CreatePlayerFromAudioSource(source);
  if (!player) return lastError("CreatePlayerFromAudioSource"), 1;
  heldFile = file;
  TRACKWRIGHT_Player_SetCallback(player, onReport);
  if (TRACKWRIGHT_Player_Play(player) != 0) return lastError("Play"), 1;
  const char* failure = NULL;
  int stopped = 0, played = -1;
  double started = now(), held = 0.0, asked = 0.0, stopping = 0.0, seconds = 0.0;
  double deadline = started + 60.0;
  while (atomic_load(&holding) == 0 && now() < deadline) pause10ms();
  if (atomic_load(&holding) == 0) failure = "no slave held the file while the player played it";
  else if (atomic_load(&holding) < 0) failure = "a slave holding the file did not stop";
  held = now();
  /* The thread uses up what was read ahead, then asks the slave. */
  int waits = 0;
  while (!failure && !(waits = playbackThreadWaits()) && !atomic_load(&endedWhileHeld) && now() < deadline)
    pause10ms();
  if (!failure && atomic_load(&endedWhileHeld)) failure = "playback ended by itself while the slave was stopped";
  else if (!failure && !waits) failure = "the playback thread never waited for the stopped slave";
  asked = now();
  if (!failure) {
    stopped = TRACKWRIGHT_Player_Stop(player);
    double playing = now();
    stopping = playing - asked;
    played = TRACKWRIGHT_Player_Play(player);
    seconds = now() - playing;
  }
  /* The reply comes, the thread goes on and leaves at the next Stop. */
  releaseSlaves();
  TRACKWRIGHT_Player_Stop(player);
  TRACKWRIGHT_Handle_Destroy(player);
  TRACKWRIGHT_Handle_Destroy(source);
  unlink(file);
  if (failure) return fprintf(stderr, "%s\n", failure), 1;
  if (stopped != TRACKWRIGHT_ERR_PLAYER) return fprintf(stderr, "Stop gave %d, not its time-out\n", stopped), 1;
  if (played != 0) return fprintf(stderr, "Play after the time-out gave %d\n", played), 1;
  /* Only "not the ten seconds of a wait": a bound any loaded machine keeps. */
  if (seconds > 2.0) return fprintf(stderr, "Play after the time-out took %.1f s\n", seconds), 1;
  printf("slave stopped %.0f ms after Play, asked %.0f ms later; Stop gave up after %.1f s; Play returned in %.0f ms\n",
         (held - started) * 1000.0, (asked - held) * 1000.0, stopping, seconds * 1000.0);
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 3) return fprintf(stderr, "usage: %s replay|stall FOLDER\n", argv[0]), 2;
  if (TRACKWRIGHT_InitStartup() != 0) return lastError("InitStartup"), 1;
  int result = strcmp(argv[1], "replay") == 0 ? replay(argv[2]) : strcmp(argv[1], "stall") == 0 ? stall(argv[2]) : 2;
  TRACKWRIGHT_DeInitAll();
  return result;
}

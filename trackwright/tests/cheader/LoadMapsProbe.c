/* Loads the library given as the first argument (and with "init" starts and
 * stops it), then lists what of aubio, libav (the resampler's libraries
 * included) and PortAudio is mapped: exit 0 when nothing is, 1 when
 * something is, 2 when the library does not load. A started library has
 * loaded its in-process write plug-ins, which bring libav with them, and
 * may have asked PortAudio for its devices, so then only aubio is looked
 * for. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

static const char* const Unwanted[] = {"libaubio", "libavformat", "libavcodec", "libavutil", "libswresample",
                                       "libportaudio"};

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  size_t unwanted = sizeof Unwanted / sizeof Unwanted[0];
  if (argc > 2 && strcmp(argv[2], "init") == 0) {
    unwanted = 1;
    int (*initStartup)(void) = (int (*)(void))dlsym(library, "TRACKWRIGHT_InitStartup");
    void (*deInitAll)(void) = (void (*)(void))dlsym(library, "TRACKWRIGHT_DeInitAll");
    if (!initStartup || !deInitAll || initStartup() != 0) return 2;
    deInitAll();
  }
  FILE* maps = fopen("/proc/self/maps", "r");
  if (!maps) return 2;
  int found = 0;
  char line[4096];
  while (fgets(line, sizeof line, maps)) {
    for (size_t i = 0; i < unwanted; ++i) {
      if (strstr(line, Unwanted[i])) {
        printf("mapped: %s", line);
        found = 1;
      }
    }
  }
  fclose(maps);
  return found;
}

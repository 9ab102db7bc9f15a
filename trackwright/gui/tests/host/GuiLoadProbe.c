/* A host of libtrackwright.so (the first argument), in C: what loading the
 * library maps, and what its first GUI call maps. Modes (second argument):
 *   "plain"   a non-GUI export only: GTK, wx, librsvg and the GUI module
 *             must stay unmapped;
 *   "gui"     then the editor's idle export, twice: the module and GTK,
 *             wx and librsvg are mapped, the module once;
 *   "nodisplay" the idle export without DISPLAY: the module loads, its
 *             start-up fails cleanly;
 *   "missing" a copy of the library in a folder of its own, without the
 *             module: the idle export fails cleanly and maps no GTK;
 *   "foreign" the same with the module given as the third argument
 *             copied beside it.
 * The failing modes take the expected failure text as their last argument:
 * the idle export must write it to the debugger output (stderr).
 * Exit 0 when the mode's expectations hold, 1 when not, 2 on set-up
 * failures. */
#include <dlfcn.h>
#include <uchar.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char* const GuiLibraries[] = {"libgtk-3", "libwx_", "librsvg", "libtrackwright_gui"};
enum { GuiLibraryCount = sizeof GuiLibraries / sizeof GuiLibraries[0] };

/* How many lines of /proc/self/maps name each library, files counted once. */
static void countMapped(int counts[GuiLibraryCount]) {
  FILE* maps = fopen("/proc/self/maps", "r");
  char line[4096];
  char files[GuiLibraryCount][4096];
  memset(files, 0, sizeof files);
  for (int i = 0; i < GuiLibraryCount; ++i) counts[i] = 0;
  if (!maps) return;
  while (fgets(line, sizeof line, maps)) {
    const char* path = strchr(line, '/');
    if (!path) continue;
    for (int i = 0; i < GuiLibraryCount; ++i) {
      const char* name = strrchr(path, '/');
      if (name && strstr(name, GuiLibraries[i]) && strcmp(files[i], path) != 0) {
        /* A new file of that name (maps list one file's lines together). */
        snprintf(files[i], sizeof files[i], "%s", path);
        ++counts[i];
      }
    }
  }
  fclose(maps);
}

/* Runs the idle export twice with stderr caught; what it wrote. */
static void idleCatchingStderr(void (*idle)(void), char* caught, size_t size) {
  char name[] = "/tmp/guiprobe-err-XXXXXX";
  int file = mkstemp(name);
  caught[0] = '\0';
  if (file < 0) return;
  fflush(stderr);
  int saved = dup(2);
  dup2(file, 2);
  idle();
  idle();
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  ssize_t n = pread(file, caught, size - 1, 0);
  caught[n > 0 ? n : 0] = '\0';
  close(file);
  unlink(name);
}

static int copyFile(const char* from, const char* to) {
  FILE* in = fopen(from, "rb");
  FILE* out = in ? fopen(to, "wb") : NULL;
  if (!in || !out) {
    if (in) fclose(in);
    return 0;
  }
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) fwrite(buffer, 1, n, out);
  fclose(in);
  return fclose(out) == 0;
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* mode = argv[2];
  char copy[4096] = "";
  char folder[] = "/tmp/guiprobe-XXXXXX";
  const char* library = argv[1];
  if (strcmp(mode, "nodisplay") == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }
  char module[4096] = "";
  int foreign = strcmp(mode, "foreign") == 0;
  if (foreign && argc < 4) return 2;
  if (strcmp(mode, "missing") == 0 || foreign) {
    if (!mkdtemp(folder)) return 2;
    snprintf(copy, sizeof copy, "%s/libtrackwright.so", folder);
    if (!copyFile(argv[1], copy)) return 2;
    library = copy;
    if (foreign) {
      snprintf(module, sizeof module, "%s/libtrackwright_gui.so", folder);
      if (!copyFile(argv[3], module)) return 2;
    }
  }
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  void (*setLanguage)(const char16_t*) = (void (*)(const char16_t*))dlsym(handle, "TRACKWRIGHT_SetLanguageID");
  void (*idle)(void) = (void (*)(void))dlsym(handle, "TRACKWRIGHT_EMBEDDEDCOVEREDITOR_Idle");
  if (!setLanguage || !idle) return 2;
  setLanguage(u"de-DE");

  int counts[GuiLibraryCount];
  countMapped(counts);
  int failed = 0;
  for (int i = 0; i < GuiLibraryCount; ++i) {
    if (counts[i]) {
      printf("mapped before any GUI call: %s\n", GuiLibraries[i]);
      failed = 1;
    }
  }
  int failing = strcmp(mode, "missing") == 0 || strcmp(mode, "nodisplay") == 0 || foreign;
  if (failing && argc < (foreign ? 5 : 4)) return 2;
  if (strcmp(mode, "plain") != 0) {
    char caught[8192];
    idleCatchingStderr(idle, caught, sizeof caught);
    if (failing && !strstr(caught, argv[argc - 1])) {
      printf("the failure text \"%s\" was not written; stderr was: %s\n", argv[argc - 1], caught);
      failed = 1;
    }
    if (!failing && (strstr(caught, "the GUI could not start") || strstr(caught, "GUI module"))) {
      printf("the GUI did not start: %s\n", caught);
      failed = 1;
    }
    countMapped(counts);
    int wanted = strcmp(mode, "gui") == 0 || strcmp(mode, "nodisplay") == 0;
    for (int i = 0; i < GuiLibraryCount && strcmp(mode, "nodisplay") != 0; ++i) {
      if (wanted ? counts[i] < 1 : counts[i] != 0) {
        printf("%s after the GUI call: %s (%d files)\n", wanted ? "not mapped" : "mapped", GuiLibraries[i], counts[i]);
        failed = 1;
      }
    }
    if (wanted && counts[GuiLibraryCount - 1] != 1) {
      printf("the GUI module is mapped from %d files\n", counts[GuiLibraryCount - 1]);
      failed = 1;
    }
  }
  if (module[0]) unlink(module);
  if (copy[0]) {
    unlink(copy);
    rmdir(folder);
  }
  printf("%s\n", failed ? "FAILED" : "OK");
  return failed;
}

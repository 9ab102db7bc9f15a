/* What libtrackwright.so and its GUI module libtrackwright_gui.so say to
 * each other: C only, each table versioned and sized, so a module of
 * another build is refused instead of called wrongly. */
#ifndef TRACKWRIGHT_GUI_MODULE_INTERFACE_H
#define TRACKWRIGHT_GUI_MODULE_INTERFACE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TRACKWRIGHT_GUI_INTERFACE_VERSION 1u
/* The one symbol the module exports. */
#define TRACKWRIGHT_GUI_ENTRY_NAME "trackwright_gui_getModule"

/* Log levels of the library's log manager. */
enum { TRACKWRIGHT_GUI_LOG_DEBUG = 0, TRACKWRIGHT_GUI_LOG_INFO = 1, TRACKWRIGHT_GUI_LOG_WARNING = 2,
       TRACKWRIGHT_GUI_LOG_ERROR = 3 };

/* Process state the library owns, lent to the module: the module keeps no
 * copy of its own. Valid until the process ends. */
typedef struct TrackwrightGuiServices {
  uint32_t version; /* TRACKWRIGHT_GUI_INTERFACE_VERSION */
  uint32_t size;    /* sizeof(TrackwrightGuiServices) */
  /* The program folder (UTF-8, ends with "/"): skins, language packs and
   * data beside the library. */
  const char* programFolder;
  /* A line into the library's log manager (UTF-8 texts). */
  void (*log)(int32_t level, const char* component, const char* text);
} TrackwrightGuiServices;

/* Each call returns 0 when done, else 1 with a UTF-8 message in error
 * (cut to errorSize, always terminated). GUI thread only. */
typedef struct TrackwrightGuiModule {
  uint32_t version; /* TRACKWRIGHT_GUI_INTERFACE_VERSION */
  uint32_t size;    /* sizeof(TrackwrightGuiModule) */
  /* The window system, the private wx application (no loop of its own),
   * image codecs, base skin and system clipboard; once per process, a
   * second call does nothing. */
  int32_t (*start)(const TrackwrightGuiServices* services, char* error, size_t errorSize);
  /* One idle pass of that application; nothing before it is started. */
  void (*processIdle)(void);
} TrackwrightGuiModule;

/* Null when the module cannot speak this version. */
typedef const TrackwrightGuiModule* (*TrackwrightGuiEntry)(uint32_t version);

#ifdef __cplusplus
}
#endif

#endif

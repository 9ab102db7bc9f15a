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

#define TRACKWRIGHT_GUI_INTERFACE_VERSION 4u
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

/* The host's callback of the embedded cover editor: an event code and its
 * argument (a text is a pointer to zero-terminated UTF-16, valid during the
 * call). */
typedef int32_t (*TrackwrightCoverEditorCallback)(int32_t code, intptr_t argument);

/* The folders the host gives the embedded cover editor. */
typedef struct TrackwrightCoverEditorFolders {
  const char* coverEditorSkins;
  const char* graphicsSkins;
  const char* data;
} TrackwrightCoverEditorFolders;

/* The operations of callCoverEditor, each the wizard's of that name. */
enum {
  TRACKWRIGHT_GUI_CE_CAN_GOTO_NEXT_PAGE = 0,
  TRACKWRIGHT_GUI_CE_GET_CURRENT_PAGE_INDEX = 1,
  TRACKWRIGHT_GUI_CE_GET_TOTAL_PAGE_COUNT = 2,
  TRACKWRIGHT_GUI_CE_GOTO_NEXT_PAGE = 3,
  TRACKWRIGHT_GUI_CE_GOTO_PREV_PAGE = 4,
  TRACKWRIGHT_GUI_CE_IS_FIRST_PAGE = 5,
  TRACKWRIGHT_GUI_CE_IS_LAST_PAGE = 6,
  TRACKWRIGHT_GUI_CE_NEW_PROJECT = 7,               /* a: discard flag */
  TRACKWRIGHT_GUI_CE_SET_BACKGROUND_COLOR = 8,      /* a, b, c: red, green, blue */
  TRACKWRIGHT_GUI_CE_SET_TOOLBAR_BACKGROUND_COLOR = 9,
  TRACKWRIGHT_GUI_CE_SHOW_HELP = 10
};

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
  /* The embedded cover editor, its wizard and a GtkPlug for the XEmbed
   * socket whose X11 id is parentWindow: the plug is unmapped at 100 x 100
   * on return and shown once embedded; *plug gets its X11 id. language: a
   * tag, "" for the system's; settingsKey: the registry key of the
   * editor's settings; folders: where the editor finds its skin, the
   * graphic editor's skin and its data (all UTF-8, the folders native
   * paths). The host releases before it creates again. */
  int32_t (*createCoverEditor)(uint64_t parentWindow, const char* language, const char* settingsKey,
                               const TrackwrightCoverEditorFolders* folders, TrackwrightCoverEditorCallback callback,
                               uint64_t* plug, char* error, size_t errorSize);
  /* Destroys what createCoverEditor made; nothing without an editor. */
  void (*releaseCoverEditor)(void);
  /* One operation of the editor's wizard with up to three arguments. */
  int32_t (*callCoverEditor)(int32_t operation, int32_t a, int32_t b, int32_t c, int32_t* result, char* error,
                             size_t errorSize);
  /* A help topic of the editor (UTF-8, as event 6 gives it) in the
   * editor's own help window; fails without an editor or a topic. */
  int32_t (*showCoverEditorHelpTopic)(const char* topic, char* error, size_t errorSize);
} TrackwrightGuiModule;

/* Null when the module cannot speak this version. */
typedef const TrackwrightGuiModule* (*TrackwrightGuiEntry)(uint32_t version);

#ifdef __cplusplus
}
#endif

#endif

/* covereditor_host: how a GTK 3 program embeds the cover editor of
 * libtrackwright.so. A window with a GtkSocket for the editor and Back,
 * Next and Help buttons that follow the editor's pages.
 *   covereditor_host [OPTIONS]
 *   --language TAG        the editor's language (for example de-DE)
 *   --parent-window ID    embed into this X11 window instead of our socket
 *   --screenshot FILE     once the editor has painted its first page, write
 *                         the window to FILE (PNG) and end
 *   --recreate            release the editor twice and make it again first
 *   --background R,G,B    the editor's background colour (each 0 to 255)
 *   --help                this text
 *   --version             the version
 * Every event of the editor is printed as "event CODE TEXT"; its notices
 * also show above the editor and go to stderr, its help topics in the
 * editor's own help window. While one of the editor's dialogs runs, the
 * host's buttons and its close take no input. Closing the window asks the
 * editor about unsaved changes first. Exit codes: 0 success, 1 failure, 2
 * usage. Only trackwright.h and GTK are used. */
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "trackwright.h"

#ifndef COVEREDITOR_HOST_VERSION
#define COVEREDITOR_HOST_VERSION "unknown"
#endif

enum { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

/* The editor's events. */
enum {
  EVENT_FRAME_TITLE = 1,
  EVENT_PAGE_TITLE = 2,
  EVENT_PAGE_DESCRIPTION = 3,
  EVENT_NAVIGATION_CHANGED = 4,
  EVENT_CLOSE_REQUESTED = 5,
  EVENT_SHOW_HELP = 6,
  EVENT_NOTICE = 7,
  /* A dialog of the editor runs, or ended: the text counts the runs going on. */
  EVENT_MODAL_RUN_BEGINS = 8,
  EVENT_MODAL_RUN_ENDS = 9
};

static const char* const usageText =
    "usage: covereditor_host [--language TAG] [--parent-window ID] [--screenshot FILE] [--recreate]\n"
    "                        [--background R,G,B] [--help] [--version]\n";

typedef struct {
  GtkWidget* window;
  GtkWidget* socket;
  GtkWidget* pageTitle;
  GtkWidget* notice;
  GtkWidget* back;
  GtkWidget* next;
  GtkWidget* help;
  GtkWidget* buttons;
  uint64_t plug;
  const char* screenshot;
  int exitCode;
  int idlePending;
  int closing;
  int pageShown;
  /* The editor's modal runs going on. */
  int modalRuns;
  /* The editor is made and has the host's colours. */
  int configured;
  /* 0 none, 1 waiting for the editor's painted frame, 2 taken or due. */
  int screenshotPending;
} Host;

static Host host;

/* UTF-16 of the editor to UTF-8 for GTK and the terminal. */
static char* toUtf8(const char16_t* text) {
  if (!text) return g_strdup("");
  glong length = 0;
  while (text[length]) ++length;
  char* utf8 = g_utf16_to_utf8((const gunichar2*)text, length, NULL, NULL, NULL);
  return utf8 ? utf8 : g_strdup("");
}

static void printLastError(const char* what) {
  TRACKWRIGHT_Handle* message = TRACKWRIGHT_GetLastErrorMessage();
  char* text = toUtf8(message ? TRACKWRIGHT_StringHandle_GetText(message) : NULL);
  fprintf(stderr, "covereditor_host: %s: %s\n", what, *text ? text : "unknown error");
  g_free(text);
  if (message) TRACKWRIGHT_Handle_Destroy(message);
}

/* The buttons follow the editor's navigation state. Next stays usable
 * while a page follows: a page that cannot be left yet says why when Next
 * is clicked, which a greyed button could not. */
static void updateButtons(void) {
  gtk_widget_set_sensitive(host.back, !TRACKWRIGHT_EMBEDDEDCOVEREDITOR_IsFirstPage() &&
                                          TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GetCurrentPageIndex() > 0);
  const int last = TRACKWRIGHT_EMBEDDEDCOVEREDITOR_IsLastPage() != 0;
  gtk_widget_set_sensitive(host.next, !last || TRACKWRIGHT_EMBEDDEDCOVEREDITOR_CanGotoNextPage() != 0);
  gtk_button_set_label(GTK_BUTTON(host.next), last ? "Finish" : "Next >");
}

/* A notice of the editor: shown above it, and on stderr for a terminal. */
static void showNotice(const char* text) {
  fprintf(stderr, "covereditor_host: %s\n", text);
  gtk_label_set_text(GTK_LABEL(host.notice), text);
  gtk_widget_show(host.notice);
}

static void releaseEditor(void) {
  if (!host.plug) return;
  TRACKWRIGHT_ReleaseCoverEditorHandle(host.plug);
  host.plug = 0;
}

static gboolean closeLater(gpointer data) {
  (void)data;
  releaseEditor();
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

/* The editor's dialogs keep only the editor's windows from input: the host
 * keeps its own, or a click on its Next would raise it over the dialog and
 * ask for another one. */
static void followModalRuns(int runs) {
  host.modalRuns = runs;
  gtk_widget_set_sensitive(host.buttons, runs == 0);
}

static int32_t onEditorEvent(int32_t code, intptr_t argument) {
  char* text = NULL;
  if (code != EVENT_NAVIGATION_CHANGED && code != EVENT_CLOSE_REQUESTED) text = toUtf8((const char16_t*)argument);
  printf("event %d%s%s\n", (int)code, text ? " " : "", text ? text : "");
  fflush(stdout);
  switch (code) {
  case EVENT_FRAME_TITLE: gtk_window_set_title(GTK_WINDOW(host.window), text); break;
  case EVENT_PAGE_TITLE:
    gtk_label_set_text(GTK_LABEL(host.pageTitle), text);
    host.pageShown = 1;
    break;
  case EVENT_NAVIGATION_CHANGED:
    if (host.back) updateButtons();
    break;
  case EVENT_MODAL_RUN_BEGINS:
  case EVENT_MODAL_RUN_ENDS:
    if (host.buttons) followModalRuns(atoi(text));
    break;
  case EVENT_NOTICE: showNotice(text); break;
  /* This host has no help viewer of its own: the editor's shows the topic. */
  case EVENT_SHOW_HELP: TRACKWRIGHT_EMBEDDEDCOVEREDITOR_ShowHelpTopic((const char16_t*)argument); break;
  case EVENT_CLOSE_REQUESTED:
    /* Not from inside the editor's own call. */
    if (!host.closing) g_idle_add(closeLater, NULL);
    host.closing = 1;
    break;
  default: break;
  }
  g_free(text);
  return 0;
}

/* The editor's idle work runs when the loop has nothing else to do after
 * an event: any event a widget of this process gets (the editor's widgets
 * too) arms it, and a slow timer covers work that came without one, so
 * that a host nobody touches sleeps. */
static gboolean runIdle(gpointer data) {
  (void)data;
  host.idlePending = 0;
  TRACKWRIGHT_EMBEDDEDCOVEREDITOR_Idle();
  return G_SOURCE_REMOVE;
}

static gboolean armIdle(gpointer data) {
  (void)data;
  if (!host.idlePending) {
    host.idlePending = 1;
    g_idle_add(runIdle, NULL);
  }
  return G_SOURCE_CONTINUE;
}

static gboolean onAnyEvent(GSignalInvocationHint* hint, guint count, const GValue* values, gpointer data) {
  (void)hint;
  (void)count;
  (void)values;
  armIdle(data);
  return TRUE;
}

static void onBack(GtkButton* button, gpointer data) {
  (void)button;
  (void)data;
  TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GotoPrevPage();
  updateButtons();
}

static void onNext(GtkButton* button, gpointer data) {
  (void)button;
  (void)data;
  TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GotoNextPage();
  updateButtons();
}

static void onHelp(GtkButton* button, gpointer data) {
  (void)button;
  (void)data;
  TRACKWRIGHT_EMBEDDEDCOVEREDITOR_ShowHelp();
}

/* The window's close goes through the editor's own question about unsaved
 * changes: a new project without discarding asks it, and a cancel there
 * (no failure) keeps the window and the work. */
static gboolean onDelete(GtkWidget* widget, GdkEvent* event, gpointer data) {
  (void)widget;
  (void)event;
  (void)data;
  /* The dialog that runs is answered first. */
  if (host.closing || host.modalRuns > 0) return TRUE;
  if (host.plug && !TRACKWRIGHT_EMBEDDEDCOVEREDITOR_NewProject(0)) {
    TRACKWRIGHT_Handle* failure = TRACKWRIGHT_GetLastErrorType();
    if (!failure) return TRUE;
    TRACKWRIGHT_Handle_Destroy(failure);
    printLastError("could not ask about unsaved changes");
  }
  host.closing = 1;
  releaseEditor();
  gtk_main_quit();
  return TRUE;
}

/* The socket stays for the next editor when the plug goes. */
static gboolean onPlugRemoved(GtkSocket* socket, gpointer data) {
  (void)socket;
  (void)data;
  return TRUE;
}

static gboolean takeScreenshot(gpointer data) {
  (void)data;
  /* The editor's idle work is done and what the X server has is read back. */
  TRACKWRIGHT_EMBEDDEDCOVEREDITOR_Idle();
  gdk_display_sync(gdk_display_get_default());
  GdkWindow* window = gtk_widget_get_window(host.window);
  int width = gdk_window_get_width(window), height = gdk_window_get_height(window);
  GdkPixbuf* picture = gdk_pixbuf_get_from_window(window, 0, 0, width, height);
  GError* error = NULL;
  if (!picture || !gdk_pixbuf_save(picture, host.screenshot, "png", &error, NULL)) {
    fprintf(stderr, "covereditor_host: could not write %s: %s\n", host.screenshot,
            error ? error->message : "no picture");
    host.exitCode = EXIT_FAILED;
  }
  if (error) g_error_free(error);
  if (picture) g_object_unref(picture);
  releaseEditor();
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

/* The editor's window has painted a frame: once the host's own window has
 * too, the picture shows both. */
static void onPlugPainted(GdkFrameClock* clock, gpointer data) {
  (void)data;
  g_signal_handlers_disconnect_by_func(clock, (gpointer)onPlugPainted, NULL);
  if (host.screenshotPending != 1) return;
  host.screenshotPending = 2;
  gtk_widget_queue_draw(host.window);
  g_idle_add_full(G_PRIORITY_LOW, takeScreenshot, NULL, NULL);
}

/* A loaded machine may take long to paint; the picture is taken anyway. */
static gboolean screenshotDeadline(gpointer data) {
  (void)data;
  if (host.screenshotPending == 1) {
    host.screenshotPending = 2;
    takeScreenshot(NULL);
  }
  return G_SOURCE_REMOVE;
}

/* The editor's plug lives in this program: its window is GDK's own. */
static GdkWindow* plugWindow(void) {
  GdkWindow* plug = host.plug ? gdk_x11_window_lookup_for_display(gdk_display_get_default(), (Window)host.plug) : NULL;
  return plug ? plug : gtk_socket_get_plug_window(GTK_SOCKET(host.socket));
}

/* The plug is shown in an idle after the create: once it is on the screen,
 * with the editor's idle work done, its next painted frame is the picture. */
static gboolean paintWhenShown(gpointer data) {
  (void)data;
  if (host.screenshotPending != 1) return G_SOURCE_REMOVE;
  GdkWindow* plug = plugWindow();
  if (!plug || !gdk_window_is_viewable(plug)) return G_SOURCE_CONTINUE;
  TRACKWRIGHT_EMBEDDEDCOVEREDITOR_Idle();
  GdkFrameClock* clock = gdk_window_get_frame_clock(plug);
  if (!clock) {
    host.screenshotPending = 2;
    g_idle_add_full(G_PRIORITY_LOW, takeScreenshot, NULL, NULL);
    return G_SOURCE_REMOVE;
  }
  g_signal_connect(clock, "after-paint", G_CALLBACK(onPlugPainted), NULL);
  /* Whatever the editor has drawn before is painted again, in its colours now. */
  gdk_window_invalidate_rect(plug, NULL, TRUE);
  gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
  return G_SOURCE_REMOVE;
}

/* Armed once the editor has shown its page and has the host's colours. */
static void armScreenshot(void) {
  if (!host.screenshot || host.screenshotPending || !host.pageShown || !host.configured) return;
  host.screenshotPending = 1;
  g_timeout_add_seconds(60, screenshotDeadline, NULL);
  g_timeout_add(50, paintWhenShown, NULL);
}

static void onPlugAdded(GtkSocket* socket, gpointer data) {
  (void)socket;
  (void)data;
  printf("plug embedded\n");
  fflush(stdout);
  armScreenshot();
}

static int createEditor(uint64_t parentWindow) {
  host.plug = TRACKWRIGHT_CreateCoverEditorHandle(parentWindow, u"", onEditorEvent);
  if (!host.plug) {
    printLastError("could not create the cover editor");
    return 0;
  }
  printf("created 0x%lx\n", (unsigned long)host.plug);
  fflush(stdout);
  return 1;
}

static GtkWidget* makeWindow(void) {
  host.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(host.window), "Cover editor host");
  gtk_window_set_default_size(GTK_WINDOW(host.window), 800, 600);
  g_signal_connect(host.window, "delete-event", G_CALLBACK(onDelete), NULL);
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(column), 6);
  gtk_container_add(GTK_CONTAINER(host.window), column);
  host.pageTitle = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(host.pageTitle), 0.0f);
  gtk_box_pack_start(GTK_BOX(column), host.pageTitle, FALSE, FALSE, 0);
  host.notice = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(host.notice), 0.0f);
  gtk_label_set_line_wrap(GTK_LABEL(host.notice), TRUE);
  gtk_box_pack_start(GTK_BOX(column), host.notice, FALSE, FALSE, 0);
  host.socket = gtk_socket_new();
  gtk_widget_set_hexpand(host.socket, TRUE);
  gtk_widget_set_vexpand(host.socket, TRUE);
  g_signal_connect(host.socket, "plug-added", G_CALLBACK(onPlugAdded), NULL);
  g_signal_connect(host.socket, "plug-removed", G_CALLBACK(onPlugRemoved), NULL);
  gtk_box_pack_start(GTK_BOX(column), host.socket, TRUE, TRUE, 0);
  GtkWidget* buttons = host.buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
  gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
  gtk_box_set_spacing(GTK_BOX(buttons), 6);
  host.help = gtk_button_new_with_label("Help");
  host.back = gtk_button_new_with_label("< Back");
  host.next = gtk_button_new_with_label("Next >");
  g_signal_connect(host.help, "clicked", G_CALLBACK(onHelp), NULL);
  g_signal_connect(host.back, "clicked", G_CALLBACK(onBack), NULL);
  g_signal_connect(host.next, "clicked", G_CALLBACK(onNext), NULL);
  gtk_box_pack_start(GTK_BOX(buttons), host.help, FALSE, FALSE, 0);
  gtk_button_box_set_child_secondary(GTK_BUTTON_BOX(buttons), host.help, TRUE);
  gtk_box_pack_start(GTK_BOX(buttons), host.back, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(buttons), host.next, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), buttons, FALSE, FALSE, 0);
  return host.window;
}

static int usageError(const char* problem, const char* detail) {
  fprintf(stderr, "covereditor_host: %s: %s\n", problem, detail);
  fputs(usageText, stderr);
  return EXIT_USAGE;
}

/* Whether the option is followed by its value. */
static int takesValue(const char* option) {
  static const char* const valued[] = {"--language", "--parent-window", "--background", "--screenshot"};
  for (size_t i = 0; i < sizeof valued / sizeof valued[0]; ++i)
    if (strcmp(option, valued[i]) == 0) return 1;
  return 0;
}

/* A whole number of the text in the base (0: C's prefixes say, as "0x" for
 * a window id) within low and high; 0 when it is none. */
static int readNumber(const char* text, int base, unsigned long long low, unsigned long long high,
                      unsigned long long* value) {
  char* end = NULL;
  errno = 0;
  if (!text[0] || text[0] == '-' || text[0] == '+') return 0;
  *value = strtoull(text, &end, base);
  return !errno && end && !*end && *value >= low && *value <= high;
}

/* "R,G,B", each a decimal whole number from 0 to 255 (a leading zero is no
 * octal). */
static int readColour(const char* text, int parts[3]) {
  char copy[64];
  if (strlen(text) >= sizeof copy) return 0;
  strcpy(copy, text);
  char* rest = copy;
  for (int i = 0; i < 3; ++i) {
    char* part = rest;
    char* comma = strchr(part, ',');
    if ((i < 2) != (comma != NULL)) return 0;
    if (comma) {
      *comma = '\0';
      rest = comma + 1;
    }
    unsigned long long value = 0;
    if (!readNumber(part, 10, 0, 255, &value)) return 0;
    parts[i] = (int)value;
  }
  return 1;
}

int main(int argc, char** argv) {
  const char* language = NULL;
  uint64_t parentWindow = 0;
  int background[3] = {0, 0, 0};
  int hasBackground = 0;
  int recreate = 0;
  for (int i = 1; i < argc; ++i) {
    const char* option = argv[i];
    if (strcmp(option, "--help") == 0 || strcmp(option, "-h") == 0) {
      fputs(usageText, stdout);
      return EXIT_OK;
    } else if (strcmp(option, "--version") == 0) {
      printf("covereditor_host %s\n", COVEREDITOR_HOST_VERSION);
      return EXIT_OK;
    } else if (strcmp(option, "--recreate") == 0) {
      recreate = 1;
    } else if (takesValue(option) && i + 1 >= argc) {
      return usageError("a value is missing after", option);
    } else if (strcmp(option, "--language") == 0) {
      language = argv[++i];
    } else if (strcmp(option, "--parent-window") == 0) {
      const char* value = argv[++i];
      unsigned long long window = 0;
      if (!readNumber(value, 0, 1, 0xffffffffull, &window)) return usageError("not an X11 window id", value);
      parentWindow = window;
    } else if (strcmp(option, "--background") == 0) {
      const char* value = argv[++i];
      if (!readColour(value, background)) return usageError("not a colour R,G,B of 0 to 255 each", value);
      hasBackground = 1;
    } else if (strcmp(option, "--screenshot") == 0) {
      host.screenshot = argv[++i];
    } else {
      return usageError("unknown option", option);
    }
  }
  /* The editor's embedding is XEmbed: X11 also under a Wayland desktop. */
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "covereditor_host: no X11 display\n");
    return EXIT_FAILED;
  }
  makeWindow();
  gtk_widget_show_all(host.window);
  /* Until the editor has something to tell. */
  gtk_widget_hide(host.notice);
  gtk_widget_realize(host.socket);

  if (language) {
    gunichar2* tag = g_utf8_to_utf16(language, -1, NULL, NULL, NULL);
    TRACKWRIGHT_SetLanguageID((const char16_t*)tag);
    g_free(tag);
  }
  /* The fifth text is the settings key; the editor's is below it. */
  if (TRACKWRIGHT_InitGui(u"", u"", u"", 0, u"Software\\Brindlex\\Cover editor host", u"") != 0) {
    printLastError("could not start the library's GUI");
    TRACKWRIGHT_DeInitAll();
    return EXIT_FAILED;
  }
  uint64_t parent = parentWindow ? parentWindow : (uint64_t)gtk_socket_get_id(GTK_SOCKET(host.socket));
  int made = 1;
  if (recreate) {
    made = createEditor(parent);
    /* Any handle releases the one editor; a second release is harmless. */
    TRACKWRIGHT_ReleaseCoverEditorHandle(12345);
    TRACKWRIGHT_ReleaseCoverEditorHandle(0);
    host.plug = 0;
    printf("released\n");
  }
  if (made && createEditor(parent)) {
    if (hasBackground) TRACKWRIGHT_EMBEDDEDCOVEREDITOR_SetBackgroundColor(background[0], background[1], background[2]);
    host.configured = 1;
    armScreenshot();
    updateButtons();
    static gulong eventHook = 0;
    if (!eventHook) eventHook = g_signal_add_emission_hook(g_signal_lookup("event", GTK_TYPE_WIDGET), 0, onAnyEvent, NULL, NULL);
    g_timeout_add_seconds(5, armIdle, NULL);
    gtk_main();
  } else {
    host.exitCode = EXIT_FAILED;
  }
  releaseEditor();
  /* The library's own clean-up, also after a failure. */
  TRACKWRIGHT_DeInitAll();
  return host.exitCode;
}

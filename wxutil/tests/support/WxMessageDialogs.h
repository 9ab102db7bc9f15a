#pragma once

// A person answering the toolkit's own message dialog (what wxMessageDialog
// shows on GTK): once the dialog is on the screen the pointer goes to the
// button of the answer and clicks it through XTest. Nothing in the program
// is replaced: the answer travels the way a click does.

#include <chrono>
#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "support/WxUserInput.h"

namespace wxtest {

class MessageDialogAnswer {
public:
  // response: GTK_RESPONSE_YES, GTK_RESPONSE_NO, GTK_RESPONSE_OK or
  // GTK_RESPONSE_CANCEL, the button the person presses.
  explicit MessageDialogAnswer(int response, std::chrono::seconds deadline = std::chrono::seconds(60))
      : state(std::make_shared<State>()) {
    state->response = response;
    state->end = std::chrono::steady_clock::now() + deadline;
    auto* held = new std::shared_ptr<State>(state);
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, 50, &MessageDialogAnswer::step, held,
        [](gpointer data) { delete static_cast<std::shared_ptr<State>*>(data); });
  }
  ~MessageDialogAnswer() {
    state->stopped = true;
    if (state->dialog) g_object_remove_weak_pointer(G_OBJECT(state->dialog), reinterpret_cast<gpointer*>(&state->dialog));
    if (state->button) g_object_remove_weak_pointer(G_OBJECT(state->button), reinterpret_cast<gpointer*>(&state->button));
  }

  // The dialog's question and caption once it was shown.
  bool wasAsked() const { return state->clicked; }
  const std::string& question() const { return state->text; }
  const std::string& caption() const { return state->title; }

private:
  struct State {
    int response = GTK_RESPONSE_NONE;
    std::chrono::steady_clock::time_point end;
    std::chrono::steady_clock::time_point clickedAt;
    GtkWidget* dialog = nullptr;
    GtkWidget* button = nullptr;
    wxPoint target;
    bool pointing = false;
    bool clicked = false;
    bool stopped = false;
    std::string text;
    std::string title;
  };

  static GtkWidget* shownMessageDialog() {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window; window = window->next)
      if (GTK_IS_MESSAGE_DIALOG(window->data) && gtk_widget_get_mapped(GTK_WIDGET(window->data)))
        found = GTK_WIDGET(window->data);
    g_list_free(windows);
    return found;
  }

  // One look per tick, from the loop the dialog itself runs: no loop of
  // its own inside the timer.
  static gboolean step(gpointer data) {
    State& s = **static_cast<std::shared_ptr<State>*>(data);
    if (s.stopped) return G_SOURCE_REMOVE;
    if (std::chrono::steady_clock::now() > s.end) {
      // A lost click must not hang the test in the dialog's loop.
      if (s.dialog) gtk_dialog_response(GTK_DIALOG(s.dialog), GTK_RESPONSE_DELETE_EVENT);
      return G_SOURCE_REMOVE;
    }
    if (s.clicked) {
      // The dialog goes once the click arrived; a loaded machine may lose it.
      if (!s.dialog || !gtk_widget_get_mapped(s.dialog)) return G_SOURCE_REMOVE;
      if (std::chrono::steady_clock::now() - s.clickedAt > std::chrono::seconds(5)) {
        // Pressed again where the button is now: the dialog may have moved.
        s.clickedAt = std::chrono::steady_clock::now();
        if (s.button) s.target = widgetMiddle(s.button);
        wxUIActionSimulator().MouseMove(s.target);
        if (s.button) pointerOverThisProgram(s.button);
        wxUIActionSimulator().MouseClick();
      }
      return G_SOURCE_CONTINUE;
    }
    if (!s.pointing) {
      GtkWidget* dialog = shownMessageDialog();
      if (!dialog) return G_SOURCE_CONTINUE;
      GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), s.response);
      if (!button || !gtk_widget_get_mapped(button) || !gtk_widget_get_window(button)) return G_SOURCE_CONTINUE;
      gchar* text = nullptr;
      g_object_get(dialog, "text", &text, nullptr);
      s.text = text ? text : "";
      g_free(text);
      const gchar* title = gtk_window_get_title(GTK_WINDOW(dialog));
      s.title = title ? title : "";
      s.dialog = dialog;
      g_object_add_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&s.dialog));
      s.button = button;
      g_object_add_weak_pointer(G_OBJECT(button), reinterpret_cast<gpointer*>(&s.button));
      s.target = widgetMiddle(button);
      s.pointing = true;
      wxUIActionSimulator().MouseMove(s.target);
      return G_SOURCE_CONTINUE;
    }
    if (!s.button || !s.dialog) return G_SOURCE_REMOVE;
    // A message dialog is laid out again once its wrapped text has its
    // width, and may move: the click waits until the button holds still
    // under the pointer.
    const wxPoint now = widgetMiddle(s.button);
    if (now != s.target || wxGetMousePosition() != s.target) {
      s.target = now;
      wxUIActionSimulator().MouseMove(s.target);
      return G_SOURCE_CONTINUE;
    }
    pointerOverThisProgram(s.button);
    wxUIActionSimulator().MouseClick();
    s.clicked = true;
    s.clickedAt = std::chrono::steady_clock::now();
    return G_SOURCE_CONTINUE;
  }

  std::shared_ptr<State> state;
};

} // namespace wxtest

#include "trackwright_gui/CoverEditorHost.h"

#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/html/helpctrl.h>

#include "ced/app/CApp.h"
#include "ced/embed/CEmbeddedCoverEditor.h"
#include "ced/embed/IEmbeddedWizard.h"
#include "ced/text/CLanguagePacks.h"
#include "graphics/components/app/CApp.h"
#include "trackwright_gui/GuiStartup.h"
#include "veko/errors/CException.h"

namespace trackwright::gui {

namespace {

// The wizard's options and project tools as the host shows them.
constexpr int32_t WizardOptions = 0xE00D27;

struct SEditor {
  std::unique_ptr<CCoverEditorParentApplication> application;
  ced::IEmbeddedCoverEditor* editor = nullptr;
  ced::IEmbeddedWizard* wizard = nullptr;
  CWizardFrame* frame = nullptr;
  GtkWidget* plug = nullptr;

  bool isEmpty() const { return !application && !editor && !wizard && !frame && !plug; }
};

// The editor the host works with, and those it released while their code
// still ran, which go once it is done.
struct SEditors {
  SEditor current;
  std::vector<SEditor> released;
  guint endSource = 0;
};

// Never destroyed: the library's application object releases the editor
// when the process ends, after this module's own objects went.
SEditors& editors() {
  static auto* all = new SEditors();
  return *all;
}

SEditor& current() { return editors().current; }

// The host's callbacks going on.
int callbacksRunning = 0;

// Whether the editor's code waits on the stack: for a callback to return or
// for a modal run (a dialog, a message box, the text editor) to end.
bool isEditorBusy() { return callbacksRunning > 0 || isModalRunGoing(); }

// In the order the editor was made in reverse; each reference is dropped
// before its object goes, so nothing is released twice.
void end(SEditor editor) {
  if (CWizardFrame* frame = std::exchange(editor.frame, nullptr)) frame->release();
  if (ced::IEmbeddedWizard* wizard = std::exchange(editor.wizard, nullptr)) wizard->release();
  if (ced::IEmbeddedCoverEditor* made = std::exchange(editor.editor, nullptr)) made->release();
  editor.application.reset();
  if (GtkWidget* plug = std::exchange(editor.plug, nullptr)) {
    gtk_widget_destroy(plug);
    g_object_unref(plug);
  }
}

// The graphic editor's help (its text and table editors, shapes, images)
// goes where the wizard's goes: to the host, as event 6.
class CHostHelp : public veko::CObject, public virtual graphics::components::IHelpProvider {
public:
  void showHelp(const wxString& topic) override {
    if (CCoverEditorParentApplication* application = current().application.get())
      application->showHelp(veko::String::fromUTF8(topic.utf8_string()));
  }
};

gboolean endReleased(gpointer) {
  if (isEditorBusy()) return G_SOURCE_CONTINUE;
  SEditors& all = editors();
  all.endSource = 0;
  std::vector<SEditor> ending = std::exchange(all.released, {});
  for (SEditor& editor : ending) end(std::move(editor));
  return G_SOURCE_REMOVE;
}

[[noreturn]] void fail(const std::string& text) { throw veko::CError(veko::String::fromUTF8(text)); }

void showPlug(GtkWidget* plug) { gtk_widget_show_all(plug); }

void onEmbedded(GtkPlug* plug, gpointer) { showPlug(GTK_WIDGET(plug)); }

// The plug is shown once the socket has taken it, never within the call
// that made it: the host sizes and places it first.
gboolean showWhenEmbedded(gpointer data) {
  auto* plug = static_cast<GtkWidget*>(data);
  if (!gtk_widget_in_destruction(plug) && current().plug == plug) {
    if (gtk_plug_get_embedded(GTK_PLUG(plug))) {
      showPlug(plug);
    } else {
      g_signal_connect(plug, "embedded", G_CALLBACK(onEmbedded), nullptr);
    }
  }
  g_object_unref(plug);
  return G_SOURCE_REMOVE;
}

GtkWidget* makePlug(uint64_t parentWindow) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) fail("the cover editor needs an X11 display");
  // A socket id that names no window would leave a plug nobody shows.
  GdkWindow* socket = parentWindow ? gdk_x11_window_foreign_new_for_display(display, Window(parentWindow)) : nullptr;
  if (!socket) {
    char text[80];
    std::snprintf(text, sizeof text, "no window 0x%llx to embed the cover editor in",
                  static_cast<unsigned long long>(parentWindow));
    fail(text);
  }
  g_object_unref(socket);
  GtkWidget* plug = gtk_plug_new(Window(parentWindow));
  if (!plug) fail("could not make the cover editor's plug");
  g_object_ref_sink(plug);
  gtk_window_set_default_size(GTK_WINDOW(plug), 100, 100);
  gtk_window_resize(GTK_WINDOW(plug), 100, 100);
  gtk_widget_realize(plug);
  if (GdkWindow* window = gtk_widget_get_window(plug)) gdk_window_resize(window, 100, 100);
  return plug;
}

// Whether the cover editor has a pack of the language; its English texts
// are built in.
bool hasLanguagePack(const qor_lang::SLanguageId& id) {
  if (id.languageCode2 == "en") return true;
  veko::P<ced::CLanguagePacks> packs = ced::CLanguagePacks::getInstance();
  for (size_t i = 0; i < packs->getLanguagePackCount("CoverEditor"); ++i)
    if (packs->getLanguagePack("CoverEditor", i)->id == id) return true;
  return false;
}

int32_t callHost(TrackwrightCoverEditorCallback callback, int32_t code, intptr_t argument) {
  if (!callback) return 0;
  ++callbacksRunning;
  const int32_t result = callback(code, argument);
  --callbacksRunning;
  return result;
}

} // namespace

int32_t sendEvent(TrackwrightCoverEditorCallback callback, int32_t code, const veko::String& text) {
  if (!callback) return 0;
  veko::String wide = text.toUTF16();
  return callHost(callback, code, reinterpret_cast<intptr_t>(wide.wideData()));
}

int32_t sendEvent(TrackwrightCoverEditorCallback callback, int32_t code) { return callHost(callback, code, 0); }

void CCoverEditorParentApplication::showHelp(const veko::String& topic) { sendEvent(callback, EventShowHelp, topic); }
void CCoverEditorParentApplication::showNotice(const veko::String& text) { sendEvent(callback, EventNotice, text); }

void CWizardFrame::setFrameTitle(const veko::String& title) { sendEvent(callback, EventFrameTitle, title); }
void CWizardFrame::setPageTitle(const veko::String& title) { sendEvent(callback, EventPageTitle, title); }
void CWizardFrame::setPageDescription(const veko::String& text) { sendEvent(callback, EventPageDescription, text); }
void CWizardFrame::navigationChanged() { sendEvent(callback, EventNavigationChanged); }
void CWizardFrame::requestClose() { sendEvent(callback, EventCloseRequested); }
// The count goes as a text, as every argument but those of 4 and 5 does: a
// host that reads the arguments of events it does not know as texts stays whole.
void CWizardFrame::modalRunBegins(int32_t runs) {
  sendEvent(callback, EventModalRunBegins, veko::String::fromUTF8(std::to_string(runs)));
}
void CWizardFrame::modalRunEnds(int32_t runs) {
  sendEvent(callback, EventModalRunEnds, veko::String::fromUTF8(std::to_string(runs)));
}

uint64_t createCoverEditor(uint64_t parentWindow, const std::string& language, const std::string& settingsKey,
                           const SEditorFolders& folders, TrackwrightCoverEditorCallback callback) {
  SEditor& e = current();
  // One editor at a time: a second create replaces the first.
  if (!e.isEmpty()) releaseCoverEditor();
  e.application = std::make_unique<CCoverEditorParentApplication>(callback);
  graphics::components::CApp::getInstance()->setHelpProvider(veko::makeP<CHostHelp>().get());
  e.editor = ced::createEmbeddedCoverEditor(e.application.get());
  e.editor->setSkinFolders(veko::String::fromUTF8(folders.coverEditorSkins),
                           veko::String::fromUTF8(folders.graphicsSkins));
  e.editor->setDataFolder(veko::String::fromUTF8(folders.data));
  e.editor->setSkinProvider(getBaseSkinProvider().get());
  e.editor->setRegistryKey(veko::String::fromUTF8(settingsKey));
  e.editor->setDefaultContentType(0);
  e.editor->init();
  // The host's packs beside the editor's: "common" holds the texts they share.
  veko::P<ced::CLanguagePacks> packs = ced::CLanguagePacks::getInstance();
  const wxString languages = ced::CApp::getInstance()->getLanguageFolder().GetPath();
  for (const char* module : {"CoverEditor", "common", "graphics", "veko", "wxwidgets"})
    packs->addLanguagePack(languages, module);
  if (!language.empty()) {
    const qor_lang::SLanguageId id(veko::String::fromUTF8(language), qor_lang::SLanguageId::Mode::LanguageAndCountry);
    ced::CLanguagePacks::getInstance()->setCurrentLanguage(id);
    // A language asked for and not shown is told, not left to be guessed.
    if (!hasLanguagePack(id))
      sendEvent(callback, EventNotice,
                veko::String::fromUTF8("No language pack for " + language +
                                       " is installed: the cover editor shows its English texts."));
  }
  e.wizard = e.editor->createWizard(nullptr, nullptr);
  if (e.wizard) {
    e.wizard->setShowProjectTools(true);
    e.wizard->setOptions(WizardOptions);
  }
  e.plug = makePlug(parentWindow);
  g_idle_add(&showWhenEmbedded, g_object_ref(e.plug));
  if (e.wizard) {
    e.frame = new CWizardFrame(e.wizard, e.plug, callback);
    e.wizard->setParentFrame(e.frame);
  }
  return gtk_plug_get_id(GTK_PLUG(e.plug));
}

void releaseCoverEditor() {
  SEditors& all = editors();
  SEditor editor = std::exchange(all.current, SEditor{});
  if (editor.isEmpty()) return;
  if (!isEditorBusy()) return end(std::move(editor));
  // Released from a callback or while one of its dialogs runs: the host has
  // no editor from now on and hears nothing more of it; it goes from the
  // host's loop once its code has returned.
  if (editor.frame) editor.frame->mute();
  if (editor.application) editor.application->mute();
  if (editor.plug) gtk_widget_hide(editor.plug);
  all.released.push_back(std::move(editor));
  if (!all.endSource) all.endSource = g_timeout_add(20, &endReleased, nullptr);
}

void endCoverEditors() {
  SEditors& all = editors();
  if (all.endSource) g_source_remove(std::exchange(all.endSource, 0));
  std::vector<SEditor> ending = std::exchange(all.released, {});
  ending.push_back(std::exchange(all.current, SEditor{}));
  for (SEditor& editor : ending) end(std::move(editor));
}

int32_t callCoverEditor(int32_t operation, int32_t a, int32_t b, int32_t c) {
  SEditor& e = current();
  if (!e.editor) fail("no cover editor exists");
  if (!e.wizard) fail("the cover editor has no wizard");
  ced::IEmbeddedWizard& w = *e.wizard;
  switch (operation) {
  case TRACKWRIGHT_GUI_CE_CAN_GOTO_NEXT_PAGE: return w.canGotoNextPage();
  case TRACKWRIGHT_GUI_CE_GET_CURRENT_PAGE_INDEX: return w.getCurrentPageIndex();
  case TRACKWRIGHT_GUI_CE_GET_TOTAL_PAGE_COUNT: return w.getTotalPageCount();
  case TRACKWRIGHT_GUI_CE_GOTO_NEXT_PAGE: return w.gotoNextPage();
  case TRACKWRIGHT_GUI_CE_GOTO_PREV_PAGE: return w.gotoPrevPage();
  case TRACKWRIGHT_GUI_CE_IS_FIRST_PAGE: return w.isFirstPage();
  case TRACKWRIGHT_GUI_CE_IS_LAST_PAGE: return w.isLastPage();
  case TRACKWRIGHT_GUI_CE_NEW_PROJECT: return w.newProject(a);
  case TRACKWRIGHT_GUI_CE_SET_BACKGROUND_COLOR: w.setBackgroundColor(a & 0xFF, b & 0xFF, c & 0xFF); return 0;
  case TRACKWRIGHT_GUI_CE_SET_TOOLBAR_BACKGROUND_COLOR:
    w.setToolbarBackgroundColor(a & 0xFF, b & 0xFF, c & 0xFF);
    return 0;
  case TRACKWRIGHT_GUI_CE_SHOW_HELP: w.showHelp(); return 0;
  default: fail("unknown cover editor operation " + std::to_string(operation));
  }
}

void showCoverEditorHelpTopic(const std::string& topic) {
  if (!current().editor) fail("no cover editor exists");
  if (topic.empty()) fail("no help topic was given");
  veko::P<ced::CApp> app = ced::CApp::getInstance();
  app->showHelp(wxString::FromUTF8(topic));
  // The help of a dialog's Help button shows while the dialog holds GTK's
  // grab: in a window group of its own the help window takes input and
  // closes as any window does.
  wxHtmlHelpController* help = app->getHelpController();
  wxWindow* window = help ? help->GetFrame() : nullptr;
  if (!window || !window->GetHandle() || !GTK_IS_WINDOW(window->GetHandle())) return;
  GtkWindow* frame = GTK_WINDOW(window->GetHandle());
  if (gtk_window_has_group(frame)) return;
  GtkWindowGroup* group = gtk_window_group_new();
  gtk_window_group_add_window(group, frame);
  // The window holds the group from now on.
  g_object_unref(group);
}

void* getCoverEditorPlug() { return current().plug; }
bool hasCoverEditor() { return current().editor != nullptr; }

} // namespace trackwright::gui

#pragma once

#include <cstdint>
#include <string>

#include "ced/embed/IParentApplication.h"
#include "ced/embed/IParentFrame.h"
#include "trackwright_gui/GuiModuleInterface.h"

namespace ced {
class IEmbeddedWizard;
}

namespace trackwright::gui {

// The host's application services: help and notices reach its callback.
class CCoverEditorParentApplication : public ced::IParentApplication {
public:
  explicit CCoverEditorParentApplication(TrackwrightCoverEditorCallback callback) : callback(callback) {}
  void showHelp(const veko::String& topic) override;
  bool hasDefaultDrive() override { return false; }
  veko::String getDefaultDrivePath() override { return veko::String::emptyUTF8(); }
  void setProjectFileName(const veko::String&) override {}
  void setModified(bool) override {}
  void showNotice(const veko::String& text) override;
  // Nothing more reaches the host.
  void mute() { callback = nullptr; }

private:
  TrackwrightCoverEditorCallback callback;
};

// The host's frame around the wizard: the plug, titles and navigation as
// events of the callback.
class CWizardFrame : public ced::IParentFrame {
public:
  CWizardFrame(ced::IEmbeddedWizard* wizard, void* window, TrackwrightCoverEditorCallback callback)
      : wizard(wizard), window(window), callback(callback) {}
  void* getWindowHandle() override { return window; }
  void setFrameTitle(const veko::String& title) override;
  void setPageTitle(const veko::String& title) override;
  void setPageDescription(const veko::String& description) override;
  void navigationChanged() override;
  void requestClose() override;
  void release() override { delete this; }
  void modalRunBegins(int32_t runs) override;
  void modalRunEnds(int32_t runs) override;
  // Nothing more reaches the host.
  void mute() { callback = nullptr; }

private:
  ced::IEmbeddedWizard* wizard;
  void* window;
  TrackwrightCoverEditorCallback callback;
};

// The host events, as the callback gets them.
enum : int32_t {
  EventFrameTitle = 1,
  EventPageTitle = 2,
  EventPageDescription = 3,
  EventNavigationChanged = 4,
  EventCloseRequested = 5,
  EventShowHelp = 6,
  EventNotice = 7,
  // The argument is the count of the editor's modal runs going on, as a text.
  EventModalRunBegins = 8,
  EventModalRunEnds = 9
};

// The callback's result, or 0 without a callback.
int32_t sendEvent(TrackwrightCoverEditorCallback callback, int32_t code, const veko::String& text);
int32_t sendEvent(TrackwrightCoverEditorCallback callback, int32_t code);

// Where the host says the editor's skins and data are: native paths.
struct SEditorFolders {
  std::string coverEditorSkins;
  std::string graphicsSkins;
  std::string data;
};

// The one editor of the process. createCoverEditor throws CError when the
// socket's window does not exist; what was made before a failure stays
// until releaseCoverEditor. GUI thread, after startGui.
uint64_t createCoverEditor(uint64_t parentWindow, const std::string& language, const std::string& settingsKey,
                           const SEditorFolders& folders, TrackwrightCoverEditorCallback callback);
// The host has no editor afterwards. One whose code still runs (the release
// came from a callback or while one of its dialogs runs) hides and goes
// once that code has returned; a second release does nothing.
void releaseCoverEditor();
// Every editor goes now, whatever runs: the process ends.
void endCoverEditors();
// Throws CError when no editor or wizard exists.
int32_t callCoverEditor(int32_t operation, int32_t a, int32_t b, int32_t c);
// The topic (a page name such as "ced_content", as event 6 gives it) in the
// editor's own help window, for a host without a help viewer of its own.
// Throws CError without an editor or topic.
void showCoverEditorHelpTopic(const std::string& topic);
// For the tests: the plug (a GtkWidget) and the editor; null without.
void* getCoverEditorPlug();
bool hasCoverEditor();

} // namespace trackwright::gui

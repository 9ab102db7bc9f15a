#pragma once

#include <cstdint>

#include "qor_lang_manager/SLanguageId.h"
#include "trackwright_gui/GuiModuleInterface.h"
#include "veko/base/CObject.h"
#include "veko/uri/IURI.h"
#include "veko/text/String.h"

namespace trackwright {

// The host side of the embedded cover editor, held by the application
// object. Its editor code lives in the GUI module: the first initialise
// loads and starts it, which sets up the private wx application.
class CCoverEditorHandler : public veko::CObject {
public:
  CCoverEditorHandler();
  // The editor goes with its handler.
  ~CCoverEditorHandler() override;

  // Keeps the language and the settings key; the first call starts the
  // GUI (throws CError when the module is missing or there is no display).
  void initialise(const qor_lang::SLanguageId& language, const veko::String& key);
  // One idle pass of the private wx application.
  void processIdle();

  // The editor, its wizard and a plug for the host's XEmbed socket (the
  // X11 id parentWindow); returns the plug's X11 id. The text is not
  // used. Throws CError when the editor or the plug cannot be made.
  uint64_t createEditor(uint64_t parentWindow, const veko::String& text, TrackwrightCoverEditorCallback callback);
  // Destroys what createEditor made; nothing without an editor.
  void releaseEditor();
  void releaseEditorHandle(uint64_t) { releaseEditor(); }

  // The wizard's operations; throw CError while there is none.
  bool canGotoNextPage();
  int32_t getCurrentPageIndex();
  int32_t getTotalPageCount();
  bool gotoNextPage();
  bool gotoPrevPage();
  bool isFirstPage();
  bool isLastPage();
  bool newProject(int32_t discard);
  void setBackgroundColor(int32_t red, int32_t green, int32_t blue);
  void setToolbarBackgroundColor(int32_t red, int32_t green, int32_t blue);
  void showHelp();
  // The topic in the editor's own help window (throws CError on failure).
  void showHelpTopic(const veko::String& topic);

  // The folders the editor is given, resolved against the program folder
  // when the handler is made; null without a program folder.
  veko::P<veko::IURI> getCoverEditorSkinFolder() const { return coverEditorSkinFolder; }
  veko::P<veko::IURI> getGraphicsSkinFolder() const { return graphicsSkinFolder; }
  veko::P<veko::IURI> getDataFolder() const { return dataFolder; }

  qor_lang::SLanguageId getLanguageId() const { return languageId; }
  veko::String getSettingsKey() const { return settingsKey; }
  bool isWxInitialised() const { return wxInitialised; }

private:
  int32_t call(int32_t operation, int32_t a = 0, int32_t b = 0, int32_t c = 0);

  veko::P<veko::IURI> coverEditorSkinFolder;
  veko::P<veko::IURI> graphicsSkinFolder;
  veko::P<veko::IURI> dataFolder;
  qor_lang::SLanguageId languageId;
  veko::String settingsKey;
  bool wxInitialised = false;
};

} // namespace trackwright

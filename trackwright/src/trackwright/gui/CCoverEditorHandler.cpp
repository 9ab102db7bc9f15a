#include "trackwright/gui/CCoverEditorHandler.h"

#include "trackwright/gui/GuiModule.h"

namespace trackwright {

CCoverEditorHandler::CCoverEditorHandler() : settingsKey(veko::String::emptyUTF8()) {}

void CCoverEditorHandler::initialise(const qor_lang::SLanguageId& language, const veko::String& key) {
  languageId = language;
  settingsKey = key;
  if (wxInitialised) return;
  startGuiModule();
  wxInitialised = true;
}

void CCoverEditorHandler::processIdle() {
  // Started by initialise; the module ignores an idle pass before start-up.
  startGuiModule().processIdle();
}

} // namespace trackwright

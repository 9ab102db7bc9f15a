#pragma once

#include "qor_lang_manager/SLanguageId.h"
#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace trackwright {

// The host side of the embedded cover editor, held by the application
// object. Its editor code lives in the GUI module: the first initialise
// loads and starts it, which sets up the private wx application.
class CCoverEditorHandler : public veko::CObject {
public:
  CCoverEditorHandler();

  // Keeps the language and the settings key; the first call starts the
  // GUI (throws CError when the module is missing or there is no display).
  void initialise(const qor_lang::SLanguageId& language, const veko::String& key);
  // One idle pass of the private wx application.
  void processIdle();

  qor_lang::SLanguageId getLanguageId() const { return languageId; }
  veko::String getSettingsKey() const { return settingsKey; }
  bool isWxInitialised() const { return wxInitialised; }

private:
  qor_lang::SLanguageId languageId;
  veko::String settingsKey;
  bool wxInitialised = false;
};

} // namespace trackwright

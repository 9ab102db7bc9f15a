#pragma once

#include <cstdint>
#include <map>

#include "veko/text/String.h"

namespace veko::gui {
class IBaseSkinProvider;
}
namespace graphics {
class IMessageBoxHook;
}

namespace ced {

class IEmbeddedWizard;
class IParentApplication;

// What a host configures, starts and asks of the embedded cover editor.
// Folder texts are native paths.
class IEmbeddedCoverEditor {
public:
  virtual ~IEmbeddedCoverEditor() = default;
  virtual void setAppName(const veko::String& name) = 0;
  virtual void setVendorName(const veko::String& name) = 0;
  virtual void setRegistryKey(const veko::String& key) = 0;
  // Taken as a file name: a folder must end with a separator.
  virtual void setMainFolder(const veko::String& path) = 0;
  virtual void setUserDataFolder(const veko::String& path) = 0;
  virtual void setDataFolder(const veko::String& path) = 0;
  virtual void setSkinFolders(const veko::String& coverEditorSkins, const veko::String& graphicsSkins) = 0;
  virtual void setThemesFolder(const veko::String& path) = 0;
  virtual void setUserThemesFolder(const veko::String& path) = 0;
  virtual void setUserTemplatesFolder(const veko::String& path) = 0;
  virtual void setLanguageFolder(const veko::String& path) = 0;
  virtual void setSkinProvider(veko::gui::IBaseSkinProvider* provider) = 0;
  virtual void setLanguage(const veko::String& code) = 0;
  // After the folders, the key and the skin provider are set.
  virtual bool init() = 0;
  // Sources of disc content are host objects; this system passes none.
  virtual IEmbeddedWizard* createWizard(void* contentSource, void* secondContentSource) = 0;
  virtual IEmbeddedWizard* createWizard(void* contentSource) = 0;
  virtual void setThemeDownloadValues(const std::map<veko::String, veko::String>& values) = 0;
  virtual void setThemeSelectionPage(const veko::String& uri) = 0;
  virtual void setThemeDownloadData(const veko::String& json) = 0;
  // True when more idle time is wanted.
  virtual bool processIdle() = 0;
  // True when a theme was installed.
  virtual bool downloadTheme() = 0;
  virtual void setMessageBoxProvider(graphics::IMessageBoxHook* provider) = 0;
  // A menu command of the editor's windows; true when one handled it.
  virtual bool handleCommand(int32_t commandId) = 0;
  // Accelerators and dialog navigation are GTK's own here: always false.
  virtual bool preProcessMessage(void* message) = 0;
  // 0 audio, 1 data, 2 video, 3 backup.
  virtual void setDefaultContentType(int32_t type) = 0;
  virtual void release() = 0;
};

} // namespace ced

#pragma once

#include <functional>
#include <vector>

#include "ced/embed/IEmbeddedCoverEditor.h"

namespace ced {

class CEmbeddedCoverEditor;

// Makes the wizard of an editor (mode 1: the embedded page set). The
// wizard adds itself to the editor's list and removes itself when it goes.
using EmbeddedWizardMaker = std::function<IEmbeddedWizard*(CEmbeddedCoverEditor& editor, int32_t mode,
                                                            IParentApplication* application, void* contentSource,
                                                            void* secondContentSource)>;

// The embedded editor: a thin layer over the application object, the
// cover editor's skin and the private wx application.
class CEmbeddedCoverEditor : public IEmbeddedCoverEditor {
public:
  static constexpr int32_t FirstCommand = 5999;
  static constexpr int32_t LastCommand = 11999;

  explicit CEmbeddedCoverEditor(IParentApplication* application);
  ~CEmbeddedCoverEditor() override;
  CEmbeddedCoverEditor(const CEmbeddedCoverEditor&) = delete;
  CEmbeddedCoverEditor& operator=(const CEmbeddedCoverEditor&) = delete;

  // Who makes the wizards instead of the embedded wizard (for the tests).
  static void setWizardMaker(EmbeddedWizardMaker maker);

  void setAppName(const veko::String& name) override;
  void setVendorName(const veko::String& name) override;
  void setRegistryKey(const veko::String& key) override;
  void setMainFolder(const veko::String& path) override;
  void setUserDataFolder(const veko::String& path) override;
  void setDataFolder(const veko::String& path) override;
  void setSkinFolders(const veko::String& coverEditorSkins, const veko::String& graphicsSkins) override;
  void setThemesFolder(const veko::String& path) override;
  void setUserThemesFolder(const veko::String& path) override;
  void setUserTemplatesFolder(const veko::String& path) override;
  void setLanguageFolder(const veko::String& path) override;
  void setSkinProvider(veko::gui::IBaseSkinProvider* provider) override;
  void setLanguage(const veko::String& code) override;
  bool init() override;
  IEmbeddedWizard* createWizard(void* contentSource, void* secondContentSource) override;
  IEmbeddedWizard* createWizard(void* contentSource) override;
  void setThemeDownloadValues(const std::map<veko::String, veko::String>& values) override;
  void setThemeSelectionPage(const veko::String& uri) override;
  void setThemeDownloadData(const veko::String& json) override;
  bool processIdle() override;
  bool downloadTheme() override;
  void setMessageBoxProvider(graphics::IMessageBoxHook* provider) override;
  bool handleCommand(int32_t commandId) override;
  bool preProcessMessage(void* message) override;
  void setDefaultContentType(int32_t type) override;
  void release() override;

  // Kept up to date by the wizards themselves.
  void addWizard(IEmbeddedWizard* wizard);
  void removeWizard(IEmbeddedWizard* wizard);
  const std::vector<IEmbeddedWizard*>& getWizards() const { return wizards; }
  IParentApplication* getParentApplication() const { return parentApplication; }

private:
  std::vector<IEmbeddedWizard*> wizards;
  IParentApplication* parentApplication;
};

IEmbeddedCoverEditor* createEmbeddedCoverEditor(IParentApplication* application);

} // namespace ced

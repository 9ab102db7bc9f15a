#pragma once

#include <memory>
#include <vector>

#include "ced/wizard/core/CWindowWizard.h"
#include "wxutil/ModalRuns.h"

class wxNativeContainerWindow;
typedef struct _GtkWidget GtkWidget;

namespace ced {

class CApp;
class IDiscAccess;
class IParentApplication;
class IParentFrame;

// The window wizard inside another program's window: wx windows stand for
// the host's widgets from its window up to the plug, the wizard's panels
// fill the host's window and follow its size, and titles, pages, file
// names, help and close requests go to the host.
class CParentWizard : public CWindowWizard, private wxutil::IModalRunListener {
public:
  static constexpr int EditorFrameId = 9999;
  static constexpr int HelpCommand = 11499;
  static constexpr int OpenCommand = 11500;
  static constexpr int NewCommand = 11501;
  static constexpr int SaveCommand = 11502;

  CParentWizard(IParentApplication* application, int32_t mode);
  ~CParentWizard() override;

  // Builds everything inside the frame's window and shows the first page.
  void setParentFrame(IParentFrame* frame);
  void detachFromHost();
  void reportProjectToHost();
  // Fits the panels to the host's window.
  void relayout();
  virtual void showNotice(const wxString& text);

  bool setCurrentPage(int32_t index, bool force) override;
  void pageStateChanged() override;
  bool returnToMainMenu() override;
  void setModified(bool modified) override;
  bool newProject(bool discard) override;
  bool newProjectFromCoverFile(const wxString& file) override;
  bool openProjectFile(const wxString& file) override;
  bool saveProjectFile(const wxString& file, bool rememberPath) override;
  bool saveProject() override;
  bool askSaveChanges() override;
  bool hasMainMenu() override { return true; }
  wxWindow* getFrameWindow() override;
  veko::P<IDisc> getDisc() override;
  void setBackgroundColour(const wxColour& colour) override;
  void updateFrameTitle() override;
  void addWizardAccelerators(std::vector<wxAcceleratorEntry>& entries) override;
  void updateAccelerators() override;
  void showHelp(const wxString& topic) override;
  void updateNavigation() override;
  void setCurrentPageWindow(CWizardPage* page) override;

  bool isAttachedToHost() const { return attachedToHost; }
  // The wrappers from the host's window (first) to the editor frame (last).
  const std::vector<wxWindow*>& getWindowChain() const { return chain; }
  wxWindow* getHostWindow() const { return hostWindow; }
  wxWindow* getOuterPanel() const { return outerPanel; }
  wxWindow* getInnerPanel() const { return innerPanel; }

protected:
  // The disc access getDisc asks; the process-wide one unless a test gives another.
  virtual IDiscAccess* getDiscAccess();

private:
  class CPageRedirect;

  void onCommand(wxCommandEvent& event);
  void fitEditorFrame(const wxSize& size);
  void forgetFrameClocks(GtkWidget* host);
  static void onHostAllocation(GtkWidget* widget, void* allocation, void* self);
  void modalRunBegins(int32_t runs) override;
  void modalRunEnds(int32_t runs) override;

  IParentFrame* parentFrame = nullptr;
  wxWindow* hostWindow = nullptr;
  wxWindow* innerPanel = nullptr;
  wxWindow* outerPanel = nullptr;
  wxNativeContainerWindow* editorFrame = nullptr;
  // On editorFrame while attached: the tool bar's commands reach the shown page.
  std::unique_ptr<CPageRedirect> pageRedirect;
  bool attachedToHost = false;
  IParentApplication* parentApplication;
  veko::P<CApp> application;
  std::vector<wxWindow*> chain;
  GtkWidget* hostWidget = nullptr;
  unsigned long allocationHandler = 0;
  wxString frameTitle;
  // For each modal run going on, how often outerPanel was frozen when it began.
  std::vector<int> frozenAtRuns;
};

} // namespace ced

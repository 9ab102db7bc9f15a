#pragma once

#include <type_traits>

#include <wx/weakref.h>

#include "ced/wizard/core/CFrameWizard.h"
#include "ced/design/CEditorFrame.h"
#include "graphics/components/view/CEventHub.h"

class wxButton;
class wxPanel;

namespace ced {

class CHeaderWindow;
class IDiscAccess;

// The stand-alone cover editor's wizard: the main window with a header
// strip, a tool bar, the page area and the Next, Back, Quit and Help
// buttons, the menu bar, the design notebook and the workflow's pages.
class CStandAloneWizard : public CFrameWizard {
public:
  CStandAloneWizard();
  ~CStandAloneWizard() override;

  wxWindow* getFrameWindow() override;
  veko::P<IDisc> getDisc() override;
  void updateNavigation() override;
  void updateMenus() override;
  void updateCurrentPage() override;
  void addWizardAccelerators(std::vector<wxAcceleratorEntry>& entries) override;
  void showHelp(const wxString& topic) override;
  // The help book's contents (? > Contents).
  virtual void showHelpContents();

  CHeaderWindow* getHeader() const { return header; }
  wxButton* getNextButton() const { return nextButton; }
  wxButton* getPrevButton() const { return prevButton; }
  wxButton* getQuitButton() const { return quitButton; }
  wxButton* getHelpButton() const { return helpButton; }
  wxPanel* getButtonPanel() const { return buttonPanel; }

protected:
  // The disc access that getDisc asks; the process-wide one unless a
  // test gives another.
  virtual IDiscAccess* getDiscAccess();

private:
  void onMenuCommand(wxCommandEvent& event);

  CHeaderWindow* header = nullptr;
  veko::P<graphics::components::CButtonEventHub> nextButtonHub;
  veko::P<graphics::components::CButtonEventHub> prevButtonHub;
  veko::P<graphics::components::CButtonEventHub> quitButtonHub;
  veko::P<graphics::components::CButtonEventHub> helpButtonHub;
  veko::P<graphics::components::CMenuEventHub> menuHub;
  wxButton* nextButton = nullptr;
  wxButton* prevButton = nullptr;
  wxButton* quitButton = nullptr;
  wxButton* helpButton = nullptr;
  wxPanel* buttonPanel = nullptr;
  // The frame may close before or after the wizard goes.
  wxWeakRef<CEditorFrame> frameRef;
};

} // namespace ced

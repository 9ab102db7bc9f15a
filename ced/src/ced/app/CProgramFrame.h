#pragma once

#include <memory>

#include <wx/frame.h>

#include "ced/embed/IParentApplication.h"
#include "ced/embed/IParentFrame.h"

namespace ced {

class CParentWizard;

// The stand-alone program's window: the cover editor's wizard inside a
// frame of its own, which takes the wizard's title, help and close
// requests as a host would.
class CProgramFrame : public wxFrame, public IParentFrame, public IParentApplication {
public:
  // mode 0: the program; 2: the theme editor, where nothing is saved.
  explicit CProgramFrame(int32_t mode);
  ~CProgramFrame() override;

  // Shows the frame with the wizard's first page.
  void start();
  CParentWizard* getWizard() const { return wizard.get(); }

  void* getWindowHandle() override;
  void setFrameTitle(const veko::String& title) override;
  void setPageTitle(const veko::String&) override {}
  void setPageDescription(const veko::String&) override {}
  void navigationChanged() override {}
  void requestClose() override;
  void release() override {}

  void showHelp(const veko::String& topic) override;
  bool hasDefaultDrive() override { return false; }
  veko::String getDefaultDrivePath() override { return veko::String::emptyUTF8(); }
  void setProjectFileName(const veko::String&) override {}
  void setModified(bool) override {}
  void showNotice(const veko::String& text) override;

private:
  void onClose(wxCloseEvent& event);

  std::unique_ptr<CParentWizard> wizard;
};

} // namespace ced

#include "ced/wizard/core/CWizardPage.h"

#include <wx/msgdlg.h>

#include "ced/app/CApp.h"
#include "ced/document/CProject.h"
#include "ced/text/Texts.h"
#include "ced/wizard/core/CWizard.h"
#include "graphics/skin/CSkinManager.h"

namespace ced {

CWizardPage::CWizardPage() = default;
CWizardPage::~CWizardPage() = default;

bool CWizardPage::canLeave(CProject*, int32_t, int32_t) { return true; }
bool CWizardPage::canEnter(CProject*, int32_t, int32_t) { return true; }
void CWizardPage::leave(CProject*) {}
void CWizardPage::enter(CProject*) {}
void CWizardPage::enterDialog(wxWindow*) {}
void CWizardPage::leaveDialog(wxWindow*) {}
void CWizardPage::update() {}
void CWizardPage::beforeShow() {}
void CWizardPage::afterShow() {}
void CWizardPage::beforeHide() {}
void CWizardPage::addMenus(wxMenuBar*) {}
void CWizardPage::addToolBarTools(wxToolBar*) {}
void CWizardPage::removeToolBarTools(wxToolBar*) {}
void CWizardPage::addAccelerators(std::vector<wxAcceleratorEntry>&) {}
void CWizardPage::initOnce() {}
wxWindow* CWizardPage::getHintLabel() { return nullptr; }

void CWizardPage::setModified(bool) {
  if (wizard) wizard->setModified(true);
}

void CWizardPage::applyBackgroundColour(const wxColour& colour) {
  // A skin provider gives the page its own background.
  if (graphics::CSkinManager::getInstance()->getSkinProvider()) return;
  SetBackgroundColour(colour);
}

veko::P<CProject> CWizardPage::getProject() const { return wizard ? wizard->getProject() : nullptr; }

bool CWizardPage::hasWizardFlag(uint32_t flag) const { return wizard && wizard->hasOption(flag); }

void CWizardPage::showInformation(const wxString& message) {
  CApp::getInstance()->showMessageBox(wxGetTopLevelParent(this), message,
                                      translateText("ced.CStandAloneWizard.Information", "Information"), wxOK);
}

bool CWizardPage::refuse(const wxString& message) {
  if (!wizard || !wizard->isCheckingQuietly()) showInformation(message);
  return false;
}

} // namespace ced

#pragma once

#include <cstdint>

class wxWindow;

namespace ced {

class CItem;
class CWindowWizard;
class CWizardPage;

// The workflow's pages as the wizards make them. Each maker lives with its
// page so that a wizard needs no page's header; the page gets the wizard
// set and starts hidden.
CWizardPage* makeTargetPage(CWindowWizard* wizard, wxWindow* parent);
CWizardPage* makeContentPage(CWindowWizard* wizard, wxWindow* parent);
CWizardPage* makePrintPage(CWindowWizard* wizard, wxWindow* parent);
// A design page of one item of a target, a child of parent.
CWizardPage* makeDesignPage(CWindowWizard* wizard, int32_t targetType, CItem* item, wxWindow* parent);
// A design page lets go of its graphic editor before its tab goes.
void releaseDesignPage(CWizardPage* page);

} // namespace ced

#include "ced/wizard/core/CStandInPage.h"
#include "ced/wizard/core/CWindowWizard.h"
#include "ced/wizard/pages/PageMakers.h"

namespace ced {

CWizardPage* makeDesignPage(CWindowWizard* wizard, int32_t, CItem*, wxWindow* parent) {
  auto* page = new CStandInPage(parent, "ced_editor", wxString());
  page->setWizard(wizard);
  return page;
}

void releaseDesignPage(CWizardPage*) {}

} // namespace ced

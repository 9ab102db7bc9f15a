#include "ced/text/Texts.h"
#include "ced/wizard/core/CStandInPage.h"
#include "ced/wizard/core/CWindowWizard.h"
#include "ced/wizard/pages/PageMakers.h"

namespace ced {

CWizardPage* makeContentPage(CWindowWizard* wizard, wxWindow* parent) {
  auto* page = new CStandInPage(parent, "ced_content", translateText("ced.CWindowWizard.EnterData", "Enter Data"), true);
  page->setWizard(wizard);
  page->Hide();
  return page;
}

} // namespace ced

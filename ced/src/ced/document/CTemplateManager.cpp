#include "ced/document/CTemplateManager.h"

#include "ced/document/NotBuilt.h"

namespace ced {

CTemplateManager::CTemplateManager() = default;
CTemplateManager::~CTemplateManager() = default;
veko::P<CTemplateManager> CTemplateManager::getInstance() { notBuiltYet("CTemplateManager.getInstance"); }
void CTemplateManager::init(const wxFileName&) { notBuiltYet("CTemplateManager.init"); }
void CTemplateManager::loadTemplates() { notBuiltYet("CTemplateManager.loadTemplates"); }
wxImageList* CTemplateManager::getImageList() { notBuiltYet("CTemplateManager.getImageList"); }
veko::P<CTemplateManager> createTemplateManager() { return veko::makeP<CTemplateManager>(); }

} // namespace ced

#include "ced/document/CThemeManager.h"

#include "ced/document/NotBuilt.h"

namespace ced {

CThemeManager::CThemeManager() = default;
CThemeManager::~CThemeManager() = default;
void CThemeManager::init(const wxFileName&, const wxFileName&) { notBuiltYet("CThemeManager.init"); }
void CThemeManager::reload() { notBuiltYet("CThemeManager.reload"); }
void CThemeManager::addPreferredName(const wxString&) { notBuiltYet("CThemeManager.addPreferredName"); }
veko::P<CTheme> CThemeManager::findTheme(const wxString&) const { notBuiltYet("CThemeManager.findTheme"); }
wxImageList* CThemeManager::getImageList() { notBuiltYet("CThemeManager.getImageList"); }
void CThemeManager::setApplicationManager(CThemeManager*) { notBuiltYet("CThemeManager.setApplicationManager"); }
veko::P<CThemeManager> CThemeManager::getApplicationManager() { return nullptr; }
void CThemeManager::scanFolder(const wxFileName&, bool) {}
void CThemeManager::sortThemes() {}
void CThemeManager::rebuildImages() {}
veko::P<CThemeManager> createThemeManager() { return veko::makeP<CThemeManager>(); }

} // namespace ced

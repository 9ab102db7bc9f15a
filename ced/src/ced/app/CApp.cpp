#include "ced/app/CApp.h"

#include <wx/config.h>
#include <wx/html/helpctrl.h>
#include <wx/paper.h>

#include "ced/log/CLogManager.h"
#include "veko/base/CGlobalObjFactory.h"

namespace ced {

namespace {

veko::P<CApp>& makeApp(veko::P<CApp>& out) {
  out = veko::makeP<CApp>();
  return out;
}

} // namespace

CApp::CApp() : defaultPaperId(wxPAPER_A4), registryKey(DefaultRegistryKey), defaultContentType(1) {}
CApp::~CApp() = default;

veko::P<CApp> CApp::getInstance() {
  static veko::SingletonKeySlot key;
  return veko::CGlobalObjFactory::getSingleton<CApp>(&key, &makeApp);
}

bool CApp::init() { return true; }
bool CApp::onInitStandAlone() { return init(); }
void CApp::loadXrc() {}
void CApp::showHelp(const wxString&) {}
int CApp::showMessageBox(wxWindow*, const wxString&, const wxString&, long) { return 0; }
wxFileName CApp::getCrashMarkerFile() const { return wxFileName(tempFolder.GetPath(), "ced_crashlog.log"); }
void CApp::setUserDataFolder(const wxFileName& folder) { userDataFolder.AssignDir(folder.GetFullPath()); }
void CApp::setDataFolder(const wxFileName& folder) { dataFolder.AssignDir(folder.GetFullPath()); }
void CApp::setCoverSkinFolder(const wxFileName& folder) { coverSkinFolder.AssignDir(folder.GetFullPath()); }
void CApp::setGraphicsSkinFolder(const wxFileName& folder) { graphicsSkinFolder.AssignDir(folder.GetFullPath()); }
void CApp::setThemesFolder(const wxFileName& folder) { themesFolder.AssignDir(folder.GetFullPath()); }
void CApp::setUserThemesFolder(const wxFileName& folder) { userThemesFolder.AssignDir(folder.GetFullPath()); }
void CApp::setUserTemplatesFolder(const wxFileName& folder) { userTemplatesFolder.AssignDir(folder.GetFullPath()); }
void CApp::setLanguageFolder(const wxFileName& folder) { languageFolder.AssignDir(folder.GetFullPath()); }
void CApp::setImagesFolder(const wxFileName& folder) { imagesFolder.AssignDir(folder.GetFullPath()); }
void CApp::setTempFolder(const wxFileName& folder) { tempFolder.AssignDir(folder.GetFullPath()); }
void CApp::setLanguage(const wxString& tag) { language = tag; }
void CApp::setMessageBoxProvider(IMessageBoxProvider* provider) { messageBoxProvider = provider; }
wxFileName CApp::getDefaultPath(int32_t) { return wxFileName(); }
void CApp::setDefaultPath(int32_t, const wxFileName&) {}
wxPrintPaperDatabase* CApp::getPaperDatabase() { return paperDatabase.get(); }
wxString CApp::getDecimalPoint() const { return "."; }
wxString CApp::getThousandsSeparator() const { return wxString(); }
veko::P<CLogManager> CApp::getLogManager() const { return logManager; }
wxString CApp::cleanRegistryKey(const wxString& key) { return key; }
void CApp::initFolders() {}
void CApp::initConfig() {}
void CApp::initLanguage() {}
void CApp::initHelp() {}

} // namespace ced

#include "ced/document/CProject.h"

#include "ced/document/NotBuilt.h"
#include "ced/format/CFormatsManager.h"

namespace ced {

CProject::CProject() : content(CContent::create()) {
  for (int t = 0; t < DocumentCount; ++t) documents[size_t(t)] = createDocument(t);
}
void CProject::reset() { notBuiltYet("CProject.reset"); }
bool CProject::load(const wxString&) { notBuiltYet("CProject.load"); }
void CProject::readXml(wxXmlNode*, graphics::IResourceInputStore*) { notBuiltYet("CProject.readXml"); }
void CProject::writeXml(wxXmlNode*, graphics::IResourceOutputStore*) { notBuiltYet("CProject.writeXml"); }
void CProject::save(const wxString&, bool) { notBuiltYet("CProject.save"); }
void CProject::saveAsXml(const wxString&) { notBuiltYet("CProject.saveAsXml"); }
void CProject::saveAsTemplate(const wxString&) { notBuiltYet("CProject.saveAsTemplate"); }
void CProject::newFromCoverFile(const wxString&) { notBuiltYet("CProject.newFromCoverFile"); }
void CProject::readDefaults(wxConfigBase*) { notBuiltYet("CProject.readDefaults"); }
void CProject::writeDefaults(wxConfigBase*) { notBuiltYet("CProject.writeDefaults"); }
veko::P<CDocument> CProject::getDocument(int targetType) const { return documents.at(size_t(targetType)); }
void CProject::applyContent() { notBuiltYet("CProject.applyContent"); }
void CProject::updateContentTables() { notBuiltYet("CProject.updateContentTables"); }
void CProject::setFormatsManager(CFormatsManager* manager) { formatsManager = manager; }
CFormatsManager* CProject::getFormatsManager() const {
  return formatsManager ? formatsManager.get() : CFormatsManager::getInstance();
}
void CProject::takeStateOf(CProject&) {}
veko::P<CProject> createProject() { return veko::makeP<CProject>(); }

} // namespace ced

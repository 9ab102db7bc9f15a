#include "ced/document/CTemplate.h"

#include "ced/document/NotBuilt.h"

namespace ced {

CTemplate::CTemplate() : CDesignSet([] { return veko::P<CItemBase>(createTemplateItem()); }) {}
bool CTemplate::load(const wxString&, const CSheetItemFormat*, bool) { notBuiltYet("CTemplate.load"); }
void CTemplate::readXml(wxXmlNode*, graphics::IResourceInputStore*, const CSheetItemFormat*, bool) {
  notBuiltYet("CTemplate.readXml");
}
void CTemplate::save(const wxString&) { notBuiltYet("CTemplate.save"); }
void CTemplate::createThumbnails() { notBuiltYet("CTemplate.createThumbnails"); }
wxString CTemplate::getDisplayName() const { notBuiltYet("CTemplate.getDisplayName"); }
veko::P<CTemplateItem> CTemplate::getItem(int) const { notBuiltYet("CTemplate.getItem"); }
veko::P<CTemplateItem> CTemplate::findItemForFormat(const CSheetItemFormat*) const {
  notBuiltYet("CTemplate.findItemForFormat");
}
veko::P<CTemplate> createTemplate() { return veko::makeP<CTemplate>(); }

} // namespace ced

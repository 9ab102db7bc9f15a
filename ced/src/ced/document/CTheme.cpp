#include "ced/document/CTheme.h"

#include "ced/document/NotBuilt.h"

namespace ced {

CTheme::CTheme() : CDesignSet([] { return veko::P<CItemBase>(createThemeItem()); }) {}
bool CTheme::load(const wxString&, const CSheetItemFormat*, bool) { notBuiltYet("CTheme.load"); }
void CTheme::readXml(wxXmlNode*, graphics::IResourceInputStore*, const CSheetItemFormat*, bool) {
  notBuiltYet("CTheme.readXml");
}
void CTheme::save(const wxString&) { notBuiltYet("CTheme.save"); }
wxString CTheme::findInexactDesigns() { notBuiltYet("CTheme.findInexactDesigns"); }
bool CTheme::checkExact() { notBuiltYet("CTheme.checkExact"); }
wxString CTheme::getDisplayName() const { notBuiltYet("CTheme.getDisplayName"); }
veko::P<CThemeItem> CTheme::getItem(int) const { notBuiltYet("CTheme.getItem"); }
veko::P<CThemeItem> CTheme::findItemForFormat(const CSheetItemFormat*) const { notBuiltYet("CTheme.findItemForFormat"); }
veko::P<CTheme> createTheme() { return veko::makeP<CTheme>(); }

} // namespace ced

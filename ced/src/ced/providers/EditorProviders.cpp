/*
 * Connects the graphic editor to the cover editor's own elements, content ids and help.
 * installEditorProviders hands the factory and the content provider to the graphics library, which
 * then reaches this code through their interfaces. Sample texts and display names are looked up by
 * content id in the shared content field functions.
 */
#include "ced/providers/EditorProviders.h"

#include "ced/content/CGraphicTableContent.h"
#include "ced/content/ContentFields.h"

namespace ced {

namespace {

// The index in this table is the one getContentId takes, and the count follows its length.
const char* const OfferedIds[] = {"$title", "$type-string", "$subtitle", "$items", "$current-date"};

} // namespace

veko::P<graphics::CGraphicElement> CGraphicElementFactory::createElement(const wxString& typeName) {
  if (typeName.empty() || typeName.IsSameAs(CGraphicTableContent::TypeName, false))
    return createGraphicTableContent();
  return nullptr;
}

int CGraphicElementContentProvider::getContentIdCount() { return int(std::size(OfferedIds)); }

wxString CGraphicElementContentProvider::getContentId(int index) { return OfferedIds[index]; }

wxString CGraphicElementContentProvider::getSampleText(const wxString& contentId) {
  return getContentIdSampleText(contentId);
}

wxString CGraphicElementContentProvider::getContentDisplayName(const wxString& contentId) {
  return getContentIdDisplayName(contentId);
}

void CEditorHelpProvider::showHelp(const wxString& topic) {
  if (wizard) wizard->showHelp(topic);
}

void installEditorProviders() {
  graphics::registerElementFactory(veko::makeP<CGraphicElementFactory>().get());
  graphics::setContentProvider(veko::makeP<CGraphicElementContentProvider>().get());
}

} // namespace ced

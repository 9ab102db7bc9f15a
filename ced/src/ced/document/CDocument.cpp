#include "ced/document/CDocument.h"

#include "ced/document/NotBuilt.h"

namespace ced {

CDocument::CDocument(int type) : format(CDocumentFormat::create()), targetType(type) {}
void CDocument::reset() {
  used = false;
  items.clear();
}
void CDocument::setFormat(CDocumentFormat*) { notBuiltYet("CDocument.setFormat"); }
veko::P<CItem> CDocument::findItem(int, bool) const { notBuiltYet("CDocument.findItem"); }
void CDocument::readXml(wxXmlNode*, graphics::IResourceInputStore*) { notBuiltYet("CDocument.readXml"); }
void CDocument::writeXml(wxXmlNode*, graphics::IResourceOutputStore*) { notBuiltYet("CDocument.writeXml"); }
void CDocument::applyContent(CContent*) { notBuiltYet("CDocument.applyContent"); }
void CDocument::updateContentTables(CContent*) { notBuiltYet("CDocument.updateContentTables"); }
veko::P<CDocument> createDocument(int targetType) { return veko::makeP<CDocument>(targetType); }

} // namespace ced

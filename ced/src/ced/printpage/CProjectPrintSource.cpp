/*
 * Turns a project's documents into print sources, with a design for each item that has a format. A
 * design holds its item and asks it for format and drawing at each call, so later changes of the
 * item show through.
 */
#include "ced/printpage/CProjectPrintSource.h"

#include "ced/document/CDocument.h"
#include "ced/document/CItem.h"

namespace ced {
namespace {

// One designed item of a project; the item keeps its format and drawing.
class CItemDesign : public CPrintableDesign {
public:
  explicit CItemDesign(CItemBase* item) : item(item) {}
  CSheetItemFormat* getItemFormat() const override { return item->getFormat().get(); }
  graphics::CGraphicDocument* getDocument() const override { return item->getDocument().get(); }

private:
  veko::P<CItemBase> item;
};

} // namespace

std::vector<PrintSource> CProjectPrintSource::getPrintSources() {
  std::vector<PrintSource> sources;
  for (int target = 0; target < CProject::DocumentCount; ++target) {
    veko::P<CDocument> document = project->getDocument(target);
    // Skipped targets leave no gap, so an index in the result can differ from the target number.
    if (!document) continue;
    PrintSource source;
    source.inUse = document->isUsed();
    source.format = document->getFormat();
    for (int i = 0; i < document->getItemCount(); ++i) {
      veko::P<CItem> item = document->getItem(i);
      if (item && item->getFormat())
        source.designs.push_back(veko::P<CPrintableDesign>(new CItemDesign(item.get()), veko::adoptRef));
    }
    // Added even when unused or without designs.
    sources.push_back(std::move(source));
  }
  return sources;
}

} // namespace ced

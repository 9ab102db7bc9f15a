#include "ced/print/CPrintoutDocument.h"

#include "ced/format/ItemTypes.h"

namespace ced {

veko::P<CPrintoutItem> CPrintoutItem::create(CSheetItemFormat* place) {
  veko::P<CPrintoutItem> item(new CPrintoutItem(), veko::adoptRef);
  item->place = place;
  return item;
}

graphics::CRectD CPrintoutItem::getRectOnSheet() const {
  graphics::CRectD rect = place->getBackgroundRect();
  rect.offset(place->getLeftDistance(), place->getTopDistance());
  return rect;
}

veko::P<CPrintoutSheet> CPrintoutSheet::create() { return veko::P<CPrintoutSheet>(new CPrintoutSheet(), veko::adoptRef); }

void CPrintoutSheet::setSheetFormat(CSheetFormat* format) {
  sheetFormat = format;
  items.reserve(items.size() + static_cast<size_t>(format->getItemCount()));
  for (int i = 0; i < format->getItemCount(); ++i) items.push_back(CPrintoutItem::create(format->getItem(i).get()));
}

veko::P<CPrintoutItem> CPrintoutSheet::findFreePlaceFor(const CPrintableDesign& design) const {
  return findFreePlaceOfKind(*design.getItemFormat());
}

CPrintoutItem* CPrintoutSheet::findFreePlaceOfKind(const CSheetItemFormat& format) const {
  for (const auto& item : items)
    if (item->isEmpty() && !item->isBlocked() && item->getPlace()->isSameKind(format)) return item.get();
  return nullptr;
}

veko::P<CPrintoutItem> CPrintoutSheet::findUsedPlaceOfType(int itemType) const {
  for (const auto& item : items)
    if (item->getItemType() == itemType && !item->isEmpty()) return item;
  return nullptr;
}

wxString CPrintoutSheet::getDescription() const {
  wxString text;
  for (const auto& item : items) {
    if (item->isEmpty()) continue;
    if (!text.empty()) text << ", ";
    text << itemTypeDisplayName(item->getDesign()->getItemFormat()->getItemType());
  }
  return text;
}

veko::P<CPrintoutDocument> CPrintoutDocument::create() {
  return veko::P<CPrintoutDocument>(new CPrintoutDocument(), veko::adoptRef);
}

} // namespace ced

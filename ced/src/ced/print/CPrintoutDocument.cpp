#include "ced/print/CPrintoutDocument.h"

#include <algorithm>
#include <stdexcept>

#include "ced/format/ItemTypes.h"
#include "wxutil/CWXError.h"

namespace ced {

veko::P<CPrintoutItem> CPrintoutItem::create(CSheetItemFormat* place) {
  veko::P<CPrintoutItem> item(new CPrintoutItem(), veko::adoptRef);
  item->setPlace(place);
  return item;
}

void CPrintoutItem::addRef() {
  if (sheet) sheet->addRef();
  else CObject::addRef();
}

void CPrintoutItem::release() {
  if (sheet) sheet->release();
  else CObject::release();
}

void CPrintoutItem::setDesign(CPrintableDesign* value) {
  keptDesign = value;
  design = value;
}

void CPrintoutItem::lendDesign(CPrintableDesign* value) {
  keptDesign = nullptr;
  design = value;
}

void CPrintoutItem::setPlace(CSheetItemFormat* value) {
  keptPlace = value;
  place = value;
  type = value ? value->getItemType() : -1;
}

graphics::CRectD CPrintoutItem::getRectOnSheet() const {
  graphics::CRectD rect = place->getBackgroundRect();
  rect.offset(place->getLeftDistance(), place->getTopDistance());
  return rect;
}

veko::P<CPrintoutSheet> CPrintoutSheet::create() { return veko::P<CPrintoutSheet>(new CPrintoutSheet(), veko::adoptRef); }

void CPrintoutSheet::addRef() {
  if (printout) printout->addRef();
  else CObject::addRef();
}

void CPrintoutSheet::release() {
  if (printout) printout->release();
  else CObject::release();
}

CPrintoutItem& CPrintoutSheet::itemAt(int index) const {
  if (index < 0 || index >= itemCount) throw std::out_of_range("CPrintoutSheet: no such place");
  return items[index];
}

void CPrintoutSheet::setSheetFormat(CSheetFormat* format) {
  keptSheetFormat = format;
  lendFormats(documentFormat, format, lender.get());
}

void CPrintoutSheet::setDocumentFormat(CDocumentFormat* format) {
  keptDocumentFormat = format;
  documentFormat = format;
}

void CPrintoutSheet::lendFormats(CDocumentFormat* document, CSheetFormat* sheet, veko::CObject* owner) {
  // Handed-out places point into the list: it is never rebuilt.
  if (itemCount) throw wxutil::CWXError("CPrintoutSheet.setSheetFormat: the sheet already has its places");
  lender = owner;
  documentFormat = document;
  sheetFormat = sheet;
  // The formats the sheet keeps itself hold the places' formats.
  const int count = sheet->getItemCount();
  if (printout) {
    items = printout->makeItems(count);
  } else {
    ownItems = std::make_unique<CPrintoutItem[]>(static_cast<size_t>(count));
    items = ownItems.get();
  }
  itemCount = count;
  for (int i = 0; i < count; ++i) {
    items[i].place = sheet->getItem(i).get();
    items[i].type = items[i].place->getItemType();
    items[i].sheet = this;
  }
}

veko::P<CPrintoutItem> CPrintoutSheet::findFreePlaceFor(const CPrintableDesign& design) const {
  return findFreePlaceOfKind(*design.getItemFormat());
}

CPrintoutItem* CPrintoutSheet::findFreePlaceOfKind(const CSheetItemFormat& format) const {
  return findFreePlace(format.getItemType(), format.isFolded());
}

// The kind as CSheetItemFormat::isSameKind compares it.
CPrintoutItem* CPrintoutSheet::findFreePlace(int type, bool folded) const {
  for (int i = 0; i < itemCount; ++i) {
    CPrintoutItem& item = items[i];
    if (!item.design && !item.blocked && item.type == type && item.place->isFolded() == folded) return &item;
  }
  return nullptr;
}

veko::P<CPrintoutItem> CPrintoutSheet::findUsedPlaceOfType(int itemType) const {
  for (int i = 0; i < itemCount; ++i)
    if (items[i].type == itemType && items[i].design) return &items[i];
  return nullptr;
}

wxString CPrintoutSheet::getDescription() const {
  wxString text;
  for (int i = 0; i < itemCount; ++i) {
    const CPrintoutItem& item = items[i];
    if (item.isEmpty()) continue;
    if (!text.empty()) text << ", ";
    text << itemTypeDisplayName(item.design->getItemFormat()->getItemType());
  }
  return text;
}

veko::P<CPrintoutDocument> CPrintoutDocument::create() {
  return veko::P<CPrintoutDocument>(new CPrintoutDocument(), veko::adoptRef);
}

CPrintoutDocument::~CPrintoutDocument() = default;

void CPrintoutDocument::addSheet(CPrintoutSheet* sheet) {
  addSheet(veko::P<CPrintoutSheet>(sheet));
}

void CPrintoutDocument::addSheet(veko::P<CPrintoutSheet>&& sheet) {
  // A sheet of this printout would hold the printout itself.
  if (sheet->printout == this) {
    sheets.push_back(sheet.get());
    return;
  }
  sheets.push_back(sheet.get());
  addedSheets.push_back(std::move(sheet));
}

CPrintoutSheet& CPrintoutDocument::makeSheet() {
  CPrintoutSheet& sheet = madeSheets.emplace_back();
  sheet.printout = this;
  sheets.push_back(&sheet);
  return sheet;
}

CPrintoutItem* CPrintoutDocument::makeItems(int count) {
  if (itemBlocks.empty() || blockUsed + count > blockSize) {
    // One allocation for the places of many sheets.
    blockSize = std::max(count, 64);
    itemBlocks.push_back(std::make_unique<CPrintoutItem[]>(static_cast<size_t>(blockSize)));
    blockUsed = 0;
  }
  CPrintoutItem* first = itemBlocks.back().get() + blockUsed;
  blockUsed += count;
  return first;
}

} // namespace ced

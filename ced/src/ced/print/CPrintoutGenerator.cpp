#include "ced/print/CPrintoutGenerator.h"

#include <array>
#include <map>
#include <tuple>
#include <utility>

#include "ced/format/ItemTypes.h"

namespace ced {

struct CPrintoutGenerator::SearchStart {
  using Key = std::tuple<const void*, const void*, int, bool>;
  // (paper format, sheet format, item type, folded) to a sheet index.
  std::map<Key, int> firstSheet;
  // Designs mostly come in runs of one kind: the last key's entry.
  Key lastKey;
  int* last = nullptr;

  int& at(const Key& key) {
    if (!last || key != lastKey) {
      last = &firstSheet[key];
      lastKey = key;
    }
    return *last;
  }
};

veko::P<CPrintoutGenerator> CPrintoutGenerator::create() {
  return veko::P<CPrintoutGenerator>(new CPrintoutGenerator(), veko::adoptRef);
}

veko::P<CPrintoutDocument> CPrintoutGenerator::generate(const std::vector<PrintSource>& documents) const {
  auto printout = CPrintoutDocument::create();
  SearchStart start;
  for (const auto& document : documents) {
    if (!document.inUse || !document.format) continue;
    for (const auto& design : document.designs) {
      const auto* graphic = design->getDocument();
      if (!graphic || graphic->isEmpty()) continue;
      placeFrom(*printout, document.format.get(), design.get(), &start);
    }
  }
  return printout;
}

void CPrintoutGenerator::placeDesign(CPrintoutDocument& printout, CDocumentFormat* format,
                                     CPrintableDesign* design) const {
  placeFrom(printout, format, design, nullptr);
}

void CPrintoutGenerator::placeFrom(CPrintoutDocument& printout, CDocumentFormat* format, CPrintableDesign* design,
                                   SearchStart* start) const {
  const auto* itemFormat = design->getItemFormat();
  const int type = itemFormat->getItemType();
  CSheetFormat* sheetFormat = nullptr;
  for (int i = 0; i < format->getSheetCount() && !sheetFormat; ++i)
    if (format->getSheet(i)->hasItemType(type)) sheetFormat = format->getSheet(i).get();
  if (!sheetFormat) return;

  int* first = nullptr;
  if (start) first = &start->at({format, sheetFormat, type, itemFormat->isFolded()});
  CPrintoutItem* place = nullptr;
  for (int i = first ? *first : 0; i < printout.getSheetCount() && !place; ++i) {
    const auto& sheet = printout.getSheet(i);
    if (sheet->getDocumentFormat().get() != format || sheet->getSheetFormat().get() != sheetFormat) continue;
    place = sheet->findFreePlaceOfKind(*itemFormat);
    if (first) *first = i;
  }
  if (!place) {
    auto sheet = CPrintoutSheet::create();
    sheet->setDocumentFormat(format);
    sheet->setSheetFormat(sheetFormat);
    // None when the sheet's places of the type have the other folded flag.
    place = sheet->findFreePlaceOfKind(*itemFormat);
    printout.addSheet(std::move(sheet));
    if (first) *first = printout.getSheetCount() - 1;
  }
  if (place) place->setDesign(design);
}

veko::P<CPrintoutDocument> CPrintoutGenerator::makeCopies(const CPrintoutSheet& sheet, int copies) const {
  auto printout = CPrintoutDocument::create();
  auto format = sheet.getDocumentFormat();
  std::array<int, ItemTypeCount> counts;
  counts.fill(copies);
  auto copy = CPrintoutSheet::create();
  copy->setDocumentFormat(format.get());
  copy->setSheetFormat(sheet.getSheetFormat().get());
  std::vector<veko::P<CPrintoutItem>> remembered;
  SearchStart start;
  for (int r = 0; r < sheet.getItemCount() && r < copy->getItemCount(); ++r) {
    const auto& item = sheet.getItem(r);
    const int type = item->getItemType();
    if (type < 0 || type >= ItemTypeCount) continue;
    if (item->isEmpty()) {
      copy->getItem(r)->setBlocked(counts[type] == copies);
    } else {
      copy->getItem(r)->setDesign(item->getDesign().get());
      remembered.push_back(item);
      --counts[type];
    }
  }
  printout->addSheet(copy.get());
  for (const auto& item : remembered)
    for (int n = 0; n < counts[item->getItemType()]; ++n)
      placeFrom(*printout, format.get(), item->getDesign().get(), &start);
  return printout;
}

} // namespace ced

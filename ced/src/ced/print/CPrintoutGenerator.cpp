#include "ced/print/CPrintoutGenerator.h"

#include <array>

#include "ced/format/ItemTypes.h"

namespace ced {

veko::P<CPrintoutGenerator> CPrintoutGenerator::create() {
  return veko::P<CPrintoutGenerator>(new CPrintoutGenerator(), veko::adoptRef);
}

veko::P<CPrintoutDocument> CPrintoutGenerator::generate(const std::vector<PrintSource>& documents) const {
  auto printout = CPrintoutDocument::create();
  for (const auto& document : documents) {
    if (!document.inUse || !document.format) continue;
    for (const auto& design : document.designs) {
      auto graphic = design->getDocument();
      if (!graphic || graphic->isEmpty()) continue;
      placeDesign(*printout, document.format.get(), design.get());
    }
  }
  return printout;
}

void CPrintoutGenerator::placeDesign(CPrintoutDocument& printout, CDocumentFormat* format,
                                     CPrintableDesign* design) const {
  const int type = design->getItemFormat()->getItemType();
  veko::P<CSheetFormat> sheetFormat;
  for (int i = 0; i < format->getSheetCount() && !sheetFormat; ++i)
    if (format->getSheet(i)->hasItemType(type)) sheetFormat = format->getSheet(i);
  if (!sheetFormat) return;

  veko::P<CPrintoutSheet> target;
  for (int i = 0; i < printout.getSheetCount() && !target; ++i) {
    auto sheet = printout.getSheet(i);
    if (sheet->getDocumentFormat().get() == format && sheet->getSheetFormat() == sheetFormat &&
        sheet->hasFreePlaceFor(*design))
      target = sheet;
  }
  if (!target) {
    target = CPrintoutSheet::create();
    target->setDocumentFormat(format);
    target->setSheetFormat(sheetFormat.get());
    printout.addSheet(target.get());
  }
  if (auto place = target->findFreePlaceFor(*design)) place->setDesign(design);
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
  for (int r = 0; r < sheet.getItemCount() && r < copy->getItemCount(); ++r) {
    auto item = sheet.getItem(r);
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
    for (int n = 0; n < counts[item->getItemType()]; ++n) placeDesign(*printout, format.get(), item->getDesign().get());
  return printout;
}

} // namespace ced

#include "ced/print/CPrintoutGenerator.h"

#include <array>
#include <map>
#include <tuple>
#include <utility>

#include "ced/format/ItemTypes.h"

namespace ced {

namespace {

// The first sheet format of the paper format with places of the type.
CSheetFormat* sheetFormatFor(const CDocumentFormat& format, int type) {
  for (int i = 0; i < format.getSheetCount(); ++i)
    if (format.getSheet(i)->hasItemType(type)) return format.getSheet(i).get();
  return nullptr;
}

} // namespace

struct CPrintoutGenerator::SearchStart {
  // Formats do not change during one layout.
  struct Entry {
    bool looked = false;
    CSheetFormat* sheetFormat = nullptr;
    int firstSheet = 0;
  };
  using Key = std::tuple<const void*, int, bool>;
  // (paper format, item type, folded) to its sheet format and a sheet index.
  std::map<Key, Entry> entries;
  // Designs mostly come in runs of one kind: the last key's entry.
  Key lastKey;
  Entry* last = nullptr;

  Entry& at(const Key& key) {
    if (!last || key != lastKey) {
      last = &entries[key];
      lastKey = key;
    }
    return *last;
  }
};

veko::P<CPrintoutGenerator> CPrintoutGenerator::create() {
  return veko::P<CPrintoutGenerator>(new CPrintoutGenerator(), veko::adoptRef);
}

namespace {

// The documents a printout's sheets keep.
class CKeptSources : public veko::CObject {
public:
  explicit CKeptSources(std::vector<PrintSource>&& sources) : sources(std::move(sources)) {}
  std::vector<PrintSource> sources;
};

} // namespace

veko::P<CPrintoutDocument> CPrintoutGenerator::generate(const std::vector<PrintSource>& documents) const {
  return layOut(documents, Lending{});
}

veko::P<CPrintoutDocument> CPrintoutGenerator::generate(std::vector<PrintSource>&& documents) const {
  auto kept = veko::makeP<CKeptSources>(std::move(documents));
  return layOut(kept->sources, Lending{kept.get()});
}

veko::P<CPrintoutDocument> CPrintoutGenerator::layOut(const std::vector<PrintSource>& documents,
                                                      const Lending& lending) const {
  auto printout = CPrintoutDocument::create();
  SearchStart start;
  for (const auto& document : documents) {
    if (!document.inUse || !document.format) continue;
    for (const auto& design : document.designs) {
      const auto* graphic = design->getDocument();
      if (!graphic || graphic->isEmpty()) continue;
      placeFrom(*printout, document.format.get(), design.get(), &start, &lending);
    }
  }
  return printout;
}

void CPrintoutGenerator::placeDesign(CPrintoutDocument& printout, CDocumentFormat* format,
                                     CPrintableDesign* design) const {
  placeFrom(printout, format, design, nullptr, nullptr);
}

void CPrintoutGenerator::placeFrom(CPrintoutDocument& printout, CDocumentFormat* format, CPrintableDesign* design,
                                   SearchStart* start, const Lending* lending) const {
  const auto* itemFormat = design->getItemFormat();
  const int type = itemFormat->getItemType();
  const bool folded = itemFormat->isFolded();
  SearchStart::Entry alone;
  SearchStart::Entry& entry = start ? start->at({format, type, folded}) : alone;
  if (!entry.looked) {
    entry.sheetFormat = sheetFormatFor(*format, type);
    entry.looked = true;
  }
  CSheetFormat* sheetFormat = entry.sheetFormat;
  if (!sheetFormat) return;

  CPrintoutItem* place = nullptr;
  for (int i = entry.firstSheet; i < printout.getSheetCount() && !place; ++i) {
    const CPrintoutSheet& sheet = printout.sheetAtUnchecked(i);
    if (sheet.documentFormat != format || sheet.sheetFormat != sheetFormat) continue;
    place = sheet.findFreePlace(type, folded);
    entry.firstSheet = i;
  }
  if (!place) {
    CPrintoutSheet& sheet = printout.makeSheet();
    if (lending) {
      sheet.lendFormats(format, sheetFormat, lending->lender);
    } else {
      sheet.setDocumentFormat(format);
      sheet.setSheetFormat(sheetFormat);
    }
    // None when the sheet's places of the type have the other folded flag.
    place = sheet.findFreePlace(type, folded);
    entry.firstSheet = printout.getSheetCount() - 1;
  }
  if (!place) return;
  if (lending) place->lendDesign(design);
  else place->setDesign(design);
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
      placeFrom(*printout, format.get(), item->getDesign().get(), &start, nullptr);
  return printout;
}

} // namespace ced

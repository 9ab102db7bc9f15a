#include "ced/print/CPrintoutGenerator.h"

#include <algorithm>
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

CPrintoutGenerator::Wanted CPrintoutGenerator::wantedFor(CDocumentFormat* format, CPrintableDesign* design) {
  const auto* itemFormat = design->getItemFormat();
  return {format, design, itemFormat->getItemType(), itemFormat->isFolded()};
}

// Formats do not change during one layout.
struct CPrintoutGenerator::SearchEntry {
  bool looked = false;
  CSheetFormat* sheetFormat = nullptr;
  // The item type of each of the sheet format's places.
  std::vector<int> placeTypes;
  // The sheet searched last and its index: sheets before it stay full of the kind.
  CPrintoutSheet* sheet = nullptr;
  int firstSheet = 0;
  // On that sheet, the places before this one are taken or of another kind.
  int firstPlace = 0;
};

struct CPrintoutGenerator::SearchStart {
  using Entry = SearchEntry;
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
  return layOut(documents, nullptr);
}

veko::P<CPrintoutDocument> CPrintoutGenerator::generate(std::vector<PrintSource>&& documents) const {
  auto kept = veko::makeP<CKeptSources>(std::move(documents));
  return layOut(kept->sources, kept.get());
}

void CPrintoutGenerator::placeDesign(CPrintoutDocument& printout, CDocumentFormat* format,
                                     CPrintableDesign* design) const {
  SearchEntry alone;
  placeFrom(printout, wantedFor(format, design), alone, false);
}

void CPrintoutGenerator::placeFrom(CPrintoutDocument& printout, const Wanted& wanted, SearchEntry& entry,
                                   bool lend) const {
  // Most designs go to the next place of the sheet the last one of their kind went to.
  CPrintoutItem* place =
      entry.sheet ? entry.sheet->findFreePlace(wanted.type, wanted.folded, entry.firstPlace) : nullptr;
  if (!place) place = findOrMakePlace(printout, wanted, entry, lend);
  if (!place) return;
  entry.firstPlace = static_cast<int>(place - entry.sheet->items) + 1;
  if (lend) place->lendDesign(wanted.design);
  else place->setDesign(wanted.design);
}

CPrintoutItem* CPrintoutGenerator::findOrMakePlace(CPrintoutDocument& printout, const Wanted& wanted,
                                                   SearchEntry& entry, bool lend) const {
  CDocumentFormat* format = wanted.format;
  const int type = wanted.type;
  const bool folded = wanted.folded;
  if (!entry.looked) {
    entry.sheetFormat = sheetFormatFor(*format, type);
    if (entry.sheetFormat)
      for (int i = 0; i < entry.sheetFormat->getItemCount(); ++i)
        entry.placeTypes.push_back(entry.sheetFormat->getItem(i)->getItemType());
    entry.looked = true;
  }
  CSheetFormat* sheetFormat = entry.sheetFormat;
  if (!sheetFormat) return nullptr;

  const int sheetCount = printout.getSheetCount();
  for (int i = entry.sheet ? entry.firstSheet + 1 : entry.firstSheet; i < sheetCount; ++i) {
    CPrintoutSheet& sheet = printout.sheetAtUnchecked(i);
    if (sheet.documentFormat != format || sheet.sheetFormat != sheetFormat) continue;
    entry.sheet = &sheet;
    entry.firstSheet = i;
    entry.firstPlace = sheet.itemCount;
    if (auto* place = sheet.findFreePlace(type, folded)) return place;
  }
  CPrintoutSheet& sheet = printout.makeSheet();
  if (lend) {
    sheet.lendFormats(format, sheetFormat, entry.placeTypes.data());
  } else {
    sheet.setDocumentFormat(format);
    sheet.setSheetFormat(sheetFormat);
  }
  entry.sheet = &sheet;
  entry.firstSheet = sheetCount;
  entry.firstPlace = sheet.itemCount;
  // None when the sheet's places of the type have the other folded flag.
  return sheet.findFreePlace(type, folded);
}

veko::P<CPrintoutDocument> CPrintoutGenerator::layOut(const std::vector<PrintSource>& documents,
                                                      veko::CObject* lender) const {
  size_t count = 0;
  for (const auto& document : documents)
    if (document.inUse && document.format) count += document.designs.size();
  auto printout = CPrintoutDocument::create();
  if (lender) printout->keep(lender);
  printout->reserve(static_cast<int>(count), static_cast<int>(count));

  SearchStart start;
  SearchEntry* entry = nullptr;
  // Each design is asked once, a run of designs at a time in two rounds:
  // first each design for its drawing and item format, then those for what
  // the layout needs. Designs, drawings and formats lie apart in memory;
  // the reads of a round then overlap instead of waiting one by one.
  constexpr size_t run = 64;
  struct Asked {
    CPrintableDesign* design;
    const graphics::CGraphicDocument* graphic;
    const CSheetItemFormat* itemFormat;
  };
  std::array<Asked, run> asked;
  std::array<Wanted, run> wanted;
  for (const auto& document : documents) {
    if (!document.inUse || !document.format) continue;
    const size_t total = document.designs.size();
    for (size_t i = 0; i < std::min(run, total); ++i) __builtin_prefetch(document.designs[i].get());
    for (size_t first = 0; first < total; first += run) {
      const size_t n = std::min(run, total - first);
      // The next run's designs are read while this one is laid out.
      for (size_t i = first + run; i < std::min(first + 2 * run, total); ++i)
        __builtin_prefetch(document.designs[i].get());
      for (size_t i = 0; i < n; ++i) {
        CPrintableDesign* design = document.designs[first + i].get();
        asked[i] = {design, design->getDocument(), design->getItemFormat()};
        // Asked for in the next round.
        __builtin_prefetch(asked[i].graphic);
        __builtin_prefetch(asked[i].itemFormat);
      }
      size_t used = 0;
      for (size_t i = 0; i < n; ++i)
        if (asked[i].graphic && !asked[i].graphic->isEmpty())
          wanted[used++] = {document.format.get(), asked[i].design, asked[i].itemFormat->getItemType(),
                            asked[i].itemFormat->isFolded()};
      for (size_t i = 0; i < used; ++i) {
        const Wanted& w = wanted[i];
        if (i == 0 || !w.isSameKind(wanted[i - 1])) entry = &start.at({w.format, w.type, w.folded});
        placeFrom(*printout, w, *entry, true);
      }
    }
  }
  return printout;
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
    for (int n = 0; n < counts[item->getItemType()]; ++n) {
      const Wanted wanted = wantedFor(format.get(), item->getDesign().get());
      placeFrom(*printout, wanted, start.at({wanted.format, wanted.type, wanted.folded}), false);
    }
  return printout;
}

} // namespace ced

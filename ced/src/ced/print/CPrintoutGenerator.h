#pragma once

#include <vector>

#include "ced/format/CDocumentFormat.h"
#include "ced/print/CPrintoutDocument.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace ced {

// One target document of a project as the layout sees it: whether it is
// in use, its paper format and its designs in order.
struct PrintSource {
  bool inUse = false;
  veko::P<CDocumentFormat> format;
  std::vector<veko::P<CPrintableDesign>> designs;
};

// Lays designs out on the sheets of their paper formats: place by place in
// the sheet format's order, a new sheet when no matching place is free;
// designs of different paper formats never share a sheet.
class CPrintoutGenerator : public veko::CObject {
public:
  static veko::P<CPrintoutGenerator> create();

  // Every non-empty design of the documents in use. The printout borrows
  // the designs and formats: the caller keeps them while it is used.
  veko::P<CPrintoutDocument> generate(const std::vector<PrintSource>& documents) const;
  // The same; the printout's sheets keep the documents.
  veko::P<CPrintoutDocument> generate(std::vector<PrintSource>&& documents) const;
  // The sheet again with each design repeated up to copies times; empty
  // places before the first design of their type stay empty.
  veko::P<CPrintoutDocument> makeCopies(const CPrintoutSheet& sheet, int copies) const;
  void placeDesign(CPrintoutDocument& printout, CDocumentFormat* format, CPrintableDesign* design) const;

  // Where the search for a free place of a kind may begin: while designs are
  // only added, sheets before the last one found full stay full.
  struct SearchStart;

private:
  // Who keeps the designs and formats of the sheets a layout makes.
  struct Lending {
    veko::CObject* lender = nullptr;
  };

  veko::P<CPrintoutDocument> layOut(const std::vector<PrintSource>& documents, const Lending& lending) const;
  // Without lending each place keeps its design and each sheet its formats.
  void placeFrom(CPrintoutDocument& printout, CDocumentFormat* format, CPrintableDesign* design, SearchStart* start,
                 const Lending* lending) const;
};

} // namespace ced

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
  // What one search start knows of one kind of place.
  struct SearchEntry;

  // A design to place with what the layout asks of it.
  struct Wanted {
    CDocumentFormat* format;
    CPrintableDesign* design;
    int type;
    bool folded;
    bool isSameKind(const Wanted& o) const { return format == o.format && type == o.type && folded == o.folded; }
  };
  static Wanted wantedFor(CDocumentFormat* format, CPrintableDesign* design);

  // lender, when given, keeps the documents the printout borrows from.
  veko::P<CPrintoutDocument> layOut(const std::vector<PrintSource>& documents, veko::CObject* lender) const;
  // Lent: the place borrows the design and a new sheet its formats;
  // otherwise each place keeps its design and each sheet its formats.
  void placeFrom(CPrintoutDocument& printout, const Wanted& wanted, SearchEntry& entry, bool lend) const;
  // When the entry's sheet is full: the first free place of the kind on a
  // later sheet of the same formats, or on a new sheet.
  CPrintoutItem* findOrMakePlace(CPrintoutDocument& printout, const Wanted& wanted, SearchEntry& entry,
                                 bool lend) const;
};

} // namespace ced

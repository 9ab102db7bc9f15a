#pragma once

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "ced/format/CDocumentFormat.h"
#include "ced/print/CPrintableDesign.h"
#include "graphics/CRectD.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace ced {

class CPrintoutDocument;
class CPrintoutSheet;

// One place of a printed sheet: its item format and the design printed
// there (none when empty). The layout never puts a design on a blocked place.
// A sheet holds its places by value: a reference to one keeps its sheet.
class CPrintoutItem : public veko::CObject {
public:
  // A place of no sheet.
  static veko::P<CPrintoutItem> create(CSheetItemFormat* place);

  CPrintoutItem() = default;
  CPrintoutItem(const CPrintoutItem&) = delete;
  CPrintoutItem& operator=(const CPrintoutItem&) = delete;

  void addRef() override;
  void release() override;

  veko::P<CPrintableDesign> getDesign() const { return design; }
  // Kept by the place from now on.
  void setDesign(CPrintableDesign* value);
  veko::P<CSheetItemFormat> getPlace() const { return place; }
  void setPlace(CSheetItemFormat* value);
  bool isEmpty() const { return !design; }
  int getItemType() const { return type; }
  bool isBlocked() const { return blocked; }
  void setBlocked(bool on) { blocked = on; }
  // The place with its overlap, in millimetres on the sheet.
  graphics::CRectD getRectOnSheet() const;

private:
  friend class CPrintoutSheet;
  friend class CPrintoutGenerator;

  // A design its sheet's owner keeps (see CPrintoutSheet::setLender).
  void lendDesign(CPrintableDesign* value);

  // Borrowed while the sheet's formats, a lender or the kept pointers hold them.
  CPrintableDesign* design = nullptr;
  CSheetItemFormat* place = nullptr;
  // The place's type, fixed by its class: asked for on every layout step.
  int type = -1;
  veko::P<CPrintableDesign> keptDesign;
  veko::P<CSheetItemFormat> keptPlace;
  CPrintoutSheet* sheet = nullptr;
  bool blocked = false;
};

// One physical sheet of one paper format with a printout item per place.
// A sheet the layout made lives in its printout: a reference to it keeps
// the printout.
class CPrintoutSheet : public veko::CObject {
public:
  static veko::P<CPrintoutSheet> create();

  CPrintoutSheet() = default;
  CPrintoutSheet(const CPrintoutSheet&) = delete;
  CPrintoutSheet& operator=(const CPrintoutSheet&) = delete;

  void addRef() override;
  void release() override;

  veko::P<CSheetFormat> getSheetFormat() const { return sheetFormat; }
  // Keeps the sheet format and makes an empty place for each of its items;
  // a sheet's places are made once.
  void setSheetFormat(CSheetFormat* format);
  veko::P<CDocumentFormat> getDocumentFormat() const { return documentFormat; }
  void setDocumentFormat(CDocumentFormat* format);

  int getItemCount() const { return itemCount; }
  veko::P<CPrintoutItem> getItem(int index) const { return &itemAt(index); }

  // The first empty, unblocked place of the design's kind.
  veko::P<CPrintoutItem> findFreePlaceFor(const CPrintableDesign& design) const;
  // The same for a design of this item format.
  CPrintoutItem* findFreePlaceOfKind(const CSheetItemFormat& format) const;
  bool hasFreePlaceFor(const CPrintableDesign& design) const { return findFreePlaceFor(design) != nullptr; }
  // The first place of the type that holds a design.
  veko::P<CPrintoutItem> findUsedPlaceOfType(int itemType) const;
  bool hasUsedPlaceOfType(int itemType) const { return findUsedPlaceOfType(itemType) != nullptr; }
  // The display names of the designs' item types, joined by ", ".
  wxString getDescription() const;

private:
  friend class CPrintoutDocument;
  friend class CPrintoutGenerator;

  CPrintoutItem* findFreePlace(int type, bool folded) const;
  CPrintoutItem& itemAt(int index) const;
  // The formats and lent designs stay with lender (none: with the caller
  // of the layout, who keeps them while the sheet is used).
  void lendFormats(CDocumentFormat* document, CSheetFormat* sheet, veko::CObject* lender);

  // The places, in the printout's store or the sheet's own.
  CPrintoutItem* items = nullptr;
  int itemCount = 0;
  std::unique_ptr<CPrintoutItem[]> ownItems;
  CPrintoutDocument* printout = nullptr;
  CSheetFormat* sheetFormat = nullptr;
  CDocumentFormat* documentFormat = nullptr;
  veko::P<CSheetFormat> keptSheetFormat;
  veko::P<CDocumentFormat> keptDocumentFormat;
  veko::P<veko::CObject> lender;
};

// The sheets to print. The sheets and places the layout makes are held in
// the printout itself (the layout makes thousands); references to them are
// made only when asked for.
class CPrintoutDocument : public veko::CObject {
public:
  static veko::P<CPrintoutDocument> create();

  CPrintoutDocument() = default;
  CPrintoutDocument(const CPrintoutDocument&) = delete;
  CPrintoutDocument& operator=(const CPrintoutDocument&) = delete;
  ~CPrintoutDocument() override;

  int getSheetCount() const { return static_cast<int>(sheets.size()); }
  veko::P<CPrintoutSheet> getSheet(int index) const { return &sheetAt(index); }
  void addSheet(CPrintoutSheet* sheet);
  void addSheet(veko::P<CPrintoutSheet>&& sheet);
  bool isEmpty() const { return sheets.empty(); }

private:
  friend class CPrintoutGenerator;
  friend class CPrintoutSheet;

  CPrintoutSheet& sheetAt(int index) const { return *sheets.at(static_cast<size_t>(index)); }
  // The layout's own walk, within the count.
  CPrintoutSheet& sheetAtUnchecked(int index) const { return *sheets[static_cast<size_t>(index)]; }
  // A new sheet at the end, held by the printout.
  CPrintoutSheet& makeSheet();
  // Room for a sheet's places that stays while the printout lives.
  CPrintoutItem* makeItems(int count);

  std::vector<CPrintoutSheet*> sheets;
  std::vector<veko::P<CPrintoutSheet>> addedSheets;
  std::deque<CPrintoutSheet> madeSheets;
  std::vector<std::unique_ptr<CPrintoutItem[]>> itemBlocks;
  int blockUsed = 0;
  int blockSize = 0;
};

} // namespace ced

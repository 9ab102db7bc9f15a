#pragma once

#include <utility>
#include <vector>

#include <wx/string.h>

#include "ced/format/CDocumentFormat.h"
#include "ced/print/CPrintableDesign.h"
#include "graphics/CRectD.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace ced {

// One place of a printed sheet: its item format and the design printed
// there (none when empty). The layout never puts a design on a blocked place.
class CPrintoutItem : public veko::CObject {
public:
  static veko::P<CPrintoutItem> create(CSheetItemFormat* place);

  const veko::P<CPrintableDesign>& getDesign() const { return design; }
  void setDesign(CPrintableDesign* value) { design = value; }
  const veko::P<CSheetItemFormat>& getPlace() const { return place; }
  void setPlace(CSheetItemFormat* value) { place = value; }
  bool isEmpty() const { return !design; }
  int getItemType() const { return place->getItemType(); }
  bool isBlocked() const { return blocked; }
  void setBlocked(bool on) { blocked = on; }
  // The place with its overlap, in millimetres on the sheet.
  graphics::CRectD getRectOnSheet() const;

private:
  veko::P<CPrintableDesign> design;
  veko::P<CSheetItemFormat> place;
  bool blocked = false;
};

// One physical sheet of one paper format with a printout item per place.
class CPrintoutSheet : public veko::CObject {
public:
  static veko::P<CPrintoutSheet> create();

  const veko::P<CSheetFormat>& getSheetFormat() const { return sheetFormat; }
  // Keeps the sheet format and appends an empty place for each of its items.
  void setSheetFormat(CSheetFormat* format);
  const veko::P<CDocumentFormat>& getDocumentFormat() const { return documentFormat; }
  void setDocumentFormat(CDocumentFormat* format) { documentFormat = format; }

  int getItemCount() const { return static_cast<int>(items.size()); }
  const veko::P<CPrintoutItem>& getItem(int index) const { return items.at(static_cast<size_t>(index)); }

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
  std::vector<veko::P<CPrintoutItem>> items;
  veko::P<CSheetFormat> sheetFormat;
  veko::P<CDocumentFormat> documentFormat;
};

// The sheets to print.
class CPrintoutDocument : public veko::CObject {
public:
  static veko::P<CPrintoutDocument> create();

  int getSheetCount() const { return static_cast<int>(sheets.size()); }
  const veko::P<CPrintoutSheet>& getSheet(int index) const { return sheets.at(static_cast<size_t>(index)); }
  void addSheet(CPrintoutSheet* sheet) { sheets.emplace_back(sheet); }
  void addSheet(veko::P<CPrintoutSheet>&& sheet) { sheets.push_back(std::move(sheet)); }
  bool isEmpty() const { return sheets.empty(); }

private:
  std::vector<veko::P<CPrintoutSheet>> sheets;
};

} // namespace ced

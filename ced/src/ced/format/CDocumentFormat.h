#pragma once

#include <vector>

#include <wx/string.h>

#include "ced/format/CSheetFormat.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

class wxXmlNode;

namespace graphics {
class CGraphicContainer;
}

namespace ced {

// One paper format: a named label or paper stock (or a printable disc) of
// one or more sheets. The system and temporary flags are never stored.
class CDocumentFormat : public veko::CObject {
public:
  // One default sheet.
  static veko::P<CDocumentFormat> create();

  const wxString& getId() const { return id; }
  const wxString& getName() const { return name; }
  const wxString& getVendor() const { return vendor; }
  const wxString& getPrinterName() const { return printerName; }
  int getMediaType() const { return mediaType; }
  bool isDefault() const { return defaultFlag; }
  bool isStandard() const { return standard; }
  bool isTemporary() const { return temporary; }
  bool isSystem() const { return system; }
  bool isIdEmpty() const { return id.empty(); }
  void setId(const wxString& text) { id = text; }
  void setName(const wxString& text) { name = text; }
  void setVendor(const wxString& text) { vendor = text; }
  void setPrinterName(const wxString& text) { printerName = text; }
  void setMediaType(int value) { mediaType = value; }
  void setDefault(bool on) { defaultFlag = on; }
  void setStandard(bool on) { standard = on; }
  void setTemporary(bool on) { temporary = on; }
  void setSystem(bool on) { system = on; }

  int getSheetCount() const { return static_cast<int>(sheets.size()); }
  veko::P<CSheetFormat> getSheet(int index) const;
  // Appends default sheets or drops the last ones.
  void setSheetCount(int count);

  // Texts, media type and deep copies of the sheets; the flags stay.
  void copyFrom(const CDocumentFormat& other);

  // Vendor, the translated name and the suffixes of temporary, direct-disc
  // and LightScribe formats.
  wxString getDisplayName() const;
  // "<width> x <height>" of the first sheet in the user's unit.
  wxString getSizeText() const;

  veko::P<CSheetItemFormat> findItemByType(int itemType) const;
  veko::P<CSheetItemFormat> findItem(int itemType, bool folded) const;
  // Every (type, folded) pair has an item; true for empty lists.
  bool containsItems(const std::vector<int>& itemTypes, const std::vector<bool>& foldedFlags) const;
  // Target types: 0 DVD case, 1 booklet, 2 slim case, 3 jewel case, 4
  // Blu-ray case, 5 disc.
  bool hasItemForTarget(int target) const;
  // Every sheet one below the other, 10 mm apart, with its places drawn by
  // the skin's area pictures or the places' plain look; always true.
  bool createPreview(graphics::CGraphicContainer* document) const;

  void readXml(const wxXmlNode* element);
  void writeXml(wxXmlNode* element) const;

private:
  wxString id;
  wxString name;
  wxString vendor;
  wxString printerName;
  bool standard = false;
  bool defaultFlag = false;
  bool temporary = false;
  bool system = false;
  int mediaType = 0;
  std::vector<veko::P<CSheetFormat>> sheets;
};

} // namespace ced

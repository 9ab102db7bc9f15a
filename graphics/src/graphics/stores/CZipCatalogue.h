#pragma once

#include <map>
#include <memory>
#include <vector>

#include <wx/zipstrm.h>

#include "graphics/stores/CReusableRecords.h"
#include "graphics/stores/IResourceStore.h"
#include "veko/base/CObject.h"

namespace graphics {

// Reads a document's resources back from a ZIP archive (the stream must be
// able to seek, as memory and file streams do).
class CZipCatalogue : public veko::CObject, public virtual IResourceInputStore {
public:
  explicit CZipCatalogue(wxZipInputStream& zip);
  ~CZipCatalogue() override;
  static veko::P<CZipCatalogue> create(wxZipInputStream& zip);

  wxRichTextBuffer* getRichTextBuffer(wxXmlNode* node, const wxString& name) override;
  wxBitmap* getBitmap(wxXmlNode* node, const wxString& name, wxFileName& source) override;
  wxBitmap* loadBitmap(wxXmlNode* node, const wxString& dataName, wxBitmapType type, wxFileName& source) override;
  // At most as many bytes as the entry holds, whatever "size" claims.
  wxMemoryBuffer* getMemory(wxXmlNode* node, const wxString& name) override;
  wxString getType(wxXmlNode* node) override;
  veko::P<IReusableResource> readReusable(wxXmlNode* node, const wxString& type, IReusableResource* resource) override;

  int getEntryCount();
  wxZipEntry* getEntry(int index);
  wxZipEntry* findEntry(const wxString& name);
  bool openEntry(wxZipEntry* entry);
  bool openEntryByName(const wxString& name);
  // The whole entry at which openEntry left the stream, as bytes.
  bool readOpenEntry(wxMemoryBuffer& out);
  // From the open entry; a wanted width or height of 0 or more fits the
  // image into the wanted size keeping its aspect ratio.
  wxBitmap* loadBitmapFromEntry(const wxString& name, const wxSize& wanted);

private:
  void buildIndex();

  wxZipInputStream& zip;
  bool indexed = false;
  std::vector<std::unique_ptr<wxZipEntry>> entries;
  std::map<wxString, wxZipEntry*> byName;
  wxZipEntry* openedEntry = nullptr;
  CReusableReadRecord record;
};

} // namespace graphics

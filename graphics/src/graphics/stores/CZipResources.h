#pragma once

#include <cstdint>

#include "graphics/stores/CReusableRecords.h"
#include "graphics/stores/IResourceStore.h"
#include "veko/base/CObject.h"

class wxZipOutputStream;

namespace graphics {

// Writes a document's resources as entries of a ZIP archive being made:
// "image%d.<ext>", "memory%d", "text%d.xml", one counter for all kinds.
// The stream is the caller's to close.
class CZipResources : public veko::CObject, public virtual IResourceOutputStore {
public:
  explicit CZipResources(wxZipOutputStream& zip);
  static veko::P<CZipResources> create(wxZipOutputStream& zip);

  void addRichTextBuffer(wxXmlNode* parent, const wxString& name, wxRichTextBuffer& buffer) override;
  // ICO for icon sources, PNG when lossless, else JNG with alpha or a mask
  // and JPEG without.
  void addBitmap(wxXmlNode* parent, const wxString& name, const wxBitmap& bitmap, const wxFileName& source) override;
  void writeReusable(wxXmlNode* node, const wxString& type, IReusableResource* resource) override;
  void addMemory(wxXmlNode* parent, const wxString& name, const wxMemoryBuffer& bytes) override;
  void setLossless(bool on) override { lossless = on; }
  bool isLossless() override { return lossless; }

private:
  wxXmlNode* startEntry(wxXmlNode* parent, const wxString& childName, const wxString& entryName);

  wxZipOutputStream& zip;
  int32_t counter = 0;
  bool lossless = false;
  CReusableWriteRecord record;
};

} // namespace graphics

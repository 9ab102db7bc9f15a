#pragma once

#include <cstdint>
#include <functional>

#include "graphics/stores/CIdGenerator.h"
#include "graphics/stores/CReusableRecords.h"
#include "graphics/stores/IResourceStore.h"
#include "veko/base/CObject.h"

class wxZipOutputStream;

namespace graphics {

// Writes a document's resources as entries of a ZIP archive being made:
// "image%d.<ext>", "memory%d", "text%d.xml", one counter for all kinds.
// The stream is the caller's to close. The first entry that cannot be
// written throws veko::CStreamError naming it; nothing more is written.
//
// wx's ZIP stream does not survive a parent stream that fails: it forgets
// the failure at the next entry, asserts over the compressor it left open
// and, destroyed then, flushes that compressor into a stream it already
// freed. A writer to a file that can fail therefore gives the ZIP stream a
// parent that takes every byte and keeps the error aside, and tells the
// store through the failure check, which it asks before every entry.
class CZipResources : public veko::CObject, public virtual IResourceOutputStore {
public:
  explicit CZipResources(wxZipOutputStream& zip);
  static veko::P<CZipResources> create(wxZipOutputStream& zip);

  void addRichTextBuffer(wxXmlNode* parent, const wxString& name, wxRichTextBuffer& buffer) override;
  // ICO for icon sources, PNG when lossless, else JNG with alpha or a mask
  // and JPEG without.
  void addBitmap(wxXmlNode* parent, const wxString& name, const wxBitmap& bitmap, const wxFileName& source) override;
  void addEncodedBitmap(wxXmlNode* parent, const wxString& name, const wxBitmap& bitmap, const wxFileName& source,
                        const SEncodedImage& encoded) override;
  void writeReusable(wxXmlNode* node, const wxString& type, IReusableResource* resource) override;
  void addMemory(wxXmlNode* parent, const wxString& name, const wxMemoryBuffer& bytes) override;
  void setLossless(bool on) override { lossless = on; }
  void setFailureCheck(std::function<bool()> failed) { failureCheck = std::move(failed); }
  bool isLossless() override { return lossless; }

private:
  wxXmlNode* startEntry(wxXmlNode* parent, const wxString& childName, const wxString& entryName);
  void checkWritten(const wxString& entryName);
  [[noreturn]] void failWrite(const wxString& entryName);

  wxZipOutputStream& zip;
  // One numbering for entries of every kind.
  veko::P<CIdGenerator> entryIds = veko::makeP<CIdGenerator>();
  bool lossless = false;
  std::function<bool()> failureCheck;
  CReusableWriteRecord record;
};

} // namespace graphics

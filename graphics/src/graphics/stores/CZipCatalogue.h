#pragma once

#include <cstdint>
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
//
// An archive is outside input: an entry's header may claim any size. An
// entry is opened only when its claim fits the archive (its packed bytes
// within the archive's length, its unpacked size within what those bytes
// can hold) and the unpack limit; it is read in pieces, never allocated at
// its claim. A refused entry reads as missing, and the first refusal is
// kept for the caller to report (getRefusal).
class CZipCatalogue : public veko::CObject, public virtual IResourceInputStore {
public:
  explicit CZipCatalogue(wxZipInputStream& zip);
  ~CZipCatalogue() override;
  static veko::P<CZipCatalogue> create(wxZipInputStream& zip);

  // The most one archive may unpack to, all entries together; 1 GiB unless
  // the application sets its own.
  static constexpr uint64_t DefaultUnpackLimit = uint64_t(1) << 30;
  static void setUnpackLimit(uint64_t bytes);
  static uint64_t getUnpackLimit();
  // Why the first refused entry was refused; empty while none was.
  const wxString& getRefusal() const { return refusal; }

  wxRichTextBuffer* getRichTextBuffer(wxXmlNode* node, const wxString& name) override;
  wxBitmap* getBitmap(wxXmlNode* node, const wxString& name, wxFileName& source) override;
  wxBitmap* getBitmap(wxXmlNode* node, const wxString& name, wxFileName& source, SEncodedImage& encoded) override;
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
  // From the open entry, null beyond the image pixel limit (see
  // decodeImage); a wanted width or height of 0 or more fits the image into
  // the wanted size keeping its aspect ratio.
  wxBitmap* loadBitmapFromEntry(const wxString& name, const wxSize& wanted);

private:
  void buildIndex();
  // The entry's bitmap, its bytes kept.
  wxBitmap* decodeEntry(const wxString& entryName, wxBitmapType type, wxFileName& source, wxMemoryBuffer& bytes);
  bool claimFits(const wxZipEntry& entry);
  void refuse(const wxString& why);
  // Up to limit bytes of the open entry, appended in pieces; counted
  // against the unpack limit.
  size_t readPieces(wxMemoryBuffer& out, uint64_t limit);

  wxZipInputStream& zip;
  bool indexed = false;
  std::vector<std::unique_ptr<wxZipEntry>> entries;
  std::map<wxString, wxZipEntry*> byName;
  wxZipEntry* openedEntry = nullptr;
  CReusableReadRecord record;
  wxFileOffset archiveLength = wxInvalidOffset;
  uint64_t unpacked = 0;
  wxString refusal;
};

} // namespace graphics

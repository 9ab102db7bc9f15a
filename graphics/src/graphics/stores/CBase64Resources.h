#pragma once

#include "graphics/stores/CReusableRecords.h"
#include "graphics/stores/IResourceStore.h"
#include "veko/base/CObject.h"

namespace graphics {

// Keeps a document's resources inside its XML as unpadded Base64 text in
// CDATA sections; writes and reads at once. There is no lossless form.
class CBase64Resources : public veko::CObject, public virtual IResourceOutputStore, public virtual IResourceInputStore {
public:
  CBase64Resources();
  static veko::P<CBase64Resources> create();

  void addRichTextBuffer(wxXmlNode* parent, const wxString& name, wxRichTextBuffer& buffer) override;
  // JNG with alpha or a mask, JPEG without.
  void addBitmap(wxXmlNode* parent, const wxString& name, const wxBitmap& bitmap, const wxFileName& source) override;
  void writeReusable(wxXmlNode* node, const wxString& type, IReusableResource* resource) override;
  void addMemory(wxXmlNode* parent, const wxString& name, const wxMemoryBuffer& bytes) override;
  void setLossless(bool) override {}
  bool isLossless() override { return false; }

  wxRichTextBuffer* getRichTextBuffer(wxXmlNode* node, const wxString& name) override;
  // "ico" is not read.
  wxBitmap* getBitmap(wxXmlNode* node, const wxString& name, wxFileName& source) override;
  wxBitmap* loadBitmap(wxXmlNode* node, const wxString& dataName, wxBitmapType type, wxFileName& source) override;
  wxMemoryBuffer* getMemory(wxXmlNode* node, const wxString& name) override;
  wxString getType(wxXmlNode* node) override;
  veko::P<IReusableResource> readReusable(wxXmlNode* node, const wxString& type, IReusableResource* resource) override;

private:
  // The decoded bytes of the first child called name; false when missing,
  // empty or not Base64.
  static bool decodeChild(wxXmlNode* node, const wxString& name, wxMemoryBuffer& out);
  static wxXmlNode* appendEncoded(wxXmlNode* parent, const wxString& name, const void* bytes, size_t count);

  CReusableWriteRecord writeRecord;
  CReusableReadRecord readRecord;
};

} // namespace graphics

#pragma once

#include <wx/bitmap.h>
#include <wx/buffer.h>
#include <wx/filename.h>
#include <wx/string.h>

#include "graphics/model/IReusableResource.h"
#include "veko/base/IBase.h"
#include "veko/base/P.h"

class wxXmlNode;
class wxRichTextBuffer;

namespace graphics {

class IResourceStore : public virtual veko::IBase {};

// A picture as the bytes of its file, the way it was read: written back
// unchanged, it keeps what a new encoding would lose (a JPEG's quality).
struct SEncodedImage {
  wxMemoryBuffer bytes;
  // The file type's extension, "jpg" say.
  wxString extension;
  bool isEmpty() const { return bytes.GetDataLen() == 0 || extension.empty(); }
};

// Where a document being written puts its bitmaps, rich texts and byte
// blocks; each add appends a child called name to the parent that names them.
class IResourceOutputStore : public virtual IResourceStore {
public:
  virtual void addRichTextBuffer(wxXmlNode* parent, const wxString& name, wxRichTextBuffer& buffer) = 0;
  virtual void addBitmap(wxXmlNode* parent, const wxString& name, const wxBitmap& bitmap, const wxFileName& source) = 0;
  // The bitmap as the bytes it was read from, where the store keeps files;
  // others encode the bitmap as addBitmap does.
  virtual void addEncodedBitmap(wxXmlNode* parent, const wxString& name, const wxBitmap& bitmap,
                                const wxFileName& source, const SEncodedImage&) {
    addBitmap(parent, name, bitmap, source);
  }
  // Content only at the first occurrence of the resource's id.
  virtual void writeReusable(wxXmlNode* node, const wxString& type, IReusableResource* resource) = 0;
  virtual void addMemory(wxXmlNode* parent, const wxString& name, const wxMemoryBuffer& bytes) = 0;
  virtual void setLossless(bool on) = 0;
  virtual bool isLossless() = 0;
};

// Where a document being read finds them again. Results are new objects
// owned by the caller, null when missing or unreadable.
class IResourceInputStore : public virtual IResourceStore {
public:
  virtual wxRichTextBuffer* getRichTextBuffer(wxXmlNode* node, const wxString& name) = 0;
  virtual wxBitmap* getBitmap(wxXmlNode* node, const wxString& name, wxFileName& source) = 0;
  // getBitmap, and the bytes the bitmap was decoded from where the store
  // holds them as a file (empty otherwise).
  virtual wxBitmap* getBitmap(wxXmlNode* node, const wxString& name, wxFileName& source, SEncodedImage& encoded) {
    encoded = SEncodedImage();
    return getBitmap(node, name, source);
  }
  virtual wxBitmap* loadBitmap(wxXmlNode* node, const wxString& dataName, wxBitmapType type, wxFileName& source) = 0;
  virtual wxMemoryBuffer* getMemory(wxXmlNode* node, const wxString& name) = 0;
  // The node's "type" attribute, empty when absent.
  virtual wxString getType(wxXmlNode* node) = 0;
  // The object already read under the node's "unique" id, or the given one
  // read from the node.
  virtual veko::P<IReusableResource> readReusable(wxXmlNode* node, const wxString& type, IReusableResource* resource) = 0;
};

} // namespace graphics

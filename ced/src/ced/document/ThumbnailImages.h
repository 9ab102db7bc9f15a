#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

class wxXmlNode;

namespace graphics {
class IResourceInputStore;
}

namespace ced {

// The child that names a thumbnail's picture entry.
inline const wxString ThumbnailChildName(L"attachment-thumbnail");

// The picture the parent's thumbnail child names, as an image, so it can be
// read off the GUI thread from an archive; invalid when absent or
// unreadable.
wxImage readThumbnailImage(wxXmlNode* parent, graphics::IResourceInputStore* store);

// A small picture kept as an image, so it can be read off the GUI thread;
// its bitmap is made from it on first use (GUI thread only).
class CThumbnailHolder {
public:
  // Null without thumbnail; the holder keeps ownership.
  const wxBitmap* getThumbnail();
  const wxImage& getThumbnailImage() const { return thumbnailImage; }
  bool hasThumbnail() const { return thumbnailImage.IsOk(); }
  void setThumbnail(const wxBitmap& bitmap);
  void setThumbnailImage(const wxImage& image);
  void clearThumbnail() { setThumbnailImage(wxImage()); }

private:
  wxImage thumbnailImage;
  std::unique_ptr<wxBitmap> thumbnail;
};

} // namespace ced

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

// The bitmap of the image, made once into cache (GUI thread); null for an
// invalid image.
const wxBitmap* bitmapOf(const wxImage& image, std::unique_ptr<wxBitmap>& cache);

} // namespace ced

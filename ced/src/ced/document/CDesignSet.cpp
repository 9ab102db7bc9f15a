#include "ced/document/CDesignSet.h"

#include "ced/document/NotBuilt.h"
#include "ced/document/ThumbnailImages.h"

namespace ced {

CDesignSet::CDesignSet(const ItemMaker&) {}
CDesignSet::~CDesignSet() = default;
void CDesignSet::writeItemsXml(wxXmlNode*, graphics::IResourceOutputStore*) { notBuiltYet("writeItemsXml"); }
veko::P<CItemBase> CDesignSet::findDesignForFormat(const CSheetItemFormat*) const { notBuiltYet("findDesignForFormat"); }
const wxBitmap* CDesignSet::getThumbnail() { return bitmapOf(thumbnailImage, thumbnail); }
void CDesignSet::setThumbnail(const wxBitmap& bitmap) { setThumbnailImage(bitmap.ConvertToImage()); }
void CDesignSet::setThumbnailImage(const wxImage& image) {
  thumbnail.reset();
  thumbnailImage = image.IsOk() ? image.Copy() : wxImage();
}
void CDesignSet::clearThumbnail() { setThumbnailImage(wxImage()); }
bool CDesignSet::loadArchive(const wxString&, const wxString&,
                             const std::function<void(wxXmlNode*, graphics::CZipCatalogue&)>&) {
  notBuiltYet("loadArchive");
}
void CDesignSet::saveArchive(const wxString&, const wxString&, const wxString&) { notBuiltYet("saveArchive"); }
wxImage CDesignSet::readThumbnail(wxXmlNode* parent, graphics::IResourceInputStore* store) {
  return readThumbnailImage(parent, store);
}
bool CDesignSet::replaceItem(CItemBase*) { notBuiltYet("replaceItem"); }
void CDesignSet::clearDesigns() { notBuiltYet("clearDesigns"); }

} // namespace ced

/*
 * Presents a whole disc as a folder entry, asking the disc for its name and URI on each call. A
 * virtual disc shows a stock icon, any other the icon of its root URI's file type.
 */
#include "trackwright/dyrapp/CDiscFileObject.h"

#include "trackwright/dyrapp/DiscPaths.h"
#include "veko/files/IFileType.h"
#include "veko/files/IFileTypesManager.h"
#include "veko/system/IIconFactory.h"
#include "veko/uri/IURI.h"

namespace dyrapp {

namespace {
constexpr int32_t StockDiscIcon = 10;
}

CDiscFileObject::CDiscFileObject(IDisc* d) : disc(d) {}

veko::String CDiscFileObject::getName() { return discDisplayName(*disc); }

veko::P<veko::IURI> CDiscFileObject::getURI() { return disc->getUri(); }

veko::P<veko::IURI> CDiscFileObject::getIconURI(bool) {
  if (disc->isVirtual()) {
    veko::P<veko::IIconFactory> icons = veko::getIconFactory();
    return icons ? icons->getStandardIconURI(StockDiscIcon) : nullptr;
  }
  veko::P<veko::IURI> root = disc->getUri();
  veko::P<veko::IFileTypesManager> types = veko::getFileTypesManager();
  // A missing root, types manager or type ends in a null icon.
  veko::P<veko::IFileType> type = root && types ? types->getFileTypeOfURI(*root) : nullptr;
  return type ? type->getIconURI() : nullptr;
}

} // namespace dyrapp

/*
 * Tests a picture's stored MIME text and, where it is not valid, derives a replacement from the
 * picture's bytes, with JPEG when detection finds nothing.
 */
#include "filetag/taglib/PictureMime.h"

#include "filetag/MimeTypes.h"
#include "filetag/taglib/TagLibText.h"

namespace filetag {

bool needsMimeRepair(const TagLib::String& mimeType) {
  return !isValidMimeType(fromTagLibString(mimeType, TagTextOrigin::Unicode));
}

TagLib::String repairedMimeType(const TagLib::ByteVector& data, veko::IMemoryManager* manager) {
  veko::P<veko::CMimeType> found = detectImageMimeType(data.data(), data.size(), manager);
  return found ? toTagLibString(found->toString()) : TagLib::String("image/jpeg");
}

} // namespace filetag

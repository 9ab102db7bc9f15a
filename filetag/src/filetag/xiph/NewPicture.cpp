/*
 * Builds a FLAC picture from a memory block, a MIME type and a cover-art type.
 */
#include "filetag/xiph/NewPicture.h"

#include "filetag/taglib/ByteVectors.h"
#include "filetag/CoverArtType.h"
#include "filetag/taglib/TagLibText.h"
#include "veko/memory/IMemoryBlock.h"

namespace filetag::xiph {

TagLib::FLAC::Picture* newPicture(veko::IMemoryBlock& data, const veko::CMimeType& mimeType, int type) {
  // Description, dimensions and colour depth are not set here and keep TagLib's initial values.
  auto* picture = new TagLib::FLAC::Picture();
  picture->setData(toByteVector(&data));
  picture->setMimeType(toTagLibString(veko::CMimeType(mimeType).toString()));
  picture->setType(static_cast<TagLib::FLAC::Picture::Type>(coverArtTypeToID3(type)));
  return picture;
}

} // namespace filetag::xiph

/*
 * Presents one ASF picture as cover art, converting strings, bytes and type numbers between TagLib
 * and veko on each call. Nothing is cached, so a getter shows what the last setter stored.
 */
#include "filetag/wmatag/CCoverArt.h"

#include "filetag/taglib/ByteVectors.h"
#include "filetag/CoverArtType.h"
#include "filetag/taglib/PictureBlocks.h"
#include "filetag/taglib/PictureMime.h"
#include "filetag/taglib/TagLibText.h"
#include "veko/memory/IMemoryBlock.h"

namespace filetag::wmatag {

using veko::P;

CCoverArt::CCoverArt(const TagLib::ASF::Picture& p, veko::IMemoryManager* manager)
    : picture(p), memoryManager(manager) {
  // The repair writes to the picture data shared with the tag, so creating this view can already
  // change the tag. wasCorrected reports that to the caller.
  if (needsMimeRepair(picture.mimeType())) {
    corrected = true;
    picture.setMimeType(repairedMimeType(picture.picture(), memoryManager.get()));
  }
}

veko::CMimeType CCoverArt::getMimeType() {
  return veko::CMimeType(fromTagLibString(picture.mimeType(), TagTextOrigin::Unicode));
}

void CCoverArt::setMimeType(const veko::CMimeType& mimeType) {
  picture.setMimeType(toTagLibString(veko::CMimeType(mimeType).toString()));
}

int CCoverArt::getType() { return coverArtTypeFromID3(static_cast<int>(picture.type())); }

void CCoverArt::setType(int type) {
  picture.setType(static_cast<TagLib::ASF::Picture::Type>(coverArtTypeToID3(type)));
}

// The block is a copy: a later setData does not change it. A picture without bytes gives null.
P<veko::IMemoryBlock> CCoverArt::getData() {
  TagLib::ByteVector data = picture.picture();
  return copyToBlock(data.data(), data.size(), memoryManager.get());
}

void CCoverArt::setData(veko::IMemoryBlock* data) {
  picture.setPicture(toByteVector(data));
}

} // namespace filetag::wmatag

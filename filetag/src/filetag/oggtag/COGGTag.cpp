#include "filetag/oggtag/COGGTag.h"

#include <taglib/vorbisfile.h>

#include "filetag/oggtag/CCoverArt.h"
#include "filetag/taglib/CTagLibIOStream.h"
#include "filetag/xiph/NewPicture.h"

namespace filetag::oggtag {

using veko::P;

COGGTag::COGGTag(const veko::IURI& u) : CXiphTag(u, xiph::EmptyText::Store) {}

std::unique_ptr<TagLib::File> COGGTag::createFile(taglib::CTagLibIOStream* s) {
  return std::make_unique<TagLib::Vorbis::File>(s, true, TagLib::AudioProperties::Average);
}

void COGGTag::afterOpen() { comment = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag()); }

int COGGTag::getCoverArtCount() { return comment ? static_cast<int>(comment->pictureList().size()) : 0; }

P<ICoverArt> COGGTag::getCoverArt(int index) {
  if (!comment || index < 0) return nullptr;
  TagLib::ByteVector block;
  {
    // No copy of TagLib's list may live while the picture object rebuilds
    // it: a shared list loses its ownership of the pictures when changed.
    TagLib::List<TagLib::FLAC::Picture*> pictures = comment->pictureList();
    if (static_cast<unsigned int>(index) >= pictures.size()) return nullptr;
    block = pictures[static_cast<unsigned int>(index)]->render();
  }
  return makeCoverArt(block);
}

P<ICoverArt> COGGTag::makeCoverArt(const TagLib::ByteVector& block) {
  return P<ICoverArt>(new CCoverArt(comment, block, memoryManager.get()), veko::adoptRef);
}

void COGGTag::addCoverArt(veko::IMemoryBlock* data, const veko::CMimeType& mimeType, int type) {
  if (comment && data) comment->addPicture(xiph::newPicture(*data, mimeType, type));
}

void COGGTag::removeCoverArt(int index) {
  if (!comment || index < 0) return;
  TagLib::FLAC::Picture* picture = nullptr;
  {
    // The copy shares TagLib's list, which the removal below changes (see
    // getCoverArt).
    TagLib::List<TagLib::FLAC::Picture*> pictures = comment->pictureList();
    if (static_cast<unsigned int>(index) >= pictures.size()) return;
    picture = pictures[static_cast<unsigned int>(index)];
  }
  comment->removePicture(picture, true);
}

} // namespace filetag::oggtag

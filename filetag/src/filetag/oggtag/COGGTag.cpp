#include "filetag/oggtag/COGGTag.h"

#include <taglib/vorbisfile.h>

#include "filetag/oggtag/CCoverArt.h"
#include "filetag/taglib/CTagLibIOStream.h"
#include "filetag/xiph/NewPicture.h"
#include "filetag/xiph/XiphFields.h"

namespace filetag::oggtag {

using veko::P;
using veko::String;

COGGTag::COGGTag(const veko::IURI& u) : CTagLibFileTag(u) {}

std::unique_ptr<TagLib::File> COGGTag::createFile(taglib::CTagLibIOStream* s) {
  return std::make_unique<TagLib::Vorbis::File>(s, true, TagLib::AudioProperties::Average);
}

void COGGTag::afterOpen() { comment = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag()); }

void COGGTag::setAlbumArtist(const String& text) { xiph::writeAlbumArtist(comment, text, xiph::EmptyText::Store); }
String COGGTag::getAlbumArtist() { return xiph::readField(comment, "ALBUMARTIST"); }
void COGGTag::setTrackNumber(const String& text) { xiph::writeTrackNumber(comment, text, xiph::EmptyText::Store); }
String COGGTag::getTrackNumber() { return xiph::readField(comment, "TRACKNUMBER", "TRACKNUM"); }
void COGGTag::setYear(const String& text) { xiph::writeYear(comment, text); }
String COGGTag::getYear() { return xiph::readField(comment, "DATE", "YEAR"); }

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

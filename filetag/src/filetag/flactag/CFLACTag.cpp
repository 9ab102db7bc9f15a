#include "filetag/flactag/CFLACTag.h"

#include <taglib/id3v2framefactory.h>

#include "filetag/flactag/CCoverArt.h"
#include "filetag/taglib/CTagLibIOStream.h"
#include "filetag/xiph/NewPicture.h"
#include "filetag/xiph/XiphFields.h"

namespace filetag::flactag {

using veko::P;
using veko::String;

CFLACTag::CFLACTag(const veko::IURI& u) : CTagLibFileTag(u) {}

std::unique_ptr<TagLib::File> CFLACTag::createFile(taglib::CTagLibIOStream* s) {
  return std::make_unique<TagLib::FLAC::File>(s, TagLib::ID3v2::FrameFactory::instance(), true,
                                              TagLib::AudioProperties::Average);
}

void CFLACTag::afterOpen() { comment = flac()->xiphComment(false); }

void CFLACTag::setAlbumArtist(const String& text) { xiph::writeAlbumArtist(comment, text, xiph::EmptyText::Remove); }
String CFLACTag::getAlbumArtist() { return xiph::readField(comment, "ALBUMARTIST"); }
void CFLACTag::setTrackNumber(const String& text) { xiph::writeTrackNumber(comment, text, xiph::EmptyText::Remove); }
String CFLACTag::getTrackNumber() { return xiph::readField(comment, "TRACKNUMBER", "TRACKNUM"); }
void CFLACTag::setYear(const String& text) { xiph::writeYear(comment, text); }
String CFLACTag::getYear() { return xiph::readField(comment, "DATE", "YEAR"); }

int CFLACTag::getCoverArtCount() { return file ? static_cast<int>(flac()->pictureList().size()) : 0; }

TagLib::FLAC::Picture* CFLACTag::pictureAt(int index) {
  if (!file || index < 0) return nullptr;
  TagLib::List<TagLib::FLAC::Picture*> pictures = flac()->pictureList();
  if (static_cast<unsigned int>(index) >= pictures.size()) return nullptr;
  return pictures[static_cast<unsigned int>(index)];
}

P<ICoverArt> CFLACTag::getCoverArt(int index) {
  TagLib::FLAC::Picture* picture = pictureAt(index);
  if (!picture) return nullptr;
  return P<ICoverArt>(new CCoverArt(picture, memoryManager.get()), veko::adoptRef);
}

void CFLACTag::addCoverArt(veko::IMemoryBlock* data, const veko::CMimeType& mimeType, int type) {
  if (file && data) flac()->addPicture(xiph::newPicture(*data, mimeType, type));
}

void CFLACTag::removeCoverArt(int index) {
  if (TagLib::FLAC::Picture* picture = pictureAt(index)) flac()->removePicture(picture, true);
}

} // namespace filetag::flactag

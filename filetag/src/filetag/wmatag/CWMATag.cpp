/*
 * Reads and writes the tag of a Windows Media file as named ASF attributes. Text getters go
 * through firstAttribute and attributeText, text setters through storeText. Pictures are the list
 * stored under "WM/Picture", and an index is a position in that list. Each path fetches the tag
 * anew and copes with its absence: reads give empty results and writes do nothing.
 */
#include "filetag/wmatag/CWMATag.h"

#include "filetag/taglib/ByteVectors.h"
#include "filetag/CoverArtType.h"
#include "filetag/taglib/CTagLibIOStream.h"
#include "filetag/wmatag/CCoverArt.h"
#include "veko/memory/IMemoryBlock.h"

namespace filetag::wmatag {

using veko::P;
using veko::String;

CWMATag::CWMATag(const veko::IURI& u) : CTagLibFileTag(u) {}

std::unique_ptr<TagLib::File> CWMATag::createFile(taglib::CTagLibIOStream* s) {
  return std::make_unique<TagLib::ASF::File>(s, true, TagLib::AudioProperties::Average);
}

// The result points into the tag's own map, so it must be used before that attribute is changed or
// removed.
const TagLib::ASF::Attribute* CWMATag::firstAttribute(const char* name) const {
  const TagLib::ASF::Tag* tag = asfTag();
  if (!tag) return nullptr;
  const TagLib::ASF::AttributeListMap& attributes = tag->attributeListMap();
  auto found = attributes.find(name);
  if (found == attributes.end() || found->second.isEmpty()) return nullptr;
  return &found->second.front();
}

String CWMATag::attributeText(const char* name) const {
  const TagLib::ASF::Attribute* attribute = firstAttribute(name);
  if (!attribute) return String::emptyUTF8();
  // A DWORD holds a number; every other kind gives its text.
  if (attribute->type() == TagLib::ASF::Attribute::DWordType)
    return String::fromInt(static_cast<int32_t>(attribute->toUInt()));
  // The text is already Unicode in the tag, so characters below 256 must not be taken as code page
  // bytes, which is what the default origin would do.
  return fromTagLibString(attribute->toString(), TagTextOrigin::Unicode);
}

void CWMATag::storeText(const char* name, const String& text) {
  // setAttribute replaces the values stored under the name. An empty text is stored like any other
  // and does not remove the attribute.
  if (TagLib::ASF::Tag* tag = asfTag()) tag->setAttribute(name, TagLib::ASF::Attribute(toTagLibString(text)));
}

String CWMATag::getAlbumArtist() { return attributeText("WM/AlbumArtist"); }
String CWMATag::getYear() { return attributeText("WM/Year"); }

// "WM/Track" is read only when "WM/TrackNumber" is missing or empty.
String CWMATag::getTrackNumber() {
  String number = attributeText("WM/TrackNumber");
  if (number.isEmpty()) number = attributeText("WM/Track");
  return number;
}

// Both names hold the same text: no base is added between them.
void CWMATag::setTrackNumber(const String& text) {
  // Clearing the number has to reach this name too: with "WM/TrackNumber" empty, getTrackNumber
  // falls back to it and would show the old number.
  storeText("WM/Track", text);
  storeText("WM/TrackNumber", text);
}

TagLib::ASF::AttributeList CWMATag::pictures() const {
  const TagLib::ASF::Tag* tag = asfTag();
  if (!tag) return {};
  const TagLib::ASF::AttributeListMap& attributes = tag->attributeListMap();
  auto found = attributes.find("WM/Picture");
  return found == attributes.end() ? TagLib::ASF::AttributeList() : found->second;
}

int64_t CWMATag::pictureBytes() {
  int64_t bytes = 0;
  // Each picture counts 32 bytes on top of its own size: sizes of 1000 and 500 give 1564.
  for (const TagLib::ASF::Attribute& picture : pictures()) bytes += picture.toPicture().dataSize() + 32;
  return bytes;
}

int CWMATag::getCoverArtCount() { return static_cast<int>(pictures().size()); }

P<ICoverArt> CWMATag::getCoverArt(int index) {
  TagLib::ASF::AttributeList list = pictures();
  // With two pictures, indexes 0 and 1 are valid and 2 gives null.
  if (index < 0 || static_cast<unsigned int>(index) >= list.size()) return nullptr;
  return P<ICoverArt>(new CCoverArt(list[static_cast<unsigned int>(index)].toPicture(), memoryManager.get()),
                      veko::adoptRef);
}

void CWMATag::addCoverArt(veko::IMemoryBlock* data, const veko::CMimeType& mimeType, int type) {
  TagLib::ASF::Tag* tag = asfTag();
  if (!tag || !data) return;
  TagLib::ASF::Picture picture;
  picture.setPicture(
      toByteVector(data));
  picture.setMimeType(toTagLibString(veko::CMimeType(mimeType).toString()));
  picture.setType(static_cast<TagLib::ASF::Picture::Type>(coverArtTypeToID3(type)));
  // The picture joins those already there, even one of the same type.
  tag->addAttribute("WM/Picture", TagLib::ASF::Attribute(picture));
}

void CWMATag::removeCoverArt(int index) {
  TagLib::ASF::Tag* tag = asfTag();
  if (!tag || !tag->contains("WM/Picture")) return;
  TagLib::ASF::AttributeList kept;
  TagLib::ASF::AttributeList list = pictures();
  for (unsigned int i = 0; i < list.size(); ++i) {
    if (static_cast<int>(i) != index) kept.append(list[i]);
  }
  // TagLib removes all attributes of the name at once, so the ones to keep are collected first and
  // added back in their order. With pictures A, B, C and index 1, A and C return and C becomes
  // index 1. An index outside the list keeps them all.
  tag->removeItem("WM/Picture");
  for (const TagLib::ASF::Attribute& attribute : kept) tag->addAttribute("WM/Picture", attribute);
}

} // namespace filetag::wmatag

// The portals' readers of service records: any bytes as a JSON reply go
// through the Dropbox entry, the Facebook album, photo, video and post and
// the Flickr photo set and photo readers; any bytes as a text through the
// size and time parsers. Whatever a service sends, sizes are never negative
// (they saturate), image and thumbnail sizes are positive where they are
// given, and nothing overflows (the sanitizers watch), within 10 s.
#include <chrono>

#include "FuzzSupport.h"
#include "portal/dropbox/CFileSystem.h"
#include "portal/dropbox/Sizes.h"
#include "portal/facebook/CGraphRecords.h"
#include "portal/flickr/Records.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/json/CJsonParser.h"
#include "veko/uri/CURI.h"
#include "veko/values/IThumbnail.h"

using namespace veko;

namespace {

void readTexts(const String& text) {
  try {
    fuzz::require(portal::dropbox::parseSizeText(text) >= 0, "a size is never negative");
  } catch (const CParseError&) {
    // No size.
  }
  portal::dropbox::parseModifiedText(text);
  portal::facebook::parseTime(text);
}

void readDropbox(IVariant* reply) {
  try {
    portal::dropbox::CFileObject entry(nullptr, *CURI::create(String::fromLatin1("dropbox:/")), reply);
    fuzz::require(entry.getSize() >= 0, "a file's size is never negative");
  } catch (const CException&) {
    // A reply that is no object.
  }
}

void readFacebook(const P<CVariantMap>& reply) {
  portal::facebook::CAlbum album(reply);
  album.getId();
  album.getName();
  album.getUpdatedTime();
  album.getCreatedTime();
  portal::facebook::CPhoto photo(reply);
  photo.getName();
  photo.getUpdatedTime();
  for (int64_t area : {int64_t{0}, int64_t{-1}, int64_t{1} << 62, INT64_MIN, INT64_MAX}) {
    int32_t height = 0, width = 0;
    photo.getImageSource(area, height, width);
    fuzz::require(height >= 0 && width >= 0, "an image's size is never negative");
  }
  photo.getLargestImageSource();
  photo.getExtension();
  portal::facebook::CVideo(reply).getExtension();
  portal::facebook::CPost post(reply);
  post.getMessage();
  post.getCreatedTime();
  post.getUpdatedTime();
  post.getPicture();
  post.getLink();
  post.getIcon();
}

void readFlickr(const CVariantMap& reply) {
  try {
    portal::flickr::CPhotoset set(reply);
    portal::flickr::CPhoto photo(reply);
    P<IArray> thumbnails = photo.getThumbnails();
    for (int32_t i = 0; i < thumbnails->getCount(); ++i) {
      auto* thumbnail = castTo<IThumbnail>(thumbnails->get(i));
      int32_t width = 0, height = 0;
      if (thumbnail) thumbnail->getSize(width, height);
      fuzz::require(width > 0 && height > 0, "a thumbnail has a size");
    }
  } catch (const CException&) {
    // A member the service sent that does not parse refuses the record.
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  const auto start = std::chrono::steady_clock::now();
  const String text = String::fromUTF8(fuzz::bytesOf(data, size));
  readTexts(text);
  P<IVariant> reply;
  try {
    reply = CJsonParser::createParser()->parse(text);
  } catch (const CException&) {
    return 0;
  }
  readDropbox(reply.get());
  if (P<CVariantMap> object{castTo<CVariantMap>(reply.get())}) {
    readFacebook(object);
    readFlickr(*object);
  }
  fuzz::require(std::chrono::steady_clock::now() - start < std::chrono::seconds(10), "no input takes 10 s");
  return 0;
}

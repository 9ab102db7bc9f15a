/*
 * Supplies the getters of the tag used for unsupported files. Each text getter returns an empty
 * string object, and only getUri returns null, so callers have to check the URI before using it.
 */
#include "filetag/CEmptyFileTag.h"

#include "veko/uri/IURI.h"

namespace filetag {

using veko::String;

veko::P<veko::IURI> CEmptyFileTag::getUri() { return nullptr; }
String CEmptyFileTag::getTitle() { return String::emptyUTF8(); }
String CEmptyFileTag::getArtist() { return String::emptyUTF8(); }
String CEmptyFileTag::getAlbum() { return String::emptyUTF8(); }
String CEmptyFileTag::getAlbumArtist() { return String::emptyUTF8(); }
String CEmptyFileTag::getTrackNumber() { return String::emptyUTF8(); }
String CEmptyFileTag::getYear() { return String::emptyUTF8(); }
String CEmptyFileTag::getGenre() { return String::emptyUTF8(); }
String CEmptyFileTag::getComment() { return String::emptyUTF8(); }

} // namespace filetag

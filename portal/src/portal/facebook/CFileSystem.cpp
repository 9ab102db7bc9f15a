/*
 * Maps "facebook:" URIs onto a small tree: photos/, with albums that hold photos, and videos/,
 * with the videos directly inside. The entry constructors write the URIs and the file system and
 * stream factory parse them again, so both sides must keep the same form. URIs carry service ids
 * while the displayed names come from the records; an id is recovered from a URI by cutting off
 * the extension. The album list is fetched once and then shared by listings and lookups.
 */
#include "portal/facebook/CFileSystem.h"

#include "oauth/HttpForm.h"
#include "portal/Literal.h"
#include "portal/facebook/Records.h"
#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/containers/CConstArray.h"
#include "veko/errors/CException.h"
#include "veko/text/IStringLocalizer.h"
#include "veko/uri/CURI.h"
#include "veko/values/CThumbnail.h"

namespace portal::facebook {

namespace {

using veko::P;
using veko::String;

constexpr uint32_t MarkColour = 0x3B5998;

// "facebook:" + the path, each id percent-encoded as one segment.
P<veko::IURI> makeUri(const std::string& path) { return veko::CURI::create(String::fromUTF8("facebook:" + path)); }

std::string segment(const String& id) { return oauth::percentEncode(id.toStdString()); }

// The part of the text before the first (or last) ".".
String beforeDot(const String& text, bool last) {
  // "a.b.jpg" gives "a" for the first dot and "a.b" for the last; a text without a dot comes back
  // unchanged.
  std::string bytes = text.toStdString();
  size_t dot = last ? bytes.rfind('.') : bytes.find('.');
  return dot == std::string::npos ? text : String::fromUTF8(bytes.substr(0, dot));
}

// Name or id, and the extension: "Beach.jpg".
String mediaName(const String& name, const String& id, const String& extension) {
  String base = name.isEmpty() ? id : name;
  // The extension brings its own dot, so nothing is put between the two.
  return extension.isEmpty() ? base : base + extension;
}

void recordTimes(SEntry& entry, const CGraphRecord& record) {
  entry.lastWriteTime = entry.lastAccessTime = parseTime(record.getUpdatedTimeText());
  entry.creationTime = parseTime(record.getCreatedTimeText());
}

// Sets the defaults shared by the entries here. Constructors call it first and then override
// single fields; called later, it would undo them. A size of -1 stands for a size that is not
// given.
void readOnly(SEntry& entry, bool folder) {
  entry.folder = folder;
  entry.file = !folder;
  entry.kind = folder ? veko::IFileObject::KindFolder : veko::IFileObject::KindFile;
  entry.mayHaveChildren = false;
  entry.mayHoldFiles = folder;
  entry.size = -1;
  entry.attributes = veko::IFileObject::AttributeReadOnly;
  entry.icon = folder ? SEntry::Icon::Folder : SEntry::Icon::FileType;
  entry.typeName = folder ? SEntry::TypeName::Fixed : SEntry::TypeName::Extension;
  entry.typeText = lit("");
}

} // namespace

// Without a "/" find returns npos and the whole text is the segment.
String firstPathSegment(const String& path) {
  std::string bytes = path.toStdString();
  return String::fromUTF8(bytes.substr(0, bytes.find('/')));
}

String secondPathSegment(const String& path) {
  std::string bytes = path.toStdString();
  size_t first = bytes.find('/');
  if (first == std::string::npos) return path;
  size_t second = bytes.find('/', first + 1);
  // "photos/" ends here with an empty text, which callers take as the top folder itself, and
  // "videos/77.mp4" gives "77.mp4".
  if (second == std::string::npos) return String::fromUTF8(bytes.substr(first + 1));
  // For "photos/12/34.jpg" the slashes are at 6 and 9, so 2 characters from position 7 are taken:
  // "12".
  return String::fromUTF8(bytes.substr(first + 1, second - first - 1));
}

CFacebookFileSystem::CFacebookFileSystem(CFacebook* portal)
    : CRemoteFileSystemBase("facebook", lit("facebook:photos/"), MarkColour), portal(portal),
      albums(veko::CArray::create(10)) {}

// Returns 1 without a new sign-in when already connected, 0 after a successful one and 2 when
// login reports failure.
int32_t CFacebookFileSystem::connect(int32_t ownerWindow) {
  if (connected) return 1;
  connected = portal->login(ownerWindow);
  return connected ? 0 : 2;
}

P<veko::IConstArray> CFacebookFileSystem::getRootURIs() {
  P<veko::IConstArray> roots = veko::CConstArray::create();
  // The closing "/" matters: for a bare "photos" secondPathSegment returns "photos" itself, and
  // the folder would be taken for an album of that id.
  roots->add(makeUri("photos/").get());
  roots->add(makeUri("videos/").get());
  return roots;
}

P<veko::IArray> CFacebookFileSystem::getAlbums() {
  // The flag, not the list's count, decides, so an account without albums is not asked again. It
  // is set after the request, so a request that throws is repeated on the next call.
  if (!albumsLoaded) {
    albums = portal->getAlbumList(String());
    albumsLoaded = true;
  }
  return albums;
}

P<veko::IFileObjectCursor> CFacebookFileSystem::getFolderCursor(const veko::IURI& folder, const String&) {
  String path = folder.getPath();
  String first = firstPathSegment(path), second = secondPathSegment(path);
  P<veko::IArray> entries = veko::CArray::create(10);
  // "photos/" lists the albums, "photos/12/" the photos of album 12 and "videos/" the uploaded
  // videos; another first segment gives null.
  if (first == "photos" && second.isEmpty()) {
    P<veko::IArray> all = getAlbums();
    for (int32_t i = 0; i < all->getCount(); ++i) {
      if (auto* album = veko::castTo<CAlbum>(all->getAt(i))) entries->add(veko::makeP<CFacebookAlbumFileObject>(*album).get());
    }
  } else if (first == "photos") {
    P<veko::IArray> photos = portal->getPhotoList(second);
    for (int32_t i = 0; i < photos->getCount(); ++i) {
      if (auto* photo = veko::castTo<CPhoto>(photos->getAt(i))) {
        // The album id is passed along because the photo's URI must lie beneath its album.
        entries->add(veko::makeP<CFacebookPhotoFileObject>(second, photo).get());
      }
    }
  } else if (first == "videos") {
    P<veko::IArray> videos = portal->getVideoList();
    for (int32_t i = 0; i < videos->getCount(); ++i) {
      if (auto* video = veko::castTo<CVideo>(videos->getAt(i))) entries->add(veko::makeP<CFacebookVideoFileObject>(*video).get());
    }
  } else {
    return nullptr;
  }
  return veko::makeP<CListCursor>(entries);
}

P<veko::IFileObject> CFacebookFileSystem::getFileObject(const veko::IURI& uri) {
  String path = uri.getPath();
  String first = firstPathSegment(path), second = secondPathSegment(path);
  // The file name up to its first dot is the photo's id: "34.jpg" gives "34".
  String base = beforeDot(uri.getFileName(), false);
  if (first == "photos") {
    if (second.isEmpty()) return veko::makeP<CFacebookFolderFileObject>(true);
    // A file name means a photo, fetched by its id. Without one the URI denotes the album itself,
    // which is looked up in the loaded list; an unknown album id gives null.
    if (!base.isEmpty()) {
      P<veko::CVariantMap> object = portal->fetchObject(base);
      if (!object) return nullptr;
      return veko::makeP<CFacebookPhotoFileObject>(second, veko::makeP<CPhoto>(object).get());
    }
    P<veko::IArray> all = getAlbums();
    for (int32_t i = 0; i < all->getCount(); ++i) {
      auto* album = veko::castTo<CAlbum>(all->getAt(i));
      if (album && album->getId() == second) return veko::makeP<CFacebookAlbumFileObject>(*album);
    }
    return nullptr;
  }
  if (first == "videos") {
    if (second.isEmpty()) return veko::makeP<CFacebookFolderFileObject>(false);
    // Videos have no album level, so the second segment is already the file name: "77.mp4" is
    // fetched as "77".
    P<veko::CVariantMap> object = portal->fetchObject(beforeDot(second, false));
    if (!object) return nullptr;
    return veko::makeP<CFacebookVideoFileObject>(*veko::makeP<CVideo>(object));
  }
  return nullptr;
}

P<veko::IStreamFactory> CFacebookFileSystem::getStreamFactory(const veko::IURI&) {
  return veko::makeP<CFacebookStreamFactory>(portal.get());
}

CFacebookFolderFileObject::CFacebookFolderFileObject(bool photos) {
  readOnly(entry, true);
  // Overrides the default from readOnly: the photos folder holds albums, while the videos folder
  // holds just files.
  entry.mayHaveChildren = photos;
  entry.name = photos ? veko::getStringLocalizer()->localize(lit("portal.facebook.photos"), lit("Photos"))
                      : veko::getStringLocalizer()->localize(lit("portal.facebook.videos"), lit("Videos"));
  entry.uri = makeUri(photos ? "photos/" : "videos/");
}

CFacebookAlbumFileObject::CFacebookAlbumFileObject(CAlbum& album) {
  readOnly(entry, true);
  entry.name = album.getName();
  recordTimes(entry, album);
  // The closing "/" marks a folder and leaves the file name empty, by which getFileObject tells an
  // album from a photo.
  entry.uri = makeUri("photos/" + segment(album.getId()) + "/");
}

// The name is for display and the URI holds the id, so two photos of the same name still open as
// different entries. The record is kept because getThumbnail needs it later.
CFacebookPhotoFileObject::CFacebookPhotoFileObject(const String& albumId, CPhoto* photo) : photo(photo) {
  readOnly(entry, false);
  String extension = photo->getExtension();
  entry.name = mediaName(photo->getName(), photo->getId(), extension);
  recordTimes(entry, *photo);
  entry.uri = makeUri("photos/" + segment(albumId) + "/" + segment(photo->getId()) + extension.toStdString());
}

P<veko::IThumbnail> CFacebookPhotoFileObject::getThumbnail(int32_t width, int32_t height) {
  int32_t imageHeight = 0, imageWidth = 0;
  // The wanted area is computed in 64 bits, since 65536 by 65536 would overflow 32. The two
  // results come back height first, then width, the reverse of the order CThumbnail::create takes.
  String source = photo->getImageSource(int64_t{width} * height, imageHeight, imageWidth);
  if (source.isEmpty()) return nullptr;
  P<veko::IURI> uri = veko::CURI::create(source);
  return veko::CThumbnail::create(uri.get(), imageWidth, imageHeight, veko::CMimeType(lit("image"), lit("jpeg")));
}

CFacebookVideoFileObject::CFacebookVideoFileObject(CVideo& video) {
  readOnly(entry, false);
  String extension = video.getExtension();
  entry.name = mediaName(video.getName(), video.getId(), extension);
  recordTimes(entry, video);
  entry.uri = makeUri("videos/" + segment(video.getId()) + extension.toStdString());
}

// Other schemes go to the base class. For "facebook" the id is the file name up to its last dot,
// the sharing mode has no effect, and null means that the object has no media address.
P<veko::IInStream> CFacebookStreamFactory::tryCreateInStream(veko::IURI& uri, int32_t sharingMode) {
  if (!uri.isScheme(lit("facebook"))) return CStreamFactoryBaseOAuth::tryCreateInStream(uri, sharingMode);
  return portal->openSourceStream(beforeDot(uri.getFileName(), true));
}

// Same as tryCreateInStream, but a null stream becomes an exception, so callers need no test.
P<veko::IInStream> CFacebookStreamFactory::createInStream(veko::IURI& uri, int32_t sharingMode) {
  P<veko::IInStream> stream = tryCreateInStream(uri, sharingMode);
  if (!stream) throw veko::CError(lit("could not create facebook stream"));
  return stream;
}

void CFacebookStreamFactory::notImplemented() { throw veko::CError(lit("stream type not implemented")); }

} // namespace portal::facebook

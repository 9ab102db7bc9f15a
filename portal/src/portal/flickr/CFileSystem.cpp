/*
 * Maps "flickr" URIs to folders, photo entries and image streams. The path only has to start with
 * the root path; what a URI denotes is decided by its query: none means the root folder,
 * "photosetid" an album, and "photoid" besides it a photo. The entry objects write these queries
 * into their URIs, and the file system and the stream factory read them back and look the ids up
 * in the portal's album cache. That cache exists only after a sign-in, so connect() comes before
 * listings and photo streams. Cursors go back to it at each step instead of keeping a list.
 */
#include "portal/flickr/CFileSystem.h"

#include "oauth/HttpForm.h"
#include "portal/Literal.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/text/IStringLocalizer.h"
#include "veko/uri/CURI.h"

namespace portal::flickr {

namespace {

using veko::P;
using veko::String;

// The closing slash takes part in the prefix tests, so "/photosets" alone counts as outside.
const char* const RootPath = "/photosets/";
constexpr uint32_t MarkColour = 0xFF0084;

// Ids need this before they go into a query, because makeUri appends the query as given and a "&"
// or "=" inside an id would split it wrongly.
std::string encoded(const String& text) { return oauth::percentEncode(text.toStdString()); }

// A "flickr" URI on the web host; the path is escaped, the query given raw.
P<veko::IURI> makeUri(const String& path, const std::string& query = std::string()) {
  // This URI object serves only to escape the path, so that titles with spaces or other special
  // characters can stand in it.
  String rawPath = veko::CURI(String(), path, String()).getRawPath();
  String text = String::fromUTF8("flickr://" + Traits.webHost.get()) + rawPath;
  if (!query.empty()) text += String::fromUTF8("?" + query);
  return veko::CURI::create(text);
}

String localized(const char* key, const char* english) {
  return veko::getStringLocalizer()->localize(lit(key), lit(english));
}

String photoHost(int64_t farm) {
  std::string host = PhotoHost.get();
  size_t at = host.find("{farm}");
  // 6 is the length of "{farm}"; for farm 3 the placeholder becomes "3". A host without the
  // placeholder is used as it is.
  if (at != std::string::npos) host.replace(at, 6, std::to_string(farm));
  return String::fromUTF8(host);
}

} // namespace

CFileSystem::CFileSystem(CPortal* portal)
    : CRemoteFileSystemBase("flickr", String::fromUTF8("flickr://" + Traits.webHost.get() + RootPath), MarkColour),
      portal(portal) {}

int32_t CFileSystem::connect(int32_t ownerWindow) {
  if (connected) return 1;
  // A cancelled login leaves the flag false, so the next call asks again.
  connected = portal->login(ownerWindow);
  return connected ? 0 : 2;
}

CPhotosets& CFileSystem::cache() {
  // Fetched from the portal on each use rather than kept, so the sign-in state is checked every
  // time.
  P<CPhotosets> sets = portal->getPhotosets();
  if (!sets) portal->failWith(CPortalException::OperationFailed, lit("not signed in"));
  return *sets;
}

P<veko::IFileObjectCursor> CFileSystem::getFolderCursor(const veko::IURI& folder, const String&) {
  if (!folder.getPath().startsWith(lit(RootPath))) return nullptr;
  CPhotosets& sets = cache();
  if (folder.getRawQuery().isEmpty()) return veko::makeP<CPhotosetsFileObjectCursor>(&sets);
  // The result is dropped on purpose: the call asks for the album list before findPhotoset
  // searches the cache by id.
  sets.getPhotosets();
  String id = folder.getQueryParameter(lit("photosetid"));
  if (id.isEmpty()) return nullptr;
  P<CPhotoset> album = sets.findPhotoset(id);
  if (!album) return nullptr;
  return veko::makeP<CPhotosetFileObjectCursor>(&sets, album.get());
}

P<veko::IFileObject> CFileSystem::getFileObject(const veko::IURI& uri) {
  if (!uri.getPath().startsWith(lit(RootPath))) return nullptr;
  CPhotosets& sets = cache();
  if (uri.getRawQuery().isEmpty()) return veko::makeP<CPhotosetsFileObject>();
  sets.getPhotosets();
  String albumId = uri.getQueryParameter(lit("photosetid"));
  String photoId = uri.getQueryParameter(lit("photoid"));
  if (albumId.isEmpty()) return nullptr;
  P<CPhotoset> album = sets.findPhotoset(albumId);
  if (!album) return nullptr;
  // An album id without a photo id denotes the album's folder itself.
  if (photoId.isEmpty()) return veko::makeP<CPhotosetFileObject>(*album);
  P<CPhoto> photo = sets.findPhoto(albumId, photoId);
  if (!photo) return nullptr;
  return veko::makeP<CPhotoFileObject>(*album, *photo);
}

P<veko::IStreamFactory> CFileSystem::getStreamFactory(const veko::IURI&) {
  return veko::makeP<CStreamFactory>(portal.get());
}

CPhotosetsFileObject::CPhotosetsFileObject() {
  entry.folder = true;
  entry.name = localized("portal.flickr.photosets.name", "Albums");
  entry.uri = makeUri(lit(RootPath));
  entry.icon = SEntry::Icon::Folder;
  entry.typeName = SEntry::TypeName::Directory;
  entry.typeText = lit("Photosets");
}

CPhotosetFileObject::CPhotosetFileObject(CPhotoset& album) {
  entry.folder = true;
  entry.name = album.getTitle().isEmpty() ? album.getId() : album.getTitle();
  // The title is in the path for display only, and lookups go by the query: album 72 titled "Rome"
  // gets the path "/photosets/Rome/" and the query "photosetid=72".
  entry.uri = makeUri(lit(RootPath) + entry.name + "/", "photosetid=" + encoded(album.getId()));
  entry.icon = SEntry::Icon::Folder;
  entry.typeName = SEntry::TypeName::Directory;
  entry.typeText = localized("portal.flickr.photoset.type_name", "Album");
}

CPhotoFileObject::CPhotoFileObject(CPhotoset& album, CPhoto& photo) : photo(&photo) {
  entry.file = true;
  entry.mayHaveChildren = false;
  entry.name = (photo.getTitle().isEmpty() ? photo.getId() : photo.getTitle()) + ".jpg";
  // The upload time fills the last access time; the last write and the creation time come from the
  // updated and the taken time.
  entry.lastAccessTime = photo.getUploadedTime().toTime();
  entry.lastWriteTime = photo.getUpdatedTime().toTime();
  entry.creationTime = photo.getTakenTime().toTime();
  // Unlike the entry's name, the path is made of ids: photo 42 in album 72 has the path
  // "/photosets/72/42.jpg". Both ids are repeated in the query, since getFileObject and the stream
  // factory read them only there.
  entry.uri = makeUri(lit(RootPath) + album.getId() + "/" + photo.getId() + ".jpg",
                      "photosetid=" + encoded(album.getId()) + "&photoid=" + encoded(photo.getId()));
  entry.icon = SEntry::Icon::FileType;
  entry.typeName = SEntry::TypeName::Extension;
}

P<veko::IThumbnail> CPhotoFileObject::getThumbnail(int32_t width, int32_t height) {
  return nearestThumbnail(*photo->getThumbnails(), width, height);
}

bool CPhotosetsFileObjectCursor::next() {
  P<veko::IArray> albums = cache->getPhotosets();
  // Tested before the index moves: with two albums it goes from -1 to 0 to 1 and then stays, so
  // further calls keep returning false and the last entry remains current.
  if (index + 1 >= albums->getCount()) return false;
  ++index;
  current = veko::makeP<CPhotosetFileObject>(*veko::checkedCastTo<CPhotoset>(albums->getAt(index)));
  return true;
}

P<veko::IFileObjectCursor> CPhotosetsFileObjectCursor::getChildCursor() {
  P<veko::IArray> albums = cache->getPhotosets();
  // The index is -1 before the first next(), and the list is read anew here, so it may have become
  // shorter than the index.
  if (index < 0 || index >= albums->getCount()) return nullptr;
  return veko::makeP<CPhotosetFileObjectCursor>(cache.get(), veko::checkedCastTo<CPhotoset>(albums->getAt(index)));
}

bool CPhotosetFileObjectCursor::next() {
  // Takes the photos from the cache by album at each step; the end is handled as in the album
  // cursor.
  P<veko::IArray> photos = cache->getPhotos(*album);
  if (index + 1 >= photos->getCount()) return false;
  ++index;
  current = veko::makeP<CPhotoFileObject>(*album, *veko::checkedCastTo<CPhoto>(photos->getAt(index)));
  return true;
}

CStreamFactory::CStreamFactory(CPortal* portal) : CStreamFactoryBaseOAuth(portal), portal(portal) {}

P<veko::IInStream> CStreamFactory::tryCreateInStream(veko::IURI& uri, int32_t sharingMode) {
  // Other schemes go to the base class unchanged; only "flickr" URIs need translating into an
  // image address.
  if (!uri.isScheme(lit("flickr"))) return CStreamFactoryBaseOAuth::tryCreateInStream(uri, sharingMode);
  String albumId = uri.getQueryParameter(lit("photosetid"));
  String photoId = uri.getQueryParameter(lit("photoid"));
  // A root or album URI lacks at least one id and ends here, since folders have no stream.
  if (albumId.isEmpty() || photoId.isEmpty()) {
    throw veko::CException(lit("Missing Photoset ID and Photo ID for creating stream"), String());
  }
  P<CPhotosets> sets = portal->getPhotosets();
  if (!sets) portal->failWith(CPortalException::OperationFailed, lit("not signed in"));
  P<CPhoto> photo = sets->findPhoto(albumId, photoId);
  if (!photo) return nullptr;
  // Builds the image's web address from the cached photo: server 5, id 42 and secret "ab" give the
  // path "/5/42_ab_b_d.jpg". The parts are encoded one by one so that the "/" and "_" between them
  // stay literal.
  veko::CURI large(lit("https://") + photoHost(photo->getFarm()) +
                   String::fromUTF8("/" + encoded(photo->getServer()) + "/" + encoded(photo->getId()) + "_" +
                                    encoded(photo->getSecret()) + "_b_d.jpg"));
  return CStreamFactoryBaseOAuth::tryCreateInStream(large, sharingMode);
}

P<veko::IInStream> CStreamFactory::createInStream(veko::IURI& uri, int32_t sharingMode) {
  if (uri.isScheme(lit("flickr"))) throw veko::CException(lit("Unknown Uri Scheme: ") + uri.getScheme(), String());
  return CStreamFactoryBaseOAuth::createInStream(uri, sharingMode);
}

} // namespace portal::flickr

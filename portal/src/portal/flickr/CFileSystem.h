#pragma once

#include "portal/CStreamFactoryBaseOAuth.h"
#include "portal/flickr/CPortal.h"
#include "portal/fs/CEntry.h"
#include "portal/fs/CRemoteFileSystemBase.h"

namespace portal::flickr {

// The account as the read-only "flickr" file system: flickr://<web
// host>/photosets/ lists the albums, an album (query "photosetid") its
// photos (queries "photosetid" and "photoid"). Everything comes from the
// portal's album cache, so callers connect first.
class CFileSystem : public CRemoteFileSystemBase {
public:
  explicit CFileSystem(CPortal* portal);

  // 1 when connected already, else 0 after a sign-in and 2 when it was
  // cancelled.
  int32_t connect(int32_t ownerWindow) override;
  // Null for a path outside "/photosets/" and for an unknown album.
  veko::P<veko::IFileObjectCursor> getFolderCursor(const veko::IURI& folder, const veko::String& filter) override;
  // Null for a path outside "/photosets/" and for an unknown album or photo.
  veko::P<veko::IFileObject> getFileObject(const veko::IURI& uri) override;
  veko::P<veko::IStreamFactory> getStreamFactory(const veko::IURI& uri) override;

private:
  CPhotosets& cache();

  veko::P<CPortal> portal;
};

// The root folder, listing the albums.
class CPhotosetsFileObject : public CEntryObject {
public:
  CPhotosetsFileObject();
};

// One album's folder, named after its title (its id when that is empty).
class CPhotosetFileObject : public CEntryObject {
public:
  explicit CPhotosetFileObject(CPhotoset& album);
};

// One photo, as "<title>.jpg" ("<id>.jpg" without a title).
class CPhotoFileObject : public CPreviewEntryObject {
public:
  CPhotoFileObject(CPhotoset& album, CPhoto& photo);
  veko::P<veko::IThumbnail> getThumbnail(int32_t width, int32_t height) override;

private:
  veko::P<CPhoto> photo;
};

// The albums, read from the cache at every step.
class CPhotosetsFileObjectCursor : public CEntryCursor {
public:
  explicit CPhotosetsFileObjectCursor(CPhotosets* cache) : cache(cache) {}
  bool next() override;
  // The current album's photos.
  veko::P<veko::IFileObjectCursor> getChildCursor() override;

protected:
  veko::IFileObject* currentEntry() override { return current.get(); }

private:
  veko::P<CPhotosets> cache;
  int32_t index = -1;
  veko::P<CPhotosetFileObject> current;
};

// One album's photos, read from the cache at every step.
class CPhotosetFileObjectCursor : public CEntryCursor {
public:
  CPhotosetFileObjectCursor(CPhotosets* cache, CPhotoset* album) : cache(cache), album(album) {}
  bool next() override;
  veko::P<veko::IFileObjectCursor> getChildCursor() override { return nullptr; }

protected:
  veko::IFileObject* currentEntry() override { return current.get(); }

private:
  veko::P<CPhotosets> cache;
  veko::P<CPhotoset> album;
  int32_t index = -1;
  veko::P<CPhotoFileObject> current;
};

// Opens a photo's large image, signed, and other http and https addresses
// signed by the portal.
class CStreamFactory : public CStreamFactoryBaseOAuth {
public:
  explicit CStreamFactory(CPortal* portal);
  // Null for an unknown photo; "Missing Photoset ID and Photo ID for
  // creating stream" when the URI lacks either id.
  veko::P<veko::IInStream> tryCreateInStream(veko::IURI& uri, int32_t sharingMode) override;
  // Refuses "flickr" URIs.
  veko::P<veko::IInStream> createInStream(veko::IURI& uri, int32_t sharingMode) override;

private:
  veko::P<CPortal> portal;
};

} // namespace portal::flickr

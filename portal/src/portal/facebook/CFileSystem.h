#pragma once

#include "portal/CStreamFactoryBaseOAuth.h"
#include "portal/facebook/CFacebook.h"
#include "portal/fs/CEntry.h"
#include "portal/fs/CRemoteFileSystemBase.h"

namespace portal::facebook {

// The signed-in user's albums and videos as the read-only "facebook" file
// system: facebook:photos/ (one folder per album, facebook:photos/<album
// id>/<photo id><extension>) and facebook:videos/ (facebook:videos/<video
// id><extension>). Listings ask the service anew, except the album list,
// which each view reads once.
class CFacebookFileSystem : public CRemoteFileSystemBase {
public:
  explicit CFacebookFileSystem(CFacebook* portal);

  // 1 when connected already, else 0 after a sign-in and 2 when it was
  // cancelled.
  int32_t connect(int32_t ownerWindow) override;
  // The Photos and the Videos folder.
  veko::P<veko::IConstArray> getRootURIs() override;
  // Null for a path outside the two folders.
  veko::P<veko::IFileObjectCursor> getFolderCursor(const veko::IURI& folder, const veko::String& filter) override;
  // Null for a path outside the two folders and for an unknown album.
  veko::P<veko::IFileObject> getFileObject(const veko::IURI& uri) override;
  veko::P<veko::IStreamFactory> getStreamFactory(const veko::IURI& uri) override;

private:
  veko::P<veko::IArray> getAlbums();

  veko::P<CFacebook> portal;
  bool albumsLoaded = false;
  veko::P<veko::IArray> albums;
};

// "Photos" or "Videos".
class CFacebookFolderFileObject : public CEntryObject {
public:
  explicit CFacebookFolderFileObject(bool photos);
};

class CFacebookAlbumFileObject : public CEntryObject {
public:
  explicit CFacebookAlbumFileObject(CAlbum& album);
};

// A photo, previewed by the image nearest to the wanted area.
class CFacebookPhotoFileObject : public CPreviewEntryObject {
public:
  CFacebookPhotoFileObject(const veko::String& albumId, CPhoto* photo);
  veko::P<veko::IThumbnail> getThumbnail(int32_t width, int32_t height) override;

private:
  veko::P<CPhoto> photo;
};

class CFacebookVideoFileObject : public CEntryObject {
public:
  explicit CFacebookVideoFileObject(CVideo& video);
};

// Opens a photo's or video's media through the portal, and http and https
// addresses unsigned.
class CFacebookStreamFactory : public CStreamFactoryBaseOAuth {
public:
  explicit CFacebookStreamFactory(CFacebook* portal) : portal(portal) {}
  // Null for an entry without media.
  veko::P<veko::IInStream> tryCreateInStream(veko::IURI& uri, int32_t sharingMode) override;
  // CError "could not create facebook stream" where the trying form gives null.
  veko::P<veko::IInStream> createInStream(veko::IURI& uri, int32_t sharingMode) override;
  // The throwing forms of the other kinds: CError "stream type not implemented".
  veko::P<veko::IResetableInStream> createResetableInStream(veko::IURI&, int32_t) override { notImplemented(); }
  veko::P<veko::ISeekableInStream> createSeekableInStream(veko::IURI&, int32_t) override { notImplemented(); }
  veko::P<veko::IOutStream> createOutStream(veko::IURI&, int32_t, int32_t, bool) override { notImplemented(); }
  veko::P<veko::IResetableOutStream> createResetableOutStream(veko::IURI&, int32_t, int32_t, bool) override {
    notImplemented();
  }
  veko::P<veko::ISeekableOutStream> createSeekableOutStream(veko::IURI&, int32_t, int32_t, bool) override {
    notImplemented();
  }
  veko::P<veko::IIOStream> createIOStream(veko::IURI&, int32_t, int32_t, bool) override { notImplemented(); }
  veko::P<veko::IResetableIOStream> createResetableIOStream(veko::IURI&, int32_t, int32_t, bool) override {
    notImplemented();
  }
  veko::P<veko::ISeekableIOStream> createSeekableIOStream(veko::IURI&, int32_t, int32_t, bool) override {
    notImplemented();
  }

private:
  [[noreturn]] static void notImplemented();

  veko::P<CFacebook> portal;
};

// The path's text before its first "/", and after it up to the second one.
veko::String firstPathSegment(const veko::String& path);
veko::String secondPathSegment(const veko::String& path);

} // namespace portal::facebook

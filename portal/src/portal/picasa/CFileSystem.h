#pragma once

#include "portal/fs/CEntry.h"
#include "portal/fs/CRemoteFileSystemBase.h"
#include "portal/fs/TPortalStreamFactory.h"
#include "portal/picasa/CPicasa.h"

namespace portal::picasa {

class CFileObjectCursor;

// The account as the read-only "picasa" file system: picasa:/ lists the
// albums (picasa:/album/<id>/), an album its photos and videos
// (picasa:/album/<id>/photo/<id>/<title>).
class CFileSystem : public CRemoteFileSystemBase {
public:
  explicit CFileSystem(CPicasa* portal);

  // Signs in, then lists the root; 2 when the sign-in was cancelled.
  int32_t connect(int32_t ownerWindow) override;
  // The albums' URIs.
  veko::P<veko::IConstArray> getRootURIs() override;
  // The root's listing is read once per file system and then started
  // again; an album's on every call. Null for other paths.
  veko::P<veko::IFileObjectCursor> getFolderCursor(const veko::IURI& folder, const veko::String& filter) override;
  // An entry as listed before, else the service's record of it.
  veko::P<veko::IFileObject> getFileObject(const veko::IURI& uri) override;
  veko::P<veko::IStreamFactory> getStreamFactory(const veko::IURI& uri) override;

  // An album's photo listing; null for a URI that names no album.
  static veko::P<veko::IFileObjectCursor> listAlbum(CPicasa& portal, const veko::IURI& uri);

private:
  veko::P<CPicasa> portal;
  veko::P<CFileObjectCursor> rootCursor;
};

// One album or one photo or video, from its feed entry.
class CFileObject : public CPreviewEntryObject {
public:
  // CCastError for an entry that is no object; the parse error for a time
  // or size that is no number.
  CFileObject(const veko::IURI& base, veko::IVariant* record, bool file);
  veko::P<veko::IThumbnail> getThumbnail(int32_t width, int32_t height) override;

private:
  veko::P<veko::IArray> previews;
};

// The entries of one feed answer, each kept in the portal's cache.
class CFileObjectCursor : public CListCursor {
public:
  CFileObjectCursor(CPicasa* portal, const veko::IURI& folder, veko::IVariant* answer, bool photos);
  void reset() { index = -1; }
  // The current album's photo listing; null for a photo.
  veko::P<veko::IFileObjectCursor> getChildCursor() override;

private:
  veko::P<CPicasa> portal;
};

// Opens "picasa" entries through the portal, and http and https addresses
// unsigned.
class CStreamFactory : public TPortalStreamFactory<CPicasa, &CPicasa::openPhotoStream> {
public:
  explicit CStreamFactory(CPicasa* portal = nullptr) : TPortalStreamFactory("picasa", portal) {}
};

} // namespace portal::picasa

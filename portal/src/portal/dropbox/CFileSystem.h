#pragma once

#include "portal/dropbox/CDropBox.h"
#include "portal/fs/CEntry.h"
#include "portal/fs/CRemoteFileSystemBase.h"
#include "portal/fs/TPortalStreamFactory.h"
#include "veko/values/CVariant.h"

namespace portal::dropbox {

// The account as the read-only "dropbox" file system: dropbox:/dropbox/ is
// the root, a folder's URI ends in "/", and the path after "/dropbox" is the
// entry's path in the account.
class CFileSystem : public CRemoteFileSystemBase {
public:
  explicit CFileSystem(CDropBox* portal);

  // Signs in, then checks the account; 2 when the sign-in was cancelled.
  int32_t connect(int32_t ownerWindow) override;
  // Null for a path outside "/dropbox/".
  veko::P<veko::IFileObjectCursor> getFolderCursor(const veko::IURI& folder, const veko::String& filter) override;
  // An entry as a cursor listed it, else the service's metadata; null for a
  // path shorter than the root's.
  veko::P<veko::IFileObject> getFileObject(const veko::IURI& uri) override;
  veko::P<veko::IStreamFactory> getStreamFactory(const veko::IURI& uri) override;

private:
  veko::P<CDropBox> portal;
};

// dropbox:/dropbox/ itself.
class CRootFileObject : public CEntryObject {
public:
  CRootFileObject();
};

// One entry of the account, made from its metadata object.
class CFileObject : public CPreviewEntryObject {
public:
  // CCastError for metadata that is no object. A size that does not parse
  // leaves the rest unset (no previews), as the service's own text allows.
  CFileObject(CDropBox* portal, const veko::IURI& base, veko::IVariant* metadata);
  veko::P<veko::IThumbnail> getThumbnail(int32_t width, int32_t height) override;

private:
  veko::P<CDropBox> portal;
  veko::P<veko::IArray> previews;
};

// A folder's entries, read at once; each is kept in the portal's cache.
class CFileObjectCursor : public CListCursor {
public:
  CFileObjectCursor(CDropBox* portal, const veko::IURI& folder, veko::IVariant* metadata);
  // The current folder entry's listing; null when the service has none.
  veko::P<veko::IFileObjectCursor> getChildCursor() override;

private:
  veko::P<CDropBox> portal;
  veko::P<veko::IURI> folder;
};

// Opens "dropbox" entries through the portal, and http and https addresses
// unsigned.
class CStreamFactory : public TPortalStreamFactory<CDropBox, &CDropBox::openFileStream> {
public:
  explicit CStreamFactory(CDropBox* portal = nullptr) : TPortalStreamFactory("dropbox", portal) {}
};

// 0 for an empty text or one that is no RFC 2822 date, else its time value.
int64_t parseModifiedText(const veko::String& text);

} // namespace portal::dropbox

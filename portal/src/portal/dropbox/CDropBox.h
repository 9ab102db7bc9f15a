#pragma once

#include <string>

#include "portal/CServicePortal.h"
#include "portal/fs/CEntryCache.h"
#include "veko/containers/IArray.h"
#include "veko/files/IFileObject.h"
#include "veko/streams/IInStream.h"
#include "veko/values/IVariant.h"

namespace portal::dropbox {

inline const SServiceTraits Traits{"DropBox", "{9D583BAD-B81A-4BAA-8FBD-F463ED6B18A5}", "portal.dropbox.exception",
                                   {"BRINDLEX_DROPBOX_WEB_HOST", "www.dropbox.com"}};
inline const SHostSetting ApiHost{"BRINDLEX_DROPBOX_API_HOST", "api.dropbox.com"};
inline const SHostSetting ContentHost{"BRINDLEX_DROPBOX_CONTENT_HOST", "api-content.dropbox.com"};

// "(", ")" and "," as escapes, which the URI composition leaves as they are.
veko::String escapePath(const veko::String& text);

// The file-storage service over version 1 of its REST interface, signed in
// with OAuth 1.0; it offers the account as the "dropbox" file system.
class CDropBox : public TServicePortal<CPortalBaseOAuth> {
public:
  CDropBox();
  bool login(int32_t ownerWindow) override;
  veko::P<veko::IFileSystem> getFileSystem() override;

  // The path resolved against the content base ("https://<content>/1/")
  // or the API base ("https://<api>/1/").
  veko::P<veko::IURI> makeApiUri(const veko::String& path, bool content);
  // A signed GET answering JSON. `parameters`: IString items "key=value",
  // may be null. A 401 forgets the token; other statuses throw code 102
  // with the service's error, code 1 when the reply is no JSON.
  veko::P<veko::IVariant> performGet(const veko::String& path, veko::IArray* parameters, bool content);
  // The URI's text signed for a GET with the parameters.
  virtual veko::String signUrl(veko::IURI& uri, veko::IArray* parameters);
  // The content of a "dropbox" entry as a download stream.
  veko::P<veko::IInStream> openFileStream(const veko::IURI& uri);

  CEntryCache& getEntryCache() { return entryCache; }

private:
  veko::String requestUrl(const veko::String& path, bool content);

  CEntryCache entryCache;
};

class CPortalProvider : public TServiceProvider<CDropBox> {
public:
  CPortalProvider() : TServiceProvider(Traits) {}
};

} // namespace portal::dropbox

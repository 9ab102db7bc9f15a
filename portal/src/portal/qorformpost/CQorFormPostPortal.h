#pragma once

#include "curlpp/http/IHTTPListener.h"
#include "portal/CPortalBase.h"

namespace portal::qorformpost {

// An upload target reached by a plain form post the caller sends itself:
// the portal holds the target (property 2) and, as the request's listener,
// relays the transfer's progress to its own listeners.
class CQorFormPostPortal : public CPortalBase, public virtual curlpp::http::IHTTPListener {
public:
  veko::String getName() override;
  // Property 2 as an address; the placeholder setting while it is unset.
  veko::P<veko::IURI> getUri() override;
  veko::P<veko::IGUID> getId() override;
  bool login(int32_t) override { return true; }
  bool isAvailable() override { return true; }
  veko::P<veko::IFileSystem> getFileSystem() override { return nullptr; }
  void logout() override {}

  bool onRedirect(veko::IURI*) override { return true; }
  void onFinished(veko::IURI*) override {}
  // Upload progress (kind 1) becomes event kind 2, anything else kind 1.
  bool onProgress(int32_t kind, int64_t total, int64_t now, int64_t speed) override;
};

// BRINDLEX_FORMPOST_PLACEHOLDER: the address that stands for "no target".
veko::String getPlaceholderAddress();

} // namespace portal::qorformpost

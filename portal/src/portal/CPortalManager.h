#pragma once

#include "portal/IPortal.h"
#include "portal/CUpdateDownloadManager.h"
#include "portal/IPortalProvider.h"
#include "veko/base/CObject.h"
#include "veko/containers/IArray.h"

namespace portal {

// Holds one provider of each portal kind built into the library and makes
// portals by service name. The provider list is fixed once the manager is
// made, so any thread may create portals without a lock.
class CPortalManager : public veko::CObject {
public:
  CPortalManager();

  // A new portal of the provider whose name equals `name` in any letter
  // case; raises CPortalException (code 2) when no provider has that name.
  veko::P<IPortal> createPortal(const veko::String& name);
  // Puts the cover-search scripts on the Python path once per run: the
  // signed "portal.zip" of the update service. False when it cannot be had
  // or its signature does not verify; a later call tries again.
  bool ensurePortalScripts(bool useTestServer);
  // The providers in the order they were registered.
  const veko::P<veko::IArray>& getProviders() const { return providers; }

private:
  veko::P<veko::IArray> providers;
  veko::P<CUpdateDownloadManager> downloadManager;
  veko::String productNumber;
  bool scriptsReady = false;
};

// The process-wide manager, made on first use and released with the other
// singletons at shut-down.
veko::P<CPortalManager> getPortalManager();

} // namespace portal

#pragma once

#include <cstdint>

#include "portal/IPortalListener.h"
#include "veko/base/P.h"
#include "veko/files/IFileSystem.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"
#include "veko/win32/IGUID.h"

namespace portal {

// One web service as the portal manager sees it. Properties are texts; an
// unset one reads as the given default, and only the null String counts as
// "not set".
class IPortal : public virtual veko::IBase {
public:
  virtual veko::String getName() = 0;
  virtual veko::P<veko::IURI> getUri() = 0;
  virtual veko::P<veko::IGUID> getId() = 0;
  // ownerWindow: native handle of the window owning the sign-in frame, 0 none.
  // False when the user cancelled the sign-in.
  virtual bool login(int32_t ownerWindow = 0) = 0;
  virtual bool isAvailable() = 0;
  virtual void setProperty(int32_t id, const veko::String& value) = 0;
  virtual veko::String getProperty(int32_t id, const veko::String& defaultValue) = 0;
  virtual veko::P<veko::IFileSystem> getFileSystem() = 0;
  virtual void logout() = 0;
  virtual void addListener(IPortalListener* listener) = 0;
  virtual void addListenerOwned(IPortalListener* listener) = 0;
  virtual bool removeListener(IPortalListener* listener) = 0;
  virtual void removeAllListeners() = 0;
};

} // namespace portal

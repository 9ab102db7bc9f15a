#pragma once

#include <cstdint>

#include "portal/IPortalListener.h"
#include "veko/base/P.h"
#include "veko/files/IFileSystem.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"
#include "veko/values/IVariant.h"
#include "veko/win32/IGUID.h"

namespace portal {

// One web service as the portal manager sees it.
class IPortal : public virtual veko::IBase {
public:
  virtual veko::String getName() = 0;
  virtual veko::P<veko::IURI> getUri() = 0;
  virtual veko::P<veko::IGUID> getId() = 0;
  virtual bool login() = 0;
  virtual bool isAvailable() = 0;
  virtual void setProperty(int32_t key, veko::IVariant* value) = 0;
  virtual veko::P<veko::IVariant> getProperty(int32_t key, veko::IVariant* defaultValue) = 0;
  virtual veko::P<veko::IFileSystem> getFileSystem() = 0;
  virtual void logout() = 0;
  virtual void addListener(IPortalListener* listener) = 0;
  virtual void addListenerOwned(IPortalListener* listener) = 0;
  virtual bool removeListener(IPortalListener* listener) = 0;
  virtual void removeAllListeners() = 0;
};

} // namespace portal

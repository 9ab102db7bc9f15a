#pragma once

// Reaching a portal's file system in the view tests.

#include <string>

#include "portal/IPortal.h"
#include "portal/fs/IRemoteFileSystem.h"
#include "veko/base/Cast.h"
#include "veko/uri/IURI.h"

namespace portal::test {

inline veko::P<IRemoteFileSystem> remoteView(IPortal& portal) {
  veko::P<veko::IFileSystem> system = portal.getFileSystem();
  return veko::P<IRemoteFileSystem>(veko::castTo<IRemoteFileSystem>(system.get()));
}

inline std::string uriText(const veko::P<veko::IURI>& uri) { return uri ? uri->toString().toStdString() : "(null)"; }

} // namespace portal::test

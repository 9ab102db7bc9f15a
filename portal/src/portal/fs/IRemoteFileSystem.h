#pragma once

#include <cstdint>

#include "veko/files/IFileSystem.h"

namespace portal {

// A portal's account as a file system, usable once connected (signed in).
class IRemoteFileSystem : public virtual veko::IFileSystem {
public:
  virtual bool isConnected() = 0;
  // 0 after a successful sign-in, 1 when already connected, 2 when the user
  // cancelled the sign-in.
  virtual int32_t connect(int32_t ownerWindow) = 0;
};

} // namespace portal

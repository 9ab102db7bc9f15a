#pragma once

#include <atomic>

#include "veko/uri/CURI.h"
#include "veko/win32/icons/Handles.h"

namespace veko::win32 {

// The URI "winHandle:/<handle>" that owns its icon handle: the handle is
// destroyed with the URI unless a resource loader took it over. Every URI
// operation is that of CURI for the text; a clone is a plain CURI, which
// owns nothing.
class CWin32IconHandleURI : public CURI {
public:
  // Takes over the handle.
  explicit CWin32IconHandleURI(IconHandle handle);
  ~CWin32IconHandleURI() override;

  IconHandle getHandle() const { return handle; }
  bool ownsHandle() const { return owned.load(); }
  // Gives the handle up (the URI no longer destroys it); 0 when it was
  // already given up.
  IconHandle takeHandle();

private:
  IconHandle handle;
  std::atomic<bool> owned{true};
};

} // namespace veko::win32

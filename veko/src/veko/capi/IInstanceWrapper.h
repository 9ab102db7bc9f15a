#pragma once

#include <cstdint>

namespace veko {

// A handle handed to a C host. The host frees it exactly once, through
// destroy() or the virtual destructor (slots 0, 1 and 2 of the table, as
// the public headers lay them out). Every live handle is listed, so an
// export can tell a handle of ours from a stale or foreign pointer before
// it touches it.
class IInstanceWrapper {
public:
  IInstanceWrapper();
  virtual ~IInstanceWrapper();
  IInstanceWrapper(const IInstanceWrapper&) = delete;
  IInstanceWrapper& operator=(const IInstanceWrapper&) = delete;
  virtual void destroy();

  // The live handle at this address, or null.
  static IInstanceWrapper* findLive(const void* handle);

protected:
  // The kind the live list keeps beside the handle, so that telling an
  // object handle from a text handle takes no dynamic cast.
  explicit IInstanceWrapper(int32_t kind);
};

} // namespace veko

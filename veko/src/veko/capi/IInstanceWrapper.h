#pragma once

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
};

} // namespace veko

#pragma once

namespace veko {

// A handle handed to the host: the host frees it exactly once through
// destroy(), never through delete.
class IInstanceWrapper {
public:
  virtual ~IInstanceWrapper() = default;
  virtual void destroy() = 0;
};

} // namespace veko

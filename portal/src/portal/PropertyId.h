#pragma once

#include <cstdint>

namespace portal {

// Keys of a portal's property map, set by the caller before login or upload.
enum PropertyId : int32_t {
  FormPostTarget = 2,
  ClientId = 100,
  ClientSecret = 101,
  CallbackUrl = 102,
  Scope = 103,
};

} // namespace portal

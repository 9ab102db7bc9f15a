#pragma once

#include <utility>

#include "veko/base/P.h"

namespace graphics::components {

// The one creator of the editor's counted objects: the new object comes
// back holding its only reference; a throwing constructor leaves nothing.
template <class T, class... Args>
veko::P<T> create(Args&&... args) {
  return veko::makeP<T>(std::forward<Args>(args)...);
}

} // namespace graphics::components

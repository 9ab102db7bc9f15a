#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace qmx2::common {

// A list of counted objects guarded by its own mutex: the handler's list of
// URIs that made a slave crash, filled by slave handlers on any thread.
template <class T>
class CThreadSafeList : public veko::CObject {
public:
  void add(T* object) {
    std::lock_guard<std::mutex> guard(mutex);
    items.emplace_back(object);
  }
  int32_t getCount() {
    std::lock_guard<std::mutex> guard(mutex);
    return static_cast<int32_t>(items.size());
  }
  // Null for an index outside the list.
  veko::P<T> getAt(int32_t index) {
    std::lock_guard<std::mutex> guard(mutex);
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return nullptr;
    return items[static_cast<size_t>(index)];
  }

private:
  std::mutex mutex;
  std::vector<veko::P<T>> items;
};

} // namespace qmx2::common

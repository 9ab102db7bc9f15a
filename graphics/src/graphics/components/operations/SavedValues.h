#pragma once

#include <cstddef>

namespace graphics::components {

// Keeps get(item) of every item in saved, then lets change(item, old)
// alter it; saved is cleared first, so a redo captures afresh.
template <class Items, class Saved, class Get, class Change>
void saveThenChange(const Items& items, Saved& saved, Get get, Change change) {
  saved.clear();
  for (const auto& item : items) {
    saved.push_back(get(*item));
    change(*item, saved.back());
  }
}

// Gives every item back the value saveThenChange kept for it.
template <class Items, class Saved, class Put>
void putBack(const Items& items, const Saved& saved, Put put) {
  for (size_t i = 0; i < items.size() && i < saved.size(); ++i) put(*items[i], saved[i]);
}

} // namespace graphics::components

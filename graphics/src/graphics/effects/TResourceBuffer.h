#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "veko/base/CObject.h"

namespace graphics {

// What a painter prepared for each painting owner and flag (a view, the
// printer; high quality or not), so that each keeps its own. Entries are
// ordered by the owner pointer, then by the flag.
template <typename TResource, typename TFlag>
class TResourceBuffer : public veko::CObject {
public:
  // The entry of the key; an empty one is made when there is none.
  std::unique_ptr<TResource>& get(const void* owner, const TFlag& flag) { return entries[Key(owner, flag)]; }
  // The entry's resource, null without one.
  TResource* find(const void* owner, const TFlag& flag) const {
    auto it = entries.find(Key(owner, flag));
    return it == entries.end() ? nullptr : it->second.get();
  }
  // Deletes every resource held and removes all entries.
  void clearCache() { entries.clear(); }
  size_t size() const { return entries.size(); }

private:
  using Key = std::pair<const void*, TFlag>;
  struct SOrder {
    bool operator()(const Key& a, const Key& b) const {
      if (a.first != b.first) return std::less<const void*>()(a.first, b.first);
      return a.second < b.second;
    }
  };
  std::map<Key, std::unique_ptr<TResource>, SOrder> entries;
};

} // namespace graphics

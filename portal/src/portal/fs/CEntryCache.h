#pragma once

#include <map>

#include "veko/sync/IMutex.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"
#include "veko/values/IVariant.h"

namespace portal {

// The entries a portal's file system listed, by their URI's text: each as
// its service record and the folder it was listed in, not as the file
// object, which holds the portal that holds this cache.
class CEntryCache {
public:
  struct SCached {
    veko::P<veko::IURI> folder;
    veko::P<veko::IVariant> record;
    bool file = false;
  };

  CEntryCache() : lock(veko::createMutex()) {}
  // Replaces what the URI held.
  void store(const veko::IURI& uri, const veko::IURI& folder, veko::IVariant* record, bool file = false);
  bool find(const veko::IURI& uri, SCached& found);

private:
  veko::P<veko::IMutex> lock;
  std::map<veko::String, SCached> entries;
};

} // namespace portal

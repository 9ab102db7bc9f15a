#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/containers/IArray.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace portal::discogs {

// A query: term 2 is the search text, term 1 a second text after it.
class ISearch : public virtual veko::IBase {
public:
  virtual void setTerm1(const veko::String& text) = 0;
  virtual void setTerm2(const veko::String& text) = 0;
  virtual veko::String getTerm1() = 0;
  virtual veko::String getTerm2() = 0;
};

// One hit; texts the scripts left out read "Error", a missing address is
// an empty one, never null.
class ISearchResultItem : public virtual veko::IBase {
public:
  virtual veko::String getTitle() = 0;
  virtual veko::String getArtist() = 0;
  virtual veko::P<veko::IURI> getThumbUri() = 0;
  // Always empty: the scripts give no entries.
  virtual veko::P<veko::IArray> getEntries() = 0;
  virtual veko::P<veko::IURI> getImageUri() = 0;
  virtual veko::String getType() = 0;
};

// The hits in the scripts' order.
class ISearchResult : public virtual veko::IBase {
public:
  virtual int32_t getCount() = 0;
  // Null outside 0 to count-1.
  virtual veko::P<ISearchResultItem> getItem(int32_t index) = 0;
};

// The music-data service's search, as callers use it.
class IDiscogs : public virtual veko::IBase {
public:
  virtual veko::P<ISearch> createSearch() = 0;
  // The hits; none without scripts; null when the scripts fail or the
  // query is null.
  virtual veko::P<ISearchResult> search(ISearch* query) = 0;
  // Later searches load the scripts from the update service's test host.
  virtual void useTestServer() = 0;
};

} // namespace portal::discogs

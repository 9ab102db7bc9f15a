#pragma once

#include "veko/base/CObject.h"
#include "veko/containers/IArray.h"
#include "veko/uri/IURI.h"
#include "veko/values/CVariant.h"

namespace portal::discogs {

// A query: term 2 is the search text, term 1 a second text after it.
class CSearch : public veko::CObject {
public:
  void setTerm1(const veko::String& text) { term1 = text; }
  void setTerm2(const veko::String& text) { term2 = text; }
  veko::String getTerm1() const { return term1; }
  veko::String getTerm2() const { return term2; }

private:
  veko::String term1 = veko::String::emptyUTF8(), term2 = veko::String::emptyUTF8();
};

// One hit; texts the scripts left out read "Error".
class CSearchResultItem : public veko::CObject {
public:
  explicit CSearchResultItem(const veko::CVariantMap& hit);
  veko::String getTitle() const { return title; }
  veko::String getArtist() const { return artist; }
  veko::P<veko::IURI> getThumbUri() const { return thumbUri; }
  veko::P<veko::IURI> getImageUri() const { return imageUri; }
  veko::String getType() const { return type; }

private:
  veko::String title, artist, type;
  veko::P<veko::IURI> thumbUri, imageUri;
};

class CSearchResult : public veko::CObject {
public:
  CSearchResult();
  int32_t getCount() const { return items->getCount(); }
  veko::P<CSearchResultItem> getItem(int32_t index) const;
  void add(CSearchResultItem* item) { items->add(item); }

private:
  veko::P<veko::IArray> items;
};

} // namespace portal::discogs

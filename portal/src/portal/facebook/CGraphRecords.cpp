/*
 * Looks members up by key in the wrapped reply object; the lookups differ in their default, since
 * text() gives null for an absent member and member() gives the empty text.
 */
#include "portal/facebook/CGraphRecords.h"

#include "veko/uri/CURI.h"

namespace portal::facebook {

veko::String CGraphRecord::text(const char* key) const {
  return object->getString(veko::String::fromUTF8(key), veko::String());
}

int64_t CGraphRecord::time(const char* key) const {
  veko::String value = text(key);
  return value.isNull() ? -1 : parseTime(value);
}

veko::String CPost::member(const char* key) const {
  return object->getString(veko::String::fromUTF8(key), veko::String::fromLiteral(""));
}

veko::P<veko::IURI> CPost::address(const char* key) const { return veko::CURI::create(member(key)); }

} // namespace portal::facebook

/*
 * Implements the thumbnail record: a null source gives a null URI, while any other is cloned once
 * on construction.
 */
#include "veko/values/CThumbnail.h"

#include "veko/uri/IURI.h"

namespace veko {

CThumbnail::CThumbnail(IURI* source, int32_t w, int32_t h, const CMimeType& type)
    : uri(source ? source->clone() : P<IURI>()), width(w), height(h), mimeType(type) {}

CThumbnail::~CThumbnail() = default;

P<CThumbnail> CThumbnail::create(IURI* source, int32_t w, int32_t h, const CMimeType& type) {
  return makeP<CThumbnail>(source, w, h, type);
}

// Hands out the held clone itself, not a fresh one, so callers share the object.
P<IURI> CThumbnail::getUri() const { return uri; }

void CThumbnail::getSize(int32_t& w, int32_t& h) const {
  w = width;
  h = height;
}

CMimeType CThumbnail::getMimeType() const { return mimeType; }

} // namespace veko

#pragma once

#include "veko/base/CObject.h"
#include "veko/values/IThumbnail.h"

namespace veko {

// Keeps its own clone of the URI and a copy of the MIME type.
class CThumbnail : public CObject, public virtual IThumbnail {
public:
  CThumbnail(IURI* uri, int32_t width, int32_t height, const CMimeType& mimeType);
  ~CThumbnail() override;

  static P<CThumbnail> create(IURI* uri, int32_t width, int32_t height, const CMimeType& mimeType);

  P<IURI> getUri() const override;
  void getSize(int32_t& w, int32_t& h) const override;
  CMimeType getMimeType() const override;

private:
  P<IURI> uri;
  int32_t width;
  int32_t height;
  CMimeType mimeType;
};

} // namespace veko

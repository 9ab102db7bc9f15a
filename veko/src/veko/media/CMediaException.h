#pragma once

#include "veko/errors/CException.h"

namespace veko::media {

// Every failure of the audio device layer; its type text is empty.
class CMediaException : public CException {
public:
  explicit CMediaException(const String& message);
  P<CException> clone() const override;
};

} // namespace veko::media

#pragma once

#include <cstdint>

#include "veko/media/CMediaException.h"

namespace veko::media::win32 {

class IPortAudio;

// A failure PortAudio reported: "<PortAudio's text> (<code>)", and for an
// unanticipated host error (-9999) four more lines of the host's own
// error information.
class CPortaudioException : public CMediaException {
public:
  CPortaudioException(IPortAudio& portAudio, int32_t code);
  P<CException> clone() const override;
  int32_t getErrorCode() const { return code; }

private:
  int32_t code;
};

} // namespace veko::media::win32

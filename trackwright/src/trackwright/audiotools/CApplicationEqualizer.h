#pragma once

#include "aud/IEqualize.h"
#include "trackwright/audiotools/CEqualizeHandler.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace trackwright {

// The one equaliser the equaliser exports drive: made from the handler and
// initialised for 16-bit stereo at 44100 Hz; destroyed with this object,
// which keeps the library loaded as long as it lives.
class CApplicationEqualizer : public veko::CObject {
public:
  // Throws veko::CError when the library gives no equaliser.
  explicit CApplicationEqualizer(CEqualizeHandler* handler);
  ~CApplicationEqualizer() override;

  aud::IEqualize& get() { return *equalizer; }

private:
  veko::P<CEqualizeHandler> handler;
  aud::IEqualize* equalizer = nullptr;
};

} // namespace trackwright

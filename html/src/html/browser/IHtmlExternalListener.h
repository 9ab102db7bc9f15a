#pragma once

#include "html/js/Value.h"

namespace html {

// Receives the calls page script makes to window.external functions.
class IHtmlExternalListener : public virtual veko::IBase {
public:
  virtual js::Handler onCall(const veko::String& path, const js::Arguments& args) = 0;
};

} // namespace html

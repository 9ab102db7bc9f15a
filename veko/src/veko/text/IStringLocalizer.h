#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {

// The process-wide table of localised texts, filled from the language
// pack of the user's language. Keys match exactly (case-sensitive).
class IStringLocalizer : public virtual IBase {
public:
  virtual void clear() = 0;
  // Consulted for keys this localizer does not hold; may be null. Must not
  // lead back to this localizer.
  virtual void setFallback(const P<IStringLocalizer>& fallback) = 0;
  virtual void setText(const String& key, const String& text) = 0;
  // The text under the key, else the fallback's answer, else the default.
  virtual String localize(const String& key, const String& defaultText) = 0;
};

P<IStringLocalizer> getStringLocalizer();

} // namespace veko

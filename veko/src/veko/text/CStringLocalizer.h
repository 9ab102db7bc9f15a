/*
 * Looks a key up in its own list of texts under a lock; when no text is stored, the fallback
 * localizer is asked if one is set, otherwise the caller's default is returned.
 */
#pragma once

#include "veko/base/CObject.h"
#include "veko/text/IStringLocalizer.h"

namespace veko {

class IMutex;
class IValueList;

class CStringLocalizer : public CObject, public virtual IStringLocalizer {
public:
  CStringLocalizer();
  ~CStringLocalizer() override;

  void clear() override;
  void setFallback(const P<IStringLocalizer>& fallback) override;
  void setText(const String& key, const String& text) override;
  String localize(const String& key, const String& defaultText) override;

private:
  // Created case-sensitive: keys match exactly.
  P<IValueList> texts;
  P<IStringLocalizer> fallback;
  P<IMutex> lock;
};

} // namespace veko

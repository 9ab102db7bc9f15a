#include "trackwright/frame/CInstanceWrapper.h"

namespace veko {

CStringInstanceWrapper::CStringInstanceWrapper(const String& value) {
  String wide = value.toTerminatedWChar();
  const char16_t* units = wide.wideData();
  if (units) {
    for (const char16_t* p = units; *p; ++p) text.push_back(*p);
  }
  text.push_back(0);
}

TRACKWRIGHT_Handle* wrapObject(IBase* object) {
  if (!object) return nullptr;
  return toHandle(new CInstanceWrapper(object));
}

TRACKWRIGHT_Handle* wrapText(const String& text) { return toHandle(new CStringInstanceWrapper(text)); }

} // namespace veko

#pragma once

#include "html/js/BasicObject.h"

namespace webbrowser {

// window.external: functions at dotted paths, each calling one dispatcher.
class CExternalObject : public html::js::BasicObject {
public:
  using Dispatch = std::function<html::js::Handler(const veko::String& path, const html::js::Arguments&)>;

  explicit CExternalObject(Dispatch dispatch);

  // Plain objects for the leading parts, a function for the last; a member
  // that exists is never replaced, and a part naming no object does not descend.
  void addFunction(const veko::String& path);

private:
  Dispatch dispatch;
};

} // namespace webbrowser

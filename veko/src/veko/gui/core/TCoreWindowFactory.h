#pragma once

#include "veko/base/P.h"
#include "veko/containers/IValueList.h"
#include "veko/gui/core/ICoreWindow.h"

namespace veko::gui {

// The form of every core-window factory interface: the toolkit window and
// its construction values (null for none) in, the kind's core interface
// out. Each kind derives an interface of its own from it
// (ICoreButtonFactory and so on), and callers ask a registry entry for
// that one.
template <class Core>
class TCoreWindowFactory : public virtual IBase {
public:
  using CoreInterface = Core;
  virtual P<Core> create(IWindow* window, const P<IValueList>& parameters) = 0;
};

} // namespace veko::gui

#pragma once

#include "trackwright/dyrapp/IProject.h"
#include "veko/text/String.h"

namespace dyrapp {

// A project whose disc carries a title.
class IWriteProject : public virtual IProject {
public:
  virtual void setTitle(const veko::String& title) = 0;
};

} // namespace dyrapp

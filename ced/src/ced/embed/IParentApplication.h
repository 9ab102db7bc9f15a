#pragma once

#include "veko/text/String.h"

namespace ced {

// Services of the program that embeds the cover editor; implemented by
// the host. Texts are valid only during the call.
class IParentApplication {
public:
  virtual ~IParentApplication() = default;
  // The help topic is the current page's name, "ced_target" for example.
  virtual void showHelp(const veko::String& topic) = 0;
  // True lets the wizard read the host's drive without asking.
  virtual bool hasDefaultDrive() = 0;
  // Asked after hasDefaultDrive answered true; empty when there is none.
  virtual veko::String getDefaultDrivePath() = 0;
  virtual void setProjectFileName(const veko::String& file) = 0;
  virtual void setModified(bool modified) = 0;
  virtual void showNotice(const veko::String& text) = 0;
};

} // namespace ced

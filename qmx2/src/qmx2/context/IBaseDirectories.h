#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {
class IURI;
}

namespace qmx2::common {

// The folders the framework hands to its components and plug-ins: the
// temporary folder and three more that plug-ins may use.
class IBaseDirectories : public virtual veko::IBase {
public:
  virtual veko::P<veko::IURI> getTempFolder() = 0;
  virtual void setTempFolder(const veko::IURI& folder) = 0;
  virtual veko::P<veko::IURI> getSecondFolder() = 0;
  virtual void setSecondFolder(const veko::IURI& folder) = 0;
  virtual veko::P<veko::IURI> getThirdFolder() = 0;
  virtual void setThirdFolder(const veko::IURI& folder) = 0;
  virtual veko::P<veko::IURI> getFourthFolder() = 0;
  virtual void setFourthFolder(const veko::IURI& folder) = 0;
};

} // namespace qmx2::common

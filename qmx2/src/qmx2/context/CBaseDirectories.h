#pragma once

#include "qmx2/context/IBaseDirectories.h"
#include "veko/base/CObject.h"

namespace qmx2::common {

// Starts with the system's temporary folder and no other folder; setters
// keep a copy of the URI they are given.
class CBaseDirectories : public veko::CObject, public virtual IBaseDirectories {
public:
  CBaseDirectories();
  ~CBaseDirectories() override;

  veko::P<veko::IURI> getTempFolder() override { return tempFolder; }
  void setTempFolder(const veko::IURI& folder) override;
  veko::P<veko::IURI> getSecondFolder() override { return secondFolder; }
  void setSecondFolder(const veko::IURI& folder) override;
  veko::P<veko::IURI> getThirdFolder() override { return thirdFolder; }
  void setThirdFolder(const veko::IURI& folder) override;
  veko::P<veko::IURI> getFourthFolder() override { return fourthFolder; }
  void setFourthFolder(const veko::IURI& folder) override;

private:
  veko::P<veko::IURI> tempFolder;
  veko::P<veko::IURI> secondFolder;
  veko::P<veko::IURI> thirdFolder;
  veko::P<veko::IURI> fourthFolder;
};

} // namespace qmx2::common

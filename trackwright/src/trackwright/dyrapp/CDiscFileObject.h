#pragma once

#include "trackwright/dyrapp/CBase.h"
#include "trackwright/dyrapp/IDisc.h"
#include "veko/files/IFileObject.h"

namespace dyrapp {

// A disc as the root entry of its file system: a folder named as a file view
// shows the disc.
class CDiscFileObject : public CBase, public virtual veko::IFileObject {
public:
  explicit CDiscFileObject(IDisc* disc);

  int getKind() override { return KindFolder; }
  bool isFile() override { return false; }
  bool isFolder() override { return true; }
  bool mayHaveChildren() override { return true; }
  bool mayHoldFiles() override { return true; }
  veko::String getName() override;
  int64_t getSize() override { return 0; }
  int64_t getLastAccessTime() override { return 0; }
  int64_t getLastWriteTime() override { return 0; }
  int64_t getCreationTime() override { return 0; }
  void setCreationTime(int64_t) override {}
  int getAttributes() override { return 0; }
  void setAttributes(int) override {}
  veko::P<veko::IURI> getURI() override;
  veko::P<veko::IURI> getIconURI(bool open) override;
  veko::String getTypeName() override { return veko::String(); }

private:
  veko::P<IDisc> disc;
};

} // namespace dyrapp

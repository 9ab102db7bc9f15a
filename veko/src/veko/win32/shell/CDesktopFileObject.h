#pragma once

#include "veko/base/CObject.h"
#include "veko/files/IFileObject.h"
#include "veko/win32/shell/CItemIDList.h"

namespace veko::win32 {

// The file object of the desktop, the root of the shell namespace
// ("shellid:/"). It cannot be changed: the setters throw CReadOnlyError
// for "desktop".
class CDesktopFileObject : public CObject, public virtual IFileObject {
public:
  // Throws CError "Error obtaining information about the shell's root
  // item." when the desktop cannot be described.
  CDesktopFileObject();

  int getKind() override { return KindFolder; }
  bool isFile() override { return false; }
  bool isFolder() override { return true; }
  bool mayHaveChildren() override { return hasSubfolders; }
  bool mayHoldFiles() override { return holdsFiles; }
  String getName() override { return name; }
  int64_t getSize() override { return -1; }
  int64_t getLastAccessTime() override { return -1; }
  int64_t getLastWriteTime() override { return -1; }
  int64_t getCreationTime() override { return -1; }
  void setCreationTime(int64_t time) override;
  int getAttributes() override { return 0; }
  void setAttributes(int attributes) override;
  P<IURI> getURI() override { return uri; }
  P<IURI> getIconURI(bool open) override;
  String getTypeName() override;

private:
  P<CItemIDList> idList;
  String name;
  P<IURI> uri;
  bool hasSubfolders = false;
  bool holdsFiles = false;
};

P<CDesktopFileObject>& createCDesktopFileObject(P<CDesktopFileObject>& out);

} // namespace veko::win32

#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/text/String.h"
#include "veko/win32/filetypes/IWin32FileType.h"

namespace veko {
class IArray;
}

namespace veko::win32 {

struct SShellFileInfo;

// One file type as the shell describes it. The manager fills it before it
// hands it out; it is not changed afterwards.
class CFileType : public CObject, public virtual IWin32FileType {
public:
  CFileType();
  // The shell's type name as display name, its icon index as system icon.
  explicit CFileType(const SShellFileInfo& info);
  ~CFileType() override;

  // "winsysicon:<index>" while the system icon index is 0 or more, else
  // the icon URI set (may be null).
  P<IURI> getIconURI() override;
  String getDisplayName() override { return displayName; }
  P<IConstEnum> getExtensions() override;
  String getApplicationName() override { return applicationName; }
  P<IURI> getApplicationURI() override { return applicationURI; }
  bool isGroup() override { return group; }
  int32_t getPerceivedType() override { return perceivedType; }

  // Stores a clone.
  virtual void setIconURI(const IURI* uri);
  virtual void setDescription(const String& text) { displayName = text; }
  virtual void setPerceivedType(int32_t type) { perceivedType = type; }
  virtual void addExtension(const String& extension);

  void setSystemIconIndex(int32_t index) { systemIconIndex = index; }
  int32_t getSystemIconIndex() const { return systemIconIndex; }
  void setGroup(bool value) { group = value; }
  void setApplicationName(const String& name) { applicationName = name; }
  // Stores a clone.
  void setApplicationURI(const IURI* uri);

private:
  String displayName;
  String applicationName;
  P<IURI> applicationURI;
  // No perceived type until the shell reports one.
  int32_t perceivedType = PerceivedTypeUnspecified;
  P<IArray> extensions;
  bool group = false;
  P<IURI> iconURI;
  int32_t systemIconIndex = -1;
};

} // namespace veko::win32

#pragma once

#include <cstdint>
#include <vector>

#include "veko/base/IBase.h"
#include "veko/text/String.h"

namespace veko::win32 {

// What SHGetFileInfoW answers with SHGFI_TYPENAME | SHGFI_SYSICONINDEX.
struct SShellFileInfo {
  String typeName;
  int32_t iconIndex = -1;
};

// The strings of AssocQueryStringW that the file types ask for.
enum class AssocString : int32_t { FriendlyDocName, Executable, FriendlyAppName, DefaultIcon };

inline constexpr uint32_t ASSOCF_INIT_DEFAULTTOSTAR = 0x4;
inline constexpr uint32_t ASSOCF_INIT_IGNOREUNKNOWN = 0x400;

// The registry and shell calls behind the file types, as one interface so
// that Linux can answer them from its own sources (CMimeAssociations).
class IShellAssociations : public virtual IBase {
public:
  // The subkey names of HKEY_CLASSES_ROOT in enumeration order.
  virtual std::vector<String> getClassNames() = 0;
  // SHGetFileInfoW on a name (an extension, "*" + an extension, or a
  // path) with FILE_ATTRIBUTE_DIRECTORY when `folder` is set, else
  // FILE_ATTRIBUTE_NORMAL; the name is not looked up on disk.
  virtual bool getFileInfo(const String& name, bool folder, SShellFileInfo& info) = 0;
  // Whether AssocGetPerceivedType is there at all.
  virtual bool hasPerceivedTypes() = 0;
  // AssocGetPerceivedType; false when the shell has none for the extension.
  virtual bool getPerceivedType(const String& extension, int32_t& perceivedType) = 0;
  // AssocQueryStringW with the ASSOCF_ flags; false when it fails.
  virtual bool queryString(AssocString what, uint32_t flags, const String& extension, String& result) = 0;
};

} // namespace veko::win32

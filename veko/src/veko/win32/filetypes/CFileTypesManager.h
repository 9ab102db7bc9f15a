#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/files/IFileTypesManager.h"
#include "veko/text/String.h"

namespace veko::win32 {

class CFileType;
class IShellAssociations;

// The file types of the registered extensions and the grouped types,
// answered from the shell's associations (on Linux CMimeAssociations).
// The first complete enumeration is kept and replayed; lookups are cached
// by lower-case key and never forgotten. A recursive lock keeps the lists
// whole when several threads ask at once; a callback may call back in.
class CFileTypesManager : public CObject, public virtual IFileTypesManager {
public:
  CFileTypesManager();
  explicit CFileTypesManager(IShellAssociations* shell);
  ~CFileTypesManager() override;

  bool enumFileTypes(IFileTypeCallback* callback, void* userData) override;
  P<IFileType> getFileType(const String& extension) override;
  P<IFileType> getFileTypeOfURI(const IURI& uri) override;

private:
  bool enumerate(IFileTypeCallback* callback, void* userData);
  P<CFileType> buildGroup(int32_t perceivedType, const char* key, const char* englishDefault,
                          const std::vector<P<IFileType>>& all, const std::map<int32_t, std::vector<size_t>>& index);

  P<IShellAssociations> shell;
  std::recursive_mutex lock;
  bool loaded = false;
  std::vector<P<IFileType>> types;
  std::map<int32_t, std::vector<size_t>> perceivedIndex;
  std::map<String, P<IFileType>> cache;
};

} // namespace veko::win32

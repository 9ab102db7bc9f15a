#include "veko/win32/TempFile.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/SystemError.h"

namespace veko {

P<IURI> createTempFile(const String& prefix, const String& suffix) {
  const char* folder = std::getenv("TMPDIR");
  std::string path = folder && *folder ? folder : "/tmp";
  if (path.back() != '/') path += '/';
  std::string tail = suffix.toStdString();
  path += prefix.toStdString() + "vekoXXXXXX" + tail;
  std::vector<char> name(path.begin(), path.end());
  name.push_back(0);
  int fd = mkstemps(name.data(), static_cast<int>(tail.size()));
  if (fd < 0)
    win32::throwErrno(String::fromUTF8("Cannot create a temporary file in '" + path.substr(0, path.rfind('/')) +
                                       "': '%ERRORDESC%'."));
  ::close(fd);
  return getPathes()->nativePathToURI(String::fromUTF8(name.data()));
}

bool deleteTempFile(const IURI& uri) {
  std::string path = uriToPath(uri).toStdString();
  return !path.empty() && ::unlink(path.c_str()) == 0;
}

} // namespace veko

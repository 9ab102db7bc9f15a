/*
 * Copies the mode of one file to another with stat and chmod; a failure of either call throws.
 */
#include "filetag/win32/FileMode.h"

#include <sys/stat.h>

#include <string>

#include "veko/text/String.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/SystemError.h"

namespace filetag {

void copyFileMode(const veko::IURI& from, const veko::IURI& to) {
  std::string source = veko::uriToPath(from).toStdString();
  std::string target = veko::uriToPath(to).toStdString();
  struct stat info;
  if (::stat(source.c_str(), &info) != 0) veko::win32::throwErrno(veko::String(), nullptr);
  // The mask drops the file-type bits of st_mode and keeps the permission, set-id and sticky bits.
  if (::chmod(target.c_str(), info.st_mode & 07777) != 0) veko::win32::throwErrno(veko::String(), nullptr);
}

} // namespace filetag

#include "veko/win32/info/CFileTimes.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

#include "veko/text/String.h"
#include "veko/uri/IURI.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/FileTime.h"

namespace veko::win32 {

int64_t unixTimeToMillis1900(int64_t seconds, int64_t nanoseconds) {
  return (seconds + UnixEpochSeconds) * 1000 + nanoseconds / 1000000;
}

CFileTimes::CFileTimes(const IURI& uri) : veko::CFileTimes(0, 0, 0, true) {
  std::string path = uriToPath(uri).toStdString();
  struct statx st {};
  if (path.empty() || ::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return;
  auto millis = [](const statx_timestamp& t) { return unixTimeToMillis1900(t.tv_sec, t.tv_nsec); };
  int64_t write = millis(st.stx_mtime);
  int64_t creation = (st.stx_mask & STATX_BTIME) ? millis(st.stx_btime) : std::min(millis(st.stx_ctime), write);
  setTimes(creation, millis(st.stx_atime), write);
}

} // namespace veko::win32

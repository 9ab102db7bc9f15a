#pragma once

#include <cstdint>
#include <string>

#include "veko/base/P.h"

namespace veko {
class IURI;
}

namespace filetag::save {

// The new version of a file, made beside it and renamed over it once it is
// whole: every tag save goes through one, so whatever happens (a full disk,
// a failed write, a kill) the folder holds the old file or the new one.
// A link is followed: the file it leads to is replaced. The copy is the
// user's alone (0600) while it fills; `commit` checks the writes reached
// the disk (fsync, close), gives it the old file's owner and mode,
// renames it over the file and makes the rename durable (fsync of the
// folder). Until then the destructor removes it. Errors are thrown as
// system errors with the file's URI.
class CReplacementFile {
public:
  explicit CReplacementFile(const veko::IURI& original);
  ~CReplacementFile();
  CReplacementFile(const CReplacementFile&) = delete;
  CReplacementFile& operator=(const CReplacementFile&) = delete;

  const std::string& originalPath() const { return original; }
  const std::string& path() const { return temporary; }
  // Read-write, open until commit.
  int descriptor() const { return fd; }
  // The original's bytes, every write checked; returns how many.
  int64_t copyOriginal();
  void commit();

private:
  [[noreturn]] void fail();

  veko::P<veko::IURI> uri;
  std::string original;
  std::string temporary;
  int fd = -1;
  bool committed = false;
};

// The local path of a file URI; CURITypeNotSupportedError without one.
std::string localPathOf(const veko::IURI& uri);

} // namespace filetag::save

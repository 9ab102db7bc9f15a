#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "veko/base/P.h"
#include "veko/uri/IURI.h"

namespace veko {
class CAtomicFileWriter;
}

namespace playlist {

// Writes a whole list file. A local file is replaced atomically (a
// temporary file renamed over it, through a link to its target), so a
// failed save never leaves an old playlist truncated; other URIs go
// through the stream registry.
void saveListFile(veko::IURI& uri, const void* bytes, size_t count);

// A list file written piece by piece as its entries come, so a save holds
// one entry at a time and never the whole file: a local file fills a
// temporary file that commit renames into place (see saveListFile), and
// nothing replaces the old file unless commit is reached. Other URIs
// collect the text and write it on commit. Opens on the first write, so a
// save that writes nothing touches nothing.
class CListFileOutput {
public:
  explicit CListFileOutput(veko::IURI& uri);
  ~CListFileOutput();
  CListFileOutput(const CListFileOutput&) = delete;
  CListFileOutput& operator=(const CListFileOutput&) = delete;

  void write(const std::string& bytes);
  void commit();

private:
  veko::P<veko::IURI> uri;
  std::unique_ptr<veko::CAtomicFileWriter> file;
  std::string remote;
  bool local;
};

} // namespace playlist

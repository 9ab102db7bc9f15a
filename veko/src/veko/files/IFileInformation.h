#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {

class CVersion;
class IFileTimes;

// Version texts, numeric file version, size and times of one file, read once.
class IFileInformation : public virtual IBase {
public:
  virtual String getCompanyName() = 0;
  virtual String getLegalCopyright() = 0;
  virtual String getLegalTrademarks() = 0;
  virtual String getOriginalFilename() = 0;
  virtual String getProductName() = 0;
  virtual String getProductVersion() = 0;
  virtual String getFileDescription() = 0;
  virtual String getInternalName() = 0;
  virtual bool hasFileVersion() = 0;
  // Null when the file has no version.
  virtual P<CVersion> getFileVersion() = 0;
  virtual int64_t getFileSize() = 0;
  virtual P<IFileTimes> getFileTimes() = 0;
};

} // namespace veko

#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/files/IFileInformation.h"
#include "veko/files/IFileTimes.h"
#include "veko/text/String.h"
#include "veko/values/CVersion.h"

namespace veko {
class IURI;
}

namespace veko::win32 {

// The version texts, file version, size and times of one file, read once
// when made. Linux files carry no version resource: the eight texts stay
// empty and there is no file version.
class CFileInformation : public CObject, public virtual IFileInformation {
public:
  // Throws CFileNotFoundError for a missing file.
  explicit CFileInformation(const IURI& uri);

  String getCompanyName() override { return companyName; }
  String getLegalCopyright() override { return legalCopyright; }
  String getLegalTrademarks() override { return legalTrademarks; }
  String getOriginalFilename() override { return originalFilename; }
  String getProductName() override { return productName; }
  String getProductVersion() override { return productVersion; }
  String getFileDescription() override { return fileDescription; }
  String getInternalName() override { return internalName; }
  bool hasFileVersion() override { return fileVersion != nullptr; }
  P<CVersion> getFileVersion() override { return fileVersion; }
  int64_t getFileSize() override { return fileSize; }
  P<IFileTimes> getFileTimes() override { return fileTimes; }

private:
  String companyName;
  String legalCopyright;
  String legalTrademarks;
  String originalFilename;
  String productName;
  String productVersion;
  String fileDescription;
  String internalName;
  P<CVersion> fileVersion;
  int64_t fileSize = 0;
  P<IFileTimes> fileTimes;
};

P<CFileInformation>& createCFileInformation(P<CFileInformation>& out, const IURI& uri);

} // namespace veko::win32

#pragma once

#include <cstdint>

#include "veko/values/CVersion.h"

namespace veko::win32 {

// The version words of a fixed file-information record (VS_FIXEDFILEINFO),
// most significant half first.
struct SFixedFileInfo {
  uint32_t fileVersionMS = 0;
  uint32_t fileVersionLS = 0;
};

// A file's numeric version a.b.c.d from its fixed file information: the
// high and low words of the MS half, then of the LS half. Linux files carry
// no version resource, so the file information of a Linux file has none.
class CFileVersion : public CVersion {
public:
  explicit CFileVersion(const SFixedFileInfo& info);
};

} // namespace veko::win32

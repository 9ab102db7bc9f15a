#include "veko/values/CVersion.h"

#include "veko/text/CStringFormat.h"

namespace veko {

CVersion::CVersion(int32_t a, int32_t b, int32_t c, int32_t d) : major(a), minor(b), build(c), revision(d) {}

String CVersion::toString() {
  CStringFormat f(String::fromLiteral("%d.%d.%d.%d"));
  f << major << minor << build << revision;
  return f.toString();
}

COSVersionInfo::COSVersionInfo(const String& systemName, int32_t a, int32_t b, int32_t c, int32_t d)
    : CVersion(a, b, c, d), name(systemName) {}

} // namespace veko

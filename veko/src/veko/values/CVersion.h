#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace veko {

// A four-part version number; its text is "%d.%d.%d.%d".
class CVersion : public CObject {
public:
  CVersion(int32_t major, int32_t minor, int32_t build, int32_t revision);

  int32_t getMajor() const { return major; }
  int32_t getMinor() const { return minor; }
  int32_t getBuild() const { return build; }
  int32_t getRevision() const { return revision; }

  String toString() override;

private:
  int32_t major;
  int32_t minor;
  int32_t build;
  int32_t revision;
};

// The operating system's version (major, minor, 0, build) and display
// name; the name is not part of the text.
class COSVersionInfo : public CVersion {
public:
  COSVersionInfo(const String& name, int32_t major, int32_t minor, int32_t build, int32_t revision);

  String getName() const { return name; }

private:
  String name;
};

} // namespace veko

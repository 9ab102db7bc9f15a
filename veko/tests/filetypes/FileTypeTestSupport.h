/*
 * Drains a file type's extension enumerator into a vector of standard strings, so tests can
 * compare extensions and their order.
 */
#pragma once

#include <string>
#include <vector>

#include "veko/containers/IEnum.h"
#include "veko/files/IFileType.h"
#include "veko/text/String.h"

namespace veko::test {

inline std::vector<std::string> extensionsOf(IFileType& type) {
  std::vector<std::string> out;
  P<IConstEnum> e = type.getExtensions();
  while (e->hasMore()) out.push_back(nextAsString(*e).toStdString());
  return out;
}

} // namespace veko::test

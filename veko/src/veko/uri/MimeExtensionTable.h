#pragma once

#include <string>
#include <unordered_map>

#include "veko/text/String.h"

namespace veko {

// The built-in map from file extensions (code-page text with the leading
// ".", stored lower case) to MIME types. Each user builds its own table for
// as long as it needs it; nothing is shared.
class MimeExtensionTable {
public:
  MimeExtensionTable();

  // The MIME type of the extension, ASCII letters compared without regard
  // to case; an empty text when the table does not know it.
  String getMimeType(const char* extension) const;
  String getMimeType(const String& extension) const;
  // Every extension (lower case, with its ".") and its type, in no order.
  const std::unordered_map<std::string, const char*>& getEntries() const { return types; }

private:
  std::unordered_map<std::string, const char*> types;
};

} // namespace veko

#include "veko/text/Localize.h"

namespace veko {

// Until a localizer is loaded every key answers its English default.
String localize(const char* key, const char* englishDefault) {
  (void)key;
  return String::fromLatin1(englishDefault);
}

String localize(const String& key, const String& englishDefault) {
  (void)key;
  return englishDefault;
}

} // namespace veko

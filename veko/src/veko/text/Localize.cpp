/*
 * Looks up user-visible text by key in the process-wide string localizer, turning narrow arguments
 * into Latin-1 strings first.
 */
#include "veko/text/Localize.h"

#include "veko/text/IStringLocalizer.h"

namespace veko {

String localize(const char* key, const char* englishDefault) {
  return localize(String::fromLatin1(key), String::fromLatin1(englishDefault));
}

String localize(const String& key, const String& englishDefault) {
  return getStringLocalizer()->localize(key, englishDefault);
}

} // namespace veko

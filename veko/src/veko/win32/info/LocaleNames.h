#pragma once

#include "veko/text/String.h"

namespace veko::win32 {

// Linux keeps the locale in the environment: the user's language is the
// one of messages (LC_ALL, LC_MESSAGES, LANG), the system's the one of the
// character type (LC_ALL, LC_CTYPE, LANG); the first non-empty variable
// decides, as in the C library.
String getUserLocaleNameFromEnvironment();
String getSystemLocaleNameFromEnvironment();

// "de_DE.UTF-8" as the Windows locale name "de-DE"; "sr_RS@latin" as
// "sr-Latn-RS". The C and POSIX locales, an empty text and a text that
// names no language stand for the system's default, "en-US", as the C
// library falls back to the C locale for them.
String localeNameFromPosix(const String& posixLocale);

} // namespace veko::win32

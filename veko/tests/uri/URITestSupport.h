#pragma once

#include <gtest/gtest.h>

#include <string>

#include "veko/text/String.h"

namespace veko::test {

// A component as text, "<absent>" for the null string, so that absent and
// empty read apart in failure messages.
inline std::string show(const String& s) { return s.isNull() ? std::string("<absent>") : s.toStdString(); }

inline constexpr const char* Absent = nullptr;

inline std::string expected(const char* utf8) { return utf8 ? std::string(utf8) : std::string("<absent>"); }

inline String u8(const char* text) { return String::fromUTF8(text); }

} // namespace veko::test

#pragma once

#include <string>

namespace veko::win32 {

// Reading the small text files through which Linux describes itself
// (/proc, /sys, /etc, /run/udev). A file that cannot be read reads as the
// empty text.
std::string readSystemFile(const std::string& path);
// The file's content without leading and trailing white space.
std::string readSystemValue(const std::string& path);
// Whether the entry exists; a symbolic link counts even when dangling.
bool systemEntryExists(const std::string& path);
// The last component of a symbolic link's target; empty for no link.
std::string linkTargetName(const std::string& link);
std::string lastPathComponent(const std::string& path);
// The text without leading and trailing blanks, tabs and line ends.
std::string trimWhiteSpace(const std::string& text);

} // namespace veko::win32

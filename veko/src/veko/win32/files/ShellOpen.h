#pragma once

#include <string>
#include <vector>

namespace veko {
class IURI;
}

namespace veko::win32 {

// What openWithShell may hand to xdg-open: an http or https URI, or the
// resolved absolute path of an existing folder or of an existing file that
// is not executable (no execute bit, no ".desktop" name, no desktop entry,
// script or binary by its content), so that opening a document never
// starts a program that came with it.
struct SShellOpenTarget {
  bool allowed = false;
  std::string argument;
};
SShellOpenTarget decideShellOpen(const IURI& uri);

// Starts a program found on $PATH with an argv vector, never a shell, and
// does not wait for it. False when the program is missing or cannot start.
using ShellLauncher = bool (*)(const std::string& program, const std::vector<std::string>& arguments);
bool launchFromPath(const std::string& program, const std::vector<std::string>& arguments);
// The launcher openWithShell uses (launchFromPath unless replaced); returns
// the previous one. For tests, so that nothing starts; the program keeps
// launchFromPath.
ShellLauncher setShellLauncher(ShellLauncher launcher);
ShellLauncher getShellLauncher();

// The absolute path of an executable file `name` on $PATH; empty if none.
std::string findProgramOnPath(const std::string& name);

// Runs a program on $PATH with an argv vector and gives its standard
// output; false when it cannot start or does not exit with 0.
bool runAndCapture(const std::string& program, const std::vector<std::string>& arguments, std::string& output);

// The program of the desktop entry that xdg-mime names as the default
// application for the file's type; empty when there is none.
std::string findAssociatedProgram(const std::string& filePath);

} // namespace veko::win32

#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace wxtest {

// A run of a program that went well tells nothing of the toolkit on its
// stderr: no complaints of GTK or GLib, no debug records of wx. A
// sanitizer's summary may stand there.
inline ::testing::AssertionResult toldNothingOfTheToolkit(const std::string& err) {
  for (const char* noise : {"Gtk-", "GLib-", "Debug:"})
    if (err.find(noise) != std::string::npos) return ::testing::AssertionFailure() << noise << " in\n" << err;
  return ::testing::AssertionSuccess();
}

// What this process writes on stderr while the capture lives, kept in a
// file and read back: the toolkit's complaints go there.
class CStderrCapture {
public:
  CStderrCapture() {
    std::string name = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                       "/stderr-XXXXXX";
    const int file = ::mkstemp(name.data());
    if (file < 0) return;
    path = name;
    std::fflush(stderr);
    saved = ::dup(2);
    ::dup2(file, 2);
    ::close(file);
  }
  ~CStderrCapture() {
    end();
    if (!path.empty()) std::remove(path.c_str());
  }
  // The text written so far; the capture ends.
  std::string text() {
    end();
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

private:
  void end() {
    if (saved < 0) return;
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    saved = -1;
  }
  std::string path;
  int saved = -1;
};

} // namespace wxtest

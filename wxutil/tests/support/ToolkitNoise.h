#pragma once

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

} // namespace wxtest

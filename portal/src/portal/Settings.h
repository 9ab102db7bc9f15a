#pragma once

#include <string>

namespace portal {

// A portal setting: the environment variable when set and not empty, else
// the fallback. Service hosts, redirect pages and placeholder addresses are
// settings, so that tests and changed services need no new build.
std::string setting(const char* name, const char* fallback);

} // namespace portal

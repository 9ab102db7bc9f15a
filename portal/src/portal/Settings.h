#pragma once

#include <string>

#include "veko/base/P.h"
#include "veko/win32/IGUID.h"

namespace portal {

// A portal setting: the environment variable when set and not empty, else
// the fallback. Service hosts, redirect pages and placeholder addresses are
// settings, so that tests and changed services need no new build.
std::string setting(const char* name, const char* fallback);

// A portal class's fixed id from its text form.
veko::P<veko::IGUID> parseId(const char* text);

} // namespace portal

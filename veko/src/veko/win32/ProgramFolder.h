#pragma once

#include <string>

namespace veko::win32 {

// The folder that Windows calls the program folder, where the files that go
// "beside the program" are: on Linux the folder of the library file (or
// executable) that holds this code, found with dladdr, or the private
// folder "brindlex" beside it where there is one (the installed layout),
// unless the environment variable TRACKWRIGHT_HOME names another. An absolute UTF-8
// path without a trailing "/"; empty only when neither can be found.
std::string getProgramFolder();

} // namespace veko::win32

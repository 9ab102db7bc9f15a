#pragma once

#include <string>

namespace html::webkit {

// The page runtime: keeps page objects under handles, copies program values
// into the page, posts calls of program functions. The token proves a message
// came from it; the source guards itself against a second injection.
std::string runtimeSource(const std::string& token);

// The name of the script message handler the runtime posts to.
inline constexpr const char* MessageHandlerName = "brindlex";

} // namespace html::webkit

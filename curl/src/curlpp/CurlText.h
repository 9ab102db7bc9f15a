#pragma once

#include <string>

#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace curlpp {

// Texts handed to libcurl are in the system code page; POST data and Basic
// credentials are UTF-8.
std::string codePageBytes(const veko::String& text);
std::string utf8Bytes(const veko::String& text);
veko::String fromCodePage(const char* bytes, int length = -1);
// A URI as libcurl takes it: characters above 127 percent-encoded as UTF-8.
std::string uriBytes(veko::IURI& uri);

} // namespace curlpp

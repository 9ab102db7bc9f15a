#pragma once

#include <map>
#include <string>
#include <vector>

#include "html/engine/IEngine.h"

namespace webbrowser {

// UTF-8 bytes; letters, digits and "-._~" kept, every other byte "%XX" (a space is %20).
veko::String percentEncode(const veko::String& text);
std::string percentEncodeUTF8(std::string_view utf8);

// name=value pairs joined by "&", each side encoded.
std::string formBody(const std::vector<html::engine::SFormField>& fields);

// "Name: value\r\n" per header, in order.
veko::String headerText(const std::vector<html::engine::SHeader>& headers);

} // namespace webbrowser

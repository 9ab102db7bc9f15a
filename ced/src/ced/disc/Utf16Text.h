#pragma once

#include <string>

#include <wx/string.h>

namespace ced {

// The zero-terminated UTF-16 texts of the host and the burning engine; null is empty.
wxString fromUtf16(const char16_t* text);
std::u16string toUtf16(const wxString& text);

} // namespace ced

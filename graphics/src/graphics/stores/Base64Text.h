#pragma once

#include <cstddef>
#include <string>

#include <wx/buffer.h>
#include <wx/string.h>

namespace graphics {

// Standard Base64 without the "=" padding: n bytes give ceil(8n / 6)
// characters.
std::string encodeBase64Unpadded(const void* bytes, size_t count);
// The bytes of such a text (white space at the end ignored); false for
// text that is not Base64.
bool decodeBase64Unpadded(const wxString& text, wxMemoryBuffer& out);

} // namespace graphics

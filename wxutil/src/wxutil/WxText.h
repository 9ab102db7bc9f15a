#pragma once

#include <wx/string.h>

#include "veko/text/String.h"

namespace wxutil {

// The boundary between the base library's text and wx's, through UTF-8.
// What is no code point (beyond U+10FFFF, a lone surrogate: wx's readers
// can make them of a file's bytes) becomes U+FFFD.
wxString toWxString(const veko::String& text);
veko::String fromWxString(const wxString& text);
// The text with U+FFFD for each character that is no code point; the text
// itself when all are.
wxString withCodePointsOnly(const wxString& text);

// The localised text registered under the key, else the English default.
wxString translateText(const char* key, const char* englishDefault);
wxString translateText(const wxString& key, const wxString& englishDefault);

} // namespace wxutil

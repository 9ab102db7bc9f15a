#pragma once

#include <wx/string.h>

#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/values/IVariant.h"

namespace ced {

// The localised text of the key in the current language, else the English
// default; every text the cover editor shows comes through here.
wxString translateText(const char* key, const char* englishDefault);
wxString translateText(const wxString& key, const wxString& englishDefault);
// The text with the first occurrence of name replaced by value.
wxString replaced(wxString text, const wxString& name, const wxString& value);

// Through UTF-8, the boundary between the base library's text and wx's.
wxString toWxString(const veko::String& text);
veko::String fromWxString(const wxString& text);

// The value tree of a JSON text; null for an empty text, the parser's
// error for one that is no JSON.
veko::P<veko::IVariant> parseJson(const veko::String& text);

} // namespace ced

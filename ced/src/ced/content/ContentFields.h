#pragma once

#include <wx/string.h>

#include "ced/text/Words.h"

namespace ced {

// Content ids ("$title", "$item-size", ...) compare ignoring case. Other
// texts are their own display name and have no sample.
wxString getContentIdDisplayName(const wxString& id);
wxString getContentIdSampleText(const wxString& id);
// The per-entry ids that do not apply to a kind; every other id applies.
bool isContentFieldApplicable(const wxString& id, ContentType type);
// A decimal number written with ".", "," or the locale's decimal point.
bool readContentNumber(const wxString& text, double& out);

} // namespace ced
